// The text helpers: which bytes are blank, ASCII letter case folded and
// ignored in comparisons and endings, and characters counted and cut
// rather than bytes.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(TextTest, BlanksAreTheBytesUpToTheSpace) {
  struct Case {
    std::string text;
    bool blank;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", true, ""},
      {" \t\r\n", true, ""},
      {std::string("\0\x01\x1F", 3), true, ""},
      {"  Rossi\t", false, "Rossi"},
      {"\x01Rossi\x7F", false, "Rossi\x7F"},              // DEL is no blank
      {"De  Santis", false, "De  Santis"},                // blanks inside stay
      {"\xC2\xA0x\xC2\xA0", false, "\xC2\xA0x\xC2\xA0"},  // no-break space is no blank
      {" \xC3\xA8 ", false, "\xC3\xA8"},                  // è
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_blank(c.text), c.blank) << c.text;
    EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
  }
  EXPECT_TRUE(is_blank_char(' '));
  EXPECT_FALSE(is_blank_char('!'));
  EXPECT_FALSE(is_blank_char('\x80'));
}

TEST(TextTest, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string text;
    std::string lower;
    std::string upper;
  };
  const Case cases[] = {
      {"", "", ""},
      {"HKEY_Local_Machine\\X", "hkey_local_machine\\x", "HKEY_LOCAL_MACHINE\\X"},
      {"@[`{09", "@[`{09", "@[`{09"},                                // the bytes around the letters
      {"\xC3\x88\xC3\xA8", "\xC3\x88\xC3\xA8", "\xC3\x88\xC3\xA8"},  // È è stay
      {"Vit. D", "vit. d", "VIT. D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii_lower(c.text), c.lower) << c.text;
    EXPECT_EQ(ascii_upper(c.text), c.upper) << c.text;
  }
  EXPECT_EQ(ascii_lower('Q'), 'q');
  EXPECT_EQ(ascii_upper('q'), 'Q');
  EXPECT_EQ(ascii_upper('\xE8'), '\xE8');
}

TEST(TextTest, ComparesIgnoringAsciiCase) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"Cognome", "COGNOME", true},
      {"Cognome", "Cognom", false},
      {"Cognome", "Cognomi", false},
      {"\xC3\x88", "\xC3\xA8", false},  // È and è differ
      {"a[", "A{", false},              // '[' and '{' are no letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(equal_ignoring_ascii_case(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(TextTest, EndsWithIgnoringAsciiCase) {
  struct Case {
    std::string text;
    std::string tail;
    bool ends;
  };
  const Case cases[] = {
      {"totali.xls", ".xls", true},
      {"TOTALI.XLS", ".xls", true},
      {"totali.Xls", ".XLS", true},
      {"totali.xlsx", ".xls", false},
      {"xls", ".xls", false},
      {".xls", ".xls", true},
      {"", ".xls", false},
      {"riepilogo", "", true},
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ends_with_ignoring_ascii_case(c.text, c.tail), c.ends) << c.text << " / " << c.tail;
}

TEST(TextTest, CountsAndCutsCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t length;
    std::size_t count;   // characters asked for
    std::size_t offset;  // where character `count` begins
    std::string prefix;
  };
  const Case cases[] = {
      {"", 0, 0, 0, ""},
      {"", 0, 3, 0, ""},
      {"abc", 3, 0, 0, ""},
      {"abc", 3, 2, 2, "ab"},
      {"ab", 2, 5, 2, "ab"},
      {"Citt\xC3\xA0", 5, 5, 6, "Citt\xC3\xA0"},              // à, two bytes
      {"\xC3\xA0\xC3\xA8x", 3, 2, 4, "\xC3\xA0\xC3\xA8"},     // à è x
      {"\xE2\x82\xAC\xE2\x82\xAC", 2, 1, 3, "\xE2\x82\xAC"},  // €, three bytes
      {"a\xF0\x9F\x98\x80z", 3, 2, 5, "a\xF0\x9F\x98\x80"},   // 😀, four bytes
      {"\xE2\x82xy", 3, 1, 2, "\xE2\x82"},                    // a sequence cut short
      {"a\x80\x80z", 2, 1, 3, "a\x80\x80"},                   // stray continuations
      {"\x80xy", 2, 0, 1, "\x80"},                            // a continuation first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_length(c.text), c.length) << c.text;
    EXPECT_EQ(utf8_offset(c.text, c.count), c.offset) << c.text << " / " << c.count;
    EXPECT_EQ(utf8_prefix(c.text, c.count), c.prefix) << c.text << " / " << c.count;
  }
}

}  // namespace
}  // namespace text
