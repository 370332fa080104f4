#pragma once

#include <QtGlobal>

#include <memory>

// Generation guard for work started by a window or state object and cancelled when its key
// changes. The owner keeps a TacheCle; each piece of work takes a Jeton when it starts and checks
// it after every co_await. A Jeton turns stale when a newer piece of work starts, when the owner
// calls annuler(), or when the owner (and so its TacheCle) is destroyed: a stale result is
// dropped, never installed.
//
//   auto jeton = m_chargement.demarrer();
//   auto reponse = co_await service.lire(...);
//   if (!jeton) co_return;   // owner gone or superseded
class TacheCle
{
public:
    class Jeton
    {
    public:
        Jeton() = default;
        bool valide() const
        {
            const auto g = m_generation.lock();
            return g && *g == m_valeur;
        }
        explicit operator bool() const { return valide(); }

    private:
        friend class TacheCle;
        Jeton(std::weak_ptr<const quint64> g, quint64 v) : m_generation(std::move(g)), m_valeur(v) {}
        std::weak_ptr<const quint64> m_generation;
        quint64 m_valeur = 0;
    };

    TacheCle() = default;
    TacheCle(const TacheCle &) = delete;
    TacheCle &operator=(const TacheCle &) = delete;

    // Starts a new generation; every older Jeton becomes stale.
    Jeton demarrer()
    {
        ++*m_generation;
        return courant();
    }
    // Makes every Jeton stale without starting new work.
    void annuler() { ++*m_generation; }
    // A Jeton of the current generation (work that must not supersede the running one).
    Jeton courant() const { return Jeton(m_generation, *m_generation); }

private:
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};
