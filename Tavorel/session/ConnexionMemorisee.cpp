/*
 * Builds the key that identifies a remembered connection, converts the connection to and from
 * JSON, and rewrites old labels. Reading is all or nothing: a missing required text or an optional
 * key of the wrong shape rejects the whole element, while an absent or null optional key leaves
 * its field empty. Writing leaves out the empty optionals, so absence survives a round trip.
 */
#include "session/ConnexionMemorisee.h"

#include "session/AuthViewModel.h"

#include <QJsonArray>

QString ConnexionMemorisee::cle(const QString &serveur, const QString &identifiant)
{
    // Lower-casing happens in the key alone, so the stored fields keep the case they were given:
    // "Srv" with "Marie" gives "srv|marie", the same key as "SRV" with "marie".
    return serveur.toLower() + u'|' + identifiant.toLower();
}

std::optional<ConnexionMemorisee> ConnexionMemorisee::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue serveur = o.value(QStringLiteral("serveur"));
    const QJsonValue identifiant = o.value(QStringLiteral("identifiant"));
    const QJsonValue libelle = o.value(QStringLiteral("libelle"));
    if (!serveur.isString() || !identifiant.isString() || !libelle.isString())
        return std::nullopt;
    ConnexionMemorisee c;
    c.serveur = serveur.toString();
    c.identifiant = identifiant.toString();
    c.libelle = libelle.toString();

    // The optional keys are read when present; a present key of the wrong shape makes the
    // element unreadable, as a wrong type would.
    if (o.contains(QStringLiteral("societes")) && !o.value(QStringLiteral("societes")).isNull()) {
        const QJsonValue v = o.value(QStringLiteral("societes"));
        if (!v.isArray())
            return std::nullopt;
        QList<UtilisateurSession::Societe> societes;
        for (const QJsonValue &s : v.toArray()) {
            const auto societe = UtilisateurSession::Societe::depuisJSON(s);
            if (!societe)
                return std::nullopt;
            societes.append(*societe);
        }
        // An empty array ends here as a present, empty list, which stays distinct from an absent
        // key.
        c.societes = societes;
    }
    const auto entier = [](const QJsonValue &v) -> std::optional<qint64> {
        if (!v.isDouble())
            return std::nullopt;
        // The range is tested before the cast because converting an out-of-range double to qint64
        // is undefined; NaN fails the test too. A fraction is refused by the comparison: 3.5 casts
        // to 3, which differs from 3.5.
        const double d = v.toDouble();
        // Ids are whole numbers well inside the range a double holds exactly.
        if (!(d >= -9007199254740992.0 && d <= 9007199254740992.0) || d != static_cast<double>(
                                                                              static_cast<qint64>(d)))
            return std::nullopt;
        return static_cast<qint64>(d);
    };
    if (o.contains(QStringLiteral("societeId")) && !o.value(QStringLiteral("societeId")).isNull()) {
        const auto id = entier(o.value(QStringLiteral("societeId")));
        if (!id)
            return std::nullopt;
        c.societeId = id;
    }
    if (o.contains(QStringLiteral("recentes")) && !o.value(QStringLiteral("recentes")).isNull()) {
        const QJsonValue v = o.value(QStringLiteral("recentes"));
        if (!v.isArray())
            return std::nullopt;
        QList<qint64> ids;
        for (const QJsonValue &x : v.toArray()) {
            const auto id = entier(x);
            if (!id)
                return std::nullopt;
            ids.append(*id);
        }
        c.recentes = ids;
    }
    return c;
}

QJsonObject ConnexionMemorisee::versJSON() const
{
    QJsonObject o{{QStringLiteral("serveur"), serveur},
                  {QStringLiteral("identifiant"), identifiant},
                  {QStringLiteral("libelle"), libelle}};
    if (societes) {
        QJsonArray a;
        for (const auto &s : *societes)
            a.append(s.versJSON());
        o.insert(QStringLiteral("societes"), a);
    }
    if (societeId)
        o.insert(QStringLiteral("societeId"), *societeId);
    if (recentes) {
        QJsonArray a;
        for (qint64 id : *recentes)
            a.append(id);
        o.insert(QStringLiteral("recentes"), a);
    }
    return o;
}

QString ConnexionMemorisee::libelleNormalise(const QString &libelle, const QString &serveur)
{
    // "Agence - DURAND Marie - Dev 4D" loses its last part, then its first, and "DURAND Marie"
    // goes to prenomPuisNom(). A label already in today's form has one part left after the first
    // step and keeps its word order, so a second pass changes nothing.
    QStringList composants = libelle.split(QStringLiteral(" - "));
    static const QStringList derniers{QStringLiteral("Agence"), QStringLiteral("Dev Go"),
                                      QStringLiteral("Dev 4D")};
    if (!composants.isEmpty() && derniers.contains(composants.last()))
        composants.removeLast();
    QString nom;
    if (composants.size() >= 2) {
        composants.removeFirst();
        // Joining the remaining parts again keeps a name that itself contains " - " whole.
        nom = UtilisateurSession::prenomPuisNom(composants.join(QStringLiteral(" - ")));
    } else {
        nom = composants.join(QStringLiteral(" - "));
    }
    return nom + AuthViewModel::suffixeServeur(serveur);
}
