#pragma once

#include <chrono>

class QWidget;

// The one way out of the application: "Quitter Tavorel", Ctrl+Q, the server gate's "Quitter"
// and the login window's close button all come here. Qt 6 gives up quitting when a window
// refuses to close, and the main window refuses outside the login form: the windows are
// closed here first, the main window accepting while this runs, then the event loop ends.
class Sortie
{
public:
    // How long quitting waits for the actions still on their way (an answer of the assistant
    // can take minutes) before it quits anyway; meanwhile a window names them and offers to
    // quit without waiting.
    static inline std::chrono::milliseconds delaiAttente{60'000};

    // Closes every window, the main window last, then quits. Record windows are asked first,
    // one at a time, through their close guards: false while one asks (the quit goes on by
    // itself once it has closed), and the quit stops when its user cancels or its save fails.
    // A window that refuses to close also stops the quit: false then.
    static bool quitter();
    // Whether quitter() is closing the windows.
    static bool enCours();
    // The window of the wait for the actions in flight, while it shows.
    static QWidget *attente();
};
