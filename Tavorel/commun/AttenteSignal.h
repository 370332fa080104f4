#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

// Awaits one emission of a signal of `objet`, or the object's destruction. The coroutine resumes
// from the event loop, never inside the emission: the emitter may be deleted right after it.
template <typename T, typename Signal>
class AttenteSignal
{
public:
    AttenteSignal(T *objet, Signal signal) : m_objet(objet), m_signal(signal) {}

    bool await_ready() const noexcept { return !m_objet; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        auto reprise = std::make_shared<bool>(false);
        const auto reprendre = [suite, reprise] {
            if (!std::exchange(*reprise, true))
                suite.resume();
        };
        QObject *contexte = QCoreApplication::instance();
        QObject::connect(m_objet.data(), m_signal, contexte, reprendre, Qt::QueuedConnection);
        QObject::connect(m_objet.data(), &QObject::destroyed, contexte, reprendre,
                         Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<T> m_objet;
    Signal m_signal;
};
