/*
 * Turns the server's JSON into a GeodisEtat, works out from it the lists of carriers and products
 * to offer, and sends carrier actions to the server. Both requests use the same endpoint and name
 * their record by table and id. executer gives back the new state or throws, while etiquette gives
 * back the bytes of a PDF.
 */
#include "documents/GeodisService.h"

#include "APIError.h"
#include "AppelAction.h"
#include "RequeteDecodee.h"
#include "SessionCourante.h"
#include "impression/ImpressionService.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString texte(const QJsonObject &o, const QString &cle)
{
    // A missing, null or non-text value gives an empty string, so callers cannot tell these apart.
    const QJsonValue v = o.value(cle);
    return v.isString() ? v.toString() : QString();
}

bool booleen(const QJsonObject &o, const QString &cle)
{
    const QJsonValue v = o.value(cle);
    // Only a JSON true counts; 1 or "true" gives false.
    return v.isBool() && v.toBool();
}

// A list of texts whose null elements are dropped; any other element spoils the whole list.
QStringList textes(const QJsonObject &o, const QString &cle)
{
    QStringList liste;
    for (const QJsonValue &v : o.value(cle).toArray()) {
        if (v.isNull())
            continue;
        if (!v.isString())
            return {};
        liste.append(v.toString());
    }
    return liste;
}

} // namespace

GeodisEtat GeodisEtat::initial()
{
    GeodisEtat e;
    e.ok = true;
    return e;
}

std::optional<GeodisEtat> GeodisEtat::depuisJSON(const QJsonValue &json)
{
    // Only a value that is not an object is refused; an empty object still gives a state, with ok
    // false.
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    GeodisEtat e;
    e.ok = booleen(o, u"ok"_s);
    e.erreur = texte(o, u"erreur"_s);
    e.infos = texte(o, u"infos"_s);
    e.transporteurs = textes(o, u"transporteurs"_s);
    e.transporteur = texte(o, u"transporteur"_s);
    e.produits = textes(o, u"produits"_s);
    e.produit = texte(o, u"produit"_s);
    e.noColis = texte(o, u"noColis"_s);
    e.recepisse = texte(o, u"recepisse"_s);
    const QJsonValue cout = o.value(u"cout"_s);
    // A cost sent as text, such as "12.5", counts as 0.
    e.cout = cout.isDouble() ? cout.toDouble() : 0;
    e.etat = texte(o, u"etat"_s);
    e.etiquette = booleen(o, u"etiquette"_s);
    e.disponible = booleen(o, u"disponible"_s);
    return e;
}

QString GeodisEtat::transporteurChoisi() const
{
    const QString t = transporteur.isEmpty() ? u"Aucun"_s : transporteur;
    // Case is ignored but the list's spelling is returned: "GEODIS" gives "Geodis" when the list
    // has that.
    for (const QString &nom : transporteurs)
        if (nom.compare(t, Qt::CaseInsensitive) == 0)
            return nom;
    return t;
}

QStringList GeodisEtat::choixTransporteurs() const
{
    const QString choisi = transporteurChoisi();
    // A carrier absent from the list is added at its end, so the current choice can always be
    // shown.
    return transporteurs.contains(choisi) ? transporteurs : transporteurs + QStringList{choisi};
}

QStringList GeodisEtat::choixProduits() const
{
    // An unlisted product goes first, including an empty one.
    return produits.contains(produit) ? produits : QStringList{produit} + produits;
}

bool GeodisEtat::estGeodis() const
{
    return transporteur.compare(u"Geodis"_s, Qt::CaseInsensitive) == 0;
}

QCoro::Task<GeodisEtat> GeodisService::executer(QString action, QString valeur, Origine origine,
                                                QString table, qint64 id)
{
    const Formulaire champs{{u"table"_s, table}, {u"id"_s, QString::number(id)},
                            {u"valeur"_s, valeur}};
    const APIEndpoint point = APIEndpoint::geodis();
    QCoro::Task<GeodisEtat> appel =
        appelAction<GeodisEtat>(point, std::move(origine), action, champs);
    GeodisEtat e = co_await std::move(appel);
    // A failure that still brings carriers is returned as a state, with its erreur; one without
    // carriers is thrown.
    if (!e.ok && e.transporteurs.isEmpty())
        throw APIError::serveur(e.erreur.isEmpty() ? u"geodis"_s : e.erreur);
    co_return e;
}

QCoro::Task<QByteArray> GeodisService::etiquette(Origine origine, qint64 id)
{
    // The session is checked here because requetePDF gets only the company, not the whole origin.
    SessionCourante::shared().verifier(origine);
    // The label is always asked of the order.
    const Formulaire champs{{u"table"_s, u"Commandes"_s}, {u"id"_s, QString::number(id)}};
    const APIEndpoint point = APIEndpoint::geodis();
    const QString action = u"etiquette"_s;
    // The user sees "réponse non PDF" alone, not the page the server sent instead.
    QCoro::Task<QByteArray> appel = ImpressionService::requetePDF(
        point, origine.societe, action, champs, ImpressionService::NonPDF::Seul);
    co_return co_await std::move(appel);
}
