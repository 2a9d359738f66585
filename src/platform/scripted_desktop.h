// A Desktop for tests: it records every box, file dialog, document and cursor
// change, and answers from queues that the test fills beforehand.
#ifndef VACCINAZIONI_PLATFORM_SCRIPTED_DESKTOP_H_
#define VACCINAZIONI_PLATFORM_SCRIPTED_DESKTOP_H_

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace platform {

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned kind = 0;
};

class ScriptedDesktop : public Desktop {
 public:
  // Installs itself as the desktop in force; the previous one comes back when
  // the object ends.
  ScriptedDesktop();
  ~ScriptedDesktop() override;
  ScriptedDesktop(const ScriptedDesktop&) = delete;
  ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

  // The next box answers this button. With the queue empty a box answers its
  // default button (IDOK for MB_OK, IDYES for MB_YESNO, ...).
  void answer_box(int button);

  // The next file dialog answers this path; nothing means the user cancels.
  // With the queue empty the dialog is cancelled.
  void answer_file_dialog(std::optional<std::string> path);

  // The `call`-th call of process_events from now on (1 is the next one)
  // answers that the user asked to stop the command, as "Annulla" does; a
  // walk over the host calls it once before each row, so `call` is the row
  // at which the walk stops. 0 takes the request back.
  void stop_at_call(int call) { calls_to_stop_ = call > 0 ? call : 0; }

  // Runs at each call of process_events, before it answers: a test looks
  // at the window while a command runs.
  void set_on_process_events(std::function<void()> hook) { on_process_events_ = std::move(hook); }

  // What open_document answers (true unless set).
  void set_open_document_result(bool started) { open_document_result_ = started; }

  const std::vector<ShownBox>& boxes() const { return boxes_; }
  const std::vector<FileDialogRequest>& file_dialogs() const { return file_dialogs_; }
  const std::vector<std::string>& opened_documents() const { return opened_documents_; }
  bool wait_cursor() const { return wait_cursor_; }
  int wait_cursor_changes() const { return wait_cursor_changes_; }
  int process_events_calls() const { return process_events_calls_; }

  // Forgets what was recorded (the queues stay).
  void clear_records();

  int message_box(const std::string& text, const std::string& caption, unsigned kind) override;
  std::optional<std::string> file_dialog(const FileDialogRequest& request) override;
  void set_wait_cursor(bool busy) override;
  bool process_events() override;
  bool open_document(const std::string& path) override;

 private:
  Desktop* previous_;
  std::deque<int> box_answers_;
  std::deque<std::optional<std::string>> file_dialog_answers_;
  bool open_document_result_ = true;
  std::vector<ShownBox> boxes_;
  std::vector<FileDialogRequest> file_dialogs_;
  std::vector<std::string> opened_documents_;
  bool wait_cursor_ = false;
  int wait_cursor_changes_ = 0;
  int process_events_calls_ = 0;
  int calls_to_stop_ = 0;  // counts down to the call that answers a stop; 0 none
  std::function<void()> on_process_events_;
};

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_SCRIPTED_DESKTOP_H_
