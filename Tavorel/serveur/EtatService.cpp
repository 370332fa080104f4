/*
 * Exchanges report definitions, field catalogues and report rows with the server, and keeps what
 * can be reused. Loads exist for a company alone or for a window's origin, and both forms meet in
 * one private coroutine that takes an optional origin. Definitions pass through publier, which
 * updates the shared list and signals a change. Fields, computed fields and sub-fields sit in
 * three hashes under the same key; computed fields arrive only with the fields, so those must be
 * loaded first. Sub-fields come from a function set from outside, and report rows are not kept.
 */
#include "EtatService.h"

#include "EnveloppeReponse.h"
#include "ListeJson.h"
#include "Reconnexion.h"
#include "RequeteAvecReessai.h"
#include "SousOrigine.h"
#include "UrlServeur.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// {"etats": [definition...]}; the key may be absent or null, any other type fails the reply.
struct EtatsReponse
{
    QList<EtatSpec> etats;

    static std::optional<EtatsReponse> depuisJSON(const QJsonValue &json)
    {
        auto etats = ListeJson::listeFacultative<EtatSpec>(json.toObject().value(u"etats"_s));
        return etats ? std::optional(EtatsReponse{std::move(*etats)}) : std::nullopt;
    }
};

// {"champs": [...], "formules": [...]}, each key optional.
struct ChampsReponse
{
    QList<ChampEtat> champs;
    QList<FormuleEtat> formules;

    static std::optional<ChampsReponse> depuisJSON(const QJsonValue &json)
    {
        const QJsonObject o = json.toObject();
        auto champs = ListeJson::listeFacultative<ChampEtat>(o.value(u"champs"_s));
        auto formules = ListeJson::listeFacultative<FormuleEtat>(o.value(u"formules"_s));
        // One bad list refuses the whole reply, so fields are never kept beside computed fields
        // that could not be read.
        if (!champs || !formules)
            return std::nullopt;
        return ChampsReponse{std::move(*champs), std::move(*formules)};
    }
};

// One action of the report endpoint with the company and action fields, a second try after a
// network failure and one re-login; under the origin's check when a record window sends it.
// With `lire`, the reply is read by it on the thread pool.
template <typename Reponse>
QCoro::Task<Reponse> appel(QString action, Formulaire champs, qint64 societe,
                           std::optional<Origine> origine,
                           std::function<std::optional<Reponse>(const QByteArray &)> lire = {})
{
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"action"_s, action);
    const APIEndpoint point = APIEndpoint::etat();
    // Holds copies of everything the request needs, since it may be run again after a re-login.
    // The origin is given to the retry as well as to the outer wrapper, because each of them can
    // lead to a further sending.
    const auto envoi = [point, champs, origine, lire] {
        return requeteAvecReessai<Reponse>(point, champs, origine, lire);
    };
    co_return co_await sousOrigineEventuelle(origine, envoi);
}

} // namespace

EtatService &EtatService::shared()
{
    // Created on first use and never deleted, so no destructor runs at exit while a pending
    // coroutine or another static object could still reach it.
    static EtatService *const instance = new EtatService;
    return *instance;
}

// Common path of the list, save and delete actions: each reply carries the full list of
// definitions, which replaces the one held. There is a single list, not one per company, so it
// reflects the last reply published. An exception from the request leaves before the list is
// touched.
QCoro::Task<QList<EtatSpec>> EtatService::publier(std::optional<Origine> origine, qint64 societe,
                                                  QString action, Formulaire champs)
{
    QPointer<EtatService> moi(this);
    const EtatsReponse reponse = co_await appel<EtatsReponse>(action, champs, societe, origine);
    // The members are reached through the guard because the object might be gone after the wait;
    // the caller gets its list either way. An identical list emits nothing, and the new one is
    // stored before the signal so that slots reading etats() see it.
    if (moi && reponse.etats != moi->m_etats) {
        moi->m_etats = reponse.etats;
        Q_EMIT moi->etatsChange();
    }
    co_return reponse.etats;
}

namespace {

Formulaire formulaireEnregistrer(const EtatSpec &etat)
{
    Formulaire champs;
    champs.insert(u"etat"_s, QString::fromUtf8(QJsonDocument(etat.versJSON())
                                                   .toJson(QJsonDocument::Compact)));
    return champs;
}

Formulaire formulaireSupprimer(const QString &id)
{
    Formulaire champs;
    champs.insert(u"id"_s, id);
    return champs;
}

} // namespace

QCoro::Task<QList<EtatSpec>> EtatService::chargerListe(qint64 societe)
{
    return publier(std::nullopt, societe, u"liste"_s, Formulaire());
}

QCoro::Task<QList<EtatSpec>> EtatService::chargerListe(Origine origine)
{
    // Copied out before the move: the arguments of a call are evaluated in no fixed order, so
    // reading origine.societe inside the call could come after the origin was moved from.
    const qint64 societe = origine.societe;
    return publier(std::move(origine), societe, u"liste"_s, Formulaire());
}

QCoro::Task<QList<EtatSpec>> EtatService::enregistrer(Origine origine, EtatSpec etat)
{
    const qint64 societe = origine.societe;
    return publier(std::move(origine), societe, u"enregistrer"_s, formulaireEnregistrer(etat));
}

QCoro::Task<QList<EtatSpec>> EtatService::supprimer(Origine origine, QString id)
{
    const qint64 societe = origine.societe;
    return publier(std::move(origine), societe, u"supprimer"_s, formulaireSupprimer(id));
}

QString EtatService::cleCache(const QString &table, qint64 societe)
{
    // The separator keeps the parts distinct: without it, company 1 with table "2A" and company 12
    // with table "A" would share the ending "12A".
    return serveurCourant().cle() + u'\x1f' + QString::number(societe) + u'\x1f' + table;
}

QCoro::Task<QList<ChampEtat>> EtatService::chargerChamps(QString table, qint64 societe)
{
    return champsSous(std::nullopt, std::move(table), societe);
}

QCoro::Task<QList<ChampEtat>> EtatService::chargerChamps(QString table, Origine origine)
{
    const qint64 societe = origine.societe;
    return champsSous(std::move(origine), std::move(table), societe);
}

QCoro::Task<QList<ChampEtat>> EtatService::champsSous(std::optional<Origine> origine,
                                                      QString table, qint64 societe)
{
    // Computed before the request, so the answer is filed under the server that was current when
    // the load began, even if that changes during the wait.
    const QString cle = cleCache(table, societe);
    if (const auto trouve = m_champs.constFind(cle); trouve != m_champs.constEnd())
        co_return *trouve;
    Formulaire champs;
    champs.insert(u"table"_s, table);
    QPointer<EtatService> moi(this);
    const QString action = u"champs"_s;
    // Two loads of the same table started together both ask the server, as nothing is kept until a
    // reply arrives; the later answer replaces the earlier one. A failure throws here, before
    // either hash is written.
    const ChampsReponse r = co_await appel<ChampsReponse>(action, champs, societe, origine);
    if (moi) {
        // Both hashes are filled together under one key, so a table found in the fields also has
        // its computed fields, possibly an empty list.
        moi->m_champs.insert(cle, r.champs);
        moi->m_formules.insert(cle, r.formules);
    }
    co_return r.champs;
}

ArbreEtat::Source EtatService::sourceArbre()
{
    ArbreEtat::Source s;
    // The service is looked up at each call instead of being captured, so the source holds no
    // pointer to it and can be copied freely.
    s.champs = [](QString table, qint64 societe) { return shared().chargerChamps(table, societe); };
    s.formules = [](const QString &table, qint64 societe) { return shared().formules(table, societe); };
    s.sousChamps = [](QString table, qint64 societe) { return shared().chargerSousChamps(table, societe); };
    return s;
}

ArbreEtat::Source EtatService::sourceArbre(Origine origine)
{
    ArbreEtat::Source s;
    // The company passed by the tree is ignored in these three functions in favour of the captured
    // origin's, so that the request, the session check and the cache key all agree.
    s.champs = [origine](QString table, qint64) { return shared().chargerChamps(table, origine); };
    s.formules = [origine](const QString &table, qint64) {
        return shared().formules(table, origine.societe);
    };
    s.sousChamps = [origine](QString table, qint64) {
        return shared().chargerSousChamps(table, origine);
    };
    return s;
}

QList<FormuleEtat> EtatService::formules(const QString &table, qint64 societe) const
{
    // A plain lookup that never asks the server: a table not loaded yet and a table without
    // computed fields both give an empty list.
    return m_formules.value(cleCache(table, societe));
}

QCoro::Task<QList<SousChamp>> EtatService::chargerSousChamps(QString table, qint64 societe)
{
    return sousChampsSous(std::nullopt, std::move(table), societe);
}

QCoro::Task<QList<SousChamp>> EtatService::chargerSousChamps(QString table, Origine origine)
{
    const qint64 societe = origine.societe;
    return sousChampsSous(std::move(origine), std::move(table), societe);
}

QCoro::Task<QList<SousChamp>> EtatService::sousChampsSous(std::optional<Origine> origine,
                                                          QString table, qint64 societe)
{
    const QString cle = cleCache(table, societe);
    if (const auto trouve = m_sousChamps.constFind(cle); trouve != m_sousChamps.constEnd())
        co_return *trouve;
    QList<SousChamp> r;
    bool reponse = false;
    // Checked here because sousChampsServeur receives only a company and a table, so it cannot
    // know which origin the request is for.
    const bool permis = !SessionCourante::shared().quittee(origine);
    if (sousChampsServeur && permis) {
        try {
            // A copy held in this coroutine's frame keeps the callable and its captures alive
            // through the wait, even if the member is replaced meanwhile.
            auto source = sousChampsServeur;
            r = co_await source(societe, table);
            reponse = true;
        } catch (const APIError &) {
            // The built-in sub-fields still let the user work; the next load asks again.
        }
    }
    // The server's entries come first and win: a built-in one is added only if no server entry has
    // the same cle(). For "Livraisons", which has 12 built-in sub-fields, a reply of 3 entries of
    // which 1 matches gives 3 + 11 = 14.
    QSet<QString> cles;
    for (const SousChamp &s : std::as_const(r))
        cles.insert(s.cle());
    for (const SousChamp &s : sousChampsConnus(table))
        if (!cles.contains(s.cle()))
            r.append(s);
    // The flag separates a server that answered with no sub-fields, which is worth keeping, from a
    // request that failed or was not made. Keeping the built-in list in those cases would stop
    // later calls from asking.
    if (reponse)
        m_sousChamps.insert(cle, r);
    co_return r;
}

QList<SousChamp> EtatService::sousChampsConnus(const QString &table)
{
    static const QStringList documents{u"Devis"_s, u"Commandes"_s, u"Livraisons"_s,
                                       u"Factures"_s};
    if (!documents.contains(table))
        return {};
    QList<SousChamp> r;
    const auto ajouter = [&](SousChamp::Prefixe p, const QString &nom) {
        r.append(SousChamp{p, nom, u'T'});
    };
    // Delivery notes get no billing address: they have 11 delivery fields and the payment delay,
    // 12 in all, while the other three tables have 13 more, 25 in all. Any other table has none.
    if (table != u"Livraisons")
        for (const char16_t *nom : {u"Nom", u"Genre", u"Contact", u"Adresse", u"CP", u"Ville",
                                    u"Cedex", u"Pays", u"Téléphone", u"eMail", u"SIRET",
                                    u"Id TVA", u"PA"})
            ajouter(SousChamp::Prefixe::donnees, u"Facturation|"_s + QString::fromUtf16(nom));
    for (const char16_t *nom : {u"Nom", u"Genre", u"Contact", u"Adresse", u"CP", u"Ville",
                                u"Cedex", u"Pays", u"Téléphone", u"eMail", u"Divers"})
        ajouter(SousChamp::Prefixe::donnees, u"Livraison|"_s + QString::fromUtf16(nom));
    ajouter(SousChamp::Prefixe::infos, u"Délai de réglement"_s);
    return r;
}

QCoro::Task<DonneesEtat> EtatService::donnees(qint64 societe, EtatSpec etat,
                                              std::optional<QList<qint64>> ids, int limite)
{
    return donneesSous(std::nullopt, societe, std::move(etat), std::move(ids), limite);
}

QCoro::Task<DonneesEtat> EtatService::donnees(Origine origine, EtatSpec etat,
                                              std::optional<QList<qint64>> ids, int limite)
{
    const qint64 societe = origine.societe;
    return donneesSous(std::move(origine), societe, std::move(etat), std::move(ids), limite);
}

namespace {

// A report's rows as requeteDecodee would read them, by the fast reader first, on a worker.
std::optional<DonneesEtat> lireDonnees(const QByteArray &corps)
{
    // Looked at first, so a refusal is thrown as the server's own error before its body is tried
    // as rows.
    if (EnveloppeReponse::erreurDe(corps))
        APIClient::jsonReponse(corps); // throws the envelope's error
    // Some server texts carry the euro sign as an HTML entity.
    static const QByteArray entite = QByteArrayLiteral("&euro;");
    // The replacement is made on a copy, which leaves the received bytes unchanged for the
    // fallback below.
    std::optional<DonneesEtat> d = corps.contains(entite)
                                       ? DonneesEtat::depuisOctets(QByteArray(corps).replace(entite, "€"))
                                       : DonneesEtat::depuisOctets(corps);
    // No value from the fast reader is not yet a failure: the general JSON decoder then has the
    // last word, and either throws or returns its own result.
    if (d)
        return d;
    return DecodeurReponse<DonneesEtat>::decoder(APIClient::jsonReponse(corps));
}

} // namespace

QCoro::Task<DonneesEtat> EtatService::donneesSous(std::optional<Origine> origine, qint64 societe,
                                                  EtatSpec etat, std::optional<QList<qint64>> ids,
                                                  int limite)
{
    Formulaire champs;
    // The record ids and the row limit travel inside the query text, not as form fields of their
    // own.
    champs.insert(u"etat"_s, QString::fromUtf8(etat.requeteDonnees(ids, limite)));
    const QString action = u"donnees"_s;
    // lireDonnees touches no member of the service, which is what allows it to run on a pool
    // thread while the main thread uses the caches.
    co_return co_await appel<DonneesEtat>(action, champs, societe, origine, lireDonnees);
}

// The published definitions stay and no signal is sent. Computed fields read as empty until the
// fields of their table are loaded again.
void EtatService::viderCaches()
{
    m_champs.clear();
    m_formules.clear();
    m_sousChamps.clear();
}

#include "moc_EtatService.cpp"
