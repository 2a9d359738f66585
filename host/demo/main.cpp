// zorvane-demo: writes the demo practice, a host installation directory and
// the registry file that points at it.
//
//   zorvane-demo --out DIR --registry FILE [--seed N] [--date yyyy-mm-dd]
//                [--patients N] [--old-host] [--comuni FILE] [--xslt DIR] [--bin DIR]
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "demo/calendar.h"
#include "demo/generator.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: zorvane-demo --out DIR --registry FILE [--seed N] [--date yyyy-mm-dd]\n"
    "                    [--patients N] [--old-host] [--comuni FILE] [--xslt DIR] [--bin DIR]\n"
    "  --out DIR        the host installation directory to write\n"
    "  --registry FILE  the registry file (.reg) that points the program at it\n"
    "  --seed N         the practice's seed (default 1)\n"
    "  --date DATE      the practice's today, 2010-01-01 to 2049-12-31 (default: today)\n"
    "  --patients N     the number of patients, 1 to 100000 (default 1500)\n"
    "  --old-host       the older host: no i_vaccino, no tbl_attributi, zorvapat.exe 13.39.46.127\n"
    "  --comuni FILE    the municipalities (default: the repository's shared data)\n"
    "  --xslt DIR       the style sheets to install (default: the repository's installation/xslt)\n"
    "  --bin DIR        where zorvapat.exe and ridodove.dll are (default: this program's "
    "directory)\n";

// The staff were born between 1958 and 1992 and the oldest patients are 100:
// outside these days the practice would hold children as doctors, patients
// born before 1900 or dates of five digits.
const demo::Date kFirstDate = demo::make_date(2010, 1, 1);
const demo::Date kLastDate = demo::make_date(2049, 12, 31);
// Five times the benchmark practice; a million patients would need gigabytes.
constexpr unsigned long long kMostPatients = 100000;

// Lists every option that takes the next argument; --help and --old-host are flags, handled before
// this check.
bool takes_value(std::string_view option) {
  for (const char* name :
       {"--seed", "--date", "--patients", "--out", "--registry", "--comuni", "--xslt", "--bin"}) {
    if (option == name)
      return true;
  }
  return false;
}

// Exit status 2 marks a usage error, while main returns 1 for a failure while writing and 0 for
// success. The usage text follows the message on stderr.
[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "zorvane-demo: %s\n%s", message.c_str(), kUsage);
  std::exit(2);
}

// strtoull would take "-1" and wrap it to a huge value, so a leading minus is refused here. Empty
// text, trailing characters as in "12x" and overflow, which sets errno, are refused too.
unsigned long long read_number(std::string_view option, const char* text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*text == '\0' || *text == '-' || *end != '\0' || errno != 0) {
    usage_error(std::string(option) + " needs a whole number, not \"" + text + "\"");
  }
  return value;
}

// The defaults are set first and options may come in any order; an option given twice keeps its
// last value. The default bin directory is the one holding this program, read from /proc/self/exe.
demo::DemoOptions parse(int argc, char** argv) {
  demo::DemoOptions options;
  options.practice.reference = demo::today();
  options.municipalities = VACCINAZIONI_DEMO_COMUNI;
  options.xslt_directory = VACCINAZIONI_DEMO_XSLT;
  options.bin_directory = fs::read_symlink("/proc/self/exe").parent_path();
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (option == "--old-host") {
      options.variant = demo::HostVariant::kOld;
      continue;
    }
    if (!takes_value(option))
      usage_error("unknown option " + std::string(option));
    // The next argument is taken as the value whatever it looks like, so "--out --seed" names a
    // directory "--seed".
    if (i + 1 >= argc)
      usage_error(std::string(option) + " needs a value");
    const char* value = argv[++i];
    if (option == "--seed") {
      options.practice.seed = read_number(option, value);
    } else if (option == "--date") {
      const auto date = demo::parse_date(value);
      if (!date)
        usage_error(std::string("--date needs yyyy-mm-dd, not \"") + value + "\"");
      // Both bounds are inclusive: 2010-01-01 and 2049-12-31 are accepted.
      if (*date < kFirstDate || *date > kLastDate)
        usage_error(std::string("--date must lie between ") + demo::format_date(kFirstDate) +
                    " and " + demo::format_date(kLastDate) + ", not " + value);
      options.practice.reference = *date;
    } else if (option == "--patients") {
      const auto n = read_number(option, value);
      // n is unsigned, so only 0 fails the lower bound; the upper bound keeps the value within int
      // before the cast.
      if (n < 1 || n > kMostPatients)
        usage_error("--patients must lie between 1 and " + std::to_string(kMostPatients));
      options.practice.patients = static_cast<int>(n);
    } else if (option == "--out") {
      options.directory = value;
    } else if (option == "--registry") {
      options.registry_file = value;
    } else if (option == "--comuni") {
      options.municipalities = value;
    } else if (option == "--xslt") {
      options.xslt_directory = value;
    } else if (option == "--bin") {
      options.bin_directory = value;
    } else {
      usage_error("unknown option " + std::string(option));
    }
  }
  // --out and --registry have no default, and they are checked only after every argument has been
  // read, so their position does not matter.
  if (options.directory.empty())
    usage_error("--out is required");
  if (options.registry_file.empty())
    usage_error("--registry is required");
  return options;
}

}  // namespace

// parse exits by itself on --help or a bad option, so the try covers only the writing. The timer
// starts after parsing, so the time printed is that of write_demo alone.
int main(int argc, char** argv) {
  const demo::DemoOptions options = parse(argc, argv);
  const auto started = std::chrono::steady_clock::now();
  try {
    const demo::DemoSummary summary = demo::write_demo(options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    for (const auto& warning : summary.warnings)
      std::fprintf(stderr, "zorvane-demo: warning: %s\n", warning.c_str());
    // The report goes to stdout and the warnings to stderr, with the titolare's login and password
    // printed beside the two paths.
    std::printf(
        "zorvane-demo: %zu patients, %zu vaccinations, %zu exemptions, %zu problems in %.2f s\n"
        "  installation: %s\n  registry file: %s\n  login: %s  password: %s\n",
        summary.patients, summary.vaccinations, summary.exemptions, summary.problems, took.count(),
        options.directory.c_str(), options.registry_file.c_str(), summary.titolare_login.c_str(),
        summary.titolare_password.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvane-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
