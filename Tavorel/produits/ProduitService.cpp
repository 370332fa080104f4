/*
 * Sends the product window's requests and turns the replies into typed results. Most calls fill a
 * form, then pass through envoyerSous(), which adds the origin's company and decodes the reply;
 * the media preview and the stocks use other reading functions of Echanges and add the company
 * themselves. Replies here are read strictly: an absent key leaves an empty optional, a key of the
 * wrong type refuses the reply. A media file is sent piece by piece under one token, with a stop
 * test before each piece.
 */
#include "produits/ProduitService.h"

#include "EnvoiMorceaux.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "DecodageJson.h"
#include "Echanges.h"
#include "Formulaire.h"
#include "Normalisation.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUuid>
#include <QCoroFuture>
#include <QtConcurrent>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The reply of the stocks request: the map may be missing or null; present, it must map texts.
struct Stocks
{
    QMap<QString, QString> stocks;

    static std::optional<Stocks> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonValue v = json.toObject().value("stocks"_L1);
        Stocks r;
        // No map means no stocks, which is a valid answer and not a failure.
        if (v.isUndefined() || v.isNull())
            return r;
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // One value that is not a text refuses the whole map: {"12":"3"} is read, {"12":3} is
            // not.
            if (!it.value().isString())
                return std::nullopt;
            r.stocks.insert(it.key(), it.value().toString());
        }
        return r;
    }
};

// The typed replies: each key may be missing or null; present with another type, the reply
// fails to decode.
template<typename T>
bool lireStrict(const QJsonObject &o, QLatin1StringView cle, std::optional<T> &sortie)
{
    // Returns false only for a wrong type. A missing or null key returns true and leaves sortie
    // untouched, so the caller can tell an absent value from false, 0 or an empty text.
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return true;
    if constexpr (std::is_same_v<T, QString>) {
        if (!v.isString())
            return false;
        sortie = v.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.isBool())
            return false;
        sortie = v.toBool();
    } else if constexpr (std::is_same_v<T, double>) {
        if (!v.isDouble())
            return false;
        sortie = v.toDouble();
    } else {
        // Every type other than the three above ends here and is read as a list of rows; a new
        // scalar type needs its own branch before this one.
        sortie = LigneBrute::listeDepuisJSON(v);
        return sortie.has_value();
    }
    return true;
}

struct Ok
{
    std::optional<bool> ok;
    static std::optional<Ok> depuisJSON(const QJsonValue &json)
    {
        Ok r;
        // An object without the key is accepted and leaves ok empty; only a reply that is not an
        // object, or an ok that is not a boolean, is refused.
        if (!json.isObject() || !lireStrict(json.toObject(), "ok"_L1, r.ok))
            return std::nullopt;
        return r;
    }
};

struct MediasMaj
{
    std::optional<QString> medias;
    static std::optional<MediasMaj> depuisJSON(const QJsonValue &json)
    {
        MediasMaj r;
        if (!json.isObject() || !lireStrict(json.toObject(), "medias"_L1, r.medias))
            return std::nullopt;
        return r;
    }
};

// A product window's request: "societe" is the origin's, and nothing leaves once the session
// has left the origin (checked again before the repeat).
template<typename T>
QCoro::Task<T> envoyerSous(Origine origine, APIEndpoint point, Formulaire champs)
{
    // Read from origine before it is moved into the request below.
    champs.insert(u"societe"_s, QString::number(origine.societe));
    QCoro::Task<T> envoi =
        Echanges::ecrireDecode<T>(std::move(origine), std::move(point), std::move(champs));
    co_return co_await std::move(envoi);
}

// A decimal id: an optional sign, then digits only, within 64 bits.
std::optional<qint64> idDecimal(const QString &cle)
{
    const QByteArray a = cle.toLatin1();
    if (cle.isEmpty() || a.size() != cle.size())
        return std::nullopt;
    const char *debut = a.constData();
    const char *fin = debut + a.size();
    // std::from_chars accepts a minus sign but no plus, so the plus is skipped by hand. A digit
    // must follow it, otherwise "+-5" would be read as -5.
    if (*debut == '+') {
        ++debut;
        if (debut == fin || *debut < '0' || *debut > '9')
            return std::nullopt;
    }
    qint64 id = 0;
    const auto [ou, erreur] = std::from_chars(debut, fin, id);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12"
    // gives 12, while "12a" stops early and is refused. A number beyond 64 bits sets the error.
    if (erreur != std::errc() || ou != fin)
        return std::nullopt;
    return id;
}

} // namespace

ProduitService &ProduitService::partage()
{
    // Built at the first call and shared by all callers until the program ends.
    static ProduitService service;
    return service;
}

std::optional<ProduitService::ApercuMedia> ProduitService::ApercuMedia::depuisJSON(const QJsonValue &json)
{
    ApercuMedia r;
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // Checks the types only; whether data really holds a picture is found out later, in decode().
    if (!lireStrict(o, "type"_L1, r.type) || !lireStrict(o, "data"_L1, r.data) ||
        !lireStrict(o, "taille"_L1, r.taille))
        return std::nullopt;
    return r;
}

std::optional<ProduitService::DetailStock> ProduitService::DetailStock::depuisJSON(const QJsonValue &json)
{
    DetailStock r;
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    if (!lireStrict(o, "lignes"_L1, r.lignes) || !lireStrict(o, "stock"_L1, r.stock))
        return std::nullopt;
    return r;
}

QCoro::Task<ProduitReponse> ProduitService::chargerProduit(Origine origine, qint64 id)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::produit();
    ProduitReponse r = co_await envoyerSous<ProduitReponse>(std::move(origine), point, champs);
    // The decoder accepts a reply without a product row, but a product window cannot do without
    // one, so it becomes an error here. Callers may therefore read r.produit without testing it.
    if (!r.produit)
        throw APIError::invalidResponse();
    co_return r;
}

// The common path of the product actions: the caller supplies the fields particular to its action,
// and id and action are added here. The result is empty when the reply has no ok, which differs
// from an explicit false.
QCoro::Task<std::optional<bool>> ProduitService::outil(Origine origine, qint64 id, QString action,
                                                       Formulaire champs)
{
    champs.insert(u"id"_s, QString::number(id));
    champs.insert(u"action"_s, action);
    const APIEndpoint point = APIEndpoint::produitOutils();
    const Ok r = co_await envoyerSous<Ok>(std::move(origine), point, champs);
    co_return r.ok;
}

QCoro::Task<> ProduitService::supprimerComposant(Origine origine, qint64 id, qint64 ligne)
{
    Formulaire champs;
    champs.insert(u"ligne"_s, QString::number(ligne));
    const QString action = u"composant-supprimer"_s;
    co_await outil(std::move(origine), id, action, champs);
}

QCoro::Task<> ProduitService::enregistrerAssocie(Origine origine, qint64 id, qint64 associe)
{
    Formulaire champs;
    champs.insert(u"associe"_s, QString::number(associe));
    const QString action = u"associe-enregistrer"_s;
    co_await outil(std::move(origine), id, action, champs);
}

QCoro::Task<> ProduitService::supprimerAssocie(Origine origine, qint64 id, qint64 ligne)
{
    Formulaire champs;
    champs.insert(u"ligne"_s, QString::number(ligne));
    const QString action = u"associe-supprimer"_s;
    co_await outil(std::move(origine), id, action, champs);
}

QCoro::Task<> ProduitService::enregistrerOptions(Origine origine, qint64 id, QStringList valeurs)
{
    Formulaire champs;
    // The values travel as one text separated by carriage returns: "Rouge" and "Bleu" become
    // "Rouge\rBleu". An empty list sends an empty text.
    champs.insert(u"valeurs"_s, valeurs.join(u'\r'));
    const QString action = u"options"_s;
    co_await outil(std::move(origine), id, action, champs);
}

// Uses the same endpoint as outil() but decodes rows and a stock instead of ok; the caller picks
// the action, which has to be one that answers in that form.
QCoro::Task<ProduitService::DetailStock> ProduitService::detailStock(Origine origine, qint64 id,
                                                                     QString action, Formulaire champs)
{
    champs.insert(u"id"_s, QString::number(id));
    champs.insert(u"action"_s, action);
    const APIEndpoint point = APIEndpoint::produitOutils();
    co_return co_await envoyerSous<DetailStock>(std::move(origine), point, champs);
}

QCoro::Task<ProduitService::ApercuMedia> ProduitService::apercuMedia(Origine origine, qint64 id,
                                                                     QString nom)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    champs.insert(u"action"_s, u"image"_s);
    champs.insert(u"nom"_s, nom);
    // This call does not pass through envoyerSous(), so the company is added here, before origine
    // is moved away.
    champs.insert(u"societe"_s, QString::number(origine.societe));
    const APIEndpoint point = APIEndpoint::produitMedia();
    // A phone picture weighs megabytes: its reply is read and decoded on the pool.
    const Echanges::LectureCorps<ApercuMedia> lire = &ApercuMedia::lire;
    QCoro::Task<ApercuMedia> lecture =
        Echanges::lireSurReserve<ApercuMedia>(std::move(origine), point, std::move(champs), lire);
    co_return co_await std::move(lecture);
}

// Runs on the pool, so it and decode() work only on their argument and touch no state of the
// service. Only a reply that cannot be decoded gives nothing; a picture that cannot be read still
// gives a preview with its bytes.
std::optional<ProduitService::ApercuMedia> ProduitService::ApercuMedia::lire(const QByteArray &corps)
{
    std::optional<ApercuMedia> apercu = depuisJSON(Echanges::json(corps));
    if (!apercu)
        return apercu;
    return decode(std::move(*apercu));
}

ProduitService::ApercuMedia ProduitService::ApercuMedia::decode(ApercuMedia apercu)
{
    // Without data the type and size are still returned, with no bytes and no picture.
    if (!apercu.data)
        return apercu;
    apercu.octets = QByteArray::fromBase64(apercu.data->toLatin1());
    // A PDF keeps its bytes but is not read as a picture. A missing type differs from "pdf", so
    // those bytes are tried as a picture.
    if (apercu.type != u"pdf"_s && !apercu.octets.isEmpty()) {
        // The buffer reads apercu.octets in place, without a copy, so the bytes must not change
        // until the reader is done.
        QBuffer tampon(&apercu.octets);
        tampon.open(QIODevice::ReadOnly);
        QImageReader lecteur(&tampon);
        // A picture of a server we do not control: its size is bounded before decoding.
        lecteur.setAllocationLimit(256);
        // The size is asked before the pixels are read, so a large picture can be reduced during
        // the reading. If coteImage were 2000, a 4000 x 3000 picture would be read as 2000 x 1500.
        // When the size cannot be known, no reduction is requested.
        const QSize taille = lecteur.size();
        if (taille.isValid() && std::max(taille.width(), taille.height()) > coteImage)
            lecteur.setScaledSize(taille.scaled(coteImage, coteImage, Qt::KeepAspectRatio));
        // A failed reading leaves a null image and no error; the bytes remain available.
        apercu.image = lecteur.read();
    }
    return apercu;
}

QCoro::Task<std::optional<QString>> ProduitService::supprimerMedia(Origine origine, qint64 id,
                                                                   QString nom)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    champs.insert(u"action"_s, u"supprimer"_s);
    champs.insert(u"nom"_s, nom);
    const APIEndpoint point = APIEndpoint::produitMedia();
    const MediasMaj r = co_await envoyerSous<MediasMaj>(std::move(origine), point, champs);
    // The updated media text as the server sent it, or empty when the reply has none.
    co_return r.medias;
}

QCoro::Task<std::optional<QString>> ProduitService::envoyerMedia(Origine origine, qint64 id, QString fichier,
                                                                 QString commentaire, SuiviEnvoi suivi)
{
    // The name is worked out before the file is read, because the refusals below quote it.
    const QString nom = nomEnvoi(fichier);
    const EnvoiMorceaux::Lecture lu = co_await EnvoiMorceaux::lire(fichier, 0, tailleMaximale);
    using Refus = EnvoiMorceaux::Lecture::Refus;
    if (lu.refus == Refus::pasUnFichier || lu.refus == Refus::taille)
        throw ErreurFichier{u"Fichier trop volumineux (100 Mo au plus) : "_s + nom};
    if (lu.refus == Refus::illisible)
        throw ErreurFichier{u"Fichier illisible : "_s + nom};
    // One token for the whole file, repeated with every piece; a new sending gets a new one.
    const QString jeton = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Rounds up: with pieces of 1000, 2500 bytes give 3499 / 1000 = 3, and 2000 bytes give 2999 /
    // 1000 = 2. An empty file would give 0 and is counted as one piece.
    const int morceaux =
        std::max<int>(1, int((lu.octets.size() + tailleMorceau - 1) / tailleMorceau));
    std::optional<QString> medias;
    int rang = 0;
    // The lambda is a coroutine that captures by reference, so both its closure and the locals it
    // uses must outlive each piece. Keeping it in a named variable and awaiting the sending in
    // this function ensures that.
    const std::function<QCoro::Task<>(EnvoiMorceaux::Morceau)> envoi =
        [&](EnvoiMorceaux::Morceau m) -> QCoro::Task<> {
        // Tested before the piece is counted, so the exception carries the number of pieces
        // already started, and a request under way is not interrupted.
        if (suivi.arrete && suivi.arrete())
            throw EnvoiArrete{rang, morceaux};
        // Reports the pieces before this one: three pieces give 0, 1 and 2 out of 3, and the end
        // is known by the function returning.
        if (suivi.progression)
            suivi.progression(rang, morceaux);
        ++rang;
        Formulaire champs;
        champs.insert(u"id"_s, QString::number(id));
        champs.insert(u"action"_s, u"morceau"_s);
        champs.insert(u"nom"_s, nom);
        champs.insert(u"jeton"_s, jeton);
        champs.insert(u"data"_s, m.data);
        champs.insert(u"fin"_s, m.fin ? u"1"_s : u"0"_s);
        champs.insert(u"commentaire"_s, commentaire);
        const APIEndpoint point = APIEndpoint::produitMedia();
        // origine is copied and not moved, since the next piece needs it again.
        const MediasMaj r = co_await envoyerSous<MediasMaj>(origine, point, champs);
        // Keeps the last text received; a reply without one does not erase an earlier one.
        if (r.medias)
            medias = r.medias;
    };
    QCoro::Task<> envois = EnvoiMorceaux::envoyer(lu.octets, envoi);
    co_await std::move(envois);
    co_return medias;
}

QString ProduitService::nomEnvoi(const QString &fichier)
{
    return EnvoiMorceaux::nomEnvoi(fichier);
}

QCoro::Task<QMap<qint64, QString>> ProduitService::stocks(qint64 societe, QList<qint64> ids)
{
    QStringList textes;
    for (qint64 id : ids)
        textes.append(QString::number(id));
    Formulaire champs;
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"ids"_s, textes.join(u','));
    QCoro::Task<Stocks> lecture =
        Echanges::lireDecode<Stocks>(societe, APIEndpoint::stocks(), champs);
    const Stocks reponse = co_await std::move(lecture);
    QMap<qint64, QString> r;
    for (auto it = reponse.stocks.begin(); it != reponse.stocks.end(); ++it) {
        // A key that is not a decimal id is skipped and the others are kept. Keys that name the
        // same id overwrite each other in the map's text order: with "+7" and "7", the value of
        // "7" stays.
        if (const auto id = idDecimal(it.key()))
            r.insert(*id, Normalisation::sansBlancs(it.value()).toString());
    }
    co_return r;
}
