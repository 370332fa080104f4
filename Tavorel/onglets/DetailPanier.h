#pragma once

#include "onglets/Panier.h"

#include "FormatMonnaie.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

// The lower pane of the baskets list: the one selected basket with its lines, shipping and
// total, and its two actions; else how many baskets are selected.
class DetailPanier : public QWidget
{
    Q_OBJECT

public:
    explicit DetailPanier(QWidget *parent = nullptr);

    // Shows `panier`, or, without one, the count of `selectionnes`.
    void afficher(const std::optional<Panier> &panier, int selectionnes, const FormatMonnaie &format);

    // The text shown without a basket: "Sélectionnez un panier", "2 paniers sélectionnés".
    static QString texteSansPanier(int selectionnes);
    // A quantity in the user's number format: 2 without decimals, 1.5 with its separator.
    static QString texteQuantite(double quantite);

Q_SIGNALS:
    void commandeDemandee(const Panier &panier);
    void suppressionDemandee(const Panier &panier);

private:
    void vider();

    QVBoxLayout *m_pile = nullptr;
    QWidget *m_contenu = nullptr;
};
