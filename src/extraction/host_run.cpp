/*
 * Implements the run helpers: THostObject destroys its host object at most once, THostWatch checks
 * the connection before it starts watching the session and words the box of an incomplete run, and
 * TWalkProgress counts rows on the button and the dialog and restores both when it ends.
 */
#include "extraction/host_run.h"

#include <cctype>

#include "foundation/tools.h"
#include "platform/desktop.h"

namespace extraction {

THostObject::THostObject(Tzd_wrap_zorvapat& session, const std::string& classe,
                         const std::string& parametro)
    : session_(session), handle_(session.new_object(classe, parametro)) {}

THostObject::~THostObject() {
  destroy();
}

bool THostObject::blank() const {
  return tools::is_blank(handle_);
}

void THostObject::destroy() {
  if (destroyed_ || blank())
    return;
  // Marked before the host call, so an explicit destroy followed by the destructor sends only one
  // request.
  destroyed_ = true;
  session_.destroy_object(handle_);
}

namespace {

Tzd_wrap_zorvapat& Checked(Tzd_wrap_zorvapat& session) {
  // Done before the watch is built, so a server started again here does not count as a failure of
  // the run.
  session.verifica_connessione();
  return session;
}

}  // namespace

THostWatch::THostWatch(Tzd_wrap_zorvapat& session) : watch_(Checked(session)) {}

std::string THostWatch::IncompleteText() const {
  // No request failed, so the incomplete run was stopped by the user.
  if (watch_.intact())
    return kStoppedText;
  std::string cause = watch_.what_happened();
  // Upper-cases the first letter so the cause opens the sentence.
  cause[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cause[0])));
  return cause +
         " durante l'estrazione: le righe estratte sono incomplete.\nRipetere l'estrazione.";
}

std::string THostWatch::ReportIncomplete() const {
  std::string text = IncompleteText();
  tools::message_box(text, kIncompleteCaption, platform::MB_OK | platform::MB_ICONWARNING);
  return text;
}

TWalkProgress::TWalkProgress(TMainWindowState& window, TButton& button, int rows)
    : progress_(window.Progress), button_(button), caption_(button.Caption), rows_(rows) {
  progress_.StartWalk(rows);
}

TWalkProgress::~TWalkProgress() {
  button_.Caption = caption_;
  progress_.Hide();
}

bool TWalkProgress::AskedToStop(int row) {
  button_.Caption = std::to_string(row) + " di " + std::to_string(rows_);
  progress_.Step(row);
  return platform::desktop().process_events();
}

std::string HostDate(platform::TDateTime date) {
  return tools::format_date_locale(date, kHostDate);
}

}  // namespace extraction
