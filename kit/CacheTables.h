#pragma once

#include "Annulation.h"
#include "SnapshotTable.h"
#include "SynchronisationTable.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonDocument>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

// Local copies of server tables ("snapshots"), each once in memory and once as a JSON file
// `<dossier>/<table>.json`, and the refresh of a snapshot from the server as one shared load per
// table. The cache never looks inside a snapshot beyond its cursor: what a load fetches and how it
// merges the reply is the caller's fetch operation; the cache decides when it runs, with which
// previous snapshot and cursor, checks the result, stores it and hands it to every caller that
// asked for the same table meanwhile.
//
// Lives on the main thread; its operations interleave only at their co_await points. Encoding,
// decoding and file writes run on the thread pool with copies. Files are written atomically
// (0700 folder, 0600 files); a torn or corrupt file reads as absent and is replaced by the next
// write. Table names are used as file names: only plain names are accepted (no "/", no leading
// ".").
class CacheTables : public QObject
{
    Q_OBJECT

public:
    class Erreur : public std::exception
    {
    public:
        enum class Cas
        {
            curseurInvalide,  // the loaded snapshot's cursor fails the cursor rule
            typeIncompatible, // the load joined holds another snapshot type
            fichier,          // the file system refused a write or a deletion
        };
        explicit Erreur(Cas cas, QString detail = {}) : m_cas(cas), m_detail(std::move(detail)) {}
        Cas cas() const { return m_cas; }
        const QString &detail() const { return m_detail; }
        const char *what() const noexcept override;

    private:
        Cas m_cas;
        QString m_detail;
    };

    // The caller's fetch: given the previous snapshot and its cursor (both present: fetch the
    // changes since the cursor and merge them; both absent: fetch everything), the new snapshot.
    template <SnapshotTable T>
    using Recuperation =
        std::function<QCoro::Task<T>(std::optional<T> precedent, std::optional<QString> curseur)>;

    // Touches no file: the folder is made on the first write.
    explicit CacheTables(QString dossier, QObject *parent = nullptr);
    ~CacheTables() override;

    const QString &dossier() const { return m_dossier; }
    QString chemin(const QString &table) const;

    // The table's snapshot from memory, else from its file (then kept in memory); absent when
    // there is none of type T or the file does not decode. Never fails; creates nothing.
    template <SnapshotTable T> QCoro::Task<std::optional<T>> lire(QString table);

    // Writes the file, then keeps the value in memory. Throws Erreur(fichier) when the folder or
    // the file cannot be written; the previous file and memory copy then stay.
    template <SnapshotTable T> QCoro::Task<void> ecrire(T valeur, QString table);

    // Like ecrire(), after dropping the table's running load so that it can no longer overwrite
    // the value written here (its callers receive Annulation).
    template <SnapshotTable T> QCoro::Task<void> remplacer(T valeur, QString table);

    // Refreshes the table through `recuperation`, sharing one load per table: an incremental call
    // joins any running load; a full call joins a full load, and waits for an incremental one to
    // end before starting its own. Throws the fetch's error, Annulation, Erreur(curseurInvalide),
    // Erreur(typeIncompatible) or Erreur(fichier).
    template <SnapshotTable T>
    QCoro::Task<T> charger(QString table, bool complet, Recuperation<T> recuperation);

    // Logout: drops every running load (their callers receive Annulation once the fetch returns;
    // nothing is written) and every memory copy. The files stay, so the same user on the same
    // server finds them again.
    void reinitialiser();
    // The same operation under the name the session service uses.
    void vider() { reinitialiser(); }

    // Forgets the table: its load, its memory copy and its file. Throws Erreur(fichier) when the
    // file cannot be deleted (the memory side is cleared already).
    void supprimer(const QString &table);
    // reinitialiser(), then deletes the folder with its content.
    void effacerDossier();

private:
    // A value of any snapshot type, shared read-only between memory, loads and writers.
    struct Entree
    {
        const std::type_info *type = nullptr;
        std::shared_ptr<const void> valeur;

        template <typename T> bool est() const { return type && *type == typeid(T); }
        template <typename T> const T &comme() const
        {
            return *static_cast<const T *>(valeur.get());
        }
    };

    struct Chargement
    {
        QUuid id;
        bool complet = false;
        QFuture<Entree> tache;
    };

    // What the worker threads share: the last sequence number written to each file, so that a
    // write overtaken by a newer one never lands after it.
    struct Disque;

    // Marks a change of the table's memory side: a read decoded before it is not installed.
    struct Marque
    {
        quint64 epoque = 0;
        quint64 version = 0;
        bool operator==(const Marque &) const = default;
    };

    static bool nomValide(const QString &table);
    Marque marque(const QString &table) const;
    void changer(const QString &table);
    void installer(const QString &table, Entree entree);
    void abandonnerChargement(const QString &table);
    void retirerChargement(const QString &table, const QUuid &id);
    bool chargementCourant(const QString &table, const QUuid &id) const;

    // Worker side, on copies.
    // A file's bytes, with OctetsSnapshot::marge bytes of spare room after them.
    static QByteArray lireFichier(const QString &chemin);
    // `octets`: the file's bytes in consecutive pieces.
    static QString ecrireFichier(const std::shared_ptr<Disque> &disque, const QString &dossier,
                                 const QString &table, quint64 sequence,
                                 const std::vector<QByteArray> &octets);

    // `octets` may be written to by a decoder that reads in place.
    template <SnapshotTable T> static std::optional<T> decoder(QByteArray &octets);

    template <SnapshotTable T>
    QCoro::Task<void> ecrirePartage(std::shared_ptr<const T> valeur, QString table);

    template <SnapshotTable T>
    QCoro::Task<void> executer(QString table, QUuid id, bool complet, Recuperation<T> recuperation,
                               std::shared_ptr<QPromise<Entree>> promesse);

    QString m_dossier;
    QHash<QString, Entree> m_memoire;
    QHash<QString, Chargement> m_chargements;
    QHash<QString, quint64> m_versions;  // bumped on every change of a memory entry
    QHash<QString, quint64> m_ecritures; // sequence of the newest write started per table
    quint64 m_sequence = 0;
    quint64 m_epoque = 0; // bumped by reinitialiser()
    std::shared_ptr<Disque> m_disque;
};

template <SnapshotTable T> std::optional<T> CacheTables::decoder(QByteArray &octets)
{
    try {
        if constexpr (DecodageOctets<T>) {
            if (auto valeur = T::depuisOctets(octets))
                return valeur;
        }
        QJsonParseError erreur;
        const QJsonDocument document = QJsonDocument::fromJson(octets, &erreur);
        if (erreur.error != QJsonParseError::NoError)
            return std::nullopt;
        if constexpr (DecodageRapide<T>) {
            const QJsonValue arbre =
                document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
            if (auto valeur = T::depuisArbre(arbre))
                return valeur;
        }
        if (!document.isObject())
            return std::nullopt;
        return T::depuisJSON(document.object());
    } catch (...) {
        // A file that makes the decoder throw is a file we cannot read, nothing more.
        return std::nullopt;
    }
}

template <SnapshotTable T> QCoro::Task<std::optional<T>> CacheTables::lire(QString table)
{
    if (!nomValide(table))
        co_return std::nullopt;
    const QPointer<CacheTables> garde(this);
    for (;;) {
        if (const auto it = m_memoire.constFind(table); it != m_memoire.cend() && it->est<T>())
            co_return it->comme<T>();
        const Marque avant = marque(table);
        const QString fichier = chemin(table);
        // Named rather than temporary: g++ 12 destroys the temporaries of a co_await twice.
        const QFuture<std::optional<T>> lecture =
            QtConcurrent::run([fichier]() -> std::optional<T> {
                QByteArray octets = lireFichier(fichier);
                if (octets.isNull())
                    return std::nullopt;
                return decoder<T>(octets);
            });
        // Awaited as a plain future, then taken out of it: the future's own copy would hold the
        // decoded value until its watcher is deleted, and free it later in some other event.
        const QFuture<void> fin(lecture);
        co_await fin;
        QFuture<std::optional<T>> resultat = lecture;
        std::optional<T> valeur = resultat.takeResult();
        if (!garde)
            co_return std::nullopt;
        // Written, replaced or reset while the file was decoded: look again.
        if (marque(table) != avant)
            continue;
        if (valeur)
            installer(table, Entree{&typeid(T), std::make_shared<const T>(*valeur)});
        co_return valeur;
    }
}

template <SnapshotTable T> QCoro::Task<void> CacheTables::ecrire(T valeur, QString table)
{
    co_await ecrirePartage(std::make_shared<const T>(std::move(valeur)), std::move(table));
}

template <SnapshotTable T>
QCoro::Task<void> CacheTables::ecrirePartage(std::shared_ptr<const T> valeur, QString table)
{
    if (!nomValide(table))
        throw Erreur(Erreur::Cas::fichier, QStringLiteral("nom de table invalide"));
    if (m_dossier.isEmpty())
        throw Erreur(Erreur::Cas::fichier, QStringLiteral("aucun dossier de données"));
    const QPointer<CacheTables> garde(this);
    const quint64 sequence = ++m_sequence;
    const quint64 epoque = m_epoque;
    m_ecritures.insert(table, sequence);
    changer(table);
    const QFuture<QString> ecriture =
        QtConcurrent::run([disque = m_disque, dossier = m_dossier, table, sequence, valeur]() {
            std::vector<QByteArray> octets;
            if constexpr (EncodageMorceaux<T>)
                octets = valeur->versMorceaux();
            else if constexpr (EncodageOctets<T>)
                octets.push_back(valeur->versOctets());
            else
                octets.push_back(QJsonDocument(valeur->versJson()).toJson(QJsonDocument::Compact));
            return ecrireFichier(disque, dossier, table, sequence, octets);
        });
    const QString erreur = co_await ecriture;
    if (!erreur.isEmpty())
        throw Erreur(Erreur::Cas::fichier, erreur);
    // The memory copy follows the file, unless a newer write or a reset came meanwhile.
    if (garde && m_epoque == epoque && m_ecritures.value(table) == sequence)
        installer(table, Entree{&typeid(T), std::move(valeur)});
}

template <SnapshotTable T> QCoro::Task<void> CacheTables::remplacer(T valeur, QString table)
{
    abandonnerChargement(table);
    co_await ecrire(std::move(valeur), std::move(table));
}

template <SnapshotTable T>
QCoro::Task<T> CacheTables::charger(QString table, bool complet, Recuperation<T> recuperation)
{
    // A name that can never be written is refused before anything goes to the network.
    if (!nomValide(table))
        throw Erreur(Erreur::Cas::fichier, QStringLiteral("nom de table invalide"));
    const QPointer<CacheTables> garde(this);
    for (;;) {
        if (const auto it = m_chargements.constFind(table); it != m_chargements.cend()) {
            const Chargement en_cours = *it;
            if (complet && !en_cours.complet) {
                // A full load never takes an incremental result: wait for it to end, then load.
                try {
                    co_await en_cours.tache;
                } catch (...) {
                }
                if (!garde)
                    throw Annulation();
                retirerChargement(table, en_cours.id);
                continue;
            }
            const Entree resultat = co_await en_cours.tache;
            if (!resultat.est<T>())
                throw Erreur(Erreur::Cas::typeIncompatible);
            co_return resultat.comme<T>();
        }

        const QUuid id = QUuid::createUuid();
        auto promesse = std::make_shared<QPromise<Entree>>();
        promesse->start();
        const QFuture<Entree> tache = promesse->future();
        // Registered before the load takes its first step, so that callers arriving while it
        // runs join it.
        m_chargements.insert(table, Chargement{id, complet, tache});
        executer<T>(table, id, complet, std::move(recuperation), promesse);

        Entree resultat;
        try {
            resultat = co_await tache;
        } catch (...) {
            if (garde)
                retirerChargement(table, id);
            throw;
        }
        if (garde)
            retirerChargement(table, id);
        if (!resultat.est<T>())
            throw Erreur(Erreur::Cas::typeIncompatible);
        co_return resultat.comme<T>();
    }
}

template <SnapshotTable T>
QCoro::Task<void> CacheTables::executer(QString table, QUuid id, bool complet,
                                        Recuperation<T> recuperation,
                                        std::shared_ptr<QPromise<Entree>> promesse)
{
    const QPointer<CacheTables> garde(this);
    try {
        std::optional<T> precedent;
        std::optional<QString> curseur;
        if (!complet) {
            precedent = co_await lire<T>(table);
            if (!garde)
                throw Annulation();
            if (precedent)
                curseur = SynchronisationTable::curseurValide(precedent->horodatage);
            // Cached data without a usable cursor cannot take a delta: fetch everything.
            if (!curseur)
                precedent.reset();
        }
        T nouveau = co_await recuperation(std::move(precedent), std::move(curseur));
        // Replaced, forgotten or reset while the fetch ran: write nothing.
        if (!garde || !chargementCourant(table, id))
            throw Annulation();
        if (!SynchronisationTable::curseurValide(nouveau.horodatage))
            throw Erreur(Erreur::Cas::curseurInvalide);
        auto partage = std::make_shared<const T>(std::move(nouveau));
        co_await ecrirePartage<T>(partage, table);
        promesse->addResult(Entree{&typeid(T), std::move(partage)});
    } catch (...) {
        promesse->setException(std::current_exception());
    }
    promesse->finish();
}
