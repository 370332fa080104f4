#pragma once

#include "Attente.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTest>

#include <functional>

// One pause of the clock, ended by the test.
class AttenteEssai : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void fin();
};

// A clock the test drives, for code that waits through an injected pause (the change polling
// loop's tick): each pause waits until the test ends it, oldest first. No time passes for real.
class HorlogeEssai
{
public:
    HorlogeEssai() = default;
    HorlogeEssai(const HorlogeEssai &) = delete;
    HorlogeEssai &operator=(const HorlogeEssai &) = delete;
    // A pause still waiting is never ended: its coroutine stays suspended.
    ~HorlogeEssai() { qDeleteAll(m_attentes); }

    std::function<QCoro::Task<>()> pause()
    {
        return [this]() -> QCoro::Task<> {
            auto *attente = new AttenteEssai;
            m_attentes.append(attente);
            co_await qCoro(attente, &AttenteEssai::fin);
        };
    }

    int enAttente() const { return int(m_attentes.size()); }

    // Ends the oldest pause, once there is one.
    bool avancer()
    {
        if (!essai::attendreQue([this] { return !m_attentes.isEmpty(); }, 5000))
            return false;
        AttenteEssai *attente = m_attentes.takeFirst();
        Q_EMIT attente->fin();
        attente->deleteLater();
        return true;
    }

    // Ends every pause, so that no stopped run stays suspended.
    bool liberer()
    {
        while (!m_attentes.isEmpty())
            if (!avancer())
                return false;
        return true;
    }

private:
    QList<AttenteEssai *> m_attentes;
};
