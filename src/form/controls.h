// The state of a window's controls, without a screen: what a widget shows
// (caption, text, date, checked), whether it is visible and enabled, and
// the hint of an edit whose text is not usable. The Qt program draws each
// widget from its control here; handlers and commands change only these.
#ifndef VACCINAZIONI_FORM_CONTROLS_H_
#define VACCINAZIONI_FORM_CONTROLS_H_

#include <set>
#include <string>

#include "platform/clock.h"

struct TControl {
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
};

using TLabel = TControl;
using TButton = TControl;
using TPanel = TControl;
using TGroupBox = TControl;

// A check box or a radio button.
struct TCheckBox : TControl {
  bool Checked = false;
};
using TRadioButton = TCheckBox;

struct TEdit : TControl {
  std::string Text;
  bool ReadOnly = false;
  bool PasswordMasked = false;
  // Not empty when the text is not usable: the Qt program marks the edit
  // and shows this as its tooltip.
  std::string Invalid;
};

struct TDatePicker : TControl {
  platform::TDateTime Date = 0;
};

// A grid: which of its column titles are bold (by field position).
struct TGrid : TControl {
  std::set<int> BoldTitles;
};

#endif  // VACCINAZIONI_FORM_CONTROLS_H_
