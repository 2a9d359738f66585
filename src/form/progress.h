// TProgress: the progress dialog of a long command, without a screen.
//
// A walk over the host ("Estrai", "Estrai NO VAX", "Vaccinabili") shows
// "i di N" and, once it can be estimated, the time left, with "Annulla":
// the one input a running command takes (platform::Desktop::process_events
// reports it). Rendering a PDF shows "Creazione del PDF…", with no count
// and no "Annulla": a render cannot stop half way. The Qt program draws the
// dialog from this state each time a command lets events be processed; it
// is hidden whenever no command shows progress.
#ifndef VACCINAZIONI_FORM_PROGRESS_H_
#define VACCINAZIONI_FORM_PROGRESS_H_

#include <string>

#include "platform/clock.h"

// What the dialog says while a PDF is rendered.
inline constexpr const char* kCreatingPdf = "Creazione del PDF\u2026";

struct TProgress {
  bool Visible = false;
  std::string Text;          // "i di N" and the time left, or the task's text
  int Position = 0;          // rows done, of Max
  int Max = 0;               // 0: no count (a busy bar)
  bool Cancellable = false;  // "Annulla" offered
  platform::TDateTime Started = 0;

  // A walk over `total` rows begins now; the user may stop it.
  void StartWalk(int total);
  // Row `row` (from 1) of the walk is about to be read: the rows before it
  // are done, and with them the time left can be estimated.
  void Step(int row);
  // A task with no count that cannot be stopped.
  void StartTask(const std::string& text);
  void Hide();
  // A walk shows its first or its last row: what a window that draws the
  // walk only now and then must never skip.
  bool AtFirstOrLastRow() const {
    return Visible && Max > 0 && (Position == 0 || Position == Max - 1);
  }
};

// The time left of a walk that did `done` of `total` rows in
// `elapsed_seconds`, as the dialog words it ("Tempo rimanente: circa 25
// secondi", "... circa 3 minuti"); "" until it can be estimated (no row done,
// or less than two seconds gone).
std::string TimeLeftText(int done, int total, double elapsed_seconds);

// Hides the progress however the command ends.
class TProgressShown {
 public:
  explicit TProgressShown(TProgress& progress) : progress_(progress) {}
  ~TProgressShown() { progress_.Hide(); }
  TProgressShown(const TProgressShown&) = delete;
  TProgressShown& operator=(const TProgressShown&) = delete;

 private:
  TProgress& progress_;
};

#endif  // VACCINAZIONI_FORM_PROGRESS_H_
