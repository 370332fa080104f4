#include "app/Demarrage.h"

#include <QLabel>

QWidget *creerFenetreDemarrage()
{
    auto *fenetre = new QLabel(QStringLiteral("Tavorel démarre…"));
    fenetre->setAlignment(Qt::AlignCenter);
    fenetre->setWindowTitle(QStringLiteral("Tavorel"));
    fenetre->resize(560, 740);
    return fenetre;
}
