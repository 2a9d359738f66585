// The login: start the host server, log in with the doctor's host
// credentials and read the doctor's identity. Only a titolare doctor may go on.
#ifndef VACCINAZIONI_SESSION_LOGIN_H_
#define VACCINAZIONI_SESSION_LOGIN_H_

#include <string>

#include "foundation/host_watch.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "session/user.h"

namespace login {

// The caption of the login's message boxes.
inline constexpr const char* kCaption = "Duziviz";

// How a login attempt ended.
enum class TOutcome {
  kAccepted,          // a titolare doctor, read whole
  kRefused,           // credentials refused, or not a titolare
  kServerNotStarted,  // no installation path, or the server did not start
  kHostUnreadable,    // the host failed while logging in or reading the user
};

// Starts a new server object on `session` (init), logs in and, when the host
// accepts the credentials, fills `user` from the host user's attributes.
// Accepted only when the user is a titolare doctor (Tipo exactly "T") and
// every read was answered by the server the login began with.
//
// Every other end shows one plain OK box:
// - kServerNotStarted: the installation path is missing from the registry,
//   or the server does not start: a box that says so and where the server
//   was looked for; no login is attempted, so this never reads as a wrong
//   password;
// - kRefused: the host refuses the credentials ("ERRORE: Dati Utente o
//   Password non riconosciuti."), or the user is not a titolare ("ERRORE:
//   Procedura riservata ai soli medici titolari."; the session stays logged
//   in; `user` keeps what was read);
// - kHostUnreadable: the login or a read of the user failed, or the server
//   was started again meanwhile (the user would hold blanks): the box of
//   ShowHostUnreadable;
// - anything raised on the way: "sFunz: proceed - Eccezione:" and its message
//   (kHostUnreadable).
TOutcome Attempt(const std::string& user_name, const std::string& password, TUser& user,
                 Tzd_wrap_zorvapat& session);

// Attempt, true when accepted.
bool proceed(const std::string& user_name, const std::string& password, TUser& user,
             Tzd_wrap_zorvapat& session);

// "ERRORE: Impossibile leggere i dati di Zorvane: " and what broke the reads
// that `watch` followed, in a plain OK box. Also for the host's properties
// that the window reads right after the login.
void ShowHostUnreadable(const HostWatch& watch);

}  // namespace login

#endif  // VACCINAZIONI_SESSION_LOGIN_H_
