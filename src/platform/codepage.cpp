/*
 * Converts text between UTF-8, Windows-1252, UTF-16 and code-point strings. next_code_point is the
 * one UTF-8 decoder: it decodes a single sequence and advances a position the caller holds, so
 * each UTF-8 reader loops on it until the position reaches the end. append_utf8 is the one encoder
 * that every writer of UTF-8 uses. The 32-entry table for bytes 0x80 to 0x9F is read in both
 * directions. Malformed input never stops a conversion: it becomes U+FFFD, which the Windows-1252
 * direction then turns into '?'.
 */
#include "platform/codepage.h"

#include <array>

namespace platform {
namespace {

// Returned for every malformed sequence and lone surrogate; it has no Windows-1252 byte, so it
// ends as '?' there, and it lies above 0xFF for is_latin1.
constexpr char32_t kReplacement = 0xFFFD;

// Code points of the Windows-1252 bytes 0x80 to 0x9F. The undefined bytes
// keep their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Bytes outside 0x80 to 0x9F are Latin-1 and equal their code point, e.g. 0xE9 gives U+00E9.
char32_t cp1252_code_point(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F)
    return kHighControls[byte - 0x80];
  return byte;
}

// The Windows-1252 byte of a code point, or '?' when it has none.
char cp1252_byte(char32_t cp) {
  // Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself; anything else needs a
  // linear search of the table, e.g. U+20AC is found at index 0 and gives byte 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp)
      return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes the sequence that starts at pos and moves pos past it. A malformed
// sequence consumes one byte and yields U+FFFD.
char32_t next_code_point(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The lead byte fixes the length and the smallest value that length may encode; e.g. C3 A9 gives
  // extra 1 and cp 0x03, then (0x03 << 6) | 0x29 = U+00E9.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    // A continuation byte, or a byte of 0xF8 and above, cannot start a sequence.
    ++pos;
    return kReplacement;
  }
  // The last continuation byte sits at pos + extra, which must be a valid index.
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {  // sequence cut short
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Refuses overlong forms (C0 80 gives 0, below 0x80), values above U+10FFFF and UTF-16
  // surrogates; only the lead byte is consumed, so the next call starts again at the following
  // byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += extra + 1;
  return cp;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_to_cp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Each byte consumed by a malformed sequence yields one '?', since U+FFFD has no byte in the
  // table.
  for (std::size_t pos = 0; pos < utf8.size();) {
    out += cp1252_byte(next_code_point(utf8, pos));
  }
  return out;
}

std::string cp1252_to_utf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252)
    append_utf8(out, cp1252_code_point(static_cast<unsigned char>(c)));
  return out;
}

std::u32string utf8_to_code_points(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();)
    out += next_code_point(utf8, pos);
  return out;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = next_code_point(utf8, pos);
    // U+1F600 gives v = 0xF600, high half 0xD800 + 0x3D = 0xD83D, low half 0xDC00 + 0x200 =
    // 0xDE00.
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A high surrogate counts only when a low one follows it; both are consumed as one code point,
    // the reverse of the split in utf8_to_utf16.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    append_utf8(out, cp);
  }
  return out;
}

bool is_latin1(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    // A malformed sequence decodes to U+FFFD, above 0xFF, so it makes the text fail the test.
    if (next_code_point(utf8, pos) > 0xFF)
      return false;
  }
  return true;
}

}  // namespace platform
