#include "ridodove.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

namespace {

// No function here may use a unique symbol (std::map::operator[] does, through
// std::piecewise_construct): with one the library could not be unloaded, and a
// later load from another installation would get this copy back.
std::mutex logs_mutex;
std::map<int32_t, int> open_logs;  // handle -> file descriptor
int32_t last_handle = 0;

std::string time_stamp() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_usec / 1000));
  return text;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

extern "C" {

int32_t LOG_open_multithreaded(const char* /*prefix*/, const char* path, int /*depth*/,
                               int /*rotation*/, int /*flags*/) {
  if (path == nullptr || *path == '\0')
    return 0;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    return 0;
  std::lock_guard<std::mutex> lock(logs_mutex);
  do {
    last_handle = last_handle == INT32_MAX ? 1 : last_handle + 1;
  } while (open_logs.count(last_handle) != 0);
  open_logs.insert({last_handle, fd});
  return last_handle;
}

int32_t LOG_signal(int32_t handle, const char* line) {
  const std::string entry = time_stamp() + " " + (line == nullptr ? "" : line) + "\n";
  // The lock keeps the descriptor open while the line is written; one write
  // per line keeps lines whole between threads and processes (O_APPEND).
  std::lock_guard<std::mutex> lock(logs_mutex);
  const auto log = open_logs.find(handle);
  if (log == open_logs.end())
    return -1;
  return write_all(log->second, entry) ? 0 : -1;
}

int32_t LOG_destroy(int32_t handle) {
  std::lock_guard<std::mutex> lock(logs_mutex);
  const auto log = open_logs.find(handle);
  if (log == open_logs.end())
    return -1;
  close(log->second);
  open_logs.erase(log);
  return 0;
}
}
