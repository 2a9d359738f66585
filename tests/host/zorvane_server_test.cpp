// The client of zorvapat.exe: a server that is killed, stops answering,
// answers garbage or cannot start raises; the process is always reaped.
#include "platform/zorvane_server.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "host/host_test_support.h"

namespace {

using host_test::PracticeTest;
using platform::ZorvaneServer;
using platform::ZorvaneServerError;
using Clock = std::chrono::steady_clock;

// True once the process is gone: no such process, or a zombie nobody reaped yet.
bool process_gone(pid_t pid) {
  // kill with signal 0 delivers nothing and only checks whether the pid exists, so a failure here
  // means no such process is left.
  if (kill(pid, 0) != 0)
    return true;
  // A process that still accepts kill may be a zombie; the words of /proc/<pid>/stat are read by
  // blanks, and the third one is the state letter, where "Z" means exited but not yet reaped.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  stat >> pid_text >> name >> state;
  // If the stat file cannot be opened, state stays empty and the process counts as still present.
  return state == "Z";
}

bool reaped(pid_t pid) {
  // ECHILD means pid is no longer a child, so its status was already collected; a running child
  // gives 0, and a zombie child gives its pid and is reaped by this very call, yet both answer
  // false.
  return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Calls until the server raises; answers the error (the call must raise).
ZorvaneServerError failure_of(ZorvaneServer& server, const std::string& name) {
  try {
    server.call(name, {});
  } catch (const ZorvaneServerError& e) {
    return e;
  }
  // The call returned normally: the failure is recorded without stopping the test, and a
  // placeholder error is returned so the caller's checks can still run.
  ADD_FAILURE() << name << " did not raise";
  return ZorvaneServerError("", false);
}

// Counts SIGPIPE deliveries; volatile sig_atomic_t lets the handler's update be read after it
// returns.
volatile sig_atomic_t pipe_signals = 0;
void count_pipe_signal(int) {
  pipe_signals = pipe_signals + 1;
}

class ZorvaneServerTest : public PracticeTest {};

TEST_F(ZorvaneServerTest, ErrorAnswersLeaveTheServerServing) {
  ZorvaneServerError e = failure_of(server(), "membro_inesistente");
  EXPECT_FALSE(e.server_lost());
  EXPECT_NE(std::string(e.what()).find("membro_inesistente"), std::string::npos);
  EXPECT_EQ(call("leggi_attributo", {"userid_utente"}), practice::kUserId);
}

TEST_F(ZorvaneServerTest, CallsSentInOneWriteAreAnsweredInTurn) {
  static const std::vector<std::string> none;
  const std::vector<std::string> user_id = {"userid_utente"};
  // Three requests go out in one write, and each answer() reads the next owed answer in order: the
  // unknown member raises an error answer, the user id comes back, and get_error then names the
  // unknown member.
  server().send({{"membro_inesistente", none}, {"leggi_attributo", user_id}, {"get_error", none}});
  try {
    server().answer();
    ADD_FAILURE() << "an unknown member answered";
  } catch (const ZorvaneServerError& e) {
    EXPECT_FALSE(e.server_lost()) << e.what();
  }
  EXPECT_EQ(server().answer(), practice::kUserId);
  EXPECT_NE(server().answer().find("membro_inesistente"), std::string::npos);

  // A call made while answers are owed reads past them to its own.
  server().send({{"leggi_attributo", user_id}, {"membro_inesistente", none}});
  // Two answers are owed here, one of them an error; call must read past both to its own answer,
  // after which answer() has nothing left to read.
  EXPECT_EQ(call("utente_leggi_attributo", {"codice_regione"}), "130");
  EXPECT_THROW(server().answer(), std::logic_error);  // nothing owed any more
}

// The CPUs a process may run on.
std::vector<int> cpus_of(pid_t pid) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  // On failure the list stays empty, which the CPU test rejects before pinning anything.
  if (sched_getaffinity(pid, sizeof set, &set) != 0)
    return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set))
      cpus.push_back(cpu);
  }
  return cpus;
}

void run_on(pid_t pid, const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus)
    CPU_SET(cpu, &set);
  ASSERT_EQ(sched_setaffinity(pid, sizeof set, &set), 0);
}

// The server runs where the caller runs, and follows it to another CPU.
TEST_F(ZorvaneServerTest, ServerRunsOnTheCallersCpu) {
  const std::vector<int> allowed = cpus_of(0);
  ASSERT_FALSE(allowed.empty());
  // The first and last allowed CPUs; with one CPU both are the same and the check simply runs
  // twice.
  for (int cpu : {allowed.front(), allowed.back()}) {
    // Pid 0 pins the calling thread, so the call that follows is made from that single CPU.
    run_on(0, {cpu});
    EXPECT_EQ(call("leggi_attributo", {"userid_utente"}), practice::kUserId);
    EXPECT_EQ(cpus_of(server().pid()), std::vector<int>{cpu});
  }
  // The full mask is restored so later tests are not left on one CPU.
  run_on(0, allowed);
}

TEST_F(ZorvaneServerTest, ServerKilledBetweenTwoRequests) {
  pid_t pid = server().pid();
  // A first call shows the server answered before it is killed.
  EXPECT_EQ(call("get_error"), "");
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Writing to the vanished process must not kill the program with SIGPIPE.
  EXPECT_TRUE(failure_of(server(), "get_error").server_lost());
  // After the loss the process must already have been reaped, and any later call keeps reporting
  // the server as lost.
  EXPECT_FALSE(server().running());
  EXPECT_TRUE(reaped(pid));
  EXPECT_TRUE(failure_of(server(), "get_error").server_lost());
}

TEST_F(ZorvaneServerTest, ProgramsOwnSigpipeHandlerIsKeptAndNotCalled) {
  struct sigaction counting {};
  struct sigaction previous {};
  counting.sa_handler = count_pipe_signal;
  sigaction(SIGPIPE, &counting, &previous);
  {
    auto server = start();
    pid_t pid = server->pid();
    kill(pid, SIGKILL);
    // Waiting until the process is gone or a zombie makes sure its end of the pipe is closed
    // before the call writes.
    while (!process_gone(pid))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(failure_of(*server, "get_error").server_lost());  // the write meets EPIPE
  }
  struct sigaction restored {};
  sigaction(SIGPIPE, &previous, &restored);
  // restored holds the disposition in force just before restoring, so this proves the library left
  // the program's own handler installed, and the zero count proves it was never run.
  EXPECT_EQ(restored.sa_handler, count_pipe_signal);
  EXPECT_EQ(pipe_signals, 0);
}

TEST_F(ZorvaneServerTest, ServerThatStopsAnsweringTimesOutAndIsEnded) {
  pid_t pid = server().pid();
  server().set_time_limit(std::chrono::milliseconds(200));
  // SIGSTOP leaves the process alive but silent, so only the 200 ms limit can end the wait.
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  auto started = Clock::now();
  EXPECT_TRUE(failure_of(server(), "get_error").server_lost());
  auto waited = Clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  // At least the limit and well under five seconds: the client waited for its own limit and then
  // ended the stopped process, which is reaped.
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_TRUE(reaped(pid));
}

TEST_F(ZorvaneServerTest, MalformedAnswerEndsTheServer) {
  // The script answers every input line with the same one-line JSON object, whatever was asked,
  // and the client must drop such a server as lost.
  std::ofstream(installation_.directory() + "garbage.exe")
      << "#!/usr/bin/python3\nimport sys\nfor line in sys.stdin:\n"
         "    sys.stdout.write('{\"risultato\": 1}\\n'); sys.stdout.flush()\n";
  chmod((installation_.directory() + "garbage.exe").c_str(), 0755);
  ZorvaneServer server(installation_.directory() + "garbage.exe", std::chrono::seconds(10));
  pid_t pid = server.pid();
  EXPECT_TRUE(failure_of(server, "get_error").server_lost());
  EXPECT_TRUE(reaped(pid));
}

TEST_F(ZorvaneServerTest, MissingExecutableCannotStart) {
  // A path with no file and a file that is not a program both fail in the constructor.
  EXPECT_THROW(ZorvaneServer(installation_.directory() + "assente.exe"), ZorvaneServerError);
  EXPECT_THROW(ZorvaneServer(installation_.directory() + "zorvane.db"), ZorvaneServerError);
}

TEST_F(ZorvaneServerTest, DestroyAndFreeEndAndReapTheProcess) {
  auto server = start();
  pid_t pid = server->pid();
  server->Destroy();
  EXPECT_FALSE(server->running());
  EXPECT_TRUE(reaped(pid));
  // Free after Destroy finds no process left, and a later call still reports the server as lost.
  server->Free();  // nothing left to end
  EXPECT_TRUE(failure_of(*server, "get_error").server_lost());

  pid_t second;
  {
    ZorvaneServer dropped(executable());
    second = dropped.pid();
  }
  // Leaving scope alone must end and reap the process.
  EXPECT_TRUE(reaped(second));
}

TEST_F(ZorvaneServerTest, ServerDiesWithTheProgram) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The server is started from a forked child, so it is this test's grandchild: it cannot be
  // waited for here, only watched until it is gone.
  pid_t program = fork();
  if (program == 0) {
    // A program that starts the server and ends abruptly, without releasing it.
    ZorvaneServer* server = new ZorvaneServer(executable());
    pid_t pid = server->pid();
    ssize_t written = write(report[1], &pid, sizeof pid);
    // _exit skips destructors and atexit handlers, so nothing in ZorvaneServer releases the
    // server.
    _exit(written == sizeof pid ? 0 : 1);
  }
  // With its write end closed here, read returns 0 instead of blocking if the child ends without
  // writing the pid.
  close(report[1]);
  pid_t server_pid = 0;
  ASSERT_EQ(read(report[0], &server_pid, sizeof server_pid),
            static_cast<ssize_t>(sizeof server_pid));
  close(report[0]);
  // Reaping the child program is what should make the server end.
  waitpid(program, nullptr, 0);
  auto give_up = Clock::now() + std::chrono::seconds(10);
  while (!process_gone(server_pid) && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(process_gone(server_pid));
}

}  // namespace
