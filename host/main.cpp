// zorvapat.exe: the host server. Answers requests on standard input, one
// JSON frame per line, against zorvane.db in the directory of the executable.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "host/host_server.h"
#include "host/rpc_loop.h"

// The version marker, found in the file's bytes by its leading text: fixed
// size, NUL padded, so that a copy of the executable can be given another version.
#define VACCINAZIONI_VERSION_TEXT "FILEVERSION=" VACCINAZIONI_HOST_VERSION
static_assert(sizeof(VACCINAZIONI_VERSION_TEXT) <= 48, "version marker too long");
[[gnu::used]] static const char kVersionMarker[48] = VACCINAZIONI_VERSION_TEXT;

int main() {
  // Read once through a volatile pointer so no optimisation drops the marker.
  const volatile char* marker = kVersionMarker;
  if (marker[0] != 'F')
    return 2;

  prctl(PR_SET_PDEATHSIG, SIGKILL);  // end with the program that started us
  signal(SIGPIPE, SIG_IGN);          // a closed output ends the loop instead

  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "zorvapat.exe: %s\n", error.message().c_str());
    return 1;
  }
  try {
    host::HostServer server((self.parent_path() / "zorvane.db").string());
    rpc_loop::serve(server, STDIN_FILENO, STDOUT_FILENO, server.planned_stop());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvapat.exe: %s\n", e.what());
    return 1;
  }
  return 0;
}
