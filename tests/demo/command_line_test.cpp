// zorvane-demo refuses what it cannot honour with a message and an exit code,
// and then writes no registry file that would point the program at the result.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_database.h"
#include "support/test_installation.h"

namespace {

namespace fs = std::filesystem;

// What one run of the generator leaves behind: how it ended, and everything it wrote to standard
// error.
struct Outcome {
  int status = -1;  // the exit code, -1 when the process did not exit by itself
  std::string errors;
};

// Runs the built zorvane-demo with the given arguments, waits for it, and then reads its error
// file back. If posix_spawn fails, the Outcome keeps status -1 and empty errors, so every case's
// expectations fail.
Outcome run_generator(const std::vector<std::string>& arguments, const fs::path& errors_file) {
  const std::string program = (test_support::build_bin_directory() / "zorvane-demo").string();
  // argv needs non-const char pointers. The strings in program and arguments live until the spawn
  // returns, so these pointers stay valid.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  // The argument list must end in a null pointer, as exec-style calls require.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 goes to /dev/null, so the generator's normal output is thrown away and only its
  // messages are kept.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // O_TRUNC empties whatever the previous case left, so each Outcome holds only its own run's
  // messages.
  posix_spawn_file_actions_addopen(&actions, 2, errors_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  if (spawned != 0)
    return outcome;
  int status = 0;
  // A wait interrupted by a signal is retried; any other waitpid error ends the loop.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A process ended by a signal leaves status at -1, which no case expects.
  if (WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  std::ifstream in(errors_file);
  std::stringstream text;
  text << in.rdbuf();
  outcome.errors = text.str();
  return outcome;
}

// Each case gives the arguments, the expected exit code (2 for a rejected command line, 1 for a
// failure once writing began) and a piece of text the error output must contain.
TEST(DemoCommandLine, RefusesWhatItCannotWrite) {
  demo_test::TemporaryDirectory root;
  const fs::path registry = root.path() / "registry.reg";
  const fs::path a_file = root.path() / "a-file";
  // A plain file, so no directory can be made below it: the --out case under a-file must fail with
  // exit code 1 and name that path.
  std::ofstream(a_file) << "not a directory";
  const fs::path one_region = root.path() / "comuni.csv";
  // A municipality list whose only row has regione_ssn 010, so the generator finds no municipality
  // of region 130.
  std::ofstream(one_region) << "istat;nome;regione_ssn;sigla;cap;catastale;popolazione\n"
                               "001001;Agli\xC3\xA8;010;TO;10011;A074;2644\n";

  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  const std::string out = (root.path() / "host").string();
  const Case cases[] = {
      {{"--bogus"}, 2, "unknown option --bogus"},
      {{"--out", out, "--registry", registry.string(), "--verbose", "1"}, 2, "unknown option"},
      {{"--out", out, "--registry", registry.string(), "--patients", "0"}, 2, "--patients must"},
      {{"--out", out, "--registry", registry.string(), "--patients", "100001"}, 2, "--patients"},
      {{"--out", out, "--registry", registry.string(), "--patients", "12x"}, 2, "whole number"},
      {{"--out", out, "--registry", registry.string(), "--date", "2025-02-30"}, 2, "yyyy-mm-dd"},
      {{"--out", out, "--registry", registry.string(), "--date", "0001-01-01"}, 2, "--date must"},
      {{"--out", out, "--registry", registry.string(), "--date", "9999-12-31"}, 2, "--date must"},
      {{"--out", out, "--registry", registry.string(), "--seed"}, 2, "--seed needs a value"},
      {{"--registry", registry.string()}, 2, "--out is required"},
      {{"--out", (a_file / "host").string(), "--registry", registry.string(), "--patients", "5"},
       1,
       "a-file/host"},
      {{"--out", out, "--registry", registry.string(), "--comuni", one_region.string()},
       1,
       "none of region 130"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run_generator(c.arguments, root.path() / "errors.txt");
    EXPECT_EQ(outcome.status, c.status) << c.message << "\n" << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    // No case may leave a registry file behind, whether it was rejected on its arguments or failed
    // later.
    EXPECT_FALSE(fs::exists(registry)) << c.message;
    // The file is removed anyway, so a file left by one case does not also fail every later case.
    fs::remove(registry);
  }
}

}  // namespace
