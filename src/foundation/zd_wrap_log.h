// The session's trace log, written through the host's logging library
// (ridodove.dll), loaded from the installation directory by start and kept
// loaded until stop.
#ifndef VACCINAZIONI_FOUNDATION_ZD_WRAP_LOG_H_
#define VACCINAZIONI_FOUNDATION_ZD_WRAP_LOG_H_

#include <cstdint>
#include <string>

class Tzd_wrap_log {
 public:
  Tzd_wrap_log() = default;
  // Stops the log if it is still open.
  ~Tzd_wrap_log();
  Tzd_wrap_log(const Tzd_wrap_log&) = delete;
  Tzd_wrap_log& operator=(const Tzd_wrap_log&) = delete;

  // Loads the library and opens the log file `path` with the file-name
  // `prefix`. True when the log is open; a failure is reported once through
  // zd_tools::debug_write ("Tzd_wrap_log.start(): ...") and later lines are dropped.
  bool start(const std::string& prefix, const std::string& path);

  // Appends one line (as Windows-1252 text) when the "log" switch is on and
  // the log is open. Failures are swallowed.
  void scrivi(const std::string& line);

  // True when scrivi would write now: the log is open and the switch is on.
  // A caller that writes several lines for one request asks once, builds the
  // lines only when the answer is true, and writes them with scrivi_attivo.
  bool attivo() const;
  // Appends one line without testing the switch again (see attivo).
  void scrivi_attivo(const std::string& line);

  // Closes the log and unloads the library. Safe to call more than once.
  void stop();

  bool is_open() const { return handle_log != 0; }

 private:
  using LogOpenFn = std::int32_t (*)(const char* prefix, const char* path, int, int, int);
  using LogSignalFn = std::int32_t (*)(std::int32_t handle, const char* line);
  using LogDestroyFn = std::int32_t (*)(std::int32_t handle);

  void clear();

  void* libreria = nullptr;
  std::int32_t handle_log = 0;
  LogOpenFn LOG_open_multithreaded = nullptr;
  LogSignalFn LOG_signal = nullptr;
  LogDestroyFn LOG_destroy = nullptr;
};

#endif  // VACCINAZIONI_FOUNDATION_ZD_WRAP_LOG_H_
