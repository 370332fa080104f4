/*
 * Runs the merge of duplicate contacts through one service call used twice: "liens" reads the
 * linked-record counts and "fusionner" does the merge. The candidates are worked out again from
 * the contacts callback at each use, so they follow a directory reload. The counts feed propose,
 * which picks the record to keep as long as no click has done so. Listeners hear of new state
 * through change and read it back with the getters. Both coroutines may outlast the object, so
 * they test a QPointer before touching members after a wait.
 */
#include "repertoire/FusionRepertoire.h"

#include "repertoire/IssueAppel.h"
#include "repertoire/RepertoireService.h"

#include "commun/Alerte.h"

#include "SessionCourante.h"

#include <QPointer>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The message of a failure, or the operation's own text when it has none.
QString message(std::exception_ptr echec, const QString &defaut)
{
    const QString texte = Alerte::messageEchec(echec);
    return texte.isEmpty() ? defaut : texte;
}

QList<qint64> idsDe(const QList<Contact> &fiches)
{
    QList<qint64> ids;
    for (const Contact &c : fiches)
        ids.append(c.id);
    return ids;
}

} // namespace

FusionRepertoire::FusionRepertoire(QSet<qint64> ids, Environnement environnement, QObject *parent)
    : QObject(parent), m_ids(std::move(ids)), m_env(std::move(environnement)),
      m_origine(SessionCourante::shared().origineDe(m_env.societe))
{
}

QList<Contact> FusionRepertoire::candidats(const QSet<qint64> &ids, const QList<Contact> &contacts)
{
    // The first copy of an id wins, which matters when the caller puts two lists end to end. With
    // ids {3, 5} and contacts 5, 3, 5, the result is 3 and then the first 5.
    QList<Contact> l;
    QSet<qint64> vus;
    for (const Contact &c : contacts) {
        if (ids.contains(c.id) && !vus.contains(c.id)) {
            vus.insert(c.id);
            l.append(c);
        }
    }
    std::sort(l.begin(), l.end(), [](const Contact &a, const Contact &b) { return a.id < b.id; });
    return l;
}

QList<Contact> FusionRepertoire::fiches() const
{
    // Without a contacts callback there are no candidates, so peutFusionner stays false.
    return candidats(m_ids, m_env.contacts ? m_env.contacts() : QList<Contact>());
}

QString FusionRepertoire::titre() const
{
    return u"Fusionner "_s % QString::number(fiches().size()) % u" fiches"_s;
}

bool FusionRepertoire::peutFusionner() const
{
    // Zero stands for no record chosen. The count is that of the candidates found, not of the ids
    // given: three ids with a single one still loaded do not allow a merge.
    return !m_enCours && m_garder != 0 && fiches().size() >= 2;
}

void FusionRepertoire::choisir(qint64 id)
{
    m_garder = id;
    m_choixManuel = true;
    Q_EMIT change();
}

QString FusionRepertoire::texteComptes(const ReponseFusion::Comptes &comptes)
{
    // Copied into a list of pairs because a container ordered by key cannot be sorted by count in
    // place. Counts of A 2, B 5 and C 2 read "5 B, 2 A, 2 C".
    QList<std::pair<QString, int>> items(comptes.keyValueBegin(), comptes.keyValueEnd());
    // Largest first; equal counts by kind name, so the line does not change from one run to
    // the next.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList textes;
    for (const auto &[genre, n] : items)
        textes.append(QString::number(n) % u' ' % genre);
    return textes.join(u", "_s);
}

QString FusionRepertoire::texteLiens(const QHash<qint64, ReponseFusion::Comptes> &liens, qint64 id)
{
    // An id without an entry has no counts yet, while an empty entry means the server counted
    // nothing; the two give different texts.
    const auto it = liens.constFind(id);
    if (it == liens.cend())
        return u"Fiches liées : …"_s;
    if (it->isEmpty())
        return u"Aucune fiche liée"_s;
    return texteComptes(*it);
}

qint64 FusionRepertoire::propose(const QList<Contact> &fiches,
                                 const QHash<qint64, ReponseFusion::Comptes> &liens)
{
    qint64 meilleur = 0;
    // Starts below zero so that a record without links can still be chosen. With totals 0, 3, 3
    // for ids 4, 7, 9, the choice goes to 4, then 7, and 9 does not replace 7.
    qint64 total = -1;
    for (const Contact &c : fiches) { // by ascending id: the first of equal totals stays
        qint64 t = 0;
        for (const int n : liens.value(c.id))
            t += n;
        if (t > total) {
            total = t;
            meilleur = c.id;
        }
    }
    return meilleur;
}

QString FusionRepertoire::texteResultat(const ReponseFusion &reponse)
{
    // A missing count reads as 0, and the plural starts at 2.
    const int n = reponse.supprimees.value_or(0);
    QString texte = QString::number(n) % u" fiche"_s % (n > 1 ? u"s"_s : QString()) %
                    u" à la corbeille."_s;
    const QString rattaches = texteComptes(reponse.liens.value_or(ReponseFusion::Comptes()));
    if (!rattaches.isEmpty())
        texte += u"\nRattachées à la fiche gardée : "_s % rattaches % u'.';
    return texte;
}

QCoro::Task<> FusionRepertoire::chargerLiens()
{
    // The token is tested with the QPointer after the wait: if either no longer holds, the answer
    // is dropped before a member is touched.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<FusionRepertoire> moi(this);
    const QList<Contact> candidats = fiches();
    // The request takes a record to keep as a parameter, so the candidate with the smallest id
    // stands in until the counts allow a proposal.
    if (m_garder == 0 && !candidats.isEmpty()) {
        m_garder = candidats.first().id;
        Q_EMIT change();
    }
    QCoro::Task<IssueAppel<ReponseFusion>> appel =
        issue(RepertoireService::shared().fusion(m_origine.value_or(Origine{}), u"liens"_s,
                                                 idsDe(candidats), m_garder));
    const IssueAppel<ReponseFusion> r = co_await std::move(appel);
    const std::optional<ReponseFusion> &reponse = r.valeur;
    const std::exception_ptr echec = r.echec;
    if (!moi || !jeton)
        co_return;
    if (echec) {
        // The counts already held and the provisional choice are left as they are.
        m_erreur = message(echec, u"Fiches liées non lues"_s);
    } else {
        m_liens.clear();
        for (const ReponseFusion::Liens &l : reponse->fiches.value_or(QList<ReponseFusion::Liens>()))
            m_liens.insert(l.id, l.liens);
        // Read again because the directory may have changed during the wait; a click made
        // meanwhile also keeps its choice.
        const QList<Contact> maintenant = fiches();
        if (!m_choixManuel && !maintenant.isEmpty())
            m_garder = propose(maintenant, m_liens);
    }
    Q_EMIT change();
}

QCoro::Task<> FusionRepertoire::fusionner()
{
    // Also refuses a second merge while one runs, since m_enCours is set before the wait.
    if (!peutFusionner())
        co_return;
    QPointer<FusionRepertoire> moi(this);
    // The merge outlives the sheet: what it needs afterwards is copied now.
    const Environnement env = m_env;
    const qint64 garder = m_garder;
    const QList<qint64> ids = idsDe(fiches());
    const Origine origine = m_origine.value_or(Origine{});
    m_enCours = true;
    m_erreur.reset();
    Q_EMIT change();
    QCoro::Task<IssueAppel<ReponseFusion>> appel =
        issue(RepertoireService::shared().fusion(origine, u"fusionner"_s, ids, garder));
    const IssueAppel<ReponseFusion> r = co_await std::move(appel);
    const std::optional<ReponseFusion> &reponse = r.valeur;
    const std::exception_ptr echec = r.echec;
    if (echec) {
        // A failure leaves the sheet open with its error and the button usable again; nothing is
        // reloaded or selected.
        if (moi) {
            m_erreur = message(echec, u"Fusion impossible"_s);
            m_enCours = false;
            Q_EMIT change();
        }
        co_return;
    }
    const QString resultat = texteResultat(*reponse);
    // The reload comes before the selection, so the kept record is selected in the refreshed
    // directory.
    if (env.synchroniser) {
        QCoro::Task<> synchro = env.synchroniser();
        co_await std::move(synchro);
    }
    if (env.selectionner)
        env.selectionner(QSet<qint64>{reponse->garde.value_or(garder)});
    // The signal terminee goes out before signaler, so the sheet is accepted before the report
    // appears. The report uses the local copy of the callbacks because the object may be gone by
    // then.
    if (moi) {
        m_enCours = false;
        Q_EMIT change();
        Q_EMIT terminee();
    }
    if (env.signaler)
        env.signaler(u"Fiches fusionnées"_s, resultat);
}

#include "moc_FusionRepertoire.cpp"
