// The controls of the main window that a batch run works, and the window as
// a command leaves them.
//
// The kind radios and the command buttons are TForm1's handlers. Each file
// button carries what its command asks for, read from the description
// beside the command's header (reports/command_dialogs.h), with the option
// whose path answers each of those files: the run answers the dialogs in
// the command's own order, and a name gets the extension the command adds.
//
// Whether a button is usable after a command comes from the window's own
// rules (form/window_state.h): a window with the kind's radio clicked and
// the command's rules applied, with no host and no row, in the region of
// the regional file (the user's region is known only after the login,
// which the run checks then).
#ifndef VACCINAZIONI_BATCH_WINDOW_BUTTONS_H_
#define VACCINAZIONI_BATCH_WINDOW_BUTTONS_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "batch/offered_outputs.h"
#include "main/frmMain.h"
#include "reports/command_dialogs.h"

namespace batch {

using THandler = TCommandResult (TForm1::*)();
// What clicking a file button runs on the window.
using TFileCommand = TCommandResult (*)(TForm1& window);
using TButtonOf = TButton TMainWindowState::*;

// A command button: its handler, its control, the button whose caption
// counts the rows while the run goes on, and the window's rules of the
// command.
struct TCommandButton {
  THandler click;
  TButtonOf button;
  TButtonOf progress;
  void (*rules)(TMainWindowState& window);
};

// A file button: what clicking it runs and its control, the files its
// command asks for in their order, and the option that names each of them,
// in that order. The coverage window's buttons stand beside the eligible
// view's "Salva Excel...", which shows and enables its "Copertura...".
struct TFileButton {
  TFileCommand click;
  TButtonOf button;
  reports::TAskedFiles asks;
  std::vector<TOutput> outputs;
  // False for the two summaries, which a batch run never writes from the
  // vitamin-D view although the end of a run offers their buttons again.
  bool in_vitamin_d_view;
};

// A file as its button asks for it.
struct TButtonFile {
  const TFileButton& button;
  std::size_t index;  // among the files the button's command asks for

  const reports::TAskedFile& asked() const { return button.asks[index]; }
  bool first() const { return index == 0; }
};

bool Usable(const TButton& button);

// Clicks the kind's radio.
void ClickKind(TForm1& window, TBatchKind kind);

const TCommandButton& CommandButtonOf(TBatchCommand command);

// The file buttons in the window's order.
const std::vector<TFileButton>& FileButtons();
TButtonFile FileOf(TOutput output);

// A window with no session, in the region of the regional file, with the
// kind's radio clicked.
std::unique_ptr<TForm1> WindowFor(TBatchKind kind);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_WINDOW_BUTTONS_H_
