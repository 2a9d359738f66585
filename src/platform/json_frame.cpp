#include "platform/json_frame.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace json_frame {
namespace {

// Length (1 to 4) of the well-formed UTF-8 sequence that starts at s[i]; 0
// when it is malformed (overlong, surrogate, above U+10FFFF, cut short).
size_t utf8_sequence(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = byte(0);
  if (c < 0x80)
    return 1;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0)
      low = 0xA0;
    if (c == 0xED)
      high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0)
      low = 0x90;
    if (c == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size() || byte(1) < low || byte(1) > high)
    return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80)
      return 0;
  }
  return length;
}

// A character that stands for itself inside a JSON string: printable ASCII
// other than the quote and the backslash.
bool plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
}

// Reads the compact frames that this unit writes; anything else fails, and
// the caller then reads the line as general JSON.
class CompactReader {
 public:
  explicit CompactReader(std::string_view text) : text_(text) {}

  bool literal(std::string_view expected) {
    if (text_.substr(position_, expected.size()) != expected)
      return false;
    position_ += expected.size();
    return true;
  }

  bool string(std::string& out) {
    if (!literal("\""))
      return false;
    while (position_ < text_.size()) {
      size_t start = position_;
      while (position_ < text_.size() && plain(text_[position_]))
        ++position_;
      out.append(text_.substr(start, position_ - start));
      if (position_ >= text_.size())
        return false;
      const auto c = static_cast<unsigned char>(text_[position_]);
      if (c == '"') {
        ++position_;
        return true;
      }
      if (c >= 0x80) {
        size_t length = utf8_sequence(text_, position_);
        if (length == 0)
          return false;
        out.append(text_.substr(position_, length));
        position_ += length;
      } else if (c == '\\' && position_ + 1 < text_.size()) {
        char unescaped = escaped(text_[position_ + 1]);
        if (unescaped == 0)
          return false;  // \u and bad escapes
        out += unescaped;
        position_ += 2;
      } else {
        return false;  // a control character
      }
    }
    return false;
  }

  bool at_end() const { return position_ == text_.size(); }

 private:
  static char escaped(char c) {
    switch (c) {
      case '"':
      case '\\':
      case '/':
        return c;
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      default:
        return 0;
    }
  }

  std::string_view text_;
  size_t position_ = 0;
};

std::optional<Request> read_compact_request(std::string_view line) {
  CompactReader reader(line);
  Request request;
  if (!reader.literal("{\"name\":") || !reader.string(request.name) ||
      !reader.literal(",\"args\":[")) {
    return std::nullopt;
  }
  if (!reader.literal("]")) {
    do {
      if (request.args.size() == kMaxArgs || !reader.string(request.args.emplace_back()))
        return std::nullopt;
    } while (reader.literal(","));
    if (!reader.literal("]"))
      return std::nullopt;
  }
  if (!reader.literal("}") || !reader.at_end())
    return std::nullopt;
  return request;
}

std::optional<Answer> read_compact_answer(std::string_view line) {
  CompactReader reader(line);
  Answer answer;
  if (reader.literal("{\"result\":")) {
    answer.is_error = false;
  } else if (reader.literal("{\"error\":")) {
    answer.is_error = true;
  } else {
    return std::nullopt;
  }
  if (!reader.string(answer.text) || !reader.literal("}") || !reader.at_end())
    return std::nullopt;
  return answer;
}

// Reads a frame that is not in the compact form event by event and keeps
// only its texts, so that a line never builds more than the texts it holds:
// nesting deeper than any frame needs refuses the line at once, and members
// other than those of the frame are read past without being kept. A member
// given twice counts with its last value, as in a JSON object.
class FrameReader {
 public:
  using json = nlohmann::json;

  // Reads a request frame, or else an answer frame.
  explicit FrameReader(bool is_request) : is_request_(is_request) {}

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(json::number_integer_t) { return scalar(); }
  bool number_unsigned(json::number_unsigned_t) { return scalar(); }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
  bool binary(json::binary_t&) { return scalar(); }

  bool string(json::string_t& text) {
    if (depth_ == 1) {
      top_member_not_text();
      if (Member* member = member_of(key_)) {
        member->state = State::kText;
        member->text = std::move(text);
      }
    } else if (depth_ == 2 && in_args_) {
      if (args_.size() == kMaxArgs)
        return false;
      args_.push_back(std::move(text));
    }
    return depth_ > 0;
  }

  bool start_object(std::size_t) { return open(false); }
  bool start_array(std::size_t) { return open(true); }

  bool key(json::string_t& name) {
    if (depth_ == 1)
      key_ = std::move(name);
    return true;
  }

  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  std::optional<Request> request() {
    if (!complete_ || name_.state != State::kText || args_state_ == State::kOther)
      return std::nullopt;
    Request request{std::move(name_.text), {}};
    if (args_state_ == State::kText)
      request.args = std::move(args_);
    return request;
  }

  std::optional<Answer> answer() {
    if (!complete_)
      return std::nullopt;
    if (result_.state == State::kText)
      return Answer{false, std::move(result_.text)};
    if (error_.state == State::kText)
      return Answer{true, std::move(error_.text)};
    return std::nullopt;
  }

 private:
  // Deep enough for members that are read past; a frame itself nests two levels.
  static constexpr int kMaxDepth = 16;

  enum class State { kMissing, kText, kOther };
  struct Member {
    State state = State::kMissing;
    std::string text;
  };

  // The text member of the top object that `name` sets, if any.
  Member* member_of(const std::string& name) {
    if (is_request_)
      return name == "name" ? &name_ : nullptr;
    if (name == "result")
      return &result_;
    return name == "error" ? &error_ : nullptr;
  }

  // The value of the current member of the top object is not a text.
  void top_member_not_text() {
    if (Member* member = member_of(key_))
      member->state = State::kOther;
    if (is_request_ && key_ == "args")
      args_state_ = State::kOther;
  }

  bool scalar() {
    if (depth_ == 1)
      top_member_not_text();
    else if (depth_ == 2 && in_args_)
      args_state_ = State::kOther;
    return depth_ > 0;
  }

  bool open(bool is_array) {
    if (depth_ == 0 && is_array)
      return false;  // a frame is an object
    if (depth_ == 1) {
      top_member_not_text();
      if (is_request_ && key_ == "args" && is_array) {
        args_.clear();
        args_state_ = State::kText;
        in_args_ = true;
      }
    } else if (depth_ == 2 && in_args_) {
      args_state_ = State::kOther;
    }
    return ++depth_ <= kMaxDepth;
  }

  bool close() {
    --depth_;
    if (depth_ == 1)
      in_args_ = false;
    if (depth_ == 0)
      complete_ = true;
    return true;
  }

  bool is_request_;
  int depth_ = 0;
  bool complete_ = false;
  std::string key_;
  bool in_args_ = false;
  Member name_;
  State args_state_ = State::kMissing;
  std::vector<std::string> args_;
  Member result_;
  Member error_;
};

std::string one_member_frame(std::string_view key, std::string_view text) {
  std::string frame = "{\"";
  frame.append(key).append("\":");
  append_string(frame, text);
  frame += "}\n";
  return frame;
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && plain(text[i]))
      ++i;
    out.append(text.substr(start, i - start));
    if (i == text.size())
      break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t length = utf8_sequence(text, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    }
    ++i;
  }
  out += '"';
}

std::string request(std::string_view name, const std::vector<std::string>& args) {
  if (args.size() > kMaxArgs)
    throw FrameError();
  size_t size = name.size() + 24;
  for (const std::string& arg : args)
    size += arg.size() + 3;
  std::string frame;
  frame.reserve(size);
  frame += "{\"name\":";
  append_string(frame, name);
  frame += ",\"args\":[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0)
      frame += ',';
    append_string(frame, args[i]);
  }
  frame += "]}\n";
  return frame;
}

std::string result(std::string_view text) {
  return one_member_frame("result", text);
}

std::string error(std::string_view text) {
  return one_member_frame("error", text);
}

std::optional<Request> read_request(std::string_view line) {
  if (auto compact = read_compact_request(line))
    return compact;
  FrameReader reader(true);
  if (!nlohmann::json::sax_parse(line.begin(), line.end(), &reader))
    return std::nullopt;
  return reader.request();
}

std::optional<Answer> read_answer(std::string_view line) {
  if (auto compact = read_compact_answer(line))
    return compact;
  FrameReader reader(false);
  if (!nlohmann::json::sax_parse(line.begin(), line.end(), &reader))
    return std::nullopt;
  return reader.answer();
}

}  // namespace json_frame
