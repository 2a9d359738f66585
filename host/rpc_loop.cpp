#include "host/rpc_loop.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/json_frame.h"

namespace rpc_loop {
namespace {

// A longer request is refused whole, so that a runaway client cannot make the
// server hold an unbounded line.
constexpr size_t kMaxFrameBytes = size_t{64} * 1024 * 1024;

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string answer_frame(host::HostServer& server, std::string_view line) {
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  std::optional<json_frame::Request> request = json_frame::read_request(line);
  if (!request)
    return json_frame::error(json_frame::kMalformed);
  try {
    return json_frame::result(server.answer(request->name, request->args));
  } catch (const std::exception& e) {
    return json_frame::error(e.what());
  }
}

void serve(host::HostServer& server, int in_fd, int out_fd, unsigned long end_at_request) {
  unsigned long frames = 0;
  std::string buffer;
  std::vector<char> chunk(size_t{64} * 1024);
  size_t scanned = 0;       // bytes of buffer already known to hold no newline
  bool discarding = false;  // inside a frame that is too long
  while (!server.finished()) {
    size_t newline = buffer.find('\n', scanned);
    if (newline == std::string::npos) {
      scanned = buffer.size();
      if (buffer.size() > kMaxFrameBytes) {
        discarding = true;
        buffer.clear();
        scanned = 0;
      }
      ssize_t n = read(in_fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return;  // the client is gone
      buffer.append(chunk.data(), static_cast<size_t>(n));
      continue;
    }
    if (++frames == end_at_request)
      _exit(1);
    std::string answer = discarding
                             ? json_frame::error("frame troppo lungo")
                             : answer_frame(server, std::string_view(buffer).substr(0, newline));
    discarding = false;
    buffer.erase(0, newline + 1);
    scanned = 0;
    if (!write_all(out_fd, answer))
      return;
  }
}

}  // namespace rpc_loop
