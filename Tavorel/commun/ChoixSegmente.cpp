/*
 * Builds the row of buttons, each one's group id being its position in the list, so ids, indexes
 * and texts line up. The group is exclusive by default, so checking one button unchecks the
 * others.
 */
#include "commun/ChoixSegmente.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

ChoixSegmente::ChoixSegmente(const QStringList &choix, QWidget *parent)
    : QWidget(parent), m_textes(choix), m_groupe(new QButtonGroup(this))
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    for (int i = 0; i < choix.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setText(choix[i]);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_groupe->addButton(b, i);
        rangee->addWidget(b);
    }
    // An empty list has no button 0 to check; index() then returns -1.
    if (!choix.isEmpty())
        m_groupe->button(0)->setChecked(true);
    // idClicked fires on user clicks, not on setChecked(), so setIndex() stays silent.
    connect(m_groupe, &QButtonGroup::idClicked, this, &ChoixSegmente::indexChange);
}

int ChoixSegmente::index() const
{
    return m_groupe->checkedId();
}

void ChoixSegmente::setIndex(int index)
{
    // An index without a button leaves the choice as it was.
    if (auto *b = m_groupe->button(index))
        b->setChecked(true);
}

#include "moc_ChoixSegmente.cpp"
