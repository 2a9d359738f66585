/*
 * Changes a few existing vaccination and patient records of the latest campaign and adds a few new
 * ones, so that each unusual form appears at least where the data allows. RareCases keeps
 * references to the caller's Random and Practice, fixes the campaign span from the practice's
 * reference date, and run applies its seven passes in a fixed order. The passes share
 * used_records_ and used_patients_, so no record or patient is altered by two passes. They also
 * share one stream of draws, so changing the order or adding a pass changes every later choice for
 * the same seed.
 */
#include "demo/rare_cases.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "demo/catalogue.h"
#include "demo/fiscal_code.h"

namespace demo {
namespace {

using std::chrono::days;

// How many records each pass alters when enough qualify; take and the resize in the revocation
// pass cut to this.
constexpr int kFew = 3;

// A span of days, both ends included; a patient who left before the campaign began gives last
// before first, which is empty.
struct Span {
  Date first, last;  // both included
  bool empty() const { return last < first; }
};

class RareCases {
 public:
  RareCases(Random& random, Practice& practice) : random_(random), practice_(practice) {
    // The campaign runs from 1 September of the year two after first_campaign_year, to 31 August
    // of the next year, but never past the reference date.
    const int year = first_campaign_year(today()) + 2;
    campaign_ = {make_date(year, 9, 1), std::min(make_date(year + 1, 8, 31), today())};
  }

  void run() {
    lower_case_marks();
    supplier_flags();
    vaccinated_on_the_day_of_revocation();
    elderly_with_a_category_of_their_own();
    birth_dates_unknown();
    long_texts();
    professionals_with_other_ids();
  }

 private:
  Date today() const { return practice_.options.reference; }
  const std::string& titolare() const { return practice_.staff[kTitolare].user_id; }
  Patient& patient(std::size_t i) { return practice_.patients[i]; }

  // Performed influenza vaccinations of the latest campaign that "Estrai"
  // keeps for the titolare: his patients, in his care, by him; not yet
  // changed here.
  std::vector<std::size_t> influenza_records() {
    std::vector<std::size_t> found;
    for (std::size_t r = 0; r < practice_.vaccinations.size(); ++r) {
      const Vaccination& v = practice_.vaccinations[r];
      const Patient& p = practice_.patients[v.patient];
      // Records already altered drop out in two ways: by used_records_, and because setting flags
      // or another performer fails the empty-flags or performer test on the next search.
      if (!v.planned && v.refusal.empty() && v.flags.empty() && v.date >= campaign_.first &&
          v.date <= campaign_.last && v.performer == titolare() && p.titolare == titolare() &&
          in_care(p, v.date) && vaccine(v.code).kind == Kind::kInfluenza &&
          !used_records_.count(r)) {
        found.push_back(r);
      }
    }
    return found;
  }

  // Up to `count` of the records, chosen at random, marked as used.
  std::vector<std::size_t> take(std::vector<std::size_t> records, int count) {
    random_.shuffle(records);
    // With fewer records than count, all of them are kept; with none, nothing is marked used.
    records.resize(std::min(records.size(), static_cast<std::size_t>(count)));
    used_records_.insert(records.begin(), records.end());
    return records;
  }

  // Up to `count` patients of the records, each once.
  std::vector<std::size_t> patients_of(std::vector<std::size_t> records, int count) {
    random_.shuffle(records);
    std::vector<std::size_t> chosen;
    for (std::size_t r : records) {
      const std::size_t i = practice_.vaccinations[r].patient;
      // insert().second is false for a patient an earlier pass already used, or one already chosen
      // here from another of his records, so each patient is taken once.
      if (chosen.size() < static_cast<std::size_t>(count) && used_patients_.insert(i).second)
        chosen.push_back(i);
    }
    return chosen;
  }

  // The days of the campaign on which the patient is in the titolare's care.
  Span in_care_within_campaign(const Patient& p) const {
    // The span starts at whichever is later, the campaign start or the day the patient was chosen.
    // A revocation or death ends it the day before: a patient revoked on the tenth day of the
    // campaign is in care up to the ninth.
    Span span{std::max(campaign_.first, p.chosen), campaign_.last};
    if (p.revoked)
      span.last = std::min(span.last, *p.revoked - days(1));
    if (p.died)
      span.last = std::min(span.last, *p.died - days(1));
    return span;
  }

  Date day_in(Span span) {
    // between includes both ends, so a single-day span returns its one day. The span must not be
    // empty; callers ensure this.
    return span.first + days(random_.between(std::int64_t{0}, (span.last - span.first).count()));
  }

  Vaccination& add(std::size_t i, const std::string& code, Date date, const std::string& category) {
    Vaccination v;
    v.patient = i;
    v.code = code;
    v.date = date;
    v.category = category;
    v.performer = titolare();
    v.supplied_by_asl = "S";
    v.lot = "RC" + std::to_string(random_.between(10000, 99999));
    v.expiry = date + days(random_.between(120, 400));
    practice_.vaccinations.push_back(std::move(v));
    // The new record counts as used, so no later pass picks it up as an existing influenza record.
    used_records_.insert(practice_.vaccinations.size() - 1);
    return practice_.vaccinations.back();
  }

  void lower_case_marks() {
    // Sets the mark to the lower-case "x" on up to three records.
    for (std::size_t r : take(influenza_records(), kFew))
      practice_.vaccinations[r].flags = "x";
  }

  void supplier_flags() {
    // Each of the three spellings goes to up to two different records, six in all at most.
    for (const char* flag : {"si", "1", "true"}) {
      for (std::size_t r : take(influenza_records(), 2))
        practice_.vaccinations[r].supplied_by_asl = flag;
    }
  }

  // Patients of the titolare who left his care during the campaign, alive,
  // vaccinated on that very day; one is made so when none left.
  void vaccinated_on_the_day_of_revocation() {
    std::vector<std::size_t> left;
    std::vector<std::size_t> staying;
    for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
      const Patient& p = patient(i);
      // Only adult, living patients of the titolare count, with age taken on the first day of the
      // campaign.
      if (p.titolare != titolare() || p.died || age_on(p.birth, campaign_.first) < 18)
        continue;
      if (p.revoked && *p.revoked >= campaign_.first && *p.revoked <= campaign_.last)
        left.push_back(i);
      else if (!p.revoked && p.chosen < campaign_.first - days(30))
        staying.push_back(i);
    }
    // A patient is made to leave only when none left on their own, and only if at least 31 days of
    // the campaign have passed. The revocation day falls between day 30 of the campaign and the
    // day before the reference date, which is always inside the campaign span.
    if (left.empty() && !staying.empty() && campaign_.first + days(30) < today()) {
      const std::size_t i = random_.pick(staying);
      patient(i).revoked = day_in({campaign_.first + days(30), today() - days(1)});
      left.push_back(i);
    }
    random_.shuffle(left);
    left.resize(std::min(left.size(), static_cast<std::size_t>(kFew)));
    for (std::size_t i : left) {
      used_patients_.insert(i);
      // The vaccination is dated on the revocation day itself, the day in_care_within_campaign
      // leaves out, and carries no category.
      add(i, "0005", *patient(i).revoked, "");
    }
  }

  void elderly_with_a_category_of_their_own() {
    std::vector<std::size_t> elderly;
    for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
      const Patient& p = patient(i);
      const Span span = in_care_within_campaign(p);
      // Age is taken on the first day of the patient's span inside the campaign; patients used by
      // the revocation pass are skipped.
      if (p.titolare == titolare() && !span.empty() && age_on(p.birth, span.first) >= 65 &&
          !used_patients_.count(i)) {
        elderly.push_back(i);
      }
    }
    random_.shuffle(elderly);
    // A campaign starting in 2022 or later uses "001Q", an earlier one "000Q".
    const std::string pneumococcal = year_of(campaign_.first) >= 2022 ? "001Q" : "000Q";
    // Three pneumococcal, then three meningococcal.
    const char* kCategories[] = {"A02", "A05", "A21", "A03", "A19", "A16"};
    // Up to six patients. The first three (k 0 to 2) get the pneumococcal code with A02, A05 and
    // A21, the next three "MEN4" with A03, A19 and A16. With fewer elderly patients, the
    // meningococcal ones are the first to go missing.
    for (std::size_t k = 0; k < elderly.size() && k < std::size(kCategories); ++k) {
      const std::size_t i = elderly[k];
      used_patients_.insert(i);
      add(i, k < kFew ? pneumococcal : "MEN4", day_in(in_care_within_campaign(patient(i))),
          kCategories[k]);
    }
  }

  void birth_dates_unknown() {
    // Up to two distinct patients of unused influenza records.
    for (std::size_t i : patients_of(influenza_records(), 2))
      patient(i).birth_unknown = true;
  }

  void long_texts() {
    const std::vector<std::size_t> records = take(influenza_records(), 2);
    // With a single record found, that record is still marked used by take, but nothing is
    // changed.
    if (records.size() < 2)
      return;
    Patient& first = patient(practice_.vaccinations[records[0]].patient);
    first.surname = "Della Valle Bonaccorsi di Castelnuovo";
    first.email = "della.valle.bonaccorsi.di.castelnuovo@posta.example.it";
    first.street =
        "Via dei Santi Apostoli Pietro e Paolo al Colle della Madonna delle Grazie e di San "
        "Michele Arcangelo";
    Patient& second = patient(practice_.vaccinations[records[1]].patient);
    second.name = "Maria Benedetta Giovanna Antonietta";
    practice_.vaccinations[records[1]].note =
        "Riferisce lieve dolore al braccio dopo la dose precedente: osservazione prolungata a "
        "trenta minuti, senza reazioni";
  }

  // A doctor of the local health authority and a nurse of its vaccination
  // service, known to the host without a login, vaccinate some of the
  // titolare's patients.
  void professionals_with_other_ids() {
    struct Outside {
      const char* user_id;
      const char* surname;
      const char* name;
      char sex;
    };
    const Outside kOutside[] = {{"VAC12", "Santoro", "Elena", 'F'},
                                {"ASLRM00042", "Marini", "Luca", 'M'}};
    for (const Outside& o : kOutside) {
      // Days go up to 28 only, so every month gives a valid date.
      const Date birth =
          make_date(random_.between(1960, 1990), random_.between(1, 12), random_.between(1, 28));
      // Both professionals get their fiscal code with the birthplace of the first staff member.
      practice_.professionals.push_back(
          {o.user_id, fiscal_code(o.surname, o.name, o.sex, birth, practice_.staff[0].birthplace),
           o.surname, o.name});
      // Each professional takes up to three records that are still unused, so the second gets
      // records the first did not.
      for (std::size_t r : take(influenza_records(), kFew))
        practice_.vaccinations[r].performer = o.user_id;
    }
  }

  Random& random_;
  Practice& practice_;
  Span campaign_{};
  std::set<std::size_t> used_records_;
  std::set<std::size_t> used_patients_;
};

}  // namespace

// A temporary RareCases does all the work; its only lasting effects are on the practice and the
// state of the caller's Random.
void add_rare_cases(Random& random, Practice& practice) {
  RareCases(random, practice).run();
}

}  // namespace demo
