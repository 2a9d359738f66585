// What the fuzz targets share: a check that libFuzzer reports as a crash,
// keeping the input that broke it, and a scratch directory of the process.
#ifndef VACCINAZIONI_FUZZ_FUZZ_SUPPORT_H_
#define VACCINAZIONI_FUZZ_FUZZ_SUPPORT_H_

#include <string>
#include <string_view>
#include <vector>

namespace fuzz_support {

// Prints `what` and aborts: libFuzzer stops and saves the input as a crash.
[[noreturn]] void fail(std::string_view what);

inline void check(bool holds, std::string_view what) {
  if (!holds)
    fail(what);
}

// A directory of this process under $TMPDIR (else /tmp), created at the
// first call and removed with everything in it when the process ends.
const std::string& scratch_directory();

// The pieces of `text` between the separators; n separators give n + 1 pieces.
std::vector<std::string> split(std::string_view text, char separator);

// True when `text` is well-formed UTF-8.
bool is_utf8(std::string_view text);

// `text` with each byte that begins no well-formed UTF-8 sequence replaced
// by U+FFFD, as the program's writers of UTF-8 files do.
std::string repaired_utf8(std::string_view text);

std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

// Names in a directory, sorted.
std::vector<std::string> directory_listing(const std::string& directory);

}  // namespace fuzz_support

#endif  // VACCINAZIONI_FUZZ_FUZZ_SUPPORT_H_
