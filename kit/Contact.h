#pragma once

#include "Coordonnees.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class TextesPartages;

// One record of the company's directory: a customer, a supplier, a prospect or a contact person
// of a company. Read with one decoder from a raw row of the server's directory table (keyed by the
// server's column names) and from the table cache, where versJson() wrote it. Server columns that
// are not fields are kept as texts in `supplement`: free columns under their own name, the lines
// of "Infos" under "I-" keys and the members of "Données" under "D-" keys.
//
// The two keys are derived from the other fields whenever a contact is made, so that searching
// and sorting the directory never fold a text per keystroke. A changed contact is a new value made
// with the constructor; the fields stay public for reading.
struct Contact
{
    // The value of a free column as the server sent it.
    class ValeurLibre
    {
    public:
        enum class Genre { texte, nombre, booleen, autre };

        // Never fails: strings, numbers and booleans keep their kind, anything else is `autre`.
        static ValeurLibre lire(const QJsonValue &valeur);

        Genre genre() const { return m_genre; }
        // The text kept in `supplement`: the text itself; "" for zero, integer digits for a whole
        // number ("3", never "3.0"), else the shortest decimal that reads back the same double;
        // "Oui" for true and "" for false; "" for anything else.
        QString texte() const;

    private:
        Genre m_genre = Genre::autre;
        QString m_texte;
        double m_nombre = 0;
        std::optional<qint64> m_entier; // exact when the server sent a whole number in range
        bool m_booleen = false;
    };

    qint64 id = 0;
    QString code;
    QString nom;
    QString prenom;
    QString nomDeFamille;
    QString adresse;
    QString codePostal;
    QString ville;
    QString pays;
    QString fonction;
    QString telephones;
    QString type;
    bool estUneSociete = false;
    qint64 idSociete = 0;
    QString modification;
    QMap<QString, QString> supplement;
    QString cleRecherche;
    QString cleTri;

    Contact();
    // With `textes`, the two keys are written into its shared blocks: for directories made by
    // the thousand.
    Contact(qint64 id, QString code, QString nom, QString prenom, QString nomDeFamille,
            QString adresse, QString codePostal, QString ville, QString pays, QString fonction,
            QString telephones, QString type, bool estUneSociete, qint64 idSociete,
            QString modification, QMap<QString, QString> supplement,
            TextesPartages *textes = nullptr);

    // Lenient: only an integer "Id" is required; every other missing, null or mistyped key takes
    // its default. Absent when the object has no usable "Id".
    static std::optional<Contact> depuisJSON(const QJsonObject &objet);
    static std::optional<Contact> depuisJSON(const QJsonValue &valeur);
    // The sixteen stored keys, the derived keys left out.
    QJsonObject versJson() const;

    // The text of a server column name, compared exactly; other names read `supplement`.
    QString valeur(const QString &colonne) const;
    // "A, B,,C" gives A, B, C.
    QStringList types() const;
    Coordonnees coordonnees() const;
    QString premierTelephone() const;
    QString premierMobile() const;
    QString premierEmail() const;
    // The alphabetical section: an upper-case ASCII letter, or "#".
    QString lettre() const;
    // Job title and town, for a second line of display.
    QString sousTitre() const;
    // The postal address as lines.
    QString adresseComplete() const;
    std::optional<QDateTime> dateModification() const;
    bool estRattache() const { return idSociete > 0; }
    // Records whose code begins with a lower-case "x" are deleted ones: lists and pickers leave
    // them out.
    bool codeCommenceParX() const { return code.startsWith(QLatin1Char('x')); }

    bool operator==(const Contact &) const = default;

private:
    // Into their own strings, or into `textes` when given.
    void calculerCles(TextesPartages *textes);
};

// Every member is relocatable: lists of contacts grow and shift by moving bytes.
Q_DECLARE_TYPEINFO(Contact, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Coordonnees::Entree, Q_RELOCATABLE_TYPE);

size_t qHash(const Contact &contact, size_t seed = 0) noexcept;
