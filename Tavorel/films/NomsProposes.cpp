/*
 * Collects the texts of one column of the cached film list into a NomsFilms, and shares each
 * result by key. The first call for a key stores a future, runs the load and then fulfils it;
 * calls made during or after the load await that same future. The load reads the snapshot first,
 * then gathers the texts on a worker thread.
 */
#include "films/NomsProposes.h"

#include "listes/ListeService.h"
#include "listes/ListeSnapshot.h"

#include "CacheStore.h"
#include "SessionCourante.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Chargement
{
    // Tells a load apart from a later one stored under the same key.
    quint64 numero = 0;
    QFuture<std::optional<NomsFilms>> resultat;
};

// Main thread only: the loads running or done, by key.
QHash<QString, Chargement> &chargements()
{
    static QHash<QString, Chargement> c;
    return c;
}

QCoro::Task<std::optional<NomsFilms>> charger(Origine origine, QString champ)
{
    if (SessionCourante::shared().quittee(origine))
        co_return std::nullopt;
    const QString nom = ListeService::cleListe(origine.societe, u"Films"_s);
    QCoro::Task<std::optional<ListeSnapshot>> t = CacheStore::shared().lire<ListeSnapshot>(nom);
    std::optional<ListeSnapshot> liste = co_await std::move(t);
    // The snapshot read may belong to a session that came meanwhile.
    if (!liste || SessionCourante::shared().quittee(origine))
        co_return std::nullopt;
    // The worker gets its own copies of the table and the column name, so it does not depend on
    // the coroutine's locals.
    QFuture<NomsFilms> f = QtConcurrent::run([table = liste->lignes, champ] {
        QStringList textes;
        const int colonne = table.colonne(champ);
        textes.reserve(table.taille());
        for (qsizetype i = 0; i < table.taille(); ++i)
            textes.append(colonne < 0 ? QString() : table.texte(i, colonne));
        return NomsFilms(textes);
    });
    co_return co_await std::move(f);
}

} // namespace

namespace NomsProposes {

QString cle(const Origine &origine, const QString &champ)
{
    return origine.serveur + u'|' + QString::number(origine.utilisateur) + u'|' +
           QString::number(origine.societe) + u'|' + champ;
}

void oublier()
{
    chargements().clear();
}

QCoro::Task<std::optional<NomsFilms>> noms(Origine origine, QString champ)
{
    const QString k = cle(origine, champ);
    if (const auto it = chargements().constFind(k); it != chargements().cend()) {
        QFuture<std::optional<NomsFilms>> f = it->resultat;
        co_return co_await std::move(f);
    }
    auto promesse = std::make_shared<QPromise<std::optional<NomsFilms>>>();
    promesse->start();
    static quint64 compteur = 0;
    const quint64 numero = ++compteur;
    // Stored before the first wait, so a second call made while the load runs finds it and starts
    // no other.
    chargements().insert(k, {numero, promesse->future()});
    QCoro::Task<std::optional<NomsFilms>> t = charger(origine, champ);
    std::optional<NomsFilms> r = co_await std::move(t);
    // Only this load's own entry is removed. If load 4 fails after oublier() and a new load 5 took
    // the key, 5 differs from 4 and the entry stays. A missing key reads as 0, which no load has,
    // as numbers start at 1.
    if (!r && chargements().value(k).numero == numero)
        chargements().remove(k);
    // A failure is published too, otherwise the calls awaiting this future would never resume.
    promesse->addResult(r);
    promesse->finish();
    co_return r;
}

} // namespace NomsProposes
