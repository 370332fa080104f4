#include "listes/EnteteGrille.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Header symbols → freedesktop icon names found in the installed themes.
const QHash<QString, QString> &nomsIcones()
{
    static const QHash<QString, QString> table = {
        {u"checkmark.square"_s, u"checkbox"_s},
        {u"checkmark.circle"_s, u"emblem-checked"_s},
        {u"archivebox"_s, u"archive-insert"_s},
        {u"globe"_s, u"globe"_s},
        {u"exclamationmark.triangle"_s, u"emblem-warning"_s},
        {u"bell"_s, u"notifications"_s},
        {u"trash"_s, u"delete"_s},
        {u"shippingbox"_s, u"package-x-generic"_s},
        {u"book.closed"_s, u"bookmarks"_s},
        {u"barcode"_s, u"view-barcode"_s},
        {u"tag"_s, u"tag"_s},
        {u"cube.box"_s, u"package"_s},
        {u"wrench.and.screwdriver"_s, u"tools"_s},
        {u"pin"_s, u"pin"_s},
        {u"star"_s, u"rating"_s},
        {u"phone"_s, u"call-start"_s},
        {u"square.on.square"_s, u"edit-copy"_s},
        {u"calendar.badge.clock"_s, u"view-calendar-time-spent"_s},
        {u"magnifyingglass"_s, u"edit-find"_s},
        {u"eye.slash"_s, u"view-hidden"_s},
        {u"list.bullet.indent"_s, u"format-indent-more"_s},
        {u"link"_s, u"link"_s},
    };
    return table;
}

// 12 points in the list's 15-point text.
constexpr int coteIcone = 14;

} // namespace

EnteteGrille::EnteteGrille(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{}

QIcon EnteteGrille::icone(const QString &symbole)
{
    const QString nom = nomsIcones().value(symbole);
    if (nom.isEmpty())
        return {};
    return QIcon::fromTheme(nom);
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
            QToolTip::showText(aide->globalPos(), Qt::convertFromPlainText(titre(logique)), this);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}
