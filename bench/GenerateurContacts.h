#pragma once

// A generated directory shared by the benchmarks: French names, first names and towns, three
// phone and e-mail lines each, every seventh contact attached to a company.
#include "Contact.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

namespace generateur {

inline QList<Contact> annuaire(int nombre)
{
    const QStringList noms = {"Dupont", "Martin", "Bernard", "Thomas", "Petit", "Robert",
                              "Richard", "Durand", "Dubois", "Moreau", "Laurent", "Simon",
                              "Michel", "Lefèvre", "Leroy", "Roux", "David", "Bertrand",
                              "Morel", "Fournier", "Girard", "Bonnet", "Dupré", "Lambert"};
    const QStringList prenoms = {"Élodie", "Jean", "Marie", "Luc", "Chloé", "Hélène", "Noël",
                                 "Inès", "Paul", "Zoé", "Léa", "Hugo", "Jérôme", "Amélie"};
    const QStringList villes = {"Paris", "Lyon", "Marseille", "Besançon", "Orléans", "Nîmes",
                                "Saint-Étienne", "Grenoble", "Annecy", "Brest", "Évreux"};
    const QStringList fonctions = {"Gérant", "Comptable", "Directrice", "Acheteur", ""};
    QRandomGenerator alea(42);
    QList<Contact> contacts;
    contacts.reserve(nombre);
    for (int i = 0; i < nombre; ++i) {
        const QString nom = noms[alea.bounded(noms.size())];
        const QString prenom = prenoms[alea.bounded(prenoms.size())];
        const QString telephones =
            QStringLiteral("Tél. bureau\t0%1 %2 %3 %4 %5\r\nPortable\t06 %6 %7 %8 %9\r\neMail\t")
                .arg(alea.bounded(1, 6))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
                .arg(alea.bounded(10, 100))
            + prenom.toLower() + QLatin1Char('.') + nom.toLower() + QStringLiteral("@exemple.fr");
        contacts.append(Contact(i + 1, QStringLiteral("C%1").arg(i + 1),
                                nom + QLatin1Char(' ') + prenom, prenom, nom,
                                QStringLiteral("%1 rue des Lilas").arg(alea.bounded(1, 200)),
                                QStringLiteral("%1").arg(alea.bounded(10000, 96000)),
                                villes[alea.bounded(villes.size())],
                                QStringLiteral("France"), fonctions[alea.bounded(fonctions.size())],
                                telephones, i % 3 ? QStringLiteral("Client") : QStringLiteral("Prospect"),
                                false, i % 7 ? 0 : 1, QStringLiteral("20240307143005"), {}));
    }
    return contacts;
}

} // namespace generateur
