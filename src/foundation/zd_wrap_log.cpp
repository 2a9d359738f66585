/*
 * Wraps the host installation's logging library for one log session. start loads the library from
 * the installation directory, resolves its three entry points and opens a log under a prefix and
 * path. scrivi sends a line, converted to Windows-1252, only while the log is open and the
 * registry "log" switch is on. stop closes the log, frees the library and resets every member
 * through clear; the destructor calls stop. start reports its failures as Errors through
 * debug_write and returns false.
 */
#include "foundation/zd_wrap_log.h"

#include <exception>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/codepage.h"
#include "platform/shared_library.h"

namespace {

constexpr const char* kName = "Tzd_wrap_log.start()";

void report(const std::string& detail) {
  zd_tools::debug_write(kName + detail, zd_tools::kError);
}

// The installation directory, or "" when the registry does not say it (which
// appl_directory has already reported).
std::string installation_directory() {
  const std::string directory = zd_tools::appl_directory();
  // appl_directory gives "/" when the path is unknown; turning that into "" keeps start from
  // loading the library from the root directory.
  return directory == "/" ? std::string() : directory;
}

}  // namespace

Tzd_wrap_log::~Tzd_wrap_log() {
  stop();
}

// Leaves the object as if never started: attivo then gives false and a later stop calls no entry
// point.
void Tzd_wrap_log::clear() {
  libreria = nullptr;
  handle_log = 0;
  LOG_open_multithreaded = nullptr;
  LOG_signal = nullptr;
  LOG_destroy = nullptr;
}

bool Tzd_wrap_log::start(const std::string& prefix, const std::string& path) {
  // A second start closes what the first one opened instead of leaking it.
  stop();
  try {
    const std::string directory = installation_directory();
    if (!directory.empty()) {
      libreria = platform::load_library_from(directory, zd_tools::logging_library_name);
    }
    if (libreria == nullptr) {
      report(": eccezione nel caricamento del file ridodove.dll");
      return false;
    }
    LOG_open_multithreaded =
        reinterpret_cast<LogOpenFn>(platform::find_symbol(libreria, "LOG_open_multithreaded"));
    LOG_signal = reinterpret_cast<LogSignalFn>(platform::find_symbol(libreria, "LOG_signal"));
    LOG_destroy = reinterpret_cast<LogDestroyFn>(platform::find_symbol(libreria, "LOG_destroy"));
    if (LOG_open_multithreaded == nullptr || LOG_signal == nullptr || LOG_destroy == nullptr) {
      // The handle is still 0 here, so this stop only frees the library loaded above.
      stop();
      report(": errore nel caricamento del file ridodove.dll");
      return false;
    }
  } catch (...) {
    stop();
    report(": eccezione nel caricamento del file ridodove.dll");
    return false;
  }
  try {
    handle_log =
        LOG_open_multithreaded(platform::utf8_to_cp1252(prefix).c_str(), path.c_str(), -1, 0, 0);
  } catch (const std::exception& error) {
    report(std::string(": eccezione in start_log(): ") + error.what());
    return false;
  }
  if (handle_log == 0) {
    report(": errore in start_log()");
    return false;
  }
  return true;
}

void Tzd_wrap_log::scrivi(const std::string& line) {
  if (attivo())
    scrivi_attivo(line);
}

// The switch is asked at every line, so turning "log" off in the registry silences an open log
// without closing it.
bool Tzd_wrap_log::attivo() const {
  try {
    return handle_log != 0 && LOG_signal != nullptr && zd_tools::is_log();
  } catch (...) {
    return false;
  }
}

void Tzd_wrap_log::scrivi_attivo(const std::string& line) {
  try {
    // Repeats attivo's checks, so a direct call on an unstarted object writes nothing.
    if (handle_log != 0 && LOG_signal != nullptr)
      LOG_signal(handle_log, platform::utf8_to_cp1252(line).c_str());
  } catch (...) {
  }
}

void Tzd_wrap_log::stop() {
  if (handle_log != 0 && LOG_destroy != nullptr)
    LOG_destroy(handle_log);
  platform::free_library(libreria);
  clear();
}
