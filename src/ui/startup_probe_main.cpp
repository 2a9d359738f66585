// vaccinazioni-startup-probe PASSWORD | --cancel: the program with a user who
// logs in at once with PASSWORD (or cancels the login) and closes the main
// window as soon as it is painted. Each moment is printed on its own line as
// "<event> <nanoseconds>" on the monotonic clock, which every process of the
// machine shares: the start-up benchmark compares them with the moment it
// started the process, and the tests read what happened.
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "ui/program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PASSWORD | --cancel\n", argv[0]);
    return 2;
  }
  ui::StartupProbe probe;
  probe.cancel = std::strcmp(argv[1], "--cancel") == 0;
  if (!probe.cancel)
    probe.password = argv[1];
  probe.mark = [](const char* event) {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%s %lld\n", event, static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
  };
  // The user's preferences stay untouched: a folder of its own, gone at the end.
  QTemporaryDir preferences;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
  int qt_argc = 1;  // the probe's own argument is no Qt option
  return ui::RunProgram(qt_argc, argv, &probe);
}
