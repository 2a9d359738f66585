// The demo practice as a whole: the installation directory with its host
// database, and the registry file that points at it.
#ifndef VACCINAZIONI_HOST_DEMO_GENERATOR_H_
#define VACCINAZIONI_HOST_DEMO_GENERATOR_H_

#include <filesystem>
#include <string>
#include <vector>

#include "demo/host_database.h"
#include "demo/practice.h"

namespace demo {

// The version of zorvapat.exe in the older host installation.
inline constexpr const char* kOldHostVersion = "13.39.46.127";

struct DemoOptions {
  PracticeOptions practice;
  HostVariant variant = HostVariant::kCurrent;
  std::filesystem::path directory;       // the installation directory to write
  std::filesystem::path registry_file;   // the .reg file to write
  std::filesystem::path municipalities;  // comuni.csv
  std::filesystem::path bin_directory;   // where the build put zorvapat.exe and ridodove.dll
  std::filesystem::path xslt_directory;  // the style sheets to install
};

struct DemoSummary {
  std::size_t patients = 0, vaccinations = 0, exemptions = 0, problems = 0;
  std::string titolare_login, titolare_password;
  std::vector<std::string> warnings;
};

// Throws std::runtime_error (or a std::filesystem error) when something cannot be written.
DemoSummary write_demo(const DemoOptions& options);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_GENERATOR_H_
