// The login: start the host server, log in with the doctor's host
// credentials and read the doctor's identity. Only a titolare doctor may go on.
#ifndef VACCINAZIONI_SESSION_LOGIN_H_
#define VACCINAZIONI_SESSION_LOGIN_H_

#include <string>

#include "foundation/zd_wrap_zorvapat.h"
#include "session/user.h"

namespace login {

// The caption of the login's message boxes.
inline constexpr const char* kCaption = "Duziviz";

// Starts a new server object on `session` (init), logs in and, when the host
// accepts the credentials, fills `user` from the host user's attributes.
// True only when the user is a titolare doctor (Tipo exactly "T").
//
// Every refusal shows one plain OK box and answers false:
// - the installation path is missing from the registry, or the server does
//   not start: a box that says so and where the server was looked for; no
//   login is attempted, so this never reads as a wrong password;
// - the host refuses the credentials: "ERRORE: Dati Utente o Password non riconosciuti.";
// - the user is not a titolare: "ERRORE: Procedura riservata ai soli medici
//   titolari." (the session stays logged in; `user` keeps what was read);
// - anything raised on the way: "sFunz: proceed - Eccezione:" and its message.
bool proceed(const std::string& user_name, const std::string& password, TUser& user,
             Tzd_wrap_zorvapat& session);

}  // namespace login

#endif  // VACCINAZIONI_SESSION_LOGIN_H_
