// The program as a process of its own (the start-up probe: the program with a
// user who logs in at once or cancels): its exit status, and no host server
// left running after it.
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/ui_fixture.h"

namespace {

using ui_test::UiTest;

struct ProgramRun {
  int status = -1;                  // exit status, -1 when it did not exit
  std::vector<std::string> events;  // the probe's marks, in order
};

ProgramRun run_program(const std::string& argument) {
  std::string probe = (test_support::build_bin_directory() / "vaccinazioni-startup-probe").string();
  int out[2];
  if (pipe(out) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv = {probe.data(), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  ProgramRun run;
  std::string text;
  char buffer[512];
  ssize_t n;
  while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    run.events.push_back(line.substr(0, line.rfind(' ')));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return run;
}

// Processes running the given executable, found through /proc.
int processes_running(const std::string& executable) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::filesystem::path target = std::filesystem::read_symlink(entry.path() / "exe", error);
    if (!error && target.string().rfind(executable, 0) == 0)
      ++count;
  }
  return count;
}

TEST_F(UiTest, ProgramLogsInShowsTheWindowAndLeavesNoServerBehind) {
  ProgramRun run = run_program(ui_test::kPassword);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.events, (std::vector<std::string>{"login shown", "ok", "main shown"}));
  EXPECT_EQ(processes_running(installation_.directory() + "zorvapat.exe"), 0);
}

TEST_F(UiTest, CancelledLoginEndsTheProgramWithStatus0) {
  ProgramRun run = run_program("--cancel");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.events, (std::vector<std::string>{"login shown", "annulla"}));
  EXPECT_EQ(processes_running(installation_.directory() + "zorvapat.exe"), 0);
}

}  // namespace
