#pragma once

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/OrigineFiche.h"
#include "parametrage/FileEnregistrements.h"
#include "parametrage/GrilleEditee.h"

#include "EtatSpec.h"
#include "ModeleDoc.h"
#include "ParametresMail.h"
#include "ReponsesParametrage.h"
#include "Formulaire.h"

#include "TypesParametrage.h"
#include <QHash>

#include <QCoroTask>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class ParticipationFermeture;

// The settings view's state, without widgets: the company's configuration items of one type
// (server items, print templates, reports), the selected item's detail and its pending edits.
// The view belongs to the company it was opened under: every request carries that origin, and
// once the session has left it nothing is sent (the origin's line says why) until it is back.
// Its pending edits join the close guard of the window around it (a ParticipationFermeture
// under it); nothing is saved when it goes away.
class EtatParametrage : public QObject
{
    Q_OBJECT

public:
    using TypeDoc = TypesParametrage::TypeDoc;
    using TableDoc = TypesParametrage::TableDoc;

    // What the view's surroundings give it.
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        std::function<void(const FenetreModeleMail &)> ouvrirModeleMail;
        std::function<void(const FenetreModele &)> ouvrirModele;
        std::function<void(const FenetreEtat &)> ouvrirEtat;
        // Deletion question for "élément « nom »": true to delete.
        std::function<QCoro::Task<bool>(QString libelle)> confirmerSuppression;
        // Name prompt of a new item, the message given; none when cancelled.
        std::function<QCoro::Task<std::optional<QString>>(QString message)> demanderNom;
        std::function<void()> bip;
        // The search pause before a list load (0.35 s when unset).
        std::function<QCoro::Task<>()> pause;
        // A print template's preview image (page 1 of its PDF on white, empty data).
        std::function<QCoro::Task<QImage>(ModeleDoc)> apercu;
    };

    static const QSet<int> &typesGrille();
    static const QSet<int> &typesScripts();

    explicit EtatParametrage(Environnement env, QObject *parent = nullptr);
    ~EtatParametrage() override;

    OrigineFiche &origine() { return *m_origine; }
    const Environnement &environnement() const { return m_env; }

    // Starts the loads of a view that appears: types, list, and the type the toolbar asked.
    void demarrer();

    const QList<TypeDoc> &types() const { return m_types; }
    const QList<TableDoc> &tables() const { return m_tables; }
    int type() const { return m_type; }
    qint64 table() const { return m_table; }
    const QString &filtre() const { return m_filtre; }
    bool generiques() const { return m_generiques; }
    bool enCours() const { return m_enCours; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &selection() const { return m_selection; }
    const std::optional<DetailParametrage> &detail() const { return m_detail; }
    const QList<DocumentParametrage> &documents() const { return m_documents; }
    const QList<EtatSpec> &etats() const { return m_etats; }
    GrilleEditee &grille() { return m_grille; }
    const Grille &grilleOrigine() const { return m_grilleOrigine; }
    const std::optional<QString> &grilleCode() const { return m_grilleCode; }
    bool grilleFinRetour() const { return m_grilleFinRetour; }
    bool grilleModifiee() const;
    const std::optional<MailParam> &mail() const { return m_mail; }
    const MailListes &mailListes() const { return m_mailListes; }
    const std::optional<ScriptParam> &script() const { return m_script; }
    const std::optional<ScriptParam> &scriptOrigine() const { return m_scriptOrigine; }
    bool scriptModifie() const { return m_script && m_script != m_scriptOrigine; }
    // A grid or script edit not saved yet.
    bool modifiee() const
    {
        return grilleModifiee() || scriptModifie() || !m_grillesNonEnregistrees.isEmpty();
    }
    // Saves of this view still in the queue.
    bool enregistrementEnCours() const { return m_enregistrements > 0; }
    // Its part in the close guard of the window around it; the view sets its form there, which
    // that window's frame freezes while a save of the view is queued.
    ParticipationFermeture *participation() const { return m_participation; }
    // The selected item is shown (its detail, grid, script or mail installed) and no save of
    // this view runs: only then are its edits and the actions on it offered.
    bool disponible() const;
    const QImage &imageModele() const { return m_imageModele; }

    // Filter bar. A type change drops the selection and the detail; every change reloads the
    // list (after the search pause when the search is not empty).
    void setType(int type);
    void setTable(qint64 table);
    void setFiltre(const QString &filtre);
    void setGeneriques(bool generiques);
    // Steps through "Toutes les tables" and each table; beeps at either end.
    void changerTable(int pas);
    // Selecting saves the pending edits of the item left, then loads the new one.
    void setSelection(const std::optional<QString> &code);
    void setScript(const ScriptParam &script);
    void annulerGrille();
    void annulerScript();

    // The rows shown: the server's for its types, the client's own for -1 and -2.
    QList<DocumentParametrage> lignes() const;
    std::optional<QString> nomTableChoisie() const;
    // The table proposed for a new template or report.
    std::optional<QString> tableParDefaut() const;
    // The table a new print template goes to: one of the five document tables, else "Factures".
    QString tableNouveauModele() const;
    FenetreEtat fenetreEtat(const QString &base, const std::optional<QString> &id) const;
    // The row of a code among the rows shown.
    std::optional<DocumentParametrage> ligne(const QString &code) const;
    // Whether the grid of the selected item may be edited here (its row is of a grid type and
    // belongs to the origin's company).
    bool grilleEditable() const;
    // Whether the shown script belongs to the origin's company.
    bool scriptModifiable() const;

    // The default e-mail model of a table on this computer (its name), by origin's company.
    std::optional<QString> mailDefaut(qint64 table) const;
    void setMailDefaut(const MailParam &mail, bool defaut);

    QCoro::Task<> chargerTypes();
    QCoro::Task<> chargerListe();
    QCoro::Task<> chargerDetail();
    QCoro::Task<> recharger();
    QCoro::Task<> chargerModelesMail(qint64 table);

    // Toolbar.
    void ouvrir(const QString &code);
    QCoro::Task<> nouvelElement(bool vierge);
    QCoro::Task<> creer(QString nom);
    QCoro::Task<> dupliquerChoisi();
    QCoro::Task<> supprimerChoisi();
    // The item `code` of the kind `type`, under `origine`: all three as the user chose them.
    QCoro::Task<> dupliquer(QString code, int type, Origine origine);
    QCoro::Task<> supprimer(QString code, int type, Origine origine);
    QCoro::Task<> afficherNouveau(QString code);

    // The pending edits go to the save queue, grid first, then script; nothing without edits.
    // False when an edit stays unsent because the session has left the view's company.
    bool enregistrerGrilleSiModifiee();
    bool enregistrerScriptSiModifie();
    // Both, as the view does when the selection changes or its tab is left.
    bool enregistrerEnAttente();
    // Both, then the end of the queue: true once nothing is left to save ("Enregistrer" of the
    // window's close question).
    QCoro::Task<bool> enregistrerEtAttendre();
    // "Ne pas enregistrer": the grid and the script go back to their loaded copies.
    void abandonner();

Q_SIGNALS:
    // Any state the view shows changed.
    void change();
    // A new item's grid was installed (the editor starts again on it).
    void grilleChargee();
    void selectionChange();

private:
    void definirErreur(std::optional<QString> erreur);
    void appliquerTypeDemande();
    void listeCriteresChanges(bool immediat);
    QCoro::Task<> tacheListe(bool immediat);
    QCoro::Task<> tacheDetail();
    qint64 societe() const { return m_origine->societe(); }
    void installerGrille(const DetailParametrage &detail);
    // Applies a save's result to this view when it still shows the saved item.
    void grilleEnregistree(const QString &code, const Grille &grille);
    void scriptEnregistre(const ScriptParam &script);
    // Queues one save of the settings endpoint; `titre` is the failure's prefix without its
    // colon, `fait` applies the success to the view when it is still there.
    void enregistrerDans(const QString &action, const Formulaire &champs, const QString &titre,
                         std::function<void(EtatParametrage &)> fait,
                         std::function<void(EtatParametrage &)> echoue = {});

    Environnement m_env;
    OrigineFiche *m_origine = nullptr;
    ParticipationFermeture *m_participation = nullptr;
    int m_enregistrements = 0;
    QList<TypeDoc> m_types;
    QList<TableDoc> m_tables;
    int m_type = 6;
    qint64 m_table = 0;
    QString m_filtre;
    bool m_generiques = false;
    QList<DocumentParametrage> m_documents;
    QList<EtatSpec> m_etats;
    std::optional<QString> m_selection;
    std::optional<DetailParametrage> m_detail;
    GrilleEditee m_grille;
    Grille m_grilleOrigine;
    std::optional<QString> m_grilleCode;
    bool m_grilleFinRetour = false;
    // The grids whose save failed after the view had moved to another item, by code: shown
    // again, modified, when their item is, and sent at the next save trigger.
    struct GrilleNonEnregistree
    {
        Grille grille;
        bool finRetour = false;
        // The save it came from: an older one's answer leaves a newer edit alone.
        quint64 envoi = 0;
    };
    QHash<QString, GrilleNonEnregistree> m_grillesNonEnregistrees;
    quint64 m_envoisGrille = 0;
    void envoyerGrille(const QString &code, const Grille &grille, bool finRetour);
    std::optional<MailParam> m_mail;
    std::optional<MailParam> m_mailOrigine;
    MailListes m_mailListes;
    std::optional<ScriptParam> m_script;
    std::optional<ScriptParam> m_scriptOrigine;
    QImage m_imageModele;
    bool m_enCours = false;
    std::optional<QString> m_erreur;

    TacheCle m_tacheTypes;
    TacheCle m_tacheListe;
    TacheCle m_tacheDetail;
    TacheCle m_tacheModelesMail;
};
