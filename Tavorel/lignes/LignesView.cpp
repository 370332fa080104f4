/*
 * Shows a document's lines in a table under a bar of buttons, with grips over the header to widen
 * columns. Signals from m_etat and changes of the document lead to actualiser, which refreshes the
 * model, then the widths, the selection and the buttons. User actions go the other way, as calls
 * on m_etat. Row heights are worked out by TableLignes, which asks the delegate for the size of
 * the "Texte" cell; the delegate wraps and paints rich text with the same cached document, so
 * measure and drawing agree.
 */
#include "lignes/LignesView.h"

#include "commun/BoutonAvecHover.h"
#include "commun/Icones.h"
#include "commun/Raccourcis.h"
#include "commun/TexteEnClair.h"
#include "commun/ValeursFocalisees.h"
#include "documents/DocumentLignes.h"
#include "impression/FormatHTML.h"
#include "lignes/LignesModele.h"
#include "listes/PoigneeLargeurColonne.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Paints the handle of column 0 and the rich "Texte" cells; the others as the style does.
class DelegueLignes : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == 0) {
            QStyleOptionViewItem fond = option;
            // No focus frame around the handle when its cell is the current one.
            fond.state &= ~QStyle::State_HasFocus;
            // With its own index: an invalid one leaves the delegate the values of the cell it
            // read last, and the previous row's last cell was drawn in this one.
            QStyledItemDelegate::paint(p, fond, index);
            // The handle rows are dragged by, small and faint.
            QRect r(0, 0, 10, 10);
            r.moveCenter(option.rect.center());
            p->drawPixmap(r, poignee(p));
            return;
        }
        if (!index.data(LignesModele::RoleRiche).toBool()) {
            QStyleOptionViewItem o = option;
            initStyleOption(&o, index);
            // The cell's text fills its whole rectangle: without the display feature the style
            // places it there just the same, but no longer lays the text out to measure it
            // before drawing it.
            o.features &= ~QStyleOptionViewItem::HasDisplay;
            // An option may come without a widget; the application's style then draws the cell.
            const QWidget *w = o.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // With its text cleared, the style paints only the background and the selection; the rich
        // document is drawn over them.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        QTextDocument &d = document(index, option.rect.width());
        p->save();
        // The 6 and 2 pixel offsets match the sums made elsewhere: document takes 12 off the width
        // for both sides, and sizeHint adds 4 to the height for top and bottom.
        p->translate(option.rect.topLeft() + QPoint(6, 2));
        // Set after the translation, so the rectangle starts at 0, 0. It cuts off what a row held
        // to its maximum height cannot show.
        p->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        d.drawContents(p);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(LignesModele::RoleRiche).toBool())
            s.setHeight(int(document(index, option.rect.width()).size().height()) + 4);
        // Six lines at most for a text, one for the others.
        const int ligne = option.fontMetrics.lineSpacing();
        // With a line spacing of 16 the bounds are 28 and 108. A rich document 40 high gives 44
        // above, then 56 here; one 200 high is held at 108.
        return QSize(s.width(), std::clamp(s.height() + 12, 28, 6 * ligne + 12));
    }

private:
    // Returns the line's document, wrapped to the given cell width. Parsing the HTML is the costly
    // part, so one document is kept per line id and rebuilt only when its source text differs. The
    // reference stays good until that line's text changes and it is asked for again.
    QTextDocument &document(const QModelIndex &index, int largeur) const
    {
        const QString html = index.data(Qt::DisplayRole).toString();
        auto &d = m_cache[index.data(LignesModele::RoleId).toLongLong()];
        if (!d || d->property("source").toString() != html) {
            d = std::make_shared<QTextDocument>();
            FormatHTML::htmlVersAttribue(html, *d);
            d->setProperty("source", html);
        }
        // Set at each call, since the same document serves cells of different widths over time. A
        // cell 100 wide wraps at 88; one 25 wide wraps at 20, the floor that keeps the width from
        // reaching zero or less.
        d->setTextWidth(std::max(largeur - 12, 20));
        return *d;
    }

    // The handle drawn once for the painter's pixel ratio and the application's palette.
    const QPixmap &poignee(QPainter *p) const
    {
        // A painter without a device counts as a ratio of 1.
        const qreal echelle = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const qint64 palette = QGuiApplication::palette().cacheKey();
        // A window moved to a screen of another pixel ratio, or a change of palette, makes the
        // kept drawing stale. Both values are stored with the pixmap to detect it.
        if (m_dessinPoignee.isNull() || echelle != m_echellePoignee || palette != m_palettePoignee) {
            m_dessinPoignee = m_poignee.pixmap(QSize(10, 10), echelle, QIcon::Disabled);
            m_echellePoignee = echelle;
            m_palettePoignee = palette;
        }
        return m_dessinPoignee;
    }

    mutable QHash<qint64, std::shared_ptr<QTextDocument>> m_cache;
    QIcon m_poignee = Icones::icone(u"line.3.horizontal"_s);
    mutable QPixmap m_dessinPoignee;
    mutable qreal m_echellePoignee = 0;
    mutable qint64 m_palettePoignee = 0;
};

// The same 28 as the lower bound in sizeHint. It is also the default section size, so a row not
// yet measured already stands at its least height.
constexpr int hauteurMinimale = 28;

// The table of lines: each row as tall as its "Texte" needs (up to six lines, 28 points at
// least) at this view's widths. The rows on screen are measured at once, the others in short
// batches while the event loop is idle; a row whose line changed, or rows scrolled into view
// before their batch came, are measured alone.
class TableLignes : public QTableView
{
public:
    explicit TableLignes(QWidget *parent) : QTableView(parent)
    {
        QHeaderView *v = verticalHeader();
        // Heights are set by mesurer alone; neither the user nor the header's own sizing changes
        // them.
        v->setSectionResizeMode(QHeaderView::Fixed);
        v->setMinimumSectionSize(hauteurMinimale);
        v->setDefaultSectionSize(hauteurMinimale);
        m_lot.setSingleShot(true);
        // A single shot of 0 ms fires once pending events are handled. mesurerLot starts it again
        // while rows remain, so input and painting get their turn between two batches.
        m_lot.setInterval(0);
        connect(&m_lot, &QTimer::timeout, this, [this] { mesurerLot(); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { mesurerVisibles(); });
    }

    void setModel(QAbstractItemModel *modele) override
    {
        // The base class goes first: slots run in the order they were connected, so on a reset the
        // view and its headers have taken in the new rows before toutMesurer asks for their
        // positions.
        QTableView::setModel(modele);
        connect(modele, &QAbstractItemModel::modelReset, this, [this] { toutMesurer(); });
        connect(modele, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &haut, const QModelIndex &bas) {
                    aMesurer(haut.row(), bas.row());
                });
        toutMesurer();
    }

    // Every row is to be measured again: new rows, or a new width of the text column.
    void toutMesurer()
    {
        const int n = model() ? model()->rowCount() : 0;
        // One flag per row, all set, with m_restantes equal to their number. The two must change
        // together: the batches stop on the count, not on a scan of the flags.
        m_aMesurer.assign(std::size_t(n), true);
        m_restantes = n;
        m_curseur = 0;
        mesurerVisibles();
        if (m_restantes > 0)
            m_lot.start();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        // A taller table uncovers rows that may not have been measured yet.
        mesurerVisibles();
    }

private:
    void aMesurer(int premiere, int derniere)
    {
        // A row already waiting is not counted twice. The range is cut to the rows known here.
        for (int r = std::max(premiere, 0); r <= derniere && r < int(m_aMesurer.size()); ++r)
            if (!m_aMesurer[std::size_t(r)]) {
                m_aMesurer[std::size_t(r)] = true;
                ++m_restantes;
            }
        // Brings the next batch back to the changed rows: with the cursor at 40 and row 7 changed,
        // it restarts at 7. The rows up to 40 that are already done cost only a flag test.
        m_curseur = std::min(m_curseur, std::max(premiere, 0));
        mesurerVisibles();
        if (m_restantes > 0)
            m_lot.start();
    }

    void mesurerVisibles()
    {
        if (m_restantes == 0)
            return;
        const int n = int(m_aMesurer.size());
        const int bas = viewport()->height();
        // rowAt gives -1 when no row lies at the top; the walk then starts from row 0.
        int r = std::max(rowAt(0), 0);
        for (int y = rowViewportPosition(r); r < n && y < bas; ++r) {
            if (m_aMesurer[std::size_t(r)])
                mesurer(r);
            // The height is read after the measure, so a row that has just grown pushes the next
            // ones down. In a viewport 100 high, rows of 28 give four rows to look at; if the
            // first grows to 60, three are enough.
            y += rowHeight(r);
        }
    }

    void mesurerLot()
    {
        QElapsedTimer chrono;
        chrono.start();
        const int n = int(m_aMesurer.size());
        // A short slice: while a width is being dragged, every frame redraws the rows on screen
        // and then gives the rows off screen only what is left of it.
        while (m_restantes > 0 && chrono.elapsed() < 2) {
            // Wraps round, because rows behind the cursor may still be waiting. As m_restantes is
            // above zero, at least one flag is set and the search ends.
            if (m_curseur >= n)
                m_curseur = 0;
            if (m_aMesurer[std::size_t(m_curseur)])
                mesurer(m_curseur);
            ++m_curseur;
        }
        if (m_restantes > 0)
            m_lot.start();
    }

    // The row's flag must be set, or the count would go wrong; both callers test it. Flag and
    // count are settled before the resize, so whatever the resize sets off finds this row already
    // done.
    void mesurer(int rangee)
    {
        m_aMesurer[std::size_t(rangee)] = false;
        --m_restantes;
        const int h = hauteur(rangee);
        if (rowHeight(rangee) != h)
            verticalHeader()->resizeSection(rangee, h);
    }

    // The height comes from the "Texte" cell alone. Without that column, or with a model of
    // another class, a row has the minimum height.
    int hauteur(int rangee) const
    {
        const auto *m = qobject_cast<const LignesModele *>(model());
        if (!m)
            return hauteurMinimale;
        const auto &colonnes = m->colonnes();
        int colonne = -1;
        // Shown column i is table column i + 1, after the handle.
        for (int i = 0; i < colonnes.size(); ++i)
            if (colonnes.at(i).spec.cle == u"Texte")
                colonne = i + 1;
        if (colonne < 0)
            return hauteurMinimale;
        const QModelIndex index = m->index(rangee, colonne);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The width matters here: the delegate wraps the rich text to it. The height given is only
        // a placeholder.
        option.rect = QRect(0, 0, columnWidth(colonne), hauteurMinimale);
        return std::max(itemDelegateForIndex(index)->sizeHint(option, index).height(),
                        hauteurMinimale);
    }

    QTimer m_lot;
    std::vector<bool> m_aMesurer;
    // The number of flags set in m_aMesurer.
    int m_restantes = 0;
    // The next row a batch looks at; it may stand one past the end, and mesurerLot then takes it
    // back to 0.
    int m_curseur = 0;
};

} // namespace

// Builds the bar, then the table, then the connections, and ends with a first actualiser. The
// state, the model and the table are children of this widget and go with it.
LignesView::LignesView(DocumentLignes &document, Environnement environnement, QWidget *parent)
    : QWidget(parent), m_etat(new LignesEtat(document, environnement.etat, this))
{
    setObjectName(u"LignesView"_s);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(4);

    auto *barre = new QHBoxLayout;
    // The callbacks given to other objects hold this guarded pointer, so a call arriving after the
    // view is gone does nothing.
    QPointer<LignesView> moi(this);
    m_creer = new BoutonAvecHover(
        BoutonAvecHover::StyleHover::cadre,
        [moi] {
            if (moi)
                moi->m_etat->lancer(moi->m_etat->creerLigneEnFenetre());
        },
        {u"Créer une ligne"_s, Icones::icone(u"plus"_s), 14}, this);
    m_creer->setObjectName(u"creer"_s);
    m_creer->setToolTip(Raccourcis::adapterTexte(u"Créer une ligne (⌘N)"_s));
    m_supprimer = new BoutonAvecHover(
        BoutonAvecHover::StyleHover::cadre,
        [moi] {
            if (moi)
                moi->m_etat->lancer(moi->m_etat->supprimerLigneSelectionnee());
        },
        {u"Supprimer la ligne sélectionnée"_s, Icones::icone(u"trash"_s), 13}, this);
    m_supprimer->setObjectName(u"supprimer"_s);
    m_supprimer->setToolTip(u"Supprimer la ligne sélectionnée"_s);
    barre->addWidget(m_creer);
    barre->addWidget(m_supprimer);
    auto *titre = TexteEnClair::etiquette(u"Lignes"_s, this);
    QFont f = titre->font();
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    barre->addWidget(titre);
    // The quick-add part is built only when the state offers it, so actualiser tests m_ajout and
    // m_serie before using them.
    if (m_etat->ajoutRapideOffert()) {
        m_ajout = new QWidget(this);
        m_ajout->setObjectName(u"ajoutRapide"_s);
        auto *ajout = new QHBoxLayout(m_ajout);
        ajout->setContentsMargins(16, 0, 0, 0);
        ajout->setSpacing(6);
        ajout->addWidget(TexteEnClair::etiquette(
            m_etat->genre() == u"Factures" ? u"Réf. Produit :"_s : u"Réf. :"_s, m_ajout));
        QWidget *choix = nullptr;
        if (environnement.choixProduit)
            choix = environnement.choixProduit(
                *m_etat,
                [moi](LigneBrute produit) {
                    if (moi)
                        moi->m_etat->choisirProduitRapide(produit);
                },
                m_ajout);
        // Reached when no factory was given or when it returned nothing: a label then takes the
        // place, and the layout below has a widget in both cases.
        if (!choix)
            choix = TexteEnClair::etiquette(u"Choix du produit : bientôt disponible"_s, m_ajout);
        choix->setFixedWidth(180);
        ajout->addWidget(choix);
        ajout->addSpacing(8);
        ajout->addWidget(TexteEnClair::etiquette(u"N° de série :"_s, m_ajout));
        m_serie = new QLineEdit(m_ajout);
        m_serie->setObjectName(u"serie"_s);
        m_serie->setFixedWidth(150);
        // textEdited reports typing only, so the setText in actualiser does not come back here.
        connect(m_serie, &QLineEdit::textEdited, this,
                [this](const QString &t) { m_etat->serieRapide = t; });
        connect(m_serie, &QLineEdit::returnPressed, this, [this] { m_etat->validerSerieRapide(); });
        connect(m_etat, &LignesEtat::serieDemandee, m_serie, [this] { m_serie->setFocus(); });
        ajout->addWidget(m_serie);
        barre->addWidget(m_ajout);
    }
    barre->addStretch();
    m_nombre = TexteEnClair::etiquette(QString(), this);
    m_nombre->setObjectName(u"nombre"_s);
    m_nombre->setForegroundRole(QPalette::PlaceholderText);
    barre->addWidget(m_nombre);
    pile->addLayout(barre);

    m_modele = new LignesModele(*m_etat, this);
    m_table = new TableLignes(this);
    m_table->setObjectName(u"tableLignes"_s);
    // The delegate is in place before setModel, which measures the visible rows at once and asks
    // the delegate for their size.
    m_table->setItemDelegate(new DelegueLignes(m_table));
    m_table->setWordWrap(true);
    m_table->setModel(m_modele);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setDragDropMode(QAbstractItemView::InternalMove);
    m_table->setDragEnabled(true);
    m_table->setDropIndicatorShown(true);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Every section is sized by the width rules; the user widens a column by its grip.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->viewport()->installEventFilter(this);
    m_table->horizontalHeader()->viewport()->installEventFilter(this);
    pile->addWidget(m_table, 1);

    connect(m_table->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint &p) {
                QMenu *m = menuColonnes(this);
                m->setAttribute(Qt::WA_DeleteOnClose);
                m->popup(m_table->horizontalHeader()->mapToGlobal(p));
            });
    connect(m_table, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        const auto l = ligne(m_table->indexAt(p).row());
        // No menu while a move loads: its line would be read under the next document.
        if (!l || !m_etat->documentAffiche())
            return;
        QMenu *m = menuLigne(*l, this);
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(m_table->viewport()->mapToGlobal(p));
    });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (const auto l = ligne(i.row()))
            m_etat->ouvrirLigne(*l);
    });
    // Must come after setModel, which creates the selection model connected here.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                const qint64 id = m_modele->id(i.row());
                // An invalid index clears the choice. A valid row is chosen even if its id is 0.
                m_etat->choisirLigne(id != 0 || i.isValid() ? std::optional<qint64>(id)
                                                            : std::nullopt);
                actualiser();
            });
    // The grips follow the edges of their sections.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            &LignesView::placerPoignees);
    connect(m_table->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &LignesView::placerPoignees);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &LignesView::placerPoignees);
    connect(m_etat, &LignesEtat::colonnesChange, this, &LignesView::actualiser);
    connect(m_etat, &LignesEtat::activiteChange, this, &LignesView::actualiser);
    document.suivre(this, [this] { actualiser(); });
    actualiser();
}

LignesView::~LignesView()
{
    // The table outlives this part of the object: its header and scroll bar still signal while
    // they go.
    QHeaderView *h = m_table->horizontalHeader();
    // The null signal and slot drop all connections from the header to this view. Child widgets
    // are deleted by the QWidget destructor, after the members of this class, so a late call to
    // placerPoignees would read lists that no longer exist.
    disconnect(h, nullptr, this, nullptr);
    disconnect(m_table->horizontalScrollBar(), nullptr, this, nullptr);
    h->viewport()->removeEventFilter(this);
    m_table->viewport()->removeEventFilter(this);
}

// Goes from row to id through the model, then looks the id up in the document's current list. A
// line already gone from the document gives nothing, even while its row is still shown.
std::optional<LigneBrute> LignesView::ligne(int rangee) const
{
    const qint64 id = m_modele->id(rangee);
    if (rangee < 0)
        return std::nullopt;
    for (const LigneBrute &l : m_etat->document().lignesLocales())
        if (l.id() == id)
            return l;
    return std::nullopt;
}

void LignesView::actualiser()
{
    if (!m_etat->valide())
        return;
    const DocumentLignes &s = m_etat->document();
    // First, because the widths and the selected row below are read from the model's columns and
    // ids.
    m_modele->actualiser();
    appliquerLargeurs();
    // The selection follows the document's, by id.
    const std::optional<qint64> &selection = m_etat->selectionLigne();
    const int rangee = selection ? m_modele->rangee(*selection) : -1;
    // A model reset loses the current index; it is set again here by id, wherever the line now
    // stands. When the row already matches, the selection is left alone.
    if (m_table->currentIndex().row() != rangee) {
        // The row comes from the state here; without the blocker currentRowChanged would send it
        // back to choisirLigne and enter this method again.
        const QSignalBlocker b(m_table->selectionModel());
        if (rangee >= 0)
            m_table->selectionModel()->setCurrentIndex(
                m_modele->index(rangee, 1),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            m_table->selectionModel()->clear();
    }
    // No line added or removed while the document's save runs, and the quick-add field shows it.
    const bool document = s.ligneDocument().has_value() && !s.enregistrement();
    const bool creer = document && !s.chargement() && !m_etat->creationLigneEnCours();
    m_creer->setEnabled(creer);
    // Ctrl+N in the document window adds a line, as this button does, once the document is
    // in place.
    if (!isWindow()) {
        QPointer<LignesEtat> etat(m_etat);
        // Published at each pass, so that the command's enabled flag follows the button's.
        ValeursFenetre::de(this)->publierNouveauLocal(
            NouveauLocal{u"Nouvelle ligne"_s, creer && s.disponible(), [etat] {
                             if (etat)
                                 etat->lancer(etat->creerLigneEnFenetre());
                         }});
    }
    const bool installe = m_etat->documentAffiche().has_value() && !s.enregistrement();
    m_supprimer->setEnabled(installe && selection.has_value());
    if (m_ajout)
        m_ajout->setEnabled(document && !s.chargement());
    if (m_serie) {
        m_serie->setEnabled(m_etat->produitEnAttente().has_value());
        // While the field has the focus its text is left alone, so a refresh does not overwrite
        // what is being typed.
        if (!m_serie->hasFocus() && m_serie->text() != m_etat->serieRapide)
            m_serie->setText(m_etat->serieRapide);
    }
    m_nombre->setText(s.chargement() || m_etat->ajoutEnCours()
                          ? u"…"_s
                          : QString::number(s.lignesLocales().size()));
    m_table->setDragEnabled(!m_etat->reordonnancement());
}

// Gives each section its width, rebuilds the grips if needed and has the rows measured again when
// the text column changed. Sections already at the right width are not touched, which avoids
// needless resize signals.
void LignesView::appliquerLargeurs()
{
    QHeaderView *h = m_table->horizontalHeader();
    h->resizeSection(0, 14);
    const auto visibles = m_modele->colonnes();
    bool texteChange = false;
    QStringList redimensionnables;
    for (int i = 0; i < visibles.size(); ++i) {
        const auto &c = visibles.at(i);
        if (!LignesEtat::largeurFixe(c.spec))
            redimensionnables.append(c.spec.cle);
        const int largeur = int(m_etat->largeurAffichee(c, visibles));
        if (h->sectionSize(i + 1) != largeur) {
            h->resizeSection(i + 1, largeur);
            // Only the "Texte" width affects the row heights. The flag gathers the change and the
            // rows are measured once, after all sections are set.
            texteChange = texteChange || c.spec.cle == u"Texte";
        }
    }
    // Grips are rebuilt only when the list of resizable keys changes. A pass that changes widths
    // alone keeps them, and so keeps the one being dragged.
    if (redimensionnables != m_clesPoignees) {
        for (PoigneeLargeurColonne *p : std::as_const(m_poignees))
            delete p;
        m_poignees.clear();
        // m_clesPoignees and m_poignees go by the same position: key i belongs to grip i.
        m_clesPoignees = redimensionnables;
        for (const QString &cle : redimensionnables) {
            auto *p = new PoigneeLargeurColonne(h->viewport());
            p->setObjectName(u"poignee."_s + cle);
            p->installEventFilter(this);
            QPointer<PoigneeLargeurColonne> garde(p);
            p->setRedimensionner([this, cle, garde](qreal distance) {
                glisserPoignee(cle, garde, distance);
            });
            p->show();
            m_poignees.append(p);
        }
    }
    placerPoignees();
    // The constructor makes m_table a TableLignes, which the static cast relies on.
    if (texteChange)
        static_cast<TableLignes *>(m_table)->toutMesurer();
}

void LignesView::placerPoignees()
{
    QHeaderView *h = m_table->horizontalHeader();
    const auto &colonnes = m_modele->colonnes();
    // Each grip finds its section by key, since a column's position can change while the grips
    // stay the same.
    for (qsizetype i = 0; i < m_poignees.size(); ++i) {
        int section = -1;
        for (int c = 0; c < colonnes.size(); ++c)
            if (colonnes.at(c).spec.cle == m_clesPoignees.at(i))
                section = c + 1;
        PoigneeLargeurColonne *p = m_poignees.at(i);
        if (section < 0) {
            p->hide();
            continue;
        }
        // Straddling the trailing edge of its section.
        const int bord = h->sectionViewportPosition(section) + h->sectionSize(section);
        // For a section at 114 that is 80 wide, the edge is at 194 and the grip covers 190 to 197,
        // four pixels on each side.
        p->setGeometry(bord - 4, 0, 8, h->viewport()->height());
        p->show();
        p->raise();
    }
}

// Passes each report of a drag on with the width the column had at its start. From 120, reports of
// 5 then 12 go on as 5 with 120 and 12 with 120, so the steps do not add up on a width already
// changed.
void LignesView::glisserPoignee(const QString &cle, PoigneeLargeurColonne *poignee, qreal distance)
{
    const auto colonnes = m_modele->colonnes();
    for (const auto &c : colonnes) {
        if (c.spec.cle != cle)
            continue;
        // The width when the drag began: the one drawn before its first report.
        if (!m_departGlissement)
            m_departGlissement = m_etat->largeurAffichee(c, colonnes);
        // Copied before the reset below, which empties the stored width on the last report of the
        // drag or when the grip is gone.
        const double depart = *m_departGlissement;
        if (!poignee || !poignee->enGlissement())
            m_departGlissement.reset();
        m_etat->redimensionnerColonne(c, distance, depart);
        return;
    }
}

QMenu *LignesView::menuColonnes(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QSet<QString> visibles = m_etat->clesVisibles();
    for (const auto &c : m_etat->colonnesDisponibles()) {
        const QString cle = c.spec.cle;
        // A single & in a menu text marks a shortcut letter, so "A & B" is written "A && B" to
        // show as it is.
        QAction *a = menu->addAction(ColonneSpec::titreCourt(c.spec.titre).replace(u'&', u"&&"_s));
        a->setCheckable(true);
        // Set before toggled is connected, so filling the menu does not call montrerColonne.
        a->setChecked(visibles.contains(cle));
        // The last visible column cannot be unticked, so the menu never leaves the table without
        // columns.
        a->setEnabled(!(visibles.size() == 1 && visibles.contains(cle)));
        QPointer<LignesEtat> etat(m_etat);
        connect(a, &QAction::toggled, menu, [etat, cle](bool v) {
            if (etat)
                etat->montrerColonne(cle, v);
        });
    }
    menu->addSeparator();
    QPointer<LignesView> moi(this);
    menu->addAction(u"Mémoriser la présentation"_s, menu, [moi] {
        if (moi)
            ColonnesStore::confirmerMemorisation(moi->m_etat->memoriserPresentation(), moi);
    });
    return menu;
}

QMenu *LignesView::menuLigne(const LigneBrute &ligne, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QPointer<LignesEtat> etat(m_etat);
    // The line's document is taken now: chosen after a move, the menu still acts on it.
    const std::optional<LignesEtat::Document> document = m_etat->documentAffiche();
    // The line is captured by value: the action works on the line as it was when the menu opened,
    // even if the document's list has changed since.
    QAction *modifier = menu->addAction(u"Modifier la ligne…"_s, menu, [etat, ligne, document] {
        if (etat && document)
            etat->ouvrirLigne(ligne, *document);
    });
    menu->addSeparator();
    QAction *supprimer = menu->addAction(u"Supprimer la ligne"_s, menu, [etat, ligne, document] {
        if (etat && document)
            etat->lancer(etat->supprimerLigne(ligne, *document));
    });
    // Without a shown document both entries stay visible but greyed, and their callbacks test for
    // it as well.
    modifier->setEnabled(document.has_value());
    supprimer->setEnabled(document.has_value());
    return menu;
}

void LignesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_etat->definirLargeurTableau(m_table->viewport()->width());
}

// Watches three kinds of object: the table's viewport, whose width can change without this
// widget's (a vertical scroll bar appearing), the header's viewport, whose height sets that of the
// grips, and the grips themselves. A press on a grip forgets the starting width, so a drag that
// ended without a last report does not pass it to the next one.
bool LignesView::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_table->viewport() && event->type() == QEvent::Resize)
        m_etat->definirLargeurTableau(m_table->viewport()->width());
    else if (objet == m_table->horizontalHeader()->viewport() && event->type() == QEvent::Resize)
        placerPoignees();
    else if (event->type() == QEvent::MouseButtonPress &&
             m_poignees.contains(qobject_cast<PoigneeLargeurColonne *>(objet)))
        m_departGlissement.reset(); // a new drag
    // Nothing is consumed here: the watched objects still get their events.
    return QWidget::eventFilter(objet, event);
}

#include "moc_LignesView.cpp"
