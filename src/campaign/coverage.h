// Campaign coverage: of the patients the last "Vaccinabili" run found
// eligible, how many were vaccinated in the period, how far each group is
// from the targets, and whom to call next.
//
// Everything here is computed from the eligible patients as the run left
// them (one Patient per row of PazientiDS, read by
// result_tables::EligiblePatients), with no host request. A patient counts
// as vaccinated when the run found a vaccination of the kind in the period
// (DataVaccinazione not empty), whatever refusal came before or after it.
//
// The groups:
//   each eligibility category "1" to "5", in that order, every one listed
//   even when it holds nobody;
//   "Totale", every eligible patient;
//   the patients aged 65 or more (the population of the national target);
//   each age band of the kind's table, in table order.
//
// The call list holds the eligible patients not vaccinated in the period, by
// category, then oldest first (a patient whose birth date the host does not
// know last in the category), then by name; the patients whose latest
// record of the kind in the period is a refusal come apart, after the
// others, in the same order, with the refusal's date.
//
// Coverage is only computed for influenza: the pneumococcal vaccine is given
// once, so a dose before the period also counts, and the run looks only
// inside the period.
#ifndef VACCINAZIONI_CAMPAIGN_COVERAGE_H_
#define VACCINAZIONI_CAMPAIGN_COVERAGE_H_

#include <optional>
#include <string>
#include <vector>

#include "campaign/fascia.h"
#include "campaign/vaccine_kinds.h"
#include "foundation/zd_wrap_zorvapat.h"
#include "platform/clock.h"

namespace coverage {

// The minimum and optimal coverage, in whole percent.
struct Targets {
  int minimum = 0;
  int optimal = 0;
  bool operator==(const Targets&) const = default;
};

// True for the kinds whose coverage is computed: influenza.
bool HasCoverage(TTipoVaccino kind);

// What the window and batch mode say for a kind without coverage.
inline constexpr const char* kNoCoverage =
    "La copertura vaccinale si calcola solo per l'influenza: il vaccino "
    "pneumococcico si somministra una volta sola, e una dose data prima del "
    "periodo non risulta tra i vaccinati.";

// The national targets of the kind (influenza: 75 and 95); nothing for a
// kind without coverage.
std::optional<Targets> NationalTargets(TTipoVaccino kind);

// The targets as typed ("75", " 95 "), checked: whole numbers from 0 to
// 100, the minimum not above the optimal. `message` is "" when they are
// good, else the Italian text to show, and `targets` is then empty.
struct TargetsCheck {
  std::optional<Targets> targets;
  std::string message;
};
TargetsCheck CheckTargets(const std::string& minimum, const std::string& optimal);

// The practice's targets for the kind, stored as host options of machine
// scope (as its municipality is); the national ones when none is stored or
// the stored pair does not pass CheckTargets. Two host requests.
Targets ReadTargets(Tzd_wrap_zorvapat& session, TTipoVaccino kind);

// Stores the practice's targets for the kind; false when the host refused
// either option or the targets do not pass CheckTargets (nothing is then
// stored).
bool StoreTargets(Tzd_wrap_zorvapat& session, TTipoVaccino kind, const Targets& targets);

// One eligible patient, as the eligible run left it.
struct Patient {
  std::string fiscal_code;
  std::string surname;
  std::string name;
  platform::TDateTime birth = 0;  // 0: the host does not know it
  std::string age;                // the age as shown, "" without a birth date
  std::string category;           // "1" to "5"
  std::string band;               // the band's code
  std::string phone;
  std::string mobile;
  std::string email;
  std::string address;     // all of the domicile on one line
  std::string vaccinated;  // the latest vaccination in the period, "yyyy-mm-dd", or ""
  std::string refused;     // the latest refusal in the period when no vaccination
                           // followed it, "yyyy-mm-dd", or ""
};

// Where a group stands against the targets.
enum class Level {
  kNobody,        // no eligible patient: no coverage to judge
  kBelowMinimum,  // under the minimum
  kBetween,       // at or above the minimum, under the optimal
  kAtOptimal,     // at or above the optimal
};

// The figures of one group.
struct Figures {
  std::string code;   // the category ("1".."5"), "TOT", "65+" or the band's code
  std::string label;  // what the tables and the chart show
  int eligible = 0;
  int vaccinated = 0;

  // vaccinated * 100 / eligible; 0 for nobody.
  double Percent() const;
  // "48,5%" with one decimal; "" for nobody.
  std::string PercentText() const;
  // How many more vaccinations bring the group to the minimum; 0 at or above it.
  int ToMinimum(const Targets& targets) const;
  Level LevelOf(const Targets& targets) const;
};

struct Coverage {
  TTipoVaccino kind = tvInfluenza;
  Targets targets;
  std::vector<Figures> categories;  // "1" to "5"
  Figures total;
  Figures over_65;
  std::vector<Figures> bands;    // the kind's bands, in table order
  std::vector<Patient> to_call;  // not vaccinated, no refusal, in call order
  std::vector<Patient> refused;  // not vaccinated, a refusal last, in call order
};

// The label of the over-65 row.
inline constexpr const char* kOver65Label = "65 anni e oltre";

// The figures and the call list of the patients for the kind, its bands
// (codes and labels of `bands`) and the targets.
Coverage Compute(TTipoVaccino kind, const TFascia& bands, const std::vector<Patient>& patients,
                 const Targets& targets);

}  // namespace coverage

#endif  // VACCINAZIONI_CAMPAIGN_COVERAGE_H_
