/*
 * Helpers shared by the fuzz targets. fail prints the failed check and aborts, so the fuzzer
 * records a crash. The scratch directory is made on first use and removed at normal exit. The file
 * readers and writers call fail instead of returning errors. repaired_utf8 and is_utf8 judge UTF-8
 * by a decode and re-encode through the platform code page functions.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"

namespace fuzz_support {
namespace {

// The scratch directory, removed when the process ends normally (libFuzzer
// ends with exit() after its runs).
class ScratchDirectory {
 public:
  // TMPDIR is used only when it is set and non-empty; mkdtemp rewrites the X's in place, which is
  // why the string's own buffer is passed.
  ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vaccinazioni-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      fail("cannot create the scratch directory " + pattern);
    path_ = pattern;
  }
  ~ScratchDirectory() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

void fail(std::string_view what) {
  std::fprintf(stderr, "\nfuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  // abort skips static destructors, so the scratch directory stays behind after a failed check.
  std::abort();
}

const std::string& scratch_directory() {
  // As a function-local static, it is created on the first call only, with thread-safe
  // initialisation, and destroyed at normal exit.
  static const ScratchDirectory directory;
  return directory.path();
}

// n separators give n + 1 pieces: "a,,b" gives "a", "", "b", and an empty text gives one empty
// piece.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t found = text.find(separator); found != std::string_view::npos;
       found = text.find(separator, start)) {
    pieces.emplace_back(text.substr(start, found - start));
    start = found + 1;
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

// Malformed bytes come out as whatever code points the decoder yields for them, encoded again.
std::string repaired_utf8(std::string_view text) {
  std::string out;
  for (char32_t c : platform::utf8_to_code_points(text))
    platform::append_utf8(out, c);
  return out;
}

bool is_utf8(std::string_view text) {
  // Text is well-formed exactly when a repair leaves it unchanged.
  return repaired_utf8(text) == text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush result reports whether every earlier write succeeded, and trunc replaces any old
  // contents.
  if (!out.flush())
    fail("cannot write " + path);
}

std::vector<std::string> directory_listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // Sorting makes the result independent of the filesystem's iteration order; only file names are
  // kept, not full paths.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fuzz_support
