#include "host/rpc_loop.h"

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <vector>

namespace rpc_loop {
namespace {

using nlohmann::json;

// A longer request is refused whole, so that a runaway client cannot make the
// server hold an unbounded line.
constexpr size_t kMaxFrameBytes = 64 * 1024 * 1024;

std::string dump(const json& frame) {
  return frame.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string error_frame(std::string_view message) {
  return dump(json{{"error", std::string(message)}});
}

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
  json request = json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object())
    return error_frame("frame malformato");
  auto name = request.find("name");
  auto args = request.find("args");
  if (name == request.end() || !name->is_string())
    return error_frame("frame senza nome");
  std::vector<std::string> texts;
  if (args != request.end()) {
    if (!args->is_array())
      return error_frame("argomenti non validi");
    for (const json& arg : *args) {
      if (!arg.is_string())
        return error_frame("argomenti non validi: solo testi");
      texts.push_back(arg.get<std::string>());
    }
  }
  try {
    return dump(json{{"result", server.answer(name->get<std::string>(), texts)}});
  } catch (const std::exception& e) {
    return error_frame(e.what());
  }
}

void serve(host::HostServer& server, int in_fd, int out_fd) {
  std::string buffer;
  std::vector<char> chunk(64 * 1024);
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
    std::string answer = discarding
                             ? error_frame("frame troppo lungo")
                             : answer_frame(server, std::string_view(buffer).substr(0, newline));
    discarding = false;
    buffer.erase(0, newline + 1);
    scanned = 0;
    answer += '\n';
    if (!write_all(out_fd, answer))
      return;
  }
}

}  // namespace rpc_loop
