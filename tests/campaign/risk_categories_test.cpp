// Risk categories: the numbering of region "090" and the descriptions of the
// eligibility categories, both compared exactly.
#include "campaign/risk_categories.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using risk_categories::CategoryDescription;
using risk_categories::Region090Category;

// Checks two lookups that compare their inputs exactly. Region090Category gives a host category's
// number only for region "090", and CategoryDescription gives an eligibility category's text for
// each vaccine kind. Near misses, such as spaces, lower case, a missing zero, a different region
// or an empty text, all give an empty string. Several host codes share one number, for example A08
// and A29 both give "2.l".
TEST(RiskCategoriesTest, Region090NumbersEveryHostCategory) {
  const struct {
    const char* category;
    const char* number;
  } cases[] = {
      {"A01", "1"},
      {"A02", "2"},
      {"A03", "6"},
      {"A04", "5"},
      {"A05", "8"},
      {"A06", "2"},
      {"A07", "3"},
      {"A08", "2.l"},
      {"A09", "7"},
      {"A10", "8"},
      {"A11", "4"},
      {"A20", "2.a"},
      {"A21", "2.b"},
      {"A22", "2.c"},
      {"A23", "2.m"},
      {"A24", "2.e"},
      {"A25", "2.f"},
      {"A26", "2.g"},
      {"A27", "2.h"},
      {"A28", "2.i"},
      {"A29", "2.l"},
      // Unknown categories and near misses of known ones.
      {"A12", ""},
      {"A19", ""},
      {"A30", ""},
      {"A00", ""},
      {"a01", ""},
      {" A01", ""},
      {"A01 ", ""},
      {"A1", ""},
      {"", ""},
      {"2.l", ""},
  };
  for (const auto& c : cases) {
    // Each category is checked once under "090" and then under five near-miss region codes, which
    // must give an empty result whatever the category.
    EXPECT_EQ(Region090Category("090", c.category), c.number) << '"' << c.category << '"';
    // Any other region has no numbering, the region code compared exactly too.
    for (const char* region : {"130", "90", " 090", "0900", ""})
      EXPECT_EQ(Region090Category(region, c.category), "") << region << " " << c.category;
  }
}

// The same table runs for every kind. Only category "1" depends on the kind: its text names age 60
// for influenza and 65 for the others. Category "6" and every near miss give an empty description
// for all kinds.
TEST(RiskCategoriesTest, DescriptionsOfTheEligibilityCategories) {
  const std::string over60 = "Soggetti di età pari o superiore a 60 anni";
  const std::string over65 = "Soggetti di età pari o superiore a 65 anni";
  const struct {
    const char* cat;
    const char* description;  // nullptr: the age limit of the kind
  } cases[] = {
      {"1", nullptr},
      {"2", "Soggetti con condizioni di rischio"},
      {"3", "Donne nel secondo o terzo trimestre di gravidanza"},
      {"4", "Insegnanti"},
      {"5", "Militari"},
      {"6", ""},
      {"0", ""},
      {"", ""},
      {" 1", ""},
      {"1 ", ""},
      {"01", ""},
      {"A01", ""},
  };
  for (TTipoVaccino kind :
       {tvInfluenza, tvPneumococco, tvMeningococco, tvTetano, tvCovid, tvZoster}) {
    for (const auto& c : cases) {
      const std::string expected =
          c.description != nullptr ? c.description : (kind == tvInfluenza ? over60 : over65);
      EXPECT_EQ(CategoryDescription(kind, c.cat), expected)
          << "kind " << int(kind) << ", category \"" << c.cat << '"';
    }
  }
}

}  // namespace
