/*
 * Builds the clinical records of every demo patient and appends them to the practice: problems,
 * exemptions and occupation assessments. add_clinical_history first lets pick_showcase give each
 * scripted role to at most one patient, before any record exists. It then asks one History for
 * each patient's records and traits in patient order, so the returned vector lines up with
 * practice.patients. Patients with no role get random conditions weighted by age and sex, an
 * occupation, and yearly or other exemptions. Patients with a role get only the records of that
 * role and, except for the one who dies, an occupation assessment.
 */
#include "demo/clinical.h"

#include <algorithm>

#include "demo/catalogue.h"

namespace demo {
namespace {

using std::chrono::days;

// The plain reasons given to chosen patients of working age.
enum class Showcase {
  // The role of every patient that pick_showcase did not choose; make gives these patients the
  // random history.
  kNone,
  kRiskExemption,  // a current risk exemption
  kRiskDiagnosis,  // an active risk diagnosis without exemption
  kPregnancy,      // in the second trimester
  kTeacher,
  kMilitary,
  kExpiredOnly,     // an expired risk exemption and a closed risk problem: no reason
  kEarlyPregnancy,  // in the first trimester: no reason yet
  // The rarer codes and records the eligible run meets.
  kExemptionM0481,         // the risk exemption "M0481"
  kExemptionM100,          // "M100", no risk exemption: no reason
  kAsthma,                 // '493.9', four characters where the host often has five
  kChronicHepatitisB,      // '070.32', a risk only as the whole code
  kRespiratoryFailure,     // '518.81', a risk only as the whole code
  kManWithPregnancyCode,   // a pregnancy code recorded for a man: no reason
  kExemptionNextMonth,     // a risk exemption that begins next month: no reason yet
  kDiedAfterLastCampaign,  // aged, died after the end of the last campaign
};

// Writes the records of one patient at a time into the shared practice, drawing every choice from
// the shared Random; it keeps no state of its own between calls to make.
class History {
 public:
  History(Random& random, Practice& practice) : random_(random), practice_(practice) {}

  // Returns the traits of the patient at this index; for kNone the history is random, for any
  // other role it holds only the records that role needs.
  PatientTraits make(std::size_t index, Showcase role);

 private:
  // A random day from first to last, by an offset drawn with random_.between; when the range is
  // empty or reversed, as for a patient born in the last few days, it returns first instead of
  // failing.
  Date day_between(Date first, Date last) {
    if (last <= first)
      return first;
    return first + days(random_.between(std::int64_t{0}, (last - first).count()));
  }
  // All dates are counted from the reference day of the options, not from the clock.
  Date today() const { return practice_.options.reference; }
  const Patient& patient(std::size_t i) const { return practice_.patients[i]; }

  void add_condition(std::size_t i, const Condition& c, bool with_exemption, PatientTraits& t);
  void add_problem(std::size_t i, const std::string& icd9, const std::string& name, Date start,
                   std::optional<Date> end) {
    practice_.problems.push_back({i, icd9, name, start, end});
  }
  void add_exemption(std::size_t i, const std::string& code, Date start,
                     std::optional<Date> expiry) {
    practice_.exemptions.push_back({i, code, start, expiry});
  }
  void add_assessment(std::size_t i, Date date, const std::string& result) {
    practice_.assessments.push_back({i, kOccupationAssessment, date, result});
  }
  void add_pregnancy(std::size_t i, Date start, bool active, PatientTraits& t);
  void add_random_conditions(std::size_t i, int age, PatientTraits& t);
  void add_other_exemptions(std::size_t i, int age, const std::string& occupation);
  std::string add_occupation(std::size_t i, int age);
  std::string job(char sex);

  Random& random_;
  Practice& practice_;
};

// A non-chronic condition becomes one or two closed episodes within the last five years and
// nothing more; a chronic one becomes an open problem, may set the risk category and may carry its
// exemption.
void History::add_condition(std::size_t i, const Condition& c, bool with_exemption,
                            PatientTraits& t) {
  const Patient& p = patient(i);
  if (!c.chronic) {
    const int episodes = random_.between(1, 2);
    for (int e = 0; e < episodes; ++e) {
      const Date start =
          day_between(std::max(p.birth, today() - days(5 * 365)), today() - days(10));
      add_problem(i, c.icd9, c.name, start, start + days(random_.between(7, 40)));
    }
    return;
  }
  // Onset lies between the second birthday, or 25 years back if that is later, and 30 days ago.
  const Date onset =
      day_between(std::max(add_years(p.birth, 2), add_years(today(), -25)), today() - days(30));
  add_problem(i, c.icd9, c.name, onset, std::nullopt);
  // The first chronic condition with a non-empty category fixes the risk category; an empty
  // category leaves the field empty, so a later condition can still set it.
  if (t.risk_category.empty())
    t.risk_category = c.category;
  if (!with_exemption || c.exemption.empty())
    return;
  // The exemption starts 30 to 180 days after onset but never later than yesterday, so a recent
  // onset still yields a current exemption.
  const Date start = std::min(onset + days(random_.between(30, 180)), today() - days(1));
  std::optional<Date> expiry;
  // One exemption in five gets an expiry; 40% of those are already expired, but only when the
  // exemption is over a year old; the rest expire 1 to 5 years ahead, and the other four in five
  // stay open-ended.
  if (random_.chance(0.2)) {
    const bool expired = random_.chance(0.4) && start + days(365) < today();
    expiry = expired ? day_between(start + days(365), today() - days(1))
                     : day_between(today() + days(365), today() + days(5 * 365));
  }
  add_exemption(i, c.exemption, start, expiry);
}

void History::add_pregnancy(std::size_t i, Date start, bool active, PatientTraits& t) {
  static const char* kNames[][2] = {{"V22.0", "Supervisione di prima gravidanza normale"},
                                    {"V22.1", "Supervisione di altra gravidanza normale"},
                                    {"V23.9", "Supervisione di gravidanza ad alto rischio"}};
  // About 12% are the high-risk "V23.9"; the rest split between the two normal pregnancy codes.
  const auto& kind = kNames[random_.chance(0.12) ? 2 : random_.between(0, 1)];
  // The start goes into the traits whether or not the pregnancy is still active.
  t.pregnancies.push_back(start);
  if (active) {
    add_problem(i, kind[0], kind[1], start, std::nullopt);
    return;
  }
  // A past pregnancy ends in a delivery 266 to 286 days after its start, recorded as a closed
  // three-day "650" problem.
  const Date birth = start + days(random_.between(266, 286));
  // Now and then a past pregnancy was never closed in the record.
  add_problem(i, kind[0], kind[1], start,
              random_.chance(0.04) ? std::nullopt : std::optional<Date>(birth));
  add_problem(i, "650", "Parto normale", birth, birth + days(3));
}

void History::add_random_conditions(std::size_t i, int age, PatientTraits& t) {
  const Patient& p = patient(i);
  for (const Condition& c : conditions()) {
    if (c.sex != ' ' && c.sex != p.sex)
      continue;
    // Each condition allowed for the patient's sex is drawn independently at the prevalence of the
    // age band: a patient of 50 uses middle, one of 70 uses old.
    double prevalence = age >= 65 ? c.old : (age >= 45 ? c.middle : c.young);
    // Under 14 only the codes of kChildhood can be drawn, still at the young prevalence.
    if (age < 14) {
      static const std::vector<std::string> kChildhood = {"493.90", "477.9",  "465.9",
                                                          "466.0",  "345.90", "277.00"};
      if (std::find(kChildhood.begin(), kChildhood.end(), c.icd9) == kChildhood.end())
        continue;
    }
    if (!random_.chance(prevalence))
      continue;
    // The exemption chance is 0.4 for "401.9" and 0.85 otherwise; add_condition ignores it for
    // non-chronic conditions and those with no exemption.
    add_condition(i, c, random_.chance(c.icd9 == "401.9" ? 0.4 : 0.85), t);
  }
  // An active pregnancy began 5 to 280 days ago; a past one began 400 to 3650 days ago, so its
  // delivery lies at least 114 days back. One woman can get both.
  if (p.sex == 'F' && age >= 18 && age <= 44 && random_.chance(0.04)) {
    add_pregnancy(i, today() - days(random_.between(5, 280)), true, t);
  }
  if (p.sex == 'F' && age >= 22 && age <= 50 && random_.chance(0.15)) {
    add_pregnancy(i, today() - days(random_.between(400, 3650)), false, t);
  }
}

// A yearly exemption runs from 1 April to 31 March; the one of the last year
// was not always renewed.
void History::add_other_exemptions(std::size_t i, int age, const std::string& occupation) {
  // The yearly period begins on the last 1 April not after today; in February that is the April of
  // the previous year, running until this 31 March.
  int year = year_of(today()) - (month_of(today()) < 4 ? 1 : 0);
  // Stepping back one year gives a period that had already expired by today.
  if (random_.chance(0.2))
    --year;
  const Date april = make_date(year, 4, 1);
  if (age >= 65 && random_.chance(0.35))
    add_exemption(i, "E01", april, make_date(year + 1, 3, 31));
  // Compares with the occupation returned by add_occupation, so the unemployed exemption depends
  // on that call having run first.
  if (occupation == "[19] Disoccupato" && random_.chance(0.5)) {
    add_exemption(i, "E02", april, make_date(year + 1, 3, 31));
  }
  // 3% of adults get one open-ended exemption from other_exemptions, started between 15 years and
  // 60 days ago.
  if (age >= 18 && random_.chance(0.03)) {
    const auto& code = random_.pick(other_exemptions());
    add_exemption(i, code, day_between(add_years(today(), -15), today() - days(60)), std::nullopt);
  }
}

std::string History::job(char sex) {
  std::vector<double> weights;
  for (const auto& o : occupations()) {
    // A man never draws "[15] Casalinga": its weight is zero for sex 'M'.
    weights.push_back(sex == 'M' && o.text == "[15] Casalinga" ? 0 : o.weight);
  }
  return occupations()[random_.weighted(weights)].text;
}

// Returns the latest occupation, or "" when no assessment is recorded.
std::string History::add_occupation(std::size_t i, int age) {
  const Patient& p = patient(i);
  if (age < 15)
    return "";
  std::string latest;
  // From 67 on, 60% have a record: a retirement between the 65th birthday and yesterday, and for
  // half of them an earlier job up to ten years before it. Ages 65 and 66 still take the
  // working-age path.
  if (age >= 67) {
    if (!random_.chance(0.6))
      return "";
    const Date retired = day_between(add_years(p.birth, 65), today() - days(1));
    if (random_.chance(0.5)) {
      add_assessment(i, day_between(add_years(retired, -10), retired - days(1)), job(p.sex));
    }
    latest = kRetired;
    add_assessment(i, retired, latest);
    return latest;
  }
  // Up to 24, 70% are students; otherwise 78% have a job and the rest have no assessment.
  if (age <= 24 && random_.chance(0.7)) {
    latest = kStudent;
  } else if (random_.chance(0.78)) {
    latest = job(p.sex);
  } else {
    return "";
  }
  const Date date =
      day_between(std::max(add_years(p.birth, 15), add_years(today(), -10)), today() - days(1));
  // 15% have an earlier assessment 1 day to 8 years before, with the other of student and job: a
  // student was once working, a worker was once a student.
  if (random_.chance(0.15)) {
    add_assessment(i, day_between(add_years(date, -8), date - days(1)),
                   latest == kStudent ? job(p.sex) : std::string(kStudent));
  }
  // Some results were typed with a leading blank.
  add_assessment(i, date, random_.chance(0.02) ? " " + latest : latest);
  // Returned without the blank, so the trait keeps the plain text even when the record was typed
  // with one.
  return latest;
}

PatientTraits History::make(std::size_t i, Showcase role) {
  PatientTraits t;
  const Patient& p = patient(i);
  // Exact age on the reference day; pick_showcase uses the year difference instead, which can be
  // one higher.
  const int age = age_on(p.birth, today());
  switch (role) {
    // Returns early: the other exemptions come last because they depend on the occupation just
    // drawn.
    case Showcase::kNone:
      add_random_conditions(i, age, t);
      t.occupation = add_occupation(i, age);
      add_other_exemptions(i, age, t.occupation);
      return t;
    case Showcase::kRiskExemption:
      // A chronic condition added without its own exemption, plus a separate open-ended "M013"
      // exemption started 400 to 3000 days ago.
      add_condition(i, condition("250.00"), false, t);
      add_exemption(i, "M013", today() - days(random_.between(400, 3000)), std::nullopt);
      break;
    case Showcase::kRiskDiagnosis:
      add_condition(i, condition("493.90"), false, t);
      break;
    case Showcase::kPregnancy:
      add_pregnancy(i, today() - days(random_.between(120, 200)), true, t);
      break;
    case Showcase::kTeacher:
      t.occupation = kTeacher;
      break;
    case Showcase::kMilitary:
      t.occupation = kMilitary;
      break;
    case Showcase::kExpiredOnly: {
      // The exemption starts 60 days into the problem, and both end on the same day 100 to 400
      // days ago, so neither is current.
      const Date start = today() - days(random_.between(2000, 3000));
      const Date end = today() - days(random_.between(100, 400));
      add_problem(i, "493.90", condition("493.90").name, start, end);
      add_exemption(i, "M007", start + days(60), end);
      break;
    }
    case Showcase::kEarlyPregnancy:
      add_pregnancy(i, today() - days(random_.between(30, 60)), true, t);
      break;
    case Showcase::kExemptionM0481:
      add_exemption(i, "M0481", today() - days(random_.between(400, 3000)), std::nullopt);
      break;
    case Showcase::kExemptionM100:
      add_exemption(i, "M100", today() - days(random_.between(400, 3000)), std::nullopt);
      break;
    case Showcase::kAsthma:
      add_problem(i, "493.9", "Asma, forma non precisata",
                  today() - days(random_.between(400, 3000)), std::nullopt);
      break;
    case Showcase::kChronicHepatitisB:
      add_problem(i, "070.32", "Epatite virale B cronica senza menzione di coma epatico",
                  today() - days(random_.between(400, 3000)), std::nullopt);
      break;
    case Showcase::kRespiratoryFailure:
      add_problem(i, "518.81", "Insufficienza respiratoria acuta",
                  today() - days(random_.between(30, 200)), std::nullopt);
      break;
    case Showcase::kManWithPregnancyCode:
      add_problem(i, "V22.1", "Supervisione di altra gravidanza normale",
                  today() - days(random_.between(120, 200)), std::nullopt);
      break;
    case Showcase::kExemptionNextMonth: {
      const Date start = today() + days(random_.between(15, 40));
      add_exemption(i, "M013", start, std::nullopt);
      break;
    }
    case Showcase::kDiedAfterLastCampaign:
      // Alive on the last day of the previous campaign, so a run of that
      // period lists the patient, and passes over the death date.
      practice_.patients[i].died = today() - days(random_.between(20, 60));
      // This role gets no occupation and no assessment; the random conditions still apply.
      add_random_conditions(i, age, t);
      return t;
  }
  // Every role that breaks out of the switch gets an assessment 200 to 2000 days old, "[03]
  // Impiegato" unless the role set teacher or military.
  if (t.occupation.empty())
    t.occupation = "[03] Impiegato";
  add_assessment(i, today() - days(random_.between(200, 2000)), t.occupation);
  return t;
}

// Who may take a role: of working age (the patient who dies, aged); a
// woman for a pregnancy, a man for the pregnancy code recorded by mistake.
bool Fits(Showcase role, const Patient& p, int age) {
  // The age here is the year difference from pick_showcase, so a patient can pass one year before
  // reaching that exact age.
  if (role == Showcase::kDiedAfterLastCampaign)
    return age >= 65;
  if (role == Showcase::kPregnancy || role == Showcase::kEarlyPregnancy)
    return p.sex == 'F' && age >= 20 && age <= 40;
  if (role == Showcase::kManWithPregnancyCode)
    return p.sex == 'M' && age >= 20 && age <= 40;
  return age >= 20 && age <= 40;
}

// The first patients of the titolare who are in care and under the national
// convention take the plain reasons in turn.
std::vector<Showcase> pick_showcase(const Practice& practice) {
  // Each role goes to the first free matching patient in patient order, so earlier roles choose
  // first; a role that no patient fits is skipped.
  static const Showcase kRoles[] = {Showcase::kRiskExemption,
                                    Showcase::kRiskDiagnosis,
                                    Showcase::kPregnancy,
                                    Showcase::kTeacher,
                                    Showcase::kMilitary,
                                    Showcase::kExpiredOnly,
                                    Showcase::kEarlyPregnancy,
                                    Showcase::kExemptionM0481,
                                    Showcase::kExemptionM100,
                                    Showcase::kAsthma,
                                    Showcase::kChronicHepatitisB,
                                    Showcase::kRespiratoryFailure,
                                    Showcase::kManWithPregnancyCode,
                                    Showcase::kExemptionNextMonth,
                                    Showcase::kDiedAfterLastCampaign};
  const Date today = practice.options.reference;
  std::vector<Showcase> roles(practice.patients.size(), Showcase::kNone);
  for (Showcase role : kRoles) {
    for (std::size_t i = 0; i < practice.patients.size(); ++i) {
      const Patient& p = practice.patients[i];
      // A year difference, not age_on: a patient born late in the year counts one year older here.
      const int age = year_of(today) - year_of(p.birth);
      // Dead patients are passed over; the died role only sets its death date later, in make,
      // after every role is chosen.
      if (roles[i] != Showcase::kNone || p.titolare != practice.staff[kTitolare].user_id ||
          !in_care(p, today) || p.died || p.convention != "S" || !Fits(role, p, age)) {
        continue;
      }
      roles[i] = role;
      // One patient per role.
      break;
    }
  }
  return roles;
}

}  // namespace

std::vector<PatientTraits> add_clinical_history(Random& random, Practice& practice) {
  // Roles are fixed before any record is written, so the death date that make sets cannot change
  // which patient a role goes to.
  const std::vector<Showcase> roles = pick_showcase(practice);
  History history(random, practice);
  std::vector<PatientTraits> traits;
  traits.reserve(practice.patients.size());
  for (std::size_t i = 0; i < practice.patients.size(); ++i) {
    // traits[i] belongs to practice.patients[i].
    traits.push_back(history.make(i, roles[i]));
  }
  return traits;
}

}  // namespace demo
