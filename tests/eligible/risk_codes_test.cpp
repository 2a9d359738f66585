// The risk codes of the eligible run: the exemption list and the eighteen
// diagnosis tests with their parts of the code, the pregnancy test, and the
// substring semantics that all of them share.
#include <gtest/gtest.h>

#include <ostream>

#include "extraction/risk_codes.h"

namespace {

using extraction::IsRiskDiagnosis;
using extraction::IsRiskExemption;

struct ExemptionCase {
  const char* code;
  bool risk;
};

void PrintTo(const ExemptionCase& c, std::ostream* out) {
  *out << "'" << c.code << "'";
}

class RiskExemption : public ::testing::TestWithParam<ExemptionCase> {};

TEST_P(RiskExemption, CountsWhenTheCodeOccursInsideAListedText) {
  EXPECT_EQ(IsRiskExemption(GetParam().code), GetParam().risk);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RiskExemption,
    ::testing::Values(ExemptionCase{"M048", true}, ExemptionCase{"M0481", true},
                      ExemptionCase{"M002A", true}, ExemptionCase{"MB02", true},
                      ExemptionCase{"M023D", true}, ExemptionCase{"M053", true},
                      // Part of a listed code counts too.
                      ExemptionCase{"C02", true}, ExemptionCase{"013", true},
                      ExemptionCase{"M100", false}, ExemptionCase{"M0482", false},
                      ExemptionCase{"M054", false}, ExemptionCase{"m048", false},
                      ExemptionCase{"E01", false}, ExemptionCase{"", false}));

struct DiagnosisCase {
  const char* code;
  bool risk;
  bool pregnancy;
};

void PrintTo(const DiagnosisCase& c, std::ostream* out) {
  *out << "'" << c.code << "'";
}

class RiskDiagnosis : public ::testing::TestWithParam<DiagnosisCase> {};

TEST_P(RiskDiagnosis, EighteenTestsThenThePregnancyTest) {
  const extraction::TRiskDiagnosis result = IsRiskDiagnosis(GetParam().code);
  EXPECT_EQ(result.risk, GetParam().risk);
  EXPECT_EQ(result.pregnancy, GetParam().pregnancy);
}

// One code for each test, passing that test alone, in the order of the tests.
INSTANTIATE_TEST_SUITE_P(EachTest, RiskDiagnosis,
                         ::testing::Values(DiagnosisCase{"427.31", true, false},  // 1, first 3
                                           DiagnosisCase{"441.4", true, false},   // 2, first 5
                                           DiagnosisCase{"493.9", true, false},   // 3
                                           DiagnosisCase{"571.5", true, false},   // 4
                                           DiagnosisCase{"555.9", true, false},   // 5
                                           DiagnosisCase{"250.00", true, false},  // 6
                                           DiagnosisCase{"070.9", true, false},   // 7
                                           DiagnosisCase{"070.32", true, false},  // 8, whole
                                           DiagnosisCase{"277.00", true, false},  // 9
                                           DiagnosisCase{"V08", true, false},     // 10
                                           DiagnosisCase{"079.53", true, false},  // 11, whole
                                           DiagnosisCase{"428.0", true, false},   // 12
                                           DiagnosisCase{"255.41", true, false},  // 13
                                           DiagnosisCase{"585.9", true, false},   // 14
                                           DiagnosisCase{"518.81", true, false},  // 15, whole
                                           DiagnosisCase{"403.90", true, false},  // 16
                                           DiagnosisCase{"V42.7", true, false},   // 17
                                           DiagnosisCase{"V42.5", true, false}    // 18
                                           ));

INSTANTIATE_TEST_SUITE_P(
    Parts, RiskDiagnosis,
    ::testing::Values(
        // A whole-code test takes a shorter code that occurs inside a listed one,
        // and refuses a longer one.
        DiagnosisCase{"518.8", true, false}, DiagnosisCase{"070.3", true, false},
        DiagnosisCase{"518.811", false, false}, DiagnosisCase{"070.321", false, false},
        // First five: '441.49' is read as "441.4"; first three: '042.9' as "042".
        DiagnosisCase{"441.49", true, false}, DiagnosisCase{"042.9", true, false},
        DiagnosisCase{"441.3", false, false}, DiagnosisCase{"401.9", false, false},
        DiagnosisCase{"518.82", false, false}, DiagnosisCase{"", false, false}));

INSTANTIATE_TEST_SUITE_P(
    Pregnancy, RiskDiagnosis,
    ::testing::Values(DiagnosisCase{"V22.1", false, true}, DiagnosisCase{"V23.9", false, true},
                      DiagnosisCase{"650", false, true}, DiagnosisCase{"633.10", false, true},
                      DiagnosisCase{"645.11", false, true}, DiagnosisCase{"V24.0", false, false},
                      // A risk test comes first: '33' is inside "433" and "|633|".
                      DiagnosisCase{"33", true, false}));

}  // namespace
