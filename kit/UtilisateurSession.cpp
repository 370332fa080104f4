/*
 * Turns the session user into JSON bytes and back, keeps those bytes in the settings, and derives
 * display names and the companies that can be opened. Reading from the settings goes through
 * depuisOctets to depuisJSON, and saving goes through versOctets, so a new field has to be added
 * to both directions to survive a restart.
 */
#include "UtilisateurSession.h"

#include "DecodageJson.h"
#include "Normalisation.h"
#include "Reglages.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Shared by enregistre and enregistrer; changing it would leave a user already stored unread.
const QString cleUtilisateur = QStringLiteral("tl_utilisateur");

// A list of texts, or none when one element is not a text.
std::optional<QStringList> textes(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QStringList liste;
    const QJsonArray a = v.toArray();
    for (const QJsonValue &e : a) {
        // The caller turns this failure into an empty list, so ["a", 3] ends up as no text at all,
        // not as "a".
        if (!e.isString())
            return std::nullopt;
        liste.append(e.toString());
    }
    return liste;
}

// Hyphens and apostrophes do not start a new word: "JEAN-PIERRE" is capitalised as "Jean-pierre".
bool separateurMot(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// First character of every word upper case, the others lower case.
QString capitaliser(const QString &t)
{
    QString r;
    r.reserve(t.size());
    bool debutMot = true;
    for (qsizetype i = 0; i < t.size();) {
        // A surrogate pair is taken as one character of two units, so that the case change sees it
        // whole. A high surrogate at the very end has no partner and is taken alone.
        const qsizetype n = (t.at(i).isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
        const QString c = t.mid(i, n);
        if (separateurMot(t.at(i))) {
            r += c;
            debutMot = true;
        } else {
            r += debutMot ? c.toUpper() : c.toLower();
            debutMot = false;
        }
        i += n;
    }
    return r;
}

// The key/value text of a JSON value, to write keys in a chosen order.
QByteArray texteJson(const QJsonValue &v)
{
    // A JSON document holds an array or an object, not a bare value, so the value is wrapped and
    // the brackets are cut off again: 5 becomes [5], then 5.
    QByteArray t = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return t.mid(1, t.size() - 2);
}

} // namespace

std::optional<UtilisateurSession::Societe>
UtilisateurSession::Societe::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto id = DecodageJson::entier64Exact(o.value(QLatin1String("id")));
    const QJsonValue nom = o.value(QLatin1String("nom"));
    if (!id || !nom.isString())
        return std::nullopt;
    return Societe{*id, nom.toString()};
}

QJsonObject UtilisateurSession::Societe::versJSON() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}};
}

std::optional<UtilisateurSession> UtilisateurSession::depuisJSON(const QJsonValue &json)
{
    using namespace DecodageJson;
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto id = DecodageJson::entier64Exact(o.value(QLatin1String("id")));
    const auto societe = Societe::depuisJSON(o.value(QLatin1String("societe")));
    if (!id || !societe)
        return std::nullopt;

    UtilisateurSession u;
    u.id = *id;
    u.nom = texteOu(o.value(QLatin1String("nom")));
    u.prenom = texteOu(o.value(QLatin1String("prenom")));
    u.nomDeFamille = texteOu(o.value(QLatin1String("nomDeFamille")));
    u.email = texteOu(o.value(QLatin1String("email")));
    u.velcour = booleenOu(o.value(QLatin1String("velcour")));
    u.societe = *societe;

    // Whether the list is missing or dropped, the user keeps a company to open, because
    // societesAccessibles adds the current one.
    const QJsonValue societes = o.value(QLatin1String("societes"));
    if (societes.isArray()) {
        const QJsonArray a = societes.toArray();
        for (const QJsonValue &e : a) {
            const auto s = Societe::depuisJSON(e);
            if (!s) {
                u.societes.clear(); // one bad company drops the whole list
                break;
            }
            u.societes.append(*s);
        }
    }

    const QJsonValue droits = o.value(QLatin1String("droits"));
    const QJsonValue repertoire = droits.toObject().value(QLatin1String("repertoire"));
    // Access is refused by an explicit false alone: a missing object, a missing key or a number
    // such as 0 gives true.
    u.droits.repertoire = droits.isObject() && repertoire.isBool() ? repertoire.toBool() : true;

    u.onglets = textes(o.value(QLatin1String("onglets"))).value_or(QStringList());
    u.types = textes(o.value(QLatin1String("types"))).value_or(QStringList());
    u.monnaie = texteOu(o.value(QLatin1String("monnaie")));
    const QJsonValue compta = o.value(QLatin1String("comptabiliteSociete"));
    // Stays unset unless a boolean is given, so "unknown" remains distinct from false and
    // versOctets can leave the key out.
    if (compta.isBool())
        u.comptabiliteSociete = compta.toBool();
    return u;
}

QJsonObject UtilisateurSession::versJSON() const
{
    // Built from the bytes so that both forms carry the same fields. QJsonObject sorts its keys,
    // so the chosen order exists in versOctets alone.
    return QJsonDocument::fromJson(versOctets()).object();
}

QByteArray UtilisateurSession::versOctets() const
{
    QJsonArray listeSocietes;
    for (const Societe &s : societes)
        listeSocietes.append(s.versJSON());
    // A list of pairs, since a QJsonObject would lose this order.
    const QList<QPair<const char *, QJsonValue>> champs = {
        {"id", id},
        {"nom", nom},
        {"prenom", prenom},
        {"nomDeFamille", nomDeFamille},
        {"email", email},
        {"velcour", velcour},
        {"societe", societe.versJSON()},
        {"societes", listeSocietes},
        {"droits", QJsonObject{{QStringLiteral("repertoire"), droits.repertoire}}},
        {"onglets", QJsonArray::fromStringList(onglets)},
        {"types", QJsonArray::fromStringList(types)},
        {"monnaie", monnaie},
    };
    QByteArray json = "{";
    for (const auto &[cle, valeur] : champs) {
        if (json.size() > 1)
            json += ',';
        // The names go in unescaped, which holds as long as they are plain ASCII without quotes or
        // backslashes.
        json += '"' + QByteArray(cle) + "\":" + texteJson(valeur);
    }
    if (comptabiliteSociete)
        json += ",\"comptabiliteSociete\":" + texteJson(*comptabiliteSociete);
    json += '}';
    return json;
}

std::optional<UtilisateurSession> UtilisateurSession::depuisOctets(const QByteArray &octets)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError)
        return std::nullopt;
    // Valid JSON that is not an object gives an empty object here, which depuisJSON then refuses
    // for want of a company.
    return depuisJSON(doc.object());
}

// The given name is only trimmed, while the family name is also capitalised: "Marie" and "DURAND"
// give "Marie Durand". The one-text name serves when both are blank.
QString UtilisateurSession::nomComplet() const
{
    QStringList parties;
    const QString p = Normalisation::sansBlancs(prenom).toString();
    const QString n = Normalisation::sansBlancs(capitaliser(nomDeFamille)).toString();
    if (!p.isEmpty())
        parties.append(p);
    if (!n.isEmpty())
        parties.append(n);
    if (!parties.isEmpty())
        return parties.join(u' ');
    return prenomPuisNom(nom);
}

QString UtilisateurSession::prenomPuisNom(const QString &nom)
{
    // Empty parts are skipped, so repeated spaces collapse: "DE LA  TOUR Marie" gives "Marie De La
    // Tour". A single word is returned untouched, capitals included.
    QStringList mots = nom.split(u' ', Qt::SkipEmptyParts);
    if (mots.size() < 2)
        return nom;
    const QString dernier = mots.takeLast();
    return dernier + u' ' + capitaliser(mots.join(u' '));
}

QList<UtilisateurSession::Societe> UtilisateurSession::societesAccessibles() const
{
    for (const Societe &s : societes) {
        // Companies are matched by number, so a differing name does not add a second entry.
        if (s.id == societe.id)
            return societes;
    }
    QList<Societe> liste = societes;
    liste.prepend(societe);
    return liste;
}

std::optional<UtilisateurSession::Societe>
UtilisateurSession::societeParId(std::optional<qint64> id) const
{
    const QList<Societe> accessibles = societesAccessibles();
    if (id) {
        for (const Societe &s : accessibles) {
            if (s.id == *id)
                return s;
        }
    }
    // Also reached when the number asked for is unknown: with company 3 alone, asking for 9
    // returns 3; with two companies it returns none.
    if (accessibles.size() == 1)
        return accessibles.first();
    return std::nullopt;
}

std::optional<UtilisateurSession> UtilisateurSession::enregistre()
{
    const QVariant v = Reglages::valeur(cleUtilisateur);
    // An invalid variant means that nothing is stored under the key.
    if (!v.isValid())
        return std::nullopt;
    return depuisOctets(v.toByteArray());
}

void UtilisateurSession::enregistrer(const std::optional<UtilisateurSession> &utilisateur)
{
    if (utilisateur)
        Reglages::ecrire(cleUtilisateur, utilisateur->versOctets());
    else
        Reglages::supprimer(cleUtilisateur);
}
