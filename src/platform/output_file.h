// Buffered binary output to files placed beside a target file: write beside
// the target, then replace it.
//
// A file the program produces (a workbook, the regional upload file, a
// summary) is built aside and moved over its target name only when it is
// complete, so that a failure half-way never leaves a truncated file where a
// good one stood, and never a stray file under the target's name; a signal
// that ends the program removes it too (program_guard.h). Every I/O failure
// raises OutputFileError, which names the target and says why in Italian.
#ifndef VACCINAZIONI_PLATFORM_OUTPUT_FILE_H_
#define VACCINAZIONI_PLATFORM_OUTPUT_FILE_H_

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_guard.h"

namespace platform {

// A failure to create, write or complete an output file; what() is
// "Impossibile scrivere <target>: <reason>" (write_error.h), as "...: cartella
// inesistente" or "...: è una cartella".
class OutputFileError : public std::runtime_error {
 public:
  OutputFileError(const std::string& target, int error);
};

// The mode of a file the user saves (a workbook, a PDF, the regional file):
// 0666 less the umask, as any program's new file. Files the program keeps
// for itself stay 0600.
mode_t new_file_mode();

// Where a writer puts bytes, in order.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(const void* data, std::size_t size) = 0;
};

class OutputFile : public ByteSink {
 public:
  enum class Kind {
    kNamed,    // a hidden file that commit() renames to the target
    kUnnamed,  // scratch space, removed from the directory at once
  };

  // Creates a new file in the directory of `target` (the current directory
  // when it has none). A named file refuses a target that is an existing
  // directory, which commit() could never replace.
  OutputFile(const std::string& target, Kind kind);
  // Closes the file; a named file that was not committed is removed.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(const void* data, std::size_t size) override {
    if (size <= buffer_.size() - used_) {
      std::copy_n(static_cast<const char*>(data), size, buffer_.data() + used_);
      used_ += size;
      size_ += size;
    } else {
      write_through(data, size);
    }
  }
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

  // Bytes written so far.
  std::uint64_t size() const { return size_; }

  // Appends every byte of `source` to this file.
  void append(OutputFile& source);

  // Empties the file, to be written again from its start.
  void truncate();

  // Completes a named file and moves it over `target`, replacing any file of
  // that name. The file gets the permissions of a newly created file.
  void commit(const std::string& target);

 private:
  void write_through(const void* data, std::size_t size);
  void flush();

  [[noreturn]] void raise_system_error(int error) const;

  std::string target_;  // the name the file is for, as errors give it
  int fd_ = -1;
  std::string path_;                          // empty for an unnamed file or once committed
  std::unique_ptr<RemovedOnSignal> removal_;  // while path_ names a file
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_OUTPUT_FILE_H_
