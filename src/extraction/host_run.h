// What a run over the host needs besides its own rows: the host objects it
// creates, released when the run ends whatever happens, and a watch on the
// session that tells whether the host failed on the way.
//
// Why the watch: a failed request answers an empty text, and when the
// server process ends in the middle of a run the session starts a new one
// and logs in again by itself. The new server's current record is the
// logged-in doctor and it knows none of the run's dataset handles; a server
// whose query failed (a database locked or damaged) may leave the previous
// patient current. The reads that follow answer the doctor's data, another
// patient's, or empty texts. A run stops at the first row during which any
// request failed, except the host's normal answers (the end of the patient
// list, a patient the host no longer has), keeps the rows completed
// before, and says once what happened and that it must be repeated.
#ifndef VACCINAZIONI_EXTRACTION_HOST_RUN_H_
#define VACCINAZIONI_EXTRACTION_HOST_RUN_H_

#include <string>
#include <string_view>

#include "form/controls.h"
#include "form/window_state.h"
#include "foundation/host_watch.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "platform/clock.h"

namespace extraction {

// Caption and text of the box that ends an incomplete run; the text when the
// connection was lost. IncompleteText words the other causes alike.
inline constexpr const char* kIncompleteCaption = "Estrazione incompleta";
inline constexpr const char* kIncompleteText =
    "La connessione con il server di Zorvane si è interrotta durante l'estrazione: "
    "le righe estratte sono incomplete.\nRipetere l'estrazione.";
// The text when the user stopped the run.
inline constexpr const char* kStoppedText =
    "L'estrazione è stata interrotta dall'utente: le righe estratte sono incomplete.\n"
    "Ripetere l'estrazione per averle tutte.";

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
// started again here, which is no loss for the run), then watches.
class THostWatch {
 public:
  explicit THostWatch(Tzd_wrap_zorvapat& session);

  // True while every request of the run was answered by the server the run
  // began with (HostWatch).
  bool Intact() const { return watch_.intact(); }
  // The failure just met is the normal answer of `member` that begins with
  // `answer` (host_answers); false, and the run is broken, otherwise.
  bool Accept(std::string_view member, std::string_view answer) {
    return watch_.accept(member, answer);
  }

  // The text of the box: what happened, then that the run must be repeated.
  // A run that ended incomplete with every request answered was stopped by
  // the user ("Annulla"), and the text says so.
  std::string IncompleteText() const;
  // Shows the system-modal box and answers its text.
  std::string ReportIncomplete() const;

 private:
  HostWatch watch_;
};

// How the host writes dates, in its attributes and its filters.
inline constexpr const char* kHostDate = "yyyy-mm-dd";

// A date as the host's filters write it.
std::string HostDate(platform::TDateTime date);

// The progress of a walk over the host: its button counts the rows ("1 di
// N" to "N di N") and the window's progress dialog shows the same with the
// time left and "Annulla". However the walk ends, the button gets its
// caption back and the dialog is hidden.
class TWalkProgress {
 public:
  TWalkProgress(TMainWindowState& window, TButton& button, int rows);
  ~TWalkProgress();
  TWalkProgress(const TWalkProgress&) = delete;
  TWalkProgress& operator=(const TWalkProgress&) = delete;

  // Shows row `row` (from 1), then lets the window process its events:
  // true when the user asked meanwhile to stop the walk, which then stops
  // before this row.
  bool AskedToStop(int row);

 private:
  TProgress& progress_;
  TButton& button_;
  const std::string caption_;
  const int rows_;
};

}  // namespace extraction

#endif  // VACCINAZIONI_EXTRACTION_HOST_RUN_H_
