#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// The only access to the secret store: one secret per key (the account), all of the service
// "com.velcour.tavorel", values as UTF-8 text. Once a key is known (read, written or deleted),
// reads of it are answered from memory. Synchronous, callable from any thread; every operation,
// store calls included, runs under one lock. Nothing is reported: a value that cannot be read is
// absent.
class KeychainService
{
public:
    static constexpr const char *service = "com.velcour.tavorel";

    // Where the secrets live between launches.
    class Stockage
    {
    public:
        virtual ~Stockage() = default;
        // The bytes of the item; none when there is none or it cannot be read.
        virtual std::optional<QByteArray> lire(const QString &compte) = 0;
        virtual void enregistrer(const QString &compte, const QByteArray &valeur) = 0;
        virtual void supprimer(const QString &compte) = 0;
    };

    // The Secret Service of the desktop session (libsecret). When none answers, secrets are
    // kept in memory for this run only, with one warning; never written to a file.
    static std::unique_ptr<Stockage> stockageSecretService();
    // Secrets in memory for the life of the object (tests).
    static std::unique_ptr<Stockage> stockageMemoire();

    static KeychainService &shared();
    // Tests: the shared store starts again from nothing on `stockage`.
    static void reinitialiserShared(std::unique_ptr<Stockage> stockage);

    explicit KeychainService(std::unique_ptr<Stockage> stockage);

    std::optional<QString> lire(const QString &cle);
    void enregistrer(const QString &cle, const QString &valeur);
    void supprimer(const QString &cle);

private:
    std::mutex m_verrou;
    std::unique_ptr<Stockage> m_stockage;
    QHash<QString, QString> m_valeursSession;
    QSet<QString> m_clesLues;
};
