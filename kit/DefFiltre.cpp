/*
 * Builds quick-filter definitions: the constructor fills one in, avecColonne derives a copy placed
 * in a column, and archives assembles a ready-made checkbox.
 */
#include "DefFiltre.h"

#include "FiltresGestion.h"

// Fixed entries passed for a texte or coche filter are dropped, which keeps `entrees` empty
// outside menus. `colonne` stays unset until avecColonne.
DefFiltre::DefFiltre(QString id, QString libelle, Genre genre, QString defaut,
                     std::optional<Liste> liste, std::optional<QString> repli,
                     QList<Entree> entrees, Visible visible, Regle regle)
    : id(std::move(id)), libelle(std::move(libelle)), genre(genre), defaut(std::move(defaut)),
      liste(std::move(liste)), repli(std::move(repli)),
      entrees(genre == Genre::choix ? std::move(entrees) : QList<Entree>{}),
      visible(std::move(visible)), regle(std::move(regle))
{}

// Works on a copy, so the definition it is called on keeps its own column.
DefFiltre DefFiltre::avecColonne(int colonne) const
{
    DefFiltre copie = *this;
    copie.colonne = colonne;
    return copie;
}

DefFiltre DefFiltre::archives(const QString &colonneArchive, const QString &libelle)
{
    return DefFiltre(QStringLiteral("archives"), libelle, Genre::coche, QStringLiteral("0"),
                     std::nullopt, std::nullopt, {}, FiltresGestion::siArchives(),
                     FiltresGestion::regleArchives(colonneArchive));
}
