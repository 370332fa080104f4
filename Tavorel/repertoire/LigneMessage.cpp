/*
 * Shows one inline message, an icon beside wrapped text, whose hidden state means that there is
 * nothing to say. It starts hidden, and each call to afficher replaces the former message
 * entirely, so callers pass the whole current state.
 */
#include "repertoire/LigneMessage.h"

#include "commun/Icones.h"

#include <QHBoxLayout>
#include <QLabel>

LigneMessage::LigneMessage(QWidget *parent) : QWidget(parent)
{
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(6);
    m_symbole = new QLabel(this);
    m_texte = new QLabel(this);
    m_texte->setTextFormat(Qt::PlainText);
    m_texte->setWordWrap(true);
    m_texte->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ligne->addWidget(m_symbole, 0, Qt::AlignTop);
    ligne->addWidget(m_texte, 1);
    hide();
}

QColor LigneMessage::rouge()
{
    return QColor(224, 59, 48);
}

QColor LigneMessage::vert()
{
    return QColor(40, 160, 70);
}

void LigneMessage::afficher(const std::optional<QString> &erreur, const std::optional<QString> &info)
{
    // Presence decides, not content: an error that is set but empty still wins over an info.
    const std::optional<QString> &texte = erreur ? erreur : info;
    m_erreur = erreur.has_value();
    if (!texte) {
        m_texte->clear();
        hide();
        return;
    }
    const QColor couleur = m_erreur ? rouge() : vert();
    const QString symbole = m_erreur ? QStringLiteral("exclamationmark.triangle.fill")
                                     : QStringLiteral("checkmark.circle.fill");
    m_symbole->setPixmap(Icones::icone(symbole, couleur).pixmap(14, 14));
    // WindowText is the palette role a QLabel draws its text with.
    QPalette p = m_texte->palette();
    p.setColor(QPalette::WindowText, couleur);
    m_texte->setPalette(p);
    m_texte->setText(*texte);
    show();
}

QString LigneMessage::texte() const
{
    // isHidden tells whether this line itself was hidden, so the text can be read even while the
    // parent window is not on screen.
    return isHidden() ? QString() : m_texte->text();
}

#include "moc_LigneMessage.cpp"
