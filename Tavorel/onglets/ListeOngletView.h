#pragma once

#include "onglets/ColonnesOnglet.h"
#include "onglets/EtatListeOnglet.h"

#include "listes/ModeleListe.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class BandeauAnciennete;
class OrdreRemises;
class PiedCompta;
class StocksAffiches;

class BarreTotaux;
class GrilleTable;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class SpinnerGestion;

// The list of one management tab (every tab but the directory and the baskets): its state's
// rows in a table dressed by the grid, the totals of its amount columns under it, the overlay
// while nothing can be shown and the footer with the count, the last synchronisation and the
// tab's work windows. It answers the list notifications (the selection ones only while its tab
// is active).
class ListeOngletView : public QWidget
{
    Q_OBJECT

public:
    struct Environnement
    {
        EtatListeOnglet::Environnement etat;
        // Grouped print and mail of the selected records of a server table ("aperçu",
        // "impression" or "mail", the model, whether it was chosen); while unset the menu
        // offers them disabled.
        std::function<void(const QString &table,
                           const QList<EtatListeOnglet::FicheImpression> &fiches,
                           const QString &genre, const QString &modele, bool choisi,
                           QWidget *parent)>
            imprimer;
        // The mail sheet on the records of a server table with the model proposed first.
        std::function<void(const QString &table, const QString &modele,
                           const QList<EnvoiMail::Document> &documents, QWidget *parent)>
            mail;
    };

    ListeOngletView(const QString &onglet, Environnement environnement, QWidget *parent = nullptr);
    ~ListeOngletView() override;

    EtatListeOnglet *etat() const { return m_etat; }
    QTableView *table() const { return m_table; }
    ModeleListe *modele() const { return m_modele; }
    BarreTotaux *totaux() const { return m_totaux; }
    // The overlay's text (title, then description), empty when none shows.
    QString superposition() const;
    QString texteCompte() const;
    QList<QPushButton *> boutonsPied() const { return m_boutons; }
    // The table's columns (status, own, sub-columns), as the model holds them.
    const QList<ColonnesOnglet::Colonne> &colonnes() const { return m_colonnes; }
    // The column of a key in the model; -1 when the tab has none.
    int colonneDe(const QString &cle) const;
    // The tab's column layout as stored, and whether the list is narrow (client reference hidden).
    const PersonnalisationColonnes &personnalisation() const { return m_personnalisation; }
    bool tableauCompact() const { return m_compact; }
    // "Remises": the priority order of the rules and its bar (none elsewhere).
    OrdreRemises *ordreRemises() const { return m_ordre; }
    QWidget *barreOrdre() const { return m_barreOrdre; }
    // "Rédactionnels": the section and theme bars (hidden elsewhere).
    QWidget *barreSections() const { return m_barreSections; }
    QWidget *barreThemes() const { return m_barreThemes; }

    // "Commandes": the balances of the rows shown by age (none elsewhere).
    BandeauAnciennete *bandeauAnciennete() const { return m_anciennete; }
    // "Comptabilité": the accounting footer (none elsewhere) and the label of the one account
    // the accounting filter designates, empty when it designates none.
    PiedCompta *piedCompta() const { return m_piedCompta; }
    QString libelleCompte() const;

    // The selected ids of the rows shown, in display order.
    QList<qint64> idsSelectionnes() const;
    // The context menu for these ids (built, not shown).
    QMenu *menu(const QList<qint64> &ids, QWidget *parent);
    // Opens the record of the first of `ids`.
    void ouvrir(const QList<qint64> &ids);
    // Confirms, then trashes the records of `ids` that have a code; the others count as failures.
    QCoro::Task<> supprimer(QList<qint64> ids);
    // Asks for confirmation, then copies the records on the server and reloads.
    QCoro::Task<> dupliquer(QList<qint64> ids);
    // Moves the selected invoices still to be paid to the reminder level `code`, then reloads.
    QCoro::Task<> changerNiveauRappel(QList<qint64> ids, QString code);

    // "Chargement de Factures…": the tab's display name in the loading text.
    static QString texteChargement(const QString &onglet);
    // The site's editorial back-office: the server's base address up one folder, then
    // "admin/redactionnels".
    static QUrl adresseBackOffice(const QUrl &serveur);
    // "350 fiches affichées sur 12 000", "0 fiches".
    static QString texteCompte(qsizetype affiches, qsizetype total);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static inline const QString cleStock = QStringLiteral("Stock calculé");
    std::optional<ModeleListe::Cellule> celluleParticuliere(const ListeSnapshot &s, qsizetype l,
                                                            const ColonneSpec &c);
    void appliquerPersonnalisation();
    // The table's layout changed by the user: stored shortly after.
    void personnalisationModifiee();
    void memoriserPersonnalisation();
    void mesurerLargeur();
    static QCoro::Task<> chargerLibelles(QPointer<ListeOngletView> vue, qint64 societe,
                                         QList<LigneBrute> lignes);
    void colonnesChange();
    void lignesChange();
    void selectionVersTable();
    void selectionDepuisTable();
    void triVersEntete();
    void actualiserSuperposition();
    void actualiserPied();
    void menuContextuel(const QPoint &position);
    void construirePied(QWidget *pied);
    void construireBarreOrdre();
    void actualiserBarreOrdre();
    QCoro::Task<> signalerErreurOrdre();
    void actualiserSections();

    QString m_onglet;
    Environnement m_env;
    EtatListeOnglet *m_etat = nullptr;
    QTableView *m_table = nullptr;
    ModeleListe *m_modele = nullptr;
    GrilleTable *m_grille = nullptr;
    BarreTotaux *m_totaux = nullptr;
    BandeauAnciennete *m_anciennete = nullptr;
    PiedCompta *m_piedCompta = nullptr;
    StocksAffiches *m_stocks = nullptr;
    QWidget *m_superposition = nullptr;
    QLabel *m_titre = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_compte = nullptr;
    QLabel *m_synchro = nullptr;
    SpinnerGestion *m_spinner = nullptr;
    QList<QPushButton *> m_boutons;
    OrdreRemises *m_ordre = nullptr;
    QWidget *m_barreOrdre = nullptr;
    bool m_alerteOrdre = false;
    QWidget *m_barreSections = nullptr;
    QWidget *m_barreThemes = nullptr;
    QList<ColonnesOnglet::Colonne> m_colonnes;
    PersonnalisationColonnes m_personnalisation;
    QTimer *m_memorisation = nullptr;
    bool m_compact = false;
    bool m_application = false;
    bool m_synchroSelection = false;
    bool m_premierAffichage = true;
    bool m_bornage = false;
    quint64 m_versionAffichee = 0;
};
