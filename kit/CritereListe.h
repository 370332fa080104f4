#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <functional>
#include <optional>

// One search criterion of a list: column, kind of data, operator and one or two typed values,
// evaluated locally against the cell texts of cached rows.
struct CritereListe
{
    enum class Genre
    {
        texte,
        nombre,
        date,
        heure,
        booleen
    };

    enum class Operateur
    {
        est,
        contient,
        commencePar,
        finitPar,
        nEstPas,
        neContientPas,
        neCommencePasPar,
        neFinitPasPar,
        superieur,
        inferieur,
        superieurEgal,
        inferieurEgal,
        entre,
        avantLe,
        apresLe,
        duAu,
        le,
        avant,
        apres,
        vrai,
        faux,
        estVide
    };

    QUuid id;
    QString champ;
    Genre genre = Genre::texte;
    Operateur operateur = Operateur::est;
    QString valeur;  // dates "yyyy-MM-dd", times "hh:mm", numbers as typed
    QString valeur2; // second value of entre and duAu

    bool operator==(const CritereListe &) const = default;

    // A fresh id; without operator, the first one offered for the genre.
    static CritereListe creer(const QString &champ, Genre genre,
                              std::optional<Operateur> operateur = std::nullopt,
                              const QString &valeur = {}, const QString &valeur2 = {});

    // The values are emptied when the kind changes; an operator the new kind does not offer
    // becomes its first one.
    void changerChamp(const QString &champ, Genre genre);

    // An unfinished criterion (no value typed) filters nothing.
    bool estValide() const;

    bool correspond(QStringView cellule) const;
    // Several texts for one record (a contact's phone entries): a negative operator and estVide
    // need every text, the others one.
    bool correspond(const QStringList &valeurs) const;

    // The criterion prepared once (values read, patterns folded) for testing many cells.
    std::function<bool(QStringView cellule)> evaluateur() const;

    // "14:30" gives 52200, "14:30:15" 52215, "8:5" 29100, "52200" 52200; absent for "14h30".
    static std::optional<qint64> secondes(QStringView texte);

    static QString libelle(Operateur operateur);
    static std::optional<Operateur> operateurDepuisLibelle(QStringView libelle);
    static const QList<Operateur> &tousLesOperateurs();     // the 22, in order
    static const QList<Operateur> &operateurs(Genre genre); // offered, the default first
    static bool sansValeur(Operateur operateur);            // vrai, faux, estVide
    static bool aDeuxValeurs(Operateur operateur);          // entre, duAu
    static bool estNegatif(Operateur operateur);            // the four "ne … pas"
};

inline size_t qHash(const CritereListe &c, size_t graine = 0) noexcept
{
    return qHashMulti(graine, c.id, c.champ, static_cast<int>(c.genre),
                      static_cast<int>(c.operateur), c.valeur, c.valeur2);
}
