#pragma once

// A generated product catalogue of 50,000 rows, shared by the product benchmarks: accented
// designations, references in capitals, a barcode on two rows in three, one code in 25
// beginning with "x", one product in 10 out of the catalogue. Exactly 60 references begin with
// "pen".
#include "LigneBrute.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace generateur {

inline QList<LigneBrute> produits()
{
    const char *familles[] = {"Écrou", "Vis à tête fraisée", "Rondelle élastique", "Clé à œil",
                              "Mèche béton", "Chevillé nylon", "Équerre d'assemblage",
                              "Tournevis isolé", "Pâte à joint", "Câble électrique"};
    const char *matieres[] = {"inox", "acier zingué", "laiton", "aluminium anodisé", "fonte"};
    QList<LigneBrute> l;
    l.reserve(50000);
    quint32 graine = 2026;
    auto tirer = [&](quint32 n) {
        graine = graine * 1664525u + 1013904223u;
        return (graine >> 8) % n;
    };
    for (int i = 0; i < 50000; ++i) {
        const QString famille = QString::fromUtf8(familles[tirer(10)]);
        const QString reference = i % 800 == 7 && i / 800 < 60
                                      ? QStringLiteral("PEN-%1").arg(i)
                                      : QString(famille.left(3).toUpper() + QStringLiteral("-%1").arg(i));
        const QString code =
            QString((i % 25 == 3 ? QStringLiteral("x") : QStringLiteral("P")) + QString::number(i));
        const QString designation = QString(famille + u' ' + QString::fromUtf8(matieres[tirer(5)]) +
                                            QStringLiteral(" %1 mm").arg(tirer(40) + 2));
        QJsonObject o{{QStringLiteral("Id"), i + 1},
                      {QStringLiteral("Code"), code},
                      {QStringLiteral("Référence"), reference},
                      {QStringLiteral("Désignation"), designation},
                      {QStringLiteral("Hors catalogue"), i % 10 == 9},
                      {QStringLiteral("Prix Vente HT"), double(tirer(100000)) / 100}};
        if (i % 3 != 0)
            o.insert(QStringLiteral("Code Barre"), QString::number(3760000000000LL + i));
        l.append(*LigneBrute::depuisJSON(o));
    }
    return l;
}

} // namespace generateur
