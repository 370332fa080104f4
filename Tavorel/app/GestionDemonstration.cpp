/*
 * Shows a small catalogue and the quotes made from it, as two tabs over one stack of pages, with a
 * toolbar above for the company's addresses and for leaving. The search text and the set of
 * selected references decide what the product table shows; the visitor's edits and the public
 * setters both end in the same refill methods, which rebuild the tables from that state. Creating
 * a quote copies the selected products on show into the list of quotes, refills that table,
 * switches tab and opens a detail sheet found by id. Widgets must be built before any refill, and
 * at most one detail sheet is tracked at a time.
 */
#include "app/GestionDemonstration.h"

#include "commun/Icones.h"

#include "FormatMonnaie.h"
#include "Pliage.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStylePainter>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These names are both the tab labels and the keys compared in choisirOnglet, which receives the
// label of the clicked tab. The initial value of m_onglet repeats the first one, so the two must
// change together.
const QString ongletProduits = QStringLiteral("Produits");
const QString ongletDevis = QStringLiteral("Devis");

QString texteDevis(int id)
{
    return QStringLiteral("Devis n° ") + QString::number(id);
}

// A toolbar button that opens its menu, with a small chevron centred on its right: the style's
// own arrow sits in the bottom corner, over the text.
class BoutonMenu : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // The size of the icon and text as a plain button (the style keeps room for its own arrow
    // otherwise), and the chevron's.
    QSize sizeHint() const override
    {
        // HasMenu is removed so that the style adds no room for its arrow; the chevron's 14 pixels
        // are added at the end instead, after the style has put its own margins around the
        // contents.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        const QFontMetrics fm = fontMetrics();
        // The text is widened by two spaces as side padding. With a 16 pixel icon and a padded
        // text of 60 by 18, the contents are 16 + 4 + 60 = 80 wide and 18 high. The sum assumes
        // the icon stands beside the text, as construire sets it for this button.
        const QSize texte = fm.size(Qt::TextShowMnemonic, text())
            + QSize(fm.horizontalAdvance(QLatin1Char(' ')) * 2, 0);
        const QSize contenu(option.iconSize.width() + 4 + texte.width(),
                            qMax(option.iconSize.height(), texte.height()));
        return style()->sizeFromContents(QStyle::CT_ToolButton, &option, contenu, this)
            + QSize(largeurChevron, 0);
    }
    // Stops a layout from squeezing the button until the label runs under the chevron.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Painted in three passes: the frame and background, the label in a narrower rectangle,
        // then the chevron in the strip left free.
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        QStyleOptionToolButton panneau = option;
        // The complex control draws a label too, so it gets neither text nor icon here; otherwise
        // the label would appear twice, once centred over the full width.
        panneau.text.clear();
        panneau.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, panneau);
        QStyleOptionToolButton libelle = option;
        libelle.rect = rect().adjusted(0, 0, -largeurChevron, 0);
        if (libelle.state & QStyle::State_Sunken)
            libelle.rect.translate(
                style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        p.drawControl(QStyle::CE_ToolButtonLabel, libelle);

        // For a button 100 wide and 24 high the centre is (91, 12), so the chevron runs from x =
        // 87.5 to 94.5, clear of the label's rectangle, which ends at 86.
        const QPointF centre(width() - largeurChevron / 2.0 - 2, height() / 2.0);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-3.5, -1.75));
        chevron.lineTo(centre + QPointF(0, 1.75));
        chevron.lineTo(centre + QPointF(3.5, -1.75));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                      QPalette::ButtonText),
                      1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
    }

private:
    static constexpr int largeurChevron = 14;
};

// A quote's detail, over the demonstration but not modal: the application's commands (Ctrl+Q,
// the main window's close) go on working while it is open. Escape is its own, whichever
// window is active for the application's "Fermer".
class FeuilleDetail : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    bool event(QEvent *e) override
    {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes
        // Escape arrive as an ordinary key press, which QDialog turns into reject(). Escape with a
        // modifier is left to the usual shortcut handling.
        if (e->type() == QEvent::ShortcutOverride) {
            const auto *touche = static_cast<QKeyEvent *>(e);
            if (touche->key() == Qt::Key_Escape && touche->modifiers() == Qt::NoModifier) {
                e->accept();
                return true;
            }
        }
        return QDialog::event(e);
    }
};

// A read-only cell: the flags leave out editing. The caller passes a horizontal alignment only,
// since the vertical one is added here, and the table owns the item once setItem receives it.
QTableWidgetItem *cellule(const QString &texte, Qt::Alignment alignement = Qt::AlignLeft)
{
    auto *item = new QTableWidgetItem(texte);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignement | Qt::AlignVCenter);
    return item;
}

} // namespace

// Adds whole cents, so no rounding builds up: 1250 and 399 give 1649. A quote without products
// totals 0.
qint64 GestionDemonstration::Devis::totalCentimes() const
{
    qint64 total = 0;
    for (const Produit &p : produits)
        total += p.prixCentimes;
    return total;
}

// The division by 100 happens only here, for display: 1649 cents are handed to the formatter as
// 16.49. Sums are to be made in cents before this call.
QString GestionDemonstration::texteMontant(qint64 centimes)
{
    return FormatMonnaie::parDefaut().texte(static_cast<double>(centimes) / 100.0);
}

QString GestionDemonstration::titre()
{
    return QStringLiteral("Gestion");
}

QString GestionDemonstration::sousTitre() const
{
    return m_societe.nom() + QStringLiteral(" · Démonstration locale");
}

GestionDemonstration::GestionDemonstration(SocieteDemo societe, std::function<void()> quitter,
                                           QWidget *parent)
    : QWidget(parent), m_societe(societe), m_quitter(std::move(quitter))
{
    // Set before the toolbar exists, but the toolbar's lambdas read this member at each click, so
    // a replacement assigned after construction takes effect too.
    ouvrirAdresse = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    setObjectName(QStringLiteral("gestionDemonstration"));
    setMinimumSize(780, 640);
    // The order matters: both refills write into tables and a button that construire creates, and
    // their pointers are null until then.
    construire();
    remplirProduits();
    remplirDevis();
}

GestionDemonstration::~GestionDemonstration() = default;

QList<GestionDemonstration::Produit> GestionDemonstration::produits() const
{
    return m_societe.produits();
}

// Table rows, the button's state and new quotes all rely on this list and its order. Reference and
// name are joined by a space before the comparison, so a search can span both: "x1 ta" finds
// reference X1 named Table.
QList<GestionDemonstration::Produit> GestionDemonstration::produitsFiltres() const
{
    const QList<Produit> tous = produits();
    if (m_recherche.isEmpty())
        return tous;
    QList<Produit> retenus;
    for (const Produit &p : tous) {
        if (Pliage::contient(p.reference + QLatin1Char(' ') + p.nom, m_recherche))
            retenus.append(p);
    }
    return retenus;
}

void GestionDemonstration::construire()
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *barre = new QToolBar(this);
    barre->setObjectName(QStringLiteral("barreDemonstration"));
    barre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // An empty widget that takes the spare width and so pushes the actions after it to the right
    // end of the toolbar.
    auto *espace = new QWidget(barre);
    espace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barre->addWidget(espace);
    QAction *site = barre->addAction(Icones::icone(QStringLiteral("globe")),
                                     QStringLiteral("Site web"));
    site->setObjectName(QStringLiteral("actionSiteWeb"));
    connect(site, &QAction::triggered, this, [this] { ouvrirAdresse(m_societe.urlSite()); });

    auto *menuSociete = new QMenu(this);
    QAction *backOffice = menuSociete->addAction(QStringLiteral("Ouvrir le back-office…"));
    backOffice->setObjectName(QStringLiteral("actionBackOffice"));
    connect(backOffice, &QAction::triggered, this,
            [this] { ouvrirAdresse(m_societe.urlBackOffice()); });
    auto *boutonSociete = new BoutonMenu(barre);
    boutonSociete->setObjectName(QStringLiteral("menuSociete"));
    boutonSociete->setText(m_societe.nom());
    // setMenu does not take ownership; the menu belongs to this view through its parent.
    // InstantPopup opens it on press, as the button has no action of its own.
    boutonSociete->setMenu(menuSociete);
    boutonSociete->setPopupMode(QToolButton::InstantPopup);
    boutonSociete->setIcon(Icones::icone(m_societe.symbole()));
    boutonSociete->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barre->addWidget(boutonSociete);

    QAction *quitterAction = barre->addAction(Icones::icone(QStringLiteral("rectangle.portrait.and.arrow.right")),
                                              QStringLiteral("Quitter la démonstration"));
    quitterAction->setObjectName(QStringLiteral("actionQuitterDemonstration"));
    connect(quitterAction, &QAction::triggered, this,
            &GestionDemonstration::quitterDemonstration);
    colonne->addWidget(barre);

    m_onglets = new QTabBar(this);
    m_onglets->setObjectName(QStringLiteral("ongletsDemonstration"));
    m_onglets->setExpanding(false);
    m_onglets->setDrawBase(false);
    m_onglets->addTab(ongletProduits);
    m_onglets->addTab(ongletDevis);
    // Connected after the tabs are added: adding the first tab to an empty bar makes it current
    // and emits currentChanged, which would reach choisirOnglet while m_pages is still null.
    connect(m_onglets, &QTabBar::currentChanged, this,
            [this](int i) { choisirOnglet(m_onglets->tabText(i)); });
    auto *rangOnglets = new QHBoxLayout;
    rangOnglets->setContentsMargins(10, 6, 10, 0);
    rangOnglets->addWidget(m_onglets);
    rangOnglets->addStretch();
    colonne->addLayout(rangOnglets);
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    colonne->addWidget(trait);

    // Pages are added in the order of the tabs, products at 0 and quotes at 1, because
    // choisirOnglet uses one index for both.
    m_pages = new QStackedWidget(this);
    colonne->addWidget(m_pages, 1);

    // Products page: search, quote button, table.
    auto *pageProduits = new QWidget(m_pages);
    auto *colProduits = new QVBoxLayout(pageProduits);
    colProduits->setContentsMargins(0, 0, 0, 0);
    colProduits->setSpacing(0);
    auto *rang = new QHBoxLayout;
    rang->setContentsMargins(10, 10, 10, 10);
    m_champRecherche = new QLineEdit(pageProduits);
    m_champRecherche->setObjectName(QStringLiteral("rechercheProduit"));
    m_champRecherche->setPlaceholderText(QStringLiteral("Rechercher un produit"));
    m_champRecherche->setClearButtonEnabled(true);
    connect(m_champRecherche, &QLineEdit::textChanged, this,
            &GestionDemonstration::definirRecherche);
    m_boutonDevis = new QPushButton(QStringLiteral("Créer un devis"), pageProduits);
    m_boutonDevis->setObjectName(QStringLiteral("boutonCreerDevis"));
    connect(m_boutonDevis, &QPushButton::clicked, this, &GestionDemonstration::creerDevis);
    rang->addWidget(m_champRecherche, 1);
    rang->addWidget(m_boutonDevis);
    colProduits->addLayout(rang);

    m_tableProduits = new QTableWidget(0, 3, pageProduits);
    m_tableProduits->setObjectName(QStringLiteral("tableProduits"));
    m_tableProduits->setHorizontalHeaderLabels(
        {QStringLiteral("Référence"), QStringLiteral("Désignation"), QStringLiteral("Prix HT")});
    m_tableProduits->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableProduits->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableProduits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableProduits->verticalHeader()->hide();
    m_tableProduits->setAlternatingRowColors(true);
    m_tableProduits->setShowGrid(false);
    m_tableProduits->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tableProduits->setColumnWidth(0, 130);
    m_tableProduits->setColumnWidth(2, 130);
    // The refills change rows and items but keep the same selection model, so this one connection
    // lasts as long as the table.
    connect(m_tableProduits->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GestionDemonstration::selectionTableChangee);
    colProduits->addWidget(m_tableProduits, 1);
    m_pages->addWidget(pageProduits);

    // Quotes page: the list, or the empty state while there is none.
    m_pageDevis = new QStackedWidget(m_pages);
    // Added first, so the empty state is index 0 of this inner stack and the table index 1;
    // remplirDevis chooses between them by these numbers.
    auto *vide = new QWidget(m_pageDevis);
    vide->setObjectName(QStringLiteral("aucunDevis"));
    auto *colVide = new QVBoxLayout(vide);
    colVide->addStretch();
    auto *icone = new QLabel(vide);
    icone->setPixmap(Icones::icone(QStringLiteral("doc.text"), palette().color(QPalette::PlaceholderText))
                         .pixmap(48, 48));
    icone->setAlignment(Qt::AlignCenter);
    auto *titreVide = new QLabel(QStringLiteral("Aucun devis"), vide);
    QFont fonte = titreVide->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    fonte.setBold(true);
    titreVide->setFont(fonte);
    titreVide->setAlignment(Qt::AlignCenter);
    auto *texteVide = new QLabel(
        QStringLiteral("Sélectionnez des produits pour créer un devis de démonstration."), vide);
    texteVide->setAlignment(Qt::AlignCenter);
    texteVide->setForegroundRole(QPalette::PlaceholderText);
    colVide->addWidget(icone);
    colVide->addWidget(titreVide);
    colVide->addWidget(texteVide);
    colVide->addStretch();
    m_pageDevis->addWidget(vide);

    m_tableDevis = new QTableWidget(0, 3, m_pageDevis);
    m_tableDevis->setObjectName(QStringLiteral("tableDevis"));
    m_tableDevis->setHorizontalHeaderLabels(
        {QStringLiteral("Devis"), QStringLiteral("Articles"), QStringLiteral("Total HT")});
    // Rows take neither selection nor focus, as a quote is opened with the button in its first
    // cell.
    m_tableDevis->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableDevis->setFocusPolicy(Qt::NoFocus);
    m_tableDevis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableDevis->verticalHeader()->hide();
    m_tableDevis->setShowGrid(false);
    // Each column as wide as its contents need; the room left stays empty at the right.
    m_tableDevis->horizontalHeader()->setStretchLastSection(false);
    m_tableDevis->setColumnWidth(0, 160);
    m_tableDevis->setColumnWidth(1, 100);
    m_tableDevis->setColumnWidth(2, 140);
    m_tableDevis->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tableDevis->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageDevis->addWidget(m_tableDevis);
    m_pages->addWidget(m_pageDevis);
}

// Rebuilds the product table from the search and the selection. It has to run after every change
// to m_recherche or to m_selection made from outside the table.
void GestionDemonstration::remplirProduits()
{
    // Clearing and restoring the selection emits selectionChanged. Without this flag
    // selectionTableChangee would take the cleared rows for deselections and remove their
    // references from m_selection.
    m_remplissage = true;
    const QList<Produit> liste = produitsFiltres();
    m_tableProduits->clearSelection();
    m_tableProduits->setRowCount(static_cast<int>(liste.size()));
    for (int i = 0; i < liste.size(); ++i) {
        const Produit &p = liste.at(i);
        m_tableProduits->setItem(i, 0, cellule(p.reference));
        m_tableProduits->setItem(i, 1, cellule(p.nom));
        m_tableProduits->setItem(i, 2, cellule(texteMontant(p.prixCentimes), Qt::AlignRight));
    }
    // The selection is the visitor's, not the table's: rows shown again come back selected.
    QItemSelection choix;
    for (int i = 0; i < liste.size(); ++i) {
        if (m_selection.contains(liste.at(i).reference))
            choix.select(m_tableProduits->model()->index(i, 0),
                         m_tableProduits->model()->index(i, 2));
    }
    // All ranges are applied in one call, while the flag is still up. Each range covers columns 0
    // to 2, so the whole row is selected.
    m_tableProduits->selectionModel()->select(choix, QItemSelectionModel::ClearAndSelect);
    m_remplissage = false;
    // Needed here because selectionTableChangee, which normally updates the button, returned early
    // during the refill.
    majBoutonDevis();
}

// Copies the table's selection into m_selection. Row i stands for item i of produitsFiltres(),
// which holds because the table was last filled from that same list.
void GestionDemonstration::selectionTableChangee()
{
    if (m_remplissage)
        return;
    // Rows hidden by the search keep their selected state.
    const QList<Produit> liste = produitsFiltres();
    // Only the rows on show are added or removed. If A and B are selected and the search shows A
    // alone, deselecting A leaves B in the set, and B is selected again once the search is
    // cleared.
    for (int i = 0; i < liste.size(); ++i) {
        if (m_tableProduits->selectionModel()->isRowSelected(i, {}))
            m_selection.insert(liste.at(i).reference);
        else
            m_selection.remove(liste.at(i).reference);
    }
    majBoutonDevis();
}

// Applies the same test as creerDevis, so the button is enabled exactly when a click would make a
// quote. A selection entirely hidden by the search leaves it disabled.
void GestionDemonstration::majBoutonDevis()
{
    bool actif = false;
    for (const Produit &p : produitsFiltres()) {
        if (m_selection.contains(p.reference)) {
            actif = true;
            break;
        }
    }
    m_boutonDevis->setEnabled(actif);
}

// Rebuilds every row from m_devis, including the buttons. The table owns the cell widgets and
// disposes of the previous ones when new ones are set.
void GestionDemonstration::remplirDevis()
{
    m_tableDevis->setRowCount(static_cast<int>(m_devis.size()));
    for (int i = 0; i < m_devis.size(); ++i) {
        const Devis &d = m_devis.at(i);
        // A button of its own size at the start of the cell, which opens the quote.
        auto *cadre = new QWidget(m_tableDevis);
        auto *rang = new QHBoxLayout(cadre);
        rang->setContentsMargins(6, 2, 6, 2);
        auto *bouton = new QPushButton(texteDevis(d.id), cadre);
        bouton->setObjectName(QStringLiteral("ouvrirDevis"));
        bouton->setAutoDefault(false);
        // The lambda runs long after this loop, when the reference d may no longer be valid
        // because the list has grown, so it keeps a copy of the id and looks the quote up again.
        const int id = d.id;
        connect(bouton, &QPushButton::clicked, this, [this, id] { ouvrirDetail(id); });
        rang->addWidget(bouton);
        rang->addStretch();
        m_tableDevis->setCellWidget(i, 0, cadre);
        // Read after the button is in the layout, since the size hint depends on it. A cell widget
        // does not set the height of its row by itself.
        m_tableDevis->setRowHeight(i, cadre->sizeHint().height());
        m_tableDevis->setItem(i, 1, cellule(QString::number(d.produits.size()), Qt::AlignRight));
        m_tableDevis->setItem(i, 2, cellule(texteMontant(d.totalCentimes()), Qt::AlignRight));
    }
    m_pageDevis->setCurrentIndex(m_devis.isEmpty() ? 0 : 1);
}

void GestionDemonstration::choisirOnglet(const QString &onglet)
{
    m_onglet = onglet;
    // Any name other than the products tab leads to the quotes page.
    const int index = onglet == ongletProduits ? 0 : 1;
    // After a click the bar is already on the right tab and this is skipped. For a call from code,
    // the blocker keeps the bar's own signal from calling this method a second time.
    if (m_onglets->currentIndex() != index) {
        const QSignalBlocker blocage(m_onglets);
        m_onglets->setCurrentIndex(index);
    }
    m_pages->setCurrentIndex(index);
}

void GestionDemonstration::definirRecherche(const QString &texte)
{
    // Ends early when nothing changes, which spares a refill of the table.
    if (texte == m_recherche)
        return;
    m_recherche = texte;
    // While the visitor types, the field already holds this text and is left alone, cursor
    // included. A search set from code is written with signals blocked, so that textChanged does
    // not come back here.
    if (m_champRecherche->text() != texte) {
        const QSignalBlocker blocage(m_champRecherche);
        m_champRecherche->setText(texte);
    }
    remplirProduits();
}

void GestionDemonstration::definirSelection(const QSet<QString> &references)
{
    // Replaces the whole selection. A reference absent from the catalogue stays in the set but
    // matches no row and enters no quote.
    m_selection = references;
    remplirProduits();
}

void GestionDemonstration::creerDevis()
{
    QList<Produit> choisis;
    // Walks the filtered list rather than the set, which gives catalogue order and leaves out
    // hidden products: with A and B selected and only A on show, the quote holds A alone.
    for (const Produit &p : produitsFiltres()) {
        if (m_selection.contains(p.reference))
            choisis.append(p);
    }
    if (choisis.isEmpty())
        return;
    // Quotes are only ever appended, so the last id is the highest: after quotes 1, 2 and 3 the
    // next is 4.
    const int id = m_devis.isEmpty() ? 1 : m_devis.constLast().id + 1;
    // The quote keeps its own list of products, so later searches or selections do not alter it.
    // The selection is not cleared, and a second click makes another quote with the same products.
    m_devis.append(Devis{id, choisis});
    remplirDevis();
    choisirOnglet(ongletDevis);
    // Comes after the append, because the sheet is found by searching m_devis for the id.
    ouvrirDetail(id);
}

void GestionDemonstration::ouvrirDetail(int idDevis)
{
    // Points into m_devis, which stays valid here because nothing below changes the list. It must
    // not be kept for the lambdas.
    const Devis *devis = nullptr;
    for (const Devis &d : m_devis) {
        if (d.id == idDevis)
            devis = &d;
    }
    // An unknown id returns before the open sheet is touched, so that sheet stays as it is.
    if (!devis)
        return;
    if (m_feuille) {
        // Closing emits finished, whose handler clears m_detail and m_feuille. Disconnecting first
        // keeps the old sheet from ever wiping the state of the one that replaces it.
        m_feuille->disconnect(this);
        m_feuille->close();
        m_feuille->deleteLater();
    }
    m_detail = idDevis;

    auto *feuille = new FeuilleDetail(this);
    feuille->setObjectName(QStringLiteral("detailDevis"));
    // The sheet deletes itself once closed, whichever way that happens; m_feuille is a QPointer,
    // so it cannot be left dangling.
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->setWindowTitle(texteDevis(devis->id));
    feuille->setFixedSize(560, 360);
    auto *col = new QVBoxLayout(feuille);
    col->setSpacing(12);

    auto *titreDevis = new QLabel(texteDevis(devis->id), feuille);
    QFont fonte = titreDevis->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.6);
    fonte.setBold(true);
    titreDevis->setFont(fonte);
    col->addWidget(titreDevis);

    auto *lignes = new QTableWidget(static_cast<int>(devis->produits.size()), 2, feuille);
    lignes->setObjectName(QStringLiteral("lignesDevis"));
    lignes->horizontalHeader()->hide();
    lignes->verticalHeader()->hide();
    lignes->setShowGrid(false);
    lignes->setSelectionMode(QAbstractItemView::NoSelection);
    lignes->setFocusPolicy(Qt::NoFocus);
    // The sizing applies even with the header hidden: the name fills what the 130 pixel price
    // column leaves.
    lignes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lignes->setColumnWidth(1, 130);
    for (int i = 0; i < devis->produits.size(); ++i) {
        const Produit &p = devis->produits.at(i);
        lignes->setItem(i, 0, cellule(p.nom));
        lignes->setItem(i, 1, cellule(texteMontant(p.prixCentimes), Qt::AlignRight));
    }
    col->addWidget(lignes, 1);

    auto *rangTotal = new QHBoxLayout;
    auto *libelleTotal = new QLabel(QStringLiteral("Total HT"), feuille);
    auto *montantTotal = new QLabel(texteMontant(devis->totalCentimes()), feuille);
    montantTotal->setObjectName(QStringLiteral("totalDevis"));
    QFont gras = libelleTotal->font();
    gras.setBold(true);
    libelleTotal->setFont(gras);
    montantTotal->setFont(gras);
    rangTotal->addWidget(libelleTotal);
    rangTotal->addStretch();
    rangTotal->addWidget(montantTotal);
    col->addLayout(rangTotal);

    auto *rangBouton = new QHBoxLayout;
    rangBouton->addStretch();
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), feuille);
    fermer->setObjectName(QStringLiteral("boutonFermer"));
    // Buttons in a dialog are auto-default unless told otherwise; turning this off keeps Enter
    // from closing the sheet.
    fermer->setAutoDefault(false);
    // Escape rejects the dialog, which closes it like the button.
    connect(fermer, &QPushButton::clicked, feuille, &QDialog::reject);
    rangBouton->addWidget(fermer);
    col->addLayout(rangBouton);

    // Runs for the button, Escape, the window's own close and fermerDetail. Clearing the pointer
    // at once means feuilleDetail() returns null without waiting for the deferred deletion.
    connect(feuille, &QDialog::finished, this, [this] {
        m_detail.reset();
        m_feuille.clear();
    });
    m_feuille = feuille;
    // show() returns immediately, unlike exec(), so the caller goes on while the sheet is open.
    feuille->show();
}

// Goes through reject() so that the finished handler resets the state. With no sheet open it does
// nothing.
void GestionDemonstration::fermerDetail()
{
    if (m_feuille)
        m_feuille->reject();
}

void GestionDemonstration::quitterDemonstration()
{
    // Done at once, while this view is still whole, so the finished handler can run normally
    // before the owner is told.
    fermerDetail();
    // Queued: the owner usually deletes this view from `quitter`, which must not happen while
    // the toolbar action that called us is still being handled.
    QMetaObject::invokeMethod(
        this, [this] {
            // Calling an empty std::function would throw. Nothing may follow the call, as this
            // view may be gone when it returns; and if the view is deleted before its turn comes,
            // Qt drops the queued call because this is its context.
            if (m_quitter)
                m_quitter();
        },
        Qt::QueuedConnection);
}

#include "moc_GestionDemonstration.cpp"
