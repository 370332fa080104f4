#pragma once

#include "listes/ColonneSpec.h"

#include "Origine.h"
#include "TableLignes.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>
#include <vector>

class EtatListeOnglet;

// The priority order of the discount rules ("Remises"): the selected rules move one place up or
// down among the rules shown, or are dragged elsewhere in the table; every active rule is then
// numbered 1, 2, 3... in the new order, each rule whose "Ordre" changed is saved, one request at
// a time, and the list is reloaded. Offered only on the active rules of the company shown, in
// their priority order, while nothing loads or saves. Main thread.
class OrdreRemises : public QObject
{
    Q_OBJECT

public:
    struct Changement
    {
        int rang = 0; // from 0 in the new order of the active rules
        qint64 id = 0;
        QString code;
        bool operator==(const Changement &) const = default;
    };
    struct Deplacement
    {
        QList<Changement> changements;
        std::optional<QString> erreur; // nothing to send
        bool operator==(const Deplacement &) const = default;
    };
    struct Depot
    {
        QSet<qint64> ids;
        qint64 voisin = 0;
        bool descendre = false;
        bool operator==(const Depot &) const = default;
    };

    static QList<TriCle> triParDefaut();

    // The id of the shown row next to the selection in that direction; none at an end.
    static std::optional<qint64> voisin(const QList<qint64> &affiches, const QSet<qint64> &selection,
                                        bool descendre);
    // The renumbering that gathers the rows `ids` before (up) or after (down) `voisin` among the
    // shown rows (row numbers of `table` in display order); none when the move does not apply.
    static std::optional<Deplacement> calculer(const TableLignes &table,
                                               const std::vector<qsizetype> &affichees,
                                               const QSet<qint64> &ids, qint64 voisin,
                                               bool descendre, QDate aujourdhui);
    // A dropped set of texts at an insertion position between shown rows; none when no text is
    // one of `prefixe`'s drags or nothing is left to move around.
    static std::optional<Depot> deposer(const QString &prefixe, const QStringList &textes,
                                        int index, const QList<qint64> &affiches);

    explicit OrdreRemises(EtatListeOnglet *etat, QObject *parent = nullptr);

    bool enCours() const { return m_enCours; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    void effacerErreur();
    bool modifiable() const;
    std::optional<qint64> voisin(bool descendre) const;
    // The drag text of a row; empty while the order cannot change (the row does not drag).
    QString charge(qint64 id) const;
    QString prefixe() const;

    void deplacerSelection(bool descendre);
    void deplacer(const QSet<qint64> &ids, qint64 voisin, bool descendre);
    void deposer(int index, const QStringList &textes);

Q_SIGNALS:
    void changement();

private:
    // One request per rule, under the origin of the rows moved: nothing once the session left it.
    QCoro::Task<> enregistrer(QList<Changement> changements, Origine origine);
    qint64 societeCourante() const;

    QPointer<EtatListeOnglet> m_etat;
    QUuid m_glissement = QUuid::createUuid();
    bool m_enCours = false;
    std::optional<QString> m_erreur;
};
