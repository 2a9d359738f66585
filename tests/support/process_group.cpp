/*
 * Reads processes from /proc/<pid>/stat. state_of parses one process, group_of and
 * running_in_group are built on it, and eventually polls a condition until it holds or time runs
 * out.
 */
#include "support/process_group.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace test_support {
namespace {

struct ProcessState {
  // The defaults (state 0, group -1) stand for a process that is gone or could not be read.
  char state = 0;  // 'R', 'S', ..., 'Z' for a zombie; 0 when gone
  pid_t group = -1;
};

// The fields of /proc/<pid>/stat after the command's name, which may hold
// blanks and parentheses of its own.
ProcessState state_of(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The last ')' ends the command name, even when the name holds parentheses of its own. After it
  // come the state, the parent pid and the group.
  const std::size_t end = stat.rfind(')');
  ProcessState process;
  if (end == std::string::npos)
    return process;
  std::istringstream fields(stat.substr(end + 1));
  pid_t parent = 0;
  fields >> process.state >> parent >> process.group;
  // A missing or short file gives the defaults, not a half-filled state.
  if (!fields)
    return ProcessState{};
  return process;
}

}  // namespace

pid_t group_of(pid_t pid) {
  return state_of(std::to_string(pid)).group;
}

std::vector<pid_t> running_in_group(pid_t group) {
  std::vector<pid_t> running;
  std::error_code error;
  // If /proc cannot be listed, the error code leaves the loop empty and nothing is thrown.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Entries whose names are not all digits are skipped; these are not processes.
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const ProcessState process = state_of(name);
    // Processes that have vanished (state 0) and zombies ('Z') are left out.
    if (process.group == group && process.state != 0 && process.state != 'Z')
      running.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return running;
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // Past the deadline, `done` is asked one last time, so a condition that became true during the
    // final 20 ms sleep still counts.
    if (std::chrono::steady_clock::now() > end)
      return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace test_support
