#pragma once

#include "LigneBrute.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QPainter;
class QRect;

// The status picture of one row of a management list: what the row's archive, print, mail,
// due-date, conversion, order-state, novelty, pending and online markers become. A pure
// description, drawn by the grid's delegate with peindre(): no widget per row.
struct VueIconeEtat
{
    // One picture: a symbol of the Icones table or a filled dot.
    struct Element
    {
        enum class Genre { symbole, pastille };
        Genre genre = Genre::symbole;
        QString symbole;      // Icones name, for a symbol
        QColor couleur;       // the symbol's or dot's colour (alpha included)
        qreal taille = 0;     // points: a dot's diameter, a symbol's font size (0: the row's)
        QString aide;         // tooltip; empty: none
        bool gras = false;    // bold weight (the "checkmark" of a row neither printed nor sent)

        bool operator==(const Element &) const = default;
    };

    // The eight tabs whose lists carry a status column.
    static const QSet<QString> &ongletsAvecEtat();

    // The pictures of a row, left to right; `aujourdhui` dates the novelty and due rules.
    static QList<Element> contenu(const QString &onglet, const LigneBrute &ligne,
                                  QDate aujourdhui);
    // The send-and-archive code of a sales document row.
    static int etatEnvoi(const LigneBrute &ligne, const QString &colonneArchive);
    static std::optional<Element> iconeEnvoi(int code, const LigneBrute &ligne);
    static std::optional<QColor> couleurEtatCommande(const QString &etat);
    static std::optional<Element> pastilleEnLigne(const LigneBrute &ligne);

    // Draws the pictures centred in `cadre`, 2 points apart.
    static void peindre(QPainter &p, const QRect &cadre, const QList<Element> &elements);
    // The tooltip of the picture under `x` (relative to the cadre's left edge); the elements'
    // texts joined when `x` is none.
    static QString aide(const QList<Element> &elements, const QRect &cadre,
                        std::optional<int> x = std::nullopt);
};
