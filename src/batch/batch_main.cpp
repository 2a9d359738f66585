/*
 * Starts a batch run. It makes a relative registry path absolute, parses the command line, prints
 * the help or a refusal, reads the password, and hands the options and password to RunBatch, whose
 * status becomes the exit status. The registry path is fixed before anything can change the
 * current directory, and the password is read only once the options are valid.
 */
#include "batch/batch_main.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/password.h"
#include "platform/program_guard.h"
#include "platform/secret_text.h"

namespace batch {

bool IsBatchCommandLine(int argc, char** argv) {
  // Any position counts, not only the first argument.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--batch")
      return true;
  }
  return false;
}

namespace {

// The registry file named relative to the directory of the start would be
// lost once a command makes the host installation current.
void KeepRegistryFile() {
  const char* registry = std::getenv("VACCINAZIONI_REGISTRY");
  // Unset, empty or absolute values are left alone, and so is the variable when
  // std::filesystem::absolute fails.
  if (registry == nullptr || *registry == '\0' || *registry == '/')
    return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(registry, error);
  if (!error)
    setenv("VACCINAZIONI_REGISTRY", absolute.c_str(), 1);
}

}  // namespace

int Main(int argc, char** argv) {
  platform::guard_program();
  KeepRegistryFile();
  // argv + 1 drops the program's name.
  const TCommandLine line = ParseBatchCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.help) {
    std::cout << line.text << std::flush;
    return kAllWritten;
  }
  if (!line.options) {
    std::cerr << "vaccinazioni: " << line.text << '\n';
    return line.status;
  }
  std::string password;
  std::string error;
  // A failed read is reported with ReadPassword's message and exit status 2, as a bad option would
  // be.
  if (!ReadPassword(line.options->file_password, password, error, std::cerr)) {
    std::cerr << "vaccinazioni: " << error << '\n';
    return kBadOptions;
  }
  const int status = RunBatch(*line.options, password,
                              TBatchStreams{std::cout, std::cerr, isatty(STDERR_FILENO) != 0});
  platform::wipe(password);  // when no login took it
  return status;
}

}  // namespace batch
