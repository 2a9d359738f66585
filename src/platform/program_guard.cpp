#include "platform/program_guard.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// A slot goes kFree -> kWriting -> kReady when a path is registered, and
// back to kFree when it is given up. Whoever removes the paths at the end
// takes each ready slot as kRemoving, so that no thread can free it and
// write another path into it while its path is read.
enum SlotState : int { kFree, kWriting, kReady, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

// Enough for every file in progress at once: a render holds four, a
// workbook one or two.
constexpr int kSlots = 32;
Slot g_slots[kSlots];

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// How long the warden's sweeper waits for a killed group to be gone before
// it removes the files all the same (members nobody reaps stay as zombies).
constexpr int kSweepWaitSteps = 200;
constexpr long kSweepStepNanoseconds = 10'000'000;

int register_path(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX)
    return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (g_slots[i].state.compare_exchange_strong(expected, kWriting)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      g_slots[i].state.store(kReady, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

// Async-signal-safe: removes the files of the ready slots, then the
// directories, which are empty once their files are gone.
void remove_registered_paths() {
  for (Slot& slot : g_slots) {
    int expected = kReady;
    if (slot.state.compare_exchange_strong(expected, kRemoving))
      unlink(slot.path);
  }
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kRemoving)
      rmdir(slot.path);
  }
}

void end_by_signal(int signal_number) {
  remove_registered_paths();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  // Pending until the handler returns, then it ends the program with the
  // status the signal gives.
  raise(signal_number);
}

void install_ending_handlers() {
  struct sigaction action {};
  action.sa_handler = end_by_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals)
    sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : kEndingSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0)
      continue;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN)
      continue;
    sigaction(signal_number, &action, nullptr);
  }
}

// The warden's sweeper, in a group of its own: kills the group, lets its
// members die, then removes the registered paths, so that no member can
// write a file again after it was removed.
[[noreturn]] void sweep(pid_t group) {
  setpgid(0, 0);
  kill(-group, SIGKILL);
  const timespec step{0, kSweepStepNanoseconds};
  for (int i = 0; i < kSweepWaitSteps && kill(-group, 0) == 0; ++i)
    nanosleep(&step, nullptr);
  remove_registered_paths();
  _exit(0);
}

// The warden, in the child of fork: only async-signal-safe calls. It leads
// the group, holds no descriptor but its end of the link, and waits: a
// read on the link returns only when the program has ended without
// killing the group first, since the program never writes to it.
[[noreturn]] void watch(int link) {
  // The program's handlers would remove its files from under it.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signal_number : kEndingSignals)
    sigaction(signal_number, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setpgid(0, 0);
  if (link > 0)
    close_range(0, static_cast<unsigned>(link) - 1, 0);
  close_range(static_cast<unsigned>(link) + 1, ~0U, 0);

  char byte;
  while (read(link, &byte, 1) < 0 && errno == EINTR) {
  }
  const pid_t group = getpid();
  // The sweeper leaves the group before killing it; without one, the
  // warden removes the files and then kills the group and itself.
  const pid_t sweeper = fork();
  if (sweeper == 0)
    sweep(group);
  if (sweeper < 0) {
    remove_registered_paths();
    kill(-group, SIGKILL);
  }
  for (;;)
    pause();
}

}  // namespace

void guard_program() {
  prctl(PR_SET_DUMPABLE, 0);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  signal(SIGXFSZ, SIG_IGN);
  install_ending_handlers();
}

RemovedOnSignal::RemovedOnSignal(const std::string& path) : slot_(register_path(path)) {}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ < 0)
    return;
  // A handler that has taken the slot removes the path; it stays its own.
  int expected = kReady;
  g_slots[slot_].state.compare_exchange_strong(expected, kFree);
}

GuardedGroup::GuardedGroup() {
  int link[2];
  if (pipe2(link, O_CLOEXEC) != 0)
    return;
  const pid_t pid = fork();
  if (pid == 0)
    watch(link[0]);
  close(link[0]);
  if (pid < 0) {
    close(link[1]);
    return;
  }
  // The warden makes the group too: whichever runs first, the group exists
  // before a child is spawned into it.
  setpgid(pid, pid);
  warden_ = pid;
  link_ = link[1];
}

GuardedGroup::~GuardedGroup() {
  if (warden_ <= 0)
    return;
  kill(-warden_, SIGKILL);
  while (waitpid(warden_, nullptr, 0) < 0 && errno == EINTR) {
  }
  close(link_);
}

}  // namespace platform
