#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The fields the criteria rows of the directory search offer, in the order they are listed.
enum class ChampRecherche { nom, prenom, adresse, codePostal, ville, pays, fonction, type, telephone, email };

// Every field, in listing order.
const QList<ChampRecherche> &tousLesChamps();
// "Nom", "Prénom", "Adresse", "Code postal", "Ville", "Pays", "Fonction", "Type", "Téléphone",
// "eMail".
QString libelleChamp(ChampRecherche champ);
// The field of an exact label; absent for any other text ("Code Postal", the server column, is
// not a field label).
std::optional<ChampRecherche> champDepuisLibelle(QStringView libelle);
