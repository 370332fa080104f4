#include "CacheTables.h"

#include "PagesLarges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

struct CacheTables::Disque
{
    QMutex verrou;
    // Per table, the sequence of the last write that reached the file; an older write that
    // finishes encoding later is dropped.
    QHash<QString, quint64> ecrit;
    // Writes started before this sequence are dropped (the folder was erased meanwhile).
    quint64 plancher = 0;
};

namespace {
constexpr QFileDevice::Permissions fichierPrive = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions dossierPrive =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

const char *CacheTables::Erreur::what() const noexcept
{
    switch (m_cas) {
    case Cas::curseurInvalide:
        return "curseur de synchronisation invalide";
    case Cas::typeIncompatible:
        return "type de copie incompatible";
    case Cas::fichier:
        return "écriture du cache impossible";
    }
    return "erreur du cache";
}

CacheTables::CacheTables(QString dossier, QObject *parent)
    : QObject(parent), m_dossier(std::move(dossier)), m_disque(std::make_shared<Disque>())
{}

CacheTables::~CacheTables() = default;

QString CacheTables::chemin(const QString &table) const
{
    return m_dossier + u'/' + table + QStringLiteral(".json");
}

bool CacheTables::nomValide(const QString &table)
{
    return !table.isEmpty() && !table.startsWith(u'.') && !table.contains(u'/') &&
           !table.contains(u'\\') && !table.contains(QChar(0));
}

CacheTables::Marque CacheTables::marque(const QString &table) const
{
    return Marque{m_epoque, m_versions.value(table)};
}

void CacheTables::changer(const QString &table)
{
    m_versions.insert(table, ++m_sequence);
}

void CacheTables::installer(const QString &table, Entree entree)
{
    m_memoire.insert(table, std::move(entree));
    changer(table);
}

void CacheTables::abandonnerChargement(const QString &table)
{
    // The load notices it is no longer registered when its fetch returns, writes nothing and
    // ends its callers with Annulation.
    m_chargements.remove(table);
}

void CacheTables::retirerChargement(const QString &table, const QUuid &id)
{
    if (chargementCourant(table, id))
        m_chargements.remove(table);
}

bool CacheTables::chargementCourant(const QString &table, const QUuid &id) const
{
    const auto it = m_chargements.constFind(table);
    return it != m_chargements.cend() && it->id == id;
}

void CacheTables::reinitialiser()
{
    m_chargements.clear();
    m_memoire.clear();
    ++m_epoque;
}

void CacheTables::supprimer(const QString &table)
{
    abandonnerChargement(table);
    m_memoire.remove(table);
    changer(table);
    if (!nomValide(table) || m_dossier.isEmpty())
        return;
    const quint64 sequence = ++m_sequence;
    m_ecritures.insert(table, sequence);
    QMutexLocker verrou(&m_disque->verrou);
    // Writes still encoding must not bring the file back.
    m_disque->ecrit.insert(table, sequence);
    QFile fichier(chemin(table));
    if (fichier.exists() && !fichier.remove())
        throw Erreur(Erreur::Cas::fichier, fichier.errorString());
}

void CacheTables::effacerDossier()
{
    reinitialiser();
    if (m_dossier.isEmpty())
        return;
    QMutexLocker verrou(&m_disque->verrou);
    m_disque->plancher = ++m_sequence;
    QDir dossier(m_dossier);
    if (dossier.exists() && !dossier.removeRecursively())
        throw Erreur(Erreur::Cas::fichier,
                     QStringLiteral("suppression de %1 impossible").arg(m_dossier));
}

QByteArray CacheTables::lireFichier(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    // Room is left after the bytes: the decoders' parser reads in wide blocks and takes a buffer
    // with that much spare room in place, instead of copying the whole file first.
    const qint64 taille = fichier.size();
    QByteArray octets;
    octets.reserve(taille + OctetsSnapshot::marge);
    octets.resize(taille);
    PagesLarges::demander(octets.data(), std::size_t(taille));
    if (fichier.read(octets.data(), taille) != taille || !fichier.atEnd()) {
        // Changed while read: take what is there now.
        if (!fichier.seek(0))
            return {};
        octets = fichier.readAll();
    }
    if (fichier.error() != QFileDevice::NoError)
        return {};
    return octets;
}

QString CacheTables::ecrireFichier(const std::shared_ptr<Disque> &disque, const QString &dossier,
                                   const QString &table, quint64 sequence,
                                   const std::vector<QByteArray> &octets)
{
    QMutexLocker verrou(&disque->verrou);
    if (sequence < disque->plancher || disque->ecrit.value(table) > sequence)
        return {};
    if (!QFileInfo::exists(dossier)) {
        if (!QDir().mkpath(dossier) || !QFile::setPermissions(dossier, dossierPrive))
            return QStringLiteral("création du dossier %1 impossible").arg(dossier);
    }
    // Written aside and renamed in one step: a reader or a crash never sees half a file.
    QSaveFile fichier(dossier + u'/' + table + QStringLiteral(".json"));
    if (!fichier.open(QIODevice::WriteOnly))
        return fichier.errorString();
    if (!fichier.setPermissions(fichierPrive)) {
        fichier.cancelWriting();
        return fichier.errorString();
    }
    for (const QByteArray &morceau : octets) {
        // Left uncommitted, the file is discarded with the write's own error.
        if (fichier.write(morceau) != morceau.size())
            return fichier.errorString();
    }
    if (!fichier.commit())
        return fichier.errorString();
    disque->ecrit.insert(table, sequence);
    return {};
}

#include "moc_CacheTables.cpp"
