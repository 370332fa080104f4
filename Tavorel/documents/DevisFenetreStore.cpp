/*
 * Keeps the state of new-document windows in sets and hashes keyed by the window value, and
 * converts that value to and from JSON. A value goes from preparer(), which marks it as loading,
 * to creer(), which replaces that mark with an id and reply or with an error text. oublier()
 * erases it at any moment, and a running creer() notices this by the missing mark. Changes end in
 * a revision signal, after which readers query the store again.
 */
#include "documents/DevisFenetreStore.h"

#include "APIError.h"
#include "BrouillonService.h"
#include "ModeleVente.h"
#include "TracePerf.h"
#include "documents/DevisService.h"

#include <QElapsedTimer>
#include <QPointer>

// The presence flags are hashed beside the values, so a missing instance and a null UUID feed the
// hash differently.
size_t qHash(const FenetreDevis &f, size_t graine)
{
    size_t h = qHashMulti(graine, f.id);
    h = qHashMulti(h, f.instance.has_value(), f.instance.value_or(QUuid()));
    return qHashMulti(h, f.table.has_value(), f.table.value_or(QString()));
}

QJsonObject FenetreDevisJSON::encoder(const FenetreDevis &f)
{
    QJsonObject o{{QStringLiteral("id"), f.id}};
    if (f.instance)
        o.insert(QStringLiteral("instance"), f.instance->toString(QUuid::WithoutBraces).toUpper());
    if (f.table)
        o.insert(QStringLiteral("table"), *f.table);
    return o;
}

std::optional<FenetreDevis> FenetreDevisJSON::decoder(const QJsonObject &o)
{
    const QJsonValue id = o.value(QStringLiteral("id"));
    // toInteger() gives 0 for a number that is not whole: 12.5 is compared with 0 and refused,
    // while 12 equals itself and passes.
    if (!id.isDouble() || id.toDouble() != double(id.toInteger()))
        return std::nullopt;
    FenetreDevis f;
    f.id = id.toInteger();
    const QJsonValue instance = o.value(QStringLiteral("instance"));
    if (instance.isString()) {
        const QUuid u = QUuid::fromString(instance.toString());
        // Text that is no UUID parses to a null one and rejects the whole value, rather than
        // yielding a window without an instance.
        if (u.isNull())
            return std::nullopt;
        f.instance = u;
    } else if (!instance.isNull() && !instance.isUndefined()) {
        return std::nullopt;
    }
    const QJsonValue table = o.value(QStringLiteral("table"));
    if (table.isString())
        f.table = table.toString();
    else if (!table.isNull() && !table.isUndefined())
        return std::nullopt;
    return f;
}

DevisFenetreStore::DevisFenetreStore(QObject *parent) : QObject(parent) {}

void DevisFenetreStore::incrementer()
{
    ++m_revision;
    Q_EMIT revisionChange(m_revision);
}

// Must follow each change of m_chargements, from which the count is derived. Listeners are told
// only when the number really changes.
void DevisFenetreStore::compter()
{
    const int n = int(m_chargements.size());
    if (n == m_nombreCreationsEnCours)
        return;
    m_nombreCreationsEnCours = n;
    Q_EMIT nombreCreationsEnCoursChange(n);
}

bool DevisFenetreStore::preparer(const FenetreDevis &f)
{
    if (m_chargements.contains(f))
        return false;
    // Results left by an earlier creation under the same value are cleared, so the window starts
    // in its loading state and not on an old reply or error.
    m_chargements.insert(f);
    m_identifiants.remove(f);
    m_reponses.remove(f);
    m_erreurs.remove(f);
    compter();
    incrementer();
    return true;
}

namespace {
qint64 ms(const QElapsedTimer &t)
{
    return t.elapsed();
}
} // namespace

bool DevisFenetreStore::preparer(const FenetreDevis &f, const Origine &origine)
{
    if (!preparer(f))
        return false;
    // Recorded only once the value is accepted: a value already pending keeps the origin it has.
    m_origines.insert(f, origine);
    return true;
}

std::optional<Origine> DevisFenetreStore::origine(const FenetreDevis &f) const
{
    const auto it = m_origines.constFind(f);
    return it == m_origines.constEnd() ? std::nullopt : std::optional<Origine>(*it);
}

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first suspension.
QCoro::Task<> DevisFenetreStore::creer(Origine origine, FenetreDevis f)
{
    QPointer<DevisFenetreStore> garde(this);
    // Stored here too, since the value may have been prepared without an origin.
    m_origines.insert(f, origine);
    QElapsedTimer t0;
    t0.start();
    const ModeleVente modele = ModeleVente::depuisTable(f.table);
    QString echec;
    try {
        QCoro::Task<BrouillonReponse> tb =
            BrouillonService::shared().brouillon(origine, modele.table, Formulaire());
        const BrouillonReponse b = co_await std::move(tb);
        // A missing record counts as -1, so it fails the same test as a zero id and no load is
        // attempted.
        const qint64 id = b.fiche ? b.fiche->id() : -1;
        tracePerf(QStringLiteral("store.creer brouillon OK en %1ms (id=%2)").arg(ms(t0)).arg(id));
        if (id <= 0)
            throw APIError::invalidResponse();
        QElapsedTimer t1;
        t1.start();
        QCoro::Task<DevisReponse> tc = DevisService::partage().charger(origine, id, modele);
        DevisReponse r = co_await std::move(tc);
        tracePerf(QStringLiteral("store.creer DevisService.devis retour en %1ms — %2 lignes")
                      .arg(ms(t1))
                      .arg(r.lignes.size()));
        // The store may have been destroyed during either wait. Locals live on in the coroutine,
        // but members must not be touched.
        if (!garde)
            co_return;
        if (!m_chargements.contains(f)) {
            // The window was closed meanwhile: nobody will show this draft.
            const QString code = b.fiche->code();
            // An empty code is sent as absent rather than as an empty text.
            const std::optional<QString> codeEnvoye =
                code.isEmpty() ? std::nullopt : std::optional<QString>(code);
            QCoro::Task<> abandon = BrouillonService::shared().terminer(
                APIEndpoint::brouillonAbandonner(), origine, modele.table, id, codeEnvoye);
            // A failed abandon is swallowed here; otherwise the outer handlers would record an
            // error for a value already forgotten.
            try {
                co_await std::move(abandon);
            } catch (...) {
            }
            co_return;
        }
        QElapsedTimer t2;
        t2.start();
        // The count signal leaves before the id and reply are stored, so the result is to be read
        // on the revision signal, sent once both are in place.
        m_chargements.remove(f);
        compter();
        m_identifiants.insert(f, id);
        m_reponses.insert(f, std::move(r));
        incrementer();
        tracePerf(QStringLiteral("store.creer assignations terminées en %1ms").arg(ms(t2)));
        tracePerf(QStringLiteral("store.creer END total=%1ms").arg(ms(t0)));
        co_return;
    } catch (const APIError &e) {
        echec = e.errorDescription();
    } catch (const std::exception &e) {
        echec = QString::fromUtf8(e.what());
    }
    if (!garde)
        co_return;
    // Failures of the draft and of its loading both end here: the loading mark goes and the text
    // takes its place.
    m_chargements.remove(f);
    compter();
    m_erreurs.insert(f, echec);
    incrementer();
    tracePerf(QStringLiteral("store.creer ERREUR ") + echec);
}

std::optional<qint64> DevisFenetreStore::identifiant(const FenetreDevis &f) const
{
    const auto it = m_identifiants.constFind(f);
    return it == m_identifiants.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

std::optional<DevisReponse> DevisFenetreStore::reponse(const FenetreDevis &f) const
{
    const auto it = m_reponses.constFind(f);
    return it == m_reponses.constEnd() ? std::nullopt : std::optional<DevisReponse>(*it);
}

std::optional<QString> DevisFenetreStore::erreur(const FenetreDevis &f) const
{
    const auto it = m_erreurs.constFind(f);
    return it == m_erreurs.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// Does not stop a running creer(), which finds the mark gone when its load returns. The count
// drops at once, so another creation may start before the first has finished.
void DevisFenetreStore::oublier(const FenetreDevis &f)
{
    m_chargements.remove(f);
    compter();
    m_identifiants.remove(f);
    m_reponses.remove(f);
    m_erreurs.remove(f);
    m_origines.remove(f);
    incrementer();
}

#include "moc_DevisFenetreStore.cpp"
