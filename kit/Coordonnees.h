#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// The phones, e-mail addresses and web sites of a contact, parsed from its one coordinates text:
// one entry per line, a free label, a TAB, the value. Nothing is stored besides the text itself;
// the entries are parsed again whenever they are asked for.
struct Coordonnees
{
    enum class Genre { email, mobile, telephone, fax, web, autre };

    // The text value of each genre ("email", "mobile", "telephone", "fax", "web", "autre").
    static QString texteGenre(Genre genre);
    // The genre of an exact text value; absent for any other text.
    static std::optional<Genre> genreDepuisTexte(QStringView texte);

    struct Entree
    {
        QString libelle; // as typed, trimmed
        QString valeur;  // trimmed, never empty when parsed
        Genre genre = Genre::autre;

        // Identity in lists: label, TAB, value.
        QString id() const;
        // "eMail Compta" and "eMail Commercial" for the two document addresses, else the label.
        QString libelleAffiche() const;
        // tel:, mailto: or the web address; absent for fax, other genres and unusable values.
        std::optional<QUrl> url() const;

        bool operator==(const Entree &) const = default;
    };

    QList<Entree> entrees;

    Coordonnees() = default;
    explicit Coordonnees(QStringView texte);

    // Lines of a multi-line text cut at CR, LF and CR LF alike, empty lines dropped. The "Infos"
    // column of a contact is cut the same way.
    static QList<QStringView> lignes(QStringView texte);

    // The characters of a text that are numbers (decimal digits and every other Unicode numeric
    // character), in order: "06.12 34" gives "061234".
    static QString chiffres(QStringView texte);

    // The genre a label gives, from its folded beginning ("Tél. bureau" is a phone, "Portable" a
    // mobile, "Mail perso" an e-mail, "Site internet" a web site).
    static Genre genre(QStringView libelle);

    QList<Entree> emails() const;
    // Mobiles and fixed phones, in entry order.
    QList<Entree> telephones() const;
    QList<Entree> sitesWeb() const;
    // The first mobile, else the first fixed phone.
    std::optional<Entree> telephonePrincipal() const;
    std::optional<Entree> premierEmail() const;
    // The address a document of the table is sent to: the one labelled for that kind of document
    // ("eMail 3" for quotes, "eMail 2" for invoices), else the one labelled "eMail", else the
    // first e-mail; empty when there is none.
    QString emailPourDocument(QStringView table) const;

    bool operator==(const Coordonnees &) const = default;
};

size_t qHash(const Coordonnees::Entree &entree, size_t seed = 0) noexcept;
size_t qHash(const Coordonnees &coordonnees, size_t seed = 0) noexcept;
