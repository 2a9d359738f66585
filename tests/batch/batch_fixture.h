// The batch mode's tests on a demo practice: the practice written once for
// the suite by zorvane-demo (its titolare's password changed to one that
// no other text holds, so that it can be looked for everywhere), the real
// `vaccinazioni --batch` run as a scheduled job would run it (an
// environment of its own, with no display), and an output directory per
// test. Every log of the host installation is switched on, so that what
// they hold can be searched.
#ifndef VACCINAZIONI_TESTS_BATCH_BATCH_FIXTURE_H_
#define VACCINAZIONI_TESTS_BATCH_BATCH_FIXTURE_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "batch/child_process.h"

namespace batch_test {

// The titolare of the demo practice, and his password in these tests.
inline constexpr const char* kTitolare = "dimatteo";
inline constexpr const char* kPassword = "Zq7-notte-batch";

class BatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // The environment of a scheduled job: the registry file, a home, a
  // search path, and nothing else (no DISPLAY, no QT_QPA_PLATFORM).
  static std::vector<std::string> Environment(const std::string& registry,
                                              const std::string& path = "/usr/bin:/bin");

  // `vaccinazioni --batch` with the arguments, the password (and a line
  // end) on standard input, on the demo practice unless `environment` is
  // given; `while_running` as in ChildOptions.
  ChildRun Batch(const std::vector<std::string>& arguments,
                 const std::string& input = std::string(kPassword) + "\n",
                 std::vector<std::string> environment = {},
                 std::function<void(pid_t)> while_running = {}) const;
  static std::string Program();

  // A path in this test's output directory.
  std::string Out(const std::string& name) const;
  // The names in this test's output directory.
  std::vector<std::string> Listing() const;

  // Writes a practice with zorvane-demo into `directory`; its registry
  // file is returned. `extra` are more options of the generator.
  static std::string WritePractice(const std::string& directory,
                                   const std::vector<std::string>& extra = {});
  // Runs SQL text on the practice's database.
  static void Sql(const std::string& installation, const std::string& statement);

  static std::string root_;          // everything of the suite lives below
  static std::string installation_;  // the demo practice, ending in "/"
  static std::string registry_;
  std::string out_dir_;
};

std::string FileBytes(const std::string& path);

}  // namespace batch_test

#endif  // VACCINAZIONI_TESTS_BATCH_BATCH_FIXTURE_H_
