// The demo practice that a benchmark runs on: written into a throw-away host
// installation, with a registry file of its own beside it (the
// installation's own registry file is the one the program reads), and the
// main window logged in to it as the titolare on the practice's today.
#ifndef VACCINAZIONI_BENCH_SUPPORT_DEMO_PRACTICE_H_
#define VACCINAZIONI_BENCH_SUPPORT_DEMO_PRACTICE_H_

#include <memory>

#include "demo/generator.h"
#include "main/frmMain.h"
#include "support/test_installation.h"

namespace bench_support {

// The options of a benchmark of a command on the demo practice:
//   [--patients N] [--rounds R]
struct CommandOptions {
  int patients = 20000;
  int rounds = 5;
};

// Throws std::invalid_argument for an option it does not know.
CommandOptions parse_command_options(int argc, char** argv);

// Writes the practice into the installation and says on standard output
// how large it is and how long it took.
demo::DemoSummary write_demo_practice(const test_support::TestInstallation& installation,
                                      const demo::PracticeOptions& practice);

// Fixes the program's clock at noon of `today` and logs in as the
// titolare of the practice; throws std::runtime_error when the login is
// refused.
std::unique_ptr<TForm1> log_in_as_titolare(const demo::DemoSummary& practice, demo::Date today);

}  // namespace bench_support

#endif  // VACCINAZIONI_BENCH_SUPPORT_DEMO_PRACTICE_H_
