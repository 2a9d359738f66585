/*
 * Turns the eligible patients into coverage figures and a call list, and reads, checks and stores
 * the practice's targets. HasCoverage, NationalTargets, ReadTargets and StoreTargets all start
 * from OptionsOf, so a kind without a row in kTargets has no coverage. Compute counts each patient
 * into the total and into each group that matches, then sorts the two call lists. The Figures
 * methods compare in whole numbers, multiplying instead of dividing, so no rounding decides a
 * level.
 */
#include "campaign/coverage.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "campaign/risk_categories.h"
#include "platform/text.h"

namespace coverage {
namespace {

// The eligibility categories, in the order the tables list them.
constexpr const char* kCategories[] = {"1", "2", "3", "4", "5"};

// The age of the national target's population.
constexpr int kOver65 = 65;

// The practice's targets, as host options of the machine's scope, one pair
// per kind with coverage.
constexpr const char* kScope = "macchina";
struct TargetOptions {
  TTipoVaccino kind;
  Targets national;
  const char* minimum_option;
  const char* optimal_option;
};
constexpr TargetOptions kTargets[] = {
    {tvInfluenza, {75, 95}, "copertura_influenza_minimo", "copertura_influenza_ottimale"},
};

const TargetOptions* OptionsOf(TTipoVaccino kind) {
  for (const TargetOptions& options : kTargets) {
    if (options.kind == kind)
      return &options;
  }
  return nullptr;
}

// A whole percent typed as decimal digits, blanks around them allowed.
std::optional<int> WholePercent(const std::string& typed) {
  // At most three characters pass, so the value cannot exceed 999 before the range check. Leading
  // zeros are accepted, so "007" gives 7, while "101", "-5" or "7,5" give nothing.
  const std::string_view digits = text::trim(typed);
  if (digits.empty() || digits.size() > 3)
    return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 100)
    return std::nullopt;
  return value;
}

// The age shown, or nothing when the host does not know the birth date.
std::optional<int> YearsOf(const Patient& p) {
  // An empty or non-numeric age, or one longer than three digits, gives nothing, and Compute then
  // leaves the patient out of the over-65 group.
  if (p.age.empty() || p.age.size() > 3)
    return std::nullopt;
  int value = 0;
  for (char c : p.age) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

void Count(Figures& group, const Patient& p) {
  ++group.eligible;
  if (!p.vaccinated.empty())
    ++group.vaccinated;
}

// By category, then oldest first (an unknown birth date last), then by name.
bool CallsBefore(const Patient& a, const Patient& b) {
  // Categories compare as texts, which for the single characters "1" to "5" is their numeric
  // order. A smaller birth value is an earlier date, so older patients come first. The fiscal code
  // breaks a tie of both names.
  if (a.category != b.category)
    return a.category < b.category;
  const bool a_known = a.birth != 0;
  const bool b_known = b.birth != 0;
  if (a_known != b_known)
    return a_known;
  if (a.birth != b.birth)
    return a.birth < b.birth;
  if (a.surname != b.surname)
    return a.surname < b.surname;
  if (a.name != b.name)
    return a.name < b.name;
  return a.fiscal_code < b.fiscal_code;
}

}  // namespace

bool HasCoverage(TTipoVaccino kind) {
  return OptionsOf(kind) != nullptr;
}

std::optional<Targets> NationalTargets(TTipoVaccino kind) {
  const TargetOptions* options = OptionsOf(kind);
  if (options == nullptr)
    return std::nullopt;
  return options->national;
}

TargetsCheck CheckTargets(const std::string& minimum, const std::string& optimal) {
  const std::optional<int> low = WholePercent(minimum);
  if (!low)
    return {std::nullopt, "L'obiettivo minimo deve essere un numero intero da 0 a 100."};
  const std::optional<int> high = WholePercent(optimal);
  if (!high)
    return {std::nullopt, "L'obiettivo ottimale deve essere un numero intero da 0 a 100."};
  if (*low > *high)
    return {std::nullopt, "L'obiettivo minimo non pu\u00F2 superare l'obiettivo ottimale."};
  return {Targets{*low, *high}, ""};
}

Targets ReadTargets(Tzd_wrap_zorvapat& session, TTipoVaccino kind) {
  const TargetOptions* options = OptionsOf(kind);
  if (options == nullptr)
    return {};
  // Both options are read even when the first is unusable. A bad or inverted pair, say "80" and
  // "70", falls back to the whole national pair, never to one stored value and one national.
  const std::string minimum = session.get_opzione(kScope, options->minimum_option);
  const std::string optimal = session.get_opzione(kScope, options->optimal_option);
  const TargetsCheck stored = CheckTargets(minimum, optimal);
  return stored.targets ? *stored.targets : options->national;
}

bool StoreTargets(Tzd_wrap_zorvapat& session, TTipoVaccino kind, const Targets& targets) {
  const TargetOptions* options = OptionsOf(kind);
  // The numbers go through their text form into CheckTargets, so a pair outside 0..100, or an
  // inverted pair, is refused before any host request.
  const std::string minimum = std::to_string(targets.minimum);
  const std::string optimal = std::to_string(targets.optimal);
  if (options == nullptr || !CheckTargets(minimum, optimal).targets)
    return false;
  const bool low = session.set_opzione(kScope, options->minimum_option, minimum);
  const bool high = session.set_opzione(kScope, options->optimal_option, optimal);
  return low && high;
}

double Figures::Percent() const {
  return eligible == 0 ? 0.0 : 100.0 * vaccinated / eligible;
}

std::string Figures::PercentText() const {
  if (eligible == 0)
    return "";
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.1f%%", Percent());
  std::string shown = digits;
  // The tables show a decimal comma: 97 of 200 gives 48.5, shown as "48,5%".
  std::replace(shown.begin(), shown.end(), '.', ',');
  return shown;
}

// The least n with (vaccinated + n) * 100 >= minimum * eligible, in whole
// numbers, so that a group exactly on the target needs none.
int Figures::ToMinimum(const Targets& targets) const {
  // Adding 99 before dividing rounds up. With a minimum of 75 and 10 eligible, (750 + 99) / 100 =
  // 8, so 7 vaccinated need 1 more and 8 need none.
  const int needed = (targets.minimum * eligible + 99) / 100;
  return std::max(0, needed - vaccinated);
}

Level Figures::LevelOf(const Targets& targets) const {
  if (eligible == 0)
    return Level::kNobody;
  // With 15 of 20 against targets of 75 and 95, 1500 < 1900 but 1500 >= 1500, so the group is
  // kBetween.
  if (vaccinated * 100 >= targets.optimal * eligible)
    return Level::kAtOptimal;
  if (vaccinated * 100 >= targets.minimum * eligible)
    return Level::kBetween;
  return Level::kBelowMinimum;
}

Coverage Compute(TTipoVaccino kind, const TFascia& bands, const std::vector<Patient>& patients,
                 const Targets& targets) {
  Coverage c;
  c.kind = kind;
  c.targets = targets;
  // Every category is listed before counting, so a category with no patient still shows, with zero
  // figures.
  for (const char* cat : kCategories)
    c.categories.push_back({cat, risk_categories::CategoryDescription(kind, cat)});
  c.total = {"TOT", "Totale"};
  c.over_65 = {"65+", kOver65Label};
  for (size_t b = 0; b < bands.Codes().size(); ++b)
    c.bands.push_back({bands.Codes()[b], bands.Labels()[b]});

  for (const Patient& p : patients) {
    Count(c.total, p);
    // A category outside "1" to "5" matches no group, so it is counted only in the total, the
    // over-65 row and its band.
    for (Figures& group : c.categories) {
      if (group.code == p.category)
        Count(group, p);
    }
    // A band's code is found once: the first band of that code counts it.
    const auto band = std::find_if(c.bands.begin(), c.bands.end(),
                                   [&](const Figures& f) { return f.code == p.band; });
    if (band != c.bands.end())
      Count(*band, p);
    if (const std::optional<int> years = YearsOf(p); years && *years >= kOver65)
      Count(c.over_65, p);
    // A vaccinated patient is never called, whatever refusal is also recorded. The others go to
    // the refusal list only when a refusal date is present.
    if (!p.vaccinated.empty())
      continue;
    (p.refused.empty() ? c.to_call : c.refused).push_back(p);
  }
  std::stable_sort(c.to_call.begin(), c.to_call.end(), CallsBefore);
  std::stable_sort(c.refused.begin(), c.refused.end(), CallsBefore);
  return c;
}

}  // namespace coverage
