/*
 * Each Desktop call is appended to a record the test reads back, and calls that need a choice take
 * answers from the front of FIFO queues the test filled beforehand. Answers are therefore consumed
 * in the order the code under test asks. clear_records empties only the records and counters, so
 * pending answers survive it.
 */
#include "platform/scripted_desktop.h"

#include <utility>

namespace platform {

ScriptedDesktop::ScriptedDesktop() : previous_(set_desktop(this)) {}

ScriptedDesktop::~ScriptedDesktop() {
  set_desktop(previous_);
}

void ScriptedDesktop::answer_box(int button) {
  box_answers_.push_back(button);
}

void ScriptedDesktop::answer_file_dialog(std::optional<std::string> path) {
  file_dialog_answers_.push_back(std::move(path));
}

void ScriptedDesktop::clear_records() {
  boxes_.clear();
  file_dialogs_.clear();
  opened_documents_.clear();
  wait_cursor_changes_ = 0;
  process_events_calls_ = 0;
}

int ScriptedDesktop::message_box(const std::string& text, const std::string& caption,
                                 unsigned kind) {
  boxes_.push_back(ShownBox{text, caption, kind});
  // The box is recorded before the queue is checked, so a box answered by default still appears in
  // boxes().
  if (box_answers_.empty())
    return default_button(kind);
  const int answer = box_answers_.front();
  box_answers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedDesktop::file_dialog(const FileDialogRequest& request) {
  file_dialogs_.push_back(request);
  if (file_dialog_answers_.empty())
    return std::nullopt;
  std::optional<std::string> answer = std::move(file_dialog_answers_.front());
  file_dialog_answers_.pop_front();
  return answer;
}

void ScriptedDesktop::set_wait_cursor(bool busy) {
  wait_cursor_ = busy;
  ++wait_cursor_changes_;
}

bool ScriptedDesktop::process_events() {
  ++process_events_calls_;
  if (on_process_events_)
    on_process_events_();
  // With stop_at_call(2), the first call turns 2 into 1 and answers false. The second turns 1 into
  // 0 and answers true. Later calls find 0 and answer false without counting down.
  return calls_to_stop_ > 0 && --calls_to_stop_ == 0;
}

bool ScriptedDesktop::open_document(const std::string& path) {
  opened_documents_.push_back(path);
  return open_document_result_;
}

}  // namespace platform
