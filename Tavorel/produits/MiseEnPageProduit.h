#pragma once

#include "commun/TexteSecondaire.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

// The few layout pieces the product window's views share.
namespace MiseEnPageProduit {

// A box layout on `w` flush with its edges; a negative spacing keeps the style's.
template <typename Boite>
Boite *sansMarges(QWidget *w, int espacement = -1)
{
    auto *b = new Boite(w);
    b->setContentsMargins(0, 0, 0, 0);
    if (espacement >= 0)
        b->setSpacing(espacement);
    return b;
}

// A label column of fixed width, its text followed by " :" and aligned on the field.
inline QWidget *ligneLibellee(const QString &libelle, int largeur, QWidget *contenu, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *h = sansMarges<QHBoxLayout>(ligne, 8);
    auto *l = new QLabel(libelle.isEmpty() ? QString() : libelle + QStringLiteral(" :"), ligne);
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(largeur);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rendreSecondaire(l);
    h->addWidget(l);
    // A field of fixed width keeps to the left; the others take the row.
    if (contenu->maximumWidth() < QWIDGETSIZE_MAX) {
        h->addWidget(contenu);
        h->addStretch(1);
    } else {
        h->addWidget(contenu, 1);
    }
    return ligne;
}

// A plain-text label in the secondary colour.
inline QLabel *secondaire(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    rendreSecondaire(l);
    return l;
}

} // namespace MiseEnPageProduit
