// The utilities: number and hexadecimal texts, splitting, dates, the
// position of a character, and the installation directory that the
// registry names.
//
// The input's first line is the text each utility works on and its second
// line a second argument (a separator, a set, the "log" switch); the other
// bytes pick a radix and a date. Each utility's result is checked against
// what its header promises, and every conversion that loses nothing goes
// back to where it started.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using fuzz_support::check;

// A digit's value is its index here, so base 36 uses every entry and base 16 the first sixteen.
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The input's bytes from `at`, as many as `value` holds, zeros past the end.
template <typename T>
T bytes_at(std::string_view input, std::size_t at) {
  // Zeroed first so that bytes past the input's end read as zero: with three bytes left, an int32
  // takes those three and one zero byte. memcpy builds the value in the machine's own byte order.
  unsigned char raw[sizeof(T)] = {};
  for (std::size_t i = 0; i < sizeof(T) && at + i < input.size(); ++i)
    raw[i] = static_cast<unsigned char>(input[at + i]);
  T value;
  std::memcpy(&value, raw, sizeof value);
  return value;
}

// Drops every byte at or below 32 (space and control characters) from both ends; the expected
// number in check_string2int is taken from this form.
std::string trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
    ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
    --end;
  return text.substr(begin, end - begin);
}

// The value of a digit in either case, or 36 for any other character.
std::size_t digit_value(char c) {
  // Lower case is folded, so 'f' gives 15 like 'F'. The 36 for a non-digit is below no radix from
  // 2 to 36, so it always counts as a bad digit.
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  const std::size_t found = kDigits.find(upper);
  return found == std::string_view::npos ? 36 : found;
}

void check_string2int(const std::string& text) {
  // 0, 1 and 37 lie just outside 2..36; the error is popped first so that a stale one cannot pass
  // the check.
  for (int radix : {0, 1, 37}) {
    tools::pop_last_error();
    check(tools::string2int(text, radix) == 0 && !tools::pop_last_error().empty(),
          "string2int refuses a radix outside 2..36");
  }
  const std::string number = trimmed(text);
  // Only a leading '-' is a sign; a '+' reaches the digit loop and counts as a bad digit.
  const bool negative = !number.empty() && number[0] == '-';
  const std::string digits = negative ? number.substr(1) : number;
  for (int radix = 2; radix <= 36; ++radix) {
    tools::pop_last_error();
    const std::int32_t value = tools::string2int(text, radix);
    const bool recorded = !tools::pop_last_error().empty();
    // Unsigned arithmetic wraps modulo 2^32: in radix 16, "100000000" gives 0. When a digit is
    // bad, the value folded in is 36 and the result goes unused.
    std::uint32_t wrapped = 0;
    bool valid = true;
    for (char c : digits) {
      valid = valid && digit_value(c) < static_cast<std::size_t>(radix);
      wrapped =
          wrapped * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit_value(c));
    }
    // An empty or blank text must give 0 with nothing recorded, a bad digit 0 with an error. A
    // lone "-" has no digits, passes as valid, and must read as 0 with nothing recorded.
    if (number.empty() || !valid) {
      check(value == 0, "string2int gives 0 for an empty text or a bad digit");
      check(recorded == !number.empty(), "string2int records a bad digit, and only that");
      continue;
    }
    check(!recorded, "string2int records nothing for digits of the radix");
    // Negation is done unsigned before the cast: "-80000000" in radix 16 wraps to 0x80000000,
    // which is INT32_MIN.
    check(value == static_cast<std::int32_t>(negative ? 0u - wrapped : wrapped),
          "string2int reads the digits, wrapping around 32 bits");
    check(tools::string2int(tools::int2string(value, radix), radix) == value,
          "int2string writes what string2int reads back");
  }
}

void check_int2string(std::int32_t value) {
  for (int radix = 2; radix <= 36; ++radix) {
    tools::pop_last_error();
    const std::string text = tools::int2string(value, radix);
    check(tools::pop_last_error().empty(), "int2string records nothing for a good radix");
    // The sign is dropped before the digits are checked; only the text "0" may begin with a zero.
    const std::string digits = value < 0 ? text.substr(1) : text;
    check(!digits.empty() && (digits == "0" || digits[0] != '0'),
          "int2string writes no leading zero");
    for (char c : digits)
      check(digit_value(c) < static_cast<std::size_t>(radix) && !(c >= 'a' && c <= 'z'),
            "int2string writes upper-case digits of the radix");
    // Every int32, INT32_MIN included, must survive the round trip in every radix.
    check(tools::string2int(text, radix) == value, "string2int reads int2string back");
  }
  check(tools::int2string(value, 1).empty() && !tools::pop_last_error().empty(),
        "int2string refuses radix 1");
}

void check_string2hex(const std::string& text) {
  // One Windows-1252 byte is expected for each character, and two hex digits for each byte, in
  // either case.
  const std::string bytes = platform::utf8_to_cp1252(text);
  const std::string hex = tools::string2hex(text);
  check(hex.size() == 2 * bytes.size(), "string2hex writes two digits a character");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto high = digit_value(hex[2 * i]);
    const auto low = digit_value(hex[2 * i + 1]);
    check(high < 16 && low < 16 && static_cast<unsigned char>(bytes[i]) == high * 16 + low,
          "string2hex writes each Windows-1252 byte");
  }
}

void check_string2array(const std::string& text, const std::string& separator) {
  // The stale item shows whether string2array empties the vector before filling it.
  std::vector<std::string> items = {"left from before"};
  tools::string2array(text, separator, items);
  if (tools::is_blank(text)) {
    check(items.empty(), "string2array gives no item for a blank text");
    return;
  }
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Joining with the separator must give back the text exactly, so empty items count: "a,,b"
    // split at "," must be "a", "", "b".
    joined += (i > 0 ? separator : "") + items[i];
    if (!separator.empty())
      check(items[i].find(separator) == std::string::npos,
            "string2array splits at every separator");
  }
  check(joined == text, "string2array's items joined give the text");
  if (separator.empty())
    check(items.size() == 1, "an empty separator gives the whole text");
}

// The patterns the program reads dates with, and two more orders.
constexpr const char* kDatePatterns[] = {"yyyy-mm-dd", "dd/mm/yyyy", "yyyymmdd", "mm.dd.yyyy"};

void check_string2date(const std::string& text) {
  const std::u32string chars = platform::utf8_to_code_points(text);
  for (const char* pattern : kDatePatterns) {
    const platform::TDateTime date = tools::string2date(text, pattern);
    const std::string shape = pattern;
    // Lengths are compared in code points, so "é" counts as one character against one letter of
    // the pattern.
    if (chars.size() != shape.size()) {
      check(date == 0, "string2date wants a text of the pattern's length");
      continue;
    }
    // The number in the text where the pattern has `field`; -1 when it is not digits.
    auto field = [&](const char* name) {
      const std::size_t at = shape.find(name);
      int value = 0;
      // Each field is read at its position in the pattern, so "mm.dd.yyyy" takes the month from
      // the first two characters.
      for (std::size_t i = at; i < at + std::strlen(name); ++i) {
        if (chars[i] < U'0' || chars[i] > U'9')
          return -1;
        value = value * 10 + static_cast<int>(chars[i] - U'0');
      }
      return value;
    };
    const int year = field("yyyy");
    const int month = field("mm");
    const int day = field("dd");
    // A zero year, month or day is refused before is_valid_date is asked.
    const bool valid =
        year > 0 && month > 0 && day > 0 && platform::is_valid_date(year, month, day);
    check((date != 0) == valid, "string2date reads a valid date, and only that");
    if (valid) {
      const std::optional<platform::DateParts> parts = platform::decode_date(date);
      // An integral TDateTime is midnight, so this also checks that no time of day is added.
      check(parts && parts->year == year && parts->month == month && parts->day == day &&
                date == static_cast<double>(static_cast<long>(date)),
            "string2date gives the day of the text, at 0:00");
    }
  }
}

void check_dates(platform::TDateTime any_moment, std::uint32_t day_bits, const std::string& text) {
  // Any moment, a number or not: a text or nothing, never a failure.
  tools::format_date_locale(any_moment, text);
  tools::format_date_locale(any_moment, "dddd d mmmm yyyy hh:nn:ss.zzz");
  tools::string2date(text, text);

  // Spreads the bits over year 1..9999, month 1..12 and day 1..31: 10000 gives year 2, month 2,
  // day 1. Combinations such as 31 February are left out when encode_date gives nothing.
  const int year = 1 + static_cast<int>(day_bits % 9999);
  const int month = 1 + static_cast<int>(day_bits / 9999 % 12);
  const int day = 1 + static_cast<int>(day_bits / 9999 / 12 % 31);
  const std::optional<platform::TDateTime> date = platform::encode_date(year, month, day);
  if (!date)
    return;
  for (const char* pattern : kDatePatterns) {
    check(tools::string2date(tools::format_date_locale(*date, pattern), pattern) == *date,
          "a date formatted with a pattern reads back with it");
  }
  // Quotes are removed so the whole text stays one quoted literal in the format.
  std::string literal;
  for (char c : text) {
    if (c != '"')
      literal += c;
  }
  check(tools::format_date_locale(*date, "\"" + literal + "\"") == literal,
        "a quoted text is written as it is");
}

void check_first_char_not_in(const std::string& text, const std::string& set, int start) {
  const std::u32string chars = platform::utf8_to_code_points(text);
  const std::u32string set_chars = platform::utf8_to_code_points(set);
  // The set is searched from the 1-based start. A start outside 1..set size leaves it empty, so
  // the first character of a non-empty text must be found.
  const std::u32string searched = start >= 1 && static_cast<std::size_t>(start) <= set_chars.size()
                                      ? set_chars.substr(static_cast<std::size_t>(start) - 1)
                                      : U"";
  const int found = tools::first_char_not_in(text, set, start);
  check(found >= 0 && static_cast<std::size_t>(found) <= chars.size(),
        "first_char_not_in gives a position of the text or 0");
  // A result of 0 means every character was in the set; otherwise end is the 0-based index of the
  // character found.
  const std::size_t end = found == 0 ? chars.size() : static_cast<std::size_t>(found) - 1;
  for (std::size_t i = 0; i < end; ++i)
    check(searched.find(chars[i]) != std::u32string::npos,
          "the characters before it are in the set");
  if (found > 0)
    check(searched.find(chars[end]) == std::u32string::npos,
          "the character found is not in the set");
}

// The registry file of this process, named before the first reading.
const std::string& registry_file() {
  // Runs once, before any registry read, so every reading uses this file; setenv replaces any
  // value already there.
  static const std::string path = [] {
    std::string file = fuzz_support::scratch_directory() + "/registry.reg";
    setenv("VACCINAZIONI_REGISTRY", file.c_str(), 1);
    return file;
  }();
  return path;
}

void check_installation(const std::string& path_value, const std::string& log_value) {
  // The file is written anew each run, with Path under the application key and log under the gate
  // key.
  fuzz_support::write_file(registry_file(),
                           "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\" +
                               std::string(zd_tools::reg_app_paths_key) + "]\r\n" +
                               platform::registry_value_line("Path", path_value) + "\r\n\r\n" +
                               "[HKEY_LOCAL_MACHINE\\" + zd_tools::reg_gate_key + "]\r\n" +
                               platform::registry_value_line("log", log_value) + "\r\n");
  const std::size_t semicolon = path_value.find(';');
  // The expected value is the Path up to its first ';', empty without one, then ended with '/':
  // "C:/app;x" gives "C:/app/", and an empty value gives "/".
  std::string expected = semicolon == std::string::npos ? "" : path_value.substr(0, semicolon);
  if (expected.empty() || expected.back() != '/')
    expected += '/';
  check(zd_tools::appl_directory() == expected,
        "the installation directory is the Path value up to its first ';'");
  check(zd_tools::is_log() == (log_value == "yes"), "the log switch is on for \"yes\" only");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // split always gives at least one piece, so lines[0] exists even for empty input.
  const std::vector<std::string> lines = fuzz_support::split(input, '\n');
  const std::string& text = lines[0];
  // Without a second line, "," is the separator, the set and the log value.
  const std::string second = lines.size() > 1 ? lines[1] : ",";
  // The last eight bytes, or from the start of a shorter input, feed the int32, double, uint32 and
  // int8 below; all four read overlapping bytes from the same place.
  const std::size_t tail = input.size() >= 8 ? input.size() - 8 : 0;

  check_string2int(text);
  check_int2string(bytes_at<std::int32_t>(input, tail));
  check_string2hex(text);
  check_string2array(text, second);
  check_string2date(text);
  check_dates(bytes_at<double>(input, tail), bytes_at<std::uint32_t>(input, tail), text);
  check_first_char_not_in(text, second, static_cast<int>(bytes_at<std::int8_t>(input, tail)));
  check_installation(text, second);
  return 0;
}
