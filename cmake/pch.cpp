// Carries the shared precompiled header of the widget libraries.
