#include "demo/campaigns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "demo/catalogue.h"

namespace demo {
namespace {

using std::chrono::days;

struct Span {
  Date first, last;  // both included
  bool empty() const { return last < first; }
};

struct Lot {
  std::string number;
  Date expiry;
};

struct Choice {
  const char* code;
  double weight;
};

const std::vector<std::string>& vitamin_d_notes() {
  static const std::vector<std::string> notes = {
      "Consegnata vit. D3", "Vitamina D3 25.000 UI", "vit D3 100.000 UI gtt",
      "Consegnate fiale di vitamina D", "VIT. D 50.000 UI"};
  return notes;
}

const std::vector<std::string>& ordinary_notes() {
  static const std::vector<std::string> notes = {
      "Nessuna reazione avversa",
      "Braccio sinistro",
      "Braccio destro",
      "Osservazione 15 minuti senza reazioni",
      "Paziente informato sui possibili effetti collaterali",
      "Cosomministrato con altro vaccino"};
  return notes;
}

int kind_index(Kind kind) {
  return static_cast<int>(kind);
}

// The members of a group who were not chosen, in the group's order.
std::vector<std::size_t> rest_of(const std::vector<std::size_t>& group,
                                 const std::vector<std::size_t>& chosen, std::size_t patients) {
  std::vector<bool> taken(patients, false);
  for (std::size_t i : chosen)
    taken[i] = true;
  std::vector<std::size_t> rest;
  for (std::size_t i : group) {
    if (!taken[i])
      rest.push_back(i);
  }
  return rest;
}

// The campaign a day belongs to: 1 September to 31 August.
int campaign_year_of(Date date) {
  return month_of(date) >= 9 ? year_of(date) : year_of(date) - 1;
}

bool is_worker(const std::string& occupation) {
  return occupation == kHealthWorker || occupation == kTeacher || occupation == kMilitary;
}

class Campaigns {
 public:
  Campaigns(Random& random, Practice& practice, const std::vector<PatientTraits>& traits)
      : random_(random),
        practice_(practice),
        traits_(traits),
        doses_(practice.patients.size()),
        last_pneumococcal_(practice.patients.size()),
        had_influenza_(practice.patients.size(), false) {}

  void run();

 private:
  Date today() const { return practice_.options.reference; }
  const Patient& patient(std::size_t i) const { return practice_.patients[i]; }
  const std::string& user(std::size_t member) const { return practice_.staff[member].user_id; }
  int age_in(std::size_t i, int year) const {
    return age_on(patient(i).birth, make_date(year, 11, 1));
  }
  Span campaign(int year) const {
    return {make_date(year, 9, 1), std::min(make_date(year + 1, 8, 31), today())};
  }

  Span availability(std::size_t i, Span within) const;
  Date day_in(Span span) {
    return span.first + days(random_.between(std::int64_t{0}, (span.last - span.first).count()));
  }
  std::optional<Date> available_day(std::size_t i, Span within) {
    Span span = availability(i, within);
    if (span.empty())
      return std::nullopt;
    return day_in(span);
  }
  std::optional<Date> influenza_date(std::size_t i, int year);
  bool pregnant_within(std::size_t i, Span span, int from_day, int to_day) const;
  std::vector<std::size_t> choose(std::vector<std::size_t> candidates, double rate);
  const Vaccine& pick_vaccine(const std::vector<Choice>& choices);

  std::string performer_for(std::size_t i);
  std::string supplier_flag(const Vaccine& v);
  const Lot& lot_for(const Vaccine& v, int year);
  std::string note_for(Kind kind, int age);
  Vaccination& add(std::size_t i, const Vaccine& v, Date date, const std::string& category);
  void add_planned(std::size_t i, const Vaccine& v, Date date, int dose,
                   const std::string& category);
  void add_refusal(std::size_t i, const Vaccine& v, Date date);
  void add_second_dose(std::size_t i, const Vaccine& v, Date date, const std::string& category);

  void influenza(int year);
  void vaccinate_influenza(std::size_t i, int year, const std::string& category);
  void pneumococcus(int year);
  void zoster(int year);
  void covid(int year);
  void tetanus(int year);
  void meningococcus(int year);
  void others(int year);
  void complete(int year);
  void outside_care();
  void ensure_planned();

  Random& random_;
  Practice& practice_;
  const std::vector<PatientTraits>& traits_;
  std::vector<std::array<int, kKindCount>> doses_;  // performed doses so far, by kind
  std::vector<std::string> last_pneumococcal_;
  std::vector<bool> had_influenza_;
  std::map<std::pair<std::string, int>, std::vector<Lot>> lots_;
  // Of the campaign being written:
  std::vector<std::optional<Date>> influenza_on_;
  std::vector<bool> covid_done_;
  std::array<int, kKindCount> performed_{};
};

Span Campaigns::availability(std::size_t i, Span within) const {
  const Patient& p = patient(i);
  Span span{std::max({within.first, p.birth + days(183), p.chosen}), within.last};
  if (p.revoked)
    span.last = std::min(span.last, *p.revoked - days(1));
  if (p.died)
    span.last = std::min(span.last, *p.died - days(1));
  return span;
}

// Most influenza shots are given in October and November.
std::optional<Date> Campaigns::influenza_date(std::size_t i, int year) {
  static const std::vector<double> kMonthWeights = {30, 40, 18, 8, 4};  // October to February
  const Span season{make_date(year, 10, 1), make_date(year + 1, 2, 28)};
  const Span span = availability(i, season);
  if (span.empty())
    return std::nullopt;
  const int m = static_cast<int>(random_.weighted(kMonthWeights));
  const int month = (9 + m) % 12 + 1;
  const int in_year = month >= 10 ? year : year + 1;
  const Date date = make_date(in_year, month, random_.between(1, 28));
  if (date >= span.first && date <= span.last)
    return date;
  return day_in(span);
}

bool Campaigns::pregnant_within(std::size_t i, Span span, int from_day, int to_day) const {
  for (Date start : traits_[i].pregnancies) {
    if (start + days(from_day) <= span.last && start + days(to_day) >= span.first)
      return true;
  }
  return false;
}

// A share of the candidates in random order, at least one when there is any.
std::vector<std::size_t> Campaigns::choose(std::vector<std::size_t> candidates, double rate) {
  random_.shuffle(candidates);
  const auto count =
      static_cast<std::size_t>(std::ceil(rate * static_cast<double>(candidates.size())));
  candidates.resize(std::min(count, candidates.size()));
  return candidates;
}

const Vaccine& Campaigns::pick_vaccine(const std::vector<Choice>& choices) {
  std::vector<double> weights;
  weights.reserve(choices.size());
  for (const auto& c : choices)
    weights.push_back(c.weight);
  return vaccine(choices[random_.weighted(weights)].code);
}

std::string Campaigns::performer_for(std::size_t i) {
  if (patient(i).titolare == user(kColleague)) {
    static const std::vector<double> kWeights = {0.1, 0.8, 0.1};
    static const std::size_t kWho[] = {kTitolare, kColleague, kNurse};
    return user(kWho[random_.weighted(kWeights)]);
  }
  static const std::vector<double> kWeights = {0.65, 0.18, 0.10, 0.07};
  static const std::size_t kWho[] = {kTitolare, kNurse, kSubstitute, kHomeNurse};
  return user(kWho[random_.weighted(kWeights)]);
}

std::string Campaigns::supplier_flag(const Vaccine& v) {
  double supplied = 0.93;
  if (v.kind == Kind::kTetanus)
    supplied = 0.7;
  if (v.kind == Kind::kMeningococcus)
    supplied = (v.code == "001E" || v.code == "001F") ? 0.5 : 0.9;
  if (v.kind == Kind::kOther)
    supplied = (v.code == "0009" || v.code == "0016" || v.code == "001R") ? 0.1 : 0.75;
  const double r = random_.unit();
  if (r < supplied)
    return "S";
  return r < supplied + (1 - supplied) * 0.7 ? "N" : "";
}

// Each vaccine comes in a few lots a campaign; influenza vaccines expire at the
// end of the season, the others a year or more later.
const Lot& Campaigns::lot_for(const Vaccine& v, int year) {
  auto& lots = lots_[{v.code, year}];
  if (lots.empty()) {
    static const char kLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
    for (int n = 0; n < 3; ++n) {
      std::string number;
      for (int k = 0; k < 2; ++k)
        number += kLetters[random_.between(0, 22)];
      number += std::to_string(random_.between(1000, 99999));
      if (random_.chance(0.3))
        number += kLetters[random_.between(0, 22)];
      const Date expiry =
          v.kind == Kind::kInfluenza
              ? make_date(year + 1, 6, 30)
              : std::max(make_date(year + 1 + random_.between(0, 2), random_.between(1, 12), 1),
                         make_date(year + 1, 9, 1));
      lots.push_back({number, expiry});
    }
  }
  return lots[static_cast<std::size_t>(random_.between(0, 2))];
}

std::string Campaigns::note_for(Kind kind, int age) {
  if (kind == Kind::kInfluenza && age >= 65) {
    if (random_.chance(0.35))
      return random_.pick(vitamin_d_notes());
    if (random_.chance(0.05))
      return "Prescritta vitamina B12";
  }
  if (kind == Kind::kInfluenza && age >= 60 && random_.chance(0.05)) {
    return random_.pick(vitamin_d_notes());
  }
  return random_.chance(0.12) ? random_.pick(ordinary_notes()) : "";
}

Vaccination& Campaigns::add(std::size_t i, const Vaccine& v, Date date,
                            const std::string& category) {
  Vaccination r;
  r.patient = i;
  r.code = v.code;
  r.date = date;
  r.category = category;
  r.dose = ++doses_[i][kind_index(v.kind)];
  r.performer = performer_for(i);
  const int age = age_on(patient(i).birth, date);
  const bool home_nurse = r.performer == user(kHomeNurse);
  if (!home_nurse && age >= 85 && random_.chance(0.03)) {
    r.place = kCareHome;
  } else if (home_nurse || (age >= 80 && random_.chance(0.15))) {
    r.place = kAtHome;
  }
  r.supplied_by_asl = supplier_flag(v);
  if (!random_.chance(0.02)) {  // a few records lack the lot
    const Lot& lot = lot_for(v, campaign_year_of(date));
    r.lot = lot.number;
    r.expiry = lot.expiry;
  }
  r.note = note_for(v.kind, age);
  ++performed_[kind_index(v.kind)];
  practice_.vaccinations.push_back(std::move(r));
  return practice_.vaccinations.back();
}

void Campaigns::add_planned(std::size_t i, const Vaccine& v, Date date, int dose,
                            const std::string& category) {
  Vaccination r;
  r.patient = i;
  r.code = v.code;
  r.date = date;
  r.planned = true;
  r.dose = dose;
  r.category = category;
  r.performer = performer_for(i);
  r.supplied_by_asl = supplier_flag(v);
  if (random_.chance(0.5))
    r.note = "Appuntamento fissato";
  practice_.vaccinations.push_back(std::move(r));
}

void Campaigns::add_refusal(std::size_t i, const Vaccine& v, Date date) {
  Vaccination r;
  r.patient = i;
  r.code = v.code;
  r.date = date;
  r.refusal = random_.pick(refusal_codes());
  r.dose = v.kind == Kind::kInfluenza ? 1 : doses_[i][kind_index(v.kind)] + 1;
  r.performer = performer_for(i);
  practice_.vaccinations.push_back(std::move(r));
}

// The next dose of a course: performed when its day has come and the patient
// is still in care, else booked.
void Campaigns::add_second_dose(std::size_t i, const Vaccine& v, Date date,
                                const std::string& category) {
  const Patient& p = patient(i);
  if (date <= today()) {
    if (in_care(p, date) && !(p.died && *p.died <= date))
      add(i, v, date, category);
  } else if (in_care(p, today()) && !p.died) {
    add_planned(i, v, date, doses_[i][kind_index(v.kind)] + 1, category);
  }
}

void Campaigns::vaccinate_influenza(std::size_t i, int year, const std::string& category) {
  const auto date = influenza_date(i, year);
  if (!date)
    return;
  const Patient& p = patient(i);
  const int age = age_in(i, year);
  const Vaccine& v =
      age >= 65   ? pick_vaccine({{"IADV", 50}, {"ISPL", 20}, {"0005", 15}, {"ISUB", 15}})
      : age >= 14 ? pick_vaccine({{"0005", 50}, {"ISUB", 35}, {"IVRS", 10}, {"IDRM", 5}})
                  : pick_vaccine({{"0005", 60}, {"ISUB", 40}});
  if (*date > today()) {
    if (in_care(p, today()) && !p.died && random_.chance(0.35))
      add_planned(i, v, *date, 1, category);
    return;
  }
  if (age >= 60 && random_.chance(0.02)) {  // booked, never came
    add_planned(i, v, *date, 1, category);
    return;
  }
  add(i, v, *date, category).dose = 1;
  influenza_on_[i] = *date;
  // Children under 9 vaccinated for the first time get a second dose a month later.
  if (age < 9 && !had_influenza_[i]) {
    add_second_dose(i, v, *date + days(random_.between(28, 42)), category);
  }
  had_influenza_[i] = true;
  if (age >= 60 && year >= 2022 && random_.chance(0.25)) {
    const char* code = year == 2022 ? "CO06" : (year == 2023 ? "CO07" : "CO08");
    add(i, vaccine(code), *date, "");
    covid_done_[i] = true;
  }
}

void Campaigns::influenza(int year) {
  enum Group { kElderly, kSixties, kRisk, kPregnant, kWorker, kChild, kAdult, kGroups };
  static const double kRates[kGroups] = {0.62, 0.35, 0.45, 0.35, 0.3, 0.25, 0.06};
  const Span season{make_date(year, 10, 1), make_date(year + 1, 2, 28)};
  std::vector<std::vector<std::size_t>> groups(kGroups);
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (availability(i, season).empty())
      continue;
    const int age = age_in(i, year);
    const auto& t = traits_[i];
    Group g = kAdult;
    if (age >= 65) {
      g = kElderly;
    } else if (age >= 60) {
      g = kSixties;
    } else if (!t.risk_category.empty()) {
      g = kRisk;
    } else if (pregnant_within(i, season, 0, 280)) {
      g = kPregnant;
    } else if (is_worker(t.occupation) && age >= 18) {
      g = kWorker;
    } else if (age < 14) {
      g = kChild;
    }
    groups[g].push_back(i);
  }
  for (int g = 0; g < kGroups; ++g) {
    std::vector<std::size_t> chosen = choose(groups[g], kRates[g]);
    for (std::size_t i : chosen) {
      const auto& t = traits_[i];
      std::string category;
      switch (g) {
        case kElderly:
          category = !t.risk_category.empty() && random_.chance(0.3)
                         ? t.risk_category
                         : (random_.chance(0.5) ? "A01" : "");
          break;
        case kSixties:
          category = random_.chance(0.4) ? "A01" : "";
          break;
        case kRisk:
          category = t.risk_category;
          break;
        case kPregnant:
          category = "A11";
          break;
        case kWorker:
          category =
              t.occupation == kHealthWorker ? "A09" : (t.occupation == kTeacher ? "A14" : "A10");
          break;
        case kAdult:
          if (random_.chance(0.2))
            category = random_.pick(std::vector<std::string>{"A03", "A05", "A12", "A13"});
          break;
        default:
          break;
      }
      vaccinate_influenza(i, year, category);
    }
    if (g != kElderly)
      continue;
    // Some of the elderly who were offered the vaccine refused it.
    for (std::size_t i : choose(rest_of(groups[g], chosen, practice_.patients.size()), 0.12)) {
      const auto date = influenza_date(i, year);
      if (date && *date <= today())
        add_refusal(i, vaccine("IADV"), *date);
    }
  }
}

void Campaigns::pneumococcus(int year) {
  const Span span{make_date(year, 10, 1), std::min(make_date(year + 1, 5, 31), today())};
  if (span.empty())
    return;
  std::vector<std::size_t> elderly, follow_up, risk;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (availability(i, span).empty())
      continue;
    const int age = age_in(i, year);
    const int done = doses_[i][kind_index(Kind::kPneumococcus)];
    if (done == 1 && last_pneumococcal_[i] == "000Q") {
      follow_up.push_back(i);
    } else if (done == 0 && age >= 65) {
      elderly.push_back(i);
    } else if (done == 0 && age >= 18 && !traits_[i].risk_category.empty()) {
      risk.push_back(i);
    }
  }
  auto vaccinate = [&](std::size_t i, const Vaccine& v, const std::string& category) {
    std::optional<Date> date = influenza_on_[i];
    if (!date || random_.chance(0.5))
      date = available_day(i, span);
    if (!date)
      return;
    add(i, v, *date, category);
    last_pneumococcal_[i] = v.code;
  };
  auto product = [&]() -> const Vaccine& {
    return year >= 2022 ? pick_vaccine({{"001Q", 70}, {"000W", 15}, {"000Q", 15}})
                        : pick_vaccine({{"000Q", 65}, {"001G", 35}});
  };
  std::vector<std::size_t> chosen = choose(elderly, 0.12);
  for (std::size_t i : chosen)
    vaccinate(i, product(), random_.chance(0.5) ? "A01" : "");
  for (std::size_t i : choose(follow_up, 0.3))
    vaccinate(i, vaccine("001G"), "");
  for (std::size_t i : choose(risk, 0.06))
    vaccinate(i, product(), traits_[i].risk_category);
  for (std::size_t i : choose(rest_of(elderly, chosen, practice_.patients.size()), 0.03)) {
    if (auto date = available_day(i, span))
      add_refusal(i, product(), *date);
  }
}

void Campaigns::zoster(int year) {
  const Span span = campaign(year);
  std::vector<std::size_t> elderly, risk;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (availability(i, span).empty() || doses_[i][kind_index(Kind::kZoster)] > 0)
      continue;
    const int age = age_in(i, year);
    if (age >= 65 && age <= 85) {
      elderly.push_back(i);
    } else if (age >= 50 && age < 65 && !traits_[i].risk_category.empty()) {
      risk.push_back(i);
    }
  }
  const Vaccine& shingrix = vaccine("AHZ0");
  auto vaccinate = [&](std::size_t i, const std::string& category) {
    const auto date = available_day(i, span);
    if (!date)
      return;
    add(i, shingrix, *date, category);
    add_second_dose(i, shingrix, *date + days(random_.between(60, 180)), category);
  };
  std::vector<std::size_t> chosen = choose(elderly, 0.05);
  for (std::size_t i : chosen)
    vaccinate(i, "");
  for (std::size_t i : choose(risk, 0.03))
    vaccinate(i, traits_[i].risk_category);
  for (std::size_t i : choose(rest_of(elderly, chosen, practice_.patients.size()), 0.02)) {
    if (auto date = available_day(i, span))
      add_refusal(i, shingrix, *date);
  }
}

void Campaigns::covid(int year) {
  if (year < 2020)
    return;
  const int era = std::min(year - 2020, 3);
  static const double kElderly[] = {0.3, 0.35, 0.2, 0.15};
  static const double kRisk[] = {0.25, 0.25, 0.08, 0.05};
  static const double kAdults[] = {0.08, 0.1, 0.03, 0.01};
  const Span first_round{make_date(year + 1, 1, 10), make_date(year + 1, 7, 31)};
  const Span booster{make_date(year, 9, 20), make_date(year, 12, 31)};
  Span span = year == 2020 ? first_round : booster;
  span.last = std::min(span.last, today());
  if (span.empty())
    return;
  auto product = [&]() -> const Vaccine& {
    switch (era) {
      case 0:
        return pick_vaccine({{"CO01", 60}, {"CO02", 20}, {"CO03", 20}});
      case 1:
        return pick_vaccine({{"CO01", 60}, {"CO02", 35}, {"CO05", 5}});
      default:
        return vaccine(year == 2022 ? "CO06" : (year == 2023 ? "CO07" : "CO08"));
    }
  };
  std::vector<std::size_t> elderly, risk, adults;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (covid_done_[i] || availability(i, span).empty())
      continue;
    const int age = age_in(i, year);
    if (age >= 60) {
      elderly.push_back(i);
    } else if (age >= 12 && !traits_[i].risk_category.empty()) {
      risk.push_back(i);
    } else if (age >= 18) {
      adults.push_back(i);
    }
  }
  auto vaccinate = [&](std::size_t i, const std::string& category) {
    const auto date = available_day(i, span);
    if (!date)
      return;
    const Vaccine& v = product();
    add(i, v, *date, category);
    if (era == 0) {  // the first course had two doses
      const int gap = v.code == "CO03" ? random_.between(63, 84) : random_.between(21, 28);
      add_second_dose(i, v, *date + days(gap), category);
    }
  };
  std::vector<std::size_t> chosen = choose(elderly, kElderly[era]);
  for (std::size_t i : chosen)
    vaccinate(i, random_.chance(0.5) ? "A01" : "");
  for (std::size_t i : choose(risk, kRisk[era]))
    vaccinate(i, traits_[i].risk_category);
  for (std::size_t i : choose(adults, kAdults[era])) {
    vaccinate(i, traits_[i].occupation == kHealthWorker ? "A09" : "");
  }
  for (std::size_t i : choose(rest_of(elderly, chosen, practice_.patients.size()), 0.03)) {
    if (auto date = available_day(i, span))
      add_refusal(i, product(), *date);
  }
}

void Campaigns::tetanus(int year) {
  const Span span = campaign(year);
  std::vector<std::size_t> pregnant, teens, adults;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (availability(i, span).empty())
      continue;
    const int age = age_in(i, year);
    if (pregnant_within(i, span, 190, 250)) {
      pregnant.push_back(i);
    } else if (age >= 14 && age <= 17) {
      teens.push_back(i);
    } else if (age >= 18 && age <= 85) {
      adults.push_back(i);
    }
  }
  for (std::size_t i : choose(pregnant, 0.5)) {
    // In the third trimester.
    for (Date start : traits_[i].pregnancies) {
      Span window = availability(
          i, {std::max(span.first, start + days(190)), std::min(span.last, start + days(250))});
      if (window.empty())
        continue;
      add(i, vaccine("000K"), day_in(window), "A11");
      break;
    }
  }
  for (std::size_t i : choose(teens, 0.15)) {
    if (auto date = available_day(i, span))
      add(i, vaccine("000S"), *date, "");
  }
  for (std::size_t i : choose(adults, 0.025)) {
    const Vaccine& v = pick_vaccine({{"0003", 40}, {"000K", 40}, {"000U", 10}, {"0001", 10}});
    if (auto date = available_day(i, span))
      add(i, v, *date, "");
  }
}

void Campaigns::meningococcus(int year) {
  const Span span = campaign(year);
  std::vector<std::size_t> teens, young;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (availability(i, span).empty())
      continue;
    const int age = age_in(i, year);
    if (age >= 11 && age <= 20)
      teens.push_back(i);
    if (age >= 21 && age <= 30)
      young.push_back(i);
  }
  auto vaccinate = [&](std::size_t i) {
    const Vaccine& v =
        pick_vaccine({{"MEN4", 35}, {"001D", 20}, {"001E", 30}, {"001F", 10}, {"0013", 5}});
    const auto date = available_day(i, span);
    if (!date)
      return;
    add(i, v, *date, "");
    if (v.code == "001E")
      add_second_dose(i, v, *date + days(random_.between(30, 60)), "");
  };
  for (std::size_t i : choose(teens, 0.08))
    vaccinate(i);
  for (std::size_t i : choose(young, 0.02))
    vaccinate(i);
}

void Campaigns::others(int year) {
  const Span span = campaign(year);
  std::vector<std::size_t> hpv_women, hpv_men, hbv, mpr, travel;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (availability(i, span).empty())
      continue;
    const int age = age_in(i, year);
    const auto& t = traits_[i];
    if (patient(i).sex == 'F' && age >= 11 && age <= 26)
      hpv_women.push_back(i);
    if (patient(i).sex == 'M' && age >= 11 && age <= 18)
      hpv_men.push_back(i);
    if (t.occupation == kHealthWorker || t.risk_category == "A22")
      hbv.push_back(i);
    if (age >= 18 && age <= 40)
      mpr.push_back(i);
    if (age >= 18 && age <= 65)
      travel.push_back(i);
  }
  auto vaccinate = [&](const std::vector<std::size_t>& group, double rate, const char* code) {
    for (std::size_t i : choose(group, rate)) {
      if (auto date = available_day(i, span))
        add(i, vaccine(code), *date, "");
    }
  };
  vaccinate(hpv_women, 0.05, "000H");
  vaccinate(hpv_men, 0.02, "000H");
  vaccinate(hbv, 0.05, "0008");
  vaccinate(mpr, 0.005, "0014");
  vaccinate(travel, 0.004, "0009");
  vaccinate(travel, 0.003, "0016");
  vaccinate(travel, 0.002, "001R");
}

// Every kind appears in every campaign, and the titolare vaccinates at least
// one patient of his colleague, even in a small practice.
void Campaigns::complete(int year) {
  const Span span = campaign(year);
  std::vector<std::size_t> adults;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    if (age_in(i, year) >= 18 && !availability(i, span).empty())
      adults.push_back(i);
  }
  if (adults.empty())
    return;
  const char* covid =
      year < 2021
          ? "CO01"
          : (year < 2022 ? "CO02" : (year == 2022 ? "CO06" : (year == 2023 ? "CO07" : "CO08")));
  const std::pair<Kind, const char*> kFallback[] = {
      {Kind::kInfluenza, "0005"}, {Kind::kPneumococcus, "001Q"}, {Kind::kMeningococcus, "MEN4"},
      {Kind::kTetanus, "0003"},   {Kind::kCovid, covid},         {Kind::kZoster, "AHZ0"},
      {Kind::kOther, "0008"}};
  for (const auto& [kind, code] : kFallback) {
    if (performed_[kind_index(kind)] > 0 || (kind == Kind::kCovid && year < 2020))
      continue;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const std::size_t i = random_.pick(adults);
      const auto date = kind == Kind::kInfluenza ? influenza_date(i, year) : available_day(i, span);
      if (!date || *date > today())
        continue;
      add(i, vaccine(code), *date, "");
      break;
    }
  }
  bool done = false;
  for (const auto& v : practice_.vaccinations) {
    done =
        done || (!v.planned && v.refusal.empty() && v.date >= span.first && v.date <= span.last &&
                 v.performer == user(kTitolare) && patient(v.patient).titolare == user(kColleague));
  }
  for (std::size_t i : adults) {
    if (done)
      break;
    if (patient(i).titolare != user(kColleague))
      continue;
    if (auto date = available_day(i, span)) {
      add(i, vaccine("0003"), *date, "").performer = user(kTitolare);
      done = true;
    }
  }
}

// Three records that fall outside the patient's care with the titolare: one
// just before the choice, one on its very day, one after a revocation.
void Campaigns::outside_care() {
  const Date first = make_date(first_campaign_year(today()), 9, 1);
  const Vaccine& v = vaccine("0003");
  bool before = false, on_day = false, after = false;
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    const Patient& p = patient(i);
    if (p.titolare != user(kTitolare) || p.died || age_on(p.birth, today()) < 18)
      continue;
    if (!before && p.chosen > first + days(30) && !p.revoked) {
      const Date date = p.chosen - days(random_.between(3, 20));
      add(i, v, date, "").performer = user(kTitolare);
      before = true;
    } else if (!on_day && p.chosen > first && !p.revoked) {
      add(i, v, p.chosen, "").performer = user(kTitolare);
      on_day = true;
    } else if (!after && p.revoked && *p.revoked > first && *p.revoked + days(2) < today()) {
      const Date date = *p.revoked + days(random_.between(
                                         1, std::min<int>(60, (today() - *p.revoked).count() - 1)));
      add(i, v, date, "").performer = user(kTitolare);
      after = true;
    }
  }
}

void Campaigns::ensure_planned() {
  for (const auto& v : practice_.vaccinations) {
    if (v.planned)
      return;
  }
  for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
    const Patient& p = patient(i);
    if (p.titolare == user(kTitolare) && in_care(p, today()) && !p.died &&
        age_on(p.birth, today()) >= 65) {
      add_planned(i, vaccine("IADV"), today() + days(7), 1, "");
      return;
    }
  }
}

void Campaigns::run() {
  const int first = first_campaign_year(today());
  // Most adults had their first COVID course before the first of our campaigns.
  if (first >= 2021) {
    for (std::size_t i = 0; i < practice_.patients.size(); ++i) {
      if (age_in(i, first) >= 12 && random_.chance(0.85)) {
        doses_[i][kind_index(Kind::kCovid)] = random_.between(2, first >= 2022 ? 4 : 3);
      }
    }
  }
  for (int year = first; year < first + 3; ++year) {
    influenza_on_.assign(practice_.patients.size(), std::nullopt);
    covid_done_.assign(practice_.patients.size(), false);
    performed_.fill(0);
    influenza(year);
    pneumococcus(year);
    covid(year);
    zoster(year);
    tetanus(year);
    meningococcus(year);
    others(year);
    complete(year);
  }
  outside_care();
  ensure_planned();
}

}  // namespace

void add_vaccinations(Random& random, Practice& practice,
                      const std::vector<PatientTraits>& traits) {
  Campaigns(random, practice, traits).run();
}

void vary_places(Random& random, Practice& practice) {
  for (Vaccination& v : practice.vaccinations) {
    // Both draws for every record, so that each record keeps its own.
    const double r = random.unit();
    const bool care_home = random.chance(0.12);
    if (v.planned || !v.refusal.empty())
      continue;
    if (r < 0.004) {
      v.place = kNotPerformed;
    } else if (r < 0.007) {
      v.place = kNotPerformedOld;
    } else if (r < 0.012) {
      v.place = kElsewhere;
    } else if (v.place == kSurgery && care_home &&
               age_on(practice.patients[v.patient].birth, v.date) >= 85) {
      v.place = kCareHome;
    }
  }
}

}  // namespace demo
