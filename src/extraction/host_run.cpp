#include "extraction/host_run.h"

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
  destroyed_ = true;
  session_.destroy_object(handle_);
}

THostWatch::THostWatch(Tzd_wrap_zorvapat& session) : session_(session) {
  session_.verifica_connessione();
  restarts_ = session_.riavvii();
  server_ = session_.pid_server();
}

bool THostWatch::Intact() const {
  // A request whose server died fails before the restart, which only the
  // next request makes: the process id tells that at once.
  return session_.riavvii() == restarts_ && session_.pid_server() == server_ &&
         session_.is_connesso();
}

void THostWatch::ReportIncomplete() {
  tools::message_box(kIncompleteText, kIncompleteCaption,
                     platform::MB_OK | platform::MB_ICONWARNING);
}

std::string HostDate(platform::TDateTime date) {
  return tools::format_date_locale(date, kHostDate);
}

}  // namespace extraction
