// A watch on the host session over a group of requests that belong
// together: the reads of a login, or a run over the host's patients.
//
// Why: a failed request answers an empty text, like an empty value, and a
// server that went away is started again by the next request, whose answers
// then come from a server that knows nothing of the group (its current
// record is the logged-in user, its dataset handles are gone). A group read
// across such a failure holds blanks or another person's data, so the
// caller asks the watch whether the group was answered whole before it uses
// what it read.
//
// Whole means: every request was answered by the server the group began
// with, the session is still logged in, and no request failed, except the
// failures the caller took as the host's normal answers (accept).
#ifndef VACCINAZIONI_FOUNDATION_HOST_WATCH_H_
#define VACCINAZIONI_FOUNDATION_HOST_WATCH_H_

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/zd_wrap_zorvapat.h"

class HostWatch {
 public:
  // Notes the session as it is now; sends nothing.
  explicit HostWatch(Tzd_wrap_zorvapat& session);
  ~HostWatch();
  HostWatch(const HostWatch&) = delete;
  HostWatch& operator=(const HostWatch&) = delete;

  bool intact() const;

  // Takes the failure just met as one of the host's normal answers: true
  // when it is the only failure since the watch began (or since the last
  // one taken) and it is the error answer of `member` beginning with
  // `answer`. Otherwise false, and the group stays broken.
  bool accept(std::string_view member, std::string_view answer);

  // What broke the group, as a clause that ends a sentence ("la
  // connessione con il server di Zorvane si è interrotta", "il server di
  // Zorvane ha segnalato un errore (database bloccato ...)"), from the first
  // failure since the watch began, not from what followed from it.
  std::string what_happened() const;

 private:
  Tzd_wrap_zorvapat& session_;
  int restarts_;
  pid_t server_;
  std::uint64_t failures_;  // failures met before the group, and those accepted
};

#endif  // VACCINAZIONI_FOUNDATION_HOST_WATCH_H_
