#pragma once

#include "onglets/SoldesAnciennete.h"

#include <QList>
#include <QWidget>

class QLabel;
struct FormatMonnaie;

// The strip under the orders list: "Soldes :", the balance of each age bracket over its label,
// then the total. Zero amounts show empty.
class BandeauAnciennete : public QWidget
{
    Q_OBJECT

public:
    explicit BandeauAnciennete(QWidget *parent = nullptr);

    void definir(const SoldesAnciennete::Totaux &totaux, const FormatMonnaie &format);
    // The amounts as shown: the four brackets, then the total.
    QStringList montants() const;

private:
    QList<QLabel *> m_montants;
};
