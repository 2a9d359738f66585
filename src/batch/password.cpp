#include "batch/password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace batch {
namespace {

// Reads up to the first line end; false when the descriptor ended (or
// failed) before any character or line end.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  line.reserve(256);  // no copies left behind by growing
  bool any = false;
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return any;
    any = true;
    if (c == '\n')
      break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

// The terminal's echo off for the life of the object.
class TNoEcho {
 public:
  explicit TNoEcho(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0)
      return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    // At once and keeping what was typed ahead: a flush would drop a
    // password typed as soon as the prompt appeared.
    active_ = ::tcsetattr(fd_, TCSANOW, &quiet) == 0;
  }
  ~TNoEcho() {
    if (active_)
      ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  TNoEcho(const TNoEcho&) = delete;
  TNoEcho& operator=(const TNoEcho&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

bool FromFile(const std::string& file, std::string& password, std::string& error,
              std::ostream& err) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error =
        "Impossibile leggere il file della password " + file + ": " + std::strerror(errno) + ".";
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    err << "Attenzione: il file della password " << file
        << " è leggibile da altri utenti (chmod 600 " << file << ").\n";
  }
  const bool read = ReadLine(fd, password);
  ::close(fd);
  if (!read)
    error = "Il file della password " + file + " è vuoto.";
  return read;
}

bool FromStandardInput(std::string& password, std::string& error, std::ostream& err) {
  bool read = false;
  if (::isatty(STDIN_FILENO)) {
    TNoEcho quiet(STDIN_FILENO);  // before the prompt, which invites typing
    err << "Password: " << std::flush;
    read = ReadLine(STDIN_FILENO, password);
  } else {
    read = ReadLine(STDIN_FILENO, password);
  }
  if (!read)
    error = "Nessuna password sullo standard input (o indicare --file-password).";
  return read;
}

}  // namespace

bool ReadPassword(const std::string& file, std::string& password, std::string& error,
                  std::ostream& err) {
  return file.empty() ? FromStandardInput(password, error, err)
                      : FromFile(file, password, error, err);
}

}  // namespace batch
