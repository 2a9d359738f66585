// Code pages: UTF-8 to Windows-1252 and back (every byte survives), UTF-16
// with surrogates, Latin-1 and lengths, and random bytes that never break a
// conversion.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>

namespace platform {
namespace {

struct Cp1252Case {
  const char* utf8;
  const char* cp1252;
};

TEST(CodepageTest, Utf8ToCp1252) {
  const Cp1252Case cases[] = {
      {"", ""},
      {"Rossi", "Rossi"},
      {"Nicol\xC3\xB2", "Nicol\xF2"},  // ò
      {"\xE2\x82\xAC 10", "\x80 10"},  // €
      {"l\xE2\x80\x99"
       "alba",
       "l\x92"
       "alba"},  // ’
      {"\xE2\x80\x9C"
       "x"
       "\xE2\x80\x9D",
       "\x93x\x94"},  // “ ”
      {"a\xE2\x80\x93"
       "b",
       "a\x96"
       "b"},                                         // –
      {"\xC5\x92\xC5\xA0\xC5\xB8", "\x8C\x8A\x9F"},  // Œ Š Ÿ
      {"\xE4\xB8\xAD", "?"},                         // a CJK character
      {"\xF0\x9F\x98\x80!", "?!"},                   // an emoji
      {"\xC2\x81", "\x81"},                          // undefined byte kept
      {"\xFF"
       "a",
       "?a"},                   // malformed lead byte
      {"\xC3", "?"},            // cut sequence
      {"\xE2\x82", "??"},       // cut sequence, two bytes
      {"\xC0\xAF", "??"},       // overlong form
      {"\xED\xA0\x80", "???"},  // encoded surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252) << c.utf8;
  }
}

TEST(CodepageTest, EveryCp1252ByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    all += static_cast<char>(b);
  const std::string utf8 = cp1252_to_utf8(all);
  EXPECT_EQ(utf8_to_cp1252(utf8), all);
  EXPECT_EQ(utf8_to_code_points(utf8).size(), all.size());
}

TEST(CodepageTest, Utf16RoundTripAndSurrogates) {
  const std::string text = "\xE2\x82\xAC a\xC3\xA8 \xF0\x9F\x98\x80";  // € aè 😀
  const std::u16string utf16 = utf8_to_utf16(text);
  ASSERT_EQ(utf16.size(), 7u);
  EXPECT_EQ(utf16[0], 0x20AC);
  EXPECT_EQ(utf16[5], 0xD83D);
  EXPECT_EQ(utf16[6], 0xDE00);
  EXPECT_EQ(utf16_to_utf8(utf16), text);
  EXPECT_EQ(utf16_to_utf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(CodepageTest, Latin1) {
  EXPECT_TRUE(is_latin1("Citt\xC3\xA0 \xC3\xBF"));  // à ÿ
  EXPECT_FALSE(is_latin1("\xE2\x82\xAC"));          // €
  EXPECT_FALSE(is_latin1("a\xE2\x80\x99"));         // ’
}

TEST(CodepageTest, RandomBytesNeverBreakTheConversions) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 40, '\0');
    for (auto& b : bytes)
      b = static_cast<char>(rng());
    const std::string cp = utf8_to_cp1252(bytes);
    EXPECT_LE(cp.size(), bytes.size());
    const std::string utf8 = cp1252_to_utf8(cp);
    EXPECT_EQ(utf8_to_cp1252(utf8), cp);
    EXPECT_EQ(utf8_to_utf16(utf8).size(), utf8_to_code_points(utf8).size());
  }
}

}  // namespace
}  // namespace platform
