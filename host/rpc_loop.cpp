#include "host/rpc_loop.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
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

namespace {

// True for a request the server answers from memory, without a statement:
// the probe, an attribute of the current record, a dataset's row count, row
// or attribute. Anything else may wait on the database.
bool answered_from_memory(const json_frame::Request& request) {
  const std::string& name = request.name;
  if (name == "get_error" || name == "leggi_attributo" || name == "utente_leggi_attributo")
    return true;
  return name == "call_method_pipe" && request.args.size() == 3 && request.args[1] != "carica";
}

std::string answer_request(host::HostServer& server,
                           const std::optional<json_frame::Request>& request) {
  if (!request)
    return json_frame::error(json_frame::kMalformed);
  try {
    return json_frame::result(server.answer(request->name, request->args));
  } catch (const std::exception& e) {
    return json_frame::error(e.what());
  }
}

std::optional<json_frame::Request> read_frame(std::string_view line) {
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return json_frame::read_request(line);
}

// Stops answering for good, as a server stuck in a request.
[[noreturn]] void hang() {
  for (;;)
    pause();
}

}  // namespace

std::string answer_frame(host::HostServer& server, std::string_view line) {
  return answer_request(server, read_frame(line));
}

void serve(host::HostServer& server, int in_fd, int out_fd, host::PlannedStop stop) {
  unsigned long frames = 0;
  std::string buffer;
  std::string answers;  // answers not yet written
  std::vector<char> chunk(size_t{64} * 1024);
  size_t scanned = 0;       // bytes of buffer already known to hold no newline
  bool discarding = false;  // inside a frame that is too long
  while (!server.finished()) {
    size_t newline = buffer.find('\n', scanned);
    if (newline == std::string::npos) {
      if (!write_all(out_fd, answers))
        return;
      answers.clear();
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
    if (++frames == stop.frame) {
      write_all(out_fd, answers);
      if (stop.hang)
        hang();
      _exit(1);
    }
    std::optional<json_frame::Request> request;
    if (!discarding)
      request = read_frame(std::string_view(buffer).substr(0, newline));
    if (!discarding && request && !answered_from_memory(*request)) {
      if (!write_all(out_fd, answers))
        return;
      answers.clear();
    }
    answers +=
        discarding ? json_frame::error("frame troppo lungo") : answer_request(server, request);
    discarding = false;
    buffer.erase(0, newline + 1);
    scanned = 0;
  }
  write_all(out_fd, answers);
}

}  // namespace rpc_loop
