#pragma once

#include <QElapsedTimer>
#include <QObject>

// Seconds since the user's last input. Under X11 with a display the X server's screen-saver
// extension gives it for every application, as the polling rhythm wants; elsewhere (offscreen,
// Wayland) it is the time since this application's last input event, seen by one
// application-wide event filter on the monotonic clock, which only grows while the application
// is in the background. Main thread.
class InactiviteUtilisateur : public QObject
{
    Q_OBJECT

public:
    enum class Source { serveurX, application };
    Q_ENUM(Source)

    static InactiviteUtilisateur &shared();

    Source source() const { return m_source; }
    double secondes() const;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    InactiviteUtilisateur();

    Source m_source = Source::application;
    // The X display, when the extension answers; opaque here to keep Xlib out of this header.
    void *m_display = nullptr;
    QElapsedTimer m_depuisEntree;
};
