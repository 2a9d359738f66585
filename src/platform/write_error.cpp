/*
 * Error numbers are mapped to short Italian reasons by a linear search of a fixed table. A number
 * not in the table falls back to the number plus the system's own text. cannot_write_text wraps a
 * file name and a reason into the sentence the user sees.
 */
#include "platform/write_error.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

struct Reason {
  int error;
  const char* text;
};

// The failures a file can meet while it is created, written, completed and
// moved over its name.
constexpr Reason kReasons[] = {
    {ENOENT, "cartella inesistente"},
    {ENOTDIR, "un elemento del percorso non è una cartella"},
    {EISDIR, "è una cartella"},
    {EACCES, "permesso negato"},
    {EPERM, "operazione non permessa"},
    {EROFS, "disco di sola lettura"},
    {ENOSPC, "disco pieno"},
    {EDQUOT, "spazio disco dell'utente esaurito"},
    {EFBIG, "file troppo grande"},
    {ENAMETOOLONG, "nome troppo lungo"},
    {ELOOP, "troppi collegamenti simbolici nel percorso"},
    {EBUSY, "file in uso"},
    {ETXTBSY, "file in uso"},
    {EMFILE, "troppi file aperti"},
    {ENFILE, "troppi file aperti nel sistema"},
    {EIO, "errore di lettura o scrittura sul disco"},
};

}  // namespace

std::string system_error_text(int error) {
  // The first match wins. Two numbers may share a text, as EBUSY and ETXTBSY do.
  for (const Reason& reason : kReasons) {
    if (reason.error == error)
      return reason.text;
  }
  // An unlisted number keeps both its value and the system's wording, so the cause can still be
  // identified.
  return "errore di sistema " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

std::string cannot_write_text(const std::string& file, const std::string& reason) {
  return "Impossibile scrivere " + file + ": " + reason;
}

}  // namespace platform
