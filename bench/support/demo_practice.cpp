/*
 * Builds the demo practice that the benchmarks run on and prints their summary lines.
 * parse_command_options reads flag and value pairs over the defaults. write_demo_practice fills
 * the demo options from the installation's directory and times the demo writer. TitolareWindow's
 * constructor chains these steps: it writes the practice, fixes the program's clock at noon of the
 * practice's reference date, then builds the main form with a login callback that types the
 * titolare's credentials. print_rounds and print_placement each print one line.
 */
#include "bench/support/demo_practice.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "bench/support/timing.h"
#include "demo/calendar.h"
#include "platform/clock.h"
#include "session/formLogin.h"

namespace bench_support {

CommandOptions parse_command_options(int argc, char** argv) {
  CommandOptions options;
  // Arguments are read two at a time, a flag and then its value, so "--patients 500 --rounds 3"
  // visits i = 1 and i = 3; the loop stops when no value follows.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--patients") == 0) {
      options.patients = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--rounds") == 0) {
      options.rounds = std::atoi(argv[i + 1]);
    } else {
      throw std::invalid_argument(std::string("unknown option ") + argv[i]);
    }
  }
  return options;
}

demo::DemoSummary write_demo_practice(const test_support::TestInstallation& installation,
                                      const demo::PracticeOptions& practice) {
  demo::DemoOptions options;
  options.practice = practice;
  options.directory = installation.directory();
  options.registry_file = installation.directory() + "demo.reg";
  options.municipalities = VACCINAZIONI_DEMO_COMUNI;
  options.bin_directory = test_support::build_bin_directory();
  options.xslt_directory = installation.directory() + "xslt";
  // Only the write itself is timed, not the option setup above.
  auto start = Clock::now();
  demo::DemoSummary summary = demo::write_demo(options);
  std::printf(
      "demo practice: %zu patients, %zu vaccinations, %zu exemptions, %zu problems, written in "
      "%.2f s\n",
      summary.patients, summary.vaccinations, summary.exemptions, summary.problems,
      seconds_since(start));
  return summary;
}

TitolareWindow::TitolareWindow(int patients) {
  practice_.patients = patients;
  // The members are built before this body runs, so installation_ already exists when the practice
  // is written into it.
  const demo::DemoSummary summary = write_demo_practice(installation_, practice_);
  login_ = summary.titolare_login;
  password_ = summary.titolare_password;
  const demo::Date today = practice_.reference;
  // The encoded date plus half a day gives noon of the reference date, and the form's date logic
  // then sees that day as today; the result of encode_date is dereferenced without a check.
  platform::set_fixed_clock(
      *platform::encode_date(demo::year_of(today), demo::month_of(today), demo::day_of(today)) +
      0.5);
  // The callback captures copies of the credentials, so it does not depend on summary once the
  // constructor returns; it fills the dialog's fields and returns what pressing OK returns.
  form_ = std::make_unique<TForm1>(
      [login = summary.titolare_login, password = summary.titolare_password](TfrmLogin& dialog) {
        dialog.editUtente = login;
        dialog.editPassword = password;
        return dialog.OKClick();
      });
  // Throwing here destroys the members already built, including the installation.
  if (!form_->FormCreate())
    throw std::runtime_error("login refused");
}

// Both vectors must be non-empty, because the results of min_element and max_element are
// dereferenced.
void print_rounds(const std::vector<double>& seconds, const std::vector<double>& ratios) {
  std::printf(
      "time: best %.3f s, median %.3f s, worst %.3f s | ratio: best %.2f, median %.2f, worst "
      "%.2f\n",
      *std::min_element(seconds.begin(), seconds.end()), median(seconds),
      *std::max_element(seconds.begin(), seconds.end()),
      *std::min_element(ratios.begin(), ratios.end()), median(ratios),
      *std::max_element(ratios.begin(), ratios.end()));
}

void print_placement(const char* peer) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::string cpus;
  // The mask belongs to the calling thread (pid 0); the CPUs print comma-separated, as in "0,2,3",
  // or as "?" when the call fails.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set))
        cpus += (cpus.empty() ? "" : ",") + std::to_string(cpu);
    }
  }
  // sched_getcpu gives only the CPU at the moment of the call, which is why the line says "last
  // on".
  std::printf(
      "placement: benchmark on CPU %s of %ld online (last on %d); server on the caller's CPU; raw "
      "peer %s\n",
      cpus.empty() ? "?" : cpus.c_str(), sysconf(_SC_NPROCESSORS_ONLN), sched_getcpu(), peer);
}

}  // namespace bench_support
