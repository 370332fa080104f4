/*
 * Shows one directory record in a window, loads it, saves it and prints it. montrer picks one of
 * three pages (waiting, not found, the record) and, for a record not yet loaded,
 * demarrerChargement makes new edit models and starts reading the detail and the document lists.
 * Each edit flows from the FicheEdition model into m_fiche, whose loaded values tell enregistrer
 * what to send. The reads and saves are coroutines that can outlive the window or the record
 * shown, so after a wait they test a QPointer, and often a task token, before they touch a member.
 * actualiserEtat brings title, messages and buttons in line after any change.
 */
#include "fiche/FicheWindow.h"

#include "commun/Alerte.h"
#include "commun/FenetreAccesseur.h"
#include "commun/IndicateurActivite.h"
#include "commun/ValeursFocalisees.h"
#include "commun/VueIndisponible.h"
#include "fiche/FicheEdition.h"
#include "fiche/IdentificationFiche.h"
#include "fiche/PageFiche.h"
#include "fiche/SousListeView.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "impression/ApercuServeur.h"
#include "impression/EditeurHTML.h"
#include "impression/ImpressionService.h"
#include "infos/DonneesFicheView.h"
#include "infos/InfosEdition.h"
#include "listes/MenuIcone.h"
#include "listes/MenuModelesDoc.h"
#include "repertoire/RepertoireService.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "BrouillonService.h"
#include "Horodatage.h"
#include "Pliage.h"
#include "PopupService.h"
#include "TacheDetachee.h"
#include "TextesCellules.h"
#include "TracePerf.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString tableRepertoire = u"Répertoire"_s;

// No session or no user gives an empty list, so the tabs that depend on the user's rights stay
// out.
QStringList ongletsUtilisateur(const QPointer<AuthViewModel> &auth)
{
    if (!auth || !auth->utilisateur())
        return {};
    return auth->utilisateur()->onglets;
}

// Rethrows the stored exception to find its type again: an APIError gives its own text unless that
// is empty, and anything else gives the general message.
QString messageEnregistrement(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &erreur) {
        const QString m = erreur.errorDescription();
        return m.isEmpty() ? u"Enregistrement impossible"_s : m;
    } catch (...) {
        return u"Enregistrement impossible"_s;
    }
}

// The save of the contact shown (closing the window once it went through when `fermer`).
QCoro::Task<bool> enregistrerFiche(QPointer<FicheWindow> fenetre, bool fermer)
{
    if (!fenetre)
        co_return false;
    // The contact is looked up when the save is asked for, as the window may have moved to another
    // record since this operation was bound.
    const std::optional<Contact> c = fenetre->contactAffiche();
    if (!c)
        co_return false;
    QCoro::Task<bool> tache = fenetre->enregistrer(*c, fermer);
    co_return co_await std::move(tache);
}

} // namespace

// The window's record in progress: ready once the record's detail was read (at once for a
// draft), busy while an action runs; its values are the page's fields (the edit model follows
// them), its edits those and the Infos fields, and a draft until it is validated.
class FicheWindow::Fiche : public FicheEnCoursDe<FicheEdition::Valeurs>
{
public:
    explicit Fiche(FicheWindow &fenetre)
        : FicheEnCoursDe(fenetre.origine(), &fenetre), m_fenetre(fenetre)
    {}

    // Names the base class on purpose: modifiee() below asks the window, whose estModifiee comes
    // back here through titreModifie, so a plain call to modifiee() would recurse without end.
    bool valeursModifiees() const { return FicheEnCoursDe::modifiee(); }
    bool modifiee() const override { return m_fenetre.estModifiee(); }
    // The page's model goes first: its change signal copies the restored fields into this record's
    // values, and the base class then drops its own edits over values that already agree with the
    // page.
    void abandonner() override
    {
        if (FicheEdition *e = m_fenetre.edition())
            e->abandonner();
        if (InfosEdition *i = m_fenetre.infosEdition())
            i->abandonner();
        FicheEnCoursDe::abandonner();
    }

private:
    FicheWindow &m_fenetre;
};

// An origin given explicitly wins over the session, and with neither the window gets an empty one,
// so the caller has no null to handle. The parent passed in owns the result.
OrigineFiche *EnvironnementFiche::creerOrigine(QObject *parent) const
{
    if (origine)
        return new OrigineFiche(*origine, parent);
    if (auth)
        return new OrigineFiche(*auth, parent);
    return new OrigineFiche(Origine{}, parent);
}

FicheWindow::FicheWindow(EnvironnementFiche environnement, qint64 contactId,
                         std::optional<Contact> contactInitial, bool estBrouillon, QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = u"Fiche"_s,
                         .titreIndisponible = u"Fiche introuvable"_s,
                         .question = ControleurFermetureFiche::texteQuestion},
                   parent),
      m_env(std::move(environnement)), m_contactId(contactId),
      m_contactInitial(std::move(contactInitial)), m_estBrouillon(estBrouillon)
{
    // The origin has to exist before the record: the constructor of Fiche asks the window for it.
    m_origine = m_env.creerOrigine(this);
    m_fiche = new Fiche(*this);
    // The operations hold a QPointer rather than this, and do nothing or return an empty result
    // once the window is gone.
    QPointer<FicheWindow> moi(this);
    Operations operations;
    operations.enregistrer = [moi](bool fermer) { return enregistrerFiche(moi, fermer); };
    operations.charger = [moi](qint64 id) {
        if (moi)
            moi->allerA(id);
    };
    operations.voisins = [moi] { return moi ? moi->voisins() : Voisins(); };
    lier(*m_fiche, std::move(operations));
    connect(m_fiche, &FicheEnCours::change, this, &FicheWindow::actualiserEtat);
    setMinimumHeight(hauteurMinimum);
    auto *tout = new QVBoxLayout(this);
    tout->setContentsMargins(0, 0, 0, 0);
    tout->setSpacing(0);
    m_pile = new QStackedWidget(this);
    tout->addWidget(m_pile);

    m_attente = new QWidget;
    auto *attente = new QVBoxLayout(m_attente);
    attente->addStretch();
    attente->addWidget(new IndicateurActivite(m_attente), 0, Qt::AlignCenter);
    attente->addStretch();
    m_pile->addWidget(m_attente);

    m_introuvable = new VueIndisponible;
    m_introuvable->setObjectName(u"ficheIntrouvable"_s);
    m_introuvable->definir(u"questionmark.folder"_s, u"Fiche introuvable"_s,
                           u"Aucune fiche du répertoire ne porte le numéro %1."_s.arg(contactId));
    m_pile->addWidget(m_introuvable);

    m_vue = new QWidget;
    auto *vue = new QVBoxLayout(m_vue);
    vue->setContentsMargins(0, 0, 0, 0);
    vue->setSpacing(0);
    auto *impression = new QWidget;
    auto *rangImpression = new QHBoxLayout(impression);
    rangImpression->setContentsMargins(0, 0, 0, 0);
    MenuIcone apercu;
    apercu.titre = u"Aperçu"_s;
    apercu.icone = u"apercu"_s;
    apercu.hauteur = 17;
    // The default model is worked out at the click, since the print models arrive only when
    // chargerPopups ends.
    apercu.action = [this] { lancerDetache(imprimer(libelleImpressionParDefaut(), false)); };
    apercu.contenu = [this](QMenu &menu) {
        MenuModelesDoc m;
        m.titre = u"d'aperçu"_s;
        m.quatreD = m_popups.entreesImpression(true);
        m.action = [this](const QString &choix) { lancerDetache(imprimer(choix, false)); };
        m.remplir(menu);
    };
    m_apercu = apercu.creer(impression);
    MenuIcone impr;
    impr.titre = u"Imprimer"_s;
    impr.icone = u"imprimer"_s;
    impr.hauteur = 17;
    impr.action = [this] {
        // Shift is read at the moment of the click and becomes the last argument of imprimer, the
        // panel choice.
        const bool maj = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        lancerDetache(imprimer(libelleImpressionParDefaut(), true, maj));
    };
    impr.contenu = [this](QMenu &menu) {
        MenuModelesDoc m;
        m.titre = u"d'impression"_s;
        m.quatreD = m_popups.entreesImpression(false);
        m.action = [this](const QString &choix) {
            const bool maj = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
            lancerDetache(imprimer(choix, true, maj));
        };
        m.remplir(menu);
    };
    m_imprimer = impr.creer(impression);
    m_imprimer->setToolTip(u"Imprimer (Ctrl+P)"_s);
    MenuIcone mail;
    mail.titre = u"Mail"_s;
    mail.icone = u"mail"_s;
    mail.hauteur = 17;
    mail.actif = false;
    rangImpression->addWidget(m_apercu);
    rangImpression->addWidget(m_imprimer);
    rangImpression->addWidget(mail.creer(impression));
    barre()->definirImpression(impression);
    // The button receives functions instead of values, because the id shown changes when the
    // window moves to a neighbour.
    m_donnees = DonneesFicheView::bouton(
        tableRepertoire, [this] { return idAffiche(); }, [this] { return societe(); }, nullptr);
    barre()->definirActions(m_donnees);
    vue->addWidget(barre());

    m_onglets = new QTabWidget(m_vue);
    m_onglets->setDocumentMode(true);
    auto *cadreOnglets = new QVBoxLayout;
    cadreOnglets->setContentsMargins(10, 10, 10, 10);
    cadreOnglets->addWidget(m_onglets);
    vue->addLayout(cadreOnglets, 1);
    ajouterAuFormulaire(m_onglets);
    m_echecsDocuments = new QLabel(m_vue);
    m_echecsDocuments->setTextFormat(Qt::PlainText);
    m_echecsDocuments->hide();
    vue->addWidget(m_echecsDocuments);
    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(16, 8, 16, 8);
    pied->setSpacing(12);
    m_ligneErreur = new QLabel(m_vue);
    m_ligneErreur->setObjectName(u"ligneErreur"_s);
    m_ligneErreur->setTextFormat(Qt::PlainText);
    QPalette rouge = m_ligneErreur->palette();
    rouge.setColor(QPalette::WindowText, QColor(0xD0, 0x21, 0x1B));
    m_ligneErreur->setPalette(rouge);
    m_dates = new QLabel(m_vue);
    m_dates->setTextFormat(Qt::PlainText);
    m_bandeauOrigine = m_origine->bandeau(m_vue);
    pied->addWidget(m_bandeauOrigine);
    pied->addWidget(m_ligneErreur);
    pied->addStretch();
    pied->addWidget(m_dates);
    vue->addLayout(pied);
    m_pile->addWidget(m_vue);

    if (m_env.repertoire)
        connect(m_env.repertoire, &RepertoireViewModel::snapshotChange, this, [this] {
            // Rang::trouver trusts a remembered "not in the list" without searching again, so a
            // new snapshot must drop it, or a record that has just arrived would stay missing.
            m_rangRepertoire.oublier();
            // With the record already on screen only the state is refreshed; montrer is for the
            // waiting and not found pages, which a new snapshot may turn into a record.
            if (m_pile->currentWidget() != m_vue)
                montrer();
            actualiserEtat();
        });
    if (m_env.repertoire)
        connect(m_env.repertoire, &RepertoireViewModel::isSyncingChange, this,
                [this](bool syncing) {
                    // The end of a synchronisation settles a window that still waits: montrer then
                    // finds the record, or has grounds to say that it does not exist.
                    if (!syncing && m_pile->currentWidget() == m_attente)
                        montrer();
                });
    // Leaving the origin or coming back: the navigation and the directory lookups follow.
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        // Rows chosen in the record's lists are that company's records.
        if (!valide)
            for (QAbstractItemView *liste : m_onglets->findChildren<QAbstractItemView *>())
                if (liste->selectionModel())
                    liste->clearSelection();
        m_rangRepertoire.oublier();
        if (m_pile->currentWidget() != m_vue)
            montrer();
        actualiserEtat();
    });
    if (m_env.gestion)
        connect(m_env.gestion, &GestionState::resultatsChange, this, [this] {
            // Same reason as for the directory: both a remembered rank and a remembered absence
            // belong to the old results.
            m_rangResultats.oublier();
            actualiserEtat();
        });
    // Last, once the pages and connections exist, since it can select a page and start the loading
    // at once.
    montrer();
    lancerDetache(chargerPopups());
}

FicheWindow::~FicheWindow()
{
    // The cancelled tokens make the reads still running stop at their next test instead of writing
    // into this window.
    m_chargement.annuler();
    m_chargementDocuments.annuler();
    // A draft given up (never validated) is abandoned on the server; quitting waits for it.
    if (m_estBrouillon && !m_brouillonFinalise) {
        // contactAffiche still works here, as the members outlive the destructor's body; without a
        // contact there is no id to give up and nothing is sent.
        if (const auto c = contactAffiche()) {
            const std::optional<QString> code =
                c->code.isEmpty() ? std::nullopt : std::optional<QString>(c->code);
            // The save is handed to a shared object because the window cannot wait for it. The
            // lambda captures nothing and takes its data as parameters: those live in the
            // coroutine's frame, while captures would die with the lambda. A failure is swallowed,
            // as no window is left to show it.
            EnregistrementsEnVol::shared().lancer(
                nullptr,
                [](Origine origine, qint64 id, std::optional<QString> code) -> QCoro::Task<> {
                    try {
                        const APIEndpoint point = APIEndpoint::brouillonAbandonner();
                        QCoro::Task<> t = BrouillonService::shared().terminer(
                            point, origine, tableRepertoire, id, code);
                        co_await std::move(t);
                    } catch (...) {
                    }
                }(m_origine->valeur(), c->id, code));
        }
    }
}

qint64 FicheWindow::societe() const
{
    return m_origine->societe();
}

FicheEnCoursDe<FicheEdition::Valeurs> &FicheWindow::fiche() const
{
    return *m_fiche;
}

// The shared directory counts only while it holds the company this window was opened for: with the
// window on company 1 and the directory on company 2, the result is null. The pointer leads into
// the snapshot, so use it at once and do not keep it across a wait.
const RepertoireSnapshot *FicheWindow::repertoireOrigine() const
{
    if (!m_env.repertoire || !m_env.repertoire->snapshot() ||
        m_env.repertoire->societeId() != std::optional(societe()))
        return nullptr;
    return &*m_env.repertoire->snapshot();
}

// Remembers where an id was last found. With id 42 found at rank 7, the next call only checks that
// rank 7 still holds 42; if the list shrank or shifted, the full search runs again. A rank of -1
// records an absence and is returned without a check, which is why the window forgets the rank
// when a list changes.
const Contact *FicheWindow::Rang::trouver(const QList<Contact> &liste, qint64 cherche)
{
    if (id == cherche && indice &&
        (*indice < 0 || (*indice < liste.size() && liste.at(*indice).id == cherche)))
        return *indice < 0 ? nullptr : &liste.at(*indice);
    id = cherche;
    indice = -1;
    for (qsizetype i = 0; i < liste.size(); ++i)
        if (liste.at(i).id == cherche) {
            indice = i;
            return &liste.at(i);
        }
    return nullptr;
}

// Looks first in the directory, then in what the window remembers. The last row seen serves only
// while the directory is not the origin's; when it is and lacks the record, that row is ignored.
// The contact given at opening comes last and covers a record the directory does not hold.
std::optional<Contact> FicheWindow::contactAffiche() const
{
    const qint64 id = idAffiche();
    if (const RepertoireSnapshot *r = repertoireOrigine()) {
        if (const Contact *c = m_rangRepertoire.trouver(r->contacts, id)) {
            // Compared first, so that the row is copied only when it changed; this method runs at
            // each refresh of the state.
            if (!m_contactConnu || *m_contactConnu != *c)
                m_contactConnu = *c;
            return *c;
        }
    } else if (m_contactConnu && m_contactConnu->id == id) {
        return m_contactConnu;
    }
    if (m_contactInitial && m_contactInitial->id == id)
        return m_contactInitial;
    return std::nullopt;
}

// Differences count only once a detail has filled the fields, which is what chargee says. A draft
// reads no detail when it opens, and estModifiee covers it by its own test.
bool FicheWindow::titreModifie() const
{
    return m_edition && m_edition->chargee && m_fiche->valeursModifiees();
}

bool FicheWindow::estModifiee() const
{
    if (titreModifie())
        return true;
    // A draft is unsaved until its validation; once validated it asks no more than a record.
    if (m_estBrouillon && !m_brouillonFinalise)
        return true;
    return m_infos && m_infos->estModifie();
}

// The order is fixed here, whatever the order of the user's rights, and the payments tab comes
// with the invoices. Rights to "Factures" and "Devis" thus give Devis, Factures, Réglements.
QStringList FicheWindow::ongletsDocuments() const
{
    const QStringList u = ongletsUtilisateur(m_env.auth);
    QStringList r;
    for (const QString &k :
         {u"Devis"_s, u"Commandes"_s, u"Livraisons"_s, u"Factures"_s, u"Achats"_s})
        if (u.contains(k))
            r.append(k);
    if (u.contains(u"Factures"_s))
        r.append(u"Réglements"_s);
    if (u.contains(u"Abonnements"_s))
        r.append(u"Abonnements"_s);
    return r;
}

// The tabs that follow "Fiche", which construireOnglets adds itself. "Gestion" appears once, as
// soon as one permitted document tab has a list in m_documents, so this result changes when the
// lists arrive.
QStringList FicheWindow::nomsOnglets() const
{
    const QStringList u = ongletsUtilisateur(m_env.auth);
    QStringList r{u"Agenda"_s};
    for (const QString &k : ongletsDocuments())
        if (m_documents.listes.contains(RepertoireService::quoiDOnglet(k))) {
            r.append(u"Gestion"_s);
            break;
        }
    r.append(u"Descriptif"_s);
    if (u.contains(u"Cotisations"_s))
        r.append(u"Cotisations"_s);
    if (u.contains(u"Commissionnements"_s))
        r.append(u"Commissionnements"_s);
    if (u.contains(u"Commandes"_s) || u.contains(u"Factures"_s))
        r.append(u"Adresses"_s);
    return r;
}

// The ids before and after the record in the search results: with 10, 20, 30 and the record 20 it
// gives 10 and 30, and with the record 10 it gives none and 20. A record outside the results has
// no neighbours.
std::pair<std::optional<qint64>, std::optional<qint64>> FicheWindow::voisins() const
{
    // The results are the session's: another company's ids mean other records.
    if (!m_env.gestion || !m_origine->valide() || !m_fiche->disponible())
        return {};
    const QList<Contact> &r = m_env.gestion->resultats();
    if (!m_rangResultats.trouver(r, idAffiche()))
        return {};
    // trouver has just succeeded, so the rank is set and not negative.
    const qsizetype i = *m_rangResultats.indice;
    return {i > 0 ? std::optional(r[i - 1].id) : std::nullopt,
            i + 1 < r.size() ? std::optional(r[i + 1].id) : std::nullopt};
}

// The first print model with the symbol and blank that imprimer looks for and then removes. None
// while no model is known, which also keeps the print actions disabled.
std::optional<QString> FicheWindow::libelleImpressionParDefaut() const
{
    if (m_popups.impressionsWP.isEmpty())
        return std::nullopt;
    return u"📄 "_s + m_popups.impressionsWP.first();
}

// Can be called again at any time: it selects the page for the current id and starts a load only
// when that id is not the one already loading or loaded.
void FicheWindow::montrer()
{
    if (idAffiche() < 1) {
        // A window opened without a record has nothing to show.
        QMetaObject::invokeMethod(
            this, [this] { window()->close(); }, Qt::QueuedConnection);
        return;
    }
    const std::optional<Contact> c = contactAffiche();
    if (!c) {
        // "Not found" needs both a finished resynchronisation of this window and a directory at
        // rest; until then the record may still arrive.
        if (m_resynchronise && !(m_env.repertoire && m_env.repertoire->isSyncing())) {
            m_pile->setCurrentWidget(m_introuvable);
            window()->setWindowTitle(u"Répertoire"_s);
            reduireFenetre(true);
        } else {
            m_pile->setCurrentWidget(m_attente);
            window()->setWindowTitle(u"Répertoire"_s);
            // The shared directory is another company's while the session is elsewhere. One
            // resynchronisation per record: while the directory's own run goes on, its end
            // shows the record or "introuvable" (a second start would return at once and
            // come back here without end).
            if (!m_resynchronisation && !m_resynchronise && m_origine->valide())
                lancerDetache(resynchroniser());
        }
        return;
    }
    // Selected before the state is refreshed, since actualiserEtat sets the window's title only
    // while this page is the current one.
    m_pile->setCurrentWidget(m_vue);
    reduireFenetre(false);
    // Without this test each call would build new models and throw away what is being typed.
    if (m_idCharge != idAffiche())
        demarrerChargement();
    actualiserEtat();
}

void FicheWindow::reduireFenetre(bool reduite)
{
    // A record's size means nothing to a few words: the window is only as large as the
    // message while no record shows, and takes its record's size again when one arrives.
    if (reduite == m_reduite || !isWindow())
        return;
    m_reduite = reduite;
    if (reduite) {
        // The size is noted before the window shrinks, and the minimum height is lifted first, as
        // it would stop the window from becoming as small as the message.
        m_tailleFiche = size();
        setMinimumHeight(0);
        ajusterFenetre(this, QSize(520, 360), false);
    } else {
        setMinimumHeight(hauteurMinimum);
        ajusterFenetre(this, m_tailleFiche, false);
    }
}

void FicheWindow::demarrerChargement()
{
    // Noted before anything starts, so that a call of montrer meanwhile does not load the same
    // record a second time.
    m_idCharge = idAffiche();
    const std::optional<Contact> c = contactAffiche();
    if (!c)
        return;
    // Each record starts from fresh models: nothing of the previous record can reach this one.
    if (m_edition)
        m_edition->deleteLater();
    if (m_infos)
        m_infos->deleteLater();
    m_edition = new FicheEdition(this);
    m_infos = new InfosEdition(tableRepertoire, m_origine->valeur(), this);
    // No action on this record until it is in place.
    m_fiche->chargementCommence(c->id);
    // A photo reread asked for the previous record must not land on this one.
    m_rechargement.annuler();
    m_detail.reset();
    m_erreurChargement.reset();
    // The record's current values are the fields as typed.
    connect(m_edition, &FicheEdition::change, this, [this] {
        if (m_edition)
            m_fiche->setV(m_edition->saisie());
        actualiserEtat();
    });
    connect(m_infos, &InfosEdition::change, this, &FicheWindow::actualiserEtat);
    // The Infos fields join the close guard; a save of their own says why it failed.
    m_infos->joindreFermeture();
    connect(m_infos, &InfosEdition::enregistrementEchoue, this, [this](const QString &message) {
        if (!m_edition)
            return;
        // The failure goes through the model so that it appears in the same red line as a failed
        // save; notifier makes actualiserEtat show it.
        m_edition->erreur = message;
        m_edition->notifier();
    });
    // The row alone fills the page at once; the server's detail replaces these values when charger
    // has read it.
    m_edition->charger(*c, std::nullopt);
    // After the models, whose pointers the page and the editors receive.
    construireOnglets();
    lancerDetache(charger(*c, m_chargement.demarrer()));
    lancerDetache(chargerDocuments(m_chargementDocuments.demarrer()));
}

void FicheWindow::construireOnglets()
{
    const std::optional<Contact> c = contactAffiche();
    if (!c)
        return;
    // The chosen tab is kept by its title, because the set of tabs, and so their indexes, may
    // differ after the rebuild.
    const QString choisi =
        m_onglets->count() ? m_onglets->tabText(m_onglets->currentIndex()) : QString();
    // removeTab takes the page out without deleting it. deleteLater leaves it alive until control
    // is back in the event loop, in case one of its own signals led here.
    while (m_onglets->count()) {
        QWidget *w = m_onglets->widget(0);
        m_onglets->removeTab(0);
        w->hide();
        w->deleteLater();
    }
    PageFiche::Entrees e;
    e.contact = *c;
    e.edition = m_edition;
    e.fiche = m_fiche;
    e.infos = m_infos;
    // Empty until the detail is read; charger then hands the photo to the page without rebuilding
    // the tabs.
    e.photo = m_detail ? m_detail->photo : QString();
    QPointer<FicheWindow> moi(this);
    e.recharger = [moi]() -> QCoro::Task<> {
        if (moi) {
            QCoro::Task<> t = moi->recharger();
            co_await std::move(t);
        }
    };
    e.repertoire = m_env.repertoire;
    e.auth = m_env.auth;
    e.origine = m_origine->valeur();
    m_page = new PageFiche(e);
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidget(m_page);
    m_onglets->addTab(defile, u"Fiche"_s);
    for (const QString &nom : nomsOnglets()) {
        if (nom == u"Gestion") {
            m_onglets->addTab(ongletGestion(), nom);
        } else if (nom == u"Descriptif") {
            auto *page = new QWidget;
            auto *v = new QVBoxLayout(page);
            v->setContentsMargins(12, 12, 12, 12);
            v->setSpacing(8);
            auto *titre = new QLabel(u"Descriptif pour le web"_s, page);
            QFont f = titre->font();
            f.setWeight(QFont::DemiBold);
            titre->setFont(f);
            v->addWidget(titre);
            auto *editeur = new EditeurHTML(false, 400, page);
            editeur->setHtml(m_edition->descriptif);
            // The editor and the model follow each other, and the equality test on each side ends
            // the loop: typed text goes to the model, whose change signal finds the editor already
            // equal and leaves it alone.
            connect(editeur, &EditeurHTML::htmlChange, this, [this](const QString &html) {
                if (m_edition && m_edition->descriptif != html) {
                    m_edition->descriptif = html;
                    m_edition->notifier();
                }
            });
            connect(m_edition, &FicheEdition::change, editeur, [this, editeur] {
                if (m_edition && editeur->html() != m_edition->descriptif)
                    editeur->setHtml(m_edition->descriptif);
            });
            v->addWidget(editeur, 1);
            // The two text zones exist only for users with the "Rédactionnels" right. The loop
            // runs over pointers to members, so one piece of code binds web1 and web2 in the same
            // two-way manner as the editor above.
            if (ongletsUtilisateur(m_env.auth).contains(u"Rédactionnels"_s)) {
                auto *rang = new QHBoxLayout;
                rang->setSpacing(12);
                for (const auto &[texte, membre] :
                     {std::pair{u"Commentaires Web avant les icônes"_s, &FicheEdition::web1},
                      std::pair{u"Commentaires Web après les icônes"_s, &FicheEdition::web2}}) {
                    auto *col = new QVBoxLayout;
                    col->setSpacing(4);
                    auto *t = new QLabel(texte, page);
                    t->setFont(f);
                    col->addWidget(t);
                    auto *zone = new ZoneTexte(page, 92);
                    zone->definirTexte(m_edition->*membre);
                    connect(zone, &ZoneTexte::texteChange, this,
                            [this, m = membre](const QString &txt) {
                                if (m_edition && m_edition->*m != txt) {
                                    m_edition->*m = txt;
                                    m_edition->notifier();
                                }
                            });
                    connect(m_edition, &FicheEdition::change, zone, [this, zone, m = membre] {
                        if (m_edition && zone->texte() != m_edition->*m)
                            zone->definirTexte(m_edition->*m);
                    });
                    col->addWidget(zone);
                    rang->addLayout(col);
                }
                v->addLayout(rang);
            }
            m_onglets->addTab(page, nom);
        } else {
            // The remaining tabs share one list view, told apart by the lowercase title:
            // "Cotisations" asks for "cotisations".
            m_onglets->addTab(
                new SousListeView(m_origine->valeur(), idAffiche(), nom.toLower(), nom), nom);
        }
    }
    // When the former title is no longer there, the selection stays on "Fiche", the first tab
    // added.
    for (int i = 0; i < m_onglets->count(); ++i)
        if (m_onglets->tabText(i) == choisi)
            m_onglets->setCurrentIndex(i);
}

// Builds one tab for each permitted document kind that has a loaded list, and gives the view that
// list. The new widget has no parent yet; the caller's tab widget adopts it.
QWidget *FicheWindow::ongletGestion()
{
    auto *gestion = new QTabWidget;
    gestion->setObjectName(u"gestion"_s);
    for (const QString &k : ongletsDocuments()) {
        const QString quoi = RepertoireService::quoiDOnglet(k);
        if (m_documents.listes.contains(quoi))
            gestion->addTab(new SousListeView(m_origine->valeur(), idAffiche(), quoi, k,
                                              m_documents.listes.value(quoi)),
                            k);
    }
    for (int i = 0; i < gestion->count(); ++i)
        if (gestion->tabText(i) == m_ongletGestion)
            gestion->setCurrentIndex(i);
    // Connected last: adding the first tab already emits currentChanged, which would overwrite the
    // remembered title before the loop above could restore it.
    connect(gestion, &QTabWidget::currentChanged, this,
            [this, gestion](int i) { m_ongletGestion = gestion->tabText(i); });
    return gestion;
}

void FicheWindow::installerDocuments()
{
    // Only the documents tab changes: the page and the other tabs stay as they are, with the
    // focus, the cursor and what is being typed in them.
    int ancien = -1;
    for (int i = 0; i < m_onglets->count(); ++i)
        if (m_onglets->tabText(i) == u"Gestion")
            ancien = i;
    // Noted before the old tab goes, because its removal makes the tab widget select another one.
    const bool choisi = ancien >= 0 && m_onglets->currentIndex() == ancien;
    if (ancien >= 0) {
        QWidget *w = m_onglets->widget(ancien);
        m_onglets->removeTab(ancien);
        w->hide();
        w->deleteLater();
    }
    const QStringList noms = nomsOnglets();
    // nomsOnglets leaves out "Fiche", hence the + 1 below: in Agenda, Gestion, Descriptif the rank
    // is 1, and the tab goes in at index 2, after Fiche and Agenda.
    const qsizetype rang = noms.indexOf(u"Gestion"_s);
    if (rang >= 0) {
        // After "Fiche" and the tabs before it.
        const int i = m_onglets->insertTab(int(rang) + 1, ongletGestion(), u"Gestion"_s);
        if (choisi)
            m_onglets->setCurrentIndex(i);
    } else if (choisi) {
        // The chosen tab is gone and nothing replaces it, so the window goes back to the record's
        // page.
        m_onglets->setCurrentIndex(0);
    }
}

// Reads the detail, puts the record in place, then reads the Infos fields. The arguments are
// copies that live as long as the coroutine, and the token ends it as soon as another load starts
// or the window closes.
QCoro::Task<> FicheWindow::charger(Contact contact, TacheCle::Jeton jeton)
{
    tracePerf(u"FicheWindow.task charger BEGIN idAffiche="_s + QString::number(contact.id) +
              u" brouillon="_s + (m_estBrouillon ? u"true"_s : u"false"_s));
    QPointer<FicheWindow> moi(this);
    // The models of this very record: a move replaces m_edition and m_infos, and the late answer
    // must not fill the new ones.
    QPointer<FicheEdition> edition(m_edition);
    QPointer<InfosEdition> infos(m_infos);
    const Origine origine = m_origine->valeur();
    if (!m_estBrouillon) {
        try {
            QCoro::Task<FicheDetail> lecture =
                RepertoireService::shared().fiche(origine, contact.id);
            const FicheDetail detail = co_await std::move(lecture);
            if (!moi || !jeton || !edition)
                co_return;
            m_detail = detail;
            // The detail may bring a newer row of the same record. When its signature differs from
            // the row shown, the newer one fills the fields and is passed to the directory; that
            // update runs detached, so the page does not wait for it.
            if (detail.frais && detail.frais->id == contact.id &&
                RepertoireViewModel::signature(*detail.frais) !=
                    RepertoireViewModel::signature(contact)) {
                edition->charger(*detail.frais, detail);
                if (m_env.repertoire)
                    lancerDetache([](QPointer<RepertoireViewModel> r, Contact c) -> QCoro::Task<> {
                        if (r) {
                            QCoro::Task<bool> t = r->mettreAJour(c);
                            co_await std::move(t);
                        }
                    }(m_env.repertoire, *detail.frais));
            } else {
                edition->charger(contact, detail);
            }
            m_erreurChargement.reset();
            if (m_page)
                m_page->definirPhoto(detail.photo);
        } catch (...) {
            // Tested before the exception is looked at, so that a load already given up leaves no
            // message on the next record.
            if (!moi || !jeton)
                co_return;
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const APIError &e) {
                m_erreurChargement = e.errorDescription();
            } catch (...) {
                m_erreurChargement = u"Fiche complète indisponible"_s;
            }
        }
        actualiserEtat();
    }
    if (!moi || !jeton || !infos)
        co_return;
    // The record is in place (its detail read, or the row alone when that failed or for a
    // draft): it takes actions from now on.
    const std::optional<Contact> affiche = contactAffiche();
    // Until this call pret() and disponible() hold back the actions. The code comes from the row
    // shown now, if it is still this record's, since it may be newer than the one the load began
    // with.
    m_fiche->installer(contact.id,
                       affiche && affiche->id == contact.id ? affiche->code : contact.code,
                       edition ? edition->saisie() : FicheEdition::Valeurs{});
    QCoro::Task<> lectureInfos = infos->charger(contact.id);
    co_await std::move(lectureInfos);
    // The Infos read was another wait, so the window and the token are tested again before the end
    // is announced.
    if (!moi || !jeton)
        co_return;
    tracePerf(u"FicheWindow.task charger END"_s);
    actualiserEtat();
    Q_EMIT chargementTermine();
}

QCoro::Task<> FicheWindow::chargerDocuments(TacheCle::Jeton jeton)
{
    // Emptied at the start, so that a list of an earlier load cannot be mixed with those asked for
    // now.
    m_documents = {};
    QPointer<FicheWindow> moi(this);
    const QStringList kinds = ongletsDocuments();
    const qint64 id = idAffiche();
    // The lists stop as soon as the window closed, moved to another record or asked again.
    const std::function<bool()> voulu = [moi, jeton, id] {
        return moi && jeton && moi->idAffiche() == id;
    };
    const Origine origine = m_origine->valeur();
    QCoro::Task<DocumentsRepertoire> lecture =
        RepertoireService::shared().documents(origine, id, kinds, voulu);
    const DocumentsRepertoire documents = co_await std::move(lecture);
    if (!voulu())
        co_return;
    m_documents = documents;
    installerDocuments();
    // Some lists can fail while others show: failures on Devis and Achats give "Documents
    // indisponibles · Devis, Achats", and with no failure the line is hidden.
    m_echecsDocuments->setText(u"Documents indisponibles · "_s + m_documents.echecs.join(u", "_s));
    m_echecsDocuments->setVisible(!m_documents.echecs.isEmpty());
    Q_EMIT documentsCharges();
}

QCoro::Task<> FicheWindow::chargerPopups()
{
    tracePerf(u"FicheWindow.task popups BEGIN"_s);
    QPointer<FicheWindow> moi(this);
    QCoro::Task<Popups> lecture = PopupService::shared().popups(societe(), tableRepertoire);
    const Popups p = co_await std::move(lecture);
    if (!moi)
        co_return;
    m_popups = p;
    tracePerf(u"FicheWindow.task popups END (cache = "_s +
              (p.impressionsWP.isEmpty() ? u"false"_s : u"true"_s) + u")"_s);
    // The print buttons depend on the first model of these popups, so they can become active only
    // after this refresh.
    actualiserEtat();
}

// Tries to bring a missing record into the directory: a first run with false, then one with true
// only if the record is still absent. Without a directory it goes straight to the end, where
// montrer decides.
QCoro::Task<> FicheWindow::resynchroniser()
{
    m_resynchronisation = true;
    QPointer<FicheWindow> moi(this);
    QPointer<RepertoireViewModel> r = m_env.repertoire;
    if (r) {
        QCoro::Task<> t = r->synchroniser(false);
        co_await std::move(t);
    }
    if (!moi)
        co_return;
    if (!contactAffiche() && r) {
        QCoro::Task<> t = r->synchroniser(true);
        co_await std::move(t);
        if (!moi)
            co_return;
    }
    // Both flags change before montrer, which reads them: it then shows the record or
    // "introuvable" instead of starting this again.
    m_resynchronise = true;
    m_resynchronisation = false;
    montrer();
}

// Reads the detail again for the photo and the dates only. The edit model is not refilled, so
// typed text stays, and a failed read leaves the former detail on screen.
QCoro::Task<> FicheWindow::recharger()
{
    QPointer<FicheWindow> moi(this);
    // Dropped when a newer reload starts or the window moves to another record meanwhile.
    const TacheCle::Jeton jeton = m_rechargement.demarrer();
    const qint64 id = idAffiche();
    const Origine origine = m_origine->valeur();
    try {
        QCoro::Task<FicheDetail> lecture = RepertoireService::shared().fiche(origine, id);
        const FicheDetail d = co_await std::move(lecture);
        if (!moi || !jeton || moi->idAffiche() != id)
            co_return;
        m_detail = d;
        if (m_page)
            m_page->definirPhoto(d.photo);
        actualiserEtat();
    } catch (...) {
    }
}

// Derives the whole visible state from the members and keeps none of its own, so any event may
// call it, in any order and as often as needed.
void FicheWindow::actualiserEtat()
{
    // The toolbar and the freeze: the draft's and the Infos' edits are the record's too.
    actualiserCadre();
    if (!m_edition)
        return;
    const std::optional<Contact> c = contactAffiche();
    // The title belongs to the record only while its page shows; montrer sets it for the two other
    // pages. An edited record reads "Répertoire : Martin Jean — Modifiée".
    if (c && m_pile->currentWidget() == m_vue) {
        QString titre = u"Répertoire : "_s + c->nom;
        if (titreModifie())
            titre += u" — Modifiée"_s;
        window()->setWindowTitle(titre);
    }
    // A save or Infos error takes the place of a failed load, which shows again once that error is
    // cleared.
    m_ligneErreur->setText(m_edition->erreur ? *m_edition->erreur
                                             : m_erreurChargement.value_or(QString()));
    QStringList dates;
    // A date that cannot be read is left out, label included, so the line may hold two dates, one
    // or none.
    if (m_detail)
        if (const auto creation = Horodatage::date(m_detail->creation))
            dates.append(u"Créée le "_s + TextesCellules::texteHorodatage(creation));
    if (c)
        if (const auto modif = Horodatage::date(c->modification))
            dates.append(u"Modifiée le "_s + TextesCellules::texteHorodatage(modif));
    m_dates->setText(dates.join(u"   "_s));
    // Every action waits for the record: none from the loading page or while a move loads.
    const bool pret = m_fiche->pret();
    // Printing needs the record in place, at least one model, and no print already running from
    // this window.
    const bool impression = pret && libelleImpressionParDefaut() && !m_impressionEnCours;
    m_donnees->setEnabled(pret && idAffiche() > 0);
    m_apercu->setEnabled(impression);
    m_imprimer->setEnabled(impression);
    publierImpression();
}

void FicheWindow::publierImpression()
{
    // window() returns this widget itself when it has no parent; if it is not a window either,
    // there is nowhere to publish yet. event() comes back here once it is placed or shown.
    if (window() == this && !isWindow())
        return;
    auto *valeurs = ValeursFenetre::de(this);
    // Starts from what is already published and replaces only the print and mail entries, so the
    // save action put there by others is kept.
    ActionsTraitement t = valeurs->traitements().value_or(ActionsTraitement{});
    // The menu's print waits for the record as the toolbar's does.
    const bool impression =
        m_fiche->disponible() && libelleImpressionParDefaut() && !m_impressionEnCours;
    QPointer<FicheWindow> moi(this);
    // An empty function marks the action as not available; the filled one looks the model up again
    // when it is called.
    t.apercu = impression ? std::function<void()>([moi] {
        if (moi)
            lancerDetache(moi->imprimer(moi->libelleImpressionParDefaut(), false));
    })
                          : std::function<void()>();
    t.imprimer = impression ? std::function<void()>([moi] {
        if (moi)
            lancerDetache(
                moi->imprimer(moi->libelleImpressionParDefaut(), true,
                              QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)));
    })
                            : std::function<void()>();
    t.mail = {};
    // With no action left the entry is withdrawn altogether instead of being published empty.
    if (!t.enregistrer && !t.apercu && !t.imprimer)
        valeurs->publierTraitements(std::nullopt);
    else
        valeurs->publierTraitements(t);
}

bool FicheWindow::event(QEvent *e)
{
    // A new parent or a first show can change which window holds the title and the actions.
    // Queued, so that the refresh runs after the event has been handled.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &FicheWindow::actualiserEtat, Qt::QueuedConnection);
    return QWidget::event(e);
}

// Takes a snapshot, sends the fields, validates a draft, sends the identification, then the Infos
// fields, and finally reads the record again. True means that the save went through or that there
// was nothing to send.
QCoro::Task<bool> FicheWindow::enregistrer(Contact contact, bool fermer)
{
    QPointer<FicheWindow> moi(this);
    QPointer<FicheEdition> edition(m_edition);
    QPointer<InfosEdition> infos(m_infos);
    // Not before the record is in place, nor on another record than the one shown.
    if (!edition || !m_fiche->disponible() || contact.id != m_fiche->id())
        co_return false;
    // The fields as they are now, even those written without a word to the model.
    m_fiche->setV(edition->saisie());
    const auto aEnvoyer = [this](const FicheEdition::Valeurs &v) {
        return !FicheEdition::champsModifies(v, m_fiche->charge()).isEmpty() ||
               !FicheEdition::identificationModifiee(v, m_fiche->charge()).isEmpty();
    };
    // With nothing to send the save succeeds at once, and still closes the window if asked to. A
    // window opened on a draft does not leave here, as the draft may have to be validated without
    // any change.
    if (!aEnvoyer(m_fiche->v()) && !m_estBrouillon && !(infos && infos->estModifie())) {
        if (fermer)
            window()->close();
        co_return true;
    }
    // Another company's session: nothing leaves, the fields stay as typed, the line says why.
    if (!m_origine->autoriser())
        co_return false;
    // The record and its values as they are now: only these are sent, whatever is typed
    // meanwhile; the record is busy until the snapshot goes.
    std::optional<Fiche::Instantane> s = m_fiche->prendre();
    if (!s)
        co_return false;
    const FicheEnCours::Prise &prise = s->prise;
    // Worked out from the snapshot before the first wait, so what is typed during the save is not
    // in it.
    const QMap<QString, QString> champs =
        FicheEdition::champsModifies(s->valeurs, m_fiche->charge());
    const QMap<QString, QString> identification =
        FicheEdition::identificationModifiee(s->valeurs, m_fiche->charge());
    InfosEdition::Instantane infosEnvoyees = infos ? infos->prendre() : InfosEdition::Instantane{};
    // Infos edits taken for another record are emptied, so that they are not written to this one.
    if (infosEnvoyees.id != prise.id)
        infosEnvoyees.changements.clear();
    // Decided once for this save; after a validation that went through, a later save no longer
    // asks for it.
    const bool valider = m_estBrouillon && !m_brouillonFinalise;
    const Origine origine = prise.origine;
    // The message of an earlier attempt goes before the new one starts.
    edition->erreur.reset();
    edition->notifier();
    const auto echec = [&](std::exception_ptr e) {
        if (edition) {
            edition->erreur = messageEnregistrement(e);
            edition->notifier();
        }
    };
    try {
        // The fields go before the validation, so that a draft becomes a record with its typed
        // values already on the server.
        if (!champs.isEmpty()) {
            QCoro::Task<QString> t = RepertoireService::shared().enregistrer(
                origine, tableRepertoire, prise.code, champs);
            co_await std::move(t);
        }
        if (!moi || !edition)
            co_return false;
        if (valider) {
            const std::optional<QString> code =
                prise.code.isEmpty() ? std::nullopt : std::optional(prise.code);
            QCoro::Task<BrouillonReponse> t =
                BrouillonService::shared().valider(origine, tableRepertoire, prise.id, code);
            co_await std::move(t);
            if (!moi)
                co_return false;
            // Set as soon as the server has validated: if the identification or the Infos then
            // fail, the next attempt skips the validation, and the destructor no longer gives the
            // draft up.
            m_brouillonFinalise = true;
        }
        if (!identification.isEmpty()) {
            QCoro::Task<> t = IdentificationFiche::enregistrer(origine, prise.id, identification);
            co_await std::move(t);
        }
        if (!moi || !edition)
            co_return false;
        if (infos) {
            QCoro::Task<> t = infos->enregistrer(infosEnvoyees);
            co_await std::move(t);
        }
    } catch (...) {
        // The loaded values have not moved yet, as they change only after all the sends; a new
        // attempt therefore sends the same fields again.
        echec(std::current_exception());
        co_return false;
    }
    if (!moi || !edition)
        co_return false;
    // What was sent is saved; what was typed since stays an edit.
    m_fiche->marquerEnregistre(*s);
    // The directory catches up with the save, so that the lookup below and the window's title use
    // the new row.
    if (QPointer<RepertoireViewModel> r = m_env.repertoire) {
        QCoro::Task<> t = r->synchroniser(false);
        co_await std::move(t);
    }
    if (!moi || !edition)
        co_return false;
    if (fermer) {
        // The record free before the close, which waits for no save any more.
        s->prise.occupation.liberer();
        window()->close();
        co_return true;
    }
    // The row is copied, because the snapshot it comes from may be replaced during the read that
    // follows.
    std::optional<Contact> trouve;
    if (const RepertoireSnapshot *r = repertoireOrigine())
        for (const Contact &c : r->contacts)
            if (c.id == prise.id)
                trouve = c;
    // The save itself went through; without a row there is nothing to pair with a new detail, so
    // the fields stay as they are.
    if (!trouve)
        co_return true;
    try {
        QCoro::Task<FicheDetail> t = RepertoireService::shared().fiche(origine, prise.id);
        const FicheDetail d = co_await std::move(t);
        // The user may have moved on during the read: the answer is dropped unless the record
        // taken at the start is still the one installed.
        if (!moi || !edition || !m_fiche->installee(s->prise))
            co_return false;
        m_detail = d;
        // The server's values are the loaded ones; the fields take them when nothing was typed
        // since the save took its snapshot, else they stay as typed.
        FicheEdition serveur;
        // The server's answer goes through a model of its own, so that its values take the same
        // form as saisie() and can serve as the new loaded values.
        serveur.charger(*trouve, d);
        // Compared with what was sent. A phone number typed during the save makes this false:
        // retenir keeps it in the field and, as it differs from the server's value, it stays an
        // edit to save.
        const bool intactes = edition->saisie() == s->valeurs;
        m_fiche->marquerEnregistre(*s, serveur.saisie());
        if (intactes)
            edition->charger(*trouve, d);
        else
            edition->retenir(*trouve, d);
    } catch (...) {
        echec(std::current_exception());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> FicheWindow::afficher(qint64 id)
{
    QPointer<FicheWindow> moi(this);
    QCoro::Task<> deplacement = naviguer(id);
    co_await std::move(deplacement);
    // The move can end on the former record, so the id now shown decides the result; moi is tested
    // first, as the window may be gone.
    co_return moi &&idAffiche() == id;
}

// Also the way in for the navigation bound in the constructor. The first tab is chosen before
// montrer because construireOnglets restores the tab it finds selected.
void FicheWindow::allerA(qint64 id)
{
    m_idCourant = id;
    if (m_onglets->count())
        m_onglets->setCurrentIndex(0);
    montrer();
}

QCoro::Task<> FicheWindow::imprimer(std::optional<QString> choix, bool imprimer, bool panneau)
{
    if (!choix || !m_origine->autoriser())
        co_return;
    // The symbol marks the models that the server can print; any other choice gets a message and
    // nothing is sent.
    if (!choix->startsWith(u"📄 "_s)) {
        signalerNonDisponible(imprimer ? u"impression"_s : u"aperçu"_s, *choix);
        co_return;
    }
    // The choice without its first two characters: the symbol and the blank.
    const QString modele = choix->mid(Pliage::apresCaracteres(*choix, 2));
    const std::optional<Contact> c = contactAffiche();
    const QString code = c ? c->code : QString();
    // Without a contact the document still gets a name, built on "fiche".
    const QString nom = ImpressionService::nomPDF(tableRepertoire, code, c ? c->nom : u"fiche"_s);
    QPointer<FicheWindow> moi(this);
    // Set and shown before the wait, which disables both print buttons and the menu's actions
    // until the run ends.
    m_impressionEnCours = true;
    actualiserEtat();
    co_await ApercuServeur::lancer(societe(), tableRepertoire, code, modele, imprimer, nom, panneau,
                                   QPointer<QWidget>(this));
    if (!moi)
        co_return;
    m_impressionEnCours = false;
    actualiserEtat();
    Q_EMIT impressionTerminee();
}

void FicheWindow::signalerNonDisponible(const QString &action, const QString &choix)
{
    auto *boite = new QMessageBox(window());
    // The box is shown with open(), which returns at once, so it has to delete itself when it is
    // closed.
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setObjectName(u"nonDisponible"_s);
    Alerte::remplir(*boite, choix,
                    u"Exécution « "_s + action + u" » depuis ce poste : bientôt disponible."_s);
    boite->open();
}

#include "moc_FicheWindow.cpp"
