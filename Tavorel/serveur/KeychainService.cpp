#include "KeychainService.h"

#include <QDeadlineTimer>
#include <QPromise>
#include <QStringDecoder>
#include <QtGlobal>

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

const SecretSchema *schema()
{
    static const SecretSchema s = {
        KeychainService::service,
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &s;
}

class StockageMemoire : public KeychainService::Stockage
{
public:
    std::optional<QByteArray> lire(const QString &compte) override
    {
        if (auto it = m_valeurs.constFind(compte); it != m_valeurs.cend())
            return *it;
        return std::nullopt;
    }
    void enregistrer(const QString &compte, const QByteArray &valeur) override
    {
        m_valeurs.insert(compte, valeur);
    }
    void supprimer(const QString &compte) override { m_valeurs.remove(compte); }

private:
    QHash<QString, QByteArray> m_valeurs;
};

// The Secret Service of the session (gnome-keyring, KWallet...). Called on the keychain's thread
// only: its calls wait while the keyring prompts the user. When it cannot be reached or refuses a
// write (prompt cancelled), the secrets of this run stay in memory: never in a file.
class StockageSecretService : public KeychainService::Stockage
{
public:
    std::optional<QByteArray> lire(const QString &compte) override
    {
        if (m_secours)
            return m_secours->lire(compte);
        const QByteArray c = compte.toUtf8();
        GError *erreur = nullptr;
        SecretValue *valeur = secret_password_lookup_binary_sync(
            schema(), nullptr, &erreur, "service", KeychainService::service, "account",
            c.constData(), nullptr);
        if (erreur) {
            passerEnMemoire(erreur);
            return m_secours->lire(compte);
        }
        if (!valeur)
            return std::nullopt;
        gsize longueur = 0;
        const gchar *donnees = secret_value_get(valeur, &longueur);
        QByteArray octets(donnees, static_cast<qsizetype>(longueur));
        secret_value_unref(valeur);
        return octets;
    }

    void enregistrer(const QString &compte, const QByteArray &octets) override
    {
        if (m_secours) {
            m_secours->enregistrer(compte, octets);
            return;
        }
        const QByteArray c = compte.toUtf8();
        const QByteArray libelle = QByteArrayLiteral("Tavorel (") + c + ')';
        SecretValue *valeur = secret_value_new(octets.constData(), octets.size(), "text/plain");
        GError *erreur = nullptr;
        const gboolean ecrit = secret_password_store_binary_sync(
            schema(), SECRET_COLLECTION_DEFAULT, libelle.constData(), valeur, nullptr, &erreur,
            "service", KeychainService::service, "account", c.constData(), nullptr);
        secret_value_unref(valeur);
        if (erreur || !ecrit) {
            passerEnMemoire(erreur);
            m_secours->enregistrer(compte, octets);
        }
    }

    void supprimer(const QString &compte) override
    {
        if (m_secours) {
            m_secours->supprimer(compte);
            return;
        }
        const QByteArray c = compte.toUtf8();
        GError *erreur = nullptr;
        secret_password_clear_sync(schema(), nullptr, &erreur, "service", KeychainService::service,
                                   "account", c.constData(), nullptr);
        if (erreur) {
            passerEnMemoire(erreur);
            m_secours->supprimer(compte);
        }
    }

private:
    // `erreur` may be null: a prompt dismissed can end a write with no error set.
    void passerEnMemoire(GError *erreur)
    {
        // The message names the D-Bus failure, never a key's value.
        qWarning("Trousseau indisponible (%s) : les identifiants restent en mémoire jusqu'à la "
                 "fermeture du programme.",
                 erreur ? erreur->message : "écriture refusée");
        definirMotifEnMemoire(erreur ? QStringLiteral("aucun trousseau du système ne répond")
                                     : QStringLiteral("le trousseau du système a refusé "
                                                      "l’enregistrement"));
        if (erreur)
            g_error_free(erreur);
        m_secours = std::make_unique<StockageMemoire>();
    }

    std::unique_ptr<StockageMemoire> m_secours;
};

// Runs `travail` on `fil` and gives its outcome. A promise rather than QtConcurrent::run: waiting
// on a QtConcurrent future may run a task still queued on the waiting thread, out of turn.
// `debut` holds when the running call started, for whoever wonders whether it waits on a prompt.
template <typename Travail>
auto planifier(QThreadPool &fil, std::atomic<qint64> &debut, Travail travail)
    -> QFuture<std::invoke_result_t<Travail &>>
{
    using T = std::invoke_result_t<Travail &>;
    auto promesse = std::make_shared<QPromise<T>>();
    QFuture<T> futur = promesse->future();
    promesse->start();
    fil.start([promesse, &debut, travail = std::move(travail)]() mutable {
        debut = std::max<qint64>(1, QDeadlineTimer::current().deadline());
        if constexpr (std::is_void_v<T>)
            travail();
        else
            promesse->addResult(travail());
        debut = 0;
        promesse->finish();
    });
    return futur;
}

std::unique_ptr<KeychainService> &instance()
{
    static std::unique_ptr<KeychainService> k;
    return k;
}

std::mutex &verrouInstance()
{
    static std::mutex m;
    return m;
}

} // namespace

std::unique_ptr<KeychainService::Stockage> KeychainService::stockageSecretService()
{
    return std::make_unique<StockageSecretService>();
}

std::unique_ptr<KeychainService::Stockage> KeychainService::stockageMemoire()
{
    return std::make_unique<StockageMemoire>();
}

KeychainService &KeychainService::shared()
{
    std::lock_guard garde(verrouInstance());
    if (!instance())
        instance() = std::make_unique<KeychainService>(stockageSecretService());
    return *instance();
}

void KeychainService::reinitialiserShared(std::unique_ptr<Stockage> stockage)
{
    std::lock_guard garde(verrouInstance());
    instance() = std::make_unique<KeychainService>(std::move(stockage));
}

KeychainService::KeychainService(std::unique_ptr<Stockage> stockage)
    : m_stockage(std::move(stockage))
{
    // One thread, so the store sees the operations one at a time, in the order asked.
    m_fil.setMaxThreadCount(1);
    m_fil.setObjectName(QStringLiteral("Trousseau"));
}

KeychainService::~KeychainService()
{
    m_fil.waitForDone();
}

QString KeychainService::motifEnMemoire() const
{
    return m_stockage->motifEnMemoire();
}

qint64 KeychainService::attenteMs() const
{
    const qint64 debut = m_debutAppel;
    return debut ? QDeadlineTimer::current().deadline() - debut : 0;
}

std::optional<QString> KeychainService::valeurConnue(const QString &cle) const
{
    if (auto it = m_valeursSession.constFind(cle); it != m_valeursSession.cend())
        return *it;
    return std::nullopt;
}

QFuture<std::optional<QString>> KeychainService::lire(const QString &cle)
{
    std::lock_guard garde(m_verrou);
    if (m_clesLues.contains(cle))
        return QtFuture::makeReadyFuture(valeurConnue(cle));
    return planifier(m_fil, m_debutAppel, [this, cle] { return lireStockage(cle); });
}

std::optional<QString> KeychainService::lireStockage(const QString &cle)
{
    // Outside the lock: the store may wait for the user, memory must not.
    const auto octets = m_stockage->lire(cle);
    std::lock_guard garde(m_verrou);
    // Written or deleted since this read was asked for: memory is the newer value.
    if (m_clesLues.contains(cle))
        return valeurConnue(cle);
    if (!octets)
        return std::nullopt; // asked again next time
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8.decode(*octets);
    m_clesLues.insert(cle);
    if (utf8.hasError())
        return std::nullopt;
    m_valeursSession.insert(cle, texte);
    return texte;
}

QFuture<void> KeychainService::enregistrer(const QString &cle, const QString &valeur)
{
    // Queued under the lock, so that the store's order is memory's order.
    std::lock_guard garde(m_verrou);
    m_valeursSession.insert(cle, valeur);
    m_clesLues.insert(cle);
    return planifier(m_fil, m_debutAppel, [this, cle, octets = valeur.toUtf8()] {
        m_stockage->supprimer(cle);
        m_stockage->enregistrer(cle, octets);
    });
}

QFuture<void> KeychainService::supprimer(const QString &cle)
{
    std::lock_guard garde(m_verrou);
    m_valeursSession.remove(cle);
    m_clesLues.insert(cle);
    return planifier(m_fil, m_debutAppel, [this, cle] { m_stockage->supprimer(cle); });
}
