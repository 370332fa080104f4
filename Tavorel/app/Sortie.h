#pragma once

// The one way out of the application: "Quitter Tavorel", Ctrl+Q, the server gate's "Quitter"
// and the login window's close button all come here. Qt 6 gives up quitting when a window
// refuses to close, and the main window refuses outside the login form: the windows are
// closed here first, the main window accepting while this runs, then the event loop ends.
class Sortie
{
public:
    // Closes every window, the main window last, then quits. Record windows are asked first,
    // one at a time, through their close guards: false while one asks (the quit goes on by
    // itself once it has closed), and the quit stops when its user cancels or its save fails.
    // A window that refuses to close also stops the quit: false then.
    static bool quitter();
    // Whether quitter() is closing the windows.
    static bool enCours();
};
