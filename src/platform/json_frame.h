// The frames between the program and the host server: one JSON object per
// line. A request is {"name":text,"args":[text,...]}; an answer is
// {"result":text} or {"error":text}.
//
// Frames are written here directly and read here when they have the compact
// form written here; any other spelling of valid JSON (spaces, other key
// order, \u escapes) is read event by event through nlohmann-json, which also
// rejects what is not JSON. Only the texts of the frame are kept, so a line
// never builds a document larger than itself: members other than the
// frame's are read past, and a line nesting deeper than 16 levels, or a
// request of more than 64 arguments, is refused. The writer refuses such a
// request too, with the reader's message, so that no frame is sent that the
// server would refuse. Text that is not valid UTF-8 is written with U+FFFD
// in place of each bad byte, so that every frame written is valid JSON.
#ifndef VACCINAZIONI_PLATFORM_JSON_FRAME_H_
#define VACCINAZIONI_PLATFORM_JSON_FRAME_H_

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace json_frame {

struct Request {
  std::string name;
  std::vector<std::string> args;
};

struct Answer {
  bool is_error = false;
  std::string text;  // the result, or the error message
};

// More arguments than any request has: a frame with more is refused, so that
// a line of empty texts cannot build a list far larger than itself.
inline constexpr std::size_t kMaxArgs = 64;

// What the server answers to a line that is not a frame it reads, and what
// the writer raises for a request it will not write.
inline constexpr const char* kMalformed = "frame malformato";

// A request that no reader would take: more than kMaxArgs arguments.
class FrameError : public std::length_error {
 public:
  FrameError() : std::length_error(kMalformed) {}
};

// Each frame ends with "\n". request raises FrameError beyond kMaxArgs.
std::string request(std::string_view name, const std::vector<std::string>& args);
std::string result(std::string_view text);
std::string error(std::string_view text);

// Reads a frame (without its line end); nullopt when it is not JSON of that
// shape. A request may leave "args" out (no arguments); extra members are ignored.
std::optional<Request> read_request(std::string_view line);
std::optional<Answer> read_answer(std::string_view line);

// Appends `text` as a JSON string literal, quotes included.
void append_string(std::string& out, std::string_view text);

}  // namespace json_frame

#endif  // VACCINAZIONI_PLATFORM_JSON_FRAME_H_
