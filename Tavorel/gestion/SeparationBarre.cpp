/*
 * An empty widget of fixed width that lets mouse events through to what lies beneath.
 */
#include "gestion/SeparationBarre.h"

SeparationBarre::SeparationBarre(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(largeur);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

#include "moc_SeparationBarre.cpp"
