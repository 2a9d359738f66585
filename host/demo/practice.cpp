/*
 * Assembles a whole practice from the options and the municipalities. It forks separately named
 * Random streams from the seed, builds the staff and then the patients, and numbers the patients.
 * It then adds clinical history, vaccinations, rare cases and varied places, each from its own
 * stream, and numbers the vaccinations last. The numbering must follow every step that adds or
 * reorders vaccination records.
 */
#include "demo/practice.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <tuple>

#include "demo/campaigns.h"
#include "demo/clinical.h"
#include "demo/population.h"
#include "demo/random.h"
#include "demo/rare_cases.h"

namespace demo {
namespace {

// "%0*zu" zero-pads to width, so numbered("P", 42, 7) gives "P0000042". A longer number is printed
// whole, and the 32-byte buffer holds it.
std::string numbered(const char* prefix, std::size_t number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*zu", prefix, width, number);
  return text;
}

// Records get their ids in the order of their dates, as a host that has
// recorded them over the years would have given them.
void number_vaccinations(Practice& practice) {
  auto& records = practice.vaccinations;
  // Orders by date, then patient index, then code; stable_sort keeps the generation order of
  // records that tie on all three.
  std::stable_sort(records.begin(), records.end(), [](const Vaccination& a, const Vaccination& b) {
    return std::tie(a.date, a.patient, a.code) < std::tie(b.date, b.patient, b.code);
  });
  // 9999999 is the largest number that fits in seven digits.
  if (records.size() > 9999999)
    throw std::length_error("too many vaccinations for 7-character ids");
  for (std::size_t i = 0; i < records.size(); ++i)
    records[i].id = numbered("", i + 1, 7);
}

}  // namespace

int first_campaign_year(Date reference) {
  // A campaign year starts in September. A reference of 15 Jan 2025 gives 2024 - 2 = 2022, while
  // one of 15 Sep 2025 gives 2023.
  return (month_of(reference) >= 9 ? year_of(reference) : year_of(reference) - 1) - 2;
}

bool in_care(const Patient& patient, Date day) {
  // A revocation or death on the day itself already counts as out of care.
  return patient.chosen <= day && !(patient.revoked && *patient.revoked <= day) &&
         !(patient.died && *patient.died <= day);
}

Practice generate_practice(const PracticeOptions& options,
                           const std::vector<Municipality>& municipalities) {
  Practice practice;
  practice.options = options;
  // One stream for each part, so that the people stay the same when, say, the
  // campaigns change.
  Random root(options.seed);
  // Each fork draws the next value of root, so the streams depend only on the order of the forks,
  // which must stay fixed. root is used for nothing else.
  Random people = root.fork("people");
  Random clinical = root.fork("clinical");
  Random campaigns = root.fork("campaigns");

  // places refers to municipalities, which outlive it because both live only through this call.
  const Places places(municipalities, kRegion);
  std::set<std::string> fiscal_codes;
  practice.staff = make_staff(people, places, fiscal_codes);
  practice.patients = make_patients(people, places, options, practice.staff, fiscal_codes);
  // Patient ids follow generation order: P0000001, P0000002 and so on.
  for (std::size_t i = 0; i < practice.patients.size(); ++i) {
    practice.patients[i].id = numbered("P", i + 1, 7);
  }
  // traits is aligned with practice.patients and feeds the campaign step that follows.
  const std::vector<PatientTraits> traits = add_clinical_history(clinical, practice);
  add_vaccinations(campaigns, practice, traits);
  Random rare = root.fork("rare cases");
  add_rare_cases(rare, practice);
  Random where = root.fork("places");
  vary_places(where, practice);
  // Vaccination ids come last, after the rare cases and varied places have settled the final set
  // of records.
  number_vaccinations(practice);
  return practice;
}

}  // namespace demo
