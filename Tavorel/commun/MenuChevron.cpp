#include "commun/MenuChevron.h"

#include "commun/Icones.h"

#include <QMenu>

using namespace Qt::StringLiterals;

MenuChevron::MenuChevron(QWidget *parent) : QToolButton(parent)
{
    setIcon(Icones::icone(u"chevron.down"_s));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    setMenu(new QMenu(this));
    actualiser();
}

void MenuChevron::definirChoix(const QStringList &choix)
{
    if (choix == m_choix && menu()->actions().size() == choix.size())
        return;
    m_choix = choix;
    QMenu *m = menu();
    m->clear();
    for (const QString &c : choix) {
        // A text is shown as it stands: "&" would otherwise underline the next letter.
        m->addAction(QString(c).replace(u'&', u"&&"_s), this, [this, c] {
            if (choisir)
                choisir(c);
        });
    }
    actualiser();
}

void MenuChevron::setMasquerSiVide(bool masquer)
{
    m_masquerSiVide = masquer;
    actualiser();
}

void MenuChevron::actualiser()
{
    if (!m_masquerSiVide) {
        setEnabled(!m_choix.isEmpty());
        return;
    }
    setEnabled(true);
    // Shown again only inside a parent: a button without one would open as a window.
    if (m_choix.isEmpty())
        hide();
    else if (parentWidget())
        show();
}

#include "moc_MenuChevron.cpp"
