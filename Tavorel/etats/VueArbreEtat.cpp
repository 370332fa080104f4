/*
 * Shows the field tree and keeps its open nodes in step with the set of open keys held by m_arbre.
 * Opening or closing a node records its key; closing also makes the model drop the rows below.
 * When rows are inserted, rouvrir() looks up their keys and expands those recorded as open, which
 * in turn brings in the next level. A delegate draws the table's tab name beside a link and leaves
 * mouse clicks to the view.
 */
#include "etats/VueArbreEtat.h"

#include "etats/ModeleArbreEtat.h"

#include "ArbreEtat.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

namespace {

// A link's heading is followed by its table's tab name, smaller and dimmed.
class DelegueArbre : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const QString onglet = index.data(ModeleArbreEtat::roleOnglet).toString();
        if (onglet.isEmpty())
            return;
        QStyleOptionViewItem o = option;
        // Fills in the text, font and icon of this row; without it the text rectangle and o.text
        // would not describe the index.
        initStyleOption(&o, index);
        const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        const QRect texte = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        // Starts 8 pixels after the row's own text: a text at 40 that is 60 wide puts the name at
        // 108.
        const int x = texte.left() + o.fontMetrics.horizontalAdvance(o.text) + 8;
        p->save();
        p->setFont(petite(o.font));
        p->setPen(o.palette.color(QPalette::PlaceholderText));
        // In a narrow column the name may start beyond the right edge; the width is then 0 and not
        // negative.
        p->drawText(QRect(x, texte.top(), std::max(0, texte.right() - x), texte.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, onglet);
        p->restore();
    }

    // Reserves the same gap and reduced font that paint() uses; change both together or the name
    // gets cut.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString onglet = index.data(ModeleArbreEtat::roleOnglet).toString();
        if (!onglet.isEmpty())
            s.rwidth() += QFontMetrics(petite(option.font)).horizontalAdvance(onglet) + 8;
        return s;
    }

    // The whole row toggles on a click (the view's clicked()), the box included: the box alone
    // must not toggle it a second time.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return false;
        default:
            // Other events, such as keys, keep the base handling, which can tick a box through
            // setData().
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }

private:
    static QFont petite(QFont f)
    {
        // Scales to 11/13: a 13 point font becomes 11 points.
        f.setPointSizeF(f.pointSizeF() * 11 / 13);
        return f;
    }
};

} // namespace

VueArbreEtat::VueArbreEtat(ArbreEtat *arbre, ModeleArbreEtat *modele, QWidget *parent)
    : QTreeView(parent), m_arbre(arbre), m_modele(modele)
{
    setModel(modele);
    header()->hide();
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setIndentation(14);
    setItemDelegate(new DelegueArbre(this));
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        m_arbre->ouvrir(i.data(ModeleArbreEtat::roleCle).toString(), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        m_arbre->ouvrir(i.data(ModeleArbreEtat::roleCle).toString(), false);
        // The rows below are discarded, so the next opening builds them afresh and passes through
        // rouvrir() again.
        m_modele->fermer(i);
    });
    connect(this, &QTreeView::clicked, modele, &ModeleArbreEtat::basculerLigne);
    connect(modele, &QAbstractItemModel::rowsInserted, this, &VueArbreEtat::rouvrir);
    // The model filled its root before this connection existed, so the rows already there are
    // handled by hand. With no rows the range is 0 to -1 and the loop does not run.
    rouvrir({}, 0, modele->rowCount() - 1);
}

void VueArbreEtat::rouvrir(const QModelIndex &parent, int premier, int dernier)
{
    // Persistent, since rows may move or vanish before the timer fires; those that are gone are
    // skipped below.
    QList<QPersistentModelIndex> aOuvrir;
    for (int r = premier; r <= dernier; ++r) {
        const QModelIndex i = m_modele->index(r, 0, parent);
        // Value rows and the busy row have no key and are never reopened.
        const QString cle = i.data(ModeleArbreEtat::roleCle).toString();
        if (!cle.isEmpty() && m_arbre->ouverts().contains(cle))
            aOuvrir.append(i);
    }
    if (aOuvrir.isEmpty())
        return;
    // Outside the model's insertion: opening a node inserts its own rows.
    QTimer::singleShot(0, this, [this, aOuvrir] {
        for (const QPersistentModelIndex &i : aOuvrir)
            if (i.isValid())
                expand(i);
    });
}

QModelIndex VueArbreEtat::trouver(const QString &texte, const QModelIndex &parent) const
{
    // Looks at direct children only, and only at rows already built: a closed node is not opened
    // for the search.
    for (int r = 0; r < m_modele->rowCount(parent); ++r) {
        const QModelIndex i = m_modele->index(r, 0, parent);
        if (i.data().toString() == texte)
            return i;
    }
    return {};
}

#include "moc_VueArbreEtat.cpp"
