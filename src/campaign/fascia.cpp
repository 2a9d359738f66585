/*
 * Builds a vaccine kind's age-band table from comma-separated texts into four parallel lists that
 * stay index-aligned. For the pneumococcal kind, it also cuts each cohort year out of the band
 * that holds it. LoadKind resets everything and has to run first, since InsertCohort edits
 * whatever table is loaded. BandOf and BandsToXml then read the result. The free functions count
 * ages by calendar year through YearOf.
 */
#include "campaign/fascia.h"

#include <optional>

#include "foundation/tools.h"

namespace {

// A band table as comma-separated texts, split with string2array on loading.
struct BandTable {
  const char* codes;
  const char* lower;
  const char* upper;
  const char* labels;
};

// Here the codes need not equal the lower bounds. The other tables, and every band InsertBand
// adds, use the lower bound as code.
constexpr BandTable kInfluenza = {
    "0,4,6,8,14,17,44,59,64,65", "0,2,5,7,9,15,18,45,60,65", "2,4,6,9,14,17,44,59,64,120",
    "6-23 mesi,2-4 anni,5-6 anni,7-8 anni,9-14 anni,15-17 anni,18-44 anni,45-59 anni,"
    "60-64 anni,>65 anni"};

constexpr BandTable kPneumococco = {
    "0,5,9,15,18,45,60,65", "0,5,9,15,18,45,60,65", "4,8,14,17,44,59,64,120",
    "0-4 anni,5-8 anni,9-14 anni,15-17 anni,18-44 anni,45-59 anni,60-64 anni,>65 anni"};

constexpr BandTable kZoster = {"0,18,51,65,66,76", "0,18,51,65,66,76", "17,50,64,65,75,120",
                               "0-17 anni,18-50 anni,51-64 anni,65 anni,66-75 anni,>76 anni"};

constexpr BandTable kNoBands = {"", "", "", ""};

const BandTable& TableOf(TTipoVaccino kind) {
  switch (kind) {
    case tvInfluenza:
      return kInfluenza;
    case tvPneumococco:
      return kPneumococco;
    case tvZoster:
      return kZoster;
    default:
      return kNoBands;
  }
}

// The calendar year of a date; a value that is no date counts as the
// missing date 0, in 1899.
int YearOf(platform::TDateTime date) {
  std::optional<platform::DateParts> parts = platform::decode_date(date);
  return parts ? parts->year : 1899;
}

// The age reached this year by people born in the year the text holds;
// nothing for an unreadable text, a year up to 1900 or a future year.
std::optional<int> CohortAge(const std::string& year_text) {
  // The year is compared with today's year, so the same text can give a different age, or none, as
  // the calendar year changes.
  const int year = tools::string2int(year_text, 10);
  const int this_year = YearOf(platform::today());
  if (year <= 1900 || year > this_year)
    return std::nullopt;
  return this_year - year;
}

// A character below U+0020 cannot stand in an XML 1.0 document.
std::string XmlText(const std::string& text) {
  std::string clean = text;
  for (char& c : clean) {
    // Only control characters are replaced; bytes from 0x80 up, as in a UTF-8 label, pass
    // unchanged.
    if (static_cast<unsigned char>(c) < 0x20)
      c = ' ';
  }
  return clean;
}

}  // namespace

TFascia::TFascia() {
  LoadKind(tvInfluenza);
}

void TFascia::LoadKind(TTipoVaccino kind, const std::string& coorte1, const std::string& coorte2) {
  FKind = kind;
  const BandTable& table = TableOf(kind);
  FCodes.clear();
  FLower.clear();
  FUpper.clear();
  FLabels.clear();
  FCohorts.clear();
  tools::string2array(table.codes, ",", FCodes);
  tools::string2array(table.lower, ",", FLower);
  tools::string2array(table.upper, ",", FUpper);
  tools::string2array(table.labels, ",", FLabels);
  // Cohorts apply only to the pneumococcal table. FCohorts was cleared above, so a later LoadKind
  // of another kind leaves no cohorts behind.
  if (kind != tvPneumococco)
    return;
  std::string cohorts = coorte1;
  if (!coorte2.empty()) {
    if (!cohorts.empty())
      cohorts += ",";
    cohorts += coorte2;
  }
  tools::string2array(cohorts, ",", FCohorts);
  ApplyCohorts();
}

void TFascia::ApplyCohorts() {
  if (FCodes.empty())
    return;
  for (const std::string& cohort : FCohorts)
    InsertCohort(cohort);
}

void TFascia::InsertCohort(const std::string& year_text) {
  if (FCodes.empty())
    return;
  const std::optional<int> age = CohortAge(year_text);
  if (!age)
    return;
  const int q = *age;
  size_t i = 0;
  // The first band whose bounds hold the age is the one cut. An age beyond every band, say 130, is
  // ignored.
  while (i < FCodes.size() && !(LowerOf(i) <= q && q <= UpperOf(i)))
    ++i;
  if (i == FCodes.size())
    return;
  // This bound is saved because FUpper[i] is overwritten below, after the bands above the cohort
  // have been built from it.
  const int upper = UpperOf(i);
  const std::string cohort_label = "nati nel " + year_text;
  // Take a cohort aged 70 in the pneumococcal band 65..120. The band 70..70 goes in after it, then
  // 71..120, labelled "> 71 anni" as the new last band, and the band itself becomes 65..69, "65-69
  // anni". Its label is recomputed only after the insertions, when it is no longer the last band.
  if (LowerOf(i) < q) {
    // Inside the band: the band keeps the years below, the cohort follows,
    // then the years above, if any.
    InsertBand(i + 1, q, q, cohort_label);
    if (q < upper)
      InsertRangeBand(i + 2, q + 1, upper);
    FUpper[i] = std::to_string(q - 1);
    FLabels[i] = RangeLabel(i);
  } else {
    // At the start of the band: the band becomes the cohort, the years above follow.
    if (q < upper)
      InsertRangeBand(i + 1, q + 1, upper);
    // Here the age equals the band's lower bound. A repeated cohort year finds its own one-year
    // band, where q equals both bounds, so nothing is inserted and only the label is set again.
    FCodes[i] = FLower[i] = FUpper[i] = std::to_string(q);
    FLabels[i] = cohort_label;
  }
}

std::string TFascia::BandOf(int age) const {
  for (size_t i = 0; i < FCodes.size(); ++i) {
    if (LowerOf(i) <= age && age <= UpperOf(i))
      return FCodes[i];
  }
  // A single band gives "" here rather than its own code, and so does an empty table.
  return FCodes.size() > 1 ? FCodes.back() : "";
}

int TFascia::Count() const {
  return static_cast<int>(FCodes.size());
}

TTipoVaccino TFascia::Kind() const {
  return FKind;
}

const std::vector<std::string>& TFascia::Codes() const {
  return FCodes;
}

const std::vector<std::string>& TFascia::Labels() const {
  return FLabels;
}

const std::vector<std::string>& TFascia::Lower() const {
  return FLower;
}

const std::vector<std::string>& TFascia::Upper() const {
  return FUpper;
}

const std::vector<std::string>& TFascia::Cohorts() const {
  return FCohorts;
}

void TFascia::BandsToXml(xmlNodePtr node) const {
  if (node == nullptr)
    return;
  // A node that fails to be created ends the output silently, keeping the bands written so far.
  xmlNodePtr bands = xmlNewChild(node, nullptr, BAD_CAST "Fasce", nullptr);
  if (bands == nullptr)
    return;
  for (size_t i = 0; i < FCodes.size(); ++i) {
    xmlNodePtr band = xmlNewChild(bands, nullptr, BAD_CAST "Fascia", nullptr);
    if (band == nullptr)
      return;
    xmlNewProp(band, BAD_CAST "Code", BAD_CAST XmlText(FCodes[i]).c_str());
    xmlNewProp(band, BAD_CAST "Desc", BAD_CAST XmlText(FLabels[i]).c_str());
  }
}

int TFascia::LowerOf(size_t band) const {
  return tools::string2int(FLower[band], 10);
}

int TFascia::UpperOf(size_t band) const {
  return tools::string2int(FUpper[band], 10);
}

void TFascia::InsertBand(size_t at, int lower, int upper, const std::string& label) {
  const auto pos = static_cast<std::ptrdiff_t>(at);
  const std::string code = std::to_string(lower);
  // Inserting at the same position in all four lists keeps them aligned. FCohorts is not touched.
  FCodes.insert(FCodes.begin() + pos, code);
  FLower.insert(FLower.begin() + pos, code);
  FUpper.insert(FUpper.begin() + pos, std::to_string(upper));
  FLabels.insert(FLabels.begin() + pos, label);
}

void TFascia::InsertRangeBand(size_t at, int lower, int upper) {
  // The label is set after insertion because RangeLabel reads the band's position and the new list
  // length.
  InsertBand(at, lower, upper, "");
  FLabels[at] = RangeLabel(at);
}

std::string TFascia::RangeLabel(size_t band) const {
  if (band + 1 == FCodes.size())
    return "> " + FLower[band] + " anni";
  return FLower[band] + "-" + FUpper[band] + " anni";
}

namespace fascia {

int AgeByYear(platform::TDateTime birth, platform::TDateTime reference) {
  // Someone born in December of one year, with a reference in January of the next, gets 1,
  // whatever the days.
  return YearOf(reference) - YearOf(birth);
}

bool OverAgeLimit(TTipoVaccino kind, platform::TDateTime birth, platform::TDateTime reference) {
  const int limit = kind == tvInfluenza ? 60 : 65;
  return AgeByYear(birth, reference) >= limit;
}

bool IsUsableCohortYear(const std::string& text) {
  if (tools::is_blank(text))
    return true;
  std::vector<std::string> years;
  tools::string2array(text, ",", years);
  for (const std::string& year : years) {
    const std::optional<int> age = CohortAge(year);
    // Besides CohortAge's own checks, an age above 120 is refused here.
    if (!age || *age > 120)
      return false;
  }
  return true;
}

}  // namespace fascia
