// The floor that the host server's pipes set: a child process that answers
// each line it reads with a fixed answer line and does nothing else. A round
// trip to it costs the pipes and the two processes taking turns, and nothing
// of the server's own work; the benchmarks measure the program against it.
#ifndef VACCINAZIONI_BENCH_SUPPORT_ECHO_PEER_H_
#define VACCINAZIONI_BENCH_SUPPORT_ECHO_PEER_H_

#include <sys/types.h>

#include <string>

namespace bench_support {

class EchoPeer {
 public:
  // Where the peer runs:
  //   kLeft           where the caller left it: its own CPUs (a taskset), or
  //                   those set on pid() afterwards;
  //   kFollowCaller   as the session places the server: on the CPU of the
  //                   caller, placed again when the caller moves and every
  //                   1024 round trips.
  enum class Placement { kLeft, kFollowCaller };

  // Starts the peer, which answers `answer` (a whole line) to every line.
  explicit EchoPeer(const std::string& answer, Placement placement = Placement::kLeft);
  ~EchoPeer();
  EchoPeer(const EchoPeer&) = delete;
  EchoPeer& operator=(const EchoPeer&) = delete;

  pid_t pid() const { return pid_; }

  // Writes `frames` at once and reads `answers` answer lines.
  void round_trip(const std::string& frames, int answers = 1);

 private:
  void follow_caller_cpu();

  Placement placement_;
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
  int cpu_ = -1;
  int calls_on_cpu_ = 0;
};

// The frames that the session writes at once for one request: its probe of
// the server, then `request`. Two answer lines come back.
std::string with_probe(const std::string& request);

// Microseconds of one round trip of `frames` that `answers` lines answer;
// the mean of `calls` round trips.
double micros_per_round_trip(EchoPeer& peer, const std::string& frames, int answers, int calls);

}  // namespace bench_support

#endif  // VACCINAZIONI_BENCH_SUPPORT_ECHO_PEER_H_
