// The automation object "Zorvane.Server": a client of the host server
// zorvapat.exe, started as a child process with two pipes and called by name
// with text arguments, one JSON frame per line.
//
// A call raises ZorvaneServerError as a broken automation call does: when the
// server answers an error, when it has exited, when its answer is malformed,
// or when no answer arrives within the time limit. In the last three cases
// the server process is ended, so every later call raises too.
//
// The server answers one frame after another, in order, so several calls can
// travel in one write (send) and their answers be read in turn (answer): one
// round trip for all of them. A call made while answers are still owed reads
// and drops them first.
//
// The server runs on the CPU of the thread that calls it: the conversation is
// strictly one call at a time, so the two never need to run at once, and an
// answer then wakes the caller without waking another processor, which costs
// tens of microseconds (in a virtual machine up to a few hundred) against the
// few of the call itself. The server follows when the caller moves to another
// CPU, and is placed again every 1024 calls in case something else moved it.
//
// A server that is gone never kills the program with SIGPIPE: a SIGPIPE at
// its default disposition is set to be ignored when the first server starts.
#ifndef VACCINAZIONI_PLATFORM_ZORVANE_SERVER_H_
#define VACCINAZIONI_PLATFORM_ZORVANE_SERVER_H_

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ZorvaneServerError : public std::runtime_error {
 public:
  ZorvaneServerError(const std::string& message, bool server_lost, bool timed_out = false)
      : std::runtime_error(message),
        server_lost_(server_lost || timed_out),
        timed_out_(timed_out) {}
  // True when the server process is gone (or was ended); false for an error
  // answer of a server that goes on serving.
  bool server_lost() const { return server_lost_; }
  // True when the server was ended because it did not answer within the
  // time limit: a hung server, not one that went away by itself.
  bool timed_out() const { return timed_out_; }

 private:
  bool server_lost_;
  bool timed_out_;
};

class ZorvaneServer {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{30000};

  // Starts the executable (no shell). Raises ZorvaneServerError when it cannot be started.
  explicit ZorvaneServer(const std::string& executable,
                         std::chrono::milliseconds time_limit = kDefaultTimeLimit);
  // Ends the process and reaps it.
  ~ZorvaneServer();
  ZorvaneServer(const ZorvaneServer&) = delete;
  ZorvaneServer& operator=(const ZorvaneServer&) = delete;

  // Calls the server's member `name` and answers its text result.
  std::string call(std::string_view name, const std::vector<std::string>& args = {});

  // One call of a member by name, for send.
  struct Call {
    std::string_view name;
    const std::vector<std::string>& args;
  };
  // Writes the frames of the calls at once; each answer is then owed and read
  // with answer(), in the same order. Raises as call does when the server is
  // gone or does not take the frames within the time limit, and with the
  // server's own refusal, sending nothing, for a call of more arguments than
  // a frame may hold.
  void send(std::initializer_list<Call> calls);
  void send(const std::vector<Call>& calls);
  // The text result of the first call whose answer is still owed; raises as
  // call does, an error answer included. Each answer has its own time limit.
  std::string answer();

  // "Destroy": asks the server to end, then ends and reaps the process.
  void Destroy();
  // "Free": ends and reaps the process if it is still there.
  void Free();

  bool running() const { return pid_ > 0; }
  // How many answers are still owed (sent for and not yet read).
  size_t owed() const { return owed_; }
  pid_t pid() const { return pid_; }
  void set_time_limit(std::chrono::milliseconds limit) { time_limit_ = limit; }

 private:
  void send(const Call* calls, size_t count);
  static std::string request_frames(const Call* calls, size_t count);
  void write_frames(const std::string& frames);
  // The next answer line; read_first tries to read before waiting.
  std::string receive_line(bool read_first);
  // Reads and drops the answers still owed; raises only when the server is lost.
  void drop_owed_answers();
  // Places the server on the caller's CPU when the caller has moved (see above).
  void follow_caller_cpu();
  // Ends the process (at once when kill_now) and raises a lost-server error.
  [[noreturn]] void lose(const std::string& reason, bool kill_now);
  // Ends the process at once and raises the error of a server that did not answer in time.
  [[noreturn]] void time_out();
  void end_process(bool kill_now = false);

  pid_t pid_ = -1;
  int to_server_ = -1;
  int from_server_ = -1;
  std::chrono::milliseconds time_limit_;
  std::chrono::steady_clock::time_point deadline_;  // of the call in progress
  std::string buffer_;                              // bytes read past the last answer
  size_t owed_ = 0;                                 // answers sent for and not yet read
  size_t answers_since_send_ = 0;                   // answers read since the last write
  int server_cpu_ = -1;                             // where the server was last placed
  unsigned calls_on_cpu_ = 0;                       // calls since it was placed there
  bool block_sigpipe_;                              // SIGPIPE has a handler of the program's own
};

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_ZORVANE_SERVER_H_
