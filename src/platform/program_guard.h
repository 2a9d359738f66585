// What the program arranges so that its end, however it comes, leaves no
// patient data behind: no core dump, no temporary file, no child process.
//
// The program's files in progress (a hidden file beside its target, the
// private directory of a render) are registered while they exist. SIGTERM,
// SIGINT and SIGHUP remove every registered path and then end the program
// as the signal would have. A SIGKILL runs nothing in the program, so a
// child program that works for it (FOP) runs in a GuardedGroup: a small
// warden process notices the program's end through a pipe that only the
// program holds open, kills the whole group and removes the paths that
// were registered when the group was made.
//
// The registry is a fixed table of fixed buffers with atomic states, so
// that a signal handler and a freshly forked warden may read it: they call
// nothing that allocates or locks.
#ifndef VACCINAZIONI_PLATFORM_PROGRAM_GUARD_H_
#define VACCINAZIONI_PLATFORM_PROGRAM_GUARD_H_

#include <sys/types.h>

#include <string>

namespace platform {

// Once, first thing in the program (window and batch mode alike):
// - the process is not dumpable and may write no core file, since its
//   memory holds the password and patients' data;
// - SIGXFSZ is ignored: a file that grows past the size limit fails its
//   write with "File too large", which the writer reports and cleans up,
//   instead of the program dying with a partial file left;
// - SIGTERM, SIGINT and SIGHUP remove the registered paths before the
//   program ends. A signal that the program was started with ignored (a
//   job started with nohup or in the background of a script) stays ignored.
void guard_program();

// A temporary file or directory, registered for the life of the object:
// removed when a signal ends the program (files first, then directories,
// which go only when empty). Register a path before creating it where its
// name is known in advance. When the table is full or the path too long the
// path is not registered: the program works on, unguarded.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_;
};

// A process group for child programs that must not outlive the program.
// The group's leader is the warden, a fork of the program that waits for
// the program's end; spawn the children into id() (POSIX_SPAWN_SETPGROUP).
// When the program ends without destroying the object, by any signal, the
// warden kills every member, waits for them to be gone, and removes the
// paths that were registered before the group was made.
class GuardedGroup {
 public:
  GuardedGroup();
  // Kills what is left of the group (the warden with it) and reaps the warden.
  ~GuardedGroup();
  GuardedGroup(const GuardedGroup&) = delete;
  GuardedGroup& operator=(const GuardedGroup&) = delete;

  // False when no warden could be started (no process or pipe left).
  bool ok() const { return warden_ > 0; }
  pid_t id() const { return warden_; }

 private:
  pid_t warden_ = -1;
  int link_ = -1;  // the program's end of the pipe the warden reads
};

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_PROGRAM_GUARD_H_
