// The codes that make a patient eligible for the vaccine of a campaign
// because of a risk: the host's exemption codes of chronic conditions and the
// ICD9 codes of risk diagnoses, and the ICD9 codes of a pregnancy.
//
// Every test is a substring test: a code counts when it occurs anywhere
// inside one of the listed texts, so a code shorter than the listed ones
// also counts when it is part of one ('518.8' inside "|518.81|"). An empty
// code never counts.
#ifndef VACCINAZIONI_EXTRACTION_RISK_CODES_H_
#define VACCINAZIONI_EXTRACTION_RISK_CODES_H_

#include <string>

namespace extraction {

// True when the exemption code occurs inside one of the risk exemption texts.
bool IsRiskExemption(const std::string& code);

struct TRiskDiagnosis {
  bool risk = false;
  bool pregnancy = false;
};

// The eighteen risk tests in their order, each on the code's first three or
// five characters or on the whole code; the first that passes gives a risk.
// Only a code that is no risk is tested for a pregnancy.
TRiskDiagnosis IsRiskDiagnosis(const std::string& code);

}  // namespace extraction

#endif  // VACCINAZIONI_EXTRACTION_RISK_CODES_H_
