#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

[[noreturn]] void raise_system_error(int error = errno) {
  throw OutputFileError(std::strerror(error));
}

std::string temporary_pattern(const std::string& target) {
  std::filesystem::path directory = std::filesystem::path(target).parent_path();
  if (directory.empty())
    directory = ".";
  return (directory / ".~out-XXXXXX").string();
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      raise_system_error();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& target, Kind kind) : buffer_(kBufferSize) {
  if (kind == Kind::kNamed) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored))
      raise_system_error(EISDIR);
  }
  std::string pattern = temporary_pattern(target);
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0)
    raise_system_error();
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
  flush();
  if (size >= buffer_.size()) {
    write_all(fd_, static_cast<const char*>(data), size);
    size_ += size;
  } else {
    write(data, size);
  }
}

void OutputFile::flush() {
  write_all(fd_, buffer_.data(), used_);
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
    if (copied == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
        errno == EOPNOTSUPP) {
      break;
    }
    raise_system_error();
  }
  while (from < total) {
    const ssize_t got = ::pread(source.fd_, buffer_.data(),
                                std::min<std::size_t>(buffer_.size(), total - from), from);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      raise_system_error(got == 0 ? EIO : errno);
    write_all(fd_, buffer_.data(), static_cast<std::size_t>(got));
    from += got;
  }
  size_ += source.size_;
}

void OutputFile::truncate() {
  used_ = 0;
  if (size_ == 0)
    return;
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
    raise_system_error();
  size_ = 0;
}

void OutputFile::commit(const std::string& target) {
  flush();
  if (::fchmod(fd_, new_file_mode()) != 0)
    raise_system_error();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    raise_system_error();
  if (std::rename(path_.c_str(), target.c_str()) != 0)
    raise_system_error();
  path_.clear();
  removal_.reset();
}

}  // namespace platform
