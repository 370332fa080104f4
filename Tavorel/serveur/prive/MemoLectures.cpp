/*
 * Answers a repeated read from a hash in memory or, failing that, from a file named after the
 * digest of its key. Both stores and the table of reads on their way are indexed by the text that
 * cle() builds. A read announced with partir() must come back through arriver() with the number it
 * was given, since that call stores the answer and releases those who wait on enVol(). Clearing
 * goes by key prefix, so the order of the parts in a key matters: the endpoint's path comes first.
 */
#include "MemoLectures.h"

#include "UtilisateurSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// No form gives an empty action, which is in neither list below: such a settings request counts as
// a change.
QString actionDe(const std::optional<Formulaire> &champs)
{
    return champs ? champs->value(QStringLiteral("action")) : QString();
}

// The settings' reads: they change nothing kept here. Any other settings request (a save, a new
// item, a deletion, one without an action) may change what the kept lists show.
bool lectureParametrage(const QString &action)
{
    static const QStringList lectures = {
        QStringLiteral("types"),  QStringLiteral("liste"),  QStringLiteral("detail"),
        QStringLiteral("mail"),   QStringLiteral("script"), QStringLiteral("mail-modeles")};
    return lectures.contains(action);
}

// Shared by cle() and prefixeEffacement(), so that a read which may be kept is never also one that
// clears.
bool actionMemorisable(const QString &action)
{
    return action == QLatin1String("liste") || action == QLatin1String("champs") ||
           action == QLatin1String("logo");
}

constexpr QFileDevice::Permissions fichierPrive = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The folder needs the execute bit for its owner to reach the files inside.
constexpr QFileDevice::Permissions dossierPrive =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

MemoLectures::MemoLectures(const QString &dossier) : m_dossier(dossier)
{}

// The reads still on their way end without an answer: their waiters go on their own. (A
// future must hold a result when it finishes: awaited, it is read.)
MemoLectures::~MemoLectures()
{
    for (const Vol &v : std::as_const(m_vols)) {
        v.promesse->addResult(std::optional<ReponseEnvoi>());
        v.promesse->finish();
    }
}

QString MemoLectures::dossierParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Tavorel/Lectures");
}

std::optional<QString> MemoLectures::cle(const APIEndpoint &point, const QUrl &url,
                                         const std::optional<Formulaire> &champs)
{
    using C = APIEndpoint::Cas;
    const C cas = point.cas();
    const bool memorise = cas == C::champs || cas == C::popup || cas == C::listes ||
                          (cas == C::etat && actionMemorisable(actionDe(champs)));
    if (!memorise)
        return std::nullopt;

    const auto utilisateur = UtilisateurSession::enregistre();
    // The id keeps two users of one server apart; with no stored user this part stays empty but
    // its separator remains.
    const QString partieUtilisateur = utilisateur ? QString::number(utilisateur->id) : QString();
    // Names and values are encoded: written raw, {a: "1&b=2"} and {a: "1", b: "2"} would share
    // a key and one would be answered with the other's reply.
    const QByteArray formulaire = champs ? EncodageFormulaire::corps(*champs) : QByteArray();
    return point.chemin() + u'|' + partieUtilisateur + u'|' +
           (url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded)) + u'|' +
           QString::fromLatin1(formulaire);
}

std::optional<ReponseEnvoi> MemoLectures::lire(const QString &cle)
{
    const QDateTime maintenant = this->maintenant();
    if (auto it = m_memoire.find(cle); it != m_memoire.end()) {
        // An age of 1799 seconds is served, 1800 is not. An expired entry is a miss at once,
        // without a look at its file.
        if (it->date.secsTo(maintenant) < validiteSecondes)
            return ReponseEnvoi{it->corps, it->reponse};
        m_memoire.erase(it);
        return std::nullopt;
    }

    const QString chemin = fichier(cle);
    const QFileInfo info(chemin);
    if (!info.isFile())
        return std::nullopt;
    // The file stores no date of its own: its modification time gives the age, which therefore
    // carries over from one run to the next.
    const QDateTime date = info.lastModified();
    if (!date.isValid() || date.secsTo(maintenant) >= validiteSecondes)
        return std::nullopt;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contenu = f.readAll();
    const qsizetype finLigne = contenu.indexOf('\n');
    if (finLigne < 0)
        return std::nullopt;
    // Another key with the same digest, or a damaged file.
    if (QString::fromUtf8(contenu.left(finLigne)) != cle)
        return std::nullopt;

    // The entry takes the file's date, not the present one: a file 20 minutes old is served from
    // memory for 10 more. Status and URL are not in the file, so fixed ones are given.
    Entree e{date, contenu.mid(finLigne + 1),
             ReponseHTTP{200, QUrl(QStringLiteral("https://memo")), {}}};
    m_memoire.insert(cle, e);
    return ReponseEnvoi{e.corps, e.reponse};
}

void MemoLectures::ecrire(const QString &cle, const QByteArray &corps, const ReponseHTTP &reponse)
{
    // Memory comes first: if the disk part below fails, the reply is still served from here.
    m_memoire.insert(cle, Entree{maintenant(), corps, reponse});

    if (!QDir().mkpath(m_dossier))
        return;
    QFile::setPermissions(m_dossier, dossierPrive);
    QSaveFile f(fichier(cle));
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Narrowed while the file is still empty, before the key and body go in.
    f.setPermissions(fichierPrive);
    f.write(cle.toUtf8());
    f.write("\n", 1);
    f.write(corps);
    f.commit(); // the file is replaced whole, or left as it was
}

std::optional<QString> MemoLectures::prefixeEffacement(const APIEndpoint &point,
                                                       const std::optional<Formulaire> &champs)
{
    if (point.cas() == APIEndpoint::Cas::parametrage) {
        // A read emptying everything would also drop the kept reads on their way: the same list
        // would be asked twice while a window opens.
        if (lectureParametrage(actionDe(champs)))
            return std::nullopt;
        // Every key begins with the empty string, so this clears everything, unlike nullopt, which
        // clears nothing.
        return QString();
    }
    if (point.cas() == APIEndpoint::Cas::etat) {
        const QString action = actionDe(champs);
        // The path alone is the prefix, so the kept reads of this path go for all users and forms.
        // "donnees" is not kept, yet clears nothing either.
        if (!actionMemorisable(action) && action != QLatin1String("donnees"))
            return point.chemin();
    }
    return std::nullopt;
}

void MemoLectures::invalider(const QString &prefixe)
{
    for (auto it = m_memoire.begin(); it != m_memoire.end();) {
        if (it.key().startsWith(prefixe))
            it = m_memoire.erase(it);
        else
            ++it;
    }
    // File names are digests, so a prefix cannot be matched against them: the whole folder goes,
    // and ecrire() makes it again.
    QDir(m_dossier).removeRecursively();
    for (auto it = m_enVol.begin(); it != m_enVol.end();) {
        if (it.key().startsWith(prefixe))
            it = m_enVol.erase(it);
        else
            ++it;
    }
    // These stay in m_vols, because arriver() must still find them to answer their waiters.
    for (Vol &v : m_vols)
        if (v.cle.startsWith(prefixe))
            v.ecarte = true;
}

std::optional<MemoLectures::Attente> MemoLectures::enVol(const QString &cle) const
{
    const auto it = m_enVol.constFind(cle);
    if (it == m_enVol.constEnd())
        return std::nullopt;
    // Relies on every number in m_enVol being in m_vols too; arriver() removes both together.
    return m_vols.value(*it).promesse->future();
}

quint64 MemoLectures::partir(const QString &cle)
{
    const quint64 vol = ++m_dernierVol;
    auto promesse = std::make_shared<QPromise<std::optional<ReponseEnvoi>>>();
    promesse->start();
    m_vols.insert(vol, Vol{cle, promesse});
    // A later read of the same key takes this place; the earlier one stays in m_vols until it
    // lands.
    m_enVol.insert(cle, vol);
    return vol;
}

void MemoLectures::arriver(quint64 vol, const std::optional<ReponseEnvoi> &reponse)
{
    const auto it = m_vols.constFind(vol);
    if (it == m_vols.constEnd())
        return;
    const Vol v = *it;
    m_vols.erase(it);
    // If read 1 was set aside and read 2 left for the same key, the landing of 1 must leave the
    // entry of 2 joinable.
    if (const auto joint = m_enVol.constFind(v.cle); joint != m_enVol.constEnd() && *joint == vol)
        m_enVol.erase(joint);
    if (reponse && !v.ecarte)
        ecrire(v.cle, reponse->corps, reponse->reponse);
    // Done last, on a copy, once the tables and the store are up to date for whatever the waiters
    // do next.
    v.promesse->addResult(reponse);
    v.promesse->finish();
}

// A read of this key on its way is not touched: its answer will still be kept when it lands.
void MemoLectures::oublier(const QString &cle)
{
    m_memoire.remove(cle);
    QFile::remove(fichier(cle));
}

QString MemoLectures::fichier(const QString &cle) const
{
    // The digest gives a name of fixed length with plain characters, whatever the key holds;
    // lire() checks the full key inside.
    const QByteArray empreinte = QCryptographicHash::hash(cle.toUtf8(), QCryptographicHash::Sha256);
    return m_dossier + u'/' + hexadecimal(empreinte) + QStringLiteral(".memo");
}

QString MemoLectures::hexadecimal(const QByteArray &octets)
{
    return QString::fromLatin1(octets.toHex());
}

void MemoLectures::definirHorloge(std::function<QDateTime()> horloge)
{
    // An empty function brings back the system clock.
    m_horloge = std::move(horloge);
}

QDateTime MemoLectures::maintenant() const
{
    return m_horloge ? m_horloge() : QDateTime::currentDateTimeUtc();
}
