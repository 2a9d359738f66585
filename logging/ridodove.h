// The host's logging library: each line given to LOG_signal is appended, with
// a time stamp, to the file opened by LOG_open_multithreaded. Files are
// created readable and writable by their owner only, since the lines may hold
// patient data. Every entry point may be called from any thread.
#ifndef VACCINAZIONI_LOGGING_RIDODOVE_H_
#define VACCINAZIONI_LOGGING_RIDODOVE_H_

#include <stdint.h>

#define RIDODOVE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Opens (creating it if needed) the log file `path` for appending. `prefix`
// names the log; the three integers are accepted and not used. Returns a
// handle, or 0 when the file cannot be opened.
RIDODOVE_EXPORT int32_t LOG_open_multithreaded(const char* prefix, const char* path, int depth,
                                               int rotation, int flags);

// Appends "yyyy-mm-dd hh:mm:ss.zzz <line>" and a line end. 0 when written,
// -1 for an unknown handle or a failed write.
RIDODOVE_EXPORT int32_t LOG_signal(int32_t handle, const char* line);

// Closes the log; 0 when the handle was open, -1 otherwise.
RIDODOVE_EXPORT int32_t LOG_destroy(int32_t handle);
}

#endif  // VACCINAZIONI_LOGGING_RIDODOVE_H_
