// The program's guard, each case in a forked child that plays the program:
// what a signal that ends it leaves behind, what a size limit does to a
// file being written, and what a guarded process group does when the
// program is killed or ends it.
#include "platform/program_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "support/process_group.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A forked child that runs `body` and then exits with status 0. It tells
// the test what it did through `report`, one line at a time.
class Child {
 public:
  explicit Child(const std::function<void(int report)>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    report_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && status_ == -1) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (report_ >= 0)
      close(report_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // The next line the child reported, without its end; "" when it ended first.
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(report_, &c, 1) == 1 && c != '\n')
      line += c;
    return line;
  }

  // The raw wait status.
  int Wait() {
    while (status_ == -1 && waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  int status_ = -1;
};

void Report(int report, const std::string& line) {
  const std::string text = line + "\n";
  if (write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    _exit(3);
}

class ProgramGuardTest : public ::testing::Test {
 protected:
  ProgramGuardTest() {
    std::string pattern = (fs::temp_directory_path() / "guard-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      directory_ = pattern;
  }
  ~ProgramGuardTest() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  std::string path(const std::string& name) const { return (directory_ / name).string(); }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory_))
      names.push_back(fs::relative(entry.path(), directory_).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path directory_;
};

std::string Disposition(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  if (current.sa_handler == SIG_IGN)
    return "ignorato";
  return current.sa_handler == SIG_DFL ? "predefinito" : "gestito";
}

// A signal the program was started with ignored (SIGHUP under nohup) stays
// ignored; the others that end it are handled.
TEST_F(ProgramGuardTest, TheProcessIsNotDumpableAndItsSignalsAreSet) {
  Child child([](int report) {
    signal(SIGHUP, SIG_IGN);
    guard_program();
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    Report(report, "dumpable " + std::to_string(prctl(PR_GET_DUMPABLE)) + ", core " +
                       std::to_string(core.rlim_cur) + "/" + std::to_string(core.rlim_max));
    for (int signal_number : {SIGXFSZ, SIGTERM, SIGINT, SIGHUP})
      Report(report, std::string(sigabbrev_np(signal_number)) + " " + Disposition(signal_number));
  });
  EXPECT_EQ(child.ReadLine(), "dumpable 0, core 0/0");
  EXPECT_EQ(child.ReadLine(), "XFSZ ignorato");
  EXPECT_EQ(child.ReadLine(), "TERM gestito");
  EXPECT_EQ(child.ReadLine(), "INT gestito");
  EXPECT_EQ(child.ReadLine(), "HUP ignorato");
  EXPECT_EQ(child.Wait(), 0);
}

class EndingSignal : public ProgramGuardTest, public ::testing::WithParamInterface<int> {};

// A render's private directory with its file, a workbook being written
// beside its target, and a file whose registration was given up: only the
// last stays, and the program ends as the signal ends it.
TEST_P(EndingSignal, RemovesTheFilesInProgressAndEndsTheProgram) {
  const std::string render = path("render");
  const std::string fo_file = path("render/documento.fo");
  const std::string kept = path("salvato.csv");
  const std::string workbook = path("vaccinazioni.xls");
  Child child([&](int report) {
    guard_program();
    RemovedOnSignal render_removal(render);
    mkdir(render.c_str(), 0700);
    RemovedOnSignal fo_removal(fo_file);
    std::ofstream(fo_file) << "<fo:root/>";
    {
      RemovedOnSignal given_up(kept);
      std::ofstream(kept) << "scritto";
    }
    OutputFile out(workbook, OutputFile::Kind::kNamed);
    out.write("BIFF");
    Report(report, "pronto");
    pause();
  });
  ASSERT_EQ(child.ReadLine(), "pronto");
  const std::vector<std::string> before = Listing();
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[0].rfind(".~out-", 0), 0u) << "the workbook in progress: " << before[0];

  kill(child.pid(), GetParam());
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_EQ(Listing(), (std::vector<std::string>{"salvato.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// Past the size limit a write fails with the system's text; the writer
// reports it and removes its hidden file, and the program goes on.
TEST_F(ProgramGuardTest, AFileOverTheSizeLimitIsAWriteError) {
  const std::string workbook = path("grande.xls");
  Child child([&](int report) {
    guard_program();
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &size);
    try {
      OutputFile out(workbook, OutputFile::Kind::kNamed);
      out.write(std::string(std::size_t{64} * 1024, 'x'));
      out.commit(workbook);
      Report(report, "scritto");
    } catch (const OutputFileError& e) {
      Report(report, e.what());
    }
  });
  EXPECT_EQ(child.ReadLine(), "Impossibile scrivere " + workbook + ": file troppo grande");
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Listing(), std::vector<std::string>{});
}

// Starts `sleep 300` in the group, writing nowhere (a test runner waits for
// whoever holds its output); its process id.
pid_t SleepIn(pid_t group) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, group);
  char sleep[] = "sleep";
  char seconds[] = "300";
  char* argv[] = {sleep, seconds, nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "sleep", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// A program killed outright runs nothing: its warden kills the group and
// removes the files that were registered when the group was made.
TEST_F(ProgramGuardTest, AKilledProgramTakesItsGroupAndItsFilesWithIt) {
  const std::string partial = path(".riepilogo.pdf.AbC123");
  Child child([&](int report) {
    guard_program();
    RemovedOnSignal partial_removal(partial);
    std::ofstream(partial) << "%PDF-1.4 in corso";
    GuardedGroup group;
    if (!group.ok() || SleepIn(group.id()) < 0)
      _exit(2);
    Report(report, std::to_string(group.id()));
    pause();
  });
  const pid_t group = std::stoi("0" + child.ReadLine());
  ASSERT_GT(group, 0);
  EXPECT_EQ(test_support::running_in_group(group).size(), 2u) << "the warden and sleep";

  kill(child.pid(), SIGKILL);
  child.Wait();
  EXPECT_TRUE(test_support::eventually(
      [&] { return test_support::running_in_group(group).empty() && !fs::exists(partial); }));
  EXPECT_EQ(test_support::running_in_group(group), std::vector<pid_t>{});
  EXPECT_EQ(Listing(), std::vector<std::string>{});
  kill(-group, SIGKILL);  // what a failure above left
}

// The program's own end of the group kills what is left in it and leaves
// the files to the program.
TEST_F(ProgramGuardTest, AGroupEndedByTheProgramKillsWhatIsLeftAndRemovesNothing) {
  const std::string partial = path(".riepilogo.pdf.AbC123");
  RemovedOnSignal partial_removal(partial);
  std::ofstream(partial) << "%PDF-1.4 in corso";
  pid_t leftover = -1;
  {
    GuardedGroup group;
    ASSERT_TRUE(group.ok());
    EXPECT_NE(group.id(), getpgrp());
    leftover = SleepIn(group.id());
    ASSERT_GT(leftover, 0);
    EXPECT_EQ(test_support::group_of(leftover), group.id());
  }
  int status = 0;
  ASSERT_EQ(waitpid(leftover, &status, 0), leftover);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(Listing(), std::vector<std::string>{".riepilogo.pdf.AbC123"});
}

}  // namespace
}  // namespace platform
