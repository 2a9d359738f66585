// Risk categories: the host's category codes in region "090"'s numbering,
// and the descriptions of the eligibility categories of the eligible list.
// Both compare whole texts exactly: case counts and nothing is trimmed.
#ifndef VACCINAZIONI_CAMPAIGN_RISK_CATEGORIES_H_
#define VACCINAZIONI_CAMPAIGN_RISK_CATEGORIES_H_

#include <string>

#include "campaign/vaccine_kinds.h"

namespace risk_categories {

// The number region "090" gives the host category ("A01" -> "1", "A20" ->
// "2.a", ...); "" for an unknown category and in any other region.
std::string Region090Category(const std::string& codice_regione, const std::string& category);

// The description of eligibility category "1" to "5"; the age in that of
// "1" is 60 for influenza and 65 for the other kinds. "" for any other text.
std::string CategoryDescription(TTipoVaccino kind, const std::string& cat);

}  // namespace risk_categories

#endif  // VACCINAZIONI_CAMPAIGN_RISK_CATEGORIES_H_
