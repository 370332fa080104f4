/*
 * Builds the report designer window and keeps it in step with one EtatSaisie, which holds the
 * definition, the chosen column, the preview rows and the state of loading and exports. An edit
 * takes a copy of the definition, changes it and hands it back through modifier, or calls one of
 * the state's own operations. The state then signals, and the actualiser methods redraw the
 * controls from it. m_miseAJour is raised while controls are filled by code, so that their signals
 * are not taken for edits. The state must exist before the panels are built, and the panels before
 * the first actualiser.
 */
#include "etats/EtatWindow.h"

#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Pastille.h"
#include "commun/VueIndisponible.h"
#include "etats/DelegueResultats.h"
#include "etats/EditeurFiltre.h"
#include "etats/FeuilleCadre.h"
#include "etats/FeuilleSeparateur.h"
#include "etats/ModeleApercu.h"
#include "etats/ModeleArbreEtat.h"
#include "etats/VueArbreEtat.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/SaisieFigee.h"
#include "listes/ColonneSpec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QFrame *trait(QWidget *parent)
{
    auto *t = new QFrame(parent);
    t->setFrameShape(QFrame::HLine);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

// The icon is drawn at 14 by 14, whatever the size of the text beside it.
QLabel *symbole(const QString &nom, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(Icones::icone(nom).pixmap(14, 14));
    return l;
}

// Muted text: the placeholder colour replaces the text colour. Plain format keeps a title or field
// name containing markup characters from being rendered as rich text.
QLabel *texteSecondaire(const QString &texte, qreal taille, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    // Sizes are the design's, whose body text is 13 points: scaled to this desktop's font.
    QFont f = l->font();
    // On a 10 point desktop font, a design size of 11 gives 10 * 11 / 13, about 8.5 points.
    f.setPointSizeF(f.pointSizeF() * taille / 13);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
    l->setPalette(p);
    return l;
}

// The row's chips go away after the event that rebuilt them (a chip's own menu may be
// running); the row's buttons stay.
void vider(QWidget *rangee, const QList<QWidget *> &gardes)
{
    // The cast relies on the row having been made by rangee(), which installs a QHBoxLayout.
    auto *l = static_cast<QHBoxLayout *>(rangee->layout());
    while (QLayoutItem *item = l->takeAt(0)) {
        // A kept widget only loses its place in the layout. It remains a child of the row, and the
        // caller must add it again.
        if (QWidget *w = item->widget(); w && !gardes.contains(w)) {
            w->hide();
            // Detached at once, because deletion comes later: until then findChild on the row
            // could still return the old chip, which bears the same object name as its
            // replacement.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt hands the item over to the caller. This also frees the final stretch, which has
        // no widget and would otherwise pile up at each rebuild.
        delete item;
    }
}

// An empty row with a horizontal layout and no margins. vider() and the methods that refill the
// rows cast its layout to QHBoxLayout, so the layout type must not change alone.
QWidget *rangee(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    return w;
}

QToolButton *petitBouton(const QString &texte, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(texte);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A table is shown under the name of its tab, while the combo's item data keeps the table's own
// name.
QString nomTable(const QString &table) { return ColonneSpec::ongletDeTable(table); }

// Awaits the task and drops its bool, turning a save into the plain task that is handed to lancer.
// The task is taken by value, so the coroutine frame owns it until the end.
QCoro::Task<> jusquauBout(QCoro::Task<bool> tache)
{
    co_await std::move(tache);
}

} // namespace

// The order matters: the state comes first because the panels read it while being built, then the
// widgets, then the connections, then a first fill, and finally the opening of the record, whose
// signals need all of these in place.
EtatWindow::EtatWindow(FenetreEtat fenetre, EtatSaisie::Environnement environnement,
                       QWidget *parent, DefilementHorizontal::Horloge ouverture)
    // Neither pages nor moves: the form shows from the start, frozen until the record is in.
    : FenetreFiche(Cadre{.titreBarre = u"l'état"_s,
                         .titreIndisponible = {},
                         .question = {},
                         .navigation = false},
                   parent)
{
    // Closing destroys the window, while questions and saves may still be pending. Callbacks that
    // can outlast it therefore hold a QPointer and test it.
    setAttribute(Qt::WA_DeleteOnClose);
    QPointer<EtatWindow> moi(this);
    // A confirmation supplied by the caller takes precedence; this dialog is the default.
    if (!environnement.confirmerAbandon)
        environnement.confirmerAbandon = [moi](QString nom) -> QCoro::Task<bool> {
            // With the window gone there is nobody to ask, and the answer is a refusal, so nothing
            // is abandoned.
            if (!moi)
                co_return false;
            Alerte::Question q;
            q.titre = u"Abandonner les modifications de « "_s + nom + u" » ?"_s;
            q.boutons = {u"Abandonner"_s, u"Annuler"_s};
            q.destructifs = {u"Abandonner"_s};
            // The answer is compared with 0, the place of « Abandonner » in q.boutons. Changing
            // the order of the buttons would change what a yes means.
            co_return co_await Alerte::demander(q, moi) == 0;
        };
    m_saisie = new EtatSaisie(std::move(fenetre), std::move(environnement), this);
    // The toolbar, menu and export callbacks hold this guarded pointer rather than the window,
    // since the state may be kept past the window's destruction to finish an action.
    QPointer<EtatSaisie> saisie(m_saisie);
    // The guard and the toolbar's save send the definition as it is when asked; "Ne pas
    // enregistrer" goes back to the stored copy.
    Operations operations;
    operations.enregistrer = [saisie](bool fermer) -> QCoro::Task<bool> {
        if (!saisie)
            return []() -> QCoro::Task<bool> { co_return false; }();
        // The first argument separates the two kinds of save: false here for the report itself,
        // true in « Dupliquer » for a copy.
        return saisie->enregistrer(false, fermer);
    };
    lier(*m_saisie, std::move(operations));

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *actions = new QToolButton(barre());
    actions->setObjectName(u"actions"_s);
    actions->setText(u"Actions"_s);
    actions->setIcon(Icones::icone(u"ellipsis.circle"_s));
    actions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actions->setToolTip(u"Dupliquer, supprimer"_s);
    actions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(actions);
    // Every action is kept to its end (quitting waits for it), whatever becomes of the window.
    ajouterAction(menu->addAction(u"Dupliquer"_s, this, [saisie] {
        // Both menu entries test disponible() again at the click, and do nothing when the state is
        // gone or not available.
        if (saisie && saisie->disponible())
            saisie->lancer(jusquauBout(saisie->enregistrer(true, false)));
    }));
    menu->addSeparator();
    // Kept in a member because actualiserActions turns it on and off according to whether the
    // report is stored.
    m_supprimer = menu->addAction(u"Supprimer l'état"_s, this, [saisie] {
        if (saisie && saisie->disponible())
            saisie->lancer(saisie->supprimer());
    });
    ajouterAction(m_supprimer);
    actions->setMenu(menu);
    barre()->definirActions(actions);
    racine->addWidget(barre());
    // Shown while the session is away from the company the report was opened in.
    m_bandeau = m_saisie->origine().bandeau(this);
    m_bandeau->setContentsMargins(10, 4, 10, 4);
    racine->addWidget(m_bandeau);
    // Under the toolbar, the designer is laid out 1100 wide at the height the window gives.
    auto *contenu = new QWidget;
    auto *vContenu = new QVBoxLayout(contenu);
    vContenu->setContentsMargins(0, 0, 0, 0);
    vContenu->setSpacing(0);
    // Reads the user's environment from m_saisie, which must already exist.
    vContenu->addWidget(construireOptions());
    vContenu->addWidget(trait(contenu));

    auto *separation = new QSplitter(Qt::Horizontal, contenu);
    separation->addWidget(construirePanneau());

    auto *centre = new QWidget(separation);
    // The three minimum widths, 220 for the fields, 520 here and 230 for the inspector, add up to
    // 970 and so fit in the 1100 given to the designer.
    centre->setMinimumWidth(520);
    auto *vc = new QVBoxLayout(centre);
    vc->setContentsMargins(10, 10, 10, 10);
    vc->setSpacing(8);
    // One line of the centre: a symbol, then the zone taking the remaining width. It captures
    // locals by reference and is called only during construction.
    const auto ligne = [&](const QString &icone, QWidget *zone) {
        auto *h = new QHBoxLayout;
        h->setSpacing(6);
        h->addWidget(symbole(icone, centre));
        h->addWidget(zone, 1);
        vc->addLayout(h);
    };
    // The filter, column and sort rows start empty. actualiserFiltres, actualiserColonnes and
    // actualiserTris empty and refill them at each full refresh.
    m_filtres = rangee(centre);
    m_filtres->setObjectName(u"filtres"_s);
    ligne(u"text.magnifyingglass"_s, m_filtres);
    m_colonnes = rangee(centre);
    m_colonnes->setObjectName(u"colonnes"_s);
    ligne(u"tablecells"_s, m_colonnes);
    m_tris = rangee(centre);
    m_tris->setObjectName(u"tris"_s);
    ligne(u"arrow.up.arrow.down"_s, m_tris);
    // Created under the window, then moved into the filter row when actualiserFiltres adds it to
    // that layout. It survives the rebuilds because vider is told to keep it.
    m_plusFiltre = new QToolButton(this);
    m_plusFiltre->setObjectName(u"ajouterFiltre"_s);
    m_plusFiltre->setText(u"+ Filtre"_s);
    m_plusFiltre->setAutoRaise(true);
    m_plusFiltre->setPopupMode(QToolButton::InstantPopup);
    // Hides the arrow that a button with a menu would draw beside its text.
    m_plusFiltre->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    auto *menuFiltre = new QMenu(m_plusFiltre);
    // Filled at each opening, since its entries depend on the current definition and the labels of
    // the periods on today's date.
    connect(menuFiltre, &QMenu::aboutToShow, this, [this, menuFiltre] { remplirMenuFiltre(menuFiltre); });
    m_plusFiltre->setMenu(menuFiltre);
    m_plusTri = new QToolButton(this);
    m_plusTri->setObjectName(u"ajouterTri"_s);
    m_plusTri->setText(u"+ Tri"_s);
    m_plusTri->setAutoRaise(true);
    m_plusTri->setPopupMode(QToolButton::InstantPopup);
    m_plusTri->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    // This menu is filled in advance by actualiserTris, because its entries depend only on the
    // columns and the sorts.
    m_plusTri->setMenu(new QMenu(m_plusTri));
    m_indiceTris = texteSecondaire(u"Choisissez un pied (somme…) sur une colonne pour avoir des sous-totaux"_s, 11, this);

    auto *legende = new QHBoxLayout;
    legende->setSpacing(8);
    m_legende = texteSecondaire(QString(), 12, centre);
    m_activiteApercu = new IndicateurActivite(centre, 14);
    m_activiteApercu->setObjectName(u"activiteApercu"_s);
    m_erreur = new QLabel(centre);
    // The message comes from the state and is shown as it stands, without being read as markup.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setStyleSheet(u"color: #c0392b;"_s);
    legende->addWidget(m_legende);
    legende->addWidget(m_activiteApercu);
    legende->addWidget(m_erreur);
    legende->addStretch(1);
    vc->addLayout(legende);
    // Page 0 is the invitation to tick fields and page 1 the table. actualiserApercu selects them
    // by these numbers, so the order of the addWidget calls counts.
    m_corpsApercu = new QStackedWidget(centre);
    auto *vide = new VueIndisponible(m_corpsApercu);
    vide->setObjectName(u"aucuneColonne"_s);
    vide->definir(u"tablecells"_s, u"Aucune colonne"_s,
                  u"Cochez des champs dans l'arbre de gauche ; les liens (Client, Facture, "
                  u"Produit…) se déplient."_s);
    m_corpsApercu->addWidget(vide);
    // The table, with the wheel centred over it while the first rows are awaited.
    auto *tableEtRoue = new QWidget(m_corpsApercu);
    auto *superpose = new QGridLayout(tableEtRoue);
    superpose->setContentsMargins(0, 0, 0, 0);
    m_apercu = new QTableView(tableEtRoue);
    m_activiteTable = new IndicateurActivite(tableEtRoue, 28);
    m_activiteTable->setObjectName(u"activiteTable"_s);
    // Both widgets share cell 0,0, which lays the wheel over the table. raise() below keeps it on
    // top.
    superpose->addWidget(m_apercu, 0, 0);
    superpose->addWidget(m_activiteTable, 0, 0, Qt::AlignCenter);
    m_activiteTable->raise();
    // Owned by the table that displays it, so both go together.
    m_modele = new ModeleApercu(m_apercu);
    m_apercu->setModel(m_modele);
    m_apercu->verticalHeader()->hide();
    // The header band: each title over its column, with the column's alignment.
    m_apercu->horizontalHeader()->setFixedHeight(26);
    m_apercu->horizontalHeader()->setHighlightSections(false);
    m_apercu->horizontalHeader()->setSectionsClickable(false);
    m_apercu->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_apercu->setSelectionMode(QAbstractItemView::NoSelection);
    m_apercu->setWordWrap(false);
    m_apercu->setTextElideMode(Qt::ElideRight);
    m_corpsApercu->addWidget(tableEtRoue);
    vc->addWidget(m_corpsApercu, 1);
    separation->addWidget(centre);

    // The inspector scrolls on its own when the window is too short for its controls. Its width
    // stays between 230 and 300.
    auto *defile = new QScrollArea(separation);
    defile->setWidgetResizable(true);
    defile->setMinimumWidth(230);
    defile->setMaximumWidth(300);
    defile->setWidget(construireInspecteur());
    separation->addWidget(defile);
    // Index 1 is the centre: extra width goes to the rows of chips and the preview rather than to
    // the side panels.
    separation->setStretchFactor(1, 1);
    // These sizes act as proportions. Their sum, 1210, need not match the splitter's width, which
    // Qt shares out in the same ratio within the minimum and maximum widths.
    separation->setSizes({260, 700, 250});
    vContenu->addWidget(separation, 1);
    vContenu->addWidget(trait(contenu));

    // The whole bar is one widget, so actualiser can disable orientation, frame and exports with a
    // single call.
    m_bas = new QWidget(contenu);
    auto *bas = new QHBoxLayout(m_bas);
    bas->setContentsMargins(12, 8, 12, 8);
    bas->setSpacing(10);
    m_orientation = new QComboBox(m_bas);
    // The order fixes the meaning of the index: 1 is landscape, both when the choice is read and
    // when actualiser restores it.
    m_orientation->addItems({u"A4 portrait"_s, u"A4 paysage"_s});
    m_orientation->setFixedWidth(130);
    m_ajuster = new QCheckBox(u"Ajuster à la largeur"_s, m_bas);
    m_cadre = new QPushButton(Icones::icone(u"rectangle.dashed"_s), u"Cadre…"_s, m_bas);
    auto *cadre = m_cadre;
    cadre->setObjectName(u"cadre"_s);
    cadre->setToolTip(u"Titre, texte à droite du titre, traits de colonnes, bas de page"_s);
    connect(cadre, &QPushButton::clicked, this, [this] {
        // The sheet starts from the frame and name as they are at the click.
        auto *feuille = new FeuilleCadre(m_saisie->etat().cadre, m_saisie->etat().nom, this);
        feuille->setAttribute(Qt::WA_DeleteOnClose);
        feuille->setWindowModality(Qt::WindowModal);
        connect(feuille, &QDialog::accepted, this, [this, feuille] {
            // The definition is read again on acceptance and only its frame replaced, so that a
            // change which reached the state while the sheet was open is not overwritten by an
            // older copy.
            EtatSpec x = m_saisie->etat();
            x.cadre = feuille->cadre();
            m_saisie->modifier(x);
        });
        feuille->open();
    });
    m_exportEnCours = new IndicateurActivite(m_bas, 16);
    m_exportEnCours->setObjectName(u"activiteExport"_s);
    m_pdf = new QPushButton(Icones::icone(u"doc.richtext"_s), u"PDF"_s, m_bas);
    m_xlsx = new QPushButton(Icones::icone(u"tablecells"_s), u"Excel"_s, m_bas);
    m_csv = new QPushButton(Icones::icone(u"doc.plaintext"_s), u"CSV"_s, m_bas);
    bas->addWidget(m_orientation);
    bas->addWidget(m_ajuster);
    bas->addWidget(cadre);
    bas->addStretch(1);
    bas->addWidget(m_exportEnCours);
    bas->addWidget(m_pdf);
    bas->addWidget(m_xlsx);
    bas->addWidget(m_csv);
    vContenu->addWidget(m_bas);
    // Puts the finished designer in its horizontal scroller, 1100 wide, and passes on the opening
    // clock received by the constructor.
    m_defilement = new DefilementHorizontal(contenu, 1100, this, std::move(ouverture));
    m_defilement->setMinimumHeight(640);
    racine->addWidget(m_defilement, 1);
    // The designer is the record's form; the zones whose chips, ticks and slider take clicks of
    // their own turn off whole with it.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pages, m_filtres, m_colonnes, m_tris, m_cotes})
        SaisieFigee::figerEnBloc(w);
    ajouterAuFormulaire(contenu);
    actualiserCadre();

    // Common path of the simple options: copy the definition, apply one change, hand the copy to
    // modifier. Slots capture it by value because it is a local of the constructor, while they run
    // later.
    const auto changer = [this](const std::function<void(EtatSpec &)> &f) {
        // The combo and the check boxes also signal when code sets them. Without this test, a
        // refresh by actualiser would come back as an edit of the definition being displayed.
        if (m_miseAJour)
            return;
        EtatSpec e = m_saisie->etat();
        f(e);
        m_saisie->modifier(e);
    };
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [changer](int i) { changer([&](EtatSpec &e) { e.paysage = i == 1; }); });
    connect(m_ajuster, &QCheckBox::toggled, this, [changer](bool oui) { changer([&](EtatSpec &e) { e.ajuster = oui; }); });
    // textEdited is emitted for typing and not for setText, so filling the field from the state
    // does not loop back here.
    connect(m_nom, &QLineEdit::textEdited, this, [changer](const QString &t) { changer([&](EtatSpec &e) { e.nom = t; }); });
    // The box exists only when construireOptions found a user entitled to it.
    if (m_generique)
        connect(m_generique, &QCheckBox::toggled, this, [changer](bool oui) { changer([&](EtatSpec &e) { e.generique = oui; }); });
    for (const auto &[format, bouton] : {std::pair{EtatSaisie::Format::pdf, m_pdf},
                                         std::pair{EtatSaisie::Format::xlsx, m_xlsx},
                                         std::pair{EtatSaisie::Format::csv, m_csv}})
        connect(bouton, &QPushButton::clicked, this, [saisie, f = format] {
            if (saisie)
                saisie->lancer(saisie->exporter(f));
        });
    // A change of definition, of chosen column or of export state redraws everything, since chips,
    // ticks and buttons may all depend on it. Arriving rows or an error touch the preview alone,
    // which leaves the chips in place.
    connect(m_saisie, &EtatSaisie::etatChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::choisieChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::apercuChange, this, &EtatWindow::actualiserApercu);
    connect(m_saisie, &EtatSaisie::erreurChange, this, &EtatWindow::actualiserApercu);
    connect(m_saisie, &EtatSaisie::exportChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::listeChange, this, &EtatWindow::actualiserActions);
    connect(m_saisie, &FicheEnCours::change, this, &EtatWindow::actualiserActions);
    // Labels and search results are derived from the tables of the tree, so a change there may
    // rename the path shown in the inspector or bring new matches.
    connect(&m_saisie->arbre(), &ArbreEtat::tableChange, this, [this] {
        actualiserResultats();
        actualiserInspecteur();
    });
    connect(m_saisie, &EtatSaisie::fermetureDemandee, this, &QWidget::close);

    // The first fill shows what the state already holds. Opening comes after it, with the
    // connections made, so that what the record brings is displayed by the same refresh path.
    actualiser();
    m_saisie->ouvrir();
}

EtatWindow::~EtatWindow()
{
    // The state may outlive the window to finish an action. Cutting its signals first keeps them
    // from reaching a window that is being taken apart.
    disconnect(m_saisie, nullptr, this, nullptr);
    // An action still on its way ends on a live state and stores its answer.
    EnregistrementsEnVol::shared().liberer(m_saisie);
}

// Builds the strip with the name, the table and the general options. Except for « Avancé », the
// controls are left without values here and receive them from actualiser.
QWidget *EtatWindow::construireOptions()
{
    auto *barre = new QWidget(this);
    auto *options = new QHBoxLayout(barre);
    options->setContentsMargins(12, 8, 12, 8);
    options->setSpacing(10);
    options->addWidget(symbole(u"tablecells"_s, barre));
    m_nom = new QLineEdit(barre);
    m_nom->setObjectName(u"nomEtat"_s);
    m_nom->setPlaceholderText(u"Nom de l'état"_s);
    m_nom->setFixedWidth(280);
    options->addWidget(m_nom);
    options->addWidget(new QLabel(u"Table"_s, barre));
    m_table = new QComboBox(barre);
    m_table->setObjectName(u"table"_s);
    m_table->setFixedWidth(230);
    // activated answers to the user's choice only, so the clear and refill done by actualiser does
    // not ask for a change of table.
    connect(m_table, &QComboBox::activated, this, [this](int i) {
        // The coroutine captures nothing and receives the window and table as parameters.
        // Parameters are copied into its frame, whereas captures would disappear with this
        // temporary lambda at the first suspension.
        m_saisie->lancer([](QPointer<EtatWindow> w, QString table) -> QCoro::Task<> {
            co_await w->m_saisie->changerTable(table);
            // The combo shows the table chosen, or the one kept when the question was refused.
            if (w)
                w->actualiser();
        }(this, m_table->itemData(i).toString()));
    });
    options->addWidget(m_table);
    options->addStretch(1);
    const auto u = m_saisie->environnementUtilisateur();
    // For other users, or without an environment, the box is not created, which is why later code
    // tests m_generique before using it.
    if (u && u->velcour) {
        m_generique = new QCheckBox(u"Toutes sociétés"_s, barre);
        m_generique->setObjectName(u"generique"_s);
        m_generique->setToolTip(u"État générique proposé à toutes les sociétés (enregistré avec Société = 0)"_s);
        options->addWidget(m_generique);
    }
    m_avance = new QCheckBox(u"Avancé"_s, barre);
    m_avance->setObjectName(u"avance"_s);
    m_avance->setToolTip(u"Afficher aussi les champs techniques : Id, Id Client…, Code, Modification, Société"_s);
    // Set before the connection below: the slot uses m_modeleArbre, which construirePanneau
    // creates only later, so an initial signal would reach a model that does not exist yet.
    m_avance->setChecked(EtatSaisie::avance());
    connect(m_avance, &QCheckBox::toggled, this, [this](bool oui) {
        // The setting is stored before the search is refreshed, because actualiserResultats reads
        // it back through EtatSaisie::avance() to decide whether its list is still current.
        EtatSaisie::definirAvance(oui);
        m_modeleArbre->definirAvance(oui);
        actualiserResultats();
    });
    options->addWidget(m_avance);
    return barre;
}

// Builds the left panel: a search field above a stack whose page 0 is the tree and page 1 the flat
// list of matches. actualiserResultats and modeRecherche depend on that numbering.
QWidget *EtatWindow::construirePanneau()
{
    auto *panneau = new QWidget(this);
    panneau->setMinimumWidth(220);
    panneau->setMaximumWidth(380);
    auto *v = new QVBoxLayout(panneau);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_recherche = new QLineEdit(panneau);
    m_recherche->setObjectName(u"recherche"_s);
    m_recherche->setPlaceholderText(u"Chercher un champ"_s);
    m_recherche->setClearButtonEnabled(true);
    auto *cadreRecherche = new QWidget(panneau);
    auto *hr = new QHBoxLayout(cadreRecherche);
    hr->setContentsMargins(8, 8, 8, 8);
    hr->addWidget(m_recherche);
    v->addWidget(cadreRecherche);
    v->addWidget(trait(panneau));
    m_pages = new QStackedWidget(panneau);

    auto *pageArbre = new QWidget(m_pages);
    auto *va = new QVBoxLayout(pageArbre);
    va->setContentsMargins(8, 8, 8, 8);
    va->setSpacing(2);
    m_titreArbre = texteSecondaire(QString(), 12, pageArbre);
    QFont f = m_titreArbre->font();
    f.setWeight(QFont::DemiBold);
    m_titreArbre->setFont(f);
    va->addWidget(m_titreArbre);
    m_modeleArbre = new ModeleArbreEtat(&m_saisie->arbre(), m_saisie->etat().base, this);
    m_modeleArbre->definirAvance(EtatSaisie::avance());
    // The tree asks the state whether a path is ticked and sends clicks back to it, so the tree,
    // the search list and the chips agree on a single source.
    m_modeleArbre->coche = [this](const QStringList &chemin) { return m_saisie->estCoche(chemin); };
    m_modeleArbre->basculer = [this](const QStringList &chemin, const QString &genre) {
        m_saisie->basculerColonne(chemin, genre);
    };
    m_arbre = new VueArbreEtat(&m_saisie->arbre(), m_modeleArbre, pageArbre);
    m_arbre->setFrameShape(QFrame::NoFrame);
    va->addWidget(m_arbre, 1);
    m_pages->addWidget(pageArbre);

    auto *pageResultats = new QWidget(m_pages);
    auto *vr = new QVBoxLayout(pageResultats);
    vr->setContentsMargins(8, 8, 8, 8);
    m_resultats = new QListWidget(pageResultats);
    m_resultats->setObjectName(u"resultats"_s);
    m_resultats->setFrameShape(QFrame::NoFrame);
    // One row's size read for all: otherwise every label is laid out at each search. A label
    // wider than the panel keeps its ends, the table and the field.
    m_resultats->setUniformItemSizes(true);
    m_resultats->setTextElideMode(Qt::ElideMiddle);
    m_resultats->setItemDelegate(new DelegueResultats(m_resultats));
    m_aucunResultat = texteSecondaire(u"Aucun champ chargé ne correspond"_s, 12, pageResultats);
    vr->addWidget(m_aucunResultat);
    vr->addWidget(m_resultats, 1);
    m_pages->addWidget(pageResultats);
    v->addWidget(m_pages, 1);

    connect(m_recherche, &QLineEdit::textChanged, this, &EtatWindow::actualiserResultats);
    // itemChanged is emitted for any change to a row, including ticks set by code, hence the test
    // of the flag first.
    connect(m_resultats, &QListWidget::itemChanged, this, [this](QListWidgetItem *i) {
        if (m_miseAJour)
            return;
        const QStringList chemin = i->data(Qt::UserRole).toStringList();
        // basculerColonne toggles, so it is called only when the box and the state differ. A row
        // whose box is ticked and whose path is already a column leads to no call, where a second
        // toggle would remove the column.
        if (m_saisie->estCoche(chemin) != (i->checkState() == Qt::Checked))
            m_saisie->basculerColonne(chemin, m_saisie->arbre().genre(chemin, m_saisie->etat().base));
    });
    return panneau;
}

// Builds the settings of the chosen column as a stack: page 0 invites to select one, page 1 holds
// the controls. Values come from actualiserInspecteur, and edits go through modifierColonne.
QWidget *EtatWindow::construireInspecteur()
{
    // Created without a parent; the scroll area in the constructor takes ownership through
    // setWidget.
    m_cotes = new QStackedWidget;
    auto *invite = texteSecondaire(u"Sélectionnez une colonne pour régler son titre, son format et son total."_s, 12, m_cotes);
    invite->setWordWrap(true);
    invite->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    invite->setContentsMargins(12, 12, 12, 12);
    m_cotes->addWidget(invite);
    m_inspecteur = new QWidget(m_cotes);
    auto *v = new QVBoxLayout(m_inspecteur);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    v->addWidget(texteSecondaire(u"Colonne"_s, 10, m_inspecteur));
    m_chemin = texteSecondaire(QString(), 12, m_inspecteur);
    m_chemin->setObjectName(u"chemin"_s);
    m_chemin->setWordWrap(true);
    v->addWidget(m_chemin);
    auto *fi = new QFormLayout;
    m_titre = new QLineEdit(m_inspecteur);
    m_titre->setObjectName(u"titre"_s);
    m_format = new QComboBox(m_inspecteur);
    m_format->setObjectName(u"format"_s);
    // Items are added in the order of the enum, so an index is directly a Format. The values must
    // stay contiguous from 0, with ouiNon last; one added after it would not be offered.
    for (int f = 0; f <= int(ColonneEtat::Format::ouiNon); ++f)
        m_format->addItem(ColonneEtat::brut(ColonneEtat::Format(f)));
    m_alignement = new QComboBox(m_inspecteur);
    m_alignement->setObjectName(u"alignement"_s);
    // Same convention as for the formats, with droite as the last value.
    for (int a = 0; a <= int(ColonneEtat::Alignement::droite); ++a)
        m_alignement->addItem(ColonneEtat::brut(ColonneEtat::Alignement(a)));
    // Left empty here, as the totals offered depend on the kind of the column. The value travels
    // in the item data, because an index does not mean the same total for each kind.
    m_pied = new QComboBox(m_inspecteur);
    m_pied->setObjectName(u"pied"_s);
    fi->addRow(u"Titre"_s, m_titre);
    fi->addRow(u"Format"_s, m_format);
    fi->addRow(u"Alignement"_s, m_alignement);
    fi->addRow(u"Pied"_s, m_pied);
    v->addLayout(fi);
    m_piedTexte = new QLineEdit(m_inspecteur);
    m_piedTexte->setObjectName(u"piedTexte"_s);
    m_piedTexte->setPlaceholderText(u"Texte du total"_s);
    m_piedSousTotal = new QLineEdit(m_inspecteur);
    m_piedSousTotal->setObjectName(u"piedSousTotal"_s);
    m_piedSousTotal->setPlaceholderText(u"Sous-totaux : Total {groupe}"_s);
    m_aidePied = texteSecondaire(u"Sous-totaux : vide = texte du total ; {groupe} = valeur du groupe (ex. « Total {groupe} » → Total Paris)"_s, 11, m_inspecteur);
    m_aidePied->setWordWrap(true);
    v->addWidget(m_piedTexte);
    v->addWidget(m_piedSousTotal);
    v->addWidget(m_aidePied);
    m_largeurFixe = new QCheckBox(u"Largeur fixe"_s, m_inspecteur);
    m_largeurFixe->setObjectName(u"largeurFixe"_s);
    v->addWidget(m_largeurFixe);
    auto *hl = new QHBoxLayout;
    m_largeur = new QSlider(Qt::Horizontal, m_inspecteur);
    m_largeur->setObjectName(u"largeur"_s);
    // A stored width outside 30 to 400 is held at the nearest end of the slider: 450 puts the
    // handle at 400 while the label reads 450 pt. The update flag keeps that 400 from being
    // written to the column.
    m_largeur->setRange(30, 400);
    m_texteLargeur = new QLabel(m_inspecteur);
    m_texteLargeur->setObjectName(u"texteLargeur"_s);
    hl->addWidget(m_largeur, 1);
    hl->addWidget(m_texteLargeur);
    v->addLayout(hl);
    m_repetitions = new QCheckBox(u"Masquer les répétitions"_s, m_inspecteur);
    m_repetitions->setObjectName(u"repetitions"_s);
    m_visible = new QCheckBox(u"Afficher la colonne"_s, m_inspecteur);
    m_visible->setObjectName(u"visible"_s);
    v->addWidget(m_repetitions);
    v->addWidget(m_visible);
    v->addWidget(trait(m_inspecteur));
    auto *ht = new QHBoxLayout;
    auto *croissant = new QPushButton(u"Trier ↑"_s, m_inspecteur);
    croissant->setObjectName(u"trierCroissant"_s);
    auto *decroissant = new QPushButton(u"Trier ↓"_s, m_inspecteur);
    decroissant->setObjectName(u"trierDecroissant"_s);
    ht->addWidget(croissant);
    ht->addWidget(decroissant);
    ht->addStretch(1);
    v->addLayout(ht);
    auto *retirer = new QPushButton(u"Retirer la colonne"_s, m_inspecteur);
    retirer->setObjectName(u"retirerColonne"_s);
    retirer->setStyleSheet(u"color: #c0392b;"_s);
    v->addWidget(retirer, 0, Qt::AlignLeft);
    v->addStretch(1);
    m_cotes->addWidget(m_inspecteur);

    connect(m_titre, &QLineEdit::textEdited, this, [this](const QString &t) { modifierColonne([&](ColonneEtat &c) { c.titre = t; }); });
    connect(m_format, &QComboBox::activated, this, [this](int i) { modifierColonne([&](ColonneEtat &c) { c.format = ColonneEtat::Format(i); }); });
    connect(m_alignement, &QComboBox::activated, this, [this](int i) { modifierColonne([&](ColonneEtat &c) { c.alignement = ColonneEtat::Alignement(i); }); });
    connect(m_pied, &QComboBox::activated, this, [this](int i) {
        const auto p = ColonneEtat::Pied(m_pied->itemData(i).toInt());
        modifierColonne([&](ColonneEtat &c) { c.pied = p; });
    });
    connect(m_piedTexte, &QLineEdit::textEdited, this, [this](const QString &t) { modifierColonne([&](ColonneEtat &c) { c.piedTexte = t; }); });
    connect(m_piedSousTotal, &QLineEdit::textEdited, this, [this](const QString &t) { modifierColonne([&](ColonneEtat &c) { c.piedTexteSousTotal = t; }); });
    connect(m_largeurFixe, &QCheckBox::toggled, this, [this](bool oui) {
        // Ticking starts from 120, the value the slider shows for a column without a width.
        // Unticking clears the width, so a number set earlier is not remembered.
        modifierColonne([&](ColonneEtat &c) { c.largeur = oui ? std::optional<double>(120) : std::nullopt; });
    });
    connect(m_largeur, &QSlider::valueChanged, this, [this](int l) {
        modifierColonne([&](ColonneEtat &c) { c.largeur = std::round(double(l)); });
    });
    connect(m_repetitions, &QCheckBox::toggled, this, [this](bool oui) { modifierColonne([&](ColonneEtat &c) { c.masquerRepetitions = oui; }); });
    connect(m_visible, &QCheckBox::toggled, this, [this](bool oui) { modifierColonne([&](ColonneEtat &c) { c.visible = oui; }); });
    // The chosen column is read at the click, not at construction. The second argument asks for
    // descending order.
    connect(croissant, &QPushButton::clicked, this, [this] { m_saisie->trier(m_saisie->choisie(), false); });
    connect(decroissant, &QPushButton::clicked, this, [this] { m_saisie->trier(m_saisie->choisie(), true); });
    // Removal is the same toggle as unticking the field in the tree, which needs the column's path
    // and kind rather than its id.
    connect(retirer, &QPushButton::clicked, this, [this] {
        for (const ColonneEtat &c : m_saisie->etat().colonnes)
            if (c.id == m_saisie->choisie()) {
                m_saisie->basculerColonne(c.chemin, c.genre);
                return;
            }
    });
    return m_cotes;
}

// Gives the button belonging to a format, or null for a value outside the three handled here.
QPushButton *EtatWindow::boutonExport(EtatSaisie::Format format) const
{
    switch (format) {
    case EtatSaisie::Format::pdf:
        return m_pdf;
    case EtatSaisie::Format::xlsx:
        return m_xlsx;
    case EtatSaisie::Format::csv:
        return m_csv;
    }
    return nullptr;
}

// True while the panel shows the list of matches, page 1, which actualiserResultats selects as
// soon as the trimmed search text is not empty.
bool EtatWindow::modeRecherche() const
{
    return m_pages->currentIndex() == 1;
}

// Null when the report does not start from the displayed list, since actualiserFiltres makes this
// chip only in that case.
Pastille *EtatWindow::pastilleSource() const
{
    return m_filtres->findChild<Pastille *>(u"source"_s);
}

// Chips carry the column's id as object name. The pointer holds until the next rebuild of the row,
// which replaces the chips; null means that no chip has this id.
Pastille *EtatWindow::pastilleColonne(const QString &id) const
{
    for (Pastille *p : m_colonnes->findChildren<Pastille *>())
        if (p->objectName() == id)
            return p;
    return nullptr;
}

// Opens the popup editor on an existing condition, or on a new one when filtre is empty. Returns
// null if a new condition is asked for while the report has no column. Nothing enters the
// definition before the editor calls valider.
EditeurFiltre *EtatWindow::editerFiltre(const std::optional<FiltreEtat> &filtre, QWidget *ancre)
{
    const EtatSpec &e = m_saisie->etat();
    FiltreEtat f;
    if (filtre) {
        f = *filtre;
    } else {
        if (e.colonnes.isEmpty())
            return nullptr;
        // A new condition starts on the chosen column, or on the first one if none is chosen or
        // the chosen id is not found.
        const ColonneEtat *c = &e.colonnes.first();
        for (const ColonneEtat &x : e.colonnes)
            if (x.id == m_saisie->choisie())
                c = &x;
        f.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.colonne = c->id;
        // The operators depend on the column's kind; the first one offered is the starting choice.
        f.op = FiltreEtat::operateurs(c->genre).first();
    }
    QPointer<EtatWindow> moi(this);
    // Applying or removing also closes the popup.
    auto porte = std::make_shared<QPointer<QWidget>>();
    const QString id = f.id;
    const bool nouveau = !filtre;
    auto valider = [moi, id, porte, nouveau](const FiltreEtat &fini) {
        if (!moi)
            return;
        const auto &filtres = moi->m_saisie->etat().filtres;
        // An edited condition that went meanwhile is not brought back.
        if (nouveau || std::any_of(filtres.begin(), filtres.end(), [&](const FiltreEtat &g) { return g.id == id; }))
            moi->m_saisie->validerFiltre(fini);
        if (*porte)
            (*porte)->close();
    };
    // Stays empty for a new condition, which has nothing to remove yet.
    std::function<void()> retirer;
    if (filtre)
        retirer = [moi, id, porte] {
            if (!moi)
                return;
            moi->m_saisie->retirerFiltre(id);
            if (*porte)
                (*porte)->close();
        };
    auto *editeur = new EditeurFiltre(f, e.colonnes, valider, retirer, this);
    *porte = editeur;
    editeur->setWindowFlag(Qt::Popup);
    editeur->setAttribute(Qt::WA_DeleteOnClose);
    // Placed just under the anchor, left edges aligned. The anchor is read only here, so its later
    // replacement by a rebuild does not matter to the popup.
    if (ancre)
        editeur->move(ancre->mapToGlobal(QPoint(0, ancre->height())));
    editeur->show();
    return editeur;
}

// Rebuilds the « + Filtre » menu from the current state each time it is about to open.
void EtatWindow::remplirMenuFiltre(QMenu *menu)
{
    menu->clear();
    const EtatSpec &e = m_saisie->etat();
    const FenetreEtat &f = m_saisie->fenetre();
    // Going back to the displayed list is offered only if the window was opened with records, the
    // report is still based on their table, and the list is not already in use.
    if (!f.ids.isEmpty() && e.base == f.base && !m_saisie->depuisListe())
        menu->addAction(u"Liste affichée ("_s + QString::number(f.ids.size()) + u" fiches)"_s, this,
                        [this] { m_saisie->definirDepuisListe(true); });
    QAction *condition = menu->addAction(u"Condition sur une colonne…"_s, this,
                                         [this] { editerFiltre(std::nullopt, m_plusFiltre); });
    // A condition needs a column to bear on; editerFiltre would return null without one.
    condition->setEnabled(!e.colonnes.isEmpty());
    // Periods apply to a date column of the report if there is one, otherwise to a date field of
    // the base table. With neither, the label stays empty and the section is left out.
    QString libelle;
    if (const auto c = m_saisie->colonneDate())
        libelle = c->titre;
    else if (const auto champ = m_saisie->champDateBase())
        libelle = *champ;
    if (libelle.isEmpty())
        return;
    menu->addSection(u"Période sur « "_s + libelle + u" »"_s);
    // Today's date serves only to word the label. The entry keeps a copy of the period itself and
    // passes that to ajouterPeriode.
    for (const PeriodeListe &p : EtatSaisie::periodesProposees())
        menu->addAction(p.libelle(QDate::currentDate()), this, [this, p] { m_saisie->ajouterPeriode(p); });
}

// Builds the menu of a column chip, or returns null if the id matches no column. The menu deletes
// itself once closed, so callers must not keep it.
QMenu *EtatWindow::menuColonne(const QString &id)
{
    const auto &colonnes = m_saisie->etat().colonnes;
    const auto c = std::find_if(colonnes.begin(), colonnes.end(), [&](const ColonneEtat &x) { return x.id == id; });
    if (c == colonnes.end())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(u"Trier croissant"_s, this, [this, id] { m_saisie->trier(id, false); });
    menu->addAction(u"Trier décroissant"_s, this, [this, id] { m_saisie->trier(id, true); });
    // The column is chosen first because a new condition starts on the chosen one. The chip is
    // looked up afterwards, since the choice can rebuild the row and replace the chip that was
    // clicked.
    menu->addAction(u"Filtrer…"_s, this, [this, id] {
        m_saisie->choisirColonne(id);
        editerFiltre(std::nullopt, pastilleColonne(id));
    });
    menu->addAction(u"Regrouper par cette colonne"_s, this, [this, id] { m_saisie->grouper(id); });
    menu->addAction(c->visible ? u"Masquer"_s : u"Afficher"_s, this, [this, id] { m_saisie->basculerVisible(id); });
    menu->addSeparator();
    // Copied out of the column, as the entry runs later, when the iterator into the list may no
    // longer be valid.
    const QStringList chemin = c->chemin;
    const QString genre = c->genre;
    menu->addAction(u"Retirer"_s, this, [this, chemin, genre] { m_saisie->basculerColonne(chemin, genre); });
    return menu;
}

// Opens the separator sheet for the sort on this column, or returns null when the column is not
// sorted.
FeuilleSeparateur *EtatWindow::editerTri(const QString &colonne)
{
    const EtatSpec &e = m_saisie->etat();
    const auto tri = std::find_if(e.tris.begin(), e.tris.end(),
                                  [&](const TriEtat &t) { return t.colonne == colonne; });
    if (tri == e.tris.end())
        return nullptr;
    QString titre;
    for (const ColonneEtat &c : e.colonnes)
        if (c.id == colonne) {
            titre = c.titre;
            break;
        }
    auto *feuille = new FeuilleSeparateur(titre, *tri, this);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->setWindowModality(Qt::WindowModal);
    connect(feuille, &QDialog::accepted, this, [this, feuille] {
        // Applied to the definition as it is on acceptance. The sort is found again by its column;
        // if it was removed meanwhile, the loop matches nothing and the sort is not brought back.
        EtatSpec x = m_saisie->etat();
        for (TriEtat &t : x.tris)
            if (t.colonne == feuille->tri().colonne) {
                t = feuille->tri();
                break;
            }
        m_saisie->modifier(x);
    });
    feuille->open();
    return feuille;
}

// Common path of the inspector's controls: copies the definition, applies the change to the chosen
// column and submits the copy. Does nothing during a refresh or without a chosen column.
void EtatWindow::modifierColonne(const std::function<void(ColonneEtat &)> &changement)
{
    if (m_miseAJour || m_saisie->choisie().isEmpty())
        return;
    EtatSpec e = m_saisie->etat();
    for (ColonneEtat &c : e.colonnes)
        if (c.id == m_saisie->choisie()) {
            changement(c);
            break;
        }
    m_saisie->modifier(e);
}

// Shows the chosen column, or the invitation if there is none or its id is no longer in the
// definition.
void EtatWindow::actualiserInspecteur()
{
    m_miseAJour = true;
    const ColonneEtat *c = nullptr;
    for (const ColonneEtat &x : m_saisie->etat().colonnes)
        if (x.id == m_saisie->choisie()) {
            c = &x;
            break;
        }
    m_cotes->setCurrentIndex(c ? 1 : 0);
    if (c) {
        m_chemin->setText(m_saisie->arbre().libelle(c->chemin, m_saisie->etat().base));
        // Rewriting an identical text would still send the cursor to the end, which would disturb
        // typing in the middle of a title, as each keystroke comes back through this refresh.
        if (m_titre->text() != c->titre)
            m_titre->setText(c->titre);
        m_format->setCurrentIndex(int(c->format));
        m_alignement->setCurrentIndex(int(c->alignement));
        using P = ColonneEtat::Pied;
        // Arithmetic totals need a numeric kind: « nombre » or « entier » gets seven choices, from
        // « Aucun » to « Texte libre », and the other kinds get three.
        QList<std::pair<QString, P>> choix{{u"Aucun"_s, P::aucun}};
        if (c->genre == u"nombre" || c->genre == u"entier")
            choix += {{u"Somme"_s, P::somme}, {u"Moyenne"_s, P::moyenne}, {u"Minimum"_s, P::min}, {u"Maximum"_s, P::max}};
        choix += {{u"Nombre"_s, P::nombre}, {u"Texte libre"_s, P::texte}};
        // After the refill, the first item added, « Aucun », is current until the loop meets the
        // stored total. If that total is not offered for this kind, « Aucun » stays displayed and
        // the column itself is not changed.
        m_pied->clear();
        for (const auto &[texte, p] : choix) {
            m_pied->addItem(texte, int(p));
            if (p == c->pied)
                m_pied->setCurrentIndex(m_pied->count() - 1);
        }
        const bool texte = c->pied == P::texte;
        m_piedTexte->setVisible(texte);
        m_piedSousTotal->setVisible(texte);
        m_aidePied->setVisible(texte);
        if (m_piedTexte->text() != c->piedTexte)
            m_piedTexte->setText(c->piedTexte);
        if (m_piedSousTotal->text() != c->piedTexteSousTotal)
            m_piedSousTotal->setText(c->piedTexteSousTotal);
        // Ticking this box by code emits toggled, whose slot sets the width to 120. Without the
        // update flag, displaying a column of width 200 after one without a width would reset it
        // to 120.
        m_largeurFixe->setChecked(c->largeur.has_value());
        m_largeur->setVisible(c->largeur.has_value());
        m_texteLargeur->setVisible(c->largeur.has_value());
        // A column without a width places the hidden slider at 120, the same start as when the box
        // is ticked.
        m_largeur->setValue(int(std::lround(c->largeur.value_or(120))));
        m_texteLargeur->setText(QString::number(std::lround(c->largeur.value_or(120))) + u" pt"_s);
        m_repetitions->setChecked(c->masquerRepetitions);
        m_visible->setChecked(c->visible);
    }
    m_miseAJour = false;
}

void EtatWindow::actualiserFiltres()
{
    vider(m_filtres, {m_plusFiltre});
    auto *l = static_cast<QHBoxLayout *>(m_filtres->layout());
    const EtatSpec &e = m_saisie->etat();
    const FenetreEtat &f = m_saisie->fenetre();
    // This chip stands for the list the window was opened with, and appears only while the report
    // draws its records from it.
    if (m_saisie->idsDonnees()) {
        const qsizetype n = f.ids.size();
        // The plural starts at two: 1 gives « Liste affichée (1 fiche) » and 2 gives « Liste
        // affichée (2 fiches) ».
        auto *source = new Pastille(u"Liste affichée ("_s + QString::number(n) + (n >= 2 ? u" fiches)"_s : u" fiche)"_s), m_filtres);
        source->setObjectName(u"source"_s);
        source->definirStyle(true, false);
        source->setToolTip(u"Fiches de la liste affichée dans Gestion ("_s + f.onglet + u") — ✕ pour partir de toute la table"_s);
        auto *x = petitBouton(u"✕"_s, source);
        x->setObjectName(u"quitterListe"_s);
        connect(x, &QToolButton::clicked, this, [this] { m_saisie->definirDepuisListe(false); });
        source->rangee()->addWidget(x);
        l->addWidget(source);
        source->show();
    }
    for (const FiltreEtat &filtre : e.filtres) {
        auto *puce = new Pastille(EtatSaisie::texteFiltre(e, filtre), m_filtres);
        puce->setObjectName(filtre.id);
        puce->definirStyle(true, false);
        puce->setCursor(Qt::PointingHandCursor);
        // The chip keeps its own copy of the condition, so the slot does not depend on the list
        // walked here. The chip itself is the popup's anchor.
        connect(puce, &Pastille::clique, this, [this, filtre, puce] { editerFiltre(filtre, puce); });
        l->addWidget(puce);
        puce->show();
    }
    // Taken out of the layout by vider, the button is put back after the chips, so it follows the
    // last condition.
    l->addWidget(m_plusFiltre);
    m_plusFiltre->show();
    l->addStretch(1);
    l->activate();
}

void EtatWindow::actualiserColonnes()
{
    vider(m_colonnes, {});
    auto *l = static_cast<QHBoxLayout *>(m_colonnes->layout());
    const EtatSpec &e = m_saisie->etat();
    for (const ColonneEtat &c : e.colonnes) {
        auto *puce = new Pastille(c.titre, m_colonnes);
        puce->setObjectName(c.id);
        // The first flag marks the chosen column, the second a column that is hidden from the
        // report but still part of it.
        puce->definirStyle(c.id == m_saisie->choisie(), !c.visible);
        puce->definirGlisse(c.id);
        puce->accepterDepots(true);
        puce->setContextMenuPolicy(Qt::CustomContextMenu);
        const QString id = c.id;
        connect(puce, &Pastille::clique, this, [this, id] { m_saisie->choisirColonne(id); });
        // The text dropped comes first, as the column to move; the chip that receives it gives the
        // target.
        connect(puce, &Pastille::depose, this, [this, id](const QString &t) { m_saisie->deplacerColonne(t, id); });
        // The menu is built on request and may be null if the column has gone. The point is
        // relative to the chip, hence the conversion for the popup.
        connect(puce, &QWidget::customContextMenuRequested, this, [this, id, puce](const QPoint &p) {
            if (QMenu *m = menuColonne(id))
                m->popup(puce->mapToGlobal(p));
        });
        l->addWidget(puce);
        puce->show();
    }
    // This hint belongs to the row, and the next vider deletes it with the rest, since no widget
    // is kept here.
    if (e.colonnes.isEmpty())
        l->addWidget(texteSecondaire(u"Cochez des champs à gauche pour ajouter des colonnes"_s, 12, m_colonnes));
    l->addStretch(1);
    // Lays the row out now rather than at the next event, so the new chips have their geometry if
    // a popup is anchored to one straight away, as « Filtrer… » does.
    l->activate();
}

void EtatWindow::actualiserTris()
{
    vider(m_tris, {m_plusTri, m_indiceTris});
    auto *l = static_cast<QHBoxLayout *>(m_tris->layout());
    const EtatSpec &e = m_saisie->etat();
    for (const TriEtat &t : e.tris) {
        const auto c = std::find_if(e.colonnes.begin(), e.colonnes.end(),
                                    [&](const ColonneEtat &x) { return x.id == t.colonne; });
        // A sort whose column is not in the definition gets no chip; the sort itself is left
        // untouched.
        if (c == e.colonnes.end())
            continue;
        auto *puce = new Pastille(c->titre, m_tris);
        puce->setObjectName(t.colonne);
        puce->definirStyle(true, false);
        puce->setToolTip(u"Double-clic : séparateur (entête, pied, suite, saut de page)"_s);
        const QString id = t.colonne;
        // The glyph tells the separator's state: ▪ for none, ⤓ for one with a page break, − for
        // one without.
        auto *separateur = petitBouton(!t.separateur ? u"▪"_s : t.separateur->saut ? u"⤓"_s : u"−"_s, puce);
        separateur->setObjectName(u"separateur"_s);
        separateur->setFixedWidth(14);
        if (!t.separateur)
            separateur->setStyleSheet(u"color: rgba(128, 128, 128, 128);"_s);
        else
            separateur->setStyleSheet(u"color: palette(highlight); font-weight: 600;"_s);
        connect(separateur, &QToolButton::clicked, this, [this, id] { editerTri(id); });
        // Inserted at position 0 to lead the chip, while the direction and removal buttons are
        // appended at its end.
        puce->rangee()->insertWidget(0, separateur);
        auto *sens = petitBouton(t.desc ? u"↓"_s : u"↑"_s, puce);
        sens->setObjectName(u"sens"_s);
        sens->setToolTip(u"Clic : inverser le sens"_s);
        connect(sens, &QToolButton::clicked, this, [this, id] { m_saisie->inverserSens(id); });
        puce->rangee()->addWidget(sens);
        auto *x = petitBouton(u"✕"_s, puce);
        x->setObjectName(u"retirer"_s);
        connect(x, &QToolButton::clicked, this, [this, id] { m_saisie->retirerTri(id); });
        puce->rangee()->addWidget(x);
        connect(puce, &Pastille::doubleClique, this, [this, id] { editerTri(id); });
        l->addWidget(puce);
        puce->show();
    }
    QMenu *menu = m_plusTri->menu();
    menu->clear();
    // Only columns not yet sorted are offered, so the menu cannot add a second sort on one column.
    // A sort added here starts ascending.
    for (const ColonneEtat &c : e.colonnes)
        if (std::none_of(e.tris.begin(), e.tris.end(), [&](const TriEtat &t) { return t.colonne == c.id; }))
            menu->addAction(c.titre, this, [this, id = c.id] { m_saisie->trier(id, false); });
    m_plusTri->setEnabled(!e.colonnes.isEmpty());
    l->addWidget(m_plusTri);
    m_plusTri->show();
    // The hint is for a report where some separator asks for a foot but no column has a total, so
    // its subtotals would have nothing to show. One column with a total is enough to hide it.
    const bool sousTotaux = std::any_of(e.tris.begin(), e.tris.end(), [](const TriEtat &t) { return t.separateur && t.separateur->pied; });
    const bool pieds = std::any_of(e.colonnes.begin(), e.colonnes.end(), [](const ColonneEtat &c) { return c.pied != ColonneEtat::Pied::aucun; });
    l->addWidget(m_indiceTris);
    m_indiceTris->setVisible(sousTotaux && !pieds);
    l->addStretch(1);
    l->activate();
}

// Switches between tree and matches according to the search text, and rebuilds the list only when
// its content may differ. It runs at each keystroke and each full refresh, so reusing the rows
// matters.
void EtatWindow::actualiserResultats()
{
    const QString texte = m_recherche->text().trimmed();
    m_pages->setCurrentIndex(texte.isEmpty() ? 0 : 1);
    if (texte.isEmpty()) {
        // Forgets what the list was built for, so the next search builds it again.
        m_resultatsPour.reset();
        return;
    }
    const QString base = m_saisie->etat().base;
    // These four values decide which rows are listed: the text, the base table, the advanced
    // setting and the version of the tree. Ticks are left out on purpose, because they change
    // without changing the rows.
    const CleResultats cle{texte, base, EtatSaisie::avance(), m_saisie->arbre().version()};
    m_miseAJour = true;
    // Same rows as before: only ticks that differ are corrected. The list keeps its scroll
    // position, and a click on a row does not destroy the item whose signal is being handled.
    if (m_resultatsPour == cle) {
        for (int r = 0; r < m_resultats->count(); ++r) {
            QListWidgetItem *i = m_resultats->item(r);
            const Qt::CheckState coche = m_saisie->estCoche(i->data(Qt::UserRole).toStringList())
                                             ? Qt::Checked
                                             : Qt::Unchecked;
            if (i->checkState() != coche)
                i->setCheckState(coche);
        }
        m_miseAJour = false;
        return;
    }
    m_resultatsPour = cle;
    m_resultats->clear();
    // Each row made whole before it joins the list: a change to a row in the list lays the
    // whole list out again.
    for (const QStringList &chemin : m_saisie->resultatsRecherche(texte)) {
        auto *i = new QListWidgetItem(m_saisie->arbre().libelle(chemin, base));
        i->setData(Qt::UserRole, chemin);
        // Rows can be ticked but not selected; the path in the user data identifies them when the
        // tick comes back through itemChanged.
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        i->setCheckState(m_saisie->estCoche(chemin) ? Qt::Checked : Qt::Unchecked);
        m_resultats->addItem(i);
    }
    // The message and the list take turns, depending on whether anything matched.
    m_aucunResultat->setVisible(m_resultats->count() == 0);
    m_resultats->setVisible(m_resultats->count() > 0);
    m_miseAJour = false;
}

// Redraws the preview alone: table, caption, wheels and error. Column i of the model corresponds
// to entry i of the visible columns, and the widths are set by that index.
void EtatWindow::actualiserApercu()
{
    const auto visibles = m_saisie->colonnesVisibles();
    m_corpsApercu->setCurrentIndex(visibles.isEmpty() ? 0 : 1);
    m_modele->definir(visibles, m_saisie->lignes());
    // Spans belong to the view and are tied to row numbers. Those of the previous content would
    // otherwise merge cells of ordinary rows.
    m_apercu->clearSpans();
    // A heading row is spread over the full width, which only makes sense from two columns up.
    for (int r = 0; r < m_modele->rowCount(); ++r)
        if (m_modele->lignes()[r].genre == LigneEtat::Genre::entete && m_modele->columnCount() > 1)
            m_apercu->setSpan(r, 0, 1, m_modele->columnCount());
    // The model's reset gives every section its default size back: the widths are set again.
    QHeaderView *h = m_apercu->horizontalHeader();
    h->setMinimumSectionSize(40);
    for (int i = 0; i < visibles.size(); ++i) {
        // A column with an effective width is fixed at it, rounded; the others start at 140 and
        // can be dragged. A dragged width is not stored, so the next refresh of the preview
        // returns it to 140.
        const auto largeur = visibles[i].colonne.largeurEffective();
        h->setSectionResizeMode(i, largeur ? QHeaderView::Fixed : QHeaderView::Interactive);
        h->resizeSection(i, int(std::lround(largeur.value_or(140))));
    }
    QString legende;
    if (const auto &d = m_saisie->donnees())
        legende = EtatSaisie::legendeApercu(d->nombre, d->lignes.size());
    m_legende->setText(legende);
    m_legende->setVisible(!legende.isEmpty());
    m_activiteApercu->setVisible(m_saisie->chargement());
    // The large wheel appears only while no data is there at all. During a reload the earlier rows
    // stay readable, and the small wheel beside the caption is the sign of activity.
    m_activiteTable->setVisible(m_saisie->chargement() && !m_saisie->donnees());
    m_erreur->setText(m_saisie->erreur().value_or(QString()));
    m_erreur->setVisible(m_saisie->erreur().has_value());
}

// Full refresh from the state. The simple controls are filled under the update flag, then each
// zone redraws itself.
void EtatWindow::actualiser()
{
    const EtatSpec &e = m_saisie->etat();
    m_miseAJour = true;
    // For a report X edited from tab Y, the title reads « X — Y », followed by « — Modifié » while
    // there are unsaved changes.
    setWindowTitle(e.nom + u" — "_s + m_saisie->fenetre().onglet
                   + (m_saisie->estModifie() ? u" — Modifié"_s : QString()));
    // As in the inspector, an unchanged name is not rewritten, so the cursor keeps its place while
    // the user types.
    if (m_nom->text() != e.nom)
        m_nom->setText(e.nom);
    // Refilled each time: the text is the tab's name and the data is the table, which the combo's
    // slot sends to changerTable.
    m_table->clear();
    for (const QString &t : m_saisie->tablesProposees()) {
        m_table->addItem(nomTable(t), t);
        if (t == e.base)
            m_table->setCurrentIndex(m_table->count() - 1);
    }
    if (m_generique)
        m_generique->setChecked(e.generique);
    m_orientation->setCurrentIndex(e.paysage ? 1 : 0);
    m_ajuster->setChecked(e.ajuster);
    m_titreArbre->setText(nomTable(e.base));
    // Lowered before the calls below, because the flag is a plain bool and not a counter:
    // actualiserResultats and actualiserInspecteur raise and lower it themselves.
    m_miseAJour = false;
    // The tree takes its base table before its ticks are read again, since the paths start from
    // that table.
    m_modeleArbre->definirBase(e.base);
    m_modeleArbre->rafraichirCoches();
    actualiserResultats();
    actualiserFiltres();
    actualiserColonnes();
    actualiserTris();
    actualiserApercu();
    // Without a visible column there is nothing to export, and a running export blocks another
    // one. Orientation and frame are disabled with the buttons, as they share the bar.
    m_bas->setEnabled(!m_saisie->colonnesVisibles().isEmpty() && !m_saisie->exportEnCours());
    m_exportEnCours->setVisible(m_saisie->exportEnCours());
    actualiserActions();
    actualiserInspecteur();
}

// Kept apart from the full refresh because a change in the list of reports or in the record's own
// state affects only these two controls. Deletion requires a report that is already stored.
void EtatWindow::actualiserActions()
{
    const EtatSaisie &s = *m_saisie;
    m_supprimer->setEnabled(s.estStocke());
    // The table is chosen for a new report only.
    m_table->setEnabled(!s.enregistre());
}

#include "moc_EtatWindow.cpp"
