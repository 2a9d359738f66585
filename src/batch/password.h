// The password of a batch run, read so that it never appears in the
// process's arguments: from standard input, or from the first line of a
// file that only its owner should be able to read.
#ifndef VACCINAZIONI_BATCH_PASSWORD_H_
#define VACCINAZIONI_BATCH_PASSWORD_H_

#include <ostream>
#include <string>

namespace batch {

// Reads the password from the first line of `file` when it is not empty,
// else from standard input: on a terminal with the echo off, after a
// prompt on `err`. A final CR LF or LF is not
// part of the password. A file that its group or others may read is read
// all the same, after a warning on `err`. False, with `error` saying why in
// Italian, when nothing could be read (a missing file, standard input
// closed before any character).
bool ReadPassword(const std::string& file, std::string& password, std::string& error,
                  std::ostream& err);

}  // namespace batch

#endif  // VACCINAZIONI_BATCH_PASSWORD_H_
