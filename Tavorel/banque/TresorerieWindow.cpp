/*
 * Mirrors the state held by EtatTresorerie: user actions go to the state, and its change signal
 * comes back to actualiser(), which refreshes the labels, the buttons and, when another table is
 * in place, the rows through remplirTable(). A move from a year on show goes through the frame,
 * which lier() binds to the state. Body and footer are two separate views, so ajusterColonnes()
 * gives both the same column widths after a refill or a resize. The coroutines hold QPointers,
 * since the window or the state may go while they wait. The first load starts when the window is
 * first shown.
 */
#include "banque/TresorerieWindow.h"

#include "banque/ModeleTresorerie.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Raccourcis.h"
#include "commun/TexteEnClair.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "listes/DelegueTextes.h"
#include "session/AuthViewModel.h"

#include "TacheDetachee.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Widths of column 0 and column 13; the twelve months between them get their width from the
// viewport in ajusterColonnes().
constexpr int largeurLibelle = 240;
constexpr int largeurTotal = 110;

// Body and footer are both built here, so that their columns behave alike. The view has no parent
// until a layout takes it.
QTreeView *vue(QAbstractItemModel *modele)
{
    auto *v = new QTreeView;
    v->setModel(modele);
    v->setUniformRowHeights(true);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No stretching and no resizing by the user: the widths come from ajusterColonnes() alone. A
    // stretched last section or a dragged column would put the footer's figures out of line with
    // the body's.
    v->header()->setStretchLastSection(false);
    v->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Each cell's text laid out once: a year's table repaints fourteen columns a row.
    v->setItemDelegate(new DelegueTextes(v, DelegueTextes::Selection::style));
    return v;
}

// A widget around `w`, for the frame to freeze what is under it.
QWidget *partie(std::initializer_list<QWidget *> w)
{
    auto *p = new QWidget;
    auto *rang = new QHBoxLayout(p);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(12);
    for (QWidget *e : w)
        rang->addWidget(e);
    return p;
}

// The save the close guard or a move waits for: counted, for quitting to wait for it too.
QCoro::Task<bool> enregistrer(QPointer<EtatTresorerie> etat)
{
    // A state already gone counts as a save that failed: the caller gets false.
    if (!etat)
        co_return false;
    // Lives in the coroutine's frame until co_return, so the save stays counted for the whole
    // wait, not just while it is being started.
    const EnregistrementsEnVol::Inscription enVol(etat);
    QCoro::Task<bool> tache = etat->enregistrerSolde();
    co_return co_await std::move(tache);
}

QCoro::Task<> enregistrerSeul(QPointer<EtatTresorerie> etat)
{
    // The answer is dropped: nobody waits for it here, and the window reads erreur() and message()
    // from the state at its next refresh.
    if (etat)
        (void)co_await etat->enregistrerSolde();
}

// A year chosen while a year is shown: the frame's move, which asks about a balance not saved;
// the picker shows the year in place again if the move was given up.
QCoro::Task<> aller(QPointer<TresorerieWindow> fenetre, int annee)
{
    if (!fenetre)
        co_return;
    QCoro::Task<> deplacement = fenetre->naviguer(annee);
    co_await std::move(deplacement);
    // Tested again after the wait: the window may have been closed while the question was open.
    if (fenetre)
        fenetre->actualiserAnnee();
}

} // namespace

// The state comes first, because the widgets read their year from it. The widget pointers have no
// initial value, so actualiser(), which touches nearly all of them, is connected and called only
// at the end, once they are set.
TresorerieWindow::TresorerieWindow(AuthViewModel *auth, QWidget *parent,
                                   std::function<QDate()> aujourdhui)
    : FenetreFiche(Cadre{.titreBarre = u"Trésorerie"_s,
                         .titreIndisponible = u"Trésorerie indisponible"_s,
                         .question = u"Enregistrer le solde avant de changer d’année ?"_s,
                         .navigation = false,
                         .barre = false},
                   parent),
      m_auth(auth)
{
    m_etat = new EtatTresorerie(auth, this, std::move(aujourdhui));
    // The operations hold a guarded pointer, so a call made after the state has gone does nothing
    // instead of reaching a dead object.
    QPointer<EtatTresorerie> etat(m_etat);
    Operations operations;
    operations.enregistrer = [etat](bool) { return enregistrer(etat); };
    operations.charger = [etat](qint64 annee) {
        if (etat)
            etat->setAnnee(int(annee));
    };
    lier(*m_etat, std::move(operations));
    setMinimumHeight(520);
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(12, 12, 12, 12);
    barre->setSpacing(12);
    m_annee = new QComboBox;
    m_annee->setObjectName(u"annee"_s);
    m_annee->setFixedWidth(150);
    // Each year is also stored as the item's data: findData() and choisirAnnee() work on the
    // number, not on the text or the position.
    for (int a : EtatTresorerie::annees(m_etat->aujourdhui()))
        m_annee->addItem(QString::number(a), a);
    m_annee->setCurrentIndex(m_annee->findData(m_etat->annee()));
    // activated comes from a choice by the user, not from setCurrentIndex(), so actualiserAnnee()
    // can move the picker without starting another move.
    connect(m_annee, &QComboBox::activated, this,
            [this](int i) { choisirAnnee(m_annee->itemData(i).toInt()); });
    m_soldeAu = TexteEnClair::etiquette(QString());
    m_solde = new QLineEdit;
    m_solde->setObjectName(u"solde"_s);
    m_solde->setPlaceholderText(u"0,00"_s);
    m_solde->setAlignment(Qt::AlignRight);
    m_solde->setFixedWidth(120);
    // textEdited is sent for typing but not for setText(), so the balance written by actualiser()
    // does not come back to the state as an edit.
    connect(m_solde, &QLineEdit::textEdited, m_etat, &EtatTresorerie::setSolde);
    m_enregistrer = new QPushButton(Icones::icone(u"checkmark"_s), u"Enregistrer le solde"_s);
    m_enregistrer->setObjectName(u"enregistrerSolde"_s);
    connect(m_enregistrer, &QPushButton::clicked, this,
            [this] { m_etat->lancer(enregistrerSeul(m_etat)); });
    // The shortcut goes through the button, so the keyboard and the mouse start the same save, and
    // nothing happens while the button is disabled.
    auto *raccourci = new QShortcut(Raccourcis::sequence(Commande::enregistrer), this);
    connect(raccourci, &QShortcut::activated, m_enregistrer, [this] {
        if (m_enregistrer->isEnabled())
            m_enregistrer->click();
    });
    m_activite = new IndicateurActivite(this, 16);
    // The caption is also the object name: changing one changes the name the button is found by.
    const auto bouton = [&](const QString &texte, const QString &symbole, const QString &aide) {
        auto *b = new QToolButton;
        b->setText(texte);
        b->setObjectName(texte);
        b->setIcon(Icones::icone(symbole));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(aide);
        return b;
    };
    m_actualiser = bouton(u"Actualiser"_s, u"arrow.clockwise"_s, u"Actualiser"_s);
    connect(m_actualiser, &QToolButton::clicked, this,
            [this] { lancerDetache(m_etat->charger()); });
    m_exporter = bouton(u"Exporter"_s, u"square.and.arrow.up"_s, u"Exporter le tableau"_s);
    connect(m_exporter, &QToolButton::clicked, this, &TresorerieWindow::exporter);
    // The year and the reload stay free while a year loads or after its load failed; the
    // balance, its save and the export wait for the year in place; all wait for the save.
    QWidget *annee = partie({TexteEnClair::etiquette(u"Année"_s), m_annee});
    QWidget *solde = partie({m_soldeAu, m_solde, m_enregistrer});
    QWidget *rechargement = partie({m_actualiser});
    QWidget *export_ = partie({m_exporter});
    ajouterNavigation(annee);
    ajouterNavigation(rechargement);
    ajouterAuFormulaire(solde);
    ajouterAuFormulaire(export_);
    barre->addWidget(annee);
    barre->addWidget(solde);
    barre->addStretch();
    barre->addWidget(m_activite);
    barre->addWidget(rechargement);
    barre->addWidget(export_);
    colonne->addLayout(barre);

    auto *bandeau = m_etat->origine().bandeau(this);
    bandeau->setContentsMargins(12, 0, 12, 4);
    colonne->addWidget(bandeau);
    m_erreur = TexteEnClair::etiquette(QString());
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #d0312d"_s);
    // Selectable, so that the text of an error can be copied.
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setContentsMargins(12, 0, 12, 4);
    m_message = TexteEnClair::etiquette(QString());
    m_message->setObjectName(u"message"_s);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_message->setContentsMargins(12, 0, 12, 4);
    colonne->addWidget(m_erreur);
    colonne->addWidget(m_message);

    m_modele = new ModeleTresorerie(this);
    m_modelePied = new QStandardItemModel(this);
    m_table = vue(m_modele);
    m_table->setObjectName(u"tresorerie"_s);
    m_pied = vue(m_modelePied);
    m_pied->setObjectName(u"piedTresorerie"_s);
    // The body's header names the months for both views.
    m_pied->header()->hide();
    m_pied->setRootIsDecorated(false);
    m_pied->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Undoes the policy set in vue(), leaving the footer's bar as the one visible. The body's
    // hidden bar still has a value, which the two connections below keep equal to the footer's.
    // They do not loop: the footer moves to 80, the body is set to 80 and sets the footer to 80,
    // and an unchanged value emits nothing.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One horizontal scroll for both: the footer's bar drives the body.
    connect(m_pied->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_table->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_pied->horizontalScrollBar(), &QScrollBar::setValue);
    // The signal also comes when actualiser() expands a row to match the state. The category is
    // then already in the open ones, and toggling it without this test would close it again. The
    // same holds for collapsed, the other way round.
    connect(m_table, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        if (!m_etat->categoriesOuvertes().contains(i.data().toString()))
            m_etat->basculerCategorie(i.data().toString());
    });
    connect(m_table, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (m_etat->categoriesOuvertes().contains(i.data().toString()))
            m_etat->basculerCategorie(i.data().toString());
    });
    colonne->addWidget(m_table, 1);
    colonne->addWidget(m_pied);
    // Lies over the body's viewport, outside any layout: ajusterColonnes() gives it its size.
    m_vide = new QLabel(m_table->viewport());
    m_vide->setObjectName(u"etatTresorerie"_s);
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setForegroundRole(QPalette::PlaceholderText);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new DefilementHorizontal(contenu, 1000, this));

    connect(m_etat, &FicheEnCours::change, this, &TresorerieWindow::actualiser);
    if (m_auth)
        connect(m_auth, &AuthViewModel::societeChange, this, &TresorerieWindow::actualiser);
    actualiserCadre();
    actualiser();
}

TresorerieWindow::~TresorerieWindow()
{
    // A save on its way ends on the state, which goes once it has.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

// The flag is set before the load starts, so a window hidden and shown again keeps its year
// without loading it a second time.
void TresorerieWindow::showEvent(QShowEvent *event)
{
    FenetreFiche::showEvent(event);
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->charger());
    }
}

void TresorerieWindow::resizeEvent(QResizeEvent *event)
{
    FenetreFiche::resizeEvent(event);
    ajusterColonnes();
}

// Gives both views the same widths: the label, twelve equal months, the total. The month's width
// is computed from the body's viewport for both, as a width taken from each view could differ.
void TresorerieWindow::ajusterColonnes()
{
    const int mois = EtatTresorerie::largeurMois(m_table->viewport()->width());
    for (QTreeView *v : {m_table, m_pied}) {
        // The footer's model has no columns after clear(), until a table fills it.
        if (v->model()->columnCount() == 0)
            continue;
        v->setColumnWidth(0, largeurLibelle);
        for (int c = 1; c <= 12; ++c)
            v->setColumnWidth(c, mois);
        v->setColumnWidth(13, largeurTotal);
    }
    m_vide->setGeometry(m_table->viewport()->rect());
}

// Brings every widget in line with the state. It runs at each change, typing included, so it must
// be cheap and harmless to repeat.
void TresorerieWindow::actualiser()
{
    const EtatTresorerie &e = *m_etat;
    const QString titre = m_auth ? m_auth->titreSociete().value_or(QString()) : QString();
    setWindowTitle(titre.isEmpty() ? u"Trésorerie"_s : u"Trésorerie — "_s + titre);
    actualiserAnnee();
    // The opening balance is the one at the end of the year before: 2024 gives "Solde au
    // 31/12/2023".
    m_soldeAu->setText(u"Solde au 31/12/"_s + QString::number(e.annee() - 1));
    // No balance shown while a year loads.
    const QString solde = e.tableau() ? e.solde() : QString();
    // setText() would send the cursor to the end of the field, so text the state gives back as it
    // was typed is left alone.
    if (m_solde->text() != solde)
        m_solde->setText(solde);
    m_activite->setVisible(e.chargement() || e.occupe());
    // A reload would drop the balance typed.
    m_actualiser->setEnabled(!e.chargement() && !e.modifiee());
    m_exporter->setEnabled(e.tableau().has_value());
    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value());
    m_message->setText(e.message().value_or(QString()));
    m_message->setVisible(e.message().has_value());
    const TresorerieAnnuelle *t = e.tableau() ? &*e.tableau() : nullptr;
    if (!t) {
        m_vide->setText(e.chargement() ? u"Chargement de la trésorerie…"_s
                                       : (e.erreur() ? u"Trésorerie\nActualisez pour réessayer."_s
                                                     : u"Trésorerie\nSélectionnez une année pour afficher les mouvements."_s));
    }
    m_vide->setVisible(!t);
    // The address tells whether the table is the one last shown; m_affiche is compared, never read
    // through. When it is the same, the rows are left as they are and a balance being typed does
    // not rebuild them. Without a table, the views are emptied.
    if (t != m_affiche || !t) {
        m_affiche = t;
        remplirTable();
    }
    // Categories opened or closed by name, as the state keeps them across reloads; they come
    // after the clients, at the end of the body.
    const int categories = t ? int(t->charges.size()) : 0;
    // With 30 rows and 5 categories, the loop covers rows 25 to 29. Without a table the count is 0
    // and nothing is visited.
    for (int r = m_modele->rowCount() - categories; r < m_modele->rowCount(); ++r) {
        const QModelIndex i = m_modele->index(r, 0);
        // A category without children has nothing to open.
        if (m_modele->hasChildren(i))
            m_table->setExpanded(i, e.categoriesOuvertes().contains(i.data().toString()));
    }
}

// Refills the body's model and the two footer rows from the state's table. Without a table, both
// end up empty.
void TresorerieWindow::remplirTable()
{
    // Drops the columns as well as the rows, hence the column count set again below and the widths
    // set again at the end.
    m_modelePied->clear();
    const TresorerieAnnuelle *t = m_etat->tableau() ? &*m_etat->tableau() : nullptr;
    const FormatMonnaie format = m_etat->format();
    // The body is a model over the table: one reset, its cells made as they are drawn.
    m_modele->installer(m_etat->tableau(), format, palette().color(QPalette::AlternateBase));
    if (!t)
        return;
    // Totals are written without decimals, in a column of fixed width; the months keep the format
    // as it is.
    const FormatMonnaie formatTotal = format.avecDecimales(0);
    m_modelePied->setColumnCount(14);

    // Makes the 14 cells of a footer row: the name, twelve months, the total. `actifs` blanks the
    // months it marks false: with false at index 11, the December cell stays empty. A null pointer
    // shows all twelve.
    const auto rang = [&](const QString &nom, const TresorerieAnnuelle::Mois &valeurs, double total,
                          bool gras, const std::array<bool, 12> *actifs) {
        QList<QStandardItem *> r;
        auto *libelle = new QStandardItem(nom);
        libelle->setToolTip(nom);
        r.append(libelle);
        for (int i = 0; i < 12; ++i) {
            const bool vide = actifs && !(*actifs)[size_t(i)];
            auto *c = new QStandardItem(vide ? QString() : format.texte(valeurs[size_t(i)], true));
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A blanked month gets no colour, even when its value is negative.
            if (valeurs[size_t(i)] < 0 && !vide)
                c->setForeground(QColor(208, 49, 45));
            r.append(c);
        }
        auto *totalItem = new QStandardItem(formatTotal.texte(total, true));
        totalItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = totalItem->font();
        f.setWeight(QFont::DemiBold);
        totalItem->setFont(f);
        r.append(totalItem);
        // Reuses the total's font, so the whole row has the same weight.
        if (gras)
            for (QStandardItem *i : r)
                i->setFont(f);
        return r;
    };
    // The months of this row come ready from `debits`; its total is added up here from the
    // categories.
    double totalCharges = 0;
    for (const TresorerieAnnuelle::Categorie &c : t->charges)
        totalCharges += c.ligne.total();
    m_modelePied->appendRow(rang(u"TOTAL CHARGES"_s, t->debits, totalCharges, true, nullptr));
    // Balances do not add up over the months, so the last column takes the last entry of `soldes`
    // rather than a sum. The model takes ownership of the cells.
    m_modelePied->appendRow(
        rang(u"Solde fin de mois"_s, t->soldes, t->soldes.back(), true, &t->moisActifs));
    // Just high enough for two rows and the scroll bar: rows of 22 and a bar of 14 give 44 + 14 +
    // 4 = 62. The row height is measured on row 0, so this comes after the rows are added.
    m_pied->setFixedHeight(2 * m_pied->sizeHintForRow(0) + m_pied->horizontalScrollBar()->sizeHint().height() + 4);
    ajusterColonnes();
}

void TresorerieWindow::actualiserAnnee()
{
    // Keeps the picker silent while it is put back on the state's year. A year not in the list
    // gives index -1, and the picker shows none.
    const QSignalBlocker b(m_annee);
    m_annee->setCurrentIndex(m_annee->findData(m_etat->annee()));
}

// With a year in place, the move goes through the frame and may end later, or not happen at all.
// While a save is running, the choice is ignored.
void TresorerieWindow::choisirAnnee(int annee)
{
    if (annee == m_etat->annee())
        return;
    if (m_etat->disponible())
        lancerDetache(aller(this, annee));
    else if (!m_etat->occupe())
        // A year loading or whose load failed: no balance typed to lose.
        m_etat->setAnnee(annee);
    // The user's click has already changed the picker. It goes back to the state's year at once,
    // and aller() sets it again when the move has ended.
    actualiserAnnee();
}

void TresorerieWindow::exporter()
{
    if (!m_etat->tableau())
        return;
    auto *d = new QFileDialog(this);
    d->setObjectName(u"exportTresorerie"_s);
    // open() returns at once, so the dialog has to delete itself when it closes.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setNameFilter(u"CSV (*.csv)"_s);
    // A name typed without an extension gets one: "tableau" becomes "tableau.csv".
    d->setDefaultSuffix(u"csv"_s);
    d->selectFile(m_etat->nomExport());
    d->setWindowModality(Qt::WindowModal);
    // Sent when a file is accepted; a cancelled dialog exports nothing.
    connect(d, &QFileDialog::fileSelected, m_etat, &EtatTresorerie::exporter);
    d->open();
}
