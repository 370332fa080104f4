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
        // Both connections go at the first of the two: an object awaited again and again (a
        // service's signal) keeps none of them.
        struct Liens
        {
            QMetaObject::Connection signal;
            QMetaObject::Connection destruction;
            bool repris = false;
        };
        auto liens = std::make_shared<Liens>();
        const auto reprendre = [suite, liens] {
            if (std::exchange(liens->repris, true))
                return;
            QObject::disconnect(liens->signal);
            QObject::disconnect(liens->destruction);
            suite.resume();
        };
        QObject *contexte = QCoreApplication::instance();
        liens->signal =
            QObject::connect(m_objet.data(), m_signal, contexte, reprendre, Qt::QueuedConnection);
        liens->destruction = QObject::connect(m_objet.data(), &QObject::destroyed, contexte,
                                              reprendre, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<T> m_objet;
    Signal m_signal;
};
