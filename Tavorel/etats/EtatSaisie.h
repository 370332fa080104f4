#pragma once

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "etats/ExportEtat.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"

#include "ArbreEtat.h"
#include "DonneesEtat.h"
#include "EtatLignes.h"
#include "EtatSpec.h"
#include "FormatMonnaie.h"
#include "PeriodeListe.h"
#include "UtilisateurSession.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class AuthViewModel;

// The edit state of the report designer: the edited definition (the record in progress: its
// current copy and the stored or starting copy), the company's stored reports, the preview rows
// (asked 0.35 s after the last change of what the server computes), saving, copying, deleting
// and exporting. No widgets. A new report is installed at once; a stored one once the list has
// brought it, and the definition shown until then takes no edit and no action. Every request
// goes under the origin the window was opened with: once the session has left it, nothing is
// sent and the definition stays as edited.
class EtatSaisie : public FicheEnCoursDe<EtatSpec>
{
    Q_OBJECT

public:
    enum class Format { pdf, xlsx, csv };

    // What the state asks of the session and of the desktop.
    struct Environnement
    {
        // The server, company and user the window opens under; none (no company chosen): the
        // window sends nothing.
        std::optional<Origine> origine;
        std::function<FormatMonnaie()> monnaie;
        // The session's user (tabs offered as tables, the generic flag); none before login.
        std::function<std::optional<UtilisateurSession>()> utilisateur;
        // "Supprimer l'état « … » ?"; unset: no deletion.
        std::function<QCoro::Task<bool>(QString libelle)> confirmerSuppression;
        // "Abandonner les modifications de « nom » ?"; unset: nothing is abandoned.
        std::function<QCoro::Task<bool>(QString nom)> confirmerAbandon;
        // Where the field tree loads its tables.
        ArbreEtat::Source sourceArbre;
        // Today, for the period filters.
        std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };
        // Opens a written file (the PDF viewer); false when nothing took it.
        std::function<bool(const QUrl &)> ouvrir;
        // Shows an exported file in the file manager.
        std::function<void(const QString &chemin)> montrer;
        // Where spreadsheets and CSV files go (the Downloads folder).
        std::function<QString()> dossierExports;
        // The PDF writer (a test puts a failing one in its place).
        std::function<std::optional<QByteArray>(const ExportEtat::Contenu &)> pdf = ExportEtat::pdf;
        int delaiApercuMs = 350;

        // The session's company now as the origin, its money format, the desktop's viewer and
        // file manager.
        static Environnement depuis(AuthViewModel *auth);
    };

    EtatSaisie(FenetreEtat fenetre, Environnement environnement, QObject *parent = nullptr);

    const FenetreEtat &fenetre() const { return m_fenetre; }
    const EtatSpec &etat() const { return v(); }
    // The definition as last read from or saved to the server; none while it is not stored.
    std::optional<EtatSpec> enregistre() const
    {
        return m_stocke ? std::optional<EtatSpec>(charge()) : std::nullopt;
    }
    const QList<EtatSpec> &etats() const { return m_etats; }
    const std::optional<DonneesEtat> &donnees() const { return m_donnees; }
    const QList<LigneEtat> &lignes() const { return m_lignes; }
    bool chargement() const { return m_chargement; }
    bool exportEnCours() const { return m_export; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool depuisListe() const { return m_depuisListe; }
    ArbreEtat &arbre() { return m_arbre; }
    // The selected column's id (the inspector's); empty when none.
    const QString &choisie() const { return m_choisie; }
    void choisirColonne(const QString &id);
    // Technical fields offered too (a preference shared by every designer).
    static bool avance();
    static void definirAvance(bool oui);
    std::optional<UtilisateurSession> environnementUtilisateur() const
    {
        return m_env.utilisateur ? m_env.utilisateur() : std::nullopt;
    }
    // The window's origin: its requests' company, the check before each action, the refusal.
    OrigineFiche &origine() { return m_origine; }
    // The origin's company; 0 when the window was opened without one.
    qint64 societe() const { return m_origine.societe(); }

    bool estModifie() const;
    bool enregistrable() const;
    // What the close guard and the toolbar read: a definition that can be saved has edits.
    bool modifiee() const override { return enregistrable(); }
    // "Ne pas enregistrer": back to the stored or starting copy.
    void abandonner() override;
    bool estStocke() const;
    std::optional<QList<qint64>> idsDonnees() const;
    QList<EtatLignes::Colonne> colonnesVisibles() const;
    // What the server computes: a change of it asks the preview again.
    QString cleApercu() const;
    // "Liste affichée (n fiches)" or the tab of the base table, then each filter's text.
    QString sousTitre() const;
    static QString texteFiltre(const EtatSpec &etat, const FiltreEtat &filtre);
    // "1240 lignes — aperçu des 50 premières": the rows the server counted, and how many came.
    static QString legendeApercu(qint64 nombre, qsizetype recues);
    // What an XLSX export says when it had to cut texts too long for a cell.
    static QString texteCellulesCoupees(int nombre);

    // Any edit: the whole definition replaced; none before the definition is installed.
    void modifier(const EtatSpec &etat);
    void definirDepuisListe(bool oui);
    // A field of the tree ticked or unticked: its column is added (fresh id, titled after the
    // last step) or removed with its filters and sorts.
    void basculerColonne(const QStringList &chemin, const QString &genre);
    bool estCoche(const QStringList &chemin) const;
    // Groups on a column: its sort gets a header and subtotals unless it has a separator
    // already (an ascending sort is appended when it has none).
    void grouper(const QString &colonne);
    // Sorts on a column: its first sort takes the direction in place, or one is appended.
    void trier(const QString &colonne, bool descendant);
    void inverserSens(const QString &colonne);
    void retirerTri(const QString &colonne);
    void basculerVisible(const QString &colonne);
    // The dragged column goes just before the target; false when the drop is refused.
    bool deplacerColonne(const QString &deplacee, const QString &avant);
    // A new filter, or one that replaces the filter of the same id.
    void validerFiltre(const FiltreEtat &filtre);
    void retirerFiltre(const QString &id);

    // The tables the user's tabs lead to ("Comptabilité" never), with the base table.
    QStringList tablesProposees() const;
    // Starts a new report on another table, after asking when edits would be lost.
    QCoro::Task<> changerTable(QString table);
    // The loaded paths matching a search text (blanks at both ends ignored).
    QList<QStringList> resultatsRecherche(const QString &texte) const;

    // The date column a period limits: the selected one when it is a date, else the first.
    std::optional<ColonneEtat> colonneDate() const;
    // The base table's first date field that is not technical.
    std::optional<QString> champDateBase() const;
    // Previous month, quarter and year.
    static QList<PeriodeListe> periodesProposees();
    // Replaces the date conditions of the date column (added hidden when the report has none)
    // by the period's first and last day.
    void ajouterPeriode(const PeriodeListe &periode);

    // Loads the base table's fields and its linked tables, then the stored reports, and
    // installs the one the window was opened for.
    QCoro::Task<> ouvrir();
    // Loads the tables the base table links to, one after another.
    QCoro::Task<> chargerTablesLiees();
    void choisir(const EtatSpec &etat);
    // Saves (or stores a copy) the definition as it was when asked. The server's copy replaces
    // the edited definition only when it was not edited while the request ran; otherwise the
    // edits stay, modified, and a closing save does not close. After a copy the window goes on
    // with the copy. Answers whether the window may close. Saving, deleting and exporting send
    // nothing once the session has left the origin (its refus() says why).
    QCoro::Task<bool> enregistrer(bool copie, bool fermer);
    QCoro::Task<> supprimer();
    QCoro::Task<> chargerApercu();
    // Every row, written in the format, then opened (PDF) or saved and shown.
    QCoro::Task<> exporter(Format format);
    // The file written by the last export.
    const QString &dernierFichier() const { return m_dernierFichier; }

Q_SIGNALS:
    void etatChange();
    void apercuChange();
    void listeChange();
    void erreurChange();
    void exportChange();
    void choisieChange();
    // A save asked to close the window and may.
    void fermetureDemandee();

private:
    void installerLignes();
    // A definition chosen or made: installed as the record, stored or not.
    void installerEtat(const EtatSpec &etat, bool stocke);
    void relancerApercu();
    void definirErreur(std::optional<QString> erreur);
    QCoro::Task<> chargerChemins(EtatSpec etat);

    FenetreEtat m_fenetre;
    Environnement m_env;
    OrigineFiche m_origine;
    // A preview skipped while the session was elsewhere, asked again on its return.
    bool m_apercuEnAttente = false;
    bool m_stocke = false;
    QList<EtatSpec> m_etats;
    std::optional<DonneesEtat> m_donnees;
    QList<LigneEtat> m_lignes;
    bool m_chargement = false;
    bool m_export = false;
    bool m_depuisListe = false;
    std::optional<QString> m_erreur;
    bool m_erreurApercu = false;
    QString m_cleApercu;
    QTimer m_minuterie;
    TacheCle m_apercu;
    QString m_dernierFichier;
    ArbreEtat m_arbre;
    QString m_choisie;
};
