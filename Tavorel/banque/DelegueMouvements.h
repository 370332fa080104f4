#pragma once

#include "listes/DelegueGrille.h"

#include <QCache>
#include <QFont>
#include <QTextLayout>

// The plain text cells of the bank table, each laid out once where the style lays a cell's text
// out several times: every keystroke of the search repaints all the visible rows. Selection and
// colours are the list grid's; a cell with anything but text (a symbol, the focus frame) goes the
// style's way.
class DelegueMouvements : public DelegueGrille
{
public:
    using DelegueGrille::DelegueGrille;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    // What a cell's layout depends on besides the table's font.
    struct Cle
    {
        QString texte;
        int largeur = 0;
        int alignement = 0;
        bool droiteAGauche = false;
        bool retour = false;
        bool operator==(const Cle &) const = default;
        friend size_t qHash(const Cle &c, size_t graine = 0)
        {
            return qHashMulti(graine, c.texte, c.largeur, c.alignement, c.droiteAGauche, c.retour);
        }
    };
    // A cell's text laid out, its glyphs kept; `tient` when it holds on one line uncut.
    struct Mise
    {
        QTextLayout mise;
        bool tient = false;
    };

    // The texts last drawn, laid out: a search shows the same dates, names and labels again from
    // one keystroke to the next, and shaping is most of a cell's cost. A few screens' worth.
    mutable QCache<Cle, Mise> m_mises{2000};
    mutable QFont m_police;
};
