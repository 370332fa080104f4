/*
 * Sends the bank endpoint's actions and turns the replies into typed values. Actions with a short
 * reply, such as fetching or uploading a document, go through appeler and give a Resultat; the
 * reading actions go through consulter and give a BanqueReponse. Decoding helpers report a bad
 * reply by throwing ErreurDecodage, which the depuisJSON methods here turn into nullopt. An upload
 * is read and checked in full first, then sent chunk by chunk through appeler.
 */
#include "banque/BanqueService.h"

#include "APIClient.h"
#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "DecodageStrict.h"
#include "EnvoiMorceaux.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QUuid>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// An ErreurDecodage from one element leaves the loop, so a list is decoded whole or not at all.
template <typename T> QList<T> elements(const QJsonObject &o, QLatin1String cle)
{
    QList<T> r;
    for (const QJsonValue &v : tableau(o, cle))
        r.append(T::depuisJSON(v));
    return r;
}

// Statements are matched by inheritance because CSV is a subtype of text/plain in the MIME
// database. Image types have no such common parent, hence the test on the prefix.
bool typeAccepte(const QString &type, BanqueService::Usage usage)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    if (usage == BanqueService::Usage::releve)
        return mime.inherits(u"text/plain"_s);
    return mime.inherits(u"application/pdf"_s) || type.startsWith(u"image/"_s);
}

} // namespace

std::optional<BanqueReponse> BanqueReponse::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = objet(json);
        BanqueReponse r;
        r.mouvements = elements<MouvementBanque>(o, "mouvements"_L1);
        r.tiers = elements<TiersBanque>(o, "tiers"_L1);
        for (const QJsonValue &v : tableau(o, "categories"_L1)) {
            // toString would turn a number or null into an empty category without a word, so the
            // type is checked first.
            if (!v.isString())
                throw ErreurDecodage(u"texte attendu"_s);
            r.categories.append(v.toString());
        }
        r.regles = elements<RegleBanque>(o, "regles"_L1);
        r.factures = elements<FactureBanque>(o, "factures"_L1);
        r.soldeInitial = nombre(o, "soldeInitial"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<BanqueService::Resultat> BanqueService::Resultat::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = objet(json);
        const QJsonValue ok = o.value("ok"_L1);
        // Only a missing or non-boolean "ok" makes the reply undecodable; an "ok" of false is
        // still a valid Resultat, returned with its message.
        if (!ok.isBool())
            return std::nullopt;
        return Resultat{ok.toBool(), texteFacultatif(o, "message"_L1),
                        texteFacultatif(o, "data"_L1)};
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

BanqueService &BanqueService::shared()
{
    static BanqueService service;
    return service;
}

QCoro::Task<BanqueService::Resultat> BanqueService::appeler(Origine origine, QString action,
                                                            Formulaire champs)
{
    co_return co_await appelAction<Resultat>(APIEndpoint::banque(), std::move(origine),
                                             std::move(action), std::move(champs));
}

QCoro::Task<BanqueReponse> BanqueService::consulter(Origine origine, QString action,
                                                    Formulaire champs)
{
    // The exact std::function type is spelled out to match the template overload's parameter; the
    // explicit template argument below then selects that overload instead of calling this method
    // again.
    const std::function<std::optional<BanqueReponse>(const QByteArray &)> lecture =
        &BanqueReponse::lire;
    co_return co_await consulter<BanqueReponse>(std::move(origine), std::move(action),
                                                std::move(champs), lecture);
}

std::optional<BanqueReponse> BanqueReponse::lire(const QByteArray &corps)
{
    return depuisJSON(APIClient::jsonReponse(corps));
}

QCoro::Task<QByteArray> BanqueService::document(Origine origine, QString code, QString nom)
{
    Formulaire champs;
    champs.insert(u"code"_s, code);
    champs.insert(u"nom"_s, nom);
    const Resultat r = co_await appeler(std::move(origine), u"document"_s, champs);
    // An absent "data" is refused, but an empty string is valid base64 and gives an empty
    // document.
    if (!r.data)
        throw APIError::invalidResponse();
    // Line breaks and blanks are not of the alphabet: dropped, as any other stray character.
    const auto decode = QByteArray::fromBase64Encoding(r.data->toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (decode)
        co_return *decode;
    // Second try, from the original string: "QUJD", a line break and "REVG" fail the strict
    // decoding above, are joined here as "QUJDREVG" and decode to "ABCDEF". Padding is kept, and
    // the kept characters are all ASCII, so the narrowing to char loses nothing.
    QByteArray propre;
    for (const QChar c : *r.data) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '+' || u == '/' || u == '=')
            propre.append(char(u));
    }
    const auto nettoye = QByteArray::fromBase64Encoding(propre, QByteArray::AbortOnBase64DecodingErrors);
    if (!nettoye)
        throw APIError::invalidResponse();
    co_return *nettoye;
}

QCoro::Task<QString> BanqueService::deposer(Origine origine, QString fichier,
                                            std::optional<QString> code)
{
    // The presence of a movement code alone decides the usage, and with it the accepted types and
    // the "usage" field sent.
    const Usage usage = code ? Usage::piece : Usage::releve;
    const QString nom = EnvoiMorceaux::nomEnvoi(fichier);
    const EnvoiMorceaux::Lecture lu = co_await EnvoiMorceaux::lire(fichier, 1, tailleMaximale);
    using Refus = EnvoiMorceaux::Lecture::Refus;
    if (lu.refus == Refus::pasUnFichier || lu.refus == Refus::taille)
        throw APIError::serveur(u"Le fichier doit contenir entre 1 octet et 30 Mo."_s);
    if (lu.refus == Refus::illisible)
        throw APIError::serveur(u"Le fichier « "_s + nom + u" » est illisible : "_s + lu.erreur +
                                u"."_s);
    if (!typeAccepte(lu.typeMime, usage))
        throw APIError::serveur(usage == Usage::releve
                                    ? u"Le fichier « "_s + nom + u" » n'est pas un relevé CSV."_s
                                    : u"Le fichier « "_s + nom +
                                          u" » n'est ni un PDF ni une image."_s);
    // Made once per call and repeated in every chunk, so the chunks of one upload share it and two
    // uploads of the same file differ.
    const QString jeton = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QString resultat;
    // Captures by reference are valid because these locals live in this coroutine's frame, which
    // stays suspended until the whole sending has ended.
    const std::function<QCoro::Task<>(EnvoiMorceaux::Morceau)> envoi =
        [&](EnvoiMorceaux::Morceau m) -> QCoro::Task<> {
        Formulaire champs;
        champs.insert(u"code"_s, code.value_or(QString()));
        champs.insert(u"usage"_s, usage == Usage::piece ? u"piece"_s : u"import"_s);
        champs.insert(u"nom"_s, nom);
        champs.insert(u"jeton"_s, jeton);
        champs.insert(u"position"_s, QString::number(m.position));
        champs.insert(u"data"_s, m.data);
        champs.insert(u"fin"_s, m.fin ? u"1"_s : u"0"_s);
        // The origin is copied, not moved, since the next chunk needs it again.
        const Resultat r = co_await appeler(origine, u"deposer"_s, champs);
        // A chunk without a message keeps the earlier one: "a" followed by none still returns "a".
        if (r.message)
            resultat = *r.message;
    };
    QCoro::Task<> envois = EnvoiMorceaux::envoyer(lu.octets, envoi);
    co_await std::move(envois);
    co_return resultat;
}
