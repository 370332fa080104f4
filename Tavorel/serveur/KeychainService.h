#pragma once

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The only access to the secret store: one secret per key (the account), all of the service
// "com.velcour.tavorel", values as UTF-8 text. Once a key is known (read, written or deleted),
// reads of it are answered from memory at once. Nothing is reported: a value that cannot be read
// is absent.
//
// The store may show the user a prompt (a new keyring's password, a locked keyring) and waits
// for the answer, so it is called only on the keychain's own thread, one operation at a time in
// the order they were asked for; the caller gets a future. Memory changes at once, under one
// lock: a read after a write sees the write. Callable from any thread.
class KeychainService
{
public:
    static constexpr const char *service = "com.velcour.tavorel";

    // Where the secrets live between launches. Its calls may block; they are made on one thread.
    class Stockage
    {
    public:
        virtual ~Stockage() = default;
        // The bytes of the item; none when there is none or it cannot be read.
        virtual std::optional<QByteArray> lire(const QString &compte) = 0;
        virtual void enregistrer(const QString &compte, const QByteArray &valeur) = 0;
        virtual void supprimer(const QString &compte) = 0;

        // Why the secrets stay in memory for this run only; empty while the store keeps them.
        // Any thread.
        QString motifEnMemoire() const
        {
            std::lock_guard garde(m_verrouMotif);
            return m_motif;
        }

    protected:
        void definirMotifEnMemoire(const QString &motif)
        {
            std::lock_guard garde(m_verrouMotif);
            m_motif = motif;
        }

    private:
        mutable std::mutex m_verrouMotif;
        QString m_motif;
    };

    // The Secret Service of the desktop session (libsecret). When none answers or it refuses a
    // write (a prompt cancelled), secrets are kept in memory for this run only, with one warning;
    // never written to a file.
    static std::unique_ptr<Stockage> stockageSecretService();
    // Secrets in memory for the life of the object (tests).
    static std::unique_ptr<Stockage> stockageMemoire();

    static KeychainService &shared();
    // Tests: the shared store starts again from nothing on `stockage` (the previous one first
    // finishes its queued operations).
    static void reinitialiserShared(std::unique_ptr<Stockage> stockage);

    explicit KeychainService(std::unique_ptr<Stockage> stockage);
    // Waits for the queued operations.
    ~KeychainService();

    // Finished at once for a known key; else the store's answer, after the operations before it.
    QFuture<std::optional<QString>> lire(const QString &cle);
    // Memory now; the future ends once the store has done it.
    QFuture<void> enregistrer(const QString &cle, const QString &valeur);
    QFuture<void> supprimer(const QString &cle);

    // Why nothing is remembered between launches on this machine (no keyring answers, or it
    // refused a write); empty while the store keeps the secrets. Any thread.
    QString motifEnMemoire() const;
    // How long the store has been working on its current call (a keyring prompt waits for the
    // user); 0 when it is idle. Any thread.
    qint64 attenteMs() const;

private:
    std::optional<QString> lireStockage(const QString &cle);
    std::optional<QString> valeurConnue(const QString &cle) const;

    std::mutex m_verrou;
    std::unique_ptr<Stockage> m_stockage; // keychain thread only
    QHash<QString, QString> m_valeursSession;
    QSet<QString> m_clesLues;
    // When the store's current call started (steady clock, ms); 0 when idle.
    std::atomic<qint64> m_debutAppel{0};
    // Last member: destroyed first, it waits for the operations that use the others.
    QThreadPool m_fil;
};
