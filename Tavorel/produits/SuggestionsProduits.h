#pragma once

#include "gestion/FermetureSuggestions.h"

#include "LigneBrute.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The type-ahead list of products under a product field: which products a typed text proposes,
// which one is highlighted, whether the list is open, and the stock texts shown beside them.
// Main thread only. Its owner keeps it for the life of its field.
class SuggestionsProduits : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximum = 60;

    // The catalogue as the matching reads it: the rows, and per row the folded reference and
    // designation, built once per catalogue (off the main thread, preparer()) rather than on
    // every keystroke.
    struct Catalogue
    {
        QList<LigneBrute> lignes;
        // Each row's folded reference, folded designation and barcode, back to back in one
        // text: row i's three run from bornes[3i] to bornes[3i + 3].
        QString textes;
        QList<qsizetype> bornes;
        QList<qint64> ids;
        QList<quint8> drapeaux;

        QStringView texte(qsizetype i, int quel) const
        {
            const qsizetype debut = bornes.at(3 * i + quel);
            return QStringView(textes).sliced(debut, bornes.at(3 * i + quel + 1) - debut);
        }

        // Run on a worker for a catalogue of tens of thousands of rows (CatalogueProduits).
        static Catalogue preparer(QList<LigneBrute> lignes);
    };

    // At most one open list answers Escape: the last one to register. Aliases gestion's slot,
    // which the record windows' close guard reads.
    static inline std::function<void()> &fermetureActive = FermetureSuggestions::fermetureActive;

    explicit SuggestionsProduits(QObject *parent = nullptr);
    ~SuggestionsProduits() override;

    // The proposals for a typed text: exact barcodes first, then references that begin with the
    // text, then references or designations that contain it, each in the catalogue's order, 60
    // at most; the product of id `exclu` never (a record does not offer itself). Both forms give
    // the same rows; the first folds every row at each call.
    static QList<LigneBrute> propositionsPour(const QString &texte,
                                              const QList<LigneBrute> &produits,
                                              bool horsCatalogueExclus,
                                              std::optional<qint64> exclu = std::nullopt);
    static QList<LigneBrute> propositionsPour(const QString &texte, const Catalogue &catalogue,
                                              bool horsCatalogueExclus,
                                              std::optional<qint64> exclu = std::nullopt);

    void filtrer(const QString &texte, const QList<LigneBrute> &produits, bool horsCatalogueExclus,
                 std::optional<qint64> exclu = std::nullopt);
    void filtrer(const QString &texte, const Catalogue &catalogue, bool horsCatalogueExclus,
                 std::optional<qint64> exclu = std::nullopt);

    void descendre();
    void monter();
    std::optional<LigneBrute> propositionSurlignee() const;
    void inscrireFermeture();
    // Closes the list and empties the Escape slot (a choice, a lost focus).
    void fermer();
    // Closes the list and forgets its proposals (a choice was made).
    void vider();

    // Fetches the stock texts missing for the current proposals, after a pause that a newer call
    // cancels: fast typing sends one request once the user stops. Failures are silent.
    QCoro::Task<> chargerStocks(qint64 societe);

    const QList<LigneBrute> &propositions() const { return m_propositions; }
    bool ouvert() const { return m_ouvert; }
    int surlignee() const { return m_surlignee; }
    void setSurlignee(int index);
    void setOuvert(bool ouvert);
    const QMap<qint64, QString> &stocks() const { return m_stocks; }

    // The pause before a stock request; tests hand in their own clock.
    std::function<QCoro::Task<>()> pause;

Q_SIGNALS:
    void propositionsChange();
    void ouvertChange(bool ouvert);
    void surligneeChange(int index);
    void stocksChange();

private:
    void installer(QList<LigneBrute> propositions);

    QList<LigneBrute> m_propositions;
    bool m_ouvert = false;
    int m_surlignee = 0;
    QMap<qint64, QString> m_stocks;
    quint64 m_generationStocks = 0;
};
