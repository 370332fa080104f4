#pragma once

class QWidget;

// While a record's save runs, its form takes no typing and shows it: text fields turn read-only
// and greyed, lists read-only, the boxes and menus that edit a value are disabled; once it ended
// they come back. Controls
// that were read-only or disabled of their own stay so. Call it again when widgets are added to
// a frozen form.
namespace SaisieFigee {

void appliquer(QWidget *formulaire, bool figee);

} // namespace SaisieFigee
