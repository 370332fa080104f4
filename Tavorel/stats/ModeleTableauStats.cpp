/*
 * Hands a ready-made TableauStats to Qt views and dresses its cells. definir() swaps the whole
 * table inside a model reset, and data() then answers from it: texts, alignment, and two roles of
 * its own for the tint and the total row. The delegate reads those two roles while preparing a
 * cell and turns them into a text colour and a bold font, so both classes must agree on what the
 * role values mean.
 */
#include "stats/ModeleTableauStats.h"
#include "stats/TeinteStats.h"

#include "session/ApparenceApplication.h"

#include <QFontDatabase>
#include <QFontMetricsF>

void ModeleTableauStats::definir(TableauStats tableau)
{
    beginResetModel();
    m_tableau = std::move(tableau);
    endResetModel();
}

int ModeleTableauStats::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children: another count here would make the
    // table a tree.
    return parent.isValid() ? 0 : int(m_tableau.lignes.size());
}

int ModeleTableauStats::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tableau.titres.size());
}

QVariant ModeleTableauStats::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tableau.lignes.size())
        return {};
    const auto &ligne = m_tableau.lignes[index.row()];
    // A row may hold fewer cells than there are titles; the columns past its end come out empty.
    if (index.column() >= ligne.size())
        return {};
    const TableauStats::Cellule &c = ligne[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return c.texte;
    case Qt::TextAlignmentRole: {
        const auto a = m_tableau.alignements.value(index.column());
        const Qt::Alignment h = a == TableauStats::Alignement::fin      ? Qt::AlignRight
                                : a == TableauStats::Alignement::centre ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case RoleTeinte:
        // `primaire` overrides the secondary tint alone: such a cell gives -1, which the delegate
        // does not fade, while a primary cell with another tint keeps it.
        return c.primaire && c.teinte == StatsCalculs::Teinte::secondaire ? -1 : int(c.teinte);
    case RoleTotal:
        return m_tableau.total && index.row() == m_tableau.lignes.size() - 1;
    default:
        return {};
    }
}

QVariant ModeleTableauStats::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section >= m_tableau.titres.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_tableau.titres[section];
    if (role == Qt::TextAlignmentRole) {
        const auto a = m_tableau.alignements.value(section);
        return QVariant::fromValue(
            (a == TableauStats::Alignement::fin      ? Qt::AlignRight
             : a == TableauStats::Alignement::centre ? Qt::AlignHCenter
                                                      : Qt::AlignLeft) |
            Qt::AlignVCenter);
    }
    return {};
}

QFont DelegueTableauStats::policeChiffres(const QFont &base)
{
    QFont f = base;
    // The 1 is usually the narrowest of proportional digits, so its advance is compared with that
    // of the 8; when they match, the base font is returned as it is.
    if (QFontMetricsF(f).horizontalAdvance(QLatin1Char('1')) ==
        QFontMetricsF(f).horizontalAdvance(QLatin1Char('8')))
        return f;
    QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixe.setPointSizeF(base.pointSizeF());
    return fixe;
}

void DelegueTableauStats::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    // The base call fills the option from the model, so it must run before the colour and font are
    // adjusted below.
    QStyledItemDelegate::initStyleOption(option, index);
    const bool sombre = ApparenceApplication::estSombre(option->palette);
    const int teinte = index.data(ModeleTableauStats::RoleTeinte).toInt();
    QColor couleur = option->palette.color(QPalette::Text);
    if (const auto c = couleurTeinte(StatsCalculs::Teinte(teinte), sombre))
        couleur = *c;
    else if (teinte == int(StatsCalculs::Teinte::secondaire))
        couleur.setAlphaF(0.55f);
    option->palette.setColor(QPalette::Text, couleur);
    // The first column holds the labels and keeps the view's font.
    if (index.column() > 0) {
        if (m_base != option->font) {
            m_base = option->font;
            m_chiffres = policeChiffres(m_base);
        }
        option->font = m_chiffres;
    }
    // Bold is set last: the digit font above replaces option->font whole and would drop it.
    if (index.data(ModeleTableauStats::RoleTotal).toBool())
        option->font.setBold(true);
}

#include "moc_ModeleTableauStats.cpp"
