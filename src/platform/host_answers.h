// The host server's normal error answers: what zorvapat.exe answers as an
// error when nothing is wrong and the request simply has nothing to give.
// The server writes them and the program tells them, by these texts, from
// the failures that must stop a run (a database that cannot be read, a
// server that is gone).
#ifndef VACCINAZIONI_PLATFORM_HOST_ANSWERS_H_
#define VACCINAZIONI_PLATFORM_HOST_ANSWERS_H_

#include <string_view>

namespace host_answers {

// "skip" on the last patient of the list.
inline constexpr std::string_view kEndOfList = "fine della lista dei pazienti";

// "select_single" of a patient the host does not have; the key follows.
inline constexpr std::string_view kPatientNotFound = "paziente non trovato: ";

}  // namespace host_answers

#endif  // VACCINAZIONI_PLATFORM_HOST_ANSWERS_H_
