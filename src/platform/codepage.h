// Text conversions between the program's UTF-8 texts and the 8-bit and
// 16-bit forms that files and the host expect.
//
// Inside the program every text is UTF-8. Texts become Windows-1252 only
// where a file holds 8-bit text (BIFF5 cells, the regional CSV, memowrit)
// and where bytes are counted. A character outside Windows-1252 becomes '?'.
#ifndef VACCINAZIONI_PLATFORM_CODEPAGE_H_
#define VACCINAZIONI_PLATFORM_CODEPAGE_H_

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to Windows-1252. Characters without a Windows-1252 byte, and
// malformed UTF-8 sequences, become '?'.
std::string utf8_to_cp1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code points of the same value,
// as Windows itself does, so that every byte survives a round trip.
std::string cp1252_to_utf8(std::string_view cp1252);

// Decodes UTF-8 into code points; a malformed sequence becomes U+FFFD.
std::u32string utf8_to_code_points(std::string_view utf8);

// UTF-8 to UTF-16 (surrogate pairs above U+FFFF); malformed input becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);

// Appends the UTF-8 form of one code point to out.
void append_utf8(std::string& out, char32_t code_point);

// True when every character of the text is below U+0100 (Latin-1), so that
// one byte per character holds it in a BIFF8 compressed string.
bool is_latin1(std::string_view utf8);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_CODEPAGE_H_
