/*
 * Lays out two icon buttons in a row and forwards their clicks to two functions supplied by the
 * owner. The row keeps no state of its own beyond the buttons, whose enabling the owner sets
 * through definirPossibles.
 */
#include "infos/BoutonsListe.h"

#include "commun/Icones.h"
#include "gestion/BoutonAere.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// The help text doubles as the accessible name, since the button is given an icon and no text.
QToolButton *bouton(const QString &symbole, int taille, const QString &aide, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(Icones::icone(symbole));
    b->setIconSize(QSize(taille, taille));
    b->setToolTip(aide);
    b->setAccessibleName(aide);
    BoutonAere::appliquer(b);
    return b;
}

} // namespace

BoutonsListe::BoutonsListe(const QString &aideAjout, const QString &aideSuppression,
                           QWidget *parent)
    : QWidget(parent)
{
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(8);
    m_ajout = bouton(QStringLiteral("plus"), 14, aideAjout, this);
    m_suppression = bouton(QStringLiteral("trash"), 13, aideSuppression, this);
    rang->addWidget(m_ajout);
    rang->addWidget(m_suppression);
    // The function is looked up at the click, so it can be set or replaced after construction; an
    // empty one does nothing.
    connect(m_ajout, &QToolButton::clicked, this, [this] {
        if (ajouter)
            ajouter();
    });
    connect(m_suppression, &QToolButton::clicked, this, [this] {
        if (supprimer)
            supprimer();
    });
}

void BoutonsListe::definirPossibles(bool ajout, bool suppression)
{
    m_ajout->setEnabled(ajout);
    m_suppression->setEnabled(suppression);
}

#include "moc_BoutonsListe.cpp"
