#pragma once

#include "Formulaire.h"
#include "LigneBrute.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One typed extra information of a film. Rows are told apart by `id`; two items with the same
// type and value are equal, so a film read twice compares equal to itself.
struct InfoFilm
{
    QUuid id;
    QString type;
    QString valeur;

    bool operator==(const InfoFilm &autre) const
    {
        return type == autre.type && valeur == autre.valeur;
    }
};

// The edit state of one film, as read from its record and saved back.
struct FilmSaisie
{
    QString titreOriginal;
    QString titreLocal;
    QString realisateurs;
    QString producteurs;
    QString genre;
    QString annee;
    std::optional<QDate> sortie;
    QString duree;
    QString statut;
    QString nationalite;
    QStringList acteurs;
    QStringList actrices;
    QList<InfoFilm> infos;
    QString commentaires;
    QString masquees;
    QString resume;
    QString document;

    bool operator==(const FilmSaisie &) const = default;

    static FilmSaisie depuis(const QMap<QString, LigneBrute::Valeur> &colonnes);
    // The form of the save, without "id": `secondes` is the running time already read.
    Formulaire champs(const QString &modification, qint64 secondes) const;

    // Adds the typed name (trimmed of blanks and tabs) unless the list holds it already, then
    // empties the entry; a blank entry changes nothing. Names compare under canonical
    // equivalence: case and accents count.
    static void ajouterNom(QString &nouveau, QStringList &liste);
    // Sets the value of the information of that type, or appends one; empties the entry.
    static void ajouterInfo(const QString &type, QString &nouvelle, QList<InfoFilm> &infos);
    // The elements at `sources`, in their order, go before the element that stood at
    // `destination` (at the end when it is the count).
    template <typename T> static void deplacer(QList<T> &liste, QSet<int> sources, int destination);
};

// The texts trimmed of blanks and tabs only (line breaks kept).
QString sansBlancs(const QString &texte);

// The year given to the poster search: the first four characters as a decimal number.
std::optional<int> anneeFilm(const QString &annee);

template <typename T> void FilmSaisie::deplacer(QList<T> &liste, QSet<int> sources, int destination)
{
    QList<T> pris;
    QList<T> restes;
    int avant = 0;
    for (int i = 0; i < liste.size(); ++i) {
        if (sources.contains(i)) {
            pris.append(liste.at(i));
            if (i < destination)
                ++avant;
        } else {
            restes.append(liste.at(i));
        }
    }
    const int place = std::clamp(destination - avant, 0, int(restes.size()));
    for (int i = 0; i < pris.size(); ++i)
        restes.insert(place + i, pris.at(i));
    liste = restes;
}
