#pragma once

#include "Contact.h"
#include "Origine.h"
#include "Popups.h"
#include "commun/TacheCle.h"
#include "fiche/FicheEdition.h"
#include "gestion/FenetreFiche.h"
#include "gestion/FicheEnCours.h"
#include "infos/InfosEdition.h"
#include "repertoire/FicheReponse.h"
#include "repertoire/SousListeReponse.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthViewModel;
class GestionState;
class MenuAvecHover;
class OrigineFiche;
class PageFiche;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class RepertoireViewModel;
class VueIndisponible;
struct RepertoireSnapshot;

// What a contact record window reads of the session; the shell hands it over.
struct EnvironnementFiche
{
    QPointer<AuthViewModel> auth;
    QPointer<GestionState> gestion;
    QPointer<RepertoireViewModel> repertoire;
    // Where the window sends: none takes the session's server, company and user at opening; a
    // window made for another window (the new-contact window's draft) keeps that one's.
    std::optional<Origine> origine = std::nullopt;

    // The window's origin object, child of `parent`.
    OrigineFiche *creerOrigine(QObject *parent) const;
};

// The window of one directory record, in the record frame (toolbar, close guard, freeze, moves):
// its page of fields and its other tabs (agenda, documents, description texts, subscriptions,
// commissions, addresses), the save in its fixed sequence of requests, preview and print
// through the server's models, record navigation among the main window's results. It is one
// widget: in a window of its own, or inside the new-contact window for a server draft.
class FicheWindow : public FenetreFiche
{
    Q_OBJECT

public:
    FicheWindow(EnvironnementFiche environnement, qint64 contactId,
                std::optional<Contact> contactInitial = std::nullopt, bool estBrouillon = false,
                QWidget *parent = nullptr);
    ~FicheWindow() override;

    qint64 idAffiche() const { return m_idCourant != 0 ? m_idCourant : m_contactId; }
    std::optional<Contact> contactAffiche() const;
    // The company the record was opened in: every request of the window goes there.
    qint64 societe() const;
    OrigineFiche &origine() const { return *m_origine; }
    // The line that says why nothing is sent while the session is elsewhere.
    QLabel *bandeauOrigine() const { return m_bandeauOrigine; }

    // The record in progress: its id, its install count, whether it takes actions, its values
    // as loaded, sent and current (the page's fields, in an edit model made afresh for each
    // record).
    FicheEnCoursDe<FicheEdition::Valeurs> &fiche() const;
    FicheEdition *edition() const { return m_edition; }
    InfosEdition *infosEdition() const { return m_infos; }
    PageFiche *page() const { return m_page; }
    const std::optional<FicheDetail> &detail() const { return m_detail; }
    const std::optional<QString> &erreurChargement() const { return m_erreurChargement; }
    bool estBrouillon() const { return m_estBrouillon; }
    bool brouillonFinalise() const { return m_brouillonFinalise; }
    const DocumentsRepertoire &documents() const { return m_documents; }
    QTabWidget *onglets() const { return m_onglets; }
    QLabel *ligneErreur() const { return m_ligneErreur; }

    // The close guard's test: the record's own changes once its detail loaded, else a draft not
    // yet validated, else the Infos fields.
    bool estModifiee() const;
    // The title's test: the record's own changes only.
    bool titreModifie() const;
    // The tabs after "Fiche", in order.
    QStringList nomsOnglets() const;
    // The document kinds of the session user, in order.
    QStringList ongletsDocuments() const;
    // The previous and next ids among the main window's results; none while the record is not
    // installed or an action runs.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    std::optional<QString> libelleImpressionParDefaut() const;

    // The save: ordinary fields, draft validation, identification, Infos fields, directory
    // refresh, then close (fermer) or reload. It sends the record and its values as they are
    // when it starts; once they went through they are the saved ones, and what was typed since
    // stays an edit. False after a failure, whose message stays in the edit model, before the
    // record is installed or while another action runs, and when the session has left the
    // window's origin (nothing sent, the fields as typed, the refusal shown).
    QCoro::Task<bool> enregistrer(Contact contact, bool fermer);
    // Moves to record `id` through the frame; while the window holds unsaved changes its
    // question comes first ("Enregistrer" saves without closing, then moves). Whether it moved;
    // never before the record is installed nor while an action runs.
    QCoro::Task<bool> afficher(qint64 id);
    // Reads the record's detail again (its photo changed); dropped when the window moved to
    // another record or reloaded again meanwhile.
    QCoro::Task<> recharger();
    // Preview (imprimer false) or print of the record with a print-menu choice.
    QCoro::Task<> imprimer(std::optional<QString> choix, bool imprimer, bool panneau = false);

    // Tests wait on these.
Q_SIGNALS:
    void chargementTermine();
    void documentsCharges();
    void impressionTerminee();

protected:
    bool event(QEvent *e) override;

private:
    class Fiche;

    void montrer();
    void reduireFenetre(bool reduite);
    static constexpr int hauteurMinimum = 600;
    void demarrerChargement();
    QCoro::Task<> charger(Contact contact, TacheCle::Jeton jeton);
    QCoro::Task<> chargerDocuments(TacheCle::Jeton jeton);
    QCoro::Task<> chargerPopups();
    QCoro::Task<> resynchroniser();
    // The frame's move, its edits settled: the next record shown.
    void allerA(qint64 id);
    void construireOnglets();
    void installerDocuments();
    QWidget *ongletGestion();
    // The directory of the window's company, when the shared one shows it now.
    const RepertoireSnapshot *repertoireOrigine() const;
    void actualiserEtat();
    void publierImpression();
    void signalerNonDisponible(const QString &action, const QString &choix);

    // Where the record shown was last found in a list: the title, the toolbar and the
    // navigation ask at every keystroke, and a directory holds tens of thousands of contacts.
    // A position is checked against the id before it is used; "not there" holds until the list
    // changes (oublier()).
    struct Rang
    {
        qint64 id = 0;
        std::optional<qsizetype> indice; // -1 when the list does not hold the id
        const Contact *trouver(const QList<Contact> &liste, qint64 cherche);
        void oublier() { indice.reset(); }
    };

    EnvironnementFiche m_env;
    OrigineFiche *m_origine = nullptr;
    Fiche *m_fiche = nullptr; // child
    // The record as last found in the window's directory: while the shared directory shows
    // another company, the window keeps showing (and refusing to send) its own record.
    mutable std::optional<Contact> m_contactConnu;
    mutable Rang m_rangRepertoire;
    mutable Rang m_rangResultats;
    qint64 m_contactId;
    std::optional<Contact> m_contactInitial;
    bool m_estBrouillon;
    qint64 m_idCourant = 0;
    QPointer<FicheEdition> m_edition;
    QPointer<InfosEdition> m_infos;
    std::optional<FicheDetail> m_detail;
    std::optional<QString> m_erreurChargement;
    DocumentsRepertoire m_documents;
    Popups m_popups;
    bool m_impressionEnCours = false;
    bool m_brouillonFinalise = false;
    bool m_resynchronise = false;
    bool m_resynchronisation = false;
    // Small while it says the record is missing; the record's size kept meanwhile.
    bool m_reduite = false;
    QSize m_tailleFiche;
    qint64 m_idCharge = -1;
    QString m_ongletGestion;
    TacheCle m_chargement;
    TacheCle m_chargementDocuments;
    TacheCle m_rechargement;

    QStackedWidget *m_pile = nullptr;
    QWidget *m_attente = nullptr;
    VueIndisponible *m_introuvable = nullptr;
    QWidget *m_vue = nullptr;
    QTabWidget *m_onglets = nullptr;
    PageFiche *m_page = nullptr;
    QLabel *m_echecsDocuments = nullptr;
    QLabel *m_ligneErreur = nullptr;
    QLabel *m_bandeauOrigine = nullptr;
    QLabel *m_dates = nullptr;
    MenuAvecHover *m_apercu = nullptr;
    MenuAvecHover *m_imprimer = nullptr;
    QToolButton *m_donnees = nullptr;
};
