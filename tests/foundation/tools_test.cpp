// The general utilities: the error channel, numbers and dates from and to
// text (also on random input), text tests and lists, directories and
// files, the XSLT conversion, registry reads, and the boxes and file dialog
// through the desktop.
#include "foundation/tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/scripted_desktop.h"
#include "support/test_installation.h"

namespace tools {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MB_OKCANCEL;
using platform::MB_SYSTEMMODAL;
using platform::MB_YESNO;

// Reads the whole file in binary mode, so tests compare the exact bytes written, with no line-end
// translation.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pops the single pending error before and after each test, so a message left by an earlier test
// or by a failed check never shows up in the next expectation.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { pop_last_error(); }
  void TearDown() override { pop_last_error(); }
};

// Only one message is kept. The second set replaces the first, and popping empties the channel, so
// the next pop returns "".
TEST_F(ToolsTest, LastErrorHoldsOnlyTheLatestMessageUntilPopped) {
  set_last_error("first");
  set_last_error("second");
  EXPECT_EQ(pop_last_error(), "second");
  EXPECT_EQ(pop_last_error(), "");
}

TEST_F(ToolsTest, String2Int) {
  // The same suffix follows the call text for both radix bounds, 1 and 37, since the allowed range
  // is 2 to 36.
  const std::string radix = ": radice conversione non consentita ( deve essere >= 2 e <= 36 )";
  struct Case {
    const char* text;
    int radix;
    std::int32_t value;
    std::string error;
  };
  // Each row gives the returned value and the exact pending error, where "" means none was set.
  // Surrounding whitespace is trimmed: "  -7f " gives -(7*16+15) = -127. Empty, blank and a lone
  // "-" give 0 silently, but "+" and a second or trailing "-" are refused. "out of range" marks a
  // digit or letter whose value reaches the radix ("G" is 16 in radix 16). "not found" marks any
  // other byte. For "zZ" in radix 36 the value is 35*36+35 = 1295. Wrapping: 0x80000000 is 2^31
  // and becomes INT_MIN, and 4294967296 is 2^32 and becomes 0.
  const Case cases[] = {
      {"  -7f ", 16, -127, ""},
      {"", 10, 0, ""},
      {" \t\r\n", 10, 0, ""},
      {"12", 1, 0, "tools.string2int(12, 1)" + radix},
      {"12", 37, 0, "tools.string2int(12, 37)" + radix},
      {"", -5, 0, "tools.string2int(, -5)" + radix},  // the radix is checked first
      {"1G", 16, 0, "tools.string2int(1G, 16): carattere non consentito (out of range)"},
      {"1_", 16, 0, "tools.string2int(1_, 16): carattere non consentito (not found)"},
      {"-", 10, 0, ""},
      {"+5", 10, 0, "tools.string2int(+5, 10): carattere non consentito (not found)"},
      {"--5", 10, 0, "tools.string2int(--5, 10): carattere non consentito (not found)"},
      {"5-", 10, 0, "tools.string2int(5-, 10): carattere non consentito (not found)"},
      {"1 2", 10, 0, "tools.string2int(1 2, 10): carattere non consentito (not found)"},
      {"\xC3\xA8", 36, 0, "tools.string2int(\xC3\xA8, 36): carattere non consentito (not found)"},
      {"\xEF\xBC\x91", 10, 0,  // a full-width digit one
       "tools.string2int(\xEF\xBC\x91, 10): carattere non consentito (not found)"},
      {"0042", 10, 42, ""},
      {"zZ", 36, 1295, ""},
      {"101", 2, 5, ""},
      {"2", 2, 0, "tools.string2int(2, 2): carattere non consentito (out of range)"},
      {"2147483647", 10, INT_MAX, ""},
      {"-2147483648", 10, INT_MIN, ""},
      {"7FFFFFFF", 16, INT_MAX, ""},
      {"80000000", 16, INT_MIN, ""},  // outside 32 bits the value wraps, with no message
      {"4294967296", 10, 0, ""},
      {"99999999999999999999", 10, 1661992959, ""},
  };
  // The error is popped right after each call, so every case is checked on its own. Streaming the
  // text and radix names the failing row.
  for (const Case& c : cases) {
    EXPECT_EQ(string2int(c.text, c.radix), c.value) << c.text << " / " << c.radix;
    EXPECT_EQ(pop_last_error(), c.error) << c.text << " / " << c.radix;
  }
}

TEST_F(ToolsTest, Int2String) {
  const std::string radix = ": radice conversione non consentita ( deve essere >= 2 e <= 36 )";
  struct Case {
    std::int32_t value;
    int radix;
    const char* text;
    std::string error;
  };
  // Negative values get a leading "-" and upper-case digits, so -255 in radix 16 is "-FF". A bad
  // radix returns "" together with the error. INT_MIN in radix 2 is "-" followed by a 1 and 31
  // zeros, which is the magnitude 2^31.
  const Case cases[] = {
      {0, 10, "0", ""},
      {-255, 16, "-FF", ""},
      {255, 37, "", "tools.int2string(255, 37)" + radix},
      {255, 1, "", "tools.int2string(255, 1)" + radix},
      {35, 36, "Z", ""},
      {INT_MAX, 10, "2147483647", ""},
      {INT_MIN, 10, "-2147483648", ""},
      {INT_MIN, 2, "-10000000000000000000000000000000", ""},
  };
  // Each conversion's error is popped at once, so a message from one row cannot be mistaken for
  // the next row's.
  for (const Case& c : cases) {
    EXPECT_EQ(int2string(c.value, c.radix), c.text) << c.value;
    EXPECT_EQ(pop_last_error(), c.error) << c.value;
  }
}

// Random values round-trip through both conversions; random texts fail
// exactly when they hold a character that is not a digit of the radix.
TEST_F(ToolsTest, RadixConversionsOnRandomInput) {
  // A fixed seed makes the 5000 rounds repeatable, so any failure reproduces.
  std::mt19937 random(42);
  for (int round = 0; round < 5000; ++round) {
    // Any 32-bit pattern, negatives and INT_MIN included.
    const auto value = static_cast<std::int32_t>(random());
    // random() % 35 is 0 to 34, so the radix spans 2 to 36, the whole allowed range.
    const int radix = 2 + static_cast<int>(random() % 35);
    const std::string text = int2string(value, radix);
    // ASSERT stops at the first mismatch instead of printing thousands of failures.
    ASSERT_EQ(string2int(text, radix), value) << text << " / " << radix;
    ASSERT_EQ(pop_last_error(), "");
  }
  // Mixes digits, letters that are valid only in larger radices, signs, a space, punctuation,
  // non-ASCII bytes and byte 1.
  const std::string alphabet = "0123456789abcdefXYZ-+ _.\xC3\xA8\x01";
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    // Texts of 0 to 7 characters; 0 tests the empty case.
    for (std::size_t i = random() % 8; i > 0; --i)
      text += alphabet[random() % alphabet.size()];
    const int radix = 2 + static_cast<int>(random() % 35);
    // The independent reading trims spaces and byte 1 from both ends, the only blank bytes in the
    // alphabet, as string2int is expected to.
    std::size_t begin = text.find_first_not_of(std::string(" \x01", 2));
    std::size_t end = text.find_last_not_of(std::string(" \x01", 2));
    // An empty or all-blank text leaves no digits and counts as valid, matching the silent 0 in
    // the table above.
    std::string digits = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
    // Only one leading "-" is allowed; any further "-" stays and is then judged invalid.
    if (!digits.empty() && digits[0] == '-')
      digits.erase(0, 1);
    bool valid = true;
    for (char c : digits) {
      // Digits map to 0 to 9 and letters to 10 upward, case-insensitively; anything else,
      // non-ASCII bytes included, gets 99 so it fails in every radix. Example: "f" in radix 15 is
      // 15, not below 15, so the text is invalid.
      const int v = std::isdigit(static_cast<unsigned char>(c))   ? c - '0'
                    : std::isalpha(static_cast<unsigned char>(c)) ? std::toupper(c) - 'A' + 10
                                                                  : 99;
      valid = valid && v < radix;
    }
    // The value is ignored here; only whether an error was set is compared with the independent
    // reading.
    string2int(text, radix);
    ASSERT_EQ(pop_last_error().empty(), valid) << "'" << text << "' / " << radix;
  }
}

TEST_F(ToolsTest, TextTests) {
  // Each byte becomes two upper-case hex digits, so "AB" gives "4142".
  EXPECT_EQ(string2hex("AB"), "4142");
  EXPECT_EQ(string2hex(""), "");
  // Four characters give four bytes and eight hex digits: the multi-byte sequences each become a
  // single 8-bit code.
  EXPECT_EQ(string2hex("\x01z\xC3\xA8\xE2\x82\xAC"), "017AE880");  // è and € by their 8-bit codes

  struct BoolCase {
    const char* text;
    bool value;
  };
  // As the table shows, a leading space and letter case do not matter. ".t" without its closing
  // dot, text after ".t.", and empty or blank text are false.
  const BoolCase bools[] = {{" Si", true},  {".T.", true},      {"yes", true}, {"1", true},
                            {"True", true}, {"no", false},      {"0", false},  {".f.", false},
                            {"", false},    {"  ", false},      {".t", false}, {".t.x", false},
                            {"x1", false},  {"\xC3\xAC", false}};
  for (const BoolCase& c : bools)
    EXPECT_EQ(string2bool(c.text), c.value) << c.text;

  struct FirstCase {
    const char* text;
    const char* set;
    int start;
    int position;
  };
  // The position is 1-based and 0 means every character is in the set. The table fits a start that
  // trims the set: from the 7th character the set is "6789", so "5" is outside (position 1) and
  // "9" inside (0). Starts 0 and 11 leave nothing to match, so the first character is reported.
  const FirstCase firsts[] = {
      {"2024", "0123456789", 1, 0},      {"20a4", "0123456789", 1, 3},
      {"", "0123456789", 1, 0},          {"5", "0123456789", 7, 1},  // searched from the 7th
      {"9", "0123456789", 7, 0},         {"1", "0123456789", 0, 1},  // no such start
      {"1", "0123456789", 11, 1},        {"\xC3\xA8x", "x\xC3\xA8", 1, 0},
      {"a\xC3\xA8z", "a\xC3\xA8", 1, 3},  // positions count characters, not bytes
  };
  for (const FirstCase& c : firsts) {
    EXPECT_EQ(first_char_not_in(c.text, c.set, c.start), c.position) << c.text << " " << c.start;
  }

  // The match is case-sensitive, an empty suffix always matches, and a suffix longer than the text
  // never does.
  EXPECT_TRUE(ends_with("file.pdf", ""));
  EXPECT_TRUE(ends_with("file.pdf", ".pdf"));
  EXPECT_FALSE(ends_with("file.pdf", ".PDF"));
  EXPECT_FALSE(ends_with("df", "pdf"));
  EXPECT_TRUE(is_blank(""));
  // Byte 1 counts as blank, like the other codes up to 32.
  EXPECT_TRUE(is_blank(" \t\r\n\x01"));
  EXPECT_FALSE(is_blank(" x "));
  EXPECT_FALSE(is_blank("\xC2\xA0"));  // a no-break space is above code 32
}

TEST_F(ToolsTest, String2Array) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> items;
  };
  // Empty items before, between and after separators are kept ("a,,b," gives four items), but an
  // all-blank text gives none. Spaces inside items stay. An empty separator returns the whole
  // text. In "a||b|||c" the first "||" after "b" is consumed, leaving "|c".
  const Case cases[] = {
      {"a,,b,", ",", {"a", "", "b", ""}},
      {"   ", ",", {}},
      {"abc", ",", {"abc"}},
      {" a , b ", ",", {" a ", " b "}},
      {"1.2.3", ".", {"1", "2", "3"}},
      {"a||b|||c", "||", {"a", "b", "|c"}},  // matches do not overlap
      {"abc", "", {"abc"}},
      {",", ",", {"", ""}},
  };
  for (const Case& c : cases) {
    // Starts filled, to show the result replaces the vector's content instead of adding to it.
    std::vector<std::string> items = {"old"};
    string2array(c.text, c.separator, items);
    EXPECT_EQ(items, c.items) << c.text;
  }
  // No row, the empty separator included, sets an error.
  EXPECT_EQ(pop_last_error(), "");
}

TEST_F(ToolsTest, String2Date) {
  // Dereferences encode_date's result, so it is used only for real dates.
  const auto date = [](int y, int m, int d) { return *platform::encode_date(y, m, d); };
  struct Case {
    const char* text;
    const char* pattern;
    double value;
  };
  // 0 means "no date". Every field must be all digits at its full width, checked against the
  // calendar (2023 has no 29 February, April has no 31st), with year, month and day above 0. Text
  // beyond the fields is refused. A field letter the pattern does not know, or a two-digit year,
  // gives 0.
  const Case cases[] = {
      {"2024-02-29", "yyyy-mm-dd", date(2024, 2, 29)},
      {"2023-02-29", "yyyy-mm-dd", 0},
      {"2024-2-29", "yyyy-mm-dd", 0},
      {"0001-01-01", "yyyy-mm-dd", date(1, 1, 1)},
      {"9999-12-31", "yyyy-mm-dd", date(9999, 12, 31)},
      {"29/02/2024", "DD/MM/YYYY", date(2024, 2, 29)},  // the pattern's case does not matter
      {"2024x02y29", "yyyy-mm-dd", date(2024, 2, 29)},  // only the fields are read
      {"", "", 0},
      {"", "yyyy-mm-dd", 0},
      {"          ", "yyyy-mm-dd", 0},
      {"0000-01-01", "yyyy-mm-dd", 0},
      {"2024-00-10", "yyyy-mm-dd", 0},
      {"2024-13-01", "yyyy-mm-dd", 0},
      {"2024-04-31", "yyyy-mm-dd", 0},
      {"2024-01-00", "yyyy-mm-dd", 0},
      {"+024-01-01", "yyyy-mm-dd", 0},
      {"-024-01-01", "yyyy-mm-dd", 0},
      {"2024-+1-01", "yyyy-mm-dd", 0},
      {"2024-1 -01", "yyyy-mm-dd", 0},
      {" 2024-01-01", "yyyy-mm-dd", 0},
      {"2024-01-01 ", "yyyy-mm-dd", 0},
      {"2024-0a-01", "yyyy-mm-dd", 0},
      {"\xEF\xBC\x92"
       "024-01-01",
       "yyyy-mm-dd", 0},  // a full-width digit
      {"2024-01-\xC3\xA8"
       "1",
       "yyyy-mm-dd", 0},
      {"2024-01-01", "yyyy-mm-xx", 0},
      {"24-01-01", "yy-mm-dd", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string2date(c.text, c.pattern), c.value) << "'" << c.text << "'";
  }
}

// Random texts of the pattern's length: a date exactly when an independent
// reading finds one.
TEST_F(ToolsTest, String2DateOnRandomInput) {
  // A fixed seed keeps the 20000 rounds repeatable.
  std::mt19937 random(7);
  // Digits are repeated so that many mutated texts still hold valid fields; "-", "x" and space
  // supply failures.
  const std::string alphabet = "0123456789012345678901239-x ";
  for (int round = 0; round < 20000; ++round) {
    // Starts from a valid leap day; each character is replaced with probability one third,
    // sometimes by itself.
    std::string text = "2024-02-29";
    for (char& c : text) {
      if (random() % 3 == 0)
        c = alphabet[random() % alphabet.size()];
    }
    // A field with any non-digit reads as 0, relying on encode_date refusing a zero year, month or
    // day. Separator positions 4 and 7 are never checked.
    auto field = [&](std::size_t at, std::size_t length) {
      const std::string part = text.substr(at, length);
      return part.find_first_not_of("0123456789") == std::string::npos ? std::stoi(part) : 0;
    };
    const std::optional<double> expected =
        platform::encode_date(field(0, 4), field(5, 2), field(8, 2));
    // When the independent reading finds no date, string2date must return 0.
    ASSERT_EQ(string2date(text, "yyyy-mm-dd"), expected.value_or(0)) << text;
  }
}

TEST_F(ToolsTest, FormatDateLocale) {
  // The time part adds 7 milliseconds, which "zzz" prints as "007".
  const double moment = *platform::encode_date(2024, 2, 29) + *platform::encode_time(13, 5, 9, 7);
  struct Case {
    const char* pattern;
    const char* text;
  };
  // Names of days and months come out in Italian. "ddddd" gives the short date. Quoted words, in
  // single or double quotes, are copied without their quotes. Upper-case letters read like lower
  // case.
  const Case cases[] = {
      {"yyyy-mm-dd", "2024-02-29"},
      {"dd-mm-yyyy", "29-02-2024"},
      {"dd/mm/yyyy", "29/02/2024"},
      {"d/m/yy", "29/2/24"},
      {"ddddd", "29/02/2024"},
      {"dddd d mmmm yyyy", "gioved\xC3\xAC 29 febbraio 2024"},
      {"ddd dd mmm", "gio 29 feb"},
      {"hh:nn:ss.zzz", "13:05:09.007"},
      {"hh:mm", "13:05"},  // "mm" after an hour is minutes
      {"'anno' yyyy \"mese\" mm", "anno 2024 mese 02"},
      {"YYYY-MM-DD", "2024-02-29"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_date_locale(moment, c.pattern), c.text) << c.pattern;
  // Day number 0 is 30 December 1899, the base of this date numbering.
  EXPECT_EQ(format_date_locale(0, "dd/mm/yyyy"), "30/12/1899");
  // Not-a-number and a far-off day such as 1e12 give "" rather than text.
  EXPECT_EQ(format_date_locale(std::nan(""), "yyyy"), "");
  EXPECT_EQ(format_date_locale(1e12, "yyyy"), "");
}

class ToolsFileTest : public ToolsTest {
 protected:
  // Each test gets a fresh directory named after the process and the test, so concurrent runs and
  // tests never share files. The base SetUp runs first so the error channel starts empty.
  void SetUp() override {
    ToolsTest::SetUp();
    root_ = std::filesystem::temp_directory_path() /
            ("tools-test-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
  }
  // The directory is removed before the base TearDown pops the last error.
  void TearDown() override {
    std::filesystem::remove_all(root_);
    ToolsTest::TearDown();
  }
  std::filesystem::path root_;
};

TEST_F(ToolsFileTest, CreateDir) {
  const std::string base = root_.string();
  // Backslashes become "/", missing parents are created, and the result ends with "/".
  EXPECT_EQ(create_dir(base + "\\A/B"), base + "/A/B/");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "A" / "B"));
  // An existing directory is accepted again and sets no error.
  EXPECT_EQ(create_dir(base + "/A/"), base + "/A/");  // already there
  EXPECT_EQ(pop_last_error(), "");

  // A regular file in the way blocks creation below it. The error names the normalised path with
  // its trailing "/".
  std::ofstream(root_ / "file") << "x";
  EXPECT_EQ(create_dir(base + "/file/sub"), "");
  EXPECT_EQ(pop_last_error(),
            "tools.create_dir(): errore nella creazione della directory: '" + base + "/file/sub/'");
}

TEST_F(ToolsFileTest, Memowrit) {
  const std::filesystem::path file = root_ / "new" / "riepilogo.xml";
  std::filesystem::create_directories(file.parent_path());
  // The longer old content shows that the file is truncated, not overwritten in place.
  std::ofstream(file) << "a much longer previous content";
  EXPECT_TRUE(memowrit(file.string(), "citt\xC3\xA0 \xE2\x82\xAC \xE4\xB8\xAD"));
  // The last character has no single-byte code there and is written as "?".
  EXPECT_EQ(read_file(file), "citt\xE0 \x80 ?");  // Windows-1252, no line end added

  const std::filesystem::path in_new_directory = root_ / "made" / "out.txt";
  // The missing parent directory is made, and an empty text still creates the file.
  EXPECT_TRUE(memowrit(in_new_directory.string(), ""));
  EXPECT_TRUE(std::filesystem::is_regular_file(in_new_directory));
  // A backslash path lands in the directory that create_dir makes of it.
  EXPECT_TRUE(memowrit(root_.string() + "\\win\\out.txt", "x"));
  EXPECT_EQ(read_file(root_ / "win" / "out.txt"), "x");
  EXPECT_EQ(pop_last_error(), "");

  // A path naming a directory fails, and the error names that path.
  EXPECT_FALSE(memowrit(root_.string(), "x"));  // a directory
  EXPECT_EQ(pop_last_error(), "tools.memowrit(): filename non corretto (" + root_.string() + ")");
}

TEST_F(ToolsFileTest, XsltConverter) {
  const std::string prefix = "tools.xslt_converter_string_to_xml_string()";
  const std::string sheet = (root_ / "s.xsl").string();
  // Prints the number of p elements followed by " pazienti". An input whose root is stop makes the
  // sheet end with xsl:message terminate, which forces a conversion failure.
  std::ofstream(sheet)
      << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
         "<xsl:if test=\"/stop\"><xsl:message terminate=\"yes\"/></xsl:if>"
         "<xsl:value-of select=\"count(//p)\"/> pazienti</xsl:template></xsl:stylesheet>";
  struct Case {
    std::string sheet;
    const char* xml;
    const char* result;
    std::string error;
  };
  const std::string missing = (root_ / "missing.xsl").string();
  // Each failure returns "". A missing sheet and a directory both count as "not found"; blank
  // input, malformed XML and a stopped transform each have their own message.
  const Case cases[] = {
      {sheet, "<r><p/><p/></r>", "2 pazienti", ""},
      {missing, "<r/>", "", prefix + ": file xslt non trovato (" + missing + ")"},
      {root_.string(), "<r/>", "", prefix + ": file xslt non trovato (" + root_.string() + ")"},
      {sheet, "   ", "", prefix + ": stringa di input assente"},
      {sheet, "<r><p></r>", "", prefix + ": xml di input mal formato"},
      {sheet, "<stop/>", "", prefix + ": errore nella conversione xslt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xslt_converter_string_to_xml_string(c.sheet, c.xml), c.result) << c.xml;
    EXPECT_EQ(pop_last_error(), c.error) << c.xml;
  }
}

TEST_F(ToolsTest, RegReadString) {
  // The installation supplies the registry file that reg_read_string reads. The appended section
  // adds a dword value in registry-export form.
  test_support::TestInstallation installation;
  installation.set_registry_value("SOFTWARE\\Vaccinazioni", "ultimo_utente", "rossi");
  std::ofstream(installation.registry_file(), std::ios::app)
      << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Numbers]\n\"n\"=dword:00000001\n";
  EXPECT_EQ(reg_read_string(reg_root_machine(), "SOFTWARE\\Vaccinazioni", "ultimo_utente"),
            "rossi");
  // A missing value, a missing key and a non-string value all read as "" without setting an error.
  EXPECT_EQ(reg_read_string(reg_root_machine(), "SOFTWARE\\Vaccinazioni", "missing"), "");
  EXPECT_EQ(reg_read_string(reg_root_machine(), "SOFTWARE\\Missing", "ultimo_utente"), "");
  EXPECT_EQ(reg_read_string(reg_root_machine(), "SOFTWARE\\Numbers", "n"), "");
  EXPECT_EQ(pop_last_error(), "");
}

TEST_F(ToolsTest, MessageBoxAndConfirm) {
  {
    // Records every box shown and answers from a queue. It lives in this block so that, after it,
    // no display exists.
    platform::ScriptedDesktop desktop;
    desktop.answer_box(IDOK);
    EXPECT_EQ(message_box("Salvato in x.xls", "export vaccinazioni", 0), IDOK);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text, "Salvato in x.xls");
    EXPECT_EQ(desktop.boxes()[0].caption, "export vaccinazioni");
    EXPECT_EQ(desktop.boxes()[0].kind, 4096u);

    struct Case {
      const char* kind;
      int answer;
      bool result;
      unsigned shown_kind;
      std::string error;
    };
    // confirm returns true for Yes and OK. Kind names must match exactly, case included: anything
    // else still shows a Yes/No box, set as system modal, and reports an unknown kind.
    const Case cases[] = {
        {"YesNo", IDYES, true, MB_YESNO | MB_SYSTEMMODAL, ""},
        {"YesNo", IDNO, false, MB_YESNO | MB_SYSTEMMODAL, ""},
        {"OkCancel", IDOK, true, MB_OKCANCEL | MB_SYSTEMMODAL, ""},
        {"OkCancel", IDCANCEL, false, MB_OKCANCEL | MB_SYSTEMMODAL, ""},
        {"Maybe", IDYES, true, MB_YESNO | MB_SYSTEMMODAL, "tools.confirm(): tipo sconosciuto"},
        {"yesno", IDNO, false, MB_YESNO | MB_SYSTEMMODAL, "tools.confirm(): tipo sconosciuto"},
    };
    for (const Case& c : cases) {
      // Clearing the records makes boxes()[0] this row's box, and a new answer is queued for it.
      desktop.clear_records();
      desktop.answer_box(c.answer);
      EXPECT_EQ(confirm("Procedere?", "Riepilogo", c.kind), c.result) << c.kind;
      ASSERT_EQ(desktop.boxes().size(), 1u);
      EXPECT_EQ(desktop.boxes()[0].kind, c.shown_kind) << c.kind;
      EXPECT_EQ(desktop.boxes()[0].caption, "Riepilogo");
      EXPECT_EQ(pop_last_error(), c.error) << c.kind;
    }
  }
  // With no display nothing could be shown.
  EXPECT_EQ(message_box("t", "c", 0), 0);
  EXPECT_FALSE(confirm("t", "c", "YesNo"));
}

TEST_F(ToolsTest, FileDialog) {
  // Answers are used in order: the first dialog picks a file, the second is cancelled.
  platform::ScriptedDesktop desktop;
  desktop.answer_file_dialog("/home/medico/riepilogo.pdf");
  desktop.answer_file_dialog(std::nullopt);

  std::string file_name = "riepilogo";
  // Filters are "description|pattern" pairs separated by "|". false asks for a save dialog and ""
  // gives no default extension.
  EXPECT_TRUE(FileDialog("", false, file_name, "Riepilogo", "./", "File pdf|*.pdf|Tutti|*.*"));
  // The chosen path replaces the name passed in.
  EXPECT_EQ(file_name, "/home/medico/riepilogo.pdf");
  const platform::FileDialogRequest& request = desktop.file_dialogs().at(0);
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.file_name, "riepilogo");
  EXPECT_EQ(request.title, "Riepilogo");
  EXPECT_EQ(request.initial_directory, "./");
  EXPECT_EQ(request.default_extension, "");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[1].description, "Tutti");
  EXPECT_EQ(request.filters[1].pattern, "*.*");

  // A cancelled dialog leaves the name alone; the dialog starts from 260 characters at most.
  std::string long_name;
  // 300 two-byte characters make 600 bytes; 260 of them are 520 bytes, the expected start of the
  // dialog's name.
  for (int i = 0; i < 300; ++i)
    long_name += "\xC3\xA0";
  file_name = long_name;
  // true asks for an open dialog; an empty filter string gives no filters.
  EXPECT_FALSE(FileDialog("xls", true, file_name, "", "", ""));
  EXPECT_EQ(file_name, long_name);
  EXPECT_TRUE(desktop.file_dialogs().at(1).open);
  EXPECT_EQ(desktop.file_dialogs().at(1).file_name, long_name.substr(0, 520));
  EXPECT_TRUE(desktop.file_dialogs().at(1).filters.empty());
}

}  // namespace
}  // namespace tools
