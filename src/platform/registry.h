// The machine-wide registry, read from a file in the syntax of a .reg export:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Brelloni\zd_gate]
//   "log"="yes"
//
// The file is VACCINAZIONI_REGISTRY, else $XDG_CONFIG_HOME/vaccinazioni/registry.reg,
// else ~/.config/vaccinazioni/registry.reg. Every call looks at the file and
// reads it again when it changed (another file, size, modification or change
// time, or written in the last two seconds), so a value changed in the file
// counts at the next read; it is never written.
// Key paths and value names compare without regard to case, as on Windows; a
// trailing "\" on a key path is ignored. A file that cannot be read, or that
// does not parse, reads as an empty registry.
#ifndef VACCINAZIONI_PLATFORM_REGISTRY_H_
#define VACCINAZIONI_PLATFORM_REGISTRY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryRoot { kLocalMachine, kCurrentUser };

// The root's name as a .reg file writes it ("HKEY_LOCAL_MACHINE").
const char* registry_root_name(RegistryRoot root);

// The registry file in force (see above); empty when no location is known.
std::string registry_file_path();

// True when the key exists in the registry file.
bool registry_key_exists(RegistryRoot root, std::string_view key_path);

// The string value `value_name` of the key ("" or "@" is the key's default
// value). Nothing when the key or the value is missing, when the value is not
// a string (dword:, hex:), or when the file is unreadable or malformed.
std::optional<std::string> registry_read_string(RegistryRoot root, std::string_view key_path,
                                                std::string_view value_name);

// A number that changes whenever the registry file may have changed since
// the last call: another file in force, a write, a change of its times, a
// file put in its place or removed. A caller that tests a value at every
// request keeps its answer while the number stays the same, and so looks at
// the file once per change instead of at every test. The directory of the
// file is watched (inotify): a call then costs one read that finds nothing,
// and the file is looked at again at least once a second all the same.
// Without a watch (a directory that cannot be watched, a file that is a
// symbolic link) every call gives a new number.
std::uint64_t registry_generation();

// Parses the text of a .reg file and returns the string value, as
// registry_read_string does for the file in force. Exposed for tests and fuzzing.
std::optional<std::string> registry_read_string_from_text(std::string_view file_text,
                                                          RegistryRoot root,
                                                          std::string_view key_path,
                                                          std::string_view value_name);

// One value line of a .reg file, "name"="value", with the file's escapes
// (a backslash or a quote inside the texts is preceded by a backslash).
// The program never writes the registry; the demo installation and the tests do.
std::string registry_value_line(std::string_view name, std::string_view value);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_REGISTRY_H_
