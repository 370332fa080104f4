/*
 * Loads the lists of a company's tabs from the server and passes them through CacheStore, which
 * hands back the previous snapshot and its cursor when there are any. With both, recuperer() asks
 * for recent changes and merges them into the snapshot; otherwise it may show a preview of recent
 * rows, then reads the whole list page by page. Parsing and merging run on worker threads, while
 * the coroutines hold the sequence together. Callers are registered per list, so a paged load can
 * stop once none of them wants it. Field descriptions, row duplication and the storing of pruned
 * snapshots go through here too.
 */
#include "listes/ListeService.h"

#include "APIError.h"
#include "Annulation.h"
#include "CacheStore.h"
#include "DecodageJson.h"
#include "Echanges.h"
#include "EnveloppeReponse.h"
#include "Horodatage.h"
#include "Normalisation.h"
#include "SynchronisationTable.h"
#include "UrlServeur.h"
#include "listes/ChampsReponse.h"
#include "listes/LectureListe.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// Rows asked for per page. Whether another page follows is read from the reply's `suite`, not
// worked out from the number of rows received.
constexpr qint64 taillePage = 20000;
constexpr qint64 recouvrement = 3600;   // seconds re-read before the cursor
constexpr qint64 dureeApercu = 2592000; // 30 days

// A list reply's bytes as requeteDecodee would read them, on a worker: the envelope's error, the
// fast reader, and the general reader for what the fast one leaves (with the same errors). None
// for JSON null when `nulPermis`.
std::optional<ListeReponse> lireListe(const QByteArray &corps, bool nulPermis)
{
    if (EnveloppeReponse::erreurDe(corps))
        Echanges::json(corps); // throws the envelope's error
    // Some server texts carry the euro sign as an HTML entity.
    static const QByteArray entite = QByteArrayLiteral("&euro;");
    // The test comes first so that a reply without the entity is parsed without copying its bytes.
    std::optional<ListeReponse> r = corps.contains(entite)
                                        ? lireListeRapide(QByteArray(corps).replace(entite, "€"))
                                        : lireListeRapide(corps);
    if (r)
        return r;
    const QJsonValue json = Echanges::json(corps);
    // Null is an answer only for the preview; for other requests it goes on to depuisJSON() like
    // any other value.
    if (nulPermis && json.isNull())
        return std::nullopt;
    r = ListeReponse::depuisJSON(json);
    if (!r)
        throw APIError::decodingError(QStringLiteral("réponse non conforme au type attendu"));
    return r;
}

// A list is sent for and its reply read on a worker: a page of tens of thousands of rows never
// holds up the main thread.
QCoro::Task<std::optional<ListeReponse>> demanderLecture(qint64 societe, APIEndpoint point,
                                                         bool nulPermis)
{
    QCoro::Task<ReponseEnvoi> requete = Echanges::lire(societe, std::move(point));
    const ReponseEnvoi r = co_await std::move(requete);
    using Lecture = std::pair<std::optional<ListeReponse>, std::exception_ptr>;
    // The exception travels back as a value and is rethrown after the await with its own type,
    // which recuperer() needs to catch an APIError. QtConcurrent by itself would deliver an
    // exception not derived from QException as QUnhandledException. The worker holds its own
    // handle on the bytes, so it does not depend on `r`.
    const QFuture<Lecture> f = QtConcurrent::run([corps = r.corps, nulPermis]() -> Lecture {
        try {
            return {lireListe(corps, nulPermis), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    });
    Lecture lu = co_await f;
    if (lu.second)
        std::rethrow_exception(lu.second);
    co_return std::move(lu.first);
}

QCoro::Task<ListeReponse> demander(qint64 societe, APIEndpoint point)
{
    QCoro::Task<std::optional<ListeReponse>> lecture =
        demanderLecture(societe, std::move(point), false);
    std::optional<ListeReponse> r = co_await std::move(lecture);
    // Dereferencing is sound because, without `nulPermis`, lireListe() either returns a list or
    // throws.
    co_return std::move(*r);
}

QCoro::Task<std::optional<ListeReponse>> demanderApercu(qint64 societe, APIEndpoint point)
{
    QCoro::Task<std::optional<ListeReponse>> lecture =
        demanderLecture(societe, std::move(point), true);
    co_return co_await std::move(lecture);
}

[[noreturn]] void refus(const ListeReponse &r)
{
    throw APIError::serveur(r.erreur.value_or(QStringLiteral("liste")));
}

void verifierPremiere(const ListeReponse &r, bool avecBase)
{
    // The refusal is tested first so that the server's own message is reported, not a general
    // complaint about fields that a refusal may lack.
    if (!r.ok)
        refus(r);
    if (!SynchronisationTable::curseurValide(r.horodatage))
        throw APIError::invalidResponse();
    // `complet` must be present in both cases. With a base it may be false, the reply then being a
    // set of changes to merge.
    if (!r.complet)
        throw APIError::invalidResponse();
    // A full load must start from the whole list.
    if (!avecBase && !*r.complet)
        throw APIError::invalidResponse();
}

qint64 plusGrandId(const TableLignes &t, qint64 depart)
{
    // Starting from `depart` means the result never goes backwards and an empty table returns
    // `depart`. From 500, ids 480 and 730 give 730.
    qint64 m = depart;
    for (qsizetype i = 0; i < t.taille(); ++i)
        m = std::max(m, t.id(i));
    return m;
}

// Merging tens of thousands of rows is kept off the main thread.
template <typename F> QCoro::Task<ListeSnapshot> surReserve(F travail)
{
    const QFuture<ListeSnapshot> f = QtConcurrent::run(std::move(travail));
    // Named: see recuperer().
    co_return co_await f;
}

} // namespace

ListeService &ListeService::shared()
{
    // Allocated once and never deleted, so no destructor runs at exit while a load might still
    // refer to the service.
    static ListeService *const instance = new ListeService;
    return *instance;
}

ListeService::ListeService(QObject *parent) : QObject(parent) {}

QDateTime ListeService::maintenant() const
{
    return m_horloge ? m_horloge() : QDateTime::currentDateTimeUtc();
}

QString ListeService::cleListe(qint64 societe, const QString &onglet)
{
    // The host is part of the key, so the same company number on two servers gives two stored
    // lists. For company 12 and a normalised name "devis en cours", the key ends in
    // "-12-devis-en-cours".
    const QString hote = serveurCourant().hote();
    QString nom = Normalisation::cle(onglet);
    for (QChar &c : nom) {
        if (c.isSpace())
            c = u'-';
    }
    return QStringLiteral("liste-") % hote % u'-' % QString::number(societe) % u'-' % nom;
}

bool ListeService::encoreVoulu(const QString &cle) const
{
    const auto it = m_demandeurs.constFind(cle);
    if (it == m_demandeurs.cend())
        return false;
    // One interested caller is enough to keep the load going, and a caller that gave no `voulu`
    // function counts as interested until its load ends.
    for (const auto &[numero, voulu] : *it)
        if (!voulu || voulu())
            return true;
    return false;
}

QCoro::Task<ListeSnapshot> ListeService::charger(qint64 societe, QString onglet, bool complet,
                                                 Progression progression, Voulu voulu)
{
    const QPointer<ListeService> garde(this);
    const QString cle = cleListe(societe, onglet);
    // The number identifies this call's entry so that it can be removed at the end; the functions
    // themselves cannot be compared. Registration comes before the load starts, because
    // recuperer() consults the list between pages.
    const quint64 numero = ++m_prochainDemandeur;
    m_demandeurs[cle].append({numero, std::move(voulu)});
    CacheTables::Recuperation<ListeSnapshot> recuperation =
        [garde, societe, onglet, progression](std::optional<ListeSnapshot> precedent,
                                              std::optional<QString> curseur)
        -> QCoro::Task<ListeSnapshot> {
        // The cache may run this after the service is gone, so the pointer is tested before any
        // use and the load ends as cancelled.
        if (!garde)
            throw Annulation();
        QCoro::Task<ListeSnapshot> tache = garde->recuperer(societe, onglet, progression,
                                                            std::move(precedent),
                                                            std::move(curseur));
        co_return co_await std::move(tache);
    };
    std::exception_ptr echec;
    std::optional<ListeSnapshot> resultat;
    // The outcome, result or exception, is kept aside so that the caller is unregistered in both
    // cases before it is passed on.
    try {
        QCoro::Task<ListeSnapshot> chargement = CacheStore::shared().synchroniser<ListeSnapshot>(
            cle, complet, std::move(recuperation));
        resultat = co_await std::move(chargement);
    } catch (...) {
        echec = std::current_exception();
    }
    if (garde) {
        auto &liste = garde->m_demandeurs[cle];
        liste.removeIf([numero](const auto &d) { return d.first == numero; });
        // Dropping the empty entry keeps the table limited to lists that still have callers.
        if (liste.isEmpty())
            garde->m_demandeurs.remove(cle);
    }
    if (echec)
        std::rethrow_exception(echec);
    co_return std::move(*resultat);
}

QCoro::Task<ListeSnapshot> ListeService::recuperer(qint64 societe, QString onglet,
                                                   Progression progression,
                                                   std::optional<ListeSnapshot> precedent,
                                                   std::optional<QString> curseur)
{
    const QPointer<ListeService> garde(this);
    const QDateTime maintenant = this->maintenant();

    if (precedent && curseur) {
        const auto date = Horodatage::date(*curseur);
        // A cursor at 10:00:00 asks for changes since 09:00:00. The overlap catches rows written
        // around the time of the last load, and those already known go through the merge again.
        const QString depuis = Horodatage::texte(date->addSecs(-recouvrement));
        // Named, never temporaries: g++ 12 destroys the temporaries of a co_await twice.
        const APIEndpoint point = APIEndpoint::liste(societe, onglet, depuis);
        QCoro::Task<ListeReponse> envoi = demander(societe, point);
        const ListeReponse r = co_await std::move(envoi);
        verifierPremiere(r, true);
        QCoro::Task<ListeSnapshot> fusion =
            surReserve([r, base = std::move(precedent), maintenant]() {
                return ListeSnapshot::construire(r, base, maintenant);
            });
        co_return co_await std::move(fusion);
    }

    std::optional<ListeSnapshot> apercu;
    // Without a progress function nobody could see the preview, so its request is not sent.
    if (progression) {
        // Only an APIError is absorbed here; any other kind of exception ends the whole load.
        try {
            const QString depuis = Horodatage::texte(maintenant.addSecs(-dureeApercu));
            const APIEndpoint point = APIEndpoint::liste(societe, onglet, depuis);
            QCoro::Task<std::optional<ListeReponse>> envoi = demanderApercu(societe, point);
            const std::optional<ListeReponse> r = co_await std::move(envoi);
            // A null, refused or empty reply simply means no preview, and the paged load starts as
            // usual.
            if (r && r->ok && !r->fiches.estVide()) {
                QCoro::Task<ListeSnapshot> construction = surReserve([r, maintenant]() {
                    return ListeSnapshot::construire(*r, std::nullopt, maintenant);
                });
                apercu = co_await std::move(construction);
                progression(*apercu);
            }
        } catch (const APIError &) {
            // The preview only shortens the wait; the pages follow anyway.
        }
    }

    const APIEndpoint pointPremiere =
        APIEndpoint::liste(societe, onglet, std::nullopt, qint64(0), taillePage);
    QCoro::Task<ListeReponse> envoiPremiere = demander(societe, pointPremiere);
    const ListeReponse premiere = co_await std::move(envoiPremiere);
    // False demands `complet` to be true: a partial reply taken as the start of a full load would
    // leave rows missing from the list.
    verifierPremiere(premiere, false);
    QCoro::Task<ListeSnapshot> construction = surReserve([premiere, maintenant]() {
        return ListeSnapshot::construire(premiere, std::nullopt, maintenant);
    });
    ListeSnapshot resultat = co_await std::move(construction);
    qint64 apres = plusGrandId(premiere.fiches, 0);
    // A missing `suite` counts as the last page, and an empty page ends the load whatever `suite`
    // says.
    bool suite = !premiere.fiches.estVide() && premiere.suite.value_or(false);
    const QString cle = cleListe(societe, onglet);
    while (suite) {
        // Nobody waits for the rest any more: stop here, storing nothing.
        if (!garde || !garde->encoreVoulu(cle))
            throw Annulation();
        // Called before each further page with what has been read so far, completed by the
        // preview. The finished list is not announced this way: it arrives as the return value.
        if (progression)
            progression(resultat.avecApercu(apercu));
        const APIEndpoint pointPage =
            APIEndpoint::liste(societe, onglet, std::nullopt, apres, taillePage);
        QCoro::Task<ListeReponse> envoiPage = demander(societe, pointPage);
        const ListeReponse page = co_await std::move(envoiPage);
        // Later pages are checked for refusal only; the timestamp and `complet` were verified on
        // the first one.
        if (!page.ok)
            refus(page);
        // The highest id received is the cursor of the next request: after 20000, a page whose ids
        // reach 41500 makes the next one start after 41500.
        const qint64 suivant = plusGrandId(page.fiches, apres);
        suite = !page.fiches.estVide() && page.suite.value_or(false);
        // A page that brings rows yet does not move the cursor would be asked for again forever.
        if (suite && suivant == apres)
            throw APIError::invalidResponse();
        // The snapshot is moved into the worker and comes back through the await, so `resultat`
        // must not be read between the two. If the merge throws, the method ends without using it
        // again.
        QCoro::Task<ListeSnapshot> ajout =
            surReserve([resultat = std::move(resultat), page]() mutable {
                resultat.ajouterPage(page);
                return resultat;
            });
        resultat = co_await std::move(ajout);
        apres = suivant;
    }
    co_return resultat;
}

QCoro::Task<ListeSnapshot> ListeService::enregistrer(ListeSnapshot snapshot, QSet<qint64> ids,
                                                     qint64 societe, QString onglet)
{
    // The caller gets the pruned copy whether or not it could be written.
    ListeSnapshot copie = snapshot.sans(ids);
    try {
        QCoro::Task<void> ecriture =
            CacheStore::shared().ecrire<ListeSnapshot>(copie, cleListe(societe, onglet));
        co_await std::move(ecriture);
    } catch (...) {
        // The pruned rows are shown anyway; the next load repairs the stored copy.
    }
    co_return copie;
}

std::optional<ListeService::Copies> ListeService::Copies::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonValue ids = json.toObject().value(QLatin1String("ids"));
    Copies c;
    // An absent or null `ids` is a valid reply without a list, which dupliquer() turns into an
    // empty one. A value of another type makes the whole reply unreadable.
    if (ids.isUndefined() || ids.isNull())
        return c;
    if (!ids.isArray())
        return std::nullopt;
    QList<qint64> liste;
    for (const QJsonValue &v : ids.toArray()) {
        const std::optional<qint64> id = DecodageJson::entier64(v);
        // One bad id rejects the reply entirely, so that the caller never receives a shortened
        // list that looks complete.
        if (!id)
            return std::nullopt;
        liste.append(*id);
    }
    c.ids = std::move(liste);
    return c;
}

QCoro::Task<QList<SousChamp>> ListeService::champs(qint64 societe, QString table)
{
    QCoro::Task<ChampsReponse> tache =
        Echanges::lireDecode<ChampsReponse>(societe, APIEndpoint::champs(societe, table));
    const ChampsReponse r = co_await std::move(tache);
    co_return SousChamp::depuis(r.infos, r.donnees);
}

QCoro::Task<QList<qint64>> ListeService::dupliquer(Origine origine, QString table,
                                                   QList<qint64> ids)
{
    QStringList textes;
    textes.reserve(ids.size());
    for (const qint64 id : std::as_const(ids))
        textes.append(QString::number(id));
    Formulaire form;
    // The company is read here because `origine` is moved away when the request is sent below.
    form.insert(QStringLiteral("societe"), QString::number(origine.societe));
    form.insert(QStringLiteral("table"), table);
    // Ids 12 and 15 are sent as "12,15"; an empty list is still sent, as an empty text.
    form.insert(QStringLiteral("ids"), textes.join(u','));
    QCoro::Task<Copies> tache = Echanges::ecrireDecode<Copies>(
        std::move(origine), APIEndpoint::dupliquer(), std::move(form));
    const Copies r = co_await std::move(tache);
    co_return r.ids.value_or(QList<qint64>());
}

#include "moc_ListeService.cpp"
