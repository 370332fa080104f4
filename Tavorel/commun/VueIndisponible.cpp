/*
 * Builds a centred column of three labels (symbol, title, description) and fills it through
 * definir(), which replaces all three at once. The constructor leaves symbol and description
 * hidden, so a new view shows nothing until definir() is called. The labels themselves hold the
 * title and description that the getters return, while the symbol's name is kept apart because its
 * label holds a picture.
 */
#include "commun/VueIndisponible.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"

#include <QLabel>
#include <QVBoxLayout>

VueIndisponible::VueIndisponible(QWidget *parent)
    : QWidget(parent), m_symbole(new QLabel(this)), m_titre(new QLabel(this)),
      m_description(new QLabel(this))
{
    auto *centre = new QVBoxLayout(this);
    centre->addStretch(1);
    for (QLabel *l : {m_symbole, m_titre, m_description}) {
        l->setAlignment(Qt::AlignCenter);
        // Plain text shows a title or description holding tags or "&lt;" literally instead of as
        // rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        centre->addWidget(l);
    }
    centre->addStretch(1);
    m_symbole->setObjectName(QStringLiteral("symbole"));
    m_titre->setObjectName(QStringLiteral("titre"));
    m_description->setObjectName(QStringLiteral("description"));
    QFont grand = m_titre->font();
    grand.setBold(true);
    grand.setPointSizeF(grand.pointSizeF() * 1.3);
    m_titre->setFont(grand);
    rendreSecondaire(m_description);
    m_symbole->hide();
    m_description->hide();
}

void VueIndisponible::definir(const QString &symbole, const QString &titre,
                              const QString &description)
{
    m_nomSymbole = symbole;
    m_symbole->setVisible(!symbole.isEmpty());
    // The icon is drawn in the palette's secondary colour as it stands at this call. With an empty
    // name the old pixmap stays in the hidden label.
    if (!symbole.isEmpty())
        m_symbole->setPixmap(
            Icones::icone(symbole, couleurTexteSecondaire(palette())).pixmap(40, 40));
    m_titre->setText(titre);
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

QString VueIndisponible::titre() const
{
    return m_titre->text();
}

QString VueIndisponible::description() const
{
    return m_description->text();
}

#include "moc_VueIndisponible.cpp"
