#include "foundation/zd_tools.h"

#include <cstdint>
#include <exception>

#include "foundation/tools.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/registry.h"
#include "platform/shared_library.h"

namespace zd_tools {
namespace {

using LogOpenFn = std::int32_t (*)(const char*, const char*, int, int, int);
using LogSignalFn = std::int32_t (*)(std::int32_t, const char*);
using LogDestroyFn = std::int32_t (*)(std::int32_t);

// The text before the first ";" of the App Paths value; "" when there is no ";".
std::string installation_path_value() {
  const std::string value =
      tools::reg_read_string(tools::reg_root_machine(), reg_app_paths_key, "Path");
  const std::size_t semicolon = value.find(';');
  return semicolon == std::string::npos ? std::string() : value.substr(0, semicolon);
}

std::string with_final_slash(std::string path) {
  if (!tools::ends_with(path, "/"))
    path += '/';
  return path;
}

void report_unknown_installation() {
  debug_write(std::string("zd_tools.appl_directory(): errore - chiave di registro\r\n") +
                  reg_app_paths_key +
                  "\r\nerrata o senza diritti di controllo per l'utente corrente",
              kError);
}

// The installation directory as appl_directory gives it, reported the same way
// when unknown; but then "", so that callers create nothing below "/".
std::string known_appl_directory() {
  const std::string value = installation_path_value();
  if (!tools::is_blank(value))
    return with_final_slash(value);
  report_unknown_installation();
  return {};
}

// A directory below the installation, created; "" when the installation is unknown.
std::string installation_subdirectory(const std::string& base, const std::string& relative) {
  if (base.empty())
    return {};
  return tools::create_dir(base + relative);
}

bool switch_on(const char* key, const char* name) {
  return tools::reg_read_string(tools::reg_root_machine(), key, name) == "yes";
}

// Saves one debug copy of a conversion under the log directory: the UTF-8
// text that was converted, as its declaration says, readable by the owner
// only, for it holds patients' names and fiscal codes.
void write_debug_copy(const std::string& file_name, const std::string& text) {
  bool saved = false;
  try {
    const std::string directory = log_directory();
    saved = !directory.empty() && tools::write_private_text(directory + file_name, text);
  } catch (...) {
  }
  if (!saved) {
    debug_write(
        "zd_tools.xslt_converter_string_to_xml_string(): eccezione nel salvataggio per debug",
        kError);
  }
}

}  // namespace

std::string appl_directory() {
  const std::string value = installation_path_value();
  if (tools::is_blank(value))
    report_unknown_installation();
  return with_final_slash(value);
}

std::string temp_directory() {
  return installation_subdirectory(known_appl_directory(), "Temp/");
}

std::string log_directory() {
  return installation_subdirectory(known_appl_directory(), "Temp/Log/");
}

std::string debug_log_directory() {
  return installation_subdirectory(known_appl_directory(), "Temp/log/");
}

bool is_debug() {
  return switch_on(reg_base_key, "debug");
}

bool is_debuglog() {
  return switch_on(reg_base_key, "debuglog");
}

bool is_log() {
  // Tested at every request of the session: looking the value up again only
  // when the file changed spares a look at the file per request.
  static std::uint64_t read_in = 0;  // the registry's generation of `on`; 0: never read
  static bool on = false;
  const std::uint64_t generation = platform::registry_generation();
  if (generation != read_in) {
    on = switch_on(reg_gate_key, "log");
    read_in = generation;
  }
  return on;
}

std::string level_prefix(int level) {
  if (level == kInfo)
    return "Info  -  ";
  if (level == kWarning)
    return "Warning  -  ";
  return "Error  -  ";
}

void debug_write(const std::string& text, int level) {
  try {
    const std::string message = level_prefix(level) + text;
    debug_message_box(message);
    debug_log_write(message);
  } catch (...) {
  }
}

void debug_message_box(const std::string& text) {
  try {
    if (is_debug())
      tools::message_box(text, "ZD_GATE DEBUG SYSTEM", platform::MB_OK);
  } catch (...) {
  }
}

void debug_log_write(const std::string& text) {
  try {
    // The installation directory is read here without appl_directory, which
    // would report its own failure through this very function.
    const std::string value = installation_path_value();
    if (tools::is_blank(value))
      return;
    const std::string installation = with_final_slash(value);
    const std::string directory = installation_subdirectory(installation, "Temp/log/");
    if (directory.empty() || !is_debuglog())
      return;

    void* library = platform::load_library_from(installation, logging_library_name);
    if (library == nullptr)
      return;
    auto open =
        reinterpret_cast<LogOpenFn>(platform::find_symbol(library, "LOG_open_multithreaded"));
    auto signal = reinterpret_cast<LogSignalFn>(platform::find_symbol(library, "LOG_signal"));
    auto destroy = reinterpret_cast<LogDestroyFn>(platform::find_symbol(library, "LOG_destroy"));
    if (open != nullptr && signal != nullptr && destroy != nullptr) {
      const std::int32_t handle = open("DBG_", (directory + "debug.log").c_str(), -1, 0, 0);
      if (handle != 0) {
        signal(handle, platform::utf8_to_cp1252(text).c_str());
        destroy(handle);
      }
    }
    platform::free_library(library);
  } catch (...) {
  }
}

std::string xslt_converter_string_to_xml_string(const std::string& xslt_file,
                                                const std::string& xml_text) {
  if (is_log())
    write_debug_copy("xslt_input.xml", xml_text);
  std::string result;
  try {
    result = tools::xslt_converter_string_to_xml_string(xslt_file, xml_text);
  } catch (...) {
    debug_write("zd_tools.xslt_converter_string_to_xml_string(): eccezione", kError);
    return {};
  }
  if (is_log())
    write_debug_copy("xslt_output.xml", result);
  return result;
}

}  // namespace zd_tools
