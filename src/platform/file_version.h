// The version of an executable file, as the desktop's file-system object
// tells it: our executables embed the marker "FILEVERSION=a.b.c.d" in their
// bytes, as a Windows version resource would hold it.
#ifndef VACCINAZIONI_PLATFORM_FILE_VERSION_H_
#define VACCINAZIONI_PLATFORM_FILE_VERSION_H_

#include <string>

namespace platform {

// The dot-separated version text after the first "FILEVERSION=" that is
// followed by a digit; "" for a file without one or that cannot be read.
std::string GetFileVersion(const std::string& path);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_FILE_VERSION_H_
