#include "bench/support/demo_practice.h"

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
  auto start = Clock::now();
  demo::DemoSummary summary = demo::write_demo(options);
  std::printf(
      "demo practice: %zu patients, %zu vaccinations, %zu exemptions, %zu problems, written in "
      "%.2f s\n",
      summary.patients, summary.vaccinations, summary.exemptions, summary.problems,
      seconds_since(start));
  return summary;
}

std::unique_ptr<TForm1> log_in_as_titolare(const demo::DemoSummary& practice, demo::Date today) {
  platform::set_fixed_clock(
      *platform::encode_date(demo::year_of(today), demo::month_of(today), demo::day_of(today)) +
      0.5);
  auto form = std::make_unique<TForm1>(
      [login = practice.titolare_login, password = practice.titolare_password](TfrmLogin& dialog) {
        dialog.editUtente = login;
        dialog.editPassword = password;
        return dialog.OKClick();
      });
  if (!form->FormCreate())
    throw std::runtime_error("login refused");
  return form;
}

}  // namespace bench_support
