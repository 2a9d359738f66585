// What a run over the host needs besides its own rows: the host objects it
// creates, released when the run ends whatever happens, and a watch on the
// session that tells whether the host server was lost on the way.
//
// Why the watch: when the server process ends in the middle of a run, the
// session starts a new one and logs in again by itself. The new server's
// current record is the logged-in doctor and it knows none of the run's
// dataset handles, so the reads that follow answer the doctor's data or
// empty texts. A run stops at the first row during which that happened,
// keeps the rows completed before, and says once that it must be repeated.
#ifndef VACCINAZIONI_EXTRACTION_HOST_RUN_H_
#define VACCINAZIONI_EXTRACTION_HOST_RUN_H_

#include <sys/types.h>

#include <string>

#include "form/controls.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "platform/clock.h"

namespace extraction {

// Caption and text of the box that ends an incomplete run.
inline constexpr const char* kIncompleteCaption = "Estrazione incompleta";
inline constexpr const char* kIncompleteText =
    "La connessione con il server di Zorvane si è interrotta durante l'estrazione: "
    "le righe estratte sono incomplete.\nRipetere l'estrazione.";

// A host object made by new_object, destroyed when this ends. A blank
// handle (the host has no such object) is never sent back.
class THostObject {
 public:
  THostObject(Tzd_wrap_zorvapat& session, const std::string& classe, const std::string& parametro);
  ~THostObject();
  THostObject(const THostObject&) = delete;
  THostObject& operator=(const THostObject&) = delete;

  const std::string& handle() const { return handle_; }
  bool blank() const;
  // Destroys the object now (once).
  void destroy();

 private:
  Tzd_wrap_zorvapat& session_;
  std::string handle_;
  bool destroyed_ = false;
};

// The session as a run found it. Built before the run's first request: it
// checks the connection (a server that died while the program was idle is
// started again here, which is no loss for the run) and notes the restart
// count and the server process.
class THostWatch {
 public:
  explicit THostWatch(Tzd_wrap_zorvapat& session);

  // True while the server the run began with is still serving it: not
  // started again, its process still there, the session logged in.
  bool Intact() const;

  // Shows the system-modal box that the run must be repeated.
  static void ReportIncomplete();

 private:
  Tzd_wrap_zorvapat& session_;
  int restarts_;
  pid_t server_;
};

// How the host writes dates, in its attributes and its filters.
inline constexpr const char* kHostDate = "yyyy-mm-dd";

// A date as the host's filters write it.
std::string HostDate(platform::TDateTime date);

// Gives a button its caption back however the run ends.
class TCaptionKeeper {
 public:
  explicit TCaptionKeeper(TButton& button) : button_(button), caption_(button.Caption) {}
  ~TCaptionKeeper() { button_.Caption = caption_; }
  TCaptionKeeper(const TCaptionKeeper&) = delete;
  TCaptionKeeper& operator=(const TCaptionKeeper&) = delete;

 private:
  TButton& button_;
  std::string caption_;
};

}  // namespace extraction

#endif  // VACCINAZIONI_EXTRACTION_HOST_RUN_H_
