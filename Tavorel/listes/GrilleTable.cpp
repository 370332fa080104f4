/*
 * Dresses one QTableView with its own delegate, a replaced header and a transparent overlay that
 * draws the column lines. Header signals, horizontal scrolling and filtered events lead to
 * placerTraits(), which fits the overlay to the header and rows and repaints it. Work that needs
 * the columns to exist goes through planifier(): a zero-delay single-shot timer gathers requests
 * into one run of appliquerDisposition(). The constructor replaces the header before connecting to
 * it, because the old one goes away. The table is looked up again at each use, since timers and
 * events can come while it is being destroyed.
 */
#include "listes/GrilleTable.h"

#include "listes/ColonnesStore.h"
#include "listes/DelegueGrille.h"
#include "listes/EnteteGrille.h"

#include "session/ApparenceApplication.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {

// The column lines, drawn over the header and the rows. It takes no clicks and lives as a child
// of the table (not of its viewport), so scrolling the rows does not carry it along.
class TraitsGrille : public QWidget
{
public:
    explicit TraitsGrille(QTableView *table) : QWidget(table), m_objetTable(table)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto *table = qobject_cast<QTableView *>(m_objetTable.data());
        if (!table)
            return;
        QHeaderView *entete = table->horizontalHeader();
        QPainter p(this);
        const QColor couleur = GrilleTable::couleurTrait(table->palette());
        // The viewport, the header and this overlay share the table as parent, so subtracting the
        // overlay's position turns table coordinates into overlay ones. With the overlay at (1, 1)
        // and the viewport at (1, 25), the rows start at (0, 24).
        const QRect lignes = table->viewport()->geometry().translated(-pos());
        const QRect haut = !entete->isHidden() ? entete->geometry().translated(-pos()) : QRect();
        for (int v = 0; v < entete->count(); ++v) {
            const int logique = entete->logicalIndex(v);
            if (entete->isSectionHidden(logique))
                continue;
            // Right edge of the column in the viewport; the header scrolls with the rows.
            const int x =
                entete->sectionViewportPosition(logique) + entete->sectionSize(logique) - 1;
            // No line on the left border, nor for a column ending at the right border.
            if (x > 0 && x < lignes.width() - 1)
                p.fillRect(lignes.x() + x, lignes.y(), 1, lignes.height(), couleur);
            // A hidden header leaves the rectangle null, which is not valid, so nothing is drawn
            // for it.
            if (haut.isValid()) {
                const int xh = haut.x() + entete->viewport()->x() + x;
                if (xh >= haut.left() && xh <= haut.right())
                    p.fillRect(xh, haut.y(), 1, haut.height(), couleur);
            }
        }
    }

private:
    QPointer<QObject> m_objetTable;
};

// The new header takes over what the list had set on its header.
EnteteGrille *remplacerEntete(QTableView *table)
{
    // A header already of the right class is returned as it is, with its connections and state.
    QHeaderView *ancien = table->horizontalHeader();
    if (auto *entete = qobject_cast<EnteteGrille *>(ancien))
        return entete;
    auto *entete = new EnteteGrille(table);
    entete->setSectionsMovable(ancien->sectionsMovable());
    entete->setSectionsClickable(ancien->sectionsClickable());
    entete->setHighlightSections(ancien->highlightSections());
    entete->setSortIndicatorShown(ancien->isSortIndicatorShown());
    entete->setCascadingSectionResizes(ancien->cascadingSectionResizes());
    entete->setDefaultAlignment(ancien->defaultAlignment());
    entete->setMinimumSectionSize(ancien->minimumSectionSize());
    entete->setMaximumSectionSize(ancien->maximumSectionSize());
    entete->setDefaultSectionSize(ancien->defaultSectionSize());
    entete->setContextMenuPolicy(ancien->contextMenuPolicy());
    entete->setFont(ancien->font());
    // Both values are read before setHorizontalHeader(), which deletes the header the table owned;
    // `ancien` must not be used after that call.
    const bool cache = ancien->isHidden();
    const QByteArray etat = ancien->saveState();
    table->setHorizontalHeader(entete);
    // Restored once the header belongs to the table, because it then has the table's model and so
    // the sections the state describes.
    entete->restoreState(etat);
    entete->setHidden(cache);
    return entete;
}

} // namespace

GrilleTable::GrilleTable(QTableView *table, const QColor &teinte)
    : QObject(table), m_objetTable(table), m_delegue(new DelegueGrille(this)),
      m_prochain(new QTimer(this))
{
    Q_ASSERT(table);
    m_prochain->setSingleShot(true);
    // Zero delay means the next turn of the event loop, after the code now building the list has
    // returned.
    m_prochain->setInterval(0);
    connect(m_prochain, &QTimer::timeout, this, &GrilleTable::appliquerDisposition);

    m_delegue->setTeinte(teinte);
    table->setItemDelegate(m_delegue);
    table->setShowGrid(false);
    effacerSurlignage();
    table->setAlternatingRowColors(false);

    EnteteGrille *entete = remplacerEntete(table);
    m_traits = new TraitsGrille(table);
    const auto redessiner = [this] { placerTraits(); };
    ColonnesStore::suivreLargeursMasquees(entete);
    connect(entete, &QHeaderView::sectionResized, this, redessiner);
    connect(entete, &QHeaderView::sectionMoved, this, redessiner);
    connect(entete, &QHeaderView::geometriesChanged, this, redessiner);
    // A model that arrives or changes its columns later needs another pass: appliquerDisposition()
    // leaves the stored layout pending while there are no sections.
    connect(entete, &QHeaderView::sectionCountChanged, this, [this] {
        placerTraits();
        planifier();
    });
    // Scrolling sideways moves the column edges without resizing any widget, so the event filter
    // would not notice it.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, redessiner);
    // The rows and the header change size without the table doing so (a scroll bar appearing).
    table->installEventFilter(this);
    table->viewport()->installEventFilter(this);
    entete->installEventFilter(this);
    placerTraits();
    planifier();
}

QTableView *GrilleTable::table() const
{
    return qobject_cast<QTableView *>(m_objetTable.data());
}

EnteteGrille *GrilleTable::entete() const
{
    const QTableView *t = table();
    return t ? qobject_cast<EnteteGrille *>(t->horizontalHeader()) : nullptr;
}

QColor GrilleTable::couleurTrait(const QPalette &palette)
{
    const float blanc = ApparenceApplication::estSombre(palette) ? 0.34f : 0.8f;
    return QColor::fromRgbF(blanc, blanc, blanc, 1.0f);
}

void GrilleTable::setTeinte(const QColor &teinte)
{
    m_delegue->setTeinte(teinte);
    if (QTableView *t = table())
        t->viewport()->update();
}

void GrilleTable::setDisposition(const QString &ecran)
{
    // Giving the same name again must not reapply the stored layout, which would undo the widths
    // and order the user has set since.
    if (ecran == m_ecran)
        return;
    m_ecran = ecran;
    m_dispositionAppliquee = false;
    planifier();
}

void GrilleTable::setIcones(const QHash<QString, QString> &icones)
{
    m_icones = icones;
    planifier();
}

void GrilleTable::planifier()
{
    m_prochain->start();
}

bool GrilleTable::eventFilter(QObject *objet, QEvent *event)
{
    switch (event->type()) {
    // effacerSurlignage() sets the palette and so triggers this event again; the second pass finds
    // the highlight already transparent and stops.
    case QEvent::PaletteChange:
        // A list that sets its palette afterwards would bring the style's highlight back.
        if (objet == m_objetTable)
            effacerSurlignage();
        break;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        if (objet != m_traits)
            placerTraits();
        break;
    default:
        break;
    }
    // Events are only observed here: the base class returns false, so they still reach their
    // widget.
    return QObject::eventFilter(objet, event);
}

void GrilleTable::effacerSurlignage()
{
    QTableView *t = table();
    if (!t)
        return;
    QPalette p = t->palette();
    bool change = false;
    for (const auto groupe : {QPalette::Active, QPalette::Inactive}) {
        if (p.color(groupe, QPalette::Highlight).alpha() != 0) {
            p.setColor(groupe, QPalette::Highlight, Qt::transparent);
            change = true;
        }
    }
    if (change)
        t->setPalette(p);
}

void GrilleTable::placerTraits()
{
    QTableView *t = table();
    if (!t)
        return;
    // A header of 800 by 24 above rows of 800 by 576 gives an overlay of 800 by 600. With the
    // header hidden, the null rectangle leaves the viewport's geometry unchanged.
    const QRect zone = t->viewport()->geometry().united(
        !t->horizontalHeader()->isHidden() ? t->horizontalHeader()->geometry() : QRect());
    if (m_traits->geometry() != zone)
        m_traits->setGeometry(zone);
    // Widgets the table adds later (corner, editors) would otherwise cover the lines.
    m_traits->raise();
    m_traits->show();
    // Repainted even when the geometry is the same, since a resized, moved or scrolled column
    // changes only where the lines fall.
    m_traits->update();
}

void GrilleTable::appliquerDisposition()
{
    QTableView *t = table();
    if (!t)
        return;
    ColonnesStore::attacherMenu(t, m_ecran);
    if (!m_icones.isEmpty())
        if (EnteteGrille *e = entete())
            e->ajouterSymboles(m_icones);
    // Once per screen: the user's own widths and order stay for the life of the table.
    if (!m_ecran.isEmpty() && !m_dispositionAppliquee && t->horizontalHeader()->count() > 0) {
        ColonnesStore::appliquer(t, m_ecran);
        // Set only after a real application; with no sections yet it stays false, and the
        // sectionCountChanged handler plans a new attempt.
        m_dispositionAppliquee = true;
    }
    placerTraits();
}

#include "moc_GrilleTable.cpp"
