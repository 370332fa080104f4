#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The longest time the main thread went without turning, from construction to arret(): the worst
// gap between two ticks of a 1 ms timer, on the wall clock (`ms`) and in the main thread's own
// processor time (`travailMs`: its work alone, whatever the machine's other load delays it by).
class EtirementPrincipal
{
public:
    EtirementPrincipal()
    {
        m_horloge.start();
        m_tic.setInterval(1);
        QObject::connect(&m_tic, &QTimer::timeout, [this] {
            const qint64 t = m_horloge.nsecsElapsed();
            m_pire = std::max(m_pire, t - m_dernier);
            m_dernier = t;
            const qint64 c = tempsFil();
            m_pireTravail = std::max(m_pireTravail, c - m_dernierTravail);
            m_dernierTravail = c;
        });
        m_dernierTravail = tempsFil();
        m_tic.start();
    }

    void arret() { m_tic.stop(); }
    double ms() const { return double(m_pire) / 1e6; }
    double travailMs() const { return double(m_pireTravail) / 1e6; }

private:
    static qint64 tempsFil()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    QElapsedTimer m_horloge;
    QTimer m_tic;
    qint64 m_dernier = 0;
    qint64 m_pire = 0;
    qint64 m_dernierTravail = 0;
    qint64 m_pireTravail = 0;
};
