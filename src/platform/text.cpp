/*
 * These helpers work on single bytes and never consult the locale. Case folding touches only ASCII
 * letters, and characters are found by skipping 10xxxxxx continuation bytes. Because of this,
 * utf8_length, utf8_offset and utf8_prefix always agree on where characters begin.
 */
#include "platform/text.h"

#include <algorithm>

namespace text {
namespace {

bool begins_character(char c) {
  // Masking the top two bits: 0xC3 & 0xC0 is 0xC0, which begins a character, while 0xA8 & 0xC0 is
  // 0x80, which continues one.
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

bool is_blank_char(char c) {
  // The cast stops bytes 128 to 255 from reading as negative where char is signed, which would
  // make every non-ASCII byte blank.
  return static_cast<unsigned char>(c) <= 32;
}

bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_blank_char);
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank_char(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && is_blank_char(text.back()))
    text.remove_suffix(1);
  return text;
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ascii_lower(c);
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ascii_upper(c);
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view tail) {
  // The size check comes first, so text.size() - tail.size() cannot wrap around.
  return tail.size() <= text.size() &&
         equal_ignoring_ascii_case(text.substr(text.size() - tail.size()), tail);
}

std::size_t utf8_length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), begins_character));
}

std::size_t utf8_offset(std::string_view text, std::size_t index) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The counter grows only at character starts, and the comparison uses its value before the
    // increment. For "aé" (bytes 61 C3 A9), index 1 therefore returns offset 1.
    if (begins_character(text[i]) && characters++ == index)
      return i;
  }
  return text.size();
}

std::string_view utf8_prefix(std::string_view text, std::size_t count) {
  return text.substr(0, utf8_offset(text, count));
}

}  // namespace text
