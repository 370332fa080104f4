// Login, logout and the session user.

#include "Serveur.h"

namespace {

// Both constants name the form fields read at login. The first is also the key under which the new
// session keeps the user's login.
const QString login = QStringLiteral("login");
const QString password = QStringLiteral("password");

// Gives the account record only when a login was sent, a user has that login and the stored
// "motDePasse" equals the password field exactly. The callers can't tell an unknown login from a
// wrong password: both come back empty.
std::optional<QJsonObject> compteReconnu(const Contexte &c)
{
    const auto compte = c.etat.utilisateur(c.demande.champ(login));
    if (!compte || c.demande.champ(login).isEmpty() ||
        compte->value(QStringLiteral("motDePasse")).toString() != c.demande.champ(password))
        return std::nullopt;
    return compte;
}

// The companies a user may open: the one of the user record and its list.
bool peutOuvrir(const QJsonObject &compte, qint64 societe)
{
    // A missing or non-integer id reads as -1 rather than 0, so an incomplete record can't match a
    // company number of 0 or more.
    const QJsonObject u = compte.value(QStringLiteral("utilisateur")).toObject();
    if (u.value(QStringLiteral("societe")).toObject().value(QStringLiteral("id")).toInteger(-1) ==
        societe)
        return true;
    for (const QJsonValue &v : u.value(QStringLiteral("societes")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toInteger(-1) == societe)
            return true;
    return false;
}

const Inscription inscription([](Registre &r) {
    // The application's front page, which a reachability check asks for.
    r.ajouter(
        QString(), {},
        [](Contexte &) { return Reponse::html("<html><body>Tavorel</body></html>", 200); },
        Registre::Acces::Libre);

    // The company login: which company do these credentials open? Accounts without one get the
    // plain page of a server that does not know the question.
    r.ajouter(
        QStringLiteral("tl/session/login-societe-admin"), {},
        [](Contexte &c) {
            const auto compte = compteReconnu(c);
            if (!compte)
                return Reponse::json(QJsonObject{{QStringLiteral("ok"), false}});
            // Three answers are possible: {"ok": false} for unknown credentials, an HTML page for
            // a valid account without a company, and "ok" with the company otherwise. Null and
            // absent count as the same here.
            const QJsonValue societe = compte->value(QStringLiteral("societe"));
            if (societe.isUndefined() || societe.isNull())
                return Reponse::html("<html><body>Connexion</body></html>", 200);
            return Reponse::ok({{QStringLiteral("societe"), societe}});
        },
        Registre::Acces::Libre);

    r.ajouter(
        QStringLiteral("tl/session/login-ok-admin"), {},
        [](Contexte &c) {
            const auto compte = compteReconnu(c);
            if (!compte)
                return Reponse::texte("Non");
            // The account's own company is the default, 0 when it has none. A "societe" field
            // replaces it only if it parses as a number and peutOuvrir accepts it: "5" passes when
            // 5 is in the user's list, while "abc" is answered "Non".
            qint64 societe = compte->value(QStringLiteral("societe")).toInteger(0);
            if (c.demande.aChamp(QStringLiteral("societe"))) {
                bool ok = false;
                societe = c.demande.champ(QStringLiteral("societe")).toLongLong(&ok);
                if (!ok || !peutOuvrir(*compte, societe))
                    return Reponse::texte("Non");
            }
            const QString cookie = Etat::nouveauJeton();
            // The session is opened under the same token that the cookie carries, so later
            // requests can be tied back to it. It holds the login and the chosen company.
            c.etat.ouvrirSession(cookie, QJsonObject{{login, c.demande.champ(login)},
                                                     {QStringLiteral("societe"), societe}});
            Reponse rep = Reponse::texte("Oui\n");
            // Headers are appended as separate entries because two Set-Cookie headers can go out
            // in one answer.
            rep.entetes.append({"Set-Cookie", QByteArray(Etat::cookieSession) + '=' +
                                                  cookie.toLatin1() +
                                                  "; Path=/; Secure; HttpOnly"});
            // "Stay connected" gets a second, long-lived cookie, as the application server does.
            if (c.demande.champ(QStringLiteral("souvenir")) == QLatin1String("on"))
                rep.entetes.append(
                    {"Set-Cookie", "TLSOUVENIR=" + Etat::nouveauJeton().toLatin1() +
                                       "; Path=/; Max-Age=2592000; Secure; HttpOnly"});
            return rep;
        },
        Registre::Acces::Libre);

    r.ajouter(
        QStringLiteral("tl/session/deconnexion-admin"), {},
        [](Contexte &c) {
            // The session is closed on the server first. The browser then drops its cookie, since
            // an empty value with Max-Age=0 expires it at once; the path has to be the one used at
            // login for it to be the same cookie.
            c.etat.fermerSession(c.demande.cookie(QString::fromLatin1(Etat::cookieSession)));
            Reponse rep = Reponse::texte("OK");
            rep.entetes.append(
                {"Set-Cookie", QByteArray(Etat::cookieSession) + "=; Path=/; Max-Age=0"});
            return rep;
        },
        Registre::Acces::Libre);

    // The session user; with "societe" in the query the session moves to that company.
    r.ajouter(QStringLiteral("tl/bloc/app|session"), {}, [](Contexte &c) {
        if (c.demande.aParametre(QStringLiteral("societe"))) {
            const qint64 societe = c.demande.societe();
            // A company number of 0 or less moves nothing and the current user is simply answered.
            // The right is checked before the session is touched, so a refusal leaves it on its
            // present company.
            if (societe > 0) {
                if (!peutOuvrir(c.compte, societe))
                    return Reponse::erreur(QStringLiteral("droits"));
                c.session.insert(QStringLiteral("societe"), societe);
                // The changed session is stored under the existing cookie, so no new cookie has to
                // be sent to the browser.
                c.etat.ouvrirSession(c.cookie, c.session);
            }
        }
        return Reponse::json(c.utilisateurSession());
    });
});

} // namespace
