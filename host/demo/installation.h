// The host installation directory of the demo practice and the registry file
// that points the program at it.
#ifndef VACCINAZIONI_HOST_DEMO_INSTALLATION_H_
#define VACCINAZIONI_HOST_DEMO_INSTALLATION_H_

#include <filesystem>
#include <string>
#include <vector>

namespace demo {

// Copies the host's files into the directory: zorvapat.exe and ridodove.dll
// from the build, the style sheets into xslt/, and creates Temp/Log/. A file
// that is not there yet is left out and named in the returned warnings.
std::vector<std::string> install_host_files(const std::filesystem::path& directory,
                                            const std::filesystem::path& bin_directory,
                                            const std::filesystem::path& xslt_directory);

// Rewrites the version marker "FILEVERSION=a.b.c.d" that an executable embeds
// in a fixed NUL-padded array of 48 bytes. Throws std::runtime_error when the
// file holds no such marker or the version does not fit.
void set_file_version(const std::filesystem::path& file, const std::string& version);

// The text of the registry file: the App Paths "Path" of ZORVANE.EXE (the
// directory, then ";"), the last user, and every diagnostic switch off.
std::string registry_text(const std::filesystem::path& directory, const std::string& last_user);

void write_text_file(const std::filesystem::path& file, const std::string& text);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_INSTALLATION_H_
