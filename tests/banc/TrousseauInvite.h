#pragma once

#include "KeychainService.h"

#include <QHash>

#include <condition_variable>
#include <mutex>

// A keychain store whose every call waits until the test lets it go: the keyring while it asks
// the user for a new keyring's password or to unlock it. Let it go before the KeychainService
// that owns it ends (that end waits for the store's work).
class TrousseauInvite : public KeychainService::Stockage
{
public:
    explicit TrousseauInvite(QHash<QString, QByteArray> valeurs = {})
        : m_valeurs(std::move(valeurs))
    {}

    std::optional<QByteArray> lire(const QString &compte) override
    {
        attendre();
        return valeur(compte);
    }
    void enregistrer(const QString &compte, const QByteArray &octets) override
    {
        attendre();
        std::lock_guard garde(m_verrou);
        m_valeurs.insert(compte, octets);
    }
    void supprimer(const QString &compte) override
    {
        attendre();
        std::lock_guard garde(m_verrou);
        m_valeurs.remove(compte);
    }

    void liberer()
    {
        std::lock_guard garde(m_verrou);
        m_libere = true;
        m_condition.notify_all();
    }
    // A call is waiting (or has waited) for the answer.
    bool attend() const
    {
        std::lock_guard garde(m_verrou);
        return m_attend;
    }
    std::optional<QByteArray> valeur(const QString &compte) const
    {
        std::lock_guard garde(m_verrou);
        if (auto it = m_valeurs.constFind(compte); it != m_valeurs.cend())
            return *it;
        return std::nullopt;
    }

private:
    void attendre()
    {
        std::unique_lock verrou(m_verrou);
        m_attend = true;
        m_condition.wait(verrou, [this] { return m_libere; });
    }

    mutable std::mutex m_verrou;
    std::condition_variable m_condition;
    QHash<QString, QByteArray> m_valeurs;
    bool m_libere = false;
    bool m_attend = false;
};
