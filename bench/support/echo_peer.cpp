/*
 * A forked child answers every line it reads on one pipe with a fixed answer on another.
 * round_trip writes frames and reads answer lines back, and buffer_ keeps any partial line between
 * calls. The destructor closes the parent's pipe ends, so the child's read sees end of input and
 * the child exits before it is reaped.
 */
#include "bench/support/echo_peer.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "bench/support/timing.h"
#include "platform/json_frame.h"

namespace bench_support {
namespace {

// write may take fewer bytes than asked, so the loop goes on until all are written; an error or a
// zero write throws.
void write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0)
      throw std::runtime_error("write");
    done += static_cast<size_t>(n);
  }
}

// Takes the next line out of the buffer, reading more when needed; false
// at the end of the input.
bool read_line(int fd, std::string& buffer) {
  // The line found is thrown away and the bytes after it stay in the buffer: from "a\nb" the call
  // leaves "b".
  for (;;) {
    size_t newline = buffer.find('\n');
    if (newline != std::string::npos) {
      buffer.erase(0, newline + 1);
      return true;
    }
    char chunk[65536];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0)
      return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

// in carries lines from parent to child and out carries answers back. answer must end in a
// newline, or the parent's read_line never finds a line.
EchoPeer::EchoPeer(const std::string& answer, Placement placement) : placement_(placement) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0)
    throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    close(in[1]);
    close(out[0]);
    std::string buffer;
    while (read_line(in[0], buffer))
      write_all(out[1], answer);
    // _exit ends the child without running the parent's copied destructors or atexit handlers.
    _exit(0);
  }
  // The parent closes the child's ends, so closing to_ later is the only thing that gives the
  // child end of input.
  close(in[0]);
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
}

EchoPeer::~EchoPeer() {
  close(to_);
  close(from_);
  waitpid(pid_, nullptr, 0);
}

void EchoPeer::round_trip(const std::string& frames, int answers) {
  if (placement_ == Placement::kFollowCaller)
    follow_caller_cpu();
  write_all(to_, frames);
  for (int i = 0; i < answers; ++i)
    read_line(from_, buffer_);
}

void EchoPeer::follow_caller_cpu() {
  const int cpu = sched_getcpu();
  // The peer is pinned again when the CPU changes or on every 1024th call on the same CPU: the
  // counter runs 1 to 1023 and returns, then 1024 falls through and resets it. The first call
  // always pins, because cpu_ starts at -1. A failed sched_getcpu (negative) is skipped.
  if (cpu < 0 || (cpu == cpu_ && ++calls_on_cpu_ < 1024))
    return;
  calls_on_cpu_ = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(pid_, sizeof set, &set);
  cpu_ = cpu;
}

// Prepends a get_error request, so two answer lines come back.
std::string with_probe(const std::string& request) {
  return json_frame::request("get_error", {}) + request;
}

double micros_per_round_trip(EchoPeer& peer, const std::string& frames, int answers, int calls) {
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i)
    peer.round_trip(frames, answers);
  // The mean comes from total seconds × 1e6 / calls, so calls must be positive.
  return seconds_since(start) * 1e6 / calls;
}

}  // namespace bench_support
