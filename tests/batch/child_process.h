// Runs a program as a child process, as a scheduled job would: a whole
// environment given (nothing inherited), standard input fed from a text,
// standard output and error kept apart; or on a pseudo-terminal, as a
// person at a terminal would run it.
#ifndef VACCINAZIONI_TESTS_BATCH_CHILD_PROCESS_H_
#define VACCINAZIONI_TESTS_BATCH_CHILD_PROCESS_H_

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace batch_test {

struct ChildOptions {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // "NAME=value": the child's whole environment
  std::string input;                     // standard input, closed after it
  // Called again and again while the child runs.
  std::function<void(pid_t)> while_running;
};

// How long a child may run before it is killed: a hung run fails its
// test instead of hanging the suite.
inline constexpr int kChildDeadlineSeconds = 300;

struct ChildRun {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string out;
  std::string err;  // on a terminal everything is in `out`
};

ChildRun RunChild(const ChildOptions& options);

// On a pseudo-terminal that is its standard input, output and error: the
// input is typed once `prompt` has appeared in what it wrote.
ChildRun RunOnTerminal(const ChildOptions& options, const std::string& prompt);

// The argument lists (NUL bytes as blanks) and environments of a process
// and of every process below it, as /proc shows them now.
std::set<std::string> ArgumentsAndEnvironmentsBelow(pid_t root);

}  // namespace batch_test

#endif  // VACCINAZIONI_TESTS_BATCH_CHILD_PROCESS_H_
