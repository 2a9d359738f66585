// Installation settings and diagnostics: where the host installation is, the
// registry switches that turn diagnostics on, and how a diagnostic message
// reaches the user or the debug log.
//
// A switch changed in the registry file counts at the next message: "debug"
// and "debuglog" are read again at every call; "log", which the session tests
// at every request, keeps its answer until the registry file changes
// (platform::registry_generation). Nothing here raises.
#ifndef VACCINAZIONI_FOUNDATION_ZD_TOOLS_H_
#define VACCINAZIONI_FOUNDATION_ZD_TOOLS_H_

#include <string>

namespace zd_tools {

// Registry keys under the machine-wide root.
inline constexpr const char* reg_app_paths_key =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZORVANE.EXE";
inline constexpr const char* reg_base_key = "SOFTWARE\\Brelloni\\";
inline constexpr const char* reg_gate_key = "SOFTWARE\\Brelloni\\zd_gate\\";

// The logging library of the host installation.
inline constexpr const char* logging_library_name = "ridodove.dll";

// Levels of debug_write.
inline constexpr int kInfo = 1;
inline constexpr int kWarning = 2;
inline constexpr int kError = 3;

// The host installation directory, ending in "/": the text before the first
// ";" of the App Paths "Path" value. When that text is blank, an Error is
// reported through debug_write and "/" is returned.
std::string appl_directory();

// appl_directory() + "Temp/" and appl_directory() + "Temp/Log/", created (all
// missing levels) on each call. "" when the directory cannot be created, and
// also when the installation directory is unknown: nothing is then created.
std::string temp_directory();
std::string log_directory();

// The directory of "debug.log": temp_directory() + "log/" (created the same way).
std::string debug_log_directory();

// The switches "debug", "debuglog" (under reg_base_key) and "log" (under
// reg_gate_key): on only when the value is exactly "yes".
bool is_debug();
bool is_debuglog();
bool is_log();

// The level's prefix: 1 "Info  -  ", 2 "Warning  -  ", any other "Error  -  ".
std::string level_prefix(int level);

// Prefixes `text` with its level, shows it (debug_message_box) and logs it
// (debug_log_write).
void debug_write(const std::string& text, int level);

// When "debug" is on, a system-modal OK box captioned "ZD_GATE DEBUG SYSTEM".
void debug_message_box(const std::string& text);

// Ensures the debug log directory exists; when "debuglog" is on, loads the
// logging library from the installation directory and appends `text` to
// debug.log through it. A missing library or entry point drops the line silently.
void debug_log_write(const std::string& text);

// The XSLT conversion of tools, with debug copies: when "log" is on, the input
// is saved as log_directory() + "xslt_input.xml" and the result, even an empty
// one, as "xslt_output.xml", both replaced at every conversion. The copies
// hold the UTF-8 text that was converted and are readable by their owner only (0600).
std::string xslt_converter_string_to_xml_string(const std::string& xslt_file,
                                                const std::string& xml_text);

}  // namespace zd_tools

#endif  // VACCINAZIONI_FOUNDATION_ZD_TOOLS_H_
