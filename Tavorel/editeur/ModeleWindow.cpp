/*
 * Builds the template editor's window around one ModeleEdition and keeps its controls in step with
 * it. The controls hand what the user does to the edition, and the edition's signals lead to
 * actualiser, which copies the current state back into them. That way back must not start a new
 * edit, so controls whose change signal also fires when code sets them are blocked while they are
 * refreshed. The constructor creates the edition first because the panes and handlers need it,
 * then connects the signals, refreshes once and only then starts loading. The destructor cuts
 * those signals before it releases the edition.
 */
#include "editeur/ModeleWindow.h"

#include "commun/Icones.h"
#include "editeur/InspecteurModele.h"
#include "editeur/PageModele.h"
#include "editeur/PanneauAjout.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/SaisieFigee.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFrame *trait(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Wraps a side pane so that it scrolls vertically while its width stays between min and max. The
// scroll area takes ownership of contenu, which is why callers create the pane without keeping it
// for deletion. The ideal width is only a first size: a splitter that sets its own sizes later
// overrides it.
QScrollArea *colonne(QWidget *contenu, int min, int ideal, int max, QWidget *parent)
{
    auto *s = new QScrollArea(parent);
    s->setWidget(contenu);
    s->setWidgetResizable(true);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setMinimumWidth(min);
    s->setMaximumWidth(max);
    s->resize(ideal, s->height());
    return s;
}

// Turns a task with an answer into one without, for callers that only need the end of the work.
// The task is taken by value and so lives in this coroutine's frame until the await is over.
QCoro::Task<> jusquauBout(QCoro::Task<bool> tache)
{
    co_await std::move(tache);
}

} // namespace

ModeleWindow::ModeleWindow(FenetreModele fenetre, ModeleEdition::Environnement environnement,
                           QWidget *parent, DefilementHorizontal::Horloge ouverture)
    // Neither pages nor moves: the form shows from the start, frozen until the record is in.
    : FenetreFiche(Cadre{.titreBarre = u"le modèle"_s,
                         .titreIndisponible = {},
                         .question = {},
                         .navigation = false},
                   parent)
{
    // Closing destroys the window, so whatever may run after a close must not rely on `this`. The
    // handlers for long actions capture the QPointer below instead and test it first.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumHeight(720);
    m_edition = new ModeleEdition(std::move(fenetre), std::move(environnement), this);
    QPointer<ModeleEdition> edition(m_edition);

    // The guard and the toolbar's save send the template as it is when asked; "Ne pas
    // enregistrer" goes back to the stored copy. A template never stored is saved as it
    // stands; a preview on its way holds the save and the close as a save does.
    Operations operations;
    // This lambda is not a coroutine itself: it returns the edition's task, or one that is already
    // finished with false when the edition is gone. Its captures therefore need not outlive the
    // call. Making it a coroutine would tie the capture to the lambda object, which can vanish
    // while the task is suspended.
    operations.enregistrer = [edition](bool fermer) -> QCoro::Task<bool> {
        if (!edition)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return edition->enregistrer(false, fermer);
    };
    operations.enregistrable = [edition] { return edition && edition->enregistrable(); };
    operations.travail = [edition] { return edition && edition->travail(); };
    lier(*m_edition, std::move(operations));

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *actions = new QWidget(barre());
    auto *ha = new QHBoxLayout(actions);
    ha->setContentsMargins(0, 0, 0, 0);
    m_apercu = new QToolButton(actions);
    m_apercu->setObjectName(u"apercuPDF"_s);
    m_apercu->setText(u"Aperçu PDF"_s);
    m_apercu->setIcon(Icones::icone(u"eye"_s));
    m_apercu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_apercu->setToolTip(u"Aperçu PDF sur la fiche choisie"_s);
    ha->addWidget(m_apercu);
    connect(m_apercu, &QToolButton::clicked, this, [edition] {
        if (edition)
            edition->lancer(edition->apercuPDF());
    });
    auto *menuActions = new QToolButton(actions);
    menuActions->setObjectName(u"actions"_s);
    menuActions->setText(u"Actions"_s);
    menuActions->setIcon(Icones::icone(u"ellipsis.circle"_s));
    menuActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    menuActions->setToolTip(u"Dupliquer, supprimer"_s);
    menuActions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(menuActions);
    // Every action is kept to its end (quitting waits for it), whatever becomes of the window.
    m_dupliquer = menu->addAction(u"Dupliquer"_s, this, [edition] {
        // The test has to come before the call, because a QCoro task starts running as soon as the
        // coroutine is called, here while the argument of lancer is being evaluated. The first
        // argument true asks for a copy and the second, false, keeps the window open.
        if (edition && edition->disponible())
            edition->lancer(jusquauBout(edition->enregistrer(true, false)));
    });
    menu->addSeparator();
    m_supprimer = menu->addAction(u"Supprimer le modèle"_s, this, [edition] {
        if (edition && edition->disponible())
            edition->lancer(edition->supprimerModele());
    });
    ajouterAction(m_dupliquer);
    ajouterAction(m_supprimer);
    menuActions->setMenu(menu);
    ha->addWidget(menuActions);
    barre()->definirActions(actions);
    racine->addWidget(barre());
    QLabel *bandeau = m_edition->origine().bandeau(this);
    bandeau->setContentsMargins(10, 4, 10, 4);
    racine->addWidget(bandeau);

    auto *contenu = new QWidget;
    auto *vc = new QVBoxLayout(contenu);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(0);
    vc->addWidget(construireBarreModele());
    vc->addWidget(trait(contenu));

    m_separation = new QSplitter(Qt::Horizontal, contenu);
    m_separation->setObjectName(u"separation"_s);
    m_panneau = new PanneauAjout(m_edition);
    QScrollArea *gauche = colonne(m_panneau, 220, 250, 340, m_separation);
    // A click in the panel leaves the caret where it is: a placeholder goes in there.
    gauche->setFocusPolicy(Qt::NoFocus);
    m_separation->addWidget(gauche);
    m_separation->addWidget(construireZonePage());
    m_inspecteur = new InspecteurModele(m_edition);
    QScrollArea *droite = colonne(m_inspecteur, 260, 290, 360, m_separation);
    // Overrides the policy set by colonne: this pane cannot grow past 360, so wider content gets a
    // scroll bar instead of being cut off.
    droite->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_separation->addWidget(droite);
    // Only the page in the middle has a stretch factor, so it takes the width gained when the
    // window grows, while the side panes keep theirs.
    m_separation->setStretchFactor(1, 1);
    // The shares add up to 1400. At another total width the splitter adapts them in proportion,
    // within each pane's limits. The right pane starts at its maximum of 360, not at the 290 given
    // to colonne.
    m_separation->setSizes({250, 790, 360});
    vc->addWidget(m_separation, 1);
    auto *defilement = new DefilementHorizontal(contenu, 1180, this, std::move(ouverture));
    defilement->setFocusPolicy(Qt::NoFocus);
    racine->addWidget(defilement, 1);
    // The template bar, the palette, the page and the inspector are the record's form; the
    // page draws and takes its edits itself: the panes turn off whole with the form.
    SaisieFigee::figerEnBloc(m_separation);
    ajouterAuFormulaire(contenu);
    actualiserCadre();

    // Zoom keys belong to this window; the main window keeps its own Ctrl+- for "Réduction".
    auto *moins = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), this);
    moins->setContext(Qt::WindowShortcut);
    connect(moins, &QShortcut::activated, this, [this] { m_edition->zoomArriere(); });
    // On many keyboards + is the shifted = key, so Ctrl+= is accepted too and zooming in works
    // there without Shift.
    for (const QKeySequence &s : {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        auto *plus = new QShortcut(s, this);
        plus->setContext(Qt::WindowShortcut);
        connect(plus, &QShortcut::activated, this, [this] { m_edition->zoomAvant(); });
    }

    connect(m_edition, &ModeleEdition::modeleChange, this, &ModeleWindow::actualiser);
    // A preview starting or ending holds the save and the record's actions.
    connect(m_edition, &ModeleEdition::etatChange, this, [this] { actualiserCadre(); });
    // Qt calls slots in the order they were connected, so on this signal the frame is updated
    // first and the controls after it.
    connect(m_edition, &ModeleEdition::etatChange, this, &ModeleWindow::actualiser);
    connect(m_edition, &ModeleEdition::zoomChange, this, &ModeleWindow::actualiser);
    connect(m_edition, &ModeleEdition::fermetureDemandee, this, &QWidget::close);
    connect(m_edition, &FicheEnCours::change, this, &ModeleWindow::actualiser);
    // Fills the controls from the edition's starting state, so that the window is consistent
    // before loading has brought anything.
    actualiser();
    // Runs up to its first suspension right here. It comes after the connections so that signals
    // emitted in that first stretch already reach the window.
    m_edition->ouvrir();
}

ModeleWindow::~ModeleWindow()
{
    // Removes the edition's connections to this window, lambdas with `this` as context included.
    // It must come first: a signal from an action that is still running would otherwise reach a
    // window being destroyed.
    disconnect(m_edition, nullptr, this, nullptr);
    // An action still on its way ends on a live state and stores its answer.
    EnregistrementsEnVol::shared().liberer(m_edition);
}

QWidget *ModeleWindow::construireBarreModele()
{
    auto *barre = new QWidget;
    auto *h = new QHBoxLayout(barre);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(10);
    auto *icone = new QLabel(barre);
    icone->setPixmap(Icones::icone(u"doc.richtext"_s).pixmap(16, 16));
    h->addWidget(icone);
    m_nom = new QLineEdit(barre);
    m_nom->setObjectName(u"nom"_s);
    m_nom->setPlaceholderText(u"Nom du modèle"_s);
    m_nom->setFixedWidth(240);
    h->addWidget(m_nom);
    // textEdited fires for typing only, not for setText, so the refresh in actualiser cannot come
    // back here as an edit.
    connect(m_nom, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_edition->modifier([&](ModeleDoc &m) { m.nom = t; });
    });
    m_defaut = new QCheckBox(u"Modèle par défaut"_s, barre);
    m_defaut->setObjectName(u"defaut"_s);
    m_defaut->setToolTip(u"Modèle utilisé au clic sur les icônes Aperçu et Imprimer, sans passer "
                         u"par le menu (enregistre le modèle)"_s);
    h->addWidget(m_defaut);
    // Qt has already flipped the box when clicked arrives, so `oui` is the state being asked for.
    // With the flag off, a click gives true, the box goes back to unticked, and
    // basculerDefaut(true) is started if the template is available. The tick then follows the
    // model through actualiser.
    connect(m_defaut, &QCheckBox::clicked, this, [this](bool oui) {
        // The box shows the stored flag until the save has gone through.
        const QSignalBlocker b(m_defaut);
        m_defaut->setChecked(m_edition->modele().defaut);
        if (m_edition->disponible())
            m_edition->lancer(m_edition->basculerDefaut(oui));
    });
    h->addWidget(new QLabel(u"Aperçu"_s, barre));
    m_fiches = new QComboBox(barre);
    m_fiches->setObjectName(u"fiches"_s);
    m_fiches->setFixedWidth(300);
    h->addWidget(m_fiches);
    // activated is emitted for a user's choice only, so rebuilding or reselecting the list from
    // code does not change the preview record. Each entry carries its record id, and "Sans
    // données" carries 0.
    connect(m_fiches, &QComboBox::activated, this, [this](int i) {
        m_edition->choisirFiche(m_fiches->itemData(i).toLongLong());
    });
    h->addStretch(1);
    auto *zoom = new QHBoxLayout;
    zoom->setSpacing(2);
    auto *moins = new QToolButton(barre);
    moins->setObjectName(u"zoomArriere"_s);
    moins->setText(u"−"_s);
    moins->setAutoRaise(true);
    zoom->addWidget(moins);
    m_zoom = new QSlider(Qt::Horizontal, barre);
    m_zoom->setObjectName(u"zoom"_s);
    // The slider holds hundredths of the scale: 200 to 900 stand for 2.0 to 9.0, and a scale of
    // 3.2 sits at 320. The range is set before valueChanged is connected, because it moves the
    // slider from 0 to 200 and that must not change the scale.
    m_zoom->setRange(200, 900);
    m_zoom->setFixedWidth(90);
    m_zoom->setToolTip(u"Zoom (Ctrl+- / Ctrl++)"_s);
    zoom->addWidget(m_zoom);
    auto *plus = new QToolButton(barre);
    plus->setObjectName(u"zoomAvant"_s);
    plus->setText(u"+"_s);
    plus->setAutoRaise(true);
    zoom->addWidget(plus);
    h->addLayout(zoom);
    connect(moins, &QToolButton::clicked, this, [this] { m_edition->zoomArriere(); });
    connect(plus, &QToolButton::clicked, this, [this] { m_edition->zoomAvant(); });
    connect(m_zoom, &QSlider::valueChanged, this, [this](int v) { m_edition->definirEchelle(v / 100.0); });
    m_aligner = new QToolButton(barre);
    auto *aligner = m_aligner;
    aligner->setObjectName(u"aligner"_s);
    aligner->setText(u"Aligner"_s);
    aligner->setToolTip(u"Caler les blocs : marges gauche et droite, 10 pt entre blocs voisins, "
                        u"hauts alignés"_s);
    h->addWidget(aligner);
    connect(aligner, &QToolButton::clicked, this, [this] { m_edition->caler(); });
    m_orientation = new QComboBox(barre);
    m_orientation->setObjectName(u"orientation"_s);
    m_orientation->addItems({u"A4 portrait"_s, u"A4 paysage"_s});
    m_orientation->setFixedWidth(120);
    h->addWidget(m_orientation);
    // The index is the meaning: 0 is portrait and 1 is landscape. Reordering the entries means
    // changing this test and the one in actualiser.
    connect(m_orientation, &QComboBox::activated, this, [this](int i) {
        m_edition->modifier([i](ModeleDoc &m) { m.paysage = i == 1; });
    });
    // The box is created for the maker's staff only, so any other use of m_generique has to test
    // the pointer first, as actualiser does.
    if (m_edition->personnelVelcour()) {
        m_generique = new QCheckBox(u"Toutes sociétés"_s, barre);
        m_generique->setObjectName(u"generique"_s);
        h->addWidget(m_generique);
        // toggled also fires when code sets the box, so actualiser blocks it. Without that,
        // showing a loaded template could count as an edit.
        connect(m_generique, &QCheckBox::toggled, this, [this](bool oui) {
            m_edition->modifier([oui](ModeleDoc &m) { m.generique = oui; });
        });
    }
    return barre;
}

QWidget *ModeleWindow::construireZonePage()
{
    auto *zone = new QWidget;
    zone->setObjectName(u"zonePage"_s);
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(0, 24, 0, 0);
    v->setSpacing(10);
    auto *choix = new QHBoxLayout;
    choix->setSpacing(14);
    choix->addStretch(1);
    m_premiere = new QToolButton(zone);
    m_premiere->setText(u"Première page"_s);
    m_premiere->setCheckable(true);
    m_suivantes = new QToolButton(zone);
    m_suivantes->setText(u"Pages suivantes"_s);
    m_suivantes->setCheckable(true);
    // A button group is exclusive by default: checking one of the two buttons unchecks the other.
    auto *groupe = new QButtonGroup(zone);
    groupe->addButton(m_premiere);
    groupe->addButton(m_suivantes);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(m_premiere);
    segments->addWidget(m_suivantes);
    choix->addLayout(segments);
    m_repeter = new QCheckBox(u"Reprendre l'en-tête de la première page"_s, zone);
    m_repeter->setObjectName(u"repeterEntete"_s);
    choix->addWidget(m_repeter);
    choix->addStretch(1);
    v->addLayout(choix);
    connect(m_premiere, &QToolButton::clicked, this, [this] { m_edition->definirPagesSuivantes(false); });
    connect(m_suivantes, &QToolButton::clicked, this, [this] { m_edition->definirPagesSuivantes(true); });
    connect(m_repeter, &QCheckBox::toggled, this, [this](bool oui) {
        m_edition->modifier([oui](ModeleDoc &m) { m.repeterEntete = oui; });
    });
    m_page = new PageModele(m_edition, zone);
    v->addWidget(m_page, 0, Qt::AlignHCenter | Qt::AlignTop);
    v->addStretch(1);
    m_defilementPage = new QScrollArea;
    m_defilementPage->setObjectName(u"defilementPage"_s);
    m_defilementPage->setWidget(zone);
    m_defilementPage->setWidgetResizable(true);
    m_defilementPage->setMinimumWidth(560);
    m_defilementPage->setBackgroundRole(QPalette::Mid);
    // The selector names the widget so that the grey stays on this background and does not spread
    // to the page and the controls inside it. It depends on the object name set above.
    zone->setStyleSheet(u"QWidget#zonePage { background: #ececec; }"_s);
    // The viewport is watched rather than the scroll area because its width leaves out the
    // vertical scroll bar, which gives the room the page really has.
    m_defilementPage->viewport()->installEventFilter(this);
    return m_defilementPage;
}

bool ModeleWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_defilementPage->viewport() && e->type() == QEvent::Resize)
        m_edition->ajusterZoom(m_defilementPage->viewport()->width());
    // The resize is only observed: the base class answers false, so the viewport still handles it.
    return QWidget::eventFilter(o, e);
}

// Copies the edition's whole state into the controls. It runs on each of several signals, often
// while the user is typing, so it must be cheap to repeat and must never call modifier, directly
// or through a control's signal.
void ModeleWindow::actualiser()
{
    const ModeleEdition &e = *m_edition;
    const ModeleDoc &m = e.modele();
    setWindowTitle(e.titre());
    // Beside the frame's rule (nothing while the template is not available): no preview, copy
    // or deletion while a preview is being made, and none without a record to preview on.
    m_apercu->setEnabled(e.ficheId() > 0 && !e.travail());
    m_dupliquer->setEnabled(!e.travail());
    m_supprimer->setEnabled(!e.travail());
    // The text is replaced only when it differs. While the user types, the model already holds the
    // same string, and setting it again would throw the caret to the end of the field.
    if (!m_nom->hasFocus() || m_nom->text() != m.nom) {
        const QSignalBlocker b(m_nom);
        if (m_nom->text() != m.nom)
            m_nom->setText(m.nom);
    }
    {
        const QSignalBlocker b(m_defaut);
        m_defaut->setChecked(m.defaut);
        m_defaut->setEnabled(!e.travail());
    }
    // The list is rebuilt only when the records change. The flag covers the first pass, when both
    // lists may be empty and equal and "Sans données" would otherwise never be added.
    if (!m_fichesFaites || m_fichesAffichees != e.fiches()) {
        m_fichesFaites = true;
        m_fichesAffichees = e.fiches();
        const QSignalBlocker b(m_fiches);
        m_fiches->clear();
        m_fiches->addItem(u"Sans données"_s, qint64(0));
        for (const auto &[id, libelle] : e.fiches())
            m_fiches->addItem(libelle, id);
    }
    {
        const QSignalBlocker b(m_fiches);
        // findData answers -1 for an id that is not in the list, and max turns that into 0, the
        // "Sans données" entry.
        m_fiches->setCurrentIndex(std::max(0, m_fiches->findData(e.ficheId())));
    }
    {
        // Without the block, the slider's rounded value would be written back as the scale: 3.204
        // shows as 320 and would return as 3.2.
        const QSignalBlocker b(m_zoom);
        // Rounding matters because the product can fall just under a whole number: 2.3 * 100 is
        // slightly below 230 in floating point, and a plain cast would give 229.
        m_zoom->setValue(int(std::lround(e.echelle() * 100)));
    }
    {
        const QSignalBlocker b(m_orientation);
        m_orientation->setCurrentIndex(m.paysage ? 1 : 0);
    }
    if (m_generique) {
        const QSignalBlocker b(m_generique);
        m_generique->setChecked(m.generique);
    }
    // No blocking is needed for these two, since their handlers listen to clicked, which
    // setChecked does not emit.
    m_premiere->setChecked(!e.pagesSuivantes());
    m_suivantes->setChecked(e.pagesSuivantes());
    {
        const QSignalBlocker b(m_repeter);
        m_repeter->setChecked(m.repeterEntete);
        // The choice concerns the header of the following pages, so it can be changed only while
        // those are shown.
        m_repeter->setEnabled(e.pagesSuivantes());
    }
}
