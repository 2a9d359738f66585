// The program: the Qt application, its desktop, and the main window from
// the login to the end.
#ifndef VACCINAZIONI_UI_PROGRAM_H_
#define VACCINAZIONI_UI_PROGRAM_H_

#include <functional>
#include <string>

namespace ui {

// A user that the start-up benchmark and the tests put before the program:
// `mark` is called with "login shown" when the login dialog is first
// painted, "ok" just before the probe presses "&OK" with `password` (or
// "annulla" before it presses "&Annulla" when `cancel`), and "main shown"
// when the main window is first painted; the probe then closes the main
// window as its close button does.
struct StartupProbe {
  std::string password;
  bool cancel = false;
  std::function<void(const char* event)> mark;
};

// Runs the program: the login dialog, then the main window until it
// closes. Returns the exit status: 0 also when the login was cancelled.
// QApplication keeps `argc` by reference for its whole life.
int RunProgram(int& argc, char** argv, const StartupProbe* probe = nullptr);

}  // namespace ui

#endif  // VACCINAZIONI_UI_PROGRAM_H_
