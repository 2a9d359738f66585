// What the program says when a file cannot be written: the file's name and
// the reason in Italian, "Impossibile scrivere <file>: <reason>".
//
// The system's own texts ("No such file or directory") are English and
// name no file; every write error the user sees goes through here instead.
#ifndef VACCINAZIONI_PLATFORM_WRITE_ERROR_H_
#define VACCINAZIONI_PLATFORM_WRITE_ERROR_H_

#include <string>

namespace platform {

// The reason of a system error number in a few Italian words ("cartella
// inesistente", "permesso negato", "disco pieno", ...); a number without
// words of its own gives "errore di sistema <n>" and the system's text.
std::string system_error_text(int error);

// "Impossibile scrivere <file>: <reason>".
std::string cannot_write_text(const std::string& file, const std::string& reason);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_WRITE_ERROR_H_
