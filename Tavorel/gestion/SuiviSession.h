#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

// What a window that follows the session into another company goes through to follow it. The
// window's own actions hold the switch from their start to their end (a question or a file
// dialog open, a run on its way): while one holds it, the window stays on the company the action
// was started in, so the action's answer lands in the list it was asked about and its requests
// are refused below it (their origin has left) instead of acting on the new company's records of
// the same ids. Once the last hold ends the window follows the session it missed.
class SuiviSession : public QObject
{
    Q_OBJECT

public:
    explicit SuiviSession(QObject *parent = nullptr);

    // Held from its making to its end; moved into the coroutine of the action it covers.
    class Retenue
    {
    public:
        Retenue() = default;
        explicit Retenue(SuiviSession *suivi);
        ~Retenue() { liberer(); }
        Retenue(Retenue &&autre) noexcept : m_suivi(std::exchange(autre.m_suivi, nullptr)) {}
        Retenue &operator=(Retenue &&autre) noexcept;
        Retenue(const Retenue &) = delete;
        Retenue &operator=(const Retenue &) = delete;
        void liberer();

    private:
        QPointer<SuiviSession> m_suivi;
    };

    [[nodiscard]] Retenue retenir() { return Retenue(this); }
    bool retenu() const { return m_retenues > 0; }

Q_SIGNALS:
    // The session changed and nothing holds the window, or the last hold ended after a change it
    // held back: the window checks its company against the session's and follows it.
    void suivre();

private:
    void sessionChange();

    int m_retenues = 0;
    bool m_manque = false;
};
