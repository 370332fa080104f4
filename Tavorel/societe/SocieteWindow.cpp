/*
 * Builds the tabs of a company window around one SocieteEtat and keeps widgets and state in step.
 * Signals run both ways: a click on a tab goes to the state, and the state's change signals come
 * back to refresh the title, toolbar, error line and tab. A change of origin replaces the two tabs
 * bound to the former company's editors. The settings view has a life of its own: it is built when
 * its tab is shown and dropped, once its edits are on their way, when the tab is left. Loading
 * starts at the first show event, not in the constructor.
 */
#include "societe/SocieteWindow.h"

#include "commun/IndicateurActivite.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"
#include "infos/DonneesFicheView.h"
#include "infos/EncadreInfos.h"
#include "societe/ListeSociete.h"
#include "societe/OngletIdentiteSociete.h"
#include "societe/OngletPreferencesSociete.h"

#include "TacheDetachee.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A free coroutine rather than a capturing lambda: `etat` is a parameter, so it is copied into the
// coroutine frame and outlives the lambda that made the call. A state already destroyed gives
// false without saving.
QCoro::Task<bool> enregistrer(QPointer<SocieteEtat> etat, bool fermer)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = fermer ? etat->enregistrerEtFermer() : etat->enregistrer();
    co_return co_await std::move(tache);
}

// Drops the bool so that a part's save fits the Task<> handed to EnregistrementsEnVol; the inner
// task moves into this frame, which keeps it alive until it ends.
QCoro::Task<> sansReponse(QCoro::Task<bool> tache)
{
    co_await std::move(tache);
}

// A part under `racine` holds an edit, or its save is on its way.
bool partiesEnAttente(const QObject *racine)
{
    const auto parties = ParticipationFermeture::de(racine);
    return std::any_of(parties.cbegin(), parties.cend(), [](const ParticipationFermeture *p) {
        return p->modifiee() || p->enregistrement();
    });
}

} // namespace

// The state comes first because the tabs, the banner and the toolbar button read it. The
// connections come after construireOnglets(): adding the first tab makes it current, which would
// run the handler on a half-built window.
SocieteWindow::SocieteWindow(Environnement environnement, QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = u"Société"_s,
                         .titreIndisponible = u"Société indisponible"_s,
                         .question = u"Enregistrer les modifications de la société ?"_s,
                         .navigation = false},
                   parent),
      m_env(std::move(environnement))
{
    // The state's callbacks hold a guarded pointer, not `this`: called after the window is gone,
    // they give a null parent or false.
    QPointer<SocieteWindow> moi(this);
    SocieteEtat::Environnement e;
    e.auth = m_env.auth;
    e.fermer = fermeture();
    e.parent = [moi]() -> QWidget * { return moi; };
    e.ouvrirGroupe = m_env.ouvrirGroupe;
    e.ouvrirAutomatisme = m_env.ouvrirAutomatisme;
    e.autresModifications = [moi] { return moi && partiesEnAttente(moi); };
    m_etat = new SocieteEtat(std::move(e), this);
    QPointer<SocieteEtat> etat(m_etat);
    Operations operations;
    operations.enregistrer = [etat](bool fermer) { return enregistrer(etat, fermer); };
    lier(*m_etat, std::move(operations));

    // Both lambdas read the state at each call, so the button follows a change of company without
    // being rebuilt.
    m_donnees = DonneesFicheView::bouton(
        u"Sociétés"_s, [this] { return m_etat->societe(); }, [this] { return m_etat->societe(); },
        nullptr);
    barre()->definirActions(m_donnees);

    m_erreur = new QLabel;
    m_erreur->setObjectName(u"erreur"_s);
    // With the automatic format, a message containing tags would be rendered as rich text.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setWordWrap(true);
    m_erreur->setStyleSheet(u"color: #c0392b; padding: 0 4px"_s);
    m_erreur->hide();

    m_onglets = new QTabWidget;
    m_onglets->setObjectName(u"onglets"_s);
    m_onglets->setDocumentMode(true);
    construireOnglets();

    auto *page = new QWidget;
    m_colonne = new QVBoxLayout(page);
    m_colonne->setContentsMargins(16, 16, 16, 16);
    m_colonne->setSpacing(8);
    m_colonne->addWidget(m_erreur);
    m_colonne->addWidget(m_onglets, 1);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    racine->addWidget(barre());
    m_bandeau = m_etat->origine().bandeau(this);
    racine->addWidget(m_bandeau);
    racine->addWidget(new DefilementHorizontal(page, 900, this), 1);
    ajouterAuFormulaire(m_onglets);

    m_indicateur = new IndicateurActivite(this);
    m_indicateur->setObjectName(u"chargement"_s);

    // The state learns the new tab first, because installerParametrage() decides from
    // m_etat->onglet(). From tab 1 to tab 0, the settings view is dropped and the install returns
    // at once; from 0 to 1, nothing is dropped and the view is built.
    connect(m_onglets, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && i < SocieteEtat::onglets().size())
            m_etat->definirOnglet(SocieteEtat::onglets().at(i));
        if (m_onglets->currentWidget() != m_hoteParametrage)
            quitterParametrage();
        installerParametrage();
    });
    connect(m_etat, &SocieteEtat::ongletChange, this, &SocieteWindow::montrerOnglet);
    connect(m_etat, &SocieteEtat::change, this, &SocieteWindow::actualiser);
    connect(m_etat, &SocieteEtat::origineChange, this, [this] {
        // The tabs that edit the company's data bind to the new company's editors.
        auto *racine = static_cast<QVBoxLayout *>(layout());
        QLabel *nouveau = m_etat->origine().bandeau(this);
        if (m_bandeau) {
            racine->replaceWidget(m_bandeau, nouveau);
            delete m_bandeau;
        }
        m_bandeau = nouveau;
        // Removing a tab can move the current index, so it is noted before and put back after.
        const int courant = m_onglets->currentIndex();
        // 0 and 2 are the positions construireOnglets() gives to the identity and preferences
        // tabs; a tab moved there has to be moved here too.
        for (const int i : {0, 2}) {
            QWidget *ancien = m_onglets->widget(i);
            QWidget *page = i == 0 ? static_cast<QWidget *>(new OngletIdentiteSociete(*m_etat))
                                   : new OngletPreferencesSociete(*m_etat);
            // Unblocked, removing the current tab would emit currentChanged, and the handler above
            // would change the state's tab or drop the settings view.
            const QSignalBlocker bloque(m_onglets);
            m_onglets->removeTab(i);
            m_onglets->insertTab(i, page, SocieteEtat::texte(SocieteEtat::onglets().at(i)));
            // removeTab() takes the page out of the widget without deleting it.
            delete ancien;
        }
        const QSignalBlocker bloque(m_onglets);
        m_onglets->setCurrentIndex(courant);
        // The settings view had no edit left (the window would have kept its company): the tab
        // starts again on the new company.
        delete m_vueParametrage.data();
        // The deletion has cleared the QPointer, so this builds a fresh view if the settings tab
        // is the one shown.
        installerParametrage();
        // The new tabs take nothing until the new company is installed.
        actualiserCadre();
    });
    actualiser();
    actualiserCadre();
}

// The tabs are added in the order of SocieteEtat::onglets(): the window turns an index into a tab,
// and back, through that list.
void SocieteWindow::construireOnglets()
{
    m_onglets->addTab(new OngletIdentiteSociete(*m_etat),
                      SocieteEtat::texte(SocieteEtat::Onglet::identite));
    m_hoteParametrage = new QWidget;
    m_hoteParametrage->setObjectName(u"hoteParametrage"_s);
    auto *hote = new QVBoxLayout(m_hoteParametrage);
    hote->setContentsMargins(0, 0, 0, 0);
    if (!m_env.parametrage) {
        auto *bientot = new QLabel(u"Bientôt disponible"_s);
        bientot->setObjectName(u"bientotDisponible"_s);
        bientot->setAlignment(Qt::AlignCenter);
        hote->addWidget(bientot);
    }
    m_onglets->addTab(m_hoteParametrage, SocieteEtat::texte(SocieteEtat::Onglet::parametrage));
    m_onglets->addTab(new OngletPreferencesSociete(*m_etat),
                      SocieteEtat::texte(SocieteEtat::Onglet::preferences));
    m_onglets->addTab(new ListeSociete(*m_etat, SocieteEtat::Membre::automatismes),
                      SocieteEtat::texte(SocieteEtat::Onglet::automatismes));
}

// Can be called repeatedly: it does nothing while a view exists, without a factory, or on another
// tab. A factory that returns null is asked again at the next call.
void SocieteWindow::installerParametrage()
{
    if (m_vueParametrage || !m_env.parametrage ||
        m_etat->onglet() != SocieteEtat::Onglet::parametrage)
        return;
    m_vueParametrage = m_env.parametrage(m_hoteParametrage);
    if (!m_vueParametrage)
        return;
    m_hoteParametrage->layout()->addWidget(m_vueParametrage);
    // Frozen with the tabs while the company is not installed.
    actualiserCadre();
    // Its save is the window's too: the toolbar's actions wait for it.
    for (ParticipationFermeture *p : ParticipationFermeture::de(m_vueParametrage))
        connect(p, &ParticipationFermeture::change, this, &SocieteWindow::actualiser);
}

// Two passes: launch the saves, then look for what is still unsent. If one part is being saved and
// another is modified with no save to run, the view stays for the second although the first is on
// its way.
void SocieteWindow::quitterParametrage()
{
    if (!m_vueParametrage)
        return;
    // The cell being typed gives up its text first.
    if (QWidget *champ = QApplication::focusWidget();
        champ && m_vueParametrage->isAncestorOf(champ))
        champ->clearFocus();
    // Collected after the focus is cleared, since leaving the field may be what marks its part as
    // modified.
    const auto parties = ParticipationFermeture::de(m_vueParametrage);
    for (ParticipationFermeture *p : parties)
        if (p->modifiee() && p->enregistrer)
            EnregistrementsEnVol::shared().lancer(nullptr, sansReponse(p->enregistrer()));
    for (const ParticipationFermeture *p : parties)
        if (p->modifiee() && !p->enregistrement())
            return;
    // The saves hold copies of what they send: they end without the view.
    delete m_vueParametrage.data();
}

// When the index differs, setCurrentIndex() runs the currentChanged handler, which already
// installs the view; the last call covers a tab that was current before its view existed.
void SocieteWindow::montrerOnglet()
{
    const int i = int(SocieteEtat::onglets().indexOf(m_etat->onglet()));
    if (m_onglets->currentIndex() != i)
        m_onglets->setCurrentIndex(i);
    installerParametrage();
}

// Reads the state afresh rather than tracking what changed, so that different signals and
// showEvent() can share it.
void SocieteWindow::actualiser()
{
    const bool modifie = m_etat->estModifie();
    setWindowTitle(m_etat->titre() + (modifie ? u" — Modifiée"_s : QString()));
    // The settings tab's save is the window's too: the toolbar waits for it.
    barre()->definirEtat(m_etat->disponible() && modifie,
                         m_etat->enregistrement() || controleur()->enregistrementEnCours());
    // The company of the data can change after the window was built (none at first, a switch).
    DonneesFicheView::actualiser(m_donnees);
    m_erreur->setText(m_etat->erreur().value_or(QString()));
    m_erreur->setVisible(m_etat->erreur().has_value());
    m_indicateur->setVisible(m_etat->chargement());
    // The indicator is in no layout: it is centred by hand from its size hint, then raised above
    // the page.
    m_indicateur->move((width() - m_indicateur->sizeHint().width()) / 2,
                       (height() - m_indicateur->sizeHint().height()) / 2);
    m_indicateur->raise();
}

void SocieteWindow::showEvent(QShowEvent *e)
{
    FenetreFiche::showEvent(e);
    // The requested tab has to reach the state before montrerOnglet() reads it.
    m_etat->appliquerOngletDemande();
    montrerOnglet();
    actualiser();
    // A window hidden and shown again gets further show events; the flag limits the load to the
    // first.
    if (m_premiereApparition) {
        m_premiereApparition = false;
        lancerDetache(m_etat->charger());
    }
}

#include "moc_SocieteWindow.cpp"
