// What /proc says of processes and their groups, for the tests that check
// that nothing of the program outlives it.
#ifndef VACCINAZIONI_TESTS_SUPPORT_PROCESS_GROUP_H_
#define VACCINAZIONI_TESTS_SUPPORT_PROCESS_GROUP_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <vector>

namespace test_support {

// The process group of a process; -1 when it is gone.
pid_t group_of(pid_t pid);

// The processes of a group that still run, as /proc shows them now. A
// zombie (ended, its status not yet collected) does not run.
std::vector<pid_t> running_in_group(pid_t group);

// Asks `done` again and again until it holds or `limit` has passed; its last answer.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_PROCESS_GROUP_H_
