// Start-up of the desktop program on the demo practice: the time from the
// start of the process to the login dialog painted, and from pressing
// "&OK" to the main window painted, median of several runs.
//
// ui_bench [RUNS]   (default 9)
//
// It writes a fresh demo practice into a temporary directory with
// zorvane-demo, then runs vaccinazioni-startup-probe (the program with a user
// who logs in at once as the proposed doctor) RUNS times, on the offscreen
// platform unless QT_QPA_PLATFORM names another. Both programs are taken from
// the directory of this one (the build's bin/).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDemoPassword = "vaccini";  // of the titolare the login proposes
constexpr double kGoalToLoginMs = 300;

// Runs a program with its output read; the exit status, or -1.
int run(const std::vector<std::string>& arguments, std::string* output) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char buffer[512];
  ssize_t n;
  while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) {
    if (output != nullptr)
      output->append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// "event nanoseconds" lines of the probe.
std::map<std::string, long long> marks(const std::string& output) {
  std::map<std::string, long long> found;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    std::string line = output.substr(at, end - at);
    std::size_t blank = line.rfind(' ');
    if (blank != std::string::npos)
      found[line.substr(0, blank)] = std::atoll(line.c_str() + blank + 1);
    at = end == std::string::npos ? output.size() : end + 1;
  }
  return found;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (runs < 1) {
    std::fprintf(stderr, "usage: %s [RUNS]\n", argv[0]);
    return 2;
  }
  std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  char pattern[] = "/tmp/ui_bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::filesystem::path dir = pattern;
  std::string registry = (dir / "registry.reg").string();
  if (run({(bin / "zorvane-demo").string(), "--out", (dir / "host").string(), "--registry",
           registry},
          nullptr) != 0) {
    std::fprintf(stderr, "ui_bench: zorvane-demo failed\n");
    return 1;
  }
  setenv("VACCINAZIONI_REGISTRY", registry.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::printf("platform %s, demo practice %s, %d runs\n", std::getenv("QT_QPA_PLATFORM"),
              dir.c_str(), runs);

  std::vector<double> to_login, to_main;
  for (int i = 0; i < runs; ++i) {
    std::string output;
    long long started =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    int status = run({(bin / "vaccinazioni-startup-probe").string(), kDemoPassword}, &output);
    std::map<std::string, long long> m = marks(output);
    if (status != 0 || m.count("login shown") == 0 || m.count("ok") == 0 ||
        m.count("main shown") == 0) {
      std::fprintf(stderr, "ui_bench: run %d failed (status %d):\n%s", i + 1, status,
                   output.c_str());
      return 1;
    }
    to_login.push_back((m["login shown"] - started) / 1e6);
    to_main.push_back((m["main shown"] - m["ok"]) / 1e6);
    std::printf("run %d: to the login dialog %.1f ms, from \"&OK\" to the main window %.1f ms\n",
                i + 1, to_login.back(), to_main.back());
  }
  double login = median(to_login);
  std::printf(
      "median: to the login dialog %.1f ms (goal under %.0f ms: %s), "
      "from \"&OK\" to the main window %.1f ms\n",
      login, kGoalToLoginMs, login < kGoalToLoginMs ? "met" : "NOT met", median(to_main));
  std::filesystem::remove_all(dir);
  return 0;
}
