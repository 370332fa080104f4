#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

// Awaits the end of a dialog opened with open(): its answer, or its destruction with its parent
// window. The coroutine resumes from the event loop, never inside the dialog's own signal.
class FinDialogue
{
public:
    explicit FinDialogue(QDialog *dialogue) : m_dialogue(dialogue) {}

    bool await_ready() const noexcept { return !m_dialogue; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        auto reprise = std::make_shared<bool>(false);
        const auto reprendre = [suite, reprise] {
            if (!std::exchange(*reprise, true))
                suite.resume();
        };
        QObject *contexte = QCoreApplication::instance();
        QObject::connect(m_dialogue.data(), &QDialog::finished, contexte, reprendre,
                         Qt::QueuedConnection);
        QObject::connect(m_dialogue.data(), &QObject::destroyed, contexte, reprendre,
                         Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QDialog> m_dialogue;
};
