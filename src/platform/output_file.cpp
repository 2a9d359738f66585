/*
 * Builds output in a mkstemp file in the target's directory, keeping small writes in a 256 KiB
 * buffer and sending large ones straight to the descriptor. A named file keeps its path and a
 * signal-removal guard until commit flushes it, sets the usual mode, closes it and renames it over
 * the target; otherwise the destructor unlinks it. size_ counts every byte accepted, and used_
 * counts only those still buffered.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/write_error.h"

namespace platform {
namespace {

constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

// Same directory as the target, so that the final rename stays within one file system.
std::string temporary_pattern(const std::string& target) {
  std::filesystem::path directory = std::filesystem::path(target).parent_path();
  if (directory.empty())
    directory = ".";
  return (directory / ".~out-XXXXXX").string();
}

// Writes every byte; 0, or the error that stopped it.
int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

// umask can only be read by setting it, so it is set to 0 and restored at once; a umask of 022
// gives 0644.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

OutputFileError::OutputFileError(const std::string& target, int error)
    : std::runtime_error(cannot_write_text(target, system_error_text(error))) {}

void OutputFile::raise_system_error(int error) const {
  throw OutputFileError(target_, error);
}

OutputFile::OutputFile(const std::string& target, Kind kind)
    : target_(target), buffer_(kBufferSize) {
  if (kind == Kind::kNamed) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored))
      raise_system_error(EISDIR);
  }
  std::string pattern = temporary_pattern(target);
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0)
    raise_system_error(errno);
  // The descriptor keeps the unnamed file alive with no directory entry.
  if (kind == Kind::kUnnamed) {
    ::unlink(pattern.c_str());
  } else {
    path_ = pattern;
    removal_ = std::make_unique<RemovedOnSignal>(path_);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0)
    ::close(fd_);
  if (!path_.empty())
    ::unlink(path_.c_str());
}

void OutputFile::write_through(const void* data, std::size_t size) {
  // Buffered bytes go first, so that the file keeps the order of the writes.
  flush();
  if (size >= buffer_.size()) {
    if (const int error = write_all(fd_, static_cast<const char*>(data), size); error != 0)
      raise_system_error(error);
    size_ += size;
  } else {
    write(data, size);
  }
}

void OutputFile::flush() {
  if (const int error = write_all(fd_, buffer_.data(), used_); error != 0)
    raise_system_error(error);
  used_ = 0;
}

void OutputFile::append(OutputFile& source) {
  // A source still in its buffer is copied from there.
  if (source.size_ == source.used_) {
    write(source.buffer_.data(), source.used_);
    return;
  }
  flush();
  source.flush();
  // The kernel copies within the file system; plain reads and writes serve
  // where it cannot.
  loff_t from = 0;
  const auto total = static_cast<loff_t>(source.size_);
  while (from < total) {
    const ssize_t copied = ::copy_file_range(source.fd_, &from, fd_, nullptr,
                                             static_cast<std::size_t>(total - from), 0);
    if (copied > 0)
      continue;
    if (copied < 0 && errno == EINTR)
      continue;
    // When nothing is copied or the copy is unsupported, the pread loop below resumes at from.
    if (copied == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
        errno == EOPNOTSUPP) {
      break;
    }
    raise_system_error(errno);
  }
  while (from < total) {
    const ssize_t got = ::pread(source.fd_, buffer_.data(),
                                std::min<std::size_t>(buffer_.size(), total - from), from);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      raise_system_error(got == 0 ? EIO : errno);
    if (const int error = write_all(fd_, buffer_.data(), static_cast<std::size_t>(got)); error != 0)
      raise_system_error(error);
    from += got;
  }
  size_ += source.size_;
}

void OutputFile::truncate() {
  used_ = 0;
  if (size_ == 0)
    return;
  // Writes go at the file position, so it is moved back to 0 as well.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
    raise_system_error(errno);
  size_ = 0;
}

void OutputFile::commit(const std::string& target) {
  flush();
  if (::fchmod(fd_, new_file_mode()) != 0)
    raise_system_error(errno);
  const int fd = fd_;
  // Cleared before close, so that the destructor never closes it again, even when close fails.
  fd_ = -1;
  if (::close(fd) != 0)
    raise_system_error(errno);
  if (std::rename(path_.c_str(), target.c_str()) != 0)
    raise_system_error(errno);
  // Cleared only after the rename succeeds; on failure path_ stays set and the destructor unlinks
  // the temporary file.
  path_.clear();
  removal_.reset();
}

}  // namespace platform
