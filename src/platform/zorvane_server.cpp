#include "platform/zorvane_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/json_frame.h"
#include "platform/secret_text.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The server is placed again on the caller's CPU after this many calls even
// when the caller stayed on its CPU, in case something else moved it.
constexpr unsigned kCallsBetweenPlacements = 1024;

// An answer longer than this means a broken server, not a value.
constexpr size_t kMaxAnswerBytes = size_t{256} * 1024 * 1024;
// How long a server told to end (its input closed) may take before it is killed.
constexpr auto kGraceOnEnd = std::chrono::milliseconds(2000);

void close_fd(int& fd) {
  if (fd >= 0)
    close(fd);
  fd = -1;
}

// Milliseconds left until the deadline, rounded up; 0 when it has passed.
int millis_left(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Writes while SIGPIPE is blocked for this thread, so that a vanished reader
// gives EPIPE instead of killing the program; a SIGPIPE raised meanwhile is
// taken off the pending set before the mask is restored.
class PipeSignalBlock {
 public:
  PipeSignalBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~PipeSignalBlock() {
    if (raised_ && sigismember(&previous_, SIGPIPE) == 0) {
      timespec zero{};
      sigtimedwait(&pipe_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;
  void note_raised() { raised_ = true; }

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool raised_ = false;
};

// True when each write must block SIGPIPE itself. A SIGPIPE left at its
// default would end the program when the server is gone: it is then ignored
// for good, as programs that talk over pipes usually do, which costs nothing
// per call. A handler of the program's own is left in place.
bool writes_must_block_sigpipe() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) != 0)
    return true;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN)
    return false;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
    return signal(SIGPIPE, SIG_IGN) == SIG_ERR;
  }
  return true;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(pid_t parent, int input, int output, int report, char* const argv[]) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // die with the program
  if (getppid() != parent)
    _exit(127);
  if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0)
    _exit(127);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // keep no other descriptor of the program
  execv(argv[0], argv);
  int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

ZorvaneServer::ZorvaneServer(const std::string& executable, std::chrono::milliseconds time_limit)
    : time_limit_(time_limit), block_sigpipe_(writes_must_block_sigpipe()) {
  int to_child[2];
  int from_child[2];
  int report[2];
  if (pipe2(to_child, O_CLOEXEC) != 0)
    throw ZorvaneServerError("pipe non disponibile", true);
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    throw ZorvaneServerError("pipe non disponibile", true);
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
      close(fd);
    throw ZorvaneServerError("pipe non disponibile", true);
  }
  std::string path = executable;
  char* argv[] = {path.data(), nullptr};
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0)
    exec_child(parent, to_child[0], from_child[1], report[1], argv);
  close(to_child[0]);
  close(from_child[1]);
  close(report[1]);
  to_server_ = to_child[1];
  from_server_ = from_child[0];
  if (pid < 0) {
    close(report[0]);
    close_fd(to_server_);
    close_fd(from_server_);
    throw ZorvaneServerError("impossibile avviare " + executable + ": " + std::strerror(errno),
                             true);
  }
  pid_ = pid;
  int exec_error = 0;
  ssize_t n;
  do {
    n = read(report[0], &exec_error, sizeof exec_error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n > 0) {
    end_process();
    throw ZorvaneServerError("impossibile avviare " + executable + ": " + std::strerror(exec_error),
                             true);
  }
  fcntl(to_server_, F_SETFL, fcntl(to_server_, F_GETFL) | O_NONBLOCK);
  fcntl(from_server_, F_SETFL, fcntl(from_server_, F_GETFL) | O_NONBLOCK);
}

ZorvaneServer::~ZorvaneServer() {
  end_process();
}

std::string ZorvaneServer::call(std::string_view name, const std::vector<std::string>& args) {
  send({{name, args}});
  return answer();
}

void ZorvaneServer::send(std::initializer_list<Call> calls) {
  send(calls.begin(), calls.size());
}

void ZorvaneServer::send(const std::vector<Call>& calls) {
  send(calls.data(), calls.size());
}

void ZorvaneServer::send(const Call* calls, size_t count) {
  if (!running())
    throw ZorvaneServerError("il server non è in esecuzione", true);
  drop_owed_answers();
  std::string frames = request_frames(calls, count);
  deadline_ = Clock::now() + time_limit_;
  follow_caller_cpu();
  try {
    write_frames(frames);
  } catch (...) {
    wipe(frames);
    throw;
  }
  wipe(frames);
  owed_ += count;
  answers_since_send_ = 0;
}

std::string ZorvaneServer::answer() {
  if (!running())
    throw ZorvaneServerError("il server non è in esecuzione", true);
  if (owed_ == 0)
    throw std::logic_error("nessuna risposta attesa dal server");
  deadline_ = Clock::now() + time_limit_;
  std::string line = receive_line(answers_since_send_++ > 0);
  --owed_;
  std::optional<json_frame::Answer> reply = json_frame::read_answer(line);
  if (!reply)
    lose("risposta malformata del server", true);
  if (reply->is_error)
    throw ZorvaneServerError(reply->text, false);
  return std::move(reply->text);
}

// The frames of the calls in one text. A frame may hold the password
// (connetti): each frame is built once and moved, or copied once into a
// text of the right size and then wiped, so that no copy is left in
// released memory. A call the server would refuse raises its refusal here,
// before anything is sent.
std::string ZorvaneServer::request_frames(const Call* calls, size_t count) {
  std::vector<std::string> each;
  each.reserve(count);
  try {
    for (const Call* c = calls; c != calls + count; ++c)
      each.push_back(json_frame::request(c->name, c->args));
  } catch (const json_frame::FrameError& e) {
    for (std::string& frame : each)
      wipe(frame);
    throw ZorvaneServerError(e.what(), false);
  }
  if (each.size() == 1)
    return std::move(each.front());
  size_t size = 0;
  for (const std::string& frame : each)
    size += frame.size();
  std::string frames;
  frames.reserve(size);
  for (std::string& frame : each) {
    frames += frame;
    wipe(frame);
  }
  return frames;
}

void ZorvaneServer::follow_caller_cpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0 || (cpu == server_cpu_ && ++calls_on_cpu_ < kCallsBetweenPlacements))
    return;
  calls_on_cpu_ = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  // When this is refused (a CPU outside the server's cpuset), the server
  // stays where the system puts it, and is not asked again before its time.
  sched_setaffinity(pid_, sizeof set, &set);
  server_cpu_ = cpu;
}

void ZorvaneServer::drop_owed_answers() {
  while (owed_ > 0) {
    try {
      answer();
    } catch (const ZorvaneServerError& e) {
      if (e.server_lost())
        throw;
    }
  }
}

void ZorvaneServer::write_frames(const std::string& frames) {
  std::optional<PipeSignalBlock> block;
  if (block_sigpipe_)
    block.emplace();
  size_t done = 0;
  while (done < frames.size()) {
    ssize_t n = write(to_server_, frames.data() + done, frames.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR)
      continue;
    if (errno == EPIPE) {
      if (block)
        block->note_raised();
      break;
    }
    if (errno != EAGAIN)
      break;
    pollfd writable{to_server_, POLLOUT, 0};
    if (millis_left(deadline_) == 0)
      time_out();
    poll(&writable, 1, millis_left(deadline_));
  }
  if (done < frames.size())
    lose("il server è terminato", false);
}

std::string ZorvaneServer::receive_line(bool read_first) {
  size_t scanned = 0;
  bool wait = !read_first;
  for (;;) {
    size_t newline = buffer_.find('\n', scanned);
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return line;
    }
    scanned = buffer_.size();
    if (buffer_.size() > kMaxAnswerBytes)
      lose("risposta troppo lunga del server", true);
    // The first answer to a write is rarely there already: wait for it
    // first. An answer that follows another often came with it.
    if (wait) {
      pollfd readable{from_server_, POLLIN, 0};
      int ready = poll(&readable, 1, millis_left(deadline_));
      if (ready == 0)
        time_out();
      if (ready < 0 && errno != EINTR)
        lose("il server è terminato", false);
    }
    wait = true;
    char chunk[65536];
    ssize_t n = read(from_server_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      lose("il server è terminato", false);
    }
  }
}

void ZorvaneServer::lose(const std::string& reason, bool kill_now) {
  end_process(kill_now);
  throw ZorvaneServerError(reason, true);
}

void ZorvaneServer::time_out() {
  end_process(true);
  throw ZorvaneServerError("il server non risponde entro il tempo limite", true, true);
}

void ZorvaneServer::Destroy() {
  if (!running())
    return;
  try {
    call("Destroy");
  } catch (const ZorvaneServerError&) {
    // the process is ended below all the same
  }
  end_process();
}

void ZorvaneServer::Free() {
  end_process();
}

void ZorvaneServer::end_process(bool kill_now) {
  close_fd(to_server_);  // the server ends at the end of its input
  if (pid_ > 0) {
    if (kill_now)
      kill(pid_, SIGKILL);
    auto give_up = Clock::now() + kGraceOnEnd;
    auto pause = std::chrono::microseconds(50);
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() > give_up) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    pid_ = -1;
  }
  close_fd(from_server_);
  buffer_.clear();
  owed_ = 0;
}

}  // namespace platform
