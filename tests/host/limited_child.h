// Runs a piece of a test in a child process whose address space may grow by
// only a given headroom: code that builds far more memory than its input
// then fails to allocate in the child, instead of exhausting the machine,
// while code that keeps within bounds runs as usual.
#ifndef VACCINAZIONI_TESTS_HOST_LIMITED_CHILD_H_
#define VACCINAZIONI_TESTS_HOST_LIMITED_CHILD_H_

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

namespace host_test {

// AddressSanitizer reserves its shadow memory up front and cannot run under
// an address-space limit: the tests that need one are skipped there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceLimitWorks = false;
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif

// The text `body` returns, computed in a child whose address space may grow
// by `headroom` bytes past its size at the start. An exception out of the
// body gives "exception: " and its message; a child that does not finish
// gives "ended abnormally".
inline std::string run_with_memory_headroom(std::size_t headroom,
                                            const std::function<std::string()>& body) {
  int report[2];
  if (pipe(report) != 0)
    return "pipe failed";
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    std::string result;
    try {
      // Large blocks are mapped on their own, so that memory freed earlier
      // in the parent's heap does not widen the headroom.
      mallopt(M_MMAP_THRESHOLD, 128 * 1024);
      std::size_t pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      const rlimit limit{pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroom,
                         RLIM_INFINITY};
      setrlimit(RLIMIT_AS, &limit);
      result = body();
    } catch (const std::exception& e) {
      result = std::string("exception: ") + e.what();
    } catch (...) {
      result = "exception";
    }
    std::size_t done = 0;
    while (done < result.size()) {
      ssize_t n = write(report[1], result.data() + done, result.size() - done);
      if (n <= 0)
        _exit(1);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(report[1]);
  std::string result;
  char chunk[4096];
  ssize_t n;
  while ((n = read(report[0], chunk, sizeof chunk)) > 0)
    result.append(chunk, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "ended abnormally";
  return result;
}

}  // namespace host_test

#endif  // VACCINAZIONI_TESTS_HOST_LIMITED_CHILD_H_
