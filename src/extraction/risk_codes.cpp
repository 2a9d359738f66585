/*
 * Holds the risk exemption texts and the ICD9 diagnosis tests as constant tables, and answers the
 * two lookups declared in the header by plain substring search over them. Each entry is one text
 * of codes joined by '|'. A diagnosis test first cuts the code to its first three or five
 * characters, or keeps it whole, and then looks for that piece anywhere in its text.
 */
#include "extraction/risk_codes.h"

#include "form/dataset.h"

namespace extraction {
namespace {

constexpr const char* kRiskExemptions[] = {
    "M002|M002A|MC02|MA02|M002C|MB02|M002N",
    "M007",
    "M008",
    "M009",
    "M013",
    "M016",
    "M018",
    "M020",
    "M021",
    "M022",
    "M023|M023D",
    "M024",
    "M031",
    "M040",
    "M048|M0481",
    "M049",
    "M050",
    "M051",
    "M052",
    "M053",
};

// The part of the ICD9 code a test looks at: its first characters, or the
// whole code (kWhole).
constexpr int kWhole = 0;

// part is the width handed to CutToWidth, or kWhole to keep the code as it is.
struct TDiagnosisTest {
  int part;
  const char* text;
};

constexpr TDiagnosisTest kRiskDiagnoses[] = {
    {3, "395|395|396|397|414|416|417|424|426|427|433|434|440|442|444|452|453|745|746|747|"},
    {5, "429.4|441.2|441.4|441.7|441.9|447.0|447.1|447.6|459.1|557.1|V42.2|V43.3|V45.0|"},
    {3, "493"},
    {5, "571.2|571.5|571.6"},
    {3, "555|556"},
    {3, "250"},
    {5, "571.4|070.9|"},
    {kWhole, "|070.32|070.33|070.54|"},
    {5, "|277.0|"},
    {3, "|042|V08|"},
    {kWhole, "|079.53|"},
    {3, "|428|"},
    {5, "|255.4|"},
    {3, "|585|"},
    {kWhole, "|518.81|"},
    {3, "|402|403|404|"},
    {5, "|V42.0|V42.1|V42.6|V42.7|V42.8|V42.9|"},
    {5, "|V42.5|"},
};

constexpr TDiagnosisTest kPregnancy = {3, "|633|645|650|651|V22|V23|"};

bool OccursIn(const std::string& part, const char* text) {
  return !part.empty() && std::string(text).find(part) != std::string::npos;
}

// '250.01' under a test with part 3 becomes '250', which occurs in "250", so the test passes.
bool Passes(const TDiagnosisTest& test, const std::string& code) {
  // A code shorter than the part is taken whole.
  return OccursIn(test.part == kWhole ? code : CutToWidth(code, test.part), test.text);
}

}  // namespace

bool IsRiskExemption(const std::string& code) {
  for (const char* text : kRiskExemptions) {
    // Any one text that contains the code decides, so the order of the table never changes the
    // answer.
    if (OccursIn(code, text))
      return true;
  }
  return false;
}

TRiskDiagnosis IsRiskDiagnosis(const std::string& code) {
  TRiskDiagnosis result;
  for (const TDiagnosisTest& test : kRiskDiagnoses) {
    if (Passes(test, code)) {
      result.risk = true;
      return result;
    }
  }
  // Reached only when no risk test passed, so risk and pregnancy are never both true.
  result.pregnancy = Passes(kPregnancy, code);
  return result;
}

}  // namespace extraction
