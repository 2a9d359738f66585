/*
 * Starts a program with exactly the given arguments and environment and collects its output, in
 * one of two ways. RunChild joins the child's standard input, output and error to three pipes,
 * writes the input text and reads both outputs by polling every 5 ms until both reach their end.
 * RunOnTerminal runs the child on a pseudo-terminal instead and types the input once the prompt
 * appears. In both loops a Deadline kills the child with SIGKILL after kChildDeadlineSeconds, and
 * the caller's while_running hook is called on each round; the child is then reaped for its exit
 * status. ArgumentsAndEnvironmentsBelow walks /proc to collect the command lines and environments
 * of a process and all of its descendants.
 */
#include "batch/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace batch_test {
namespace {

// argv or envp for exec: the texts, then a null pointer.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // One extra slot for the null pointer that exec needs to end the list. The pointers reach into
  // `texts`, so those strings must stay alive and unchanged while the pointers are used.
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Kills the child once the deadline has passed.
class Deadline {
 public:
  explicit Deadline(pid_t pid)
      : pid_(pid),
        end_(std::chrono::steady_clock::now() + std::chrono::seconds(kChildDeadlineSeconds)) {}
  void Check() {
    // `killed_` keeps the signal from being sent twice. After the kill, the read loop goes on
    // until the pipes report their end.
    if (!killed_ && std::chrono::steady_clock::now() > end_) {
      kill(pid_, SIGKILL);
      killed_ = true;
    }
  }

 private:
  pid_t pid_;
  std::chrono::steady_clock::time_point end_;
  bool killed_ = false;
};

int ExitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal, including a kill by the deadline, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what is there; false at the end (or an error, as a terminal's
// EIO when its last writer has gone).
bool Drain(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0)
    into.append(buffer, static_cast<std::size_t>(n));
  // EINTR counts as still open, so the caller polls again. A read of 0 (end of file) or any other
  // error means closed.
  return n > 0 || (n < 0 && errno == EINTR);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string bytes = text.str();
  // /proc separates entries with NUL bytes. Turning them into blanks lets a plain find() search
  // the whole text.
  for (char& c : bytes) {
    if (c == '\0')
      c = ' ';
  }
  return bytes;
}

}  // namespace

ChildRun RunChild(const ChildOptions& options) {
  // A child that ends without reading its input must not end the test.
  signal(SIGPIPE, SIG_IGN);
  // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 copies onto 0, 1 and 2 do
  // not carry the flag.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> argv = {options.program};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envp = options.environment;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, options.program.c_str(), &actions, nullptr,
                                  Pointers(argv).data(), Pointers(envp).data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close the child's ends, or reading `out` and `err` would never reach end of
  // file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ChildRun run;
  // A failed spawn returns status -1 with empty output.
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return run;
  }
  std::size_t written = 0;
  // With no input, the child's first read sees end of file at once.
  if (options.input.empty())
    close(in[1]);
  bool out_open = true, err_open = true;
  Deadline deadline(pid);
  while (out_open || err_open) {
    deadline.Check();
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    const bool writing = written < options.input.size();
    // The 5 ms timeout keeps the deadline and the hook running while the child is quiet. `in[1]`
    // is polled only while input remains, because it is closed afterwards.
    poll(fds, writing ? 3 : 2, 5);
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP)) != 0)
      out_open = Drain(out[0], run.out);
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP)) != 0)
      err_open = Drain(err[0], run.err);
    if (writing && (fds[2].revents & (POLLOUT | POLLERR)) != 0) {
      const ssize_t n =
          write(in[1], options.input.data() + written, options.input.size() - written);
      // A failed write, for example EPIPE (SIGPIPE is ignored), counts the input as done so that
      // it is closed.
      written = n > 0 ? written + static_cast<std::size_t>(n) : options.input.size();
      if (written == options.input.size())
        close(in[1]);
    }
    if (options.while_running)
      options.while_running(pid);
  }
  // The outputs can close before all the input has been written.
  if (written < options.input.size())
    close(in[1]);
  close(out[0]);
  close(err[0]);
  run.status = ExitStatus(pid);
  return run;
}

ChildRun RunOnTerminal(const ChildOptions& options, const std::string& prompt) {
  std::vector<std::string> argv = {options.program};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envp = options.environment;
  // The pointers are built before the fork, so the child only has to call execve or _exit.
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> envp_pointers = Pointers(envp);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0)
    throw std::runtime_error("forkpty");
  if (pid == 0) {
    execve(options.program.c_str(), argv_pointers.data(), envp_pointers.data());
    _exit(127);
  }
  ChildRun run;
  bool typed = false;
  Deadline deadline(pid);
  for (;;) {
    deadline.Check();
    pollfd fd = {terminal, POLLIN, 0};
    poll(&fd, 1, 5);
    // Once the child has gone, reading the terminal fails (EIO), and that ends the loop.
    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !Drain(terminal, run.out))
      break;
    if (!typed && run.out.find(prompt) != std::string::npos) {
      typed = true;
      const std::string line = options.input + "\n";
      if (write(terminal, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        break;
    }
    if (options.while_running)
      options.while_running(pid);
  }
  close(terminal);
  run.status = ExitStatus(pid);
  return run;
}

std::set<std::string> ArgumentsAndEnvironmentsBelow(pid_t root) {
  std::set<pid_t> below = {root};
  // Parents are listed before their children only by chance: go round
  // until no new process joins.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos)
        continue;
      const std::string stat = FileText(entry.path() / "stat");
      // The command name in parentheses may hold spaces or ')', so the fields are taken after the
      // last ')'. Example: "42 (a b) S 7 ..." gives state "S" and parent 7. A process that has
      // already ended reads as empty and is skipped.
      const std::size_t end = stat.rfind(')');
      if (end == std::string::npos)
        continue;
      std::istringstream fields(stat.substr(end + 1));
      std::string state;
      pid_t parent = 0;
      fields >> state >> parent;
      const pid_t pid = static_cast<pid_t>(std::stol(name));
      if (below.count(parent) != 0 && below.insert(pid).second)
        grew = true;
    }
  }
  std::set<std::string> texts;
  for (pid_t pid : below) {
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    texts.insert(FileText(proc / "cmdline"));
    texts.insert(FileText(proc / "environ"));
  }
  return texts;
}

}  // namespace batch_test
