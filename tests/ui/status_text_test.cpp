// The status line's text for each kind of command and each outcome.
#include <gtest/gtest.h>

#include "ui/status_text.h"

namespace {

using ui::CommandKind;

// One row of the table: the command kind, its outcome, the rows_kept count, the paths to record as
// written, and the exact status text expected for that combination.
struct StatusCase {
  CommandKind kind;
  TCommandOutcome outcome;
  int rows_kept;
  std::vector<std::string> files;
  const char* text;
};

// The table pins down three rules. Singular or plural follows rows_kept: 1 gives "estratta", while
// 0 and 314 give "estratte". An interrupted or failed extraction ignores its row count. For file
// commands, any recorded path wins over a cancelled outcome, so a PDF saved before a later dialog
// was cancelled is still reported.
TEST(StatusText, SaysWhatTheCommandDid) {
  const StatusCase cases[] = {
      {CommandKind::kVaccinations, TCommandOutcome::kDone, 314, {}, "314 vaccinazioni estratte"},
      {CommandKind::kVaccinations, TCommandOutcome::kDone, 1, {}, "1 vaccinazione estratta"},
      {CommandKind::kVaccinations, TCommandOutcome::kDone, 0, {}, "0 vaccinazioni estratte"},
      {CommandKind::kRefusals, TCommandOutcome::kDone, 12, {}, "12 rifiuti estratti"},
      {CommandKind::kEligible, TCommandOutcome::kDone, 1, {}, "1 paziente vaccinabile"},
      {CommandKind::kVaccinations, TCommandOutcome::kIncomplete, 40, {}, "Estrazione interrotta"},
      {CommandKind::kEligible, TCommandOutcome::kFailed, 0, {}, "Estrazione non riuscita"},
      {CommandKind::kFiles,
       TCommandOutcome::kDone,
       0,
       {"/home/m/r.pdf"},
       "Salvato in /home/m/r.pdf"},
      {CommandKind::kFiles,
       TCommandOutcome::kDone,
       0,
       {"/home/m/r.pdf", "/home/m/t.xls"},
       "Salvato in /home/m/r.pdf, /home/m/t.xls"},
      // The PDF written, then the workbook's dialog cancelled.
      {CommandKind::kFiles,
       TCommandOutcome::kCancelled,
       0,
       {"/home/m/r.pdf"},
       "Salvato in /home/m/r.pdf"},
      {CommandKind::kFiles, TCommandOutcome::kCancelled, 0, {}, "Operazione annullata"},
      {CommandKind::kFiles, TCommandOutcome::kFailed, 0, {}, "Salvataggio non riuscito"},
      {CommandKind::kFiles, TCommandOutcome::kDone, 0, {}, "Nessun file salvato"},
  };
  for (const StatusCase& c : cases) {
    TCommandResult result;
    result.outcome = c.outcome;
    result.rows_kept = c.rows_kept;
    // Every path is recorded through Wrote with the same second argument, 1, so only the paths and
    // their order reach the text.
    for (const std::string& file : c.files)
      result.Wrote(file, 1);
    EXPECT_EQ(ui::StatusText(c.kind, result), c.text);
  }
}

}  // namespace
