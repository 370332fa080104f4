/*
 * Loads, saves, reorders, recomputes and previews the records of sales and purchase documents,
 * holding no document state of its own. The caller passes the Origine each request goes under, and
 * the ModeleVente supplies the table names where they vary. Writes travel as a Formulaire;
 * deleting and reordering lines both end in enregistrer, which turns an error found in the reply
 * body into an exception. Failures reach the caller as exceptions, so a task that ends normally
 * means no error was detected in the reply.
 */
#include "documents/DevisService.h"

#include "APIError.h"
#include "Echanges.h"
#include "EnveloppeReponse.h"
#include "FichePageService.h"
#include "impression/ImpressionService.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QtConcurrent>
#include <QJsonObject>

#include <exception>
#include <memory>
#include <vector>

DevisService &DevisService::partage()
{
    static DevisService service;
    return service;
}

// The "Devis" table has its own endpoint; another table goes through the generic one, which also
// takes the table name. A reply that decodes well but has ok false still throws, with the server's
// text or "devis" when it gives none.
QCoro::Task<DevisReponse> DevisService::charger(Origine origine, qint64 id, ModeleVente modele)
{
    const qint64 societe = origine.societe;
    const APIEndpoint point = modele.table == QLatin1String("Devis")
                                  ? APIEndpoint::devis(societe, id)
                                  : APIEndpoint::documentVente(societe, modele.table, id);
    QCoro::Task<ReponseEnvoi> lecture = Echanges::lire(origine, point);
    const ReponseEnvoi brute = co_await std::move(lecture);
    const QByteArray corps = brute.corps;
    // Decoded off the main thread; the failure comes back as a value and is thrown here.
    QFuture<std::pair<std::optional<DevisReponse>, std::exception_ptr>> decodage =
        QtConcurrent::run([corps]() -> std::pair<std::optional<DevisReponse>, std::exception_ptr> {
            try {
                // An exception not derived from QException would leave QtConcurrent as a
                // QUnhandledException, hiding its type from the caller's handlers.
                return {decoder(corps), nullptr};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        });
    auto [decodee, echec] = co_await decodage;
    // Tested before decodee is dereferenced: on failure the optional is empty.
    if (echec)
        std::rethrow_exception(echec);
    DevisReponse r = std::move(*decodee);
    if (!r.ok)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("devis")));
    co_return r;
}

// Runs on a pool thread when called by charger, so it must stay free of shared mutable state.
DevisReponse DevisService::decoder(const QByteArray &corps)
{
    std::optional<DevisReponse> r = DevisReponse::depuisJSON(Echanges::json(corps));
    if (!r)
        throw APIError::decodingError(QStringLiteral("réponse non conforme au type attendu"));
    return std::move(*r);
}

QCoro::Task<> DevisService::supprimerLignes(Origine origine, QString codeLigne,
                                            QString codeDocument, ModeleVente modele)
{
    // Checked before anything is sent, so a delete request never leaves without naming both its
    // line and its document.
    if (codeLigne.isEmpty() || codeDocument.isEmpty())
        throw APIError::serveur(QStringLiteral("Ligne ou document sans code : rien n'est supprimé."));
    Formulaire champs;
    champs.insert(QStringLiteral("post"), modele.tableLignes);
    champs.insert(QStringLiteral("code"), codeLigne);
    champs.insert(QStringLiteral("action"), QStringLiteral("supprimer"));
    // The parent is written as table|code: table "Devis" and code "D12" give "Devis|D12".
    champs.insert(QStringLiteral("top"), modele.table + QLatin1Char('|') + codeDocument);
    co_await enregistrer(std::move(origine), std::move(champs));
}

// Positions count from 1, and only lines whose known order is absent or different are returned.
// With codes A, B, C and orders A=1, B=3, C=2, the result is (B,2), (C,3).
QList<QPair<QString, qint64>> DevisService::ordresAEcrire(const QStringList &codes,
                                                          const QMap<QString, qint64> &ordres)
{
    QList<QPair<QString, qint64>> r;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const auto it = ordres.constFind(codes.at(i));
        if (it == ordres.constEnd() || *it != i + 1)
            r.append({codes.at(i), i + 1});
    }
    return r;
}

namespace {

// Shared by the workers of one reordering, each holding a shared_ptr to it. It has no lock, so the
// workers must all resume on the same thread.
struct Reordonnancement
{
    Origine origine;
    QList<Formulaire> envois;
    qsizetype suivant = 0;
    std::exception_ptr echec;
};

// One of the at most four workers: takes the next update until none is left or one failed.
QCoro::Task<> ouvrier(std::shared_ptr<Reordonnancement> etat)
{
    while (!etat->echec && etat->suivant < etat->envois.size()) {
        // The index advances before the co_await, so another worker resuming meanwhile takes the
        // next update, not this one.
        Formulaire champs = etat->envois.at(etat->suivant++);
        try {
            const Origine origine = etat->origine;
            co_await DevisService::partage().enregistrer(origine, std::move(champs));
        } catch (...) {
            // Only the first failure is kept. Requests already in flight run to their end, but no
            // worker takes a new one.
            if (!etat->echec)
                etat->echec = std::current_exception();
        }
    }
}

} // namespace

QCoro::Task<> DevisService::reordonner(Origine origine, QStringList codes,
                                       QMap<QString, qint64> ordres, ModeleVente modele)
{
    auto etat = std::make_shared<Reordonnancement>();
    etat->origine = std::move(origine);
    for (const auto &[code, ordre] : ordresAEcrire(codes, ordres)) {
        // Thrown while the list is still being built, before a worker starts, so no line has been
        // renumbered yet.
        if (code.isEmpty())
            throw APIError::serveur(QStringLiteral("Ligne sans code : l'ordre n'est pas enregistré."));
        Formulaire f;
        f.insert(QStringLiteral("post"), modele.tableLignes);
        f.insert(QStringLiteral("code"), code);
        f.insert(QStringLiteral("Ordre"), QString::number(ordre));
        etat->envois.append(f);
    }
    std::vector<QCoro::Task<>> ouvriers;
    // A QCoro task starts as soon as it is created, so the workers overlap here and the next loop
    // only waits for them. Two updates start two workers; none starts none and the method returns
    // without a request.
    for (qsizetype i = 0; i < std::min<qsizetype>(4, etat->envois.size()); ++i)
        ouvriers.push_back(ouvrier(etat));
    for (auto &t : ouvriers)
        co_await std::move(t);
    // Rethrown once all workers have ended. Updates that succeeded before the failure are not
    // undone here, so the stored order may be partly new.
    if (etat->echec)
        std::rethrow_exception(etat->echec);
}

QCoro::Task<> DevisService::enregistrer(Origine origine, Formulaire champs)
{
    QCoro::Task<ReponseEnvoi> envoi =
        Echanges::ecrire(std::move(origine), APIEndpoint::enregistrer(), std::move(champs));
    const ReponseEnvoi r = co_await std::move(envoi);
    // The exchange itself can succeed while the body reports a refusal, hence this second check.
    if (const std::optional<QString> erreur = EnveloppeReponse::erreurDe(r.corps))
        throw APIError::serveur(*erreur);
}

// Returns the record the server sends back for the given fields. "Devis" posts to its own endpoint
// with code and company added to the form; other tables go through the page phase of
// FichePageService.
QCoro::Task<LigneBrute> DevisService::majChamps(Origine origine, QString code, Formulaire champs,
                                                ModeleVente modele)
{
    const qint64 societe = origine.societe;
    if (modele.table == QLatin1String("Devis")) {
        champs.insert(QStringLiteral("code"), code);
        champs.insert(QStringLiteral("societe"), QString::number(societe));
        QCoro::Task<ReponseEnvoi> envoi =
            Echanges::ecrire(origine, APIEndpoint::devisMaj(), std::move(champs));
        const ReponseEnvoi r = co_await std::move(envoi);
        if (const std::optional<QString> erreur = EnveloppeReponse::erreurDe(r.corps))
            throw APIError::serveur(*erreur);
        const auto fiche = LigneBrute::depuisJSON(QJsonDocument::fromJson(r.corps).object());
        // object() yields an empty object for invalid JSON or an array, so isObject() is what
        // tells those from a real record.
        if (!QJsonDocument::fromJson(r.corps).isObject() || !fiche)
            throw APIError::decodingError(QStringLiteral("fiche attendue"));
        co_return *fiche;
    }
    QCoro::Task<FichePageReponse> tache = FichePageService::shared().page(
        FichePageService::Phase::page, std::move(origine), modele.table, std::nullopt, code, QString(),
        std::move(champs));
    const FichePageReponse r = co_await std::move(tache);
    co_return *r.fiche;
}

QCoro::Task<CommandeService::Reponse> DevisService::action(Origine origine, APIEndpoint point,
                                                           Formulaire champs)
{
    // The company is read here, before origine is moved into the request below.
    champs.insert(QStringLiteral("societe"), QString::number(origine.societe));
    QCoro::Task<CommandeService::Reponse> envoi = Echanges::ecrireDecode<CommandeService::Reponse>(
        std::move(origine), std::move(point), std::move(champs));
    CommandeService::Reponse r = co_await std::move(envoi);
    if (r.ok != true)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("action impossible")));
    co_return r;
}

QCoro::Task<QByteArray> DevisService::apercu(Origine origine, QString table, QString code,
                                             QString modele)
{
    const APIEndpoint point = APIEndpoint::apercu(origine.societe, table, code, modele);
    QCoro::Task<ReponseEnvoi> lecture = Echanges::lire(std::move(origine), point);
    const ReponseEnvoi r = co_await std::move(lecture);
    // The raw reply goes through corpsPDF instead of being decoded as JSON.
    co_return ImpressionService::corpsPDF(r);
}
