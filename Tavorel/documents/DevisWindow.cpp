/*
 * Builds and drives the window of one document around a DevisSaisie, which holds the record and
 * does the server work. The constructor fills in the environment, creates the DevisSaisie, binds
 * it to the frame, builds the widgets and only then connects the signals; the first show starts
 * the load. Changes in the document or the store come back through actualiser, which recomputes
 * page, title and enabled actions from the current state. Size changes take another path:
 * eventFilter defers them to disposer, which shares the height between header, lines and foot.
 * Callbacks that can outlive the window or the document hold a QPointer and test it.
 */
#include "documents/DevisWindow.h"

#include "commun/VueIndisponible.h"

#include "TacheDetachee.h"
#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "commun/Raccourcis.h"
#include "commun/TexteMenu.h"
#include "commun/ValeursFocalisees.h"
#include "documents/BasDevisVue.h"
#include "documents/ChangementNumeroView.h"
#include "documents/DevisFenetreStore.h"
#include "documents/EnteteDevisVue.h"
#include "documents/VueDevis.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/OrigineFiche.h"
#include "impression/EnvoiMailView.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace VueDevis;

namespace {

// A free coroutine instead of a capturing lambda: its parameters are copied into the coroutine
// frame, so the guarded pointer stays valid across the suspension, which a closure's captures
// would not ensure. A document already destroyed counts as not saved.
QCoro::Task<bool> enregistrerDocument(QPointer<DevisSaisie> saisie, bool fermer)
{
    if (!saisie)
        co_return false;
    co_return co_await saisie->enregistrer(fermer);
}

} // namespace

// The titles are read from `fenetre.table` here, in the base initialiser, before the body moves
// `fenetre` into the DevisSaisie.
DevisWindow::DevisWindow(FenetreDevis fenetre, DevisSaisie::Environnement environnement, Vues vues,
                         QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = ModeleVente::depuisTable(fenetre.table).titre,
                         .titreIndisponible =
                             ModeleVente::depuisTable(fenetre.table).titre + u" indisponible"_s,
                         .question = ControleurFermetureFiche::texteQuestion},
                   parent),
      m_vues(std::move(vues))
{
    setObjectName(u"DevisWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DevisWindow> moi(this);
    // The callbacks tested from here on are defaults: one supplied by the caller is kept. They
    // must be in place before `environnement` is moved into the DevisSaisie below.
    if (!environnement.confirmer)
        environnement.confirmer = [moi](QString message, QString info, bool) -> QCoro::Task<bool> {
            Alerte::Question q{message, info, {u"Dénuméroter"_s, u"Annuler"_s}, {}};
            const int r = co_await Alerte::demander(q, moi);
            // Result 0 stands for the first button, "Dénuméroter"; another result means no.
            // Nothing captured is read after the wait, as the closure may be gone by then.
            co_return r == 0;
        };
    if (!environnement.alerter)
        environnement.alerter = [moi](QString message, QString info) {
            Alerte::Question q{message, info, {u"OK"_s}, {}};
            // Not awaited: the caller goes on while the message is shown.
            Alerte::demander(q, moi);
        };
    // The directory is looked up at each call, so contacts loaded after the window opened are
    // found. Without a directory or a snapshot the list is empty.
    if (!environnement.contacts)
        environnement.contacts = [rep = QPointer<RepertoireViewModel>(m_vues.repertoire)] {
            return rep && rep->snapshot() ? rep->snapshot()->contacts : QList<Contact>();
        };
    if (!environnement.demander)
        environnement.demander = [moi](QString message, QString info,
                                       QStringList boutons) -> QCoro::Task<bool> {
            Alerte::Question q{message, info, boutons, {}};
            const int r = co_await Alerte::demander(q, moi);
            co_return r == 0;
        };
    // A child as well, so that the window's origin is found among its objects; the pointer
    // deletes it first, which takes it out of the window's children.
    m_saisie = std::make_unique<DevisSaisie>(std::move(fenetre), std::move(environnement), this);
    // What the frame receives holds this guarded pointer and not `this`, so a call arriving after
    // the document's destruction does nothing or returns an empty value.
    QPointer<DevisSaisie> saisie(m_saisie.get());
    Operations operations;
    operations.enregistrer = [saisie](bool fermer) { return enregistrerDocument(saisie, fermer); };
    operations.charger = [saisie](qint64 id) {
        if (saisie)
            lancerDetache(saisie->charger(id));
    };
    operations.voisins = [saisie] { return saisie ? saisie->documentsVoisins() : Voisins(); };
    lier(*m_saisie, std::move(operations));
    // Closing without saving gives an unvalidated draft up when modified, else releases it: the
    // edits are read by that close, not dropped before it.
    controleur()->nePasEnregistrer = {};
    controleur()->fermer = [saisie] {
        // estModifie() is evaluated when the close runs, so edits made up to that moment decide
        // between giving the draft up and releasing it.
        if (saisie)
            saisie->lancer(saisie->fermer(saisie->estModifie()));
    };
    // Must precede the first actualiser and the connections that lead to it: actualiser uses the
    // pages, the header, the foot and the toolbar buttons without testing them for null.
    construire();
    connect(m_saisie.get(), &FicheEnCours::change, this, &DevisWindow::actualiser);
    // The document decided to close (saved, or given up through the guard): no second question.
    connect(m_saisie.get(), &DevisSaisie::fermerDemande, this, [this] {
        controleur()->detacher();
        close();
    });
    connect(m_saisie.get(), &DevisSaisie::idDocumentChange, this, &DevisWindow::actualiser);
    if (auto *store = m_saisie->environnement().store)
        connect(store, &DevisFenetreStore::revisionChange, this, &DevisWindow::actualiserStore);
    // Puts up the waiting or error page and the title at once, before the first show starts a
    // load.
    actualiser();
}

DevisWindow::~DevisWindow()
{
    // Done in the body because m_saisie is still alive here; members are destroyed after it, and
    // the QWidget base with its remaining children later still.
    m_saisie->oublierFenetre();
}

void DevisWindow::construire()
{
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    racine->addWidget(barre());
    // Shown while the session is away from the document's server, company or user.
    QLabel *refus = m_saisie->origine().bandeau(this);
    refus->setContentsMargins(14, 4, 14, 4);
    racine->addWidget(refus);
    barre()->definirImpression(construireImpression());
    m_convertir = new QToolButton(this);
    m_convertir->setObjectName(u"convertir"_s);
    m_convertir->setText(u"Convertir"_s);
    m_convertir->setIcon(Icones::icone(u"ic-conversion"_s));
    m_convertir->setIconSize(QSize(22, 22));
    m_convertir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QString genre = m_saisie->genre();
    m_convertir->setToolTip(
        genre == u"Devis"_s        ? u"Convertir le devis en commande, livraison ou facture"_s
        : genre == u"Factures"_s   ? u"Convertir la facture en avoir ou en devis"_s
        : genre == u"Livraisons"_s ? u"Facturer la livraison"_s
        : genre == u"Achats"_s     ? u"Convertir l'achat (dConvAchat)"_s
                                   : u"Convertir la commande en livraison ou facture"_s);
    connect(m_convertir, &QToolButton::clicked, this, [this] {
        // The origin is checked at the click, before either branch, so a conversion does not start
        // once the session has left the document's origin.
        if (!m_saisie->origine().autoriser())
            return;
        if (m_vues.conversion) {
            m_vues.conversion(*m_saisie, this);
            return;
        }
        Alerte::Question q{u"Conversion"_s, u"Conversion : "_s + bientot(), {u"OK"_s}, {}};
        Alerte::demander(q, this);
    });
    barre()->definirActions(m_convertir);

    m_pages = new QStackedWidget(this);
    m_attente = texte(u"Chargement…"_s, m_pages, u"attente"_s);
    m_attente->setAlignment(Qt::AlignCenter);
    m_indisponible = new VueIndisponible(m_pages);
    m_indisponible->setObjectName(u"indisponible"_s);
    m_defilement = new QScrollArea(m_pages);
    m_defilement->setObjectName(u"defilement"_s);
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    // The document never scrolls sideways as a whole: the header and the foot each have their own
    // horizontal scrolling, made by zoneDefilante.
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *document = new QWidget;
    auto *colonne = new QVBoxLayout(document);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    const auto separateur = [document] {
        auto *f = new QFrame(document);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setFixedHeight(1);
        return f;
    };
    // The parent given here is provisional: zoneDefilante hands the view to a scroll area, which
    // becomes its owner. The same goes for the foot view below.
    m_entete = new EnteteDevisVue(*m_saisie, m_vues.repertoire, this);
    connect(m_entete, &EnteteDevisVue::changementNumeroDemande, this,
            [this] { changerDateNumero(); });
    m_zoneEntete = zoneDefilante(m_entete, u"zoneEntete"_s, document);
    colonne->addWidget(m_zoneEntete);
    colonne->addWidget(separateur());
    // A missing factory and a factory that returns null end the same way, with a placeholder
    // label, so m_lignes is never null and disposer can size it.
    QWidget *lignes = m_vues.lignes ? m_vues.lignes(*m_saisie) : nullptr;
    if (!lignes) {
        lignes = texte(u"Lignes du document : "_s + bientot(), document, u"lignes"_s);
        static_cast<QLabel *>(lignes)->setAlignment(Qt::AlignCenter);
    }
    m_lignes = lignes;
    // The only stretch in the column: spare height goes to the lines, while the header keeps the
    // fixed height disposer gives it.
    colonne->addWidget(lignes, 1);
    colonne->addWidget(separateur());
    m_bas = new BasDevisVue(*m_saisie, m_vues.infos, this);
    connect(m_bas, &BasDevisVue::nouveauReglementDemande, this, &DevisWindow::nouveauReglement);
    connect(m_bas, &BasDevisVue::reglementAutoDemande, this, &DevisWindow::reglementAuto);
    m_zoneBas = zoneDefilante(m_bas, u"zoneBas"_s, document);
    // Replaces the policy set by zoneDefilante. disposer may fix the foot at a given height, and
    // content taller than that must stay reachable.
    m_zoneBas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    colonne->addWidget(m_zoneBas);
    // The scroll area takes ownership of `document`, which was created without a parent.
    m_defilement->setWidget(document);
    // The whole document, header, lines, foot and carrier, takes nothing while the record is not
    // available (a save, a question on it, a move loading).
    ajouterAuFormulaire(document);
    // The viewport's size is the room to share between the areas, so its resizes must lead to
    // disposer.
    m_defilement->viewport()->installEventFilter(this);
    // The order of these three calls sets the page indexes 0, 1 and 2; actualiser selects the
    // document page by index 2, so a page inserted before it would break that.
    m_pages->addWidget(m_attente);
    m_pages->addWidget(m_indisponible);
    m_pages->addWidget(m_defilement);
    racine->addWidget(m_pages, 1);
}

// A header or bottom area: laid out at the width it needs and scrolled sideways when the window
// is narrower.
QScrollArea *DevisWindow::zoneDefilante(QWidget *contenu, const QString &nom, QWidget *parent)
{
    auto *zone = new QScrollArea(parent);
    zone->setObjectName(nom);
    zone->setFrameShape(QFrame::NoFrame);
    // The content stretches to fill a wide zone; below the minimum width set by disposer it stops
    // shrinking and the horizontal bar takes over.
    zone->setWidgetResizable(true);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setWidget(contenu);
    // The content's own LayoutRequest and Resize events tell that its height may have changed, for
    // instance when a row appears; the window then shares the height again.
    contenu->installEventFilter(this);
    return zone;
}

DispositionDevis DevisWindow::disposition() const
{
    DispositionDevis d;
    // The room comes from the viewport, but header and foot heights come from size hints: their
    // actual heights are the ones disposer has set, and reading those back would freeze the first
    // result.
    d.tailleFiche = m_defilement->viewport()->size();
    d.hauteurEntete = m_zoneEntete->widget()->sizeHint().height();
    d.hauteurBas = m_zoneBas->widget()->sizeHint().height();
    return d;
}

// Shares the height between the areas, and during the first seconds grows the window so that
// the whole document shows.
void DevisWindow::disposer()
{
    // Nothing to share before the areas are built, and no second pass inside a running one, since
    // the calls below resize the very widgets being watched.
    if (!m_defilement || m_disposition)
        return;
    m_disposition = true;
    const DispositionDevis d = disposition();
    // A visible horizontal bar takes its height from the zone, so it is added to the fixed height:
    // a header of 120 with a bar of 15 gets 135, and its last row stays uncovered.
    const auto barre = [](QScrollArea *z) {
        return z->horizontalScrollBar()->isVisible() ? z->horizontalScrollBar()->sizeHint().height()
                                                     : 0;
    };
    // Never narrower than what their rows need.
    const auto largeur = [](QScrollArea *z, double voulue) {
        QLayout *l = z->widget()->layout();
        // With 900.7 wanted and a layout minimum of 1040, the result is 1040; with a layout
        // minimum of 700, it is 900, the fraction being dropped. Without a layout only the wanted
        // width counts.
        z->widget()->setMinimumWidth(std::max(int(voulue), l ? l->minimumSize().width() : 0));
    };
    m_entete->offrirLargeur(int(d.largeurZoneEntete()));
    largeur(m_zoneEntete, d.largeurZoneEntete());
    m_zoneEntete->setFixedHeight(int(d.hauteurEntete) + barre(m_zoneEntete));
    largeur(m_zoneBas, d.largeurBas(m_saisie->genre()));
    const double bas = d.hauteurBasFixe();
    // A value of 0 or less sets nothing and leaves the foot's height as it stands.
    if (bas > 0)
        m_zoneBas->setFixedHeight(int(bas) + barre(m_zoneBas));
    m_lignes->setMinimumHeight(int(d.hauteurLignesMin()));
    m_defilement->widget()->setMinimumHeight(int(d.hauteurNecessaire()));
    m_defilement->setVerticalScrollBarPolicy(d.defilement() ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    // The timer is valid only from the first show on, so passes made before it never enlarge the
    // window. A widget embedded in another is not enlarged either.
    if (m_ouverture.isValid() && isWindow()) {
        const auto ecoule =
            m_horloge ? m_horloge() : std::chrono::milliseconds(m_ouverture.elapsed());
        // The growth rule is told whether the record is there yet, because the waiting page says
        // nothing about the size the document will need. A clock given through definirHorloge
        // replaces the measured time.
        const QSizeF plus = d.agrandissement(m_saisie->ligneDocument().has_value(), ecoule);
        DefilementFiche::agrandirFenetre(this, plus.width(), plus.height());
    }
    m_disposition = false;
}

QWidget *DevisWindow::construireImpression()
{
    auto *groupe = new QWidget(this);
    auto *ligne = new QHBoxLayout(groupe);
    ligne->setContentsMargins(0, 0, 0, 0);
    const auto bouton = [&](const QString &titre, const QString &nom, const QString &aide) {
        auto *b = new QToolButton(groupe);
        b->setObjectName(nom);
        b->setText(titre);
        b->setToolTip(aide);
        b->setIcon(BarreOutilsGestion::libelleOutil(nom, false));
        // A plain click runs the button's default action; holding the button down opens its menu
        // of models.
        b->setPopupMode(QToolButton::DelayedPopup);
        b->setMenu(new QMenu(b));
        ligne->addWidget(b);
        return b;
    };
    m_apercu = bouton(u"Aperçu"_s, u"apercu"_s, u"Aperçu"_s);
    m_imprimer = bouton(u"Imprimer"_s, u"imprimer"_s, Raccourcis::adapterTexte(u"Imprimer (⌘P)"_s));
    m_mail =
        bouton(u"Mail"_s, u"mail"_s,
               u"Envoyer un e-mail du paramétrage pour ce document (son modèle joint en PDF)"_s);
    connect(m_apercu, &QToolButton::clicked, this, [this] { apercu(); });
    connect(m_imprimer, &QToolButton::clicked, this, [this] { imprimer(); });
    connect(m_mail, &QToolButton::clicked, this, [this] { ouvrirMail(m_saisie->mailParDefaut()); });
    // The menus list what the document can be printed or mailed with, read when they open.
    const auto remplir = [this](QToolButton *b, bool impression) {
        // `b` and `impression` are captured by value: the connection outlives this call of
        // `remplir`.
        connect(b->menu(), &QMenu::aboutToShow, this, [this, b, impression] {
            QMenu *menu = b->menu();
            // Clearing deletes the actions the menu owns and their connections with them, so
            // opening the menu again neither repeats entries nor triggers a model twice.
            menu->clear();
            const QStringList choix = m_saisie->choix(impression);
            if (choix.isEmpty())
                menu->addAction(texteMenu(impression ? u"Aucun modèle d'impression"_s
                                                     : u"Aucun modèle d'aperçu"_s))
                    ->setEnabled(false);
            // texteMenu only shapes the text displayed; the captured `c` keeps the model's name
            // unchanged for the request.
            for (const QString &c : choix)
                connect(menu->addAction(texteMenu(c)), &QAction::triggered, this,
                        [this, c, impression] { m_saisie->imprimer(c, impression, false); });
        });
    };
    remplir(m_apercu, false);
    remplir(m_imprimer, true);
    connect(m_mail->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_mail->menu();
        menu->clear();
        // Read at each opening for the document's own company, which puts its default mails first.
        const QStringList noms = m_saisie->popups().mailsParDefautDabord(m_saisie->societe());
        if (noms.isEmpty())
            menu->addAction(texteMenu(u"Aucun modèle de mail"_s))->setEnabled(false);
        for (const QString &n : noms)
            connect(menu->addAction(texteMenu(n)), &QAction::triggered, this,
                    [this, n] { ouvrirMail(n); });
    });
    return groupe;
}

// Preview and print share one call: the second argument is true for printing, the third asks for
// the print panel. The menus filled above pass a chosen model where this passes the default.
void DevisWindow::apercu()
{
    m_saisie->imprimer(m_saisie->choixParDefaut(), false, false);
}

void DevisWindow::imprimer()
{
    // Shift held at the click asks for the print panel.
    const bool panneau = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // The modifiers are read when this runs, so Shift also counts when printing is started through
    // the published keyboard action.
    m_saisie->imprimer(m_saisie->choixParDefaut(), true, panneau);
}

void DevisWindow::ouvrirMail(const std::optional<QString> &modele)
{
    // No mail to prepare, or an origin that is not allowed, ends here without opening the sheet.
    const auto envoi = m_saisie->envoiMail(modele);
    if (!envoi || !m_saisie->origine().autoriser())
        return;
    // The sheet gets the contacts as they are at opening, or an empty list without a loaded
    // directory.
    QList<Contact> contacts;
    if (m_vues.repertoire && m_vues.repertoire->snapshot())
        contacts = m_vues.repertoire->snapshot()->contacts;
    QPointer<DevisWindow> moi(this);
    // Handed to the mail sheet as its preliminary step. It answers false once the window is gone;
    // otherwise the document's avantEnvoiMail decides.
    EnvoiMailEtat::Avant avant = [moi]() -> QCoro::Task<bool> {
        if (!moi)
            co_return false;
        co_return co_await moi->m_saisie->avantEnvoiMail();
    };
    EnvoiMailView::ouvrir(*envoi, m_saisie->societe(), contacts, avant, this);
}

QString DevisWindow::nomClient() const
{
    return m_saisie->nomClient();
}

QString DevisWindow::libelleTypeAchat() const
{
    return EnteteDevisVue::libelleTypeAchat(*m_saisie);
}

QString DevisWindow::titreDocument() const
{
    const auto ligne = m_saisie->ligneDocument();
    // Loading, or a document the server did not give: the kind alone, no empty number nor name.
    if (!ligne)
        return m_saisie->modele().titre;
    // A purchase shows its type's label in place of the kind. With an empty number, a title made
    // of "Facture" and "Boulangerie Martin" reads "Facture (sans numéro) : Boulangerie Martin".
    const QString numero = ligne->texte(u"Numéro"_s);
    return (m_saisie->estAchat() ? libelleTypeAchat() : m_saisie->modele().titre) + u' ' +
           (numero.isEmpty() ? u"(sans numéro)"_s : numero) + u" : "_s + nomClient();
}

QString DevisWindow::texteNumero() const
{
    return EnteteDevisVue::texteNumero(*m_saisie);
}

QString DevisWindow::texteBadge() const
{
    return BasDevisVue::texteBadge(*m_saisie);
}

// Called for every store revision, so the tests below keep it from starting a load needlessly: the
// window must have been shown, have no reply yet, hold a real id and not be loading already.
void DevisWindow::actualiserStore()
{
    actualiser();
    // A new document's id arrives with the store's publication: its load starts then.
    if (m_montree && !m_saisie->reponse() && m_saisie->idDocument() > 0 && !m_saisie->chargement())
        lancerChargement();
}

// Callers do not wait for this task. Nothing follows the wait, so no member of the window is
// touched when the load ends after it has closed.
QCoro::Task<> DevisWindow::lancerChargement()
{
    co_await m_saisie->chargementInitial();
}

void DevisWindow::actualiser()
{
    DevisSaisie &s = *m_saisie;
    const FenetreDevis &f = s.fenetre();
    auto *store = s.environnement().store;
    // The store's error matters only to a document still without an id; one with an id reports its
    // failures through the DevisSaisie.
    const auto erreurStore = f.id <= 0 && store ? store->erreur(f) : std::nullopt;
    // An error takes over the window only when there is no current reply to show, so a failure on
    // a displayed document leaves it in view. The document's own error goes before the store's.
    if (!s.reponseCourante() && (s.erreur() || erreurStore)) {
        m_indisponible->definir(u"exclamationmark.triangle"_s,
                                s.modele().titre + u" indisponible"_s,
                                s.erreur() ? *s.erreur() : *erreurStore);
        m_pages->setCurrentWidget(m_indisponible);
    } else if (!s.reponseCourante()) {
        m_attente->setText(f.id <= 0 ? u"Création du document…"_s : u"Chargement…"_s);
        m_pages->setCurrentWidget(m_attente);
    } else {
        // Index 2 is the scrolled document, by the order in which construire added the pages.
        m_pages->setCurrentIndex(2);
    }
    const bool modifie = s.estModifie();
    setWindowTitle(titreDocument() + (modifie ? u" — Modifié"_s : QString()));
    const bool disponible = s.disponible();
    QPointer<DevisWindow> moi(this);
    m_entete->actualiser();
    m_bas->actualiser();
    // What the views added meanwhile (a purchase's origin buttons) freezes with the form.
    if (!disponible)
        actualiserCadre();
    // The toolbar's actions are the frame's to freeze while the record is not available (their
    // own conditions below compose with it).
    const bool imprimable = s.choixParDefaut().has_value() && !s.impressionEnCours();
    const bool envoyable = s.mailParDefaut().has_value() && !s.impressionEnCours();
    m_apercu->setEnabled(imprimable);
    m_imprimer->setEnabled(imprimable);
    m_mail->setEnabled(envoyable);
    // An unvalidated draft cannot be converted, nor can a document while it loads.
    m_convertir->setEnabled(!s.brouillonNonValide() && !s.chargement());
    // The keys are not in the toolbar: they publish only what can run now.
    const bool peutImprimer = disponible && imprimable;
    const bool peutMailer = disponible && envoyable;
    auto *valeurs = ValeursFenetre::de(this);
    // Starts from what is already published, so that actions other than preview, print and mail
    // are carried over unchanged.
    ActionsTraitement t = valeurs->traitements().value_or(ActionsTraitement{});
    t.apercu = peutImprimer ? std::function<void()>([moi] {
        if (moi)
            moi->apercu();
    })
                            : std::function<void()>();
    t.imprimer = peutImprimer ? std::function<void()>([moi] {
        if (moi)
            moi->imprimer();
    })
                              : std::function<void()>();
    // The default mail is looked up when the action runs, not now, so a closure published earlier
    // still uses the current one.
    t.mail = peutMailer ? std::function<void()>([moi] {
        if (moi)
            moi->ouvrirMail(moi->m_saisie->mailParDefaut());
    })
                        : std::function<void()>();
    // std::function objects cannot be compared, so only their presence is: going from none to one,
    // or back, publishes, while a refresh that changes neither does not. Print needs no test of
    // its own, as it is set under the same condition as preview.
    if (bool(t.apercu) != bool(valeurs->traitements() ? valeurs->traitements()->apercu : nullptr) ||
        bool(t.mail) != bool(valeurs->traitements() ? valeurs->traitements()->mail : nullptr))
        valeurs->publierTraitements(t);
}

void DevisWindow::reglementAuto()
{
    const EnteteDevis &e = m_saisie->entete();
    // The method is tested first: with both missing the message speaks of the method, and the bank
    // is asked for at the next try.
    if (e.mode.isEmpty() || e.banque.isEmpty()) {
        Alerte::Question q{u"Réglement"_s,
                           e.mode.isEmpty() ? u"Sélectionnez un mode de réglement au préalable."_s
                                            : u"Sélectionnez une banque"_s,
                           {u"OK"_s},
                           {}};
        Alerte::demander(q, this);
        return;
    }
    m_saisie->lancer(m_saisie->reglerAchat());
    // Refreshes at once, without waiting for the payment's result, so the window shows the state
    // the launch has just set.
    actualiser();
}

void DevisWindow::nouveauReglement()
{
    DevisSaisie &s = *m_saisie;
    // A payment already on its way blocks a second question, and so a second posting.
    if (s.reglementEnCours())
        return;
    if (s.entete().mode.isEmpty()) {
        Alerte::Question q{u"Mode de paiement"_s,
                           u"Choisissez d'abord le mode de paiement de la commande."_s,
                           {u"OK"_s},
                           {}};
        Alerte::demander(q, this);
        return;
    }
    // The same format writes the proposed amount and reads the typed one back, so the separators
    // shown are those understood. Without a signed-in session object the default format serves for
    // both.
    const FormatMonnaie monnaie = s.environnement().auth ? s.environnement().auth->formatMonnaie()
                                                         : FormatMonnaie::parDefaut();
    auto *dialogue = new QDialog(this);
    dialogue->setObjectName(u"dialogueReglement"_s);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowModality(Qt::WindowModal);
    dialogue->setWindowTitle(u"Nouveau règlement ("_s + s.entete().mode + u')');
    auto *l = new QVBoxLayout(dialogue);
    l->addWidget(texte(u"Nouveau règlement ("_s + s.entete().mode + u')', dialogue));
    l->addWidget(texte(u"Montant du règlement :"_s, dialogue));
    auto *champ = new QLineEdit(monnaie.nombre(s.montantPropose(), true), dialogue);
    champ->setObjectName(u"montant"_s);
    champ->setFixedSize(180, 24);
    l->addWidget(champ);
    auto *boutons = new QDialogButtonBox(dialogue);
    QPushButton *ok = boutons->addButton(u"Enregistrer"_s, QDialogButtonBox::AcceptRole);
    boutons->addButton(u"Annuler"_s, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    l->addWidget(boutons);
    connect(boutons, &QDialogButtonBox::accepted, dialogue, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, dialogue, &QDialog::reject);
    QPointer<DevisWindow> moi(this);
    // `champ` belongs to the dialog, whose deletion on close is deferred to the event loop; its
    // text can therefore still be read when `accepted` is emitted.
    connect(dialogue, &QDialog::accepted, this, [moi, champ, monnaie] {
        if (!moi)
            return;
        // Text that cannot be read as an amount becomes 0 and, like a typed 0, closes the dialog
        // without recording anything.
        const double montant = monnaie.montant(champ->text()).value_or(0);
        if (montant == 0)
            return;
        // The button stays disabled from the confirmation until the reload.
        moi->m_saisie->lancer(moi->m_saisie->enregistrerReglement(montant));
        moi->actualiser();
    });
    // open() returns at once; the answer arrives through the connection above, so nothing after
    // this may count on it.
    dialogue->open();
    champ->setFocus();
}

bool DevisWindow::eventFilter(QObject *objet, QEvent *event)
{
    // The null tests matter during construire: zoneDefilante installs the filter before its result
    // is stored in the member. The pass is put off to the event loop so that the current event is
    // finished first, and it is dropped if the window is destroyed meanwhile.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) &&
        (objet == (m_defilement ? m_defilement->viewport() : nullptr) ||
         objet == (m_zoneEntete ? m_zoneEntete->widget() : nullptr) ||
         objet == (m_zoneBas ? m_zoneBas->widget() : nullptr)))
        QTimer::singleShot(0, this, &DevisWindow::disposer);
    return QWidget::eventFilter(objet, event);
}

// Also returns null when such a dialog is already open under this window, so repeated clicks do
// not stack them.
ChangementNumeroView *DevisWindow::changerDateNumero()
{
    // An unvalidated draft has no number to change yet, and a save running may number it.
    if (!m_saisie->disponible() || m_saisie->brouillonNonValide() ||
        findChild<ChangementNumeroView *>())
        return nullptr;
    const QString genre = m_saisie->genre();
    const QString titre = u"Date et numéro de "_s + (genre == u"Factures"_s     ? u"la facture"_s
                                                     : genre == u"Livraisons"_s ? u"la livraison"_s
                                                                                : u"la commande"_s);
    QPointer<DevisWindow> moi(this);
    auto *dialogue = new ChangementNumeroView(
        titre, m_saisie->entete().date, m_saisie->ligneDocument()->texte(u"Numéro"_s),
        [moi](QString date, QString numero) -> QCoro::Task<std::optional<QString>> {
            // With the window gone there is no document to renumber, and the dialog gets an empty
            // optional.
            if (!moi)
                co_return std::nullopt;
            co_return co_await moi->m_saisie->changerDateNumero(date, numero);
        },
        this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on closing, so the pointer returned is valid only while it is
    // open.
    dialogue->open();
    return dialogue;
}

void DevisWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window hidden and shown again must neither load its document a second time nor restart the
    // growth period.
    if (m_montree)
        return;
    m_montree = true;
    // Starting the timer is also what allows disposer to enlarge the window.
    m_ouverture.start();
    const FenetreDevis &f = m_saisie->fenetre();
    auto *store = m_saisie->environnement().store;
    // A new-document window exists only once the store prepared it.
    if (f.id <= 0 && store && !store->enChargement(f) && !store->identifiant(f) &&
        !store->erreur(f)) {
        // Reached when the store is not preparing this new document and has neither an id nor an
        // error for it. The close is queued because the show event is still being handled.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // For a new document still being created, this first call may come before the id;
    // actualiserStore then starts the load once the id is there.
    lancerChargement();
}
