// What a command of the main window did, as a plain value.
//
// Every command (a button's handler that does work: an extraction, a
// summary, an export) returns one. The window ignores it; the tests and the
// batch mode read it.
//
// The rule for errors: a command handles what it can itself (a box, a file
// left untouched) and says so in its result. An error it lets pass (a
// workbook writer's exception, say) reaches TForm1, which shows its text in
// a message box, as the window's general error display does, and turns it
// into a result with outcome kFailed and that text as its message; the
// program goes on.
#ifndef VACCINAZIONI_FORM_COMMAND_RESULT_H_
#define VACCINAZIONI_FORM_COMMAND_RESULT_H_

#include <map>
#include <string>
#include <vector>

enum class TCommandOutcome {
  kDone,        // ran to its end
  kCancelled,   // the user said no (a dialog cancelled, a question answered No)
  kIncomplete,  // stopped part way (the host was lost, or the user stopped
                // it); what was done stays
  kFailed,      // an error ended it
};

struct TCommandResult {
  TCommandOutcome outcome = TCommandOutcome::kDone;
  std::vector<std::string> files;  // files written anew, in the order written
  std::string message;             // the last text shown to the user, if any
  int rows_walked = 0;             // host rows (or patients) looked at
  int rows_kept = 0;               // rows added to the table
  // How many rows of the table each file of `files` holds, by name: the
  // lines of a list or of the regional file, the vaccinations or patients
  // a summary counts. 0 for a file written with none.
  std::map<std::string, int> rows_in{};

  bool done() const { return outcome == TCommandOutcome::kDone; }

  // A file written anew, holding `rows` rows of the table.
  void Wrote(const std::string& file, int rows) {
    files.push_back(file);
    rows_in[file] = rows;
  }
  // The files another command wrote for this one.
  void AddFilesOf(const TCommandResult& other) {
    files.insert(files.end(), other.files.begin(), other.files.end());
    rows_in.insert(other.rows_in.begin(), other.rows_in.end());
  }
};

#endif  // VACCINAZIONI_FORM_COMMAND_RESULT_H_
