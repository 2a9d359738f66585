// The fiscal codes of the demo practice's people: published codes
// reproduced, the letters taken from surnames and names, and the day of a
// woman raised by forty.
#include "demo/fiscal_code.h"

#include <gtest/gtest.h>

namespace {

// Published examples of whole codes, check character included.
TEST(FiscalCode, MatchesPublishedCodes) {
  EXPECT_EQ(demo::fiscal_code("Rossi", "Mario", 'M', demo::make_date(1985, 12, 10), "A562"),
            "RSSMRA85T10A562S");
  EXPECT_EQ(demo::fiscal_code("Moretti", "Matteo", 'M', demo::make_date(1925, 4, 9), "F205"),
            "MRTMTT25D09F205Z");
}

TEST(FiscalCode, LettersOfSurnamesAndNames) {
  struct Case {
    const char* text;
    bool surname;
    const char* letters;
  };
  const Case cases[] = {
      {"D'Angelo", true, "DNG"},     // apostrophe dropped
      {"Di Matteo", true, "DMT"},    // blank dropped
      {"Fo", true, "FOX"},           // padded with X
      {"Gianfranco", false, "GFR"},  // four consonants or more: first, third, fourth
      {"Nicolò", false, "NCL"},      // accented vowel
      {"Maria Teresa", false, "MTR"},
      {"Ida", false, "DIA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.surname ? demo::surname_letters(c.text) : demo::name_letters(c.text), c.letters)
        << c.text;
  }
}

TEST(FiscalCode, WomenAddFortyToTheDay) {
  const std::string code =
      demo::fiscal_code("Rossi", "Maria", 'F', demo::make_date(1980, 1, 1), "H501");
  EXPECT_EQ(code.substr(0, 15), "RSSMRA80A41H501");
}

}  // namespace
