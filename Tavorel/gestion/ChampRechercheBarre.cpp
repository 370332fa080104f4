/*
 * A line edit that forwards its text changes as texteSaisi and takes the focus when the counter it
 * is handed changes.
 */
#include "gestion/ChampRechercheBarre.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

ChampRechercheBarre::ChampRechercheBarre(int focus, int largeur, QWidget *parent)
    : QLineEdit(parent), m_dernierFocus(focus)
{
    setObjectName(u"champRecherche"_s);
    setPlaceholderText(u"Rechercher"_s);
    setClearButtonEnabled(true);
    setFixedWidth(largeur);
    QFont f = font();
    f.setPointSizeF(11);
    setFont(f);
    connect(this, &QLineEdit::textChanged, this, &ChampRechercheBarre::texteSaisi);
}

void ChampRechercheBarre::definirTexte(const QString &texte)
{
    // A differing text passes through textChanged, so texteSaisi goes out as it does for typing.
    if (text() != texte)
        setText(texte);
}

void ChampRechercheBarre::definirFocus(int focus)
{
    if (focus == m_dernierFocus)
        return;
    m_dernierFocus = focus;
    // By the time this runs the field may be deleted or its window hidden; either way the focus
    // request is dropped.
    QTimer::singleShot(0, this, [moi = QPointer(this)] {
        if (moi && moi->window()->isVisible())
            moi->setFocus(Qt::OtherFocusReason);
    });
}

#include "moc_ChampRechercheBarre.cpp"
