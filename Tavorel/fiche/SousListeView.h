#pragma once

#include "LigneBrute.h"
#include "Origine.h"
#include "commun/TacheCle.h"
#include "fiche/EditeurAdresse.h"
#include "listes/Suppression.h"
#include "repertoire/SousListeReponse.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class BoutonsListe;
class GrilleTable;
class ModeleSousListe;
class QLabel;
class QMenu;
class QTableView;

// One list of a contact record (its addresses, agenda, subscriptions, commissions, documents,
// payments) under a kind code: a titled table whose columns depend on the kind, loaded from the
// server or from rows the window already holds, with the kind's own actions.
class SousListeView : public QWidget
{
    Q_OBJECT

public:
    enum class Alignement { debut, centre, fin };
    struct Colonne
    {
        QString titre;
        QString genre; // "texte", "centre", "date", "duree", "monnaie", "case", "commentaire",
                       // "adresse", "titre", "reference", "solde"
        QStringList cles;
        int largeur = 0; // 0: flexible
    };

    static inline const QStringList sousListesDocuments{
        QStringLiteral("devis"),    QStringLiteral("commandes"), QStringLiteral("livraisons"),
        QStringLiteral("factures"), QStringLiteral("achats"),    QStringLiteral("reglements")};

    // Outside a record window: its writes go under the session's origin when it is made on the
    // session's company, else nowhere.
    SousListeView(qint64 societe, qint64 contactId, QString quoi, QString titre,
                  std::optional<SousListeReponse> prechargee = std::nullopt,
                  QWidget *parent = nullptr);
    // In a record window: every request under the window's origin.
    SousListeView(Origine origine, qint64 contactId, QString quoi, QString titre,
                  std::optional<SousListeReponse> prechargee = std::nullopt,
                  QWidget *parent = nullptr);

    QCoro::Task<> charger();

    // The save the address editor is given: an existing address by its code; a new one as a
    // server draft of "Adresses" for this contact, validated, then saved under its code. The
    // draft's id and code stay in `edition`, so a retry goes on with the same draft. None on
    // success (the list reloads), else the message.
    QCoro::Task<std::optional<QString>> enregistrerAdresse(std::shared_ptr<EditionAdresse> edition,
                                                           QMap<QString, QString> valeurs);
    // The edit of the first listed address among `ids`.
    std::optional<EditionAdresse> editionAdresse(const QSet<qint64> &ids) const;
    QCoro::Task<> supprimerSelection();
    // The address editor while it is open.
    EditeurAdresse *editeur() const { return m_editeur; }

    // The display text of a column of a row ("" when the row has none).
    static QString cellule(const LigneBrute &ligne, const QString &cle);
    static QList<Colonne> colonnes(const QString &quoi);
    // The text a cell of `colonne` shows for `ligne` (`titres`: names by "Id" of the reply).
    static QString texteCellule(const LigneBrute &ligne, const Colonne &colonne,
                                const QMap<qint64, QString> &titres);
    QString texteCellule(const LigneBrute &ligne, const Colonne &colonne) const
    {
        return texteCellule(ligne, colonne, m_titres);
    }
    static QString montant(double valeur);

    const QList<LigneBrute> &lignes() const { return m_lignes; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    QTableView *table() const { return m_table; }
    GrilleTable *grille() const { return m_grille; }
    BoutonsListe *boutons() const { return m_boutons; }
    // The rows a click on row `rang` acts on: the selection when the row is in it, else the row.
    QSet<qint64> cibles(int rang) const;
    // The context menu for the targeted rows (built, not shown); empty when it offers nothing.
    QMenu *menu(const QSet<qint64> &ids, QWidget *parent);
    // Opens what the targeted rows open (double click, "Ouvrir").
    void ouvrir(const QSet<qint64> &ids);

Q_SIGNALS:
    void charge();

private:
    SousListeView(std::optional<Origine> origine, qint64 societe, qint64 contactId, QString quoi,
                  QString titre, std::optional<SousListeReponse> prechargee, QWidget *parent);
    void installer(const SousListeReponse &reponse);
    void afficher();
    void ajouter();
    void editer(const EditionAdresse &edition);
    QSet<qint64> selection() const;
    void choisir(const QSet<qint64> &ids);

    std::optional<Origine> m_origine;
    qint64 m_societe;
    qint64 m_contactId;
    QString m_quoi;
    QString m_titre;
    std::optional<SousListeReponse> m_prechargee;
    QList<LigneBrute> m_lignes;
    QMap<qint64, QString> m_titres;
    std::optional<QString> m_erreur;
    bool m_chargement = false;
    TacheCle m_tache;

    QLabel *m_compte = nullptr;
    QLabel *m_surimpression = nullptr;
    QTableView *m_table = nullptr;
    ModeleSousListe *m_modele = nullptr;
    GrilleTable *m_grille = nullptr;
    BoutonsListe *m_boutons = nullptr;
    QPointer<EditeurAdresse> m_editeur;
};
