/*
 * Converts the assistant's records to and from JSON and keeps each key's conversations in a local
 * file. A field that cannot be decoded throws ErreurDecodage: a server reply is then refused
 * whole, whereas a damaged conversation in the file is skipped alone and the bytes are handed back
 * to the caller. Writes are queued on a pool of one thread, and each read first waits for that
 * queue to empty, so it sees the writes asked before it.
 */
#include "ConversationsIA.h"

#include "DecodageStrict.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace ia {

namespace {

// 1 January 2001 00:00:00 UTC in Unix seconds.
constexpr qint64 reference2001 = 978307200;

// QUuid turns a text it cannot parse into the null id, so the null test refuses malformed ids and
// the all-zero one alike.
QUuid uuid(const QJsonObject &o, QLatin1String cle)
{
    const QUuid u(texte(o, cle));
    if (u.isNull())
        throw ErreurDecodage(u"identifiant illisible"_s);
    return u;
}

QJsonArray tableauTextes(const QStringList &l)
{
    return QJsonArray::fromStringList(l);
}

template <typename T> QJsonArray versTableau(const QList<T> &l)
{
    QJsonArray r;
    for (const T &e : l)
        r.append(e.versJSON());
    return r;
}

// No array gives nullopt, not an empty list, and EtatAssistant::installer depends on the
// difference: an empty list replaces the conversation's annulables, nullopt leaves them as they
// are.
std::optional<QList<Confirmation>> confirmationsFacultatives(const QJsonObject &o, QLatin1String cle)
{
    const auto t = tableauFacultatif(o, cle);
    if (!t)
        return std::nullopt;
    return liste<Confirmation>(*t);
}

// Years 1 to 9999 only: a value beyond them (a damaged file, a hostile reply) is no date, and
// turning it into milliseconds would overflow.
QDateTime depuisUnix(double s)
{
    constexpr double premiere = -62135596800000.0; // 0001-01-01T00:00:00Z, in ms
    constexpr double apres = 253402300800000.0;    // 10000-01-01T00:00:00Z
    // The range is tested on the double, before the conversion, because converting an out-of-range
    // double to qint64 is undefined. NaN needs isfinite, since both comparisons are false for it.
    const double ms = std::round(s * 1000.0);
    if (!std::isfinite(ms) || ms < premiere || ms >= apres)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

// The call to objet is inside the try, so a reply that is not an object also gives nullopt. Only
// ErreurDecodage is caught; another exception goes through to the caller.
template <typename T, typename F> std::optional<T> decoderReponse(const QJsonValue &json, F f)
{
    try {
        return f(objet(json));
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

} // namespace

double secondes2001(const QDateTime &d)
{
    // An absent date is written as the reference itself, so that the file stays readable.
    if (!d.isValid())
        return 0;
    return double(d.toMSecsSinceEpoch() - reference2001 * 1000) / 1000.0;
}

QDateTime depuisSecondes2001(double s)
{
    return depuisUnix(s + double(reference2001));
}

Confirmation Confirmation::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = objet(v);
    // The qualification is needed: inside this struct, texte alone names the member and hides the
    // decoding function.
    return {DecodageStrict::texte(o, "id"_L1), DecodageStrict::texte(o, "texte"_L1)};
}

QJsonObject Confirmation::versJSON() const
{
    return {{u"id"_s, id}, {u"texte"_s, texte}};
}

Echange Echange::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = objet(v);
    Echange e;
    e.id = uuid(o, "id"_L1);
    e.question = texte(o, "question"_L1);
    e.titre = texteFacultatif(o, "titre"_L1);
    e.auteur = texte(o, "auteur"_L1);
    e.date = depuisSecondes2001(nombre(o, "date"_L1));
    e.fichiers = listeTextes(o, "fichiers"_L1);
    e.reponses = listeTextes(o, "reponses"_L1);
    if (o.contains("liens"_L1) && !o.value("liens"_L1).isNull())
        e.liens = listeTextes(o, "liens"_L1);
    return e;
}

// Optional fields that are unset are left out rather than written as null, and an empty list of
// links is left out too.
QJsonObject Echange::versJSON() const
{
    QJsonObject o{{u"id"_s, id.toString(QUuid::WithoutBraces).toUpper()},
                  {u"question"_s, question},
                  {u"auteur"_s, auteur},
                  {u"date"_s, secondes2001(date)},
                  {u"fichiers"_s, tableauTextes(fichiers)},
                  {u"reponses"_s, tableauTextes(reponses)}};
    if (titre)
        o.insert(u"titre"_s, *titre);
    if (liens && !liens->isEmpty())
        o.insert(u"liens"_s, tableauTextes(*liens));
    return o;
}

Conversation Conversation::nouvelle()
{
    Conversation c;
    // Dated at once, because trierParMaj puts a conversation without a date after all the dated
    // ones.
    c.maj = QDateTime::currentDateTimeUtc();
    return c;
}

// An ErreurDecodage here loses the whole conversation, not one field: decoderConversations catches
// it one level up and goes on with the next.
Conversation Conversation::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = objet(v);
    Conversation c;
    c.id = texte(o, "id"_L1);
    c.echanges = liste<Echange>(tableau(o, "echanges"_L1));
    c.annulables = liste<Confirmation>(tableau(o, "annulables"_L1));
    c.maj = depuisSecondes2001(nombre(o, "maj"_L1));
    c.fournisseur = texteFacultatif(o, "fournisseur"_L1);
    return c;
}

QJsonObject Conversation::versJSON() const
{
    QJsonObject o{{u"id"_s, id},
                  {u"echanges"_s, versTableau(echanges)},
                  {u"annulables"_s, versTableau(annulables)},
                  {u"maj"_s, secondes2001(maj)}};
    if (fournisseur)
        o.insert(u"fournisseur"_s, *fournisseur);
    return o;
}

std::optional<Envoi> Envoi::depuisJSON(const QJsonValue &json)
{
    return decoderReponse<Envoi>(json, [](const QJsonObject &o) {
        return Envoi{texte(o, "conversation"_L1), texte(o, "tour"_L1)};
    });
}

std::optional<Etat> Etat::depuisJSON(const QJsonValue &json)
{
    return decoderReponse<Etat>(json, [](const QJsonObject &o) {
        Etat e;
        e.statut = texte(o, "statut"_L1);
        if (tableauFacultatif(o, "etapes"_L1))
            e.etapes = listeTextes(o, "etapes"_L1);
        e.html = texteFacultatif(o, "html"_L1);
        e.erreur = texteFacultatif(o, "erreur"_L1);
        e.confirmations = confirmationsFacultatives(o, "confirmations"_L1);
        e.annulables = confirmationsFacultatives(o, "annulables"_L1);
        e.titre = texteFacultatif(o, "titre"_L1);
        return e;
    });
}

std::optional<ReponseOperation> ReponseOperation::depuisJSON(const QJsonValue &json)
{
    return decoderReponse<ReponseOperation>(
        json, [](const QJsonObject &o) { return ReponseOperation{texte(o, "tour"_L1)}; });
}

// Unlike the local file, the reply is all or nothing: an error in one session or turn leaves the
// lambda and gives nullopt for the whole catalogue. Dates stay plain numbers until
// Session::conversation turns them into QDateTime.
std::optional<Catalogue> Catalogue::depuisJSON(const QJsonValue &json)
{
    return decoderReponse<Catalogue>(json, [](const QJsonObject &o) {
        Catalogue c;
        c.codex = vraiFaux(o, "codex"_L1);
        for (const QJsonValue &v : tableau(o, "sessions"_L1)) {
            const QJsonObject s = objet(v);
            Session session;
            session.fournisseur = texteFacultatif(s, "fournisseur"_L1);
            session.id = texte(s, "id"_L1);
            session.auteur = texte(s, "auteur"_L1);
            session.utilisateur = entier64(s, "utilisateur"_L1);
            session.maj = nombre(s, "maj"_L1);
            for (const QJsonValue &t : tableau(s, "echanges"_L1)) {
                const QJsonObject tour = objet(t);
                session.echanges.append({texte(tour, "question"_L1), nombre(tour, "date"_L1),
                                         listeTextes(tour, "fichiers"_L1),
                                         listeTextes(tour, "reponses"_L1)});
            }
            c.sessions.append(session);
        }
        return c;
    });
}

// These dates are Unix seconds, hence depuisUnix and not depuisSecondes2001. Turns carry no id, so
// one is drawn at each call: two calls on the same session give exchanges with different ids,
// which do not compare equal.
Conversation Catalogue::Session::conversation() const
{
    Conversation c;
    c.id = id;
    c.fournisseur = fournisseur;
    c.maj = depuisUnix(maj);
    for (const Tour &t : echanges) {
        Echange e;
        e.id = QUuid::createUuid();
        e.question = t.question;
        e.auteur = auteur;
        e.date = depuisUnix(t.date);
        e.fichiers = t.fichiers;
        e.reponses = t.reponses;
        c.echanges.append(e);
    }
    return c;
}

// Base64 makes four characters of three bytes, so 20 MB become about 27 MB of text; it is pure
// ASCII, which fromLatin1 keeps exactly. The file's lien is not sent.
QString fichiersJSON(const QList<Fichier> &fichiers)
{
    QJsonArray t;
    for (const Fichier &f : fichiers)
        t.append(QJsonObject{{u"nom"_s, f.nom},
                             {u"type"_s, f.type},
                             {u"donnees"_s, QString::fromLatin1(f.donnees.toBase64())}});
    return QString::fromUtf8(QJsonDocument(t).toJson(QJsonDocument::Compact));
}

void trierParMaj(QList<Conversation> &conversations)
{
    // A conversation without date (one that could not be read) goes after every dated one.
    const auto instant = [](const Conversation &c) {
        return c.maj.isValid() ? c.maj.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    // The comparison must stay strict: with >=, two equal dates would each come before the other,
    // which std::stable_sort does not allow.
    std::stable_sort(conversations.begin(), conversations.end(),
                     [&instant](const Conversation &a, const Conversation &b) {
                         return instant(a) > instant(b);
                     });
}

// The hyphen keeps keys apart: company 1 with user 23 gives "1-23", company 12 with user 3 gives
// "12-3". The key also serves as the file's name.
QString cleStockage(qint64 societe, qint64 utilisateur)
{
    return QString::number(societe) + u'-' + QString::number(utilisateur);
}

// Empty input gives an empty result without illisible; bytes that are not a JSON array give no
// conversation and illisible. With three conversations, the second damaged, the first and third
// are returned and illisible holds the whole input, not just the damaged part.
Lecture decoderConversations(const QByteArray &octets)
{
    Lecture l;
    const QJsonDocument doc = QJsonDocument::fromJson(octets);
    if (!doc.isArray()) {
        if (!octets.isEmpty())
            l.illisible = octets;
        return l;
    }
    // One damaged conversation costs only itself: the others are kept in order, and the bytes
    // as read are put aside before the next write replaces them.
    for (const QJsonValue &v : doc.array()) {
        try {
            l.conversations.append(Conversation::depuisJSON(v));
        } catch (const ErreurDecodage &) {
            l.illisible = octets;
        }
    }
    return l;
}

// The list's order decides what is kept: of 60 conversations, the last 10 are not written. The
// list in memory is not shortened.
QByteArray encoderConversations(const QList<Conversation> &conversations)
{
    QJsonArray t;
    for (qsizetype i = 0; i < std::min<qsizetype>(conversations.size(), maxConversations); ++i)
        t.append(conversations.at(i).versJSON());
    return QJsonDocument(t).toJson(QJsonDocument::Compact);
}

QString cheminConversations(const QString &cle)
{
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (donnees.isEmpty())
        return {};
    const QString dossier = donnees + u"/Tavorel/IA"_s;
    QDir().mkpath(dossier);
    return dossier + u'/' + cle + u".json"_s;
}

namespace {

// The one thread that writes the files, in the order the writes were asked: the main thread
// only hands over the list (shared, copied when it next changes). Whatever is still queued is
// written before the application ends.
QThreadPool &ecrivain()
{
    // One thread is what keeps the order: with two, an older list could be written over a newer
    // one. The pool is created at the first call and not deleted; the wait at quit is connected at
    // that moment, so the application object must already exist for it to take place.
    static QThreadPool *const fil = [] {
        auto *f = new QThreadPool;
        f->setMaxThreadCount(1);
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [f] { f->waitForDone(); });
        return f;
    }();
    return *fil;
}

} // namespace

// Waits for the writes of all keys. It must not be called from a task of this pool, which would
// wait for itself.
void attendreEcritures()
{
    ecrivain().waitForDone();
}

Lecture lireConversations(const QString &cle)
{
    return lireFichierConversations(cheminConversations(cle));
}

Lecture lireFichierConversations(const QString &chemin)
{
    // Must come before the file is opened, or a write still queued would be missed. A file that
    // cannot be opened then gives the same empty result as an empty file.
    attendreEcritures();
    if (chemin.isEmpty())
        return {};
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return decoderConversations(f.readAll());
}

void enregistrerConversations(const QList<Conversation> &conversations, const QString &cle)
{
    const QString chemin = cheminConversations(cle);
    if (chemin.isEmpty())
        return;
    ecrivain().start([conversations, chemin] {
        // QSaveFile writes beside the target and replaces it only in commit, which fails if a
        // write failed before it. An early return or an error therefore leaves the previous file
        // whole.
        QSaveFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(encoderConversations(conversations));
        f.commit();
    });
}

} // namespace ia
