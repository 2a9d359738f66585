// Buffered binary output to temporary files placed beside a target file.
//
// A workbook is built aside and moved over its target name only when it is
// complete, so that a failure half-way never leaves a truncated file where a
// good one stood. I/O failures raise BIFFRecs::EXLSError with the system's
// error text.
#ifndef VACCINAZIONI_XLS_OUTPUT_FILE_H_
#define VACCINAZIONI_XLS_OUTPUT_FILE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace output_file {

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
  // when it has none).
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

  // Bytes written so far.
  std::uint64_t size() const { return size_; }

  // Appends every byte of `source` to this file.
  void append(OutputFile& source);

  // Completes a named file and moves it over `target`, replacing any file of
  // that name. The file gets the permissions of a newly created file.
  void commit(const std::string& target);

 private:
  void write_through(const void* data, std::size_t size);
  void flush();

  int fd_ = -1;
  std::string path_;  // empty for an unnamed file or once committed
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace output_file

#endif  // VACCINAZIONI_XLS_OUTPUT_FILE_H_
