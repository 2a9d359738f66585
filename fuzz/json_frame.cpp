// The frames between the program and the host server.
//
// The input is read as a line of either side: what is read must be what a
// general JSON reader makes of the line, and written again it must read back
// the same. The input's bytes are also written as texts (the pieces between
// commas: a name and its arguments, a result, an error): every frame written
// is one line of JSON that reads back as those texts, with U+FFFD in place of
// each byte that is not UTF-8, in its compact form and in other spellings;
// a request of more arguments than the reader takes is refused by the writer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/json_frame.h"

namespace {

using fuzz_support::check;
using json = nlohmann::json;

// Deepest nesting that a frame read may have.
constexpr int kMaxDepth = 16;
using json_frame::kMaxArgs;

int depth_of(const json& value) {
  int deepest = 0;
  if (value.is_structured()) {
    for (const json& item : value)
      deepest = std::max(deepest, depth_of(item));
    return deepest + 1;
  }
  return 0;
}

// The line as a general JSON reader takes it; nothing when it is not JSON,
// nests deeper than a frame may, or names a member of the top object twice:
// both readers keep the last, but the frame reader refuses the line at an
// "args" of more than 64 arguments even when a later one replaces it.
std::optional<json> general_reading(const std::string& line) {
  std::set<std::string> top_keys;
  bool repeated_key = false;
  json::parser_callback_t note_keys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1 && !top_keys.insert(parsed).second)
      repeated_key = true;
    return true;
  };
  json value = json::parse(line, note_keys, false);
  if (value.is_discarded() || repeated_key || depth_of(value) > kMaxDepth)
    return std::nullopt;
  return value;
}

// The request that the general reading holds, as the frame reader must read it.
std::optional<json_frame::Request> expected_request(const json& value) {
  if (!value.is_object() || !value.contains("name") || !value["name"].is_string())
    return std::nullopt;
  json_frame::Request request{value["name"].get<std::string>(), {}};
  if (value.contains("args")) {
    const json& args = value["args"];
    if (!args.is_array() || args.size() > kMaxArgs)
      return std::nullopt;
    for (const json& arg : args) {
      if (!arg.is_string())
        return std::nullopt;
      request.args.push_back(arg.get<std::string>());
    }
  }
  return request;
}

std::optional<json_frame::Answer> expected_answer(const json& value) {
  if (!value.is_object())
    return std::nullopt;
  if (value.contains("result") && value["result"].is_string())
    return json_frame::Answer{false, value["result"].get<std::string>()};
  if (value.contains("error") && value["error"].is_string())
    return json_frame::Answer{true, value["error"].get<std::string>()};
  return std::nullopt;
}

bool same(const json_frame::Request& a, const json_frame::Request& b) {
  return a.name == b.name && a.args == b.args;
}

bool same(const json_frame::Answer& a, const json_frame::Answer& b) {
  return a.is_error == b.is_error && a.text == b.text;
}

// A frame written: one line, its end the only line break.
std::string line_of(const std::string& frame) {
  check(!frame.empty() && frame.back() == '\n', "a frame ends with a line break");
  std::string line = frame.substr(0, frame.size() - 1);
  check(line.find_first_of("\r\n") == std::string::npos, "a frame is one line");
  return line;
}

// Reading the input line: the frame reader agrees with the general reader
// where that one applies, and a frame read is written and read back the same.
void check_reading(const std::string& line) {
  const std::optional<json_frame::Request> request = json_frame::read_request(line);
  const std::optional<json_frame::Answer> answer = json_frame::read_answer(line);
  if (std::optional<json> value = general_reading(line)) {
    const std::optional<json_frame::Request> wanted_request = expected_request(*value);
    check(request.has_value() == wanted_request.has_value(), "a request is read as JSON reads it");
    if (request)
      check(same(*request, *wanted_request), "a request's texts are those JSON reads");
    const std::optional<json_frame::Answer> wanted_answer = expected_answer(*value);
    check(answer.has_value() == wanted_answer.has_value(), "an answer is read as JSON reads it");
    if (answer)
      check(same(*answer, *wanted_answer), "an answer's text is the one JSON reads");
  }
  if (request) {
    check(request->args.size() <= kMaxArgs, "a request read has at most 64 arguments");
    const std::string frame = json_frame::request(request->name, request->args);
    const std::optional<json_frame::Request> again = json_frame::read_request(line_of(frame));
    check(again && same(*again, *request), "a request read is written again the same");
  }
  if (answer) {
    const std::string frame =
        answer->is_error ? json_frame::error(answer->text) : json_frame::result(answer->text);
    const std::optional<json_frame::Answer> again = json_frame::read_answer(line_of(frame));
    check(again && same(*again, *answer), "an answer read is written again the same");
  }
}

// The other spellings of a written frame: \u escapes for every character
// beyond ASCII, and blanks and line breaks between the parts.
std::vector<std::string> other_spellings(const std::string& line) {
  const json value = json::parse(line, nullptr, false);
  check(!value.is_discarded(), "a frame written is JSON");
  return {value.dump(-1, ' ', true), value.dump(1, '\t')};
}

void check_writing(const std::string& input) {
  std::vector<std::string> texts = fuzz_support::split(input, ',');
  json_frame::Request written{texts.front(), {texts.begin() + 1, texts.end()}};
  json_frame::Request repaired{fuzz_support::repaired_utf8(written.name), {}};
  for (const std::string& arg : written.args)
    repaired.args.push_back(fuzz_support::repaired_utf8(arg));

  if (written.args.size() > kMaxArgs) {
    try {
      json_frame::request(written.name, written.args);
      check(false, "a request of more than 64 arguments is refused by its writer");
    } catch (const json_frame::FrameError& e) {
      check(std::string(e.what()) == json_frame::kMalformed,
            "the writer refuses with the reader's message");
    }
  } else {
    const std::string request_line = line_of(json_frame::request(written.name, written.args));
    std::vector<std::string> spellings = other_spellings(request_line);
    spellings.push_back(request_line);
    for (const std::string& spelling : spellings) {
      const std::optional<json_frame::Request> read = json_frame::read_request(spelling);
      check(read && same(*read, repaired), "a request written reads back as its texts");
    }
  }

  for (bool is_error : {false, true}) {
    const std::string answer_line =
        line_of(is_error ? json_frame::error(input) : json_frame::result(input));
    std::vector<std::string> spellings = other_spellings(answer_line);
    spellings.push_back(answer_line);
    const json_frame::Answer wanted{is_error, fuzz_support::repaired_utf8(input)};
    for (const std::string& spelling : spellings) {
      const std::optional<json_frame::Answer> read = json_frame::read_answer(spelling);
      check(read && same(*read, wanted), "an answer written reads back as its text");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check_reading(input);
  check_writing(input);
  return 0;
}
