#pragma once

#include "listes/DelegueGrille.h"

#include <QCache>
#include <QFont>
#include <QTextLayout>

// The plain text cells of a large table, each laid out once where the style lays a cell's text
// out several times: a search keystroke or a filter repaints all the visible rows. A selected
// row takes the list grid's colour, or is left to the style for a table without the grid; a cell
// with anything but text (a symbol, the focus frame) goes the style's way.
class DelegueTextes : public DelegueGrille
{
public:
    enum class Selection
    {
        grille,
        style,
    };

    explicit DelegueTextes(QObject *parent = nullptr, Selection selection = Selection::grille)
        : DelegueGrille(parent), m_selection(selection)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    // What a cell's layout depends on.
    struct Cle
    {
        QString texte;
        QFont police;
        int largeur = 0;
        int alignement = 0;
        bool droiteAGauche = false;
        bool retour = false;
        bool operator==(const Cle &) const = default;
        friend size_t qHash(const Cle &c, size_t graine = 0)
        {
            return qHashMulti(graine, c.texte, c.police, c.largeur, c.alignement, c.droiteAGauche,
                              c.retour);
        }
    };
    // A cell's text laid out, its glyphs kept; `tient` when it holds on one line uncut.
    struct Mise
    {
        QTextLayout mise;
        bool tient = false;
    };

    Selection m_selection;
    // The texts last drawn, laid out: a search shows the same dates, names and labels again from
    // one keystroke to the next, and shaping is most of a cell's cost. A few screens' worth, in
    // any of the table's fonts.
    mutable QCache<Cle, Mise> m_mises{2000};
};
