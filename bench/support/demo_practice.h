// The demo practice that a benchmark runs on: written into a throw-away host
// installation, with a registry file of its own beside it (the
// installation's own registry file is the one the program reads), and the
// main window logged in to it as the titolare on the practice's today.
#ifndef VACCINAZIONI_BENCH_SUPPORT_DEMO_PRACTICE_H_
#define VACCINAZIONI_BENCH_SUPPORT_DEMO_PRACTICE_H_

#include <memory>
#include <string>
#include <vector>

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

// The demo practice of `patients` written into a throw-away installation,
// and the main window logged in to it as the titolare, with the program's
// clock fixed at noon of the practice's today. Throws when the practice
// cannot be written or the login is refused.
class TitolareWindow {
 public:
  explicit TitolareWindow(int patients);

  TForm1& form() { return *form_; }
  demo::Date today() const { return practice_.reference; }
  // What the titolare types at the login (another window of the same practice).
  const std::string& login() const { return login_; }
  const std::string& password() const { return password_; }

 private:
  test_support::TestInstallation installation_;
  demo::PracticeOptions practice_;
  std::string login_;
  std::string password_;
  std::unique_ptr<TForm1> form_;
};

// The line that ends the rounds of a command: the best, median and worst of
// their times and of their ratios to the raw round trips.
void print_rounds(const std::vector<double>& seconds, const std::vector<double>& ratios);

// The line that says where the benchmark ran: the CPUs it may use (a
// taskset) and the one it ended on; the host server follows the caller's
// CPU, and the raw peer is placed as `peer` says.
void print_placement(const char* peer);

}  // namespace bench_support

#endif  // VACCINAZIONI_BENCH_SUPPORT_DEMO_PRACTICE_H_
