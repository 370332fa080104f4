/*
 * Describes one server request as a case plus the values it needs, then derives its path, query
 * parameters, HTTP method and full URL. The static functions fill only the fields of their case,
 * and parametres reads back those same fields. url combines everything with the server's base
 * address, adds the company when the request does not carry one, and throws when no valid URL
 * results. Names and values stay unencoded until url encodes them.
 */
#include "APIEndpoint.h"

#include "APIError.h"
#include "EncodagePourcent.h"

namespace {

QString nombre(qint64 n)
{
    // QString::number ignores the locale, so 12345 gives "12345" without group separators.
    return QString::number(n);
}

} // namespace

APIEndpoint APIEndpoint::sessionSociete(qint64 societe)
{
    APIEndpoint p(Cas::sessionSociete);
    p.m_societe = societe;
    return p;
}

APIEndpoint APIEndpoint::repertoire(qint64 societe, std::optional<QString> depuis)
{
    APIEndpoint p(Cas::repertoire);
    p.m_societe = societe;
    // Kept as given; parametres leaves out an absent or empty value.
    p.m_depuis = std::move(depuis);
    return p;
}

APIEndpoint APIEndpoint::fiche(qint64 societe, qint64 id)
{
    APIEndpoint p(Cas::fiche);
    p.m_societe = societe;
    p.m_id = id;
    return p;
}

APIEndpoint APIEndpoint::sousListe(qint64 societe, qint64 id, const QString &quoi)
{
    APIEndpoint p(Cas::sousListe);
    p.m_societe = societe;
    p.m_id = id;
    p.m_quoi = quoi;
    return p;
}

APIEndpoint APIEndpoint::liste(qint64 societe, const QString &onglet, std::optional<QString> depuis,
                               std::optional<qint64> apres, std::optional<qint64> limite)
{
    APIEndpoint p(Cas::liste);
    p.m_societe = societe;
    p.m_onglet = onglet;
    p.m_depuis = std::move(depuis);
    // Has an effect only together with limite: parametres does not send apres alone.
    p.m_apres = apres;
    p.m_limite = limite;
    return p;
}

APIEndpoint APIEndpoint::ping(qint64 societe, const QStringList &tables)
{
    APIEndpoint p(Cas::ping);
    p.m_societe = societe;
    p.m_tables = tables;
    return p;
}

APIEndpoint APIEndpoint::devis(qint64 societe, qint64 id)
{
    APIEndpoint p(Cas::devis);
    p.m_societe = societe;
    p.m_id = id;
    return p;
}

APIEndpoint APIEndpoint::documentVente(qint64 societe, const QString &table, qint64 id)
{
    APIEndpoint p(Cas::documentVente);
    p.m_societe = societe;
    p.m_table = table;
    p.m_id = id;
    return p;
}

APIEndpoint APIEndpoint::champs(qint64 societe, const QString &table)
{
    APIEndpoint p(Cas::champs);
    p.m_societe = societe;
    p.m_table = table;
    return p;
}

APIEndpoint APIEndpoint::popup(qint64 societe, const QString &table)
{
    APIEndpoint p(Cas::popup);
    p.m_societe = societe;
    p.m_table = table;
    return p;
}

APIEndpoint APIEndpoint::apercu(qint64 societe, const QString &table, const QString &code,
                                const QString &modele)
{
    APIEndpoint p(Cas::apercu);
    p.m_societe = societe;
    p.m_table = table;
    // The record code is text here and is sent unchanged, unlike the numeric id of the other
    // requests.
    p.m_code = code;
    p.m_modele = modele;
    return p;
}

bool APIEndpoint::avecParametres() const
{
    // Relies on the declaration order of Cas: the cases with parameters must stand before apercu
    // or be apercu itself. A case added after it would be sent as POST by methode.
    return m_cas <= Cas::apercu;
}

QString APIEndpoint::chemin() const
{
    switch (m_cas) {
    case Cas::sessionSociete:
        return QStringLiteral("tl/bloc/app|session");
    case Cas::repertoire:
        return QStringLiteral("tl/bloc/app|repertoire");
    case Cas::fiche:
        return QStringLiteral("tl/bloc/app|fiche");
    case Cas::sousListe:
        return QStringLiteral("tl/bloc/app|sous-liste");
    case Cas::liste:
        return QStringLiteral("tl/bloc/app|liste");
    case Cas::ping:
        return QStringLiteral("tl/bloc/app|ping");
    case Cas::devis:
        return QStringLiteral("tl/bloc/app|devis");
    case Cas::documentVente:
        return QStringLiteral("tl/bloc/app|document-vente");
    case Cas::champs:
        return QStringLiteral("tl/bloc/app|champs");
    case Cas::popup:
        return QStringLiteral("tl/bloc/app|popup");
    case Cas::apercu:
        return QStringLiteral("tl/bloc/app|apercu");
// Makes one case per entry of the shared list of simple endpoints, so an entry added there gets
// its path without a change in this switch.
#define TAVOREL_CHEMIN(nom, chemin)                                                                \
    case Cas::nom:                                                                                 \
        return QStringLiteral(chemin);
        TAVOREL_POINTS_SIMPLES(TAVOREL_CHEMIN)
#undef TAVOREL_CHEMIN
    }
    // Reached only for a value that matches none of the cases above.
    return {};
}

APIEndpoint::Parametres APIEndpoint::parametres() const
{
    const QString societe = QStringLiteral("societe");
    Parametres p;
    switch (m_cas) {
    case Cas::sessionSociete:
        p = {{societe, nombre(m_societe)}};
        break;
    case Cas::repertoire:
        p = {{societe, nombre(m_societe)}};
        if (m_depuis && !m_depuis->isEmpty())
            p.append({QStringLiteral("depuis"), *m_depuis});
        break;
    case Cas::fiche:
    case Cas::devis:
        p = {{societe, nombre(m_societe)}, {QStringLiteral("id"), nombre(m_id)}};
        break;
    case Cas::sousListe:
        p = {{societe, nombre(m_societe)},
             {QStringLiteral("id"), nombre(m_id)},
             {QStringLiteral("quoi"), m_quoi}};
        break;
    case Cas::liste:
        p = {{societe, nombre(m_societe)}, {QStringLiteral("onglet"), m_onglet}};
        if (m_depuis && !m_depuis->isEmpty())
            p.append({QStringLiteral("depuis"), *m_depuis});
        // With limite 200 and no apres, the query gets limite=200 and apres=0, so a first page
        // states its start explicitly.
        if (m_limite) {
            p.append({QStringLiteral("limite"), nombre(*m_limite)});
            p.append({QStringLiteral("apres"), nombre(m_apres.value_or(0))});
        }
        break;
    case Cas::ping:
        // Several tables travel in one parameter: "Devis" and "Achats" give "Devis,Achats".
        p = {{societe, nombre(m_societe)}, {QStringLiteral("tables"), m_tables.join(u',')}};
        break;
    case Cas::documentVente:
        p = {{societe, nombre(m_societe)},
             {QStringLiteral("table"), m_table},
             {QStringLiteral("id"), nombre(m_id)}};
        break;
    case Cas::champs:
    case Cas::popup:
        p = {{societe, nombre(m_societe)}, {QStringLiteral("table"), m_table}};
        break;
    case Cas::apercu:
        p = {{societe, nombre(m_societe)},
             {QStringLiteral("table"), m_table},
             {QStringLiteral("code"), m_code},
             {QStringLiteral("modele"), m_modele}};
        break;
    // The simple endpoints have no parameters of their own; url may still add the company to them.
    default:
        break;
    }
    return p;
}

QByteArray APIEndpoint::methode() const
{
    // The two session cases named here lie outside the parameter range but are also read with GET;
    // every other simple endpoint is a POST.
    if (avecParametres() || m_cas == Cas::deconnexion || m_cas == Cas::session)
        return QByteArrayLiteral("GET");
    return QByteArrayLiteral("POST");
}

QUrl APIEndpoint::url(const QUrl &base, std::optional<qint64> societe) const
{
    // A relative base has no scheme and could not address a server, so it is refused before any
    // path is built.
    if (!base.isValid() || base.isRelative())
        throw APIError::invalidURL();
    // Taken in encoded form, so that escapes already in the base path are kept and not decoded. A
    // base path "/app" becomes "/app/" before the endpoint path is appended.
    QByteArray chemin = base.path(QUrl::FullyEncoded).toUtf8();
    if (!chemin.endsWith('/'))
        chemin += '/';
    // The local variable hides the method of the same name, hence the explicit this.
    chemin += EncodagePourcent::chemin(this->chemin());

    Parametres items = parametres();
    // The company of the endpoint wins over the argument: an endpoint for company 3 called with
    // societe 5 sends societe=3, once.
    const bool aSociete = std::any_of(items.cbegin(), items.cend(), [](const auto &i) {
        return i.first == QLatin1String("societe");
    });
    // The two login cases go out without a company even when one is given; an absent, zero or
    // negative company is not added either.
    if (m_cas != Cas::societeConnexion && m_cas != Cas::login && societe && *societe > 0 &&
        !aSociete)
        items.append({QStringLiteral("societe"), nombre(*societe)});

    QUrl url = base;
    // The path is already percent-encoded, and StrictMode takes it as it stands instead of
    // correcting it. A malformed path makes the URL invalid, which the check at the end turns into
    // an exception.
    url.setPath(QString::fromUtf8(chemin), QUrl::StrictMode);
    url.setFragment(QString());
    if (items.isEmpty()) {
        // A null string removes the query altogether, including one that came with the base.
        url.setQuery(QString());
    } else {
        QByteArray requete;
        for (const auto &[nom, valeur] : std::as_const(items)) {
            if (!requete.isEmpty())
                requete += '&';
            // Name and value are encoded separately and joined afterwards, so the "=" and "&"
            // added here stay separators.
            requete +=
                EncodagePourcent::itemRequete(nom) + '=' + EncodagePourcent::itemRequete(valeur);
        }
        // Replaces any query of the base. StrictMode again keeps the text as encoded above.
        url.setQuery(QString::fromLatin1(requete), QUrl::StrictMode);
    }
    if (!url.isValid())
        throw APIError::invalidURL();
    return url;
}
