// The desktop of a batch run: no window, no viewer, nobody to ask.
//
// The commands of the window ask through the desktop port
// (platform/desktop.h); here the run answers them from the command line,
// queuing before each click what that command will ask, in the order its
// description gives (reports/command_dialogs.h): the file dialogs with the
// given paths, the questions ("Salvo anche formato excel?") with Yes or No. A dialog with no answer
// queued is cancelled and a question with none gets No (or Cancel), so that a scheduled job never
// writes what it was not told to write.
//
// Every message box goes to the error stream as one line, "caption: text",
// with the text's line breaks written as blanks; a question's line also
// says the answer given. The progress of a run ("i di N", the caption of
// the running command's button) is shown only when the error stream is a
// terminal, on one line rewritten in place. No document is opened, and
// there is no cursor to change.
#ifndef VACCINAZIONI_BATCH_BATCH_DESKTOP_H_
#define VACCINAZIONI_BATCH_BATCH_DESKTOP_H_

#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "platform/desktop.h"

namespace batch {

class TBatchDesktop : public platform::Desktop {
 public:
  // Installs itself as the desktop in force; the previous one comes back
  // when the object ends. `terminal`: `err` is a terminal.
  TBatchDesktop(std::ostream& err, bool terminal);
  ~TBatchDesktop() override;
  TBatchDesktop(const TBatchDesktop&) = delete;
  TBatchDesktop& operator=(const TBatchDesktop&) = delete;

  // The answer of the next file dialog (nothing cancels it).
  void AnswerFileDialog(std::optional<std::string> path);
  // The answer of the next question: Yes (or OK) when `yes`.
  void AnswerQuestion(bool yes);
  // Drops the answers that the last command did not ask for.
  void ForgetAnswers();

  // While a command runs, the text that shows its progress (its button's
  // caption, owned by the window); nullptr when it has ended.
  void FollowProgress(const std::string* caption);

  int message_box(const std::string& text, const std::string& caption, unsigned kind) override;
  std::optional<std::string> file_dialog(const platform::FileDialogRequest& request) override;
  void set_wait_cursor(bool busy) override;
  // Shows the progress text when it changed (on a terminal only). Nobody
  // can ask a batch run to stop: always false.
  bool process_events() override;
  // Opens nothing, and answers true: a batch run is asked for files, not
  // to show them, so there is no viewer to miss ("Scritto" says where the
  // file is).
  bool open_document(const std::string& path) override;

 private:
  void EndProgressLine();

  std::ostream& err_;
  const bool terminal_;
  platform::Desktop* previous_;
  std::deque<std::optional<std::string>> file_answers_;
  std::deque<bool> question_answers_;
  const std::string* progress_ = nullptr;
  std::string shown_progress_;
  bool progress_line_open_ = false;
};

// A box's text on one line: each CR LF, CR or LF written as one blank.
std::string OneLine(const std::string& text);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_BATCH_DESKTOP_H_
