#pragma once

// The one way out of the application: "Quitter Tavorel", Ctrl+Q, the server gate's "Quitter"
// and the login window's close button all come here. Qt 6 gives up quitting when a window
// refuses to close, and the main window refuses outside the login form: the windows are
// closed here first, the main window accepting while this runs, then the event loop ends.
class Sortie
{
public:
    // Closes every window, the main window last, then quits. A window that refuses to close
    // (a record window whose user cancels its close guard) stops the quit: false then.
    static bool quitter();
    // Whether quitter() is closing the windows.
    static bool enCours();
};
