#pragma once

class QWidget;

// While a record's save runs, its form takes no typing and shows it: text fields (read-only ones
// and selectable value boxes too) turn read-only and greyed, lists take no edit in place and no
// drag or drop, the boxes, menus and buttons are disabled, and the keyboard rests on the window
// (a key reaches no control); once it ended they come back as they were, the keyboard with the
// control that had it. What the window's own code sets on a frozen control meanwhile (enabled,
// editable) waits for the thaw. Call it again when widgets are added to a frozen form.
namespace SaisieFigee {

void appliquer(QWidget *formulaire, bool figee);
// Whether `w` is frozen by appliquer: what a widget draws and handles itself (a list's row
// buttons) is off and drawn greyed meanwhile.
bool figee(const QWidget *w);
// A button that stays on while its form is frozen: the cancel of what runs.
void laisserLibre(QWidget *w);
// A part whose widgets take clicks by themselves, outside the controls above (chips, rows ticked
// with a click, a drawn page, sliders): turned off whole while its form is frozen, as a button
// is, and given back whole at the thaw.
void figerEnBloc(QWidget *partie);

} // namespace SaisieFigee
