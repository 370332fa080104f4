/*
 * Cuts a coordinates text into labelled entries, gives each a genre from its label, and picks
 * entries for display, links and documents. lignes() yields views, the constructor copies them
 * into owned strings, and the selectors walk that list in line order. The genre is settled at
 * parsing, while links and document addresses are worked out on request.
 */
#include "Coordonnees.h"

#include "Normalisation.h"

#include <QHash>

namespace {

// The label key compared for document addresses: "eMail 3" gives "email3".
QString libelleNormalise(QStringView libelle)
{
    QString cle = Normalisation::cle(libelle);
    cle.remove(QLatin1Char(' '));
    return cle;
}

QString garderChiffres(QStringView texte, bool avecPlus)
{
    QString resultat;
    // Going through UTF-32 keeps a numeric character beyond U+FFFF whole; in UTF-16 it would be
    // two surrogates, neither of them a number.
    for (char32_t c : texte.toUcs4()) {
        if (QChar::isNumber(c) || (avecPlus && c == U'+'))
            resultat.append(QStringView(QChar::fromUcs4(c)));
    }
    return resultat;
}

} // namespace

QString Coordonnees::texteGenre(Genre genre)
{
    switch (genre) {
    case Genre::email:
        return QStringLiteral("email");
    case Genre::mobile:
        return QStringLiteral("mobile");
    case Genre::telephone:
        return QStringLiteral("telephone");
    case Genre::fax:
        return QStringLiteral("fax");
    case Genre::web:
        return QStringLiteral("web");
    case Genre::autre:
        break;
    }
    return QStringLiteral("autre");
}

std::optional<Coordonnees::Genre> Coordonnees::genreDepuisTexte(QStringView texte)
{
    // Comparing with texteGenre() keeps the two functions inverse of each other, but a new genre
    // has to be added to this list to be found.
    for (Genre g : {Genre::email, Genre::mobile, Genre::telephone, Genre::fax, Genre::web,
                    Genre::autre}) {
        if (texte == texteGenre(g))
            return g;
    }
    return std::nullopt;
}

QString Coordonnees::chiffres(QStringView texte)
{
    return garderChiffres(texte, false);
}

QList<QStringView> Coordonnees::lignes(QStringView texte)
{
    // Cutting at every CR and every LF and dropping the empty pieces makes CR LF one break.
    QList<QStringView> resultat;
    qsizetype debut = 0;
    // The loop runs one step past the end so that the last piece is closed without a final line
    // break; the size test comes first to keep texte[i] in range. The views point into the
    // caller's text, which must outlive them.
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        if (i < texte.size() && texte[i] != u'\r' && texte[i] != u'\n')
            continue;
        if (i > debut)
            resultat.append(texte.mid(debut, i - debut));
        debut = i + 1;
    }
    return resultat;
}

Coordonnees::Coordonnees(QStringView texte)
{
    for (QStringView ligne : lignes(texte)) {
        const qsizetype tab = ligne.indexOf(u'\t');
        if (tab < 0)
            continue;
        // Only the first TAB separates, so later ones stay in the value. A blank value drops the
        // line, but a blank label is kept and gives Genre::autre.
        const QStringView valeur = Normalisation::sansBlancs(ligne.mid(tab + 1));
        if (valeur.isEmpty())
            continue;
        const QStringView libelle = Normalisation::sansBlancs(ligne.left(tab));
        entrees.append({libelle.toString(), valeur.toString(), genre(libelle)});
    }
}

Coordonnees::Genre Coordonnees::genre(QStringView libelle)
{
    const QString cle = Normalisation::cle(libelle);
    const auto commencePar = [&cle](const char *debut) {
        return cle.startsWith(QLatin1StringView(debut));
    };
    // Only the beginning counts: "Tél. mobile" is a fixed phone. No label can begin with the words
    // of two genres, so the order of the tests is free; a new word that overlaps another would
    // change that.
    if (commencePar("email") || commencePar("e-mail") || commencePar("mail"))
        return Genre::email;
    if (commencePar("mobile") || commencePar("portable"))
        return Genre::mobile;
    if (commencePar("fax"))
        return Genre::fax;
    if (commencePar("tel"))
        return Genre::telephone;
    if (commencePar("web") || commencePar("site"))
        return Genre::web;
    return Genre::autre;
}

QList<Coordonnees::Entree> Coordonnees::emails() const
{
    QList<Entree> resultat;
    for (const Entree &e : entrees) {
        if (e.genre == Genre::email)
            resultat.append(e);
    }
    return resultat;
}

QList<Coordonnees::Entree> Coordonnees::telephones() const
{
    QList<Entree> resultat;
    for (const Entree &e : entrees) {
        if (e.genre == Genre::mobile || e.genre == Genre::telephone)
            resultat.append(e);
    }
    return resultat;
}

QList<Coordonnees::Entree> Coordonnees::sitesWeb() const
{
    QList<Entree> resultat;
    for (const Entree &e : entrees) {
        if (e.genre == Genre::web)
            resultat.append(e);
    }
    return resultat;
}

std::optional<Coordonnees::Entree> Coordonnees::telephonePrincipal() const
{
    // The genre is the outer loop, so a mobile wins even when a fixed phone stands above it.
    for (Genre voulu : {Genre::mobile, Genre::telephone}) {
        for (const Entree &e : entrees) {
            if (e.genre == voulu)
                return e;
        }
    }
    return std::nullopt;
}

std::optional<Coordonnees::Entree> Coordonnees::premierEmail() const
{
    for (const Entree &e : entrees) {
        if (e.genre == Genre::email)
            return e;
    }
    return std::nullopt;
}

QString Coordonnees::emailPourDocument(QStringView table) const
{
    const QList<Entree> adresses = emails();
    if (adresses.isEmpty())
        return {};
    QString voulu;
    if (table == u"Devis")
        voulu = QStringLiteral("email3");
    else if (table == u"Factures")
        voulu = QStringLiteral("email2");
    // Labels must match whole, and tables other than the two above skip the first turn. For
    // "Factures" with "eMail perso" then "eMail", nothing matches "email2", so the second turn
    // takes "eMail" although it is listed later.
    for (const QString &libelle : {voulu, QStringLiteral("email")}) {
        if (libelle.isEmpty())
            continue;
        for (const Entree &e : adresses) {
            if (libelleNormalise(e.libelle) == libelle)
                return e.valeur;
        }
    }
    // The early return above guarantees that the list has a first entry.
    return adresses.first().valeur;
}

QString Coordonnees::Entree::id() const
{
    // A parsed label holds no TAB, so the two parts cannot be confused. Two lines with the same
    // label and value share one id.
    return libelle + QLatin1Char('\t') + valeur;
}

QString Coordonnees::Entree::libelleAffiche() const
{
    const QString cle = libelleNormalise(libelle);
    if (cle == u"email2")
        return QStringLiteral("eMail Compta");
    if (cle == u"email3")
        return QStringLiteral("eMail Commercial");
    return libelle;
}

std::optional<QUrl> Coordonnees::Entree::url() const
{
    QString lien;
    switch (genre) {
    case Genre::email:
        lien = QStringLiteral("mailto:") + Normalisation::sansBlancs(valeur);
        break;
    case Genre::mobile:
    case Genre::telephone: {
        // Punctuation and blanks go, the "+" stays: "+33 6.12" becomes "+33612". A value without
        // any of these characters gives no link.
        const QString numero = garderChiffres(valeur, true);
        if (numero.isEmpty())
            return std::nullopt;
        lien = QStringLiteral("tel:") + numero;
        break;
    }
    case Genre::web: {
        const QString adresse = Normalisation::sansBlancs(valeur).toString();
        // The test ignores case, so a scheme typed in capitals is recognised, while the address
        // itself keeps its case.
        lien = adresse.toLower().startsWith(u"http") ? adresse : QStringLiteral("https://") + adresse;
        break;
    }
    case Genre::fax:
    case Genre::autre:
        return std::nullopt;
    }
    // Strict mode refuses a malformed link, where the default tolerant mode would try to repair
    // it.
    const QUrl url(lien, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

size_t qHash(const Coordonnees::Entree &entree, size_t seed) noexcept
{
    return qHashMulti(seed, entree.libelle, entree.valeur, int(entree.genre));
}

size_t qHash(const Coordonnees &coordonnees, size_t seed) noexcept
{
    // The hash depends on the order of the entries, as list equality does.
    return qHashRange(coordonnees.entrees.begin(), coordonnees.entrees.end(),
                      qHash(coordonnees.entrees.size(), seed));
}
