/*
 * Measures how long the user has been idle, from the X server when its extension answers and
 * otherwise from a timer that an application-wide event filter restarts on input. The constructor
 * chooses the source once. The filter is installed whichever source is chosen, so secondes() can
 * fall back on the timer when a server query gives nothing.
 */
#include "gestion/InactiviteUtilisateur.h"

#include "gestion/EcranX11.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace {

bool estUneEntree(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

} // namespace

InactiviteUtilisateur &InactiviteUtilisateur::shared()
{
    // Held by pointer and never deleted, so no destructor runs at exit, when the application
    // object may already be gone.
    static InactiviteUtilisateur *const instance = new InactiviteUtilisateur;
    return *instance;
}

InactiviteUtilisateur::InactiviteUtilisateur()
{
    m_depuisEntree.start();
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Offscreen and Wayland have no X display; the handle may be null under xcb too.
    void *display = x11 ? static_cast<void *>(x11->display()) : nullptr;
    if (EcranX11::aExtension(display)) {
        m_display = display;
        m_source = Source::serveurX;
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

double InactiviteUtilisateur::secondes() const
{
    if (m_source == Source::serveurX) {
        // An empty answer falls through to the timer for this call only; m_source stays as it is.
        if (const std::optional<double> ms = EcranX11::inactiviteMs(m_display))
            return *ms / 1000.0;
    }
    return double(m_depuisEntree.elapsed()) / 1000.0;
}

bool InactiviteUtilisateur::eventFilter(QObject *objet, QEvent *event)
{
    if (estUneEntree(event->type()))
        m_depuisEntree.restart();
    // Input is only observed: the base class returns false, so the event still reaches its target.
    return QObject::eventFilter(objet, event);
}

#include "moc_InactiviteUtilisateur.cpp"
