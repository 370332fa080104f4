/*
 * Derives the server's address and its keys from the "tl_serveur" setting. serveurCourant reads
 * the text, normaliserServeur turns it into a URL, and the default host steps in when that fails.
 * Nothing is cached, so a changed setting counts from the next call.
 */
#include "UrlServeur.h"

#include "Reglages.h"

#ifndef TAVOREL_SERVEUR_DEFAUT
#define TAVOREL_SERVEUR_DEFAUT "serveur.tavorel.fr"
#endif

QString hoteServeurParDefaut()
{
    return QStringLiteral(TAVOREL_SERVEUR_DEFAUT);
}

std::optional<QUrl> normaliserServeur(const QString &texte)
{
    QString t = texte.trimmed();
    if (t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        t.remove(0, 7);
    if (t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        t.remove(0, 8);
    // Slashes go first, otherwise "hote/admin2/" would not match the suffix tests below.
    while (t.endsWith(u'/'))
        t.chop(1);
    // What users paste from the browser: the admin pages or the application's own address.
    if (t.endsWith(QLatin1String("/admin2"), Qt::CaseInsensitive))
        t.chop(7);
    // Each suffix is removed at most once, in this order: "hote/admin/app" loses "/app", then
    // "/admin", and leaves "hote".
    if (t.endsWith(QLatin1String("/app"), Qt::CaseInsensitive))
        t.chop(4);
    if (t.endsWith(QLatin1String("/admin"), Qt::CaseInsensitive))
        t.chop(6);
    if (t.isEmpty() || std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    const QUrl url(QStringLiteral("https://") + t + QStringLiteral("/app/"), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

Serveur serveurCourant()
{
    const QString cle = QStringLiteral("tl_serveur");
    Serveur s;
    s.saisi = Reglages::contient(cle) ? Reglages::texte(cle).trimmed() : hoteServeurParDefaut();
    const std::optional<QUrl> url = normaliserServeur(s.saisi);
    s.url =
        url ? *url
            : QUrl(QStringLiteral("https://") + hoteServeurParDefaut() + QStringLiteral("/app/"));
    return s;
}

QUrl urlServeur()
{
    return serveurCourant().url;
}

QString Serveur::hote() const
{
    const QString h = url.host().toLower();
    return h.isEmpty() ? hoteServeurParDefaut().toLower() : h;
}

QString Serveur::cle() const
{
    QString s = url.host().toLower();
    // port() is -1 when the address names none, so the key shows only a port that was given.
    if (url.port() != -1)
        s += u':' + QString::number(url.port());
    QString chemin = url.path();
    if (chemin.endsWith(QLatin1String("/app/")))
        chemin.chop(5);
    while (chemin.endsWith(u'/'))
        chemin.chop(1);
    return s + chemin;
}
