#include "platform/alphabetical_order.h"

namespace platform {
namespace {

// Base letters of U+00C0 to U+00FF; "" keeps the character (the signs of
// multiplication and division).
constexpr const char* kLatin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y"};

// Base letters of U+0100 to U+017F, one letter per character, except the
// ligatures below.
constexpr char kLatinExtendedA[] =
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIII??JJKKKLLLLLLLLLLNNNNNNNNNOOOOOO??"
    "RRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";

const char* Ligature(char32_t c) {
  switch (c) {
    case 0x0132:
    case 0x0133:
      return "IJ";
    case 0x0152:
    case 0x0153:
      return "OE";
    default:
      return nullptr;
  }
}

// Stands for a byte that is no character that folds.
constexpr char32_t kOther = 0x110000;

// The character at text[i] and its length in bytes. Only ASCII and the
// two-byte sequences hold letters that fold; any other byte is kOther, a
// character of one byte that stays as it is.
char32_t Decode(std::string_view text, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  length = 1;
  if (first < 0x80)
    return first;
  if (first < 0xC0 || first >= 0xE0 || i + 1 >= text.size() || (byte(i + 1) & 0xC0) != 0x80)
    return kOther;
  length = 2;
  return static_cast<char32_t>(((first & 0x1F) << 6) | (byte(i + 1) & 0x3F));
}

}  // namespace

std::string alphabetical_key(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    const char32_t c = Decode(text, i, length);
    if (c >= 'a' && c <= 'z') {
      key += static_cast<char>(c - 'a' + 'A');
    } else if (c >= 0xC0 && c <= 0xFF && *kLatin1[c - 0xC0] != '\0') {
      key += kLatin1[c - 0xC0];
    } else if (const char* ligature = Ligature(c)) {
      key += ligature;
    } else if (c >= 0x100 && c <= 0x17F) {
      key += kLatinExtendedA[c - 0x100];
    } else {
      key.append(text.substr(i, length));
    }
    i += length;
  }
  return key;
}

int compare_alphabetical(std::string_view a, std::string_view b) {
  return alphabetical_key(a).compare(alphabetical_key(b));
}

}  // namespace platform
