// The characters the installed DejaVu fonts draw, as FontCoverage reads
// them from the fonts' character maps, against fontconfig's fc-query, an
// independent reader of the same files.
#include "platform/font_coverage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The install folder used by the DejaVu packages; SetUp fails every test when either file is
// missing.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kDejaVu + "DejaVuSans.ttf";
const std::string kCondensedBoldOblique = kDejaVu + "DejaVuSansCondensed-BoldOblique.ttf";

// The characters of the BMP that fc-query says the font has.
std::vector<bool> FontconfigCharset(const std::string& font) {
  // One flag per BMP code point, all false if fc-query cannot be started; the covered count in the
  // first test catches that empty result.
  std::vector<bool> mapped(0x10000, false);
  // The format prints only the charset, and the quotes keep the font path a single shell word.
  std::FILE* pipe = popen(("fc-query --format='%{charset}' '" + font + "'").c_str(), "r");
  if (pipe == nullptr)
    return mapped;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    text.append(buffer, n);
  pclose(pipe);
  // Blank-separated hexadecimal ranges: "20-7e a0-17f 1f600".
  std::istringstream ranges(text);
  std::string range;
  while (ranges >> range) {
    const std::size_t dash = range.find('-');
    const unsigned long first = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned long last =
        dash == std::string::npos ? first : std::stoul(range.substr(dash + 1), nullptr, 16);
    // Ranges past the BMP are cut at 0xFFFF, so "1f600" sets nothing.
    for (unsigned long c = first; c <= last && c < 0x10000; ++c)
      mapped[c] = true;
  }
  return mapped;
}

class FontCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kSans) && fs::exists(kCondensedBoldOblique))
        << "the DejaVu fonts (fonts-dejavu-core, fonts-dejavu-extra) are not installed";
  }
};

TEST_F(FontCoverageTest, ReadsEveryCharacterOfTheBmpAsFontconfigDoes) {
  for (const std::string& font : {kSans, kCondensedBoldOblique}) {
    // A fresh coverage per font, so each is compared with fc-query alone.
    FontCoverage coverage;
    ASSERT_TRUE(coverage.Add(font)) << font;
    const std::vector<bool> expected = FontconfigCharset(font);
    int covered = 0;
    int differences = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
      covered += expected[c] ? 1 : 0;
      // Every difference is counted, but only the first five are reported one by one.
      if (coverage.Covers(c) != expected[c] && ++differences <= 5)
        ADD_FAILURE() << font << ": U+" << std::hex << static_cast<unsigned>(c);
    }
    // Over 3000 characters shows fc-query really read the font, so agreement is not against an
    // empty set.
    EXPECT_GT(covered, 3000) << "fc-query read " << font;
    EXPECT_EQ(differences, 0);
  }
}

TEST_F(FontCoverageTest, KeepsWhatEveryFontDraws) {
  FontCoverage coverage;
  // With no font added, nothing counts as covered.
  EXPECT_FALSE(coverage.Covers(U'A')) << "no font, no character";
  ASSERT_TRUE(coverage.Add(kSans));
  ASSERT_TRUE(coverage.Add(kCondensedBoldOblique));
  EXPECT_EQ(coverage.fonts(), 2);
  struct Case {
    char32_t c;
    bool covered;
  };
  // Covers keeps only characters that every added font maps: U+FE70 is in DejaVu Sans alone and so
  // is dropped once the second font is added.
  const Case cases[] = {
      {U'A', true},           {U'\u00D2', true},  // Ò
      {U'\u20AC', true},                          // €
      {U'\u2026', true},                          // …
      {U'\u200B', true},                          // zero-width space, a break opportunity
      {U'\uFE70', false},                         // Arabic form: DejaVu Sans has it, the other not
      {U'\u2B50', false},                         // star emoji: neither has it
      {U'\u0378', false},                         // unassigned
      {U'\U0001F600', false},                     // beyond the BMP, though DejaVu Sans maps it
  };
  for (const Case& c : cases)
    EXPECT_EQ(coverage.Covers(c.c), c.covered) << "U+" << std::hex << static_cast<unsigned>(c.c);
}

TEST_F(FontCoverageTest, FileThatIsNoFontChangesNothing) {
  std::string pattern = (fs::temp_directory_path() / "font-coverage-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  std::ifstream sans(kSans, std::ios::binary);
  // The whole of DejaVu Sans; its first 512 bytes keep the table directory but lose the tables it
  // points to.
  const std::string head(std::istreambuf_iterator<char>(sans), {});
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "not a font at all, only words"},
      {"cut after its table directory", head.substr(0, 512)},
  };
  FontCoverage coverage;
  ASSERT_TRUE(coverage.Add(kSans));
  for (const Case& c : cases) {
    // The same temporary file is truncated and rewritten for each case.
    std::ofstream(pattern, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(coverage.Add(pattern)) << c.name;
  }
  EXPECT_FALSE(coverage.Add(kDejaVu + "no-such-font.ttf"));
  // Refused files change neither the count nor the coverage, which stays that of the one font
  // added.
  EXPECT_EQ(coverage.fonts(), 1);
  EXPECT_TRUE(coverage.Covers(U'\uFE70')) << "the coverage stays that of DejaVu Sans";
  fs::remove(pattern);
}

}  // namespace
}  // namespace platform
