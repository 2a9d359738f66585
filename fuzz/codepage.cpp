// The code page and the text helpers: the program's UTF-8 texts, their
// Windows-1252, UTF-16 and code point forms, their characters and blanks.
//
// The input is taken as UTF-8 (malformed or not), as Windows-1252 bytes and
// as UTF-16LE units: every form agrees with the others on the characters it
// holds, and every round trip that loses nothing gives back what it started
// from. The text helpers count and cut the characters the decoder finds in
// well-formed UTF-8, never cut one in any text, and trim only blanks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

using fuzz_support::check;

// The code points that Windows-1252 holds: ASCII, Latin-1 from U+00A0 and
// the 27 characters of bytes 0x80 to 0x9F, plus the five bytes it leaves
// undefined, which stand for the code points of their value.
bool in_cp1252(char32_t c) {
  static const std::u32string kHigh =
      U"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D"
      U"\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
      U"\u0153\u009D\u017E\u0178";
  return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || kHigh.find(c) != std::u32string::npos;
}

void check_as_utf8(std::string_view input) {
  const std::u32string code_points = platform::utf8_to_code_points(input);
  const std::string repaired = fuzz_support::repaired_utf8(input);
  check(platform::utf8_to_code_points(repaired) == code_points, "repaired UTF-8 decodes the same");
  check(platform::utf16_to_utf8(platform::utf8_to_utf16(input)) == repaired,
        "UTF-8 to UTF-16 and back gives the repaired text");
  check(platform::utf8_to_utf16(input).size() >= code_points.size(),
        "UTF-16 has a unit or two per code point");

  bool latin1 = true;
  bool all_in_cp1252 = true;
  for (char32_t c : code_points) {
    check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a decoded code point is a character");
    latin1 = latin1 && c <= 0xFF;
    all_in_cp1252 = all_in_cp1252 && in_cp1252(c);
  }
  check(platform::is_latin1(input) == latin1, "is_latin1 says whether all are below U+0100");

  const std::string cp1252 = platform::utf8_to_cp1252(input);
  check(cp1252.size() == code_points.size(), "one Windows-1252 byte per character");
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    if (!in_cp1252(code_points[i]))
      check(cp1252[i] == '?', "a character outside Windows-1252 becomes '?'");
  }
  if (all_in_cp1252)
    check(platform::cp1252_to_utf8(cp1252) == repaired, "Windows-1252 holds every such character");
}

void check_characters(std::string_view input) {
  const std::size_t length = text::utf8_length(input);
  if (fuzz_support::is_utf8(input))
    check(length == platform::utf8_to_code_points(input).size(), "utf8_length counts code points");
  for (std::size_t count : {std::size_t{0}, length / 2, length, length + 1}) {
    const std::string_view prefix = text::utf8_prefix(input, count);
    check(input.substr(0, prefix.size()) == prefix, "utf8_prefix is the text's beginning");
    check(text::utf8_length(prefix) == std::min(count, length), "utf8_prefix keeps that many");
    const std::string_view rest = input.substr(prefix.size());
    check(rest.empty() || (static_cast<unsigned char>(rest[0]) & 0xC0) != 0x80 || prefix.empty(),
          "utf8_prefix never ends inside a character");
  }
  const std::string_view trimmed = text::trim(input);
  const std::size_t start = trimmed.empty() ? input.size() : trimmed.data() - input.data();
  check(text::is_blank(input.substr(0, start)) &&
            text::is_blank(input.substr(start + trimmed.size())) &&
            (trimmed.empty() ||
             (!text::is_blank_char(trimmed.front()) && !text::is_blank_char(trimmed.back()))),
        "trim removes the blanks at both ends, and only those");
  check(text::is_blank(input) == trimmed.empty(), "a blank text trims to nothing");
}

void check_as_cp1252(std::string_view input) {
  const std::string utf8 = platform::cp1252_to_utf8(input);
  check(fuzz_support::is_utf8(utf8), "Windows-1252 becomes well-formed UTF-8");
  check(platform::utf8_to_cp1252(utf8) == input, "every Windows-1252 byte survives a round trip");
}

void check_as_utf16(std::string_view input) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(input[i]) |
                                   static_cast<unsigned char>(input[i + 1]) << 8);
  }
  const std::string utf8 = platform::utf16_to_utf8(units);
  check(fuzz_support::is_utf8(utf8), "UTF-16 becomes well-formed UTF-8");
  bool paired = true;  // no lone surrogate
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      paired = false;
    }
  }
  if (paired)
    check(platform::utf8_to_utf16(utf8) == units, "UTF-16 without lone surrogates round-trips");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_as_utf8(input);
  check_characters(input);
  check_as_cp1252(input);
  check_as_utf16(input);
  return 0;
}
