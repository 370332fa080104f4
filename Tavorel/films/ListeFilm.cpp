/*
 * Shows a fixed-height list whose rows each end in a delete button, and turns drags, clicks and
 * edits into signals for the owner. A drop or a button click leaves the rows as they are and only
 * emits row numbers; the owner answers by passing new contents. An in-place edit differs, since
 * the row already holds the new text when its signal goes out. The delegate paints the rows, and
 * the widget reuses the delegate's button rectangle for hit testing, so the clickable area is the
 * drawn one.
 */
#include "films/ListeFilm.h"

#include "commun/Icones.h"
#include "gestion/SaisieFigee.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// The type has a role of its own beside the item's text, so editing a row changes the value and
// leaves the type alone.
constexpr int roleType = Qt::UserRole + 1;
constexpr int coteBouton = 16;

class DelegueFilm : public QStyledItemDelegate
{
public:
    DelegueFilm(bool avecTypes, QObject *parent) : QStyledItemDelegate(parent), m_avecTypes(avecTypes) {}

    static QRect bouton(const QRect &ligne)
    {
        // In a row 300 pixels wide starting at x = 0, right() is 299, so the button starts at 299
        // - 16 - 6 = 277 and covers x 277 to 292.
        return QRect(ligne.right() - coteBouton - 6, ligne.center().y() - coteBouton / 2 + 1,
                     coteBouton, coteBouton);
    }

    QRect zoneTexte(const QRect &ligne) const
    {
        // The 30 pixels taken off the right keep the text clear of the button: in the same 300
        // pixel row it stops at x 269. With types the left edge moves from 6 to 6 + 170 + 6 = 182,
        // past the type column.
        QRect r = ligne.adjusted(6, 0, -(coteBouton + 14), 0);
        if (m_avecTypes)
            r.setLeft(r.left() + ListeFilm::largeurType + 6);
        return r;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The text is taken out of the option so that the style draws only the background and
        // selection; left in, it would be painted a second time under the two columns drawn below.
        const QString texte = o.text;
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        const QRect zone = zoneTexte(option.rect);
        if (m_avecTypes) {
            const QString type = index.data(roleType).toString();
            QRect rt(option.rect.left() + 6, option.rect.top(), ListeFilm::largeurType, option.rect.height());
            p->setPen(option.palette.color(QPalette::PlaceholderText));
            p->drawText(rt, Qt::AlignLeft | Qt::AlignVCenter,
                        option.fontMetrics.elidedText(type, Qt::ElideRight, rt.width()));
        }
        p->setPen(option.palette.color(QPalette::Text));
        p->drawText(zone, Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(texte, Qt::ElideRight, zone.width()));
        // Greyed while the form is frozen: the button takes no click then.
        Icones::icone(u"minus.circle"_s)
            .paint(p, bouton(option.rect), Qt::AlignCenter,
                   SaisieFigee::figee(o.widget) ? QIcon::Disabled : QIcon::Normal);
        p->restore();
    }

    void updateEditorGeometry(QWidget *editeur, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        // The editor covers the value only, so the type and the button stay visible during an
        // edit.
        editeur->setGeometry(zoneTexte(option.rect));
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *champ = new QLineEdit(parent);
        champ->setFrame(false);
        return champ;
    }

private:
    bool m_avecTypes;
};

} // namespace

ListeFilm::ListeFilm(bool avecTypes, QWidget *parent) : QListWidget(parent), m_avecTypes(avecTypes)
{
    setItemDelegate(new DelegueFilm(avecTypes, this));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(170);
    setUniformItemSizes(true);
    setEditTriggers(avecTypes ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                    QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    // Filling the list also raises itemChanged, through setData, the tooltip and the flags. The
    // m_remplissage test keeps that from being reported as an edit by the user.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_remplissage && m_avecTypes)
            Q_EMIT valeurModifiee(row(item), item->text());
    });
}

void ListeFilm::definirNoms(const QStringList &noms)
{
    QList<std::pair<QString, QString>> lignes;
    for (const QString &n : noms)
        lignes.append({QString(), n});
    definirInfos(lignes);
}

void ListeFilm::definirInfos(const QList<std::pair<QString, QString>> &infos)
{
    // Equal contents return early because clear() would drop the selection and close an editor
    // that is open in a row.
    bool memes = count() == infos.size();
    for (int i = 0; memes && i < count(); ++i)
        memes = item(i)->data(roleType).toString() == infos.at(i).first && item(i)->text() == infos.at(i).second;
    if (memes)
        return;
    m_remplissage = true;
    const int courante = currentRow();
    clear();
    for (const auto &[type, valeur] : infos) {
        auto *ligne = new QListWidgetItem(valeur, this);
        ligne->setData(roleType, type);
        ligne->setToolTip(type.isEmpty() ? valeur : type);
        ligne->setFlags(ligne->flags() | Qt::ItemIsDragEnabled |
                        (m_avecTypes ? Qt::ItemIsEditable : Qt::NoItemFlags));
    }
    // The current row is restored by number, not by content. If row 2 of 5 goes, the row that
    // followed it becomes current; if row 4 goes, the count is 4 and no row is selected again.
    if (courante >= 0 && courante < count())
        setCurrentRow(courante);
    m_remplissage = false;
}

QRect ListeFilm::rectSuppression(int ligne) const
{
    return DelegueFilm::bouton(visualItemRect(item(ligne)));
}

void ListeFilm::dropEvent(QDropEvent *event)
{
    if (event->source() != this || SaisieFigee::figee(this)) {
        event->ignore();
        return;
    }
    QSet<int> sources;
    for (const QModelIndex &i : selectedIndexes())
        sources.insert(i.row());
    const QPoint p = event->position().toPoint();
    const QModelIndex cible = indexAt(p);
    // The destination is an insertion point counted before anything moves. The lower half of row 2
    // gives 3, its upper half gives 2, and a drop below the last row gives count().
    int destination = int(count());
    if (cible.isValid()) {
        const QRect r = visualRect(cible);
        destination = p.y() > r.center().y() ? cible.row() + 1 : cible.row();
    }
    // The window moves the rows in its state and draws them again.
    event->setDropAction(Qt::IgnoreAction);
    // With the action ignored, the view that started the drag does not delete the dragged rows
    // when the drag ends.
    event->accept();
    if (!sources.isEmpty())
        Q_EMIT deplacement(sources, destination);
}

bool ListeFilm::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const auto *souris = static_cast<QMouseEvent *>(event);
        const QModelIndex i = indexAt(souris->position().toPoint());
        // Both press and release over a button stop here, so pressing it neither selects the row
        // nor starts a drag. The signal leaves on release; while the form is frozen the events are
        // still swallowed but nothing is emitted.
        if (i.isValid() && rectSuppression(i.row()).contains(souris->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease && !SaisieFigee::figee(this))
                Q_EMIT suppression(i.row());
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}
