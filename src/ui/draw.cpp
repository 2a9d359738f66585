/*
 * Writes Qt widgets from the state of their controls. Each property is compared first and written
 * only when it differs, with the widget's signals blocked for the whole draw. The overloads for
 * check boxes, edits and date pickers draw the common TControl properties first, then their own.
 * DateOf, DaysOf and WithDay convert between the day-count TDateTime and QDate around kDayZero,
 * with the fraction of a day kept as time of day.
 */
#include "ui/draw.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace ui {
namespace {

// Day count 0 falls on this day; the whole part of a TDateTime counts days from it.
const QDate kDayZero(1899, 12, 30);

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

void DrawCaption(const std::string& caption, QWidget* widget) {
  QString text = Q(caption);
  // Only buttons, labels and group boxes show a caption; for any other widget the caption is
  // ignored.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->text() != text)
      button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() != text)
      label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    if (group->title() != text)
      group->setTitle(text);
  }
}

}  // namespace

void Draw(const TControl& control, QWidget* widget) {
  QSignalBlocker quiet(widget);
  // isHidden equal to Visible means the two disagree. Example: Visible true on a hidden widget
  // gives true == true, so it is shown.
  if (widget->isHidden() == control.Visible)
    widget->setVisible(control.Visible);
  if (widget->isEnabledTo(nullptr) != control.Enabled)
    widget->setEnabled(control.Enabled);
  DrawCaption(control.Caption, widget);
}

void Draw(const TCheckBox& control, QAbstractButton* widget) {
  Draw(static_cast<const TControl&>(control), widget);
  QSignalBlocker quiet(widget);
  // A box that already matches is left alone, and so is its group's exclusivity.
  if (widget->isChecked() == control.Checked)
    return;
  // A radio button cannot be unchecked while it is the checked one of its
  // group; the state decides alone.
  bool exclusive = widget->autoExclusive();
  widget->setAutoExclusive(false);
  widget->setChecked(control.Checked);
  widget->setAutoExclusive(exclusive);
}

void Draw(const TEdit& control, QLineEdit* widget) {
  Draw(static_cast<const TControl&>(control), widget);
  QSignalBlocker quiet(widget);
  QString text = Q(control.Text);
  if (widget->text() != text)
    widget->setText(text);
  if (widget->isReadOnly() != control.ReadOnly)
    widget->setReadOnly(control.ReadOnly);
  QLineEdit::EchoMode echo = control.PasswordMasked ? QLineEdit::Password : QLineEdit::Normal;
  if (widget->echoMode() != echo)
    widget->setEchoMode(echo);
  QString invalid = Q(control.Invalid);
  if (widget->toolTip() != invalid) {
    widget->setToolTip(invalid);
    // A pale red background marks the edit; the tooltip says why.
    widget->setStyleSheet(invalid.isEmpty() ? QString() : "QLineEdit { background: #f8d0d0; }");
  }
}

void Draw(const TDatePicker& control, QDateEdit* widget) {
  Draw(static_cast<const TControl&>(control), widget);
  QSignalBlocker quiet(widget);
  QDate day = DateOf(control.Date);
  if (widget->date() != day)
    widget->setDate(day);
}

QDate DateOf(platform::TDateTime moment) {
  // floor drops the time of day, and for a negative count it moves to the earlier day: −0.5 gives
  // the day before kDayZero.
  return kDayZero.addDays(static_cast<qint64>(std::floor(moment)));
}

platform::TDateTime DaysOf(QDate date) {
  return static_cast<platform::TDateTime>(kDayZero.daysTo(date));
}

platform::TDateTime WithDay(platform::TDateTime moment, QDate day) {
  // The new day takes the old fraction. Example: moment 100.25 and a day whose count is 200 give
  // 200.25.
  return DaysOf(day) + (moment - std::floor(moment));
}

}  // namespace ui
