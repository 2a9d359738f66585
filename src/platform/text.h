// Small helpers on the program's texts (UTF-8 in a std::string), written once
// for every layer: blanks and trimming, ASCII letter case, and counting and
// cutting characters.
//
// Blank: a byte of code 32 or lower (the space, tab, line ends and the other
// control characters). The bytes of a non-ASCII character are never blank.
//
// Letter case: only the ASCII letters A-Z and a-z are folded; every other
// byte, those of accented letters included, stays as it is, whatever the
// locale of the process.
//
// Characters: a character begins at every byte that does not continue a
// sequence (a continuation byte is 10xxxxxx), so for valid UTF-8 they are the
// code points. Nothing is checked: a sequence cut short counts as one
// character, a stray continuation byte belongs to the character before it,
// and continuation bytes at the very start belong to no character. The code
// page conversions (platform/codepage.h) are the place that decodes and
// replaces malformed sequences.
#ifndef VACCINAZIONI_PLATFORM_TEXT_H_
#define VACCINAZIONI_PLATFORM_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// True for a byte of code 32 or lower.
bool is_blank_char(char c);

// True when the text is empty or made only of blank bytes.
bool is_blank(std::string_view text);

// The text without the blank bytes at both ends; a view into `text`.
std::string_view trim(std::string_view text);

// The ASCII letter in the other case; any other byte as it is.
char ascii_lower(char c);
char ascii_upper(char c);

// The text with its ASCII letters folded to one case.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// True when the two texts are the same once their ASCII letters are folded.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// True when `text` ends in `tail` once their ASCII letters are folded; an
// empty tail ends every text.
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view tail);

// The number of characters of the text.
std::size_t utf8_length(std::string_view text);

// The byte offset at which character `index` (from 0) begins; the size of
// the text when it has no such character.
std::size_t utf8_offset(std::string_view text, std::size_t index);

// The first `count` characters of the text (all of it when it is shorter),
// never cutting a character; a view into `text`.
std::string_view utf8_prefix(std::string_view text, std::size_t count);

}  // namespace text

#endif  // VACCINAZIONI_PLATFORM_TEXT_H_
