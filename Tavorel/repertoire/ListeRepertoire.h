#pragma once

#include "repertoire/ModeleRepertoire.h"

#include "listes/PersonnalisationColonnes.h"

#include <QItemSelection>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class QDialog;
class GrilleTable;
class ListeService;
class QLabel;
class VueIndisponible;
class QMenu;
class QTableView;

// The list of the "Répertoire" tab: GestionState's `resultats` in a table dressed by the grid,
// sorted by `tri` (a header click writes it), its selection that of `selections.repertoire`.
// It offers the directory's record actions (open, merge, delete, password, park, mail, copy the
// address) and obeys the selection notifications while its tab is active.
class ListeRepertoire : public QWidget
{
    Q_OBJECT

public:
    // The directory's view model as the list reads and drives it.
    struct Environnement
    {
        GestionState *gestion = nullptr;
        AuthViewModel *auth = nullptr;
        std::function<bool()> snapshotPresent;
        std::function<bool()> synchronisationEnCours;
        std::function<std::optional<QString>()> erreurSynchronisation;
        std::function<std::optional<qint64>()> societe;
        // The whole directory (the merge looks there for contacts not shown).
        std::function<QList<Contact>()> contactsRepertoire;
        std::function<QCoro::Task<>()> synchroniser;
        std::function<QCoro::Task<>(QSet<qint64>)> retirer;
        ModeleRepertoire::Statut statut;
        // Counts the documents of a company's clients; asked when the list first shows and
        // again when the directory moves to another company, never for a mere refresh.
        std::function<void(qint64 societe)> chargerStatuts;
        // Grouped printing of contacts of `societe` in display order ("tl.imprimerSelection").
        std::function<void(const QString &genre, const QString &modele, qint64 societe,
                           const QList<Contact> &contacts, QWidget *parent)>
            imprimer;
        // Where the free fields of the "Répertoire" table are read; the shared service when null.
        ListeService *service = nullptr;
    };

    explicit ListeRepertoire(Environnement environnement, QWidget *parent = nullptr);
    ~ListeRepertoire() override;

    QTableView *table() const { return m_table; }
    ModeleRepertoire *modele() const { return m_modele; }
    GrilleTable *grille() const { return m_grille; }
    // The centred text over the table, empty when none shows.
    QString superposition() const;

    // The context menu for these ids (built, not shown).
    QMenu *menu(const QSet<qint64> &ids, QWidget *parent);
    // Positions in `resultats` of the selected rows.
    QList<int> lignesSelectionnees() const;
    // Whole rows of `lignes` (ascending), one range per run of consecutive rows.
    static QItemSelection selectionLignes(const QAbstractItemModel &modele, const QList<int> &lignes);
    std::optional<Contact> contact(qint64 id) const;

    void toutSelectionner();
    // Prints or previews the selected contacts shown, in display order, with `modele`.
    void imprimerSelection(const QString &genre, const QString &modele);
    // Deletes what is shown among `ids`: confirms the number of records that will be sent,
    // trashes them, removes the deleted ones; on failures reloads and reports them.
    QCoro::Task<> supprimer(QSet<qint64> ids);
    void ouvrir(const QSet<qint64> &ids);
    void ouvrirParc(const Contact &contact);
    static void copierAdresse(const Contact &contact);
    void fusionner(const QSet<qint64> &ids);
    // The merge sheet of `ids`, not yet open; the list's menu and the management view's footer
    // both open it.
    static QDialog *feuilleFusion(const Environnement &env, const QSet<qint64> &ids,
                                  QWidget *parent);
    void modifierMotDePasse(const Contact &contact);

    // The view model changed (snapshot, loading, error, company).
    void actualiserEtat();
    void statutsChange();

    // The customization shown now (order, widths, visibility).
    PersonnalisationColonnes personnalisation() const;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    // Reads the free fields of the "Répertoire" table for this company into GestionState, once; a
    // reply that comes after the company changed is dropped.
    QCoro::Task<> chargerSousChamps(qint64 societe);
    void appliquerPersonnalisation();
    void enregistrerPersonnalisation();
    void colonnesChange();
    void selectionVersTable();
    void selectionDepuisTable();
    void triVersEntete();
    void enteteClique(int section);
    void menuContextuel(const QPoint &position);
    bool actif() const;

    Environnement m_env;
    QTableView *m_table = nullptr;
    ModeleRepertoire *m_modele = nullptr;
    GrilleTable *m_grille = nullptr;
    VueIndisponible *m_superposition = nullptr;
    QPointer<QWidget> m_feuilleMotDePasse;
    bool m_synchroSelection = false;
    bool m_application = false;
    std::optional<qint64> m_societeChargee;
    std::optional<qint64> m_societeStatuts;
};
