/*
 * Keeps the templates of one company at a time, and the company data already fetched, each under a
 * key made of server, company and login generation. Requests go out through `requete`; the code
 * that stores a reply takes the key before its await and compares it afterwards, so a reply from a
 * session since left is not kept. Loads are also numbered, and an accepted save or deletion raises
 * the same number, which drops the replies of loads still under way. Readers go through
 * `modeles()`, which is empty as soon as the key no longer matches.
 */
#include "ModeleService.h"

#include "APIError.h"
#include "AuthService.h"
#include "FormuleModele.h"
#include "ListeJson.h"
#include "OrdreNaturel.h"
#include "Reconnexion.h"
#include "RequeteAvecReessai.h"
#include "SessionCourante.h"
#include "SousOrigine.h"
#include "UrlServeur.h"

#include <QJsonObject>
#include <QPointer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// {"modeles": [template...]}; the key may be absent or null, a malformed list fails the reply.
struct ReponseModeles
{
    // None is a valid reply without a list, and callers differ on it: a load takes it as an empty
    // list, a save keeps the list it has, a deletion installs nothing.
    std::optional<QList<ModeleDoc>> modeles;

    static std::optional<ReponseModeles> depuisJSON(const QJsonValue &json)
    {
        const QJsonValue v = json.toObject().value(u"modeles"_s);
        if (v.isUndefined() || v.isNull())
            return ReponseModeles{};
        auto modeles = ListeJson::liste<ModeleDoc>(v);
        return modeles ? std::optional(ReponseModeles{std::move(*modeles)}) : std::nullopt;
    }
};

// The reply of the action "logo": absent when the body is null.
struct ReponseSociete
{
    std::optional<DonneesModele> donnees;

    // A null body decodes to a reply without data, while a malformed one fails to decode;
    // `donneesSociete` deals with both according to its `usage`.
    static std::optional<ReponseSociete> depuisJSON(const QJsonValue &json)
    {
        if (json.isNull())
            return ReponseSociete{};
        auto d = ModeleService::donneesSocieteDepuisJSON(json);
        return d ? std::optional(ReponseSociete{std::move(d)}) : std::nullopt;
    }
};

// The common path of this service's requests: adds the fields they share, replacing any of the
// same name in `champs`, and runs the send under `origine` when there is one.
template <typename T>
QCoro::Task<T> requete(std::optional<Origine> origine, qint64 societe, QString action,
                       Formulaire champs)
{
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"action"_s, action);
    champs.insert(u"genre"_s, u"modele"_s);
    const APIEndpoint point = APIEndpoint::etat();
    // The second attempt is checked against the session like the first.
    const auto envoi = [point, champs, origine] {
        return requeteAvecReessai<T>(point, champs, origine);
    };
    // `envoi` holds its own copy of `origine`, so moving it here takes nothing from the attempts.
    co_return co_await sousOrigineEventuelle(std::move(origine), envoi);
}

// Rethrows to recover the exception's type. APIError comes first so that its own description is
// used; an exception of an unknown type gives an empty text.
QString messageDe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.errorDescription();
    } catch (const std::exception &s) {
        return QString::fromUtf8(s.what());
    } catch (...) {
    }
    return QString();
}

} // namespace

ModeleService &ModeleService::shared()
{
    static ModeleService *const instance = new ModeleService;
    return *instance;
}

ModeleService::Cle ModeleService::cle(qint64 societe)
{
    return {serveurCourant().cle(), societe, AuthService::shared().generation()};
}

// The key is rebuilt with the list's own company, so only a change of server or login generation
// can make it differ.
bool ModeleService::listeCourante() const
{
    return m_cleListe && *m_cleListe == cle(m_cleListe->societe);
}

const QList<ModeleDoc> &ModeleService::modeles() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const QList<ModeleDoc> aucun;
    return listeCourante() ? m_modeles : aucun;
}

// 0 can stand for "no list" because `chargerSous` refuses companies below 1.
qint64 ModeleService::societeChargee() const
{
    return listeCourante() ? m_cleListe->societe : 0;
}

// Three passes, each template fitting exactly one: the company's own defaults, the generic
// defaults, then the rest, each group in its received order. With A and D plain, B a generic
// default and C an own default, A B C D becomes C B A D. `modeleParDefaut` relies on this order.
QList<ModeleDoc> ModeleService::ordonner(const QList<ModeleDoc> &modeles)
{
    QList<ModeleDoc> r;
    r.reserve(modeles.size());
    // The unary plus turns each lambda into a function pointer, giving the braced list a single
    // element type.
    for (const auto &garder : {+[](const ModeleDoc &m) { return m.defaut && !m.generique; },
                               +[](const ModeleDoc &m) { return m.defaut && m.generique; },
                               +[](const ModeleDoc &m) { return !m.defaut; }}) {
        for (const ModeleDoc &m : modeles)
            if (garder(m))
                r.append(m);
    }
    return r;
}

void ModeleService::installer(const Cle &c, const QList<ModeleDoc> &modeles)
{
    // Compared before `m_cleListe` changes, since `modeles()` depends on it.
    const bool change = modeles != this->modeles();
    m_cleListe = c;
    m_modeles = ordonner(modeles);
    // Emitted once both members are set, so a slot reading `modeles()` gets the new list.
    if (change)
        Q_EMIT modelesChange();
}

QCoro::Task<> ModeleService::charger(qint64 societe, bool forcer)
{
    return chargerSous(std::nullopt, societe, forcer);
}

QCoro::Task<> ModeleService::charger(Origine origine, bool forcer)
{
    // Copied out first: the evaluation order of arguments is not fixed, so reading it beside the
    // std::move could read a moved-from object.
    const qint64 societe = origine.societe;
    return chargerSous(std::move(origine), societe, forcer);
}

QCoro::Task<> ModeleService::chargerSous(std::optional<Origine> origine, qint64 societe,
                                         bool forcer)
{
    // `forcer` only skips the "already loaded" test; a company below 1 is refused either way.
    if (societe < 1 || (!forcer && societe == societeChargee()))
        co_return;
    const Cle demandee = cle(societe);
    // Of two overlapping loads only the later counts: if load 4 answers after load 5 has started,
    // it finds the counter at 5 and gives up, whether it succeeded or failed.
    const quint64 numero = ++m_dernierChargement;
    QPointer<ModeleService> moi(this);
    std::optional<ReponseModeles> reponse;
    std::exception_ptr erreur;
    try {
        reponse = co_await requete<ReponseModeles>(origine, societe, u"liste"_s, {});
    } catch (...) {
        // Held until after the staleness test, so that an outdated failure does not replace the
        // current error text.
        erreur = std::current_exception();
    }
    // A later load, or a login elsewhere meanwhile, makes this reply stale.
    if (!moi || numero != moi->m_dernierChargement || cle(societe) != demandee)
        co_return;
    // A failed load does not throw: it sets the error text and leaves the list as it was.
    if (erreur) {
        moi->setErreur(u"Modèles non lus : "_s + messageDe(erreur));
        co_return;
    }
    moi->installer(demandee, reponse->modeles.value_or(QList<ModeleDoc>()));
    moi->setErreur(std::nullopt);
}

QCoro::Task<> ModeleService::enregistrer(Origine origine, ModeleDoc modele)
{
    const qint64 societe = origine.societe;
    return enregistrerSous(std::move(origine), societe, std::move(modele));
}

// Unlike a load, a failed save throws to the caller and leaves the list and the error text alone.
QCoro::Task<> ModeleService::enregistrerSous(Origine origine, qint64 societe, ModeleDoc modele)
{
    const Cle demandee = cle(societe);
    Formulaire champs;
    champs.insert(u"etat"_s, QString::fromUtf8(modele.versTexteJSON()));
    QPointer<ModeleService> moi(this);
    const ReponseModeles r = co_await requete<ReponseModeles>(origine, societe, u"enregistrer"_s, champs);
    if (!moi || cle(societe) != demandee)
        co_return;
    // Raised only once the reply is accepted, so a load still waiting cannot put an older list
    // over this one.
    ++moi->m_dernierChargement;
    // Without a list in the reply, the one held stays if it belongs to this key; templates of
    // another key are never carried over.
    moi->installer(demandee, r.modeles ? *r.modeles
                                       : (moi->m_cleListe == demandee ? moi->m_modeles
                                                                      : QList<ModeleDoc>()));
}

QCoro::Task<> ModeleService::supprimer(Origine origine, QString id)
{
    const qint64 societe = origine.societe;
    return supprimerSous(std::move(origine), societe, std::move(id));
}

QCoro::Task<> ModeleService::supprimerSous(Origine origine, qint64 societe, QString id)
{
    const Cle demandee = cle(societe);
    Formulaire champs;
    champs.insert(u"id"_s, id);
    QPointer<ModeleService> moi(this);
    const ReponseModeles r = co_await requete<ReponseModeles>(origine, societe, u"supprimer"_s, champs);
    // Stricter than a save: the new list is installed only over a list of the same key.
    if (!moi || !r.modeles || moi->m_cleListe != demandee || cle(societe) != demandee)
        co_return;
    ++moi->m_dernierChargement;
    moi->installer(demandee, *r.modeles);
}

void ModeleService::setErreur(const std::optional<QString> &erreur)
{
    // The same error twice in a row gives a single signal.
    if (erreur == m_erreurChargement)
        return;
    m_erreurChargement = erreur;
    Q_EMIT erreurChargementChange();
}

std::optional<ModeleDoc> ModeleService::modeleParDefaut(const QString &table) const
{
    // The first match wins, so a company's own default goes before a generic one.
    for (const ModeleDoc &m : modeles())
        if (m.table == table && m.defaut)
            return m;
    return std::nullopt;
}

ModeleDoc ModeleService::nouveauModele(const QString &table) const
{
    std::optional<ModeleDoc> d = modeleParDefaut(table);
    if (!d)
        return FormuleModele::modeleStandard(table);
    // A copy of the default needs its own id, or saving it would carry the id of the template it
    // came from. It also drops the default and generic marks, the author and the modification. The
    // list itself is untouched until a save.
    d->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    d->nom = u"Nouveau modèle"_s;
    d->generique = false;
    d->defaut = false;
    d->auteur.reset();
    d->modification.reset();
    return *d;
}

QStringList ModeleService::modelesDeTable(const QString &table) const
{
    QStringList noms;
    for (const ModeleDoc &m : modeles())
        if (m.table == table)
            noms.append(m.nom);
    return noms;
}

// `popups` counts only when the table has no template at all; none when both are empty.
std::optional<QString> ModeleService::titreParDefaut(const QString &table,
                                                     const Popups &popups) const
{
    const QStringList modeles = modelesDeTable(table);
    if (!modeles.isEmpty())
        return u"🎨 "_s + modeles.first();
    if (!popups.impressionsWP.isEmpty())
        return u"📄 "_s + popups.impressionsWP.first();
    return std::nullopt;
}

// Strict on types, lenient on absence: a missing or null key reads as empty, but one value of the
// wrong type refuses the whole reply.
std::optional<DonneesModele> ModeleService::donneesSocieteDepuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto absent = [](const QJsonValue &v) { return v.isUndefined() || v.isNull(); };
    for (const QString &cle : {u"logo"_s, u"nom"_s, u"domaine"_s, u"infos"_s})
        if (!absent(o.value(cle)) && !o.value(cle).isString())
            return std::nullopt;
    QMap<QString, QString> champs;
    QMap<QString, QString> donnees;
    for (const auto &[cle, cible] : {std::pair{u"champs"_s, &champs}, std::pair{u"donnees"_s, &donnees}}) {
        const QJsonValue v = o.value(cle);
        if (absent(v))
            continue;
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
            cible->insert(it.key(), it.value().toString());
        }
    }
    DonneesModele d;
    const auto texte = [](const QString &t) {
        return LigneBrute::Valeur::depuisJSON(QJsonValue(t));
    };
    // Undecodable base64 only leaves the logo unset; the rest of the data is still returned.
    if (o.value(u"logo"_s).isString())
        if (const auto logo = QByteArray::fromBase64Encoding(
                o.value(u"logo"_s).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
            d.logo = *logo;
    d.valeurs.insert(u"S:Nom"_s, texte(o.value(u"nom"_s).toString()));
    d.valeurs.insert(u"S:Domaine"_s, texte(o.value(u"domaine"_s).toString()));
    QStringList clesChamps;
    // "Id" gets neither a value nor a place in the key list.
    for (auto it = champs.begin(); it != champs.end(); ++it)
        if (it.key() != u"Id") {
            d.valeurs.insert(u"S:"_s + it.key(), texte(it.value()));
            clesChamps.append(it.key());
        }
    QStringList clesDonnees;
    for (auto it = donnees.begin(); it != donnees.end(); ++it) {
        d.valeurs.insert(u"S:D-"_s + it.key(), texte(it.value()));
        clesDonnees.append(it.key());
    }
    QStringList infos;
    // Line ends become "\r" and empty pieces are skipped, so "\r\n" counts once.
    // "Ville\tLyon\r\nnote" gives S:Ville = "Lyon"; "note" has no tab and is dropped.
    QString lignes = o.value(u"infos"_s).toString();
    lignes.replace(u'\n', u'\r');
    for (const QString &ligne : lignes.split(u'\r', Qt::SkipEmptyParts)) {
        const qsizetype tab = ligne.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString nom = ligne.left(tab).trimmed();
        // Inserted last, so an info line replaces a field of the same name, as a field replaces
        // the name or domain set above.
        d.valeurs.insert(u"S:"_s + nom, texte(ligne.mid(tab + 1).trimmed()));
        infos.append(u"S:"_s + nom);
    }
    const QCollator ordre = ordreNaturel();
    // Takes `cles` by copy, sorts before prefixing, and adds no group for an empty list. The infos
    // already carry "S:" and keep the order of their text, hence the empty prefix and no sort.
    const auto groupe = [&](const QString &nom, QStringList cles, const QString &prefixe,
                            bool trier) {
        if (cles.isEmpty())
            return;
        if (trier)
            std::sort(cles.begin(), cles.end(), ordre);
        for (QString &c : cles)
            c.prepend(prefixe);
        d.clesSociete.append({nom, cles});
    };
    groupe(u"Champs"_s, clesChamps, u"S:"_s, true);
    groupe(u"Infos"_s, infos, QString(), false);
    groupe(u"Données"_s, clesDonnees, u"S:D-"_s, true);
    return d;
}

QCoro::Task<DonneesModele> ModeleService::donneesSociete(qint64 societe, Usage usage)
{
    const Cle demandee = cle(societe);
    if (const auto it = m_societes.constFind(demandee); it != m_societes.cend())
        co_return *it;
    QPointer<ModeleService> moi(this);
    std::optional<ReponseSociete> reponse;
    std::exception_ptr erreur;
    try {
        reponse = co_await requete<ReponseSociete>(std::nullopt, societe, u"logo"_s, {});
    } catch (...) {
        erreur = std::current_exception();
    }
    // Neither outcome is remembered, so the next call asks the server again. For editing, empty
    // data stands in for the failure; any other usage gets an exception.
    if (erreur || !reponse->donnees) {
        if (usage == Usage::edition)
            co_return DonneesModele();
        if (erreur)
            std::rethrow_exception(erreur);
        throw APIError::serveur(u"Les données de la société n'ont pas pu être lues."_s);
    }
    // Kept only for the session and server it was asked under.
    if (moi && cle(societe) == demandee)
        moi->m_societes.insert(demandee, *reponse->donnees);
    co_return *reponse->donnees;
}


QCoro::Task<DonneesModele> ModeleService::donnees(Origine origine, ModeleDoc modele, qint64 id)
{
    SessionCourante::shared().verifier(origine);
    DonneesModele d = co_await donnees(origine.societe, std::move(modele), id);
    // Checked again because the session can change during the await.
    SessionCourante::shared().verifier(origine);
    co_return d;
}

QCoro::Task<DonneesModele> ModeleService::donneesSociete(Origine origine, Usage usage)
{
    SessionCourante::shared().verifier(origine);
    DonneesModele d = co_await donneesSociete(origine.societe, usage);
    SessionCourante::shared().verifier(origine);
    co_return d;
}

QCoro::Task<QList<QPair<qint64, QString>>> ModeleService::fichesApercu(Origine origine,
                                                                      QString table)
{
    // Once the session has left `origine` the result is an empty list, not an error, both before
    // sending and after the reply; errors of the request itself still reach the caller.
    if (SessionCourante::shared().quittee(origine))
        co_return QList<QPair<qint64, QString>>{};
    auto fiches = co_await fichesApercu(origine.societe, std::move(table));
    if (SessionCourante::shared().quittee(origine))
        co_return QList<QPair<qint64, QString>>{};
    co_return fiches;
}

#include "moc_ModeleService.cpp"
