// How the program ends, from outside, on the real `vaccinazioni`: killed
// in the middle of a render it leaves no process, no hidden PDF and no
// temporary folder; it is not dumpable, in the batch mode and the window
// alike; a file over the size limit is a write error that says why.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch_fixture.h"
#include "support/process_group.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

class ProgramEndTest : public BatchTest {
 protected:
  // The names in the output directory that start with a dot.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> hidden;
    for (const std::string& name : Listing()) {
      if (name[0] == '.')
        hidden.push_back(name);
    }
    return hidden;
  }
};

class KilledDuringARender : public ProgramEndTest, public ::testing::WithParamInterface<int> {};

// A stand-in for FOP that behaves as the real one in the middle of a
// render: a script that has begun the PDF and waits for its java (a
// sleep). It notes its process id and, once java runs, that it started.
TEST_P(KilledDuringARender, LeavesNoProcessNoHiddenPdfAndNoTemporaryFolder) {
  fs::create_directories(Out("bin"));
  fs::create_directories(Out("tmp"));
  const std::string pid_file = Out("fop.pid");
  const std::string started = Out("fop.avviato");
  std::ofstream(Out("bin/fop")) << "#!/bin/sh\n"
                                << "echo $$ > '" << pid_file << "'\n"
                                << "printf '%%PDF-1.4 in corso' > \"$7\"\n"
                                << "sleep 300 &\n"
                                << "echo avviato > '" << started << "'\n"
                                << "wait\n";
  fs::permissions(Out("bin/fop"), fs::perms::owner_all);
  std::vector<std::string> environment = Environment(registry_, Out("bin") + ":/usr/bin:/bin");
  environment.push_back("TMPDIR=" + Out("tmp"));

  pid_t fop_group = -1;
  const ChildRun run =
      Batch({"--utente", kTitolare, "--comando", "estrai", "--riepilogo", Out("riepilogo.pdf")},
            std::string(kPassword) + "\n", environment, [&](pid_t program) {
              if (fop_group != -1 || !fs::exists(started))
                return;
              fop_group = test_support::group_of(std::stoi("0" + FileBytes(pid_file)));
              kill(program, GetParam());
            });
  ASSERT_GT(fop_group, 0) << "FOP never started: " << run.err;
  ASSERT_NE(fop_group, getpgrp()) << "FOP ran in the group of the program's starter";
  EXPECT_EQ(run.status, -1) << "the program ended by itself: " << run.err;

  auto nothing_left = [&] {
    return test_support::running_in_group(fop_group).empty() && Hidden().empty() &&
           fs::is_empty(Out("tmp"));
  };
  EXPECT_TRUE(test_support::eventually(nothing_left));
  EXPECT_EQ(test_support::running_in_group(fop_group), std::vector<pid_t>{});
  EXPECT_EQ(Hidden(), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(Out("tmp")));
  EXPECT_FALSE(fs::exists(Out("riepilogo.pdf")));
  kill(-fop_group, SIGKILL);  // what a failure above left
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledDuringARender, ::testing::Values(SIGTERM, SIGINT, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// A line of /proc/<pid>/status after its name ("Name:", "Uid:"), "" when gone.
std::string StatusLine(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) {
      std::istringstream value(line.substr(name.size()));
      std::string first;
      value >> first;
      return first;
    }
  }
  return "";
}

// The owner of the process's files in /proc: the process's own user, or
// root when it is not dumpable. -1 when it is gone.
long ProcOwner(pid_t pid) {
  struct stat info {};
  if (stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &info) != 0)
    return -1;
  return static_cast<long>(info.st_uid);
}

// Starts the program as a user other than root (nobody when the tests run
// as root), so that root's ownership of its /proc files tells it apart;
// its standard input is a pipe nobody writes to, so that it waits there.
pid_t StartAsAnotherUser(std::vector<std::string> argv, std::vector<std::string> environment,
                         int& input) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  std::vector<char*> args, envs;
  for (std::string& text : argv)
    args.push_back(text.data());
  args.push_back(nullptr);
  for (std::string& text : environment)
    envs.push_back(text.data());
  envs.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(126);
    execve(args[0], args.data(), envs.data());
    _exit(127);
  }
  close(fds[0]);
  input = fds[1];
  return pid;
}

struct DumpableCase {
  const char* name;
  std::vector<std::string> arguments;  // the first is the program; "PROGRAM" for vaccinazioni
  const char* shown_as;                // the process's name once it runs
  bool dumpable;
};

class Dumpable : public ProgramEndTest, public ::testing::WithParamInterface<DumpableCase> {};

TEST_P(Dumpable, OnlyTheProgramIsNot) {
  std::vector<std::string> argv = GetParam().arguments;
  if (argv[0] == "PROGRAM")
    argv[0] = Program();
  int input = -1;
  const pid_t pid =
      StartAsAnotherUser(argv,
                         {"PATH=/usr/bin:/bin", "HOME=/tmp", "QT_QPA_PLATFORM=offscreen",
                          "VACCINAZIONI_REGISTRY=/nessun-registro.reg"},
                         input);
  ASSERT_GT(pid, 0);
  long owner = -1;
  long user = -1;
  // The process runs as itself once it is the program; the program makes
  // itself not dumpable at its start.
  test_support::eventually([&] {
    if (StatusLine(pid, "Name:") != GetParam().shown_as)
      return false;
    user = std::stol("0" + StatusLine(pid, "Uid:"));
    owner = ProcOwner(pid);
    return owner != user || GetParam().dumpable;
  });
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(input);
  ASSERT_NE(user, 0) << "the process never ran as another user than root";
  EXPECT_EQ(owner, GetParam().dumpable ? user : 0) << "user " << user;
}

INSTANTIATE_TEST_SUITE_P(
    Processes, Dumpable,
    ::testing::Values(DumpableCase{"BatchMode",
                                   {"PROGRAM", "--batch", "--comando", "estrai", "--excel",
                                    "/tmp/e.xls"},
                                   "vaccinazioni",
                                   false},
                      DumpableCase{"Window", {"PROGRAM"}, "vaccinazioni", false},
                      DumpableCase{"AnyOtherProgram", {"/bin/sleep", "60"}, "sleep", true}),
    [](const ::testing::TestParamInfo<DumpableCase>& info) {
      return std::string(info.param.name);
    });

// Past the size limit the workbook is not written, the program says why and
// goes on to its end, and leaves no hidden file behind.
TEST_F(ProgramEndTest, AFileOverTheSizeLimitIsNotWrittenAndSaysWhy) {
  ChildOptions options;
  options.program = "/usr/bin/prlimit";
  options.arguments = {"--fsize=8192", Program(), "--batch",
                       "--utente",     kTitolare, "--comando",
                       "estrai",       "--excel", Out("vaccinazioni.xls")};
  options.environment = Environment(registry_);
  options.input = std::string(kPassword) + "\n";
  const ChildRun run = RunChild(options);
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(
      run.err.find("Impossibile scrivere " + Out("vaccinazioni.xls") + ": file troppo grande"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Listing(), std::vector<std::string>{});
}

}  // namespace
}  // namespace batch_test
