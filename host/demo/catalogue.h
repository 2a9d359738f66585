// The fixed vocabulary of the demo practice: the vaccines of the host's
// catalogue, the host's risk categories, the clinical conditions with their
// ICD9 codes and exemptions, and the occupations.
#ifndef VACCINAZIONI_HOST_DEMO_CATALOGUE_H_
#define VACCINAZIONI_HOST_DEMO_CATALOGUE_H_

#include <string>
#include <vector>

namespace demo {

// The kinds the program selects by, and the vaccines of no selected kind.
enum class Kind { kInfluenza, kPneumococcus, kMeningococcus, kTetanus, kCovid, kZoster, kOther };
inline constexpr int kKindCount = 7;

struct Vaccine {
  std::string code;  // host vaccine code, 4 characters
  Kind kind;
  std::string description;  // tab_vac.vac_descr and the vaccine name of a record
  std::string drug;         // trade name
  std::string minsan;       // Minsan code of the package, 9 digits
  std::string regional;     // regional kind in tbl_attributi (vaccini_desc)
};

const std::vector<Vaccine>& vaccines();
const Vaccine& vaccine(const std::string& code);  // throws std::out_of_range

// A risk category of the host, with the health category and the condition
// that the object "i_vaccino" adds to it.
struct RiskCategory {
  std::string code;  // "A01" .. "A29"
  std::string name;
  std::string health_code, health_regional, health_name;
  std::string condition_code, condition_regional, condition_name;
};

const std::vector<RiskCategory>& risk_categories();
const RiskCategory& risk_category(const std::string& code);  // throws std::out_of_range

// A clinical condition: the problem it is recorded as, the exemption it may
// carry and the risk category of its vaccinations.
struct Condition {
  std::string icd9;
  std::string name;
  std::string exemption;      // "" when none
  std::string category;       // "" when no risk category
  bool chronic;               // stays active; otherwise it is closed after a few weeks
  char sex;                   // 'M' or 'F' for one sex only, ' ' for both
  double young, middle, old;  // prevalence at 14-44, 45-64, 65 and over
};

const std::vector<Condition>& conditions();
const Condition& condition(const std::string& icd9);  // throws std::out_of_range

// Exemptions that carry no clinical condition (income, disability). None of
// them may occur inside a risk exemption code of the eligible run, which
// matches by substring: "C02" would, inside "MC02".
const std::vector<std::string>& other_exemptions();

// Results of the occupation assessment "3550".
inline constexpr const char* kOccupationAssessment = "3550";
inline constexpr const char* kTeacher = "[12] Insegnante";
inline constexpr const char* kMilitary = "[18] Militare";
inline constexpr const char* kRetired = "[20] Pensionato";
inline constexpr const char* kStudent = "[16] Studente";
inline constexpr const char* kHealthWorker = "[14] Operatore sanitario";
// Other occupations of working age, with their weights.
struct Occupation {
  std::string text;
  double weight;
};
const std::vector<Occupation>& occupations();

// Refusal codes of a refused vaccination.
const std::vector<std::string>& refusal_codes();

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_CATALOGUE_H_
