// A batch run: the window's commands through TForm1, with no window.
//
// The run plays the user of the main window, in a user's order: the login
// dialog with the given name and password; the kind radio, the period, the
// executor radio, the two check boxes and the cohorts; the command's
// button; then each file's button in the window's order ("Riepilogo...",
// "Salva Excel ...", "Salva [CSV]..." after an extraction; "Stampa...",
// "Salva Excel..." after "Vaccinabili"), each handler answered by the batch
// desktop from the command line in the order its command asks
// (window_buttons.h). Every file is attempted, and no file is written
// after an extraction that did not end.
//
// What only the host knows is checked after the login, before the command
// runs: that the host offers the executor choice when --esecutore is
// given, region "130" for the regional file, and the practice's
// municipality (the given ISTAT code found in the host's dictionary, or a
// code stored before). So is the period once the window's defaults filled
// what was not given (from 31 August, to today): one that ends before it
// begins is refused with status 2, as a reversed --dal and --al are.
//
// A file counts as written only when its command lists it among the files
// it wrote anew; an older file of the same name counts for nothing. Each
// one is named on `out` with the rows of the run it holds ("Scritto <file>:
// 12 righe"), and one with none says so ("Scritto <file>: vuoto, nessuna
// riga").
#ifndef VACCINAZIONI_BATCH_BATCH_RUN_H_
#define VACCINAZIONI_BATCH_BATCH_RUN_H_

#include <ostream>
#include <string>

#include "batch/batch_options.h"

namespace batch {

// Where the run reports: `out` names each file written and its rows, `err` takes the
// message boxes, the progress (only when `err_is_terminal`) and every
// refusal.
struct TBatchStreams {
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;
};

// Runs the options with `password`, which is wiped once the login dialog
// has it; returns the exit status (TExitStatus).
int RunBatch(const TBatchOptions& options, std::string& password, const TBatchStreams& streams);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_BATCH_RUN_H_
