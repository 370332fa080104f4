/*
 * Fetches and changes directory records for a company, as coroutines over the network helpers. The
 * directory itself is synchronised through the cache: a stored snapshot and a cursor go into a
 * request, and the reply is checked and merged on a thread pool. Single records and sub-lists come
 * in two forms, with or without an Origine, both ending in a shared private method. Purchases are
 * the exception among sub-lists, being filtered from a list that ListeService loads. Writes take
 * an Origine and pass it on to the call that sends them.
 */
#include "repertoire/RepertoireService.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "CacheStore.h"
#include "Corbeille.h"
#include "Echanges.h"
#include "Repertoire.h"
#include "RepertoireSyncReponse.h"
#include "SessionCourante.h"
#include "SynchronisationTable.h"
#include "UrlServeur.h"
#include "listes/ListeService.h"

#include <QFuture>
#include <QPointer>
#include <QStringConverter>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <exception>

namespace {

// What the thread pool hands back: the merged directory, or the error to throw on the main
// thread (an exception never crosses the pool on its own).
struct Fusion
{
    // Exactly one of the two is set by the pool job: the snapshot on success, the error if
    // anything was thrown.
    std::optional<RepertoireSnapshot> snapshot;
    std::exception_ptr erreur;
};

// The reply checked and merged into `precedent`, off the main thread.
RepertoireSnapshot fusionner(const QByteArray &corps,
                             const std::optional<RepertoireSnapshot> &precedent,
                             const QDateTime &maintenant)
{
    const std::optional<RepertoireSyncReponse> r =
        RepertoireSyncReponse::depuisJSON(Echanges::json(corps));
    // The checks run from the outside in: first the shape of the reply, then the server's own
    // refusal, then the contents, so the error thrown names the first level that failed.
    if (!r)
        throw APIError::decodingError(QStringLiteral("réponse non conforme au type attendu"));
    if (!r->ok)
        throw APIError::serveur(r->erreur.value_or(QStringLiteral("repertoire")));
    // A partial reply, with complet false, makes sense only on top of an earlier snapshot; without
    // one it is rejected, since merging it would pass off a few changes as the whole directory.
    if (!r->fiches || !SynchronisationTable::curseurValide(r->horodatage) || !r->complet ||
        (!*r->complet && !precedent))
        throw APIError::invalidResponse();
    return Repertoire::synchroniser(precedent, *r, maintenant);
}

} // namespace

#include <algorithm>

using namespace Qt::StringLiterals;

// Created on first use and never deleted, so it has no destructor run at exit that could depend on
// other statics.
RepertoireService &RepertoireService::shared()
{
    static RepertoireService *const instance = new RepertoireService;
    return *instance;
}

QString RepertoireService::cleRepertoire(qint64 societe)
{
    // Host and company are both part of the key, so the same company number on two servers gets
    // two entries. Company 7 on host h gives "repertoire4-h-7".
    return QStringLiteral("repertoire4-") % serveurCourant().hote() % u'-' %
           QString::number(societe);
}

QDateTime RepertoireService::maintenant() const
{
    // A clock set in m_horloge takes the place of the system one. Rebuilding the time from hours,
    // minutes and seconds drops the milliseconds: 10:15:30.987 becomes 10:15:30.
    QDateTime t = m_horloge ? m_horloge() : QDateTime::currentDateTimeUtc();
    // The cache keeps whole seconds: a snapshot reads back equal to what was written.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

// Reads the stored snapshot first, only to judge its age, then lets the cache store run the real
// synchronisation. The complet flag can be raised here but never lowered, so a caller's request
// for a full load stands.
QCoro::Task<RepertoireSnapshot> RepertoireService::synchroniser(qint64 societe, bool complet)
{
    const QString cle = cleRepertoire(societe);
    QCoro::Task<std::optional<RepertoireSnapshot>> lecture =
        CacheStore::shared().lire<RepertoireSnapshot>(cle);
    const std::optional<RepertoireSnapshot> stocke = co_await std::move(lecture);
    // A single reading of the clock serves both the age test and the merge.
    const QDateTime maintenant = this->maintenant();
    // Deletions the incremental replies missed go away at least once a week.
    if (stocke && stocke->completPerime(maintenant))
        complet = true;

    // The store calls this back with the snapshot and cursor to start from. Since maintenant is
    // read after a suspension and captures live in the closure, not in the coroutine frame, the
    // closure must outlive the task it returns.
    CacheTables::Recuperation<RepertoireSnapshot> recuperation =
        [societe, maintenant](std::optional<RepertoireSnapshot> precedent,
                              std::optional<QString> curseur) -> QCoro::Task<RepertoireSnapshot> {
        const APIEndpoint point = APIEndpoint::repertoire(societe, curseur);
        QCoro::Task<ReponseEnvoi> tache = Echanges::lire(societe, point);
        const ReponseEnvoi r = co_await std::move(tache);
        // The job owns its inputs, the body by copy and the old snapshot by move, so nothing it
        // reads belongs to the suspended coroutine.
        const QFuture<Fusion> travail =
            QtConcurrent::run([corps = r.corps, precedent = std::move(precedent), maintenant] {
                Fusion f;
                // Any exception is caught and carried as a value, then thrown again after the
                // await, where the caller can catch it with its original type.
                try {
                    f.snapshot = fusionner(corps, precedent, maintenant);
                } catch (...) {
                    f.erreur = std::current_exception();
                }
                return f;
            });
        Fusion f = co_await travail;
        if (f.erreur)
            std::rethrow_exception(f.erreur);
        // With no error stored the snapshot is necessarily filled, which makes the dereference
        // valid.
        co_return std::move(*f.snapshot);
    };
    QCoro::Task<RepertoireSnapshot> chargement =
        CacheStore::shared().synchroniser<RepertoireSnapshot>(cle, complet,
                                                              std::move(recuperation));
    co_return co_await std::move(chargement);
}

QCoro::Task<FicheDetail> RepertoireService::fiche(qint64 societe, qint64 id)
{
    QCoro::Task<FicheDetail> t = ficheSous(std::nullopt, societe, id);
    co_return co_await std::move(t);
}

QCoro::Task<FicheDetail> RepertoireService::fiche(Origine origine, qint64 id)
{
    // The company is copied out before the origin is moved; argument evaluation order is
    // unspecified, so reading it inside the call could hit a moved-from object.
    const qint64 societe = origine.societe;
    QCoro::Task<FicheDetail> t = ficheSous(std::move(origine), societe, id);
    co_return co_await std::move(t);
}

// Common end of both fiche overloads; the origin is empty when the caller gave just a company.
QCoro::Task<FicheDetail> RepertoireService::ficheSous(std::optional<Origine> origine,
                                                      qint64 societe, qint64 id)
{
    const APIEndpoint point = APIEndpoint::fiche(societe, id);
    QCoro::Task<FicheReponse> tache =
        Echanges::lireDecode<FicheReponse>(Echanges::Lecteur(std::move(origine), societe), point);
    FicheReponse r = co_await std::move(tache);
    // The photo and the contact arrive beside the record in the reply and are folded into it here.
    // A missing photo becomes an empty string.
    r.fiche.photo = r.photo.value_or(QString());
    r.fiche.frais = std::move(r.contact);
    co_return std::move(r.fiche);
}

// Puts the greatest date text first and, for equal dates, the greatest id: with the same date, id
// 12 comes before id 9.
bool RepertoireService::ordreAchats(const LigneBrute &a, const LigneBrute &b)
{
    const QString da = a.texte(QStringLiteral("Date"));
    const QString db = b.texte(QStringLiteral("Date"));
    // UTF-16 order agrees with code points for the date texts the server sends.
    if (da != db)
        return QStringView(da).compare(QStringView(db)) > 0;
    return a.id() > b.id();
}

QString RepertoireService::quoiDOnglet(const QString &titre)
{
    // Lower-casing alone would keep the accent and give "réglements", so this title is mapped by
    // hand. The others are just lowered: "Achats" becomes "achats", the value sousListeSous tests
    // for.
    if (titre == QStringLiteral("Réglements"))
        return QStringLiteral("reglements");
    return titre.toLower();
}

// Parameters are taken by value because a coroutine keeps them in its frame across suspensions; a
// reference could outlive the caller's object.
QCoro::Task<SousListeReponse> RepertoireService::sousListe(qint64 societe, qint64 id, QString quoi)
{
    QCoro::Task<SousListeReponse> t = sousListeSous(std::nullopt, societe, id, std::move(quoi));
    co_return co_await std::move(t);
}

QCoro::Task<SousListeReponse> RepertoireService::sousListe(Origine origine, qint64 id,
                                                           QString quoi)
{
    const qint64 societe = origine.societe;
    QCoro::Task<SousListeReponse> t =
        sousListeSous(std::move(origine), societe, id, std::move(quoi));
    co_return co_await std::move(t);
}

QCoro::Task<SousListeReponse> RepertoireService::sousListeSous(std::optional<Origine> origine,
                                                               qint64 societe, qint64 id,
                                                               QString quoi)
{
    if (quoi == QStringLiteral("achats")) {
        // This branch sends no request carrying the origin, so the origin is verified explicitly
        // before the list is loaded. The other branch hands it to the reader instead.
        if (origine)
            SessionCourante::shared().verifier(*origine);
        QCoro::Task<ListeSnapshot> chargement =
            ListeService::shared().charger(societe, QStringLiteral("Achats"), false);
        const ListeSnapshot liste = co_await std::move(chargement);
        const TableLignes &t = liste.lignes;
        const int colonne = t.colonne(u"Id Fournisseur");
        QList<LigneBrute> achats;
        for (qsizetype i = 0; i < t.taille(); ++i) {
            // Only a numeric cell can match the supplier id; rows with an absent or textual value
            // are passed over.
            const std::optional<LigneBrute::Valeur> v = t.valeur(i, colonne);
            if (v && v->estNombre() && LigneBrute::entierTronque(v->nombre()) == id)
                achats.append(t.ligne(i));
        }
        // The sort is stable, so rows equal in both date and id keep their order from the list.
        std::stable_sort(achats.begin(), achats.end(), &RepertoireService::ordreAchats);
        // The result is dressed as a successful server reply, so callers treat purchases like any
        // other sub-list.
        SousListeReponse r;
        r.ok = true;
        r.quoi = quoi;
        r.fiches = std::move(achats);
        co_return r;
    }
    const APIEndpoint point = APIEndpoint::sousListe(societe, id, quoi);
    QCoro::Task<SousListeReponse> tache = Echanges::lireDecode<SousListeReponse>(
        Echanges::Lecteur(std::move(origine), societe), point);
    co_return co_await std::move(tache);
}

QCoro::Task<DocumentsRepertoire> RepertoireService::documents(qint64 societe, qint64 id,
                                                              QStringList onglets)
{
    QCoro::Task<DocumentsRepertoire> t =
        documentsSous(std::nullopt, societe, id, std::move(onglets), {});
    co_return co_await std::move(t);
}

QCoro::Task<DocumentsRepertoire> RepertoireService::documents(Origine origine, qint64 id,
                                                              QStringList onglets,
                                                              std::function<bool()> voulu)
{
    const qint64 societe = origine.societe;
    QCoro::Task<DocumentsRepertoire> t =
        documentsSous(std::move(origine), societe, id, std::move(onglets), std::move(voulu));
    co_return co_await std::move(t);
}

// Loads the tabs one after the other and never fails as a whole: each tab's error is recorded and
// the loop goes on. The voulu test runs between tabs, so a request already under way finishes and
// its result is kept; stopping early returns what was gathered so far.
QCoro::Task<DocumentsRepertoire> RepertoireService::documentsSous(std::optional<Origine> origine,
                                                                  qint64 societe, qint64 id,
                                                                  QStringList onglets,
                                                                  std::function<bool()> voulu)
{
    DocumentsRepertoire d;
    for (const QString &titre : onglets) {
        // A caller that left the record (closed, moved on) stops the asking.
        if (voulu && !voulu())
            break;
        const QString quoi = quoiDOnglet(titre);
        // Stays empty if the call throws, which puts an exception and a reply marked not ok on the
        // same path below.
        std::optional<SousListeReponse> r;
        try {
            // The origin is copied here, not moved, because the next tab needs it again.
            QCoro::Task<SousListeReponse> tache = sousListeSous(origine, societe, id, quoi);
            r = co_await std::move(tache);
        } catch (...) {
        }
        // A tab ends in one of three ways: failed, its title goes to echecs; filled, its list is
        // stored under the short name; empty but successful, it appears in neither. So
        // "Réglements" is reported by title on failure but found under "reglements" on success.
        if (!r || !r->ok)
            d.echecs.append(titre);
        else if (!r->fiches.isEmpty())
            d.listes.insert(quoi, std::move(*r));
    }
    co_return d;
}

QCoro::Task<> RepertoireService::supprimer(Origine origine, QString post, QString code)
{
    QCoro::Task<> tache = Corbeille::deplacer(std::move(origine), std::move(post), std::move(code));
    co_await std::move(tache);
}

QCoro::Task<QString> RepertoireService::enregistrer(Origine origine, QString post, QString code,
                                                    Formulaire champs)
{
    // The record type and code join the caller's fields in the same form; champs is the method's
    // own copy, so the caller's form is untouched.
    champs.insert(QStringLiteral("post"), post);
    champs.insert(QStringLiteral("code"), code);
    QCoro::Task<QByteArray> envoi = Corbeille::envoyer(std::move(origine), std::move(champs));
    const QByteArray corps = co_await std::move(envoi);
    // Stateless makes a sequence cut off at the end of the body count as an error instead of being
    // held for a next block.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object and the conversion to QString does the work. Declaring this as
    // auto would leave hasError to be read before anything was decoded.
    const QString texte = utf8.decode(corps);
    // One invalid byte discards the whole reply, so the caller gets an empty text rather than one
    // with replacement characters.
    if (utf8.hasError())
        co_return QString();
    co_return texte.trimmed();
}

QCoro::Task<EtatMotDePasse> RepertoireService::etatMotDePasse(qint64 societe, qint64 id)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::motDePasseClient();
    // Reading the state goes through lectureAction with just the company, whereas the change below
    // uses appelAction with an origin on the same endpoint.
    QCoro::Task<EtatMotDePasse> appel =
        lectureAction<EtatMotDePasse>(point, societe, u"etat"_s, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<EtatMotDePasse> RepertoireService::modifierMotDePasse(Origine origine, qint64 id,
                                                                  QString passe)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    champs.insert(u"password"_s, passe);
    const APIEndpoint point = APIEndpoint::motDePasseClient();
    QCoro::Task<EtatMotDePasse> appel =
        appelAction<EtatMotDePasse>(point, std::move(origine), u"modifier"_s, champs);
    co_return co_await std::move(appel);
}

// The caller chooses the action and fills the form; this method only binds them to the endpoint
// and the reply type.
QCoro::Task<Remplacement::Reponse> RepertoireService::remplacer(Origine origine, QString action,
                                                                Formulaire champs)
{
    const APIEndpoint point = APIEndpoint::remplacer();
    QCoro::Task<Remplacement::Reponse> appel =
        appelAction<Remplacement::Reponse>(point, std::move(origine), action, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<ReponseFusion> RepertoireService::fusion(Origine origine, QString action,
                                                     QList<qint64> ids, qint64 garder)
{
    // Sorting by number makes the text depend on the set and not on the order of selection: 12, 3,
    // 7 and 7, 12, 3 both send "3,7,12". The list is a copy, so the caller's order is kept.
    std::sort(ids.begin(), ids.end());
    QStringList textes;
    // as_const keeps the range loop from detaching the shared list.
    for (const qint64 id : std::as_const(ids))
        textes.append(QString::number(id));
    Formulaire champs;
    champs.insert(u"ids"_s, textes.join(u','));
    champs.insert(u"garder"_s, QString::number(garder));
    const APIEndpoint point = APIEndpoint::fusion();
    QCoro::Task<ReponseFusion> appel =
        appelAction<ReponseFusion>(point, std::move(origine), action, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<ReponsePhoto> RepertoireService::photo(Origine origine, QString action, qint64 id,
                                                   Formulaire champs)
{
    // The id is added here, so callers fill the form only with what their action needs besides it.
    champs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::repertoirePhoto();
    QCoro::Task<ReponsePhoto> appel =
        appelAction<ReponsePhoto>(point, std::move(origine), action, champs);
    co_return co_await std::move(appel);
}

#include "moc_RepertoireService.cpp"
