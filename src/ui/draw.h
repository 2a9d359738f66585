// Drawing a widget from the state of its control: what every window of the
// program does after each handler. A property is written only when it
// differs, so a redraw that changes nothing costs no layout and no paint,
// and with the widget's signals blocked, so a redraw is never taken for a
// user's action.
#ifndef VACCINAZIONI_UI_DRAW_H_
#define VACCINAZIONI_UI_DRAW_H_

#include <QDate>

#include "form/controls.h"
#include "platform/clock.h"

class QAbstractButton;
class QDateEdit;
class QLineEdit;
class QWidget;

namespace ui {

// Visible, enabled and the caption (a button's or a label's text, a group's title).
void Draw(const TControl& control, QWidget* widget);
// ... and checked.
void Draw(const TCheckBox& control, QAbstractButton* widget);
// ... and the text, read-only, masked; an unusable text is marked by colour
// with its reason as tooltip.
void Draw(const TEdit& control, QLineEdit* widget);
// ... and the date (its day; the time of day stays in the state).
void Draw(const TDatePicker& control, QDateEdit* widget);

// The day of a day count (days since 30 December 1899) and back.
QDate DateOf(platform::TDateTime moment);
platform::TDateTime DaysOf(QDate date);

// The picker's new day with the time of day the state held: what a change
// of the date in the picker stores.
platform::TDateTime WithDay(platform::TDateTime moment, QDate day);

}  // namespace ui

#endif  // VACCINAZIONI_UI_DRAW_H_
