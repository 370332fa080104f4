/*
 * Draws a symbol instead of the title for the columns whose title is a key of m_symboles.
 * ajouterSymboles() fills that map, and painting and tooltips both ask symbole(), which looks up
 * the title the model gives at that moment. The symbol thus follows its title wherever the column
 * moves, and no column number is stored.
 */
#include "listes/EnteteGrille.h"

#include "commun/Icones.h"
#include "commun/TexteEnClair.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// 12 points in the list's 15-point text.
constexpr int coteIcone = 14;

} // namespace

EnteteGrille::EnteteGrille(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{}

QIcon EnteteGrille::icone(const QString &symbole)
{
    return Icones::icone(symbole);
}

void EnteteGrille::ajouterSymboles(const QHash<QString, QString> &symboles)
{
    bool change = false;
    for (auto it = symboles.cbegin(); it != symboles.cend(); ++it) {
        if (m_symboles.contains(it.key()))
            continue;
        m_symboles.insert(it.key(), it.value());
        change = true;
    }
    if (change)
        viewport()->update();
}

QString EnteteGrille::titre(int logique) const
{
    return model() ? model()->headerData(logique, orientation(), Qt::DisplayRole).toString()
                   : QString();
}

QString EnteteGrille::symbole(int logique) const
{
    if (m_symboles.isEmpty())
        return {};
    return m_symboles.value(titre(logique));
}

void EnteteGrille::paintSection(QPainter *painter, const QRect &rect, int logique) const
{
    const QString nom = symbole(logique);
    const QIcon image = nom.isEmpty() ? QIcon() : icone(nom);
    if (image.isNull()) {
        QHeaderView::paintSection(painter, rect, logique);
        return;
    }
    // The section's frame and background as the style draws them, without the title.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logique;
    option.state |= QStyle::State_Raised;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    // QRect::center() rounds down, so the + 1 evens out the margins: in a section 100 wide
    // starting at 0, the centre is 49, the icon covers 43 to 56, and 43 pixels stay free on either
    // side.
    const QRect zone(rect.center().x() - coteIcone / 2 + 1, rect.center().y() - coteIcone / 2 + 1,
                     coteIcone, coteIcone);
    image.paint(painter, zone, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

bool EnteteGrille::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *aide = static_cast<QHelpEvent *>(event);
        const int logique = logicalIndexAt(aide->pos());
        if (logique >= 0 && !symbole(logique).isEmpty()) {
            // True ends the event here, so the base class does not show a tooltip of its own.
            // logicalIndexAt() gives -1 outside the sections; that case goes to the base class, as
            // do columns that show their title.
            QToolTip::showText(aide->globalPos(), TexteEnClair::riche(titre(logique)), this);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

#include "moc_EnteteGrille.cpp"
