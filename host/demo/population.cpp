/*
 * Generates the staff and the patients of the demo practice from a Random stream, drawing
 * birthplaces and homes from municipalities weighted by population. Places builds one cumulative
 * weight table for the region's inhabited municipalities and one for all of them. make_staff and
 * make_patients then share a set of fiscal codes taken so far, so every code stays unique across
 * both. Each person consumes the stream in a fixed order of draws, so adding or moving a draw
 * changes every person generated after it.
 */
#include "demo/population.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "demo/fiscal_code.h"
#include "demo/names.h"

namespace demo {
namespace {

using std::chrono::days;

// weights[k] is the population of all[chosen[k]], so a draw from the resulting table gives a
// position in chosen, not an index into all.
std::vector<double> populations(const std::vector<Municipality>& all,
                                const std::vector<std::size_t>& chosen) {
  std::vector<double> weights;
  weights.reserve(chosen.size());
  for (std::size_t i : chosen)
    weights.push_back(static_cast<double>(all[i].population));
  return weights;
}

// The practice's municipalities: those of the region with residents.
std::vector<std::size_t> indexes_of_region(const std::vector<Municipality>& all,
                                           const std::string& region) {
  // Only municipalities with a positive population are kept, so every weight in the region table
  // is positive. If none remain the constructor of Places throws instead.
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].region == region && all[i].population > 0)
      result.push_back(i);
  }
  if (result.empty()) {
    throw std::runtime_error("the municipalities hold none of region " + region +
                             " with residents");
  }
  return result;
}

// The identity list 0..n-1, so the Italy-wide table is indexed like all and a draw from it is
// directly an index into all.
std::vector<std::size_t> every_index(std::size_t n) {
  std::vector<std::size_t> result(n);
  for (std::size_t i = 0; i < n; ++i)
    result[i] = i;
  return result;
}

// Both ends are inclusive because between is inclusive. From 1 Jan to 3 Jan, for example, the
// offset is 0, 1 or 2 days. A reversed or empty range returns first.
Date day_between(Random& random, Date first, Date last) {
  if (last <= first)
    return first;
  return first + days(random.between(std::int64_t{0}, (last - first).count()));
}

// The fiscal code of a new person; a homonym born the same day in the same
// place is moved to the next day, which keeps every code unique.
std::string unique_fiscal_code(const std::string& surname, const std::string& name, char sex,
                               Date& birth, const std::string& place,
                               std::set<std::string>& taken) {
  // birth is changed through the reference, so the person keeps the date their code was computed
  // from. Each clash moves the birth one day later and recomputes the code, until the set accepts
  // a new one.
  for (;;) {
    std::string code = fiscal_code(surname, name, sex, birth, place);
    if (taken.insert(code).second)
      return code;
    birth += days(1);
  }
}

// Share of women among people of that age (Italian population).
double female_share(int age) {
  // The share grows with age. An 80-year-old falls in the under-85 band and is a woman with chance
  // 0.57.
  if (age < 50)
    return 0.49;
  if (age < 65)
    return 0.51;
  if (age < 75)
    return 0.53;
  if (age < 85)
    return 0.57;
  return 0.67;
}

// Residents by five-year age band, in hundred thousands; children are few
// because a paediatrician looks after most of them.
const std::vector<double>& age_band_weights() {
  // Twenty weights; band k covers ages 5k to 5k+4, so drawn ages run from 0 to 99. Index 0 (ages 0
  // to 4) has weight 3, against 48 for ages 50 to 54.
  static const std::vector<double> weights = {3,  9,  18, 29,   29.5, 31, 33, 35.5, 41.5, 46.5,
                                              48, 47, 41, 36.5, 33.5, 30, 22, 13.5, 6,    1.3};
  return weights;
}

std::string lower_ascii(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only ASCII letters survive, lowercased. Spaces, apostrophes and digits are dropped, so "De
    // Luca" gives "deluca".
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < text.size()) {  // the accented vowels of our names
      unsigned char d = static_cast<unsigned char>(text[++i]) | 0x20;
      if (d >= 0xA0 && d <= 0xA5)
        out += 'a';
      if (d >= 0xA8 && d <= 0xAB)
        out += 'e';
      if (d >= 0xAC && d <= 0xAF)
        out += 'i';
      if (d >= 0xB2 && d <= 0xB6)
        out += 'o';
      if (d >= 0xB9 && d <= 0xBC)
        out += 'u';
    }
  }
  return out;
}

// Each digit is drawn independently from 0 to 9, so leading zeros are kept and the length is
// always count.
std::string digits(Random& random, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += static_cast<char>('0' + random.between(0, 9));
  return out;
}

// The prefix depends on the province, with the default for any other province, and the number is
// padded to 10 digits. "0871" gets 6 more digits and "085" gets 7.
std::string landline(Random& random, const std::string& province) {
  std::string prefix = "085";
  if (province == "CH")
    prefix = random.chance(0.6) ? "0871" : "0873";
  if (province == "AQ")
    prefix = random.chance(0.6) ? "0862" : "0863";
  if (province == "TE")
    prefix = "0861";
  return prefix + digits(random, 10 - static_cast<int>(prefix.size()));
}

// Three-digit operator prefix plus seven digits gives ten digits.
std::string mobile(Random& random) {
  static const std::vector<std::string> operators = {
      "320", "327", "328", "329", "330", "331", "333", "334", "335", "338", "339",
      "340", "345", "347", "348", "349", "366", "388", "389", "391", "392", "393"};
  return random.pick(operators) + digits(random, 7);
}

// The local part is the name, then an optional "." or "_" with chance 0.6, then the surname and
// with chance 0.5 the year modulo 100. The year is not zero-padded, so 1987 gives "87" but 2005
// gives "5".
std::string email(Random& random, const std::string& name, const std::string& surname, Date birth) {
  std::string local = lower_ascii(name);
  if (random.chance(0.6))
    local += random.chance(0.5) ? "." : "_";
  local += lower_ascii(surname);
  if (random.chance(0.5))
    local += std::to_string(year_of(birth) % 100);
  return local + "@" + random.pick(mail_domains());
}

// The chance of the older list is 0.85 before 1960, 0.5 from 1960 to 1979 and 0.12 from 1980.
std::string first_name(Random& random, char sex, Date birth) {
  const int year = year_of(birth);
  const double older = year < 1960 ? 0.85 : (year < 1980 ? 0.5 : 0.12);
  std::string name = random.chance(older) ? random.pick(older_first_names(sex))
                                          : random.pick(younger_first_names(sex));
  // The check against "Maria" keeps the prefix from producing "Maria Maria".
  if (sex == 'F' && year < 1970 && name != "Maria" && random.chance(0.05))
    name = "Maria " + name;
  return name;
}

// The brace order must follow the field order of Address: municipality, cap, province, istat.
Address address_of(const Municipality& m) {
  return {m.name, m.cap, m.province, m.istat};
}

// born_from and born_to are years; make_staff spans them from 1 January of the first to 31
// December of the last.
struct StaffSeed {
  const char* user_id;
  const char* login;
  const char* password;
  const char* tipo;
  const char* name;
  const char* surname;
  char sex;
  int born_from, born_to;
};

}  // namespace

// Members are initialised in declaration order, and region_weights_ reads region_, so region_ must
// stay declared first. all_ is a reference, so the municipality vector must outlive Places.
Places::Places(const std::vector<Municipality>& all, const std::string& region)
    : all_(all),
      region_(indexes_of_region(all, region)),
      region_weights_(populations(all, region_)),
      italy_weights_(populations(all, every_index(all.size()))) {}

const Municipality& Places::in_region(Random& random) const {
  // The draw is a position in region_, which maps it to an index into all_.
  return all_[region_[region_weights_.draw(random)]];
}

const Municipality& Places::in_italy(Random& random) const {
  // The Italy table covers every index of all_, so its draw needs no mapping.
  return all_[italy_weights_.draw(random)];
}

std::vector<StaffMember> make_staff(Random& random, const Places& places,
                                    std::set<std::string>& fiscal_codes) {
  // The order of the seeds must match kTitolare, kSubstitute, kColleague, kNurse and kHomeNurse
  // (positions 0 to 4), which other code uses to find these staff members.
  static const StaffSeed kSeeds[] = {
      {"U000001", "dimatteo", "vaccini", "T", "Marco", "Di Matteo", 'M', 1962, 1970},
      {"U000002", "ferrante", "sostituto", "S", "Chiara", "Ferrante", 'F', 1985, 1992},
      {"U000003", "dorazio", "collega", "T", "Paolo", "D'Orazio", 'M', 1958, 1966},
      {"U000004", "ciccone", "infermiera", "I", "Anna", "Ciccone", 'F', 1975, 1988},
      {"U000005", "dinardo", "infermiere", "I", "Roberto", "Di Nardo", 'M', 1970, 1984}};
  std::vector<StaffMember> staff;
  for (const auto& seed : kSeeds) {
    StaffMember m;
    m.user_id = seed.user_id;
    m.login = seed.login;
    m.password = seed.password;
    m.tipo_zorva = seed.tipo;
    m.name = seed.name;
    m.surname = seed.surname;
    m.sex = seed.sex;
    m.birth = day_between(random, make_date(seed.born_from, 1, 1), make_date(seed.born_to, 12, 31));
    m.birthplace = places.in_region(random).cadastral;
    // Staff codes go into the shared set first, so a patient can never reuse one of them.
    m.fiscal_code =
        unique_fiscal_code(m.surname, m.name, m.sex, m.birth, m.birthplace, fiscal_codes);
    // Six random digits with no uniqueness check.
    m.regional_code = digits(random, 6);
    m.asl = "203";
    m.region = kRegion;
    staff.push_back(std::move(m));
  }
  return staff;
}

std::vector<Patient> make_patients(Random& random, const Places& places,
                                   const PracticeOptions& options,
                                   const std::vector<StaffMember>& staff,
                                   std::set<std::string>& fiscal_codes) {
  const Date today = options.reference;
  const WeightedTable age_bands(age_band_weights());
  const Date titolare_since = add_years(today, -27);
  const Date colleague_since = add_years(today, -20);
  std::vector<Patient> patients;
  // The std::max guard keeps a negative patient count from turning into a huge size_t. Such a
  // count just yields no patients.
  patients.reserve(static_cast<std::size_t>(std::max(options.patients, 0)));
  for (int i = 0; i < options.patients; ++i) {
    Patient p;
    // One patient in twenty-five belongs to the colleague of the group practice.
    const bool colleague = i % 25 == 12;
    p.titolare = staff[colleague ? kColleague : kTitolare].user_id;

    // A young child of a family in the practice, so that every practice has one.
    const int age = i == 1 ? random.between(4, 7)
                           : static_cast<int>(age_bands.draw(random)) * 5 + random.between(0, 4);
    // Going back age years and then 1 to 364 more days puts the last birthday in the past, so the
    // completed age at today equals age.
    p.birth = add_years(today, -age) - days(random.between(1, 364));
    p.sex = random.chance(female_share(age)) ? 'F' : 'M';

    const bool foreign = random.chance(year_of(p.birth) > 1950 ? 0.05 : 0.01);
    if (foreign) {
      const auto& origin = random.pick(foreign_origins());
      p.surname = random.pick(origin.surnames);
      p.name = random.pick(p.sex == 'F' ? origin.female_names : origin.male_names);
      p.birthplace = origin.code;
    } else {
      p.surname = random.pick(surnames());
      p.name = first_name(random, p.sex, p.birth);
      // With chance 0.78 the birthplace is in the region; otherwise it is drawn from all of Italy,
      // which can again fall in the region.
      p.birthplace =
          (random.chance(0.78) ? places.in_region(random) : places.in_italy(random)).cadastral;
    }
    p.fiscal_code =
        unique_fiscal_code(p.surname, p.name, p.sex, p.birth, p.birthplace, fiscal_codes);

    const Municipality& home = places.in_region(random);
    p.residence = address_of(home);
    p.domicile = random.chance(0.92) ? p.residence : address_of(places.in_region(random));
    p.street = random.pick(streets());
    p.house_number = std::to_string(random.between(1, 160));
    if (random.chance(0.06))
      p.house_number += random.chance(0.5) ? "/A" : "/B";

    if (random.chance(age >= 65 ? 0.8 : (age >= 40 ? 0.5 : 0.25))) {
      // The landline prefix follows the domicile's province, not the residence's.
      p.phone = landline(random, p.domicile.province);
    }
    if (random.chance(age >= 75 ? 0.5 : 0.88))
      p.mobile = mobile(random);
    if (age >= 14 && random.chance(age < 50 ? 0.6 : (age < 70 ? 0.35 : 0.1))) {
      p.email = email(random, p.name, p.surname, p.birth);
    }

    // The day the patient chose the doctor: children since their first months,
    // adults since they were 14 or since the doctor's practice opened; a few only recently.
    const Date since = colleague ? colleague_since : titolare_since;
    // Children are in care from six months after birth. Adults are in care from the later of their
    // 14th birthday and the doctor's start date.
    Date earliest = age < 14 ? p.birth + days(183) : std::max(since, add_years(p.birth, 14));
    const Date latest = today - days(30);
    if (random.chance(0.06))
      earliest = std::max(earliest, today - days(330));
    // The std::min covers an earliest day after latest. A baby born 100 days ago has birth+183
    // past today-30, so chosen becomes today-30.
    p.chosen = day_between(random, std::min(earliest, latest), latest);

    // A revocation needs at least 30 days in care, so it falls between chosen+30 and yesterday.
    if (p.chosen + days(30) < today && random.chance(0.04)) {
      p.revoked = day_between(random, p.chosen + days(30), today - days(1));
    }
    const double death = age >= 85 ? 0.12 : (age >= 75 ? 0.06 : (age >= 65 ? 0.02 : 0.003));
    if (!p.revoked && random.chance(death)) {
      p.died =
          day_between(random, std::max(p.chosen + days(1), add_years(today, -3)), today - days(1));
      if (random.chance(0.3))
        p.revoked = p.died;
    }
    // The second chance runs only when the first fails. When neither draw hits, the default "S" of
    // Patient stays.
    if (random.chance(0.015)) {
      p.convention = random.chance(0.66) ? "P" : "E";
    } else if (random.chance(0.01)) {
      p.convention = "s";
    }
    patients.push_back(std::move(p));
  }
  return patients;
}

}  // namespace demo
