// Age bands: the table of every kind, the band of an age, cohorts cut out of
// the pneumococcal bands, the bands in report XML, ages by calendar year.
#include "campaign/fascia.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the age-band tables a TFascia loads for each vaccine kind, how BandOf picks a band for an
// age, how pneumococcal birth-year cohorts split bands, how BandsToXml writes the bands, and the
// age and age-limit helpers. Most tests pin today with a platform::FixedClock, because a cohort
// year becomes an age through the current year, and each expected split table holds only for that
// year. The bands helper flattens the four parallel vectors of a TFascia into Band records, so a
// whole table compares with one EXPECT_EQ and prints readably on failure. The XML tests write a
// document, serialize it to memory and parse it back, so they check what a reader of the file
// sees.
platform::TDateTime date(int year, int month, int day) {
  return *platform::encode_date(year, month, day);
}

// A day in the middle of the year, so that only the year matters.
platform::TDateTime in_year(int year) {
  return date(year, 6, 15);
}

struct Band {
  std::string code, lower, upper, label;
  // The defaulted comparison checks code, both bounds and label in that order, so a table matches
  // only if every field of every band matches.
  bool operator==(const Band&) const = default;
};

// Lets gtest print a mismatching band as its four fields with the label quoted, which shows stray
// spaces in labels.
std::ostream& operator<<(std::ostream& out, const Band& b) {
  return out << "{" << b.code << ", " << b.lower << ", " << b.upper << ", \"" << b.label << "\"}";
}

std::vector<Band> bands(const TFascia& f) {
  std::vector<Band> result;
  // Codes, Lower, Upper and Labels are parallel: index i of each describes the same band, so their
  // sizes must agree.
  EXPECT_EQ(f.Codes().size(), f.Labels().size());
  EXPECT_EQ(f.Codes().size(), f.Lower().size());
  EXPECT_EQ(f.Codes().size(), f.Upper().size());
  for (size_t i = 0; i < f.Codes().size(); ++i)
    result.push_back({f.Codes()[i], f.Lower()[i], f.Upper()[i], f.Labels()[i]});
  return result;
}

// Bounds are inclusive and kept as strings. Bands "0" and "4" share age 2, and "8" and "14" share
// age 9. The last band ends at 120.
const std::vector<Band> kInfluenza = {
    {"0", "0", "2", "6-23 mesi"},     {"4", "2", "4", "2-4 anni"},
    {"6", "5", "6", "5-6 anni"},      {"8", "7", "9", "7-8 anni"},
    {"14", "9", "14", "9-14 anni"},   {"17", "15", "17", "15-17 anni"},
    {"44", "18", "44", "18-44 anni"}, {"59", "45", "59", "45-59 anni"},
    {"64", "60", "64", "60-64 anni"}, {"65", "65", "120", ">65 anni"}};

// Unlike influenza, no two pneumococcal bands overlap. Each code equals its band's lower bound,
// and the split tables below keep that rule, for example "63" for a band starting at 63.
const std::vector<Band> kPneumococco = {
    {"0", "0", "4", "0-4 anni"},      {"5", "5", "8", "5-8 anni"},
    {"9", "9", "14", "9-14 anni"},    {"15", "15", "17", "15-17 anni"},
    {"18", "18", "44", "18-44 anni"}, {"45", "45", "59", "45-59 anni"},
    {"60", "60", "64", "60-64 anni"}, {"65", "65", "120", ">65 anni"}};

// Zoster alone has a one-year band in its plain table: age 65.
const std::vector<Band> kZoster = {
    {"0", "0", "17", "0-17 anni"},    {"18", "18", "50", "18-50 anni"},
    {"51", "51", "64", "51-64 anni"}, {"65", "65", "65", "65 anni"},
    {"66", "66", "75", "66-75 anni"}, {"76", "76", "120", ">76 anni"}};

// The pneumococcal table after the cohorts 1950 and 1952, today in 2015.
const std::vector<Band> kPneumococco1950And1952 = {
    {"0", "0", "4", "0-4 anni"},      {"5", "5", "8", "5-8 anni"},
    {"9", "9", "14", "9-14 anni"},    {"15", "15", "17", "15-17 anni"},
    {"18", "18", "44", "18-44 anni"}, {"45", "45", "59", "45-59 anni"},
    {"60", "60", "62", "60-62 anni"}, {"63", "63", "63", "nati nel 1952"},
    {"64", "64", "64", "64-64 anni"}, {"65", "65", "65", "nati nel 1950"},
    {"66", "66", "120", "> 66 anni"}};

// One TFascia is reused for every kind: each LoadKind replaces the whole table and its cohorts,
// and nothing from the previous kind carries over.
TEST(FasciaTest, EachKindLoadsItsTable) {
  const struct {
    TTipoVaccino kind;
    const std::vector<Band>& table;
  } cases[] = {{tvInfluenza, kInfluenza},
               {tvPneumococco, kPneumococco},
               {tvMeningococco, {}},
               {tvTetano, {}},
               {tvCovid, {}},
               {tvZoster, kZoster}};
  // With today in 2015, the cohorts 1950 and 1952 are ages 65 and 63, which fall in the last band
  // and in the 60-64 band.
  platform::FixedClock clock(in_year(2015));
  TFascia f;
  // A default-constructed table is already the influenza table, before any LoadKind.
  EXPECT_EQ(f.Kind(), tvInfluenza);
  EXPECT_EQ(bands(f), kInfluenza) << "a fresh table is influenza's";
  for (const auto& c : cases) {
    f.LoadKind(c.kind, "1950", "1952");  // the cohorts matter to pneumococcal only
    EXPECT_EQ(f.Kind(), c.kind);
    if (c.kind == tvPneumococco) {
      EXPECT_EQ(bands(f), kPneumococco1950And1952);
      // Reloading pneumococcal without cohorts lets the shared check below compare it to the plain
      // table, and shows that the cohorts of the previous load are dropped.
      f.LoadKind(c.kind);
    }
    EXPECT_EQ(bands(f), c.table) << "kind " << int(c.kind);
    EXPECT_EQ(f.Count(), static_cast<int>(c.table.size()));
    // For the kinds other than pneumococcal, the cohorts passed above are not recorded at all.
    EXPECT_TRUE(f.Cohorts().empty());
  }
}

// BandOf returns the code of the first band whose inclusive range holds the age. For example,
// influenza age 2 lies in both "0" (0-2) and "4" (2-4), and gives "0". An age outside every band,
// such as 130 or -1, gives the last band's code. A kind with no bands gives an empty string.
TEST(FasciaTest, BandOfEveryEdgeAndTheFallbacks) {
  const struct {
    TTipoVaccino kind;
    int age;
    const char* code;
  } cases[] = {
      // Influenza: the ranges overlap at 2 and 9, the first band wins.
      {tvInfluenza, 0, "0"},
      {tvInfluenza, 2, "0"},
      {tvInfluenza, 3, "4"},
      {tvInfluenza, 4, "4"},
      {tvInfluenza, 5, "6"},
      {tvInfluenza, 6, "6"},
      {tvInfluenza, 7, "8"},
      {tvInfluenza, 9, "8"},
      {tvInfluenza, 10, "14"},
      {tvInfluenza, 14, "14"},
      {tvInfluenza, 15, "17"},
      {tvInfluenza, 17, "17"},
      {tvInfluenza, 18, "44"},
      {tvInfluenza, 44, "44"},
      {tvInfluenza, 45, "59"},
      {tvInfluenza, 59, "59"},
      {tvInfluenza, 60, "64"},
      {tvInfluenza, 64, "64"},
      {tvInfluenza, 65, "65"},
      {tvInfluenza, 120, "65"},
      // Outside every band: the last band.
      {tvInfluenza, 130, "65"},
      {tvInfluenza, -1, "65"},
      {tvPneumococco, 4, "0"},
      {tvPneumococco, 5, "5"},
      {tvPneumococco, 8, "5"},
      {tvPneumococco, 9, "9"},
      {tvPneumococco, 14, "9"},
      {tvPneumococco, 15, "15"},
      {tvPneumococco, 17, "15"},
      {tvPneumococco, 18, "18"},
      {tvPneumococco, 44, "18"},
      {tvPneumococco, 45, "45"},
      {tvPneumococco, 59, "45"},
      {tvPneumococco, 60, "60"},
      {tvPneumococco, 64, "60"},
      {tvPneumococco, 65, "65"},
      {tvPneumococco, -5, "65"},
      {tvZoster, 17, "0"},
      {tvZoster, 18, "18"},
      {tvZoster, 50, "18"},
      {tvZoster, 51, "51"},
      {tvZoster, 64, "51"},
      {tvZoster, 65, "65"},
      {tvZoster, 66, "66"},
      {tvZoster, 75, "66"},
      {tvZoster, 76, "76"},
      {tvZoster, 121, "76"},
      // No bands: no code.
      {tvMeningococco, 0, ""},
      {tvMeningococco, 70, ""},
      {tvTetano, 30, ""},
      {tvCovid, 80, ""},
  };
  TFascia f;
  for (const auto& c : cases) {
    // The table is reloaded for every case, so each lookup runs on its own kind's table.
    f.LoadKind(c.kind);
    EXPECT_EQ(f.BandOf(c.age), c.code) << "kind " << int(c.kind) << ", age " << c.age;
  }
}

// Worked example for 1950: in 2015 that cohort is age 65, the lower edge of 65-120. The band
// becomes a one-year band "nati nel 1950", and the rest 66-120 is labelled "> 66 anni". For 1952
// the age is 63, inside 60-64, so the band splits into three: 60-62, the cohort band 63 and 64-64.
TEST(FasciaTest, TheWorkedExamplesWithTodayIn2015) {
  platform::FixedClock clock(in_year(2015));
  TFascia f;

  f.LoadKind(tvPneumococco, "1950");
  // end() - 1 drops the ">65 anni" band that the 1950 cohort replaces with two bands.
  std::vector<Band> expected(kPneumococco.begin(), kPneumococco.end() - 1);
  expected.push_back({"65", "65", "65", "nati nel 1950"});
  expected.push_back({"66", "66", "120", "> 66 anni"});
  EXPECT_EQ(bands(f), expected);
  EXPECT_EQ(f.Cohorts(), std::vector<std::string>{"1950"});

  f.LoadKind(tvPneumococco, "1952");
  // end() - 2 drops the 60-64 and last bands. The last band returns unchanged because this load
  // gives only 1952, which shows that cohorts from the previous load are not kept.
  expected.assign(kPneumococco.begin(), kPneumococco.end() - 2);
  expected.push_back({"60", "60", "62", "60-62 anni"});
  expected.push_back({"63", "63", "63", "nati nel 1952"});
  expected.push_back({"64", "64", "64", "64-64 anni"});
  expected.push_back({"65", "65", "120", ">65 anni"});
  EXPECT_EQ(bands(f), expected);
  // Ages on each side of the cohort land in the shortened neighbours, and 65 is back in the plain
  // last band.
  EXPECT_EQ(f.BandOf(62), "60");
  EXPECT_EQ(f.BandOf(63), "63");
  EXPECT_EQ(f.BandOf(64), "64");
  EXPECT_EQ(f.BandOf(65), "65");
}

// The two cohort texts are two separate inputs, and either may hold a comma-separated list.
// Cohorts keeps the years in the order given, while the resulting table is the same for every
// case.
TEST(FasciaTest, CohortsFromEitherEditInEitherOrder) {
  platform::FixedClock clock(in_year(2015));
  const struct {
    const char* coorte1;
    const char* coorte2;
    std::vector<std::string> cohorts;
  } cases[] = {
      {"1950", "1952", {"1950", "1952"}},
      {"1952", "1950", {"1952", "1950"}},
      {"", "1950,1952", {"1950", "1952"}},
      {"1950,1952", "", {"1950", "1952"}},
  };
  TFascia f;
  for (const auto& c : cases) {
    // Each load starts again from the plain pneumococcal table, so reusing f across the cases
    // gives the same table every time.
    f.LoadKind(tvPneumococco, c.coorte1, c.coorte2);
    EXPECT_EQ(f.Cohorts(), c.cohorts) << c.coorte1 << " | " << c.coorte2;
    EXPECT_EQ(bands(f), kPneumococco1950And1952) << c.coorte1 << " | " << c.coorte2;
  }
  // One edit alone applies too; the table never keeps the cohorts of an earlier load.
  f.LoadKind(tvPneumococco, "", "1952");
  // A cohort inside a band splits one band into three, so 8 bands become 10. The cohort band sits
  // at index 7, after 60-62.
  EXPECT_EQ(f.Count(), 10);
  EXPECT_EQ(f.Labels()[7], "nati nel 1952");
  f.LoadKind(tvPneumococco, "", "");
  // Two empty texts give no cohorts and the plain table.
  EXPECT_EQ(bands(f), kPneumococco);
}

// Each case checks a cohort whose age lies on an edge of its band. The expected table is the plain
// one with the band at position at replaced by changed. For example, 1951 in 2015 is age 64, the
// top of 60-64, which gives 60-63 plus the cohort band and no third piece. 1945 is age 70, inside
// 65-120, which gives three pieces. " 1910" in 2030 is age 120, the oldest age, and its label
// keeps the typed space, which makes two spaces.
TEST(FasciaTest, CohortsAtTheEdgesOfTheirBands) {
  const struct {
    int today;
    const char* cohort;
    std::vector<Band> changed;  // what replaces the band holding the cohort's age
    size_t at;                  // that band's position
  } cases[] = {
      // The last year of a band: nothing follows the cohort.
      {2015, "1951", {{"60", "60", "63", "60-63 anni"}, {"64", "64", "64", "nati nel 1951"}}, 6},
      // The first year of the table.
      {2015, "2015", {{"0", "0", "0", "nati nel 2015"}, {"1", "1", "4", "1-4 anni"}}, 0},
      // Inside the last band, whose rest is labelled "> ".
      {2015,
       "1945",
       {{"65", "65", "69", "65-69 anni"},
        {"70", "70", "70", "nati nel 1945"},
        {"71", "71", "120", "> 71 anni"}},
       7},
      // The oldest age of the table; the text is kept as typed.
      {2030,
       " 1910",
       {{"65", "65", "119", "65-119 anni"}, {"120", "120", "120", "nati nel  1910"}},
       7},
  };
  TFascia f;
  for (const auto& c : cases) {
    // The clock is local to the loop body, so each case sees only its own year as today.
    platform::FixedClock clock(in_year(c.today));
    f.LoadKind(tvPneumococco, c.cohort);
    std::vector<Band> expected = kPneumococco;
    // Erasing and then inserting at the same position replaces the one band with its pieces.
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.at));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at), c.changed.begin(),
                    c.changed.end());
    EXPECT_EQ(bands(f), expected) << c.cohort << " in " << c.today;
  }
}

// In 2015, 1950 is age 65 and 1945 is age 70, both in the last band. Two splits in one band must
// give the same pieces whichever cohort is applied first.
TEST(FasciaTest, TwoCohortsInOneBandGiveTheSameTableInEitherOrder) {
  platform::FixedClock clock(in_year(2015));
  const std::vector<Band> tail = {{"65", "65", "65", "nati nel 1950"},
                                  {"66", "66", "69", "66-69 anni"},
                                  {"70", "70", "70", "nati nel 1945"},
                                  {"71", "71", "120", "> 71 anni"}};
  TFascia f;
  for (const auto& [first, second] : {std::pair{"1950", "1945"}, std::pair{"1945", "1950"}}) {
    f.LoadKind(tvPneumococco, first, second);
    std::vector<Band> got = bands(f);
    // Eight plain bands, with the last band replaced by four pieces (65, 66-69, 70, 71-120), give
    // 11. The first seven bands are unchanged, so only the tail from index 7 is compared.
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(std::vector<Band>(got.begin() + 7, got.end()), tail) << first << " then " << second;
  }
  // The same year twice leaves the table as once.
  f.LoadKind(tvPneumococco, "1950", "1950");
  // A repeated year splits once: 7 unchanged bands plus 65 and 66-120 give 9.
  EXPECT_EQ(f.Count(), 9);
}

TEST(FasciaTest, UnusableCohortsAreIgnored) {
  platform::FixedClock clock(in_year(2015));
  TFascia f;
  // These texts cover years before the accepted range for 2015, a future year, letters, an inner
  // space, a sign, a blank and a lone comma. None of them changes the table.
  for (const char* cohort : {"1900", "1800", "2016", "abc", "19 50", "-1950", "+1950", " ", ","}) {
    f.LoadKind(tvPneumococco, cohort);
    EXPECT_EQ(bands(f), kPneumococco) << '"' << cohort << '"';
  }
  {
    // An age past every band (1901 is 129 in 2030).
    platform::FixedClock later(in_year(2030));
    f.LoadKind(tvPneumococco, "1901");
    EXPECT_EQ(bands(f), kPneumococco);
  }
  // A good cohort beside a bad one still applies.
  f.LoadKind(tvPneumococco, "abc", "1952");
  EXPECT_EQ(f.Count(), 10);
  // Kinds without bands take no cohort, even when inserted directly.
  f.LoadKind(tvMeningococco);
  // Meningococcal has no bands, so even a cohort inserted directly has no band to split and the
  // count stays 0.
  f.InsertCohort("1950");
  EXPECT_EQ(f.Count(), 0);
}

// IsUsableCohortYear judges the whole text, and the test ties its verdict to what LoadKind does
// with the same text. A usable text yields exactly one "nati nel " band per entry in Cohorts. An
// unusable one, such as "1950,abc" or "1950,", lists more cohorts than it yields bands. Empty and
// blank texts count as usable, with zero on both sides.
TEST(FasciaTest, UsableCohortYearAgreesWithInsertCohort) {
  const struct {
    int today;
    const char* text;
    bool usable;
  } cases[] = {
      {2015, "", true},       {2015, "1950", true},   {2015, " 1950 ", true},
      {2015, "1901", true},   {2015, "2015", true},   {2015, "1950,1952", true},
      {2015, "1900", false},  {2015, "2016", false},  {2015, "abc", false},
      {2015, "19x0", false},  {2015, "-1950", false}, {2015, "1950,abc", false},
      {2015, "1950,", false}, {2015, " ", true},      {2030, "1910", true},
      {2030, "1909", false},
  };
  TFascia f;
  for (const auto& c : cases) {
    platform::FixedClock clock(in_year(c.today));
    EXPECT_EQ(fascia::IsUsableCohortYear(c.text), c.usable) << '"' << c.text << "\" in " << c.today;
    // A usable text makes each of its years a band; an unusable one leaves some year out.
    f.LoadKind(tvPneumococco, c.text);
    int cohort_bands = 0;
    for (const std::string& label : f.Labels())
      cohort_bands += label.rfind("nati nel ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(cohort_bands == static_cast<int>(f.Cohorts().size()), c.usable) << c.text;
  }
}

// One <Fascia> as read back: its attributes in document order.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Walks the children of a Fasce element, requiring each to be a Fascia element, and collects its
// attributes as name and value pairs. xmlNodeListGetString returns a newly allocated string that
// is freed right after it is copied. The document is dumped without formatting, so there are no
// whitespace text nodes between the elements.
std::vector<Attributes> ReadBands(xmlNodePtr fasce) {
  std::vector<Attributes> result;
  for (xmlNodePtr child = fasce->children; child != nullptr; child = child->next) {
    EXPECT_EQ(child->type, XML_ELEMENT_NODE);
    EXPECT_STREQ(reinterpret_cast<const char*>(child->name), "Fascia");
    Attributes attributes;
    for (xmlAttrPtr a = child->properties; a != nullptr; a = a->next) {
      xmlChar* value = xmlNodeListGetString(child->doc, a->children, 1);
      attributes.emplace_back(reinterpret_cast<const char*>(a->name),
                              reinterpret_cast<const char*>(value));
      xmlFree(value);
    }
    result.push_back(attributes);
  }
  return result;
}

struct DocDeleter {
  // Lets Doc release the whole parsed tree with xmlFreeDoc when it goes out of scope or is
  // reassigned.
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// Appends the bands below a fresh root, writes the document and parses it again.
Doc WrittenAndReadBack(const TFascia& f) {
  // The written document is freed when this function returns; only the re-parsed copy is handed
  // back.
  Doc doc(xmlNewDoc(BAD_CAST "1.0"));
  xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "Riepilogo");
  xmlDocSetRootElement(doc.get(), root);
  f.BandsToXml(root);
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc.get(), &text, &size, "UTF-8");
  Doc read(
      xmlReadMemory(reinterpret_cast<const char*>(text), size, nullptr, "UTF-8", XML_PARSE_NONET));
  // The dump buffer belongs to the caller and is freed with xmlFree once it has been parsed.
  xmlFree(text);
  return read;
}

// Fasce must be the root's only child, holding one Fascia per band in table order. Each Fascia
// carries just Code and Desc; the bounds are not written.
TEST(FasciaTest, BandsToXmlWritesOneFasciaPerBandInOrder) {
  platform::FixedClock clock(in_year(2015));
  TFascia f;
  f.LoadKind(tvPneumococco, "1950", "1952");
  Doc doc = WrittenAndReadBack(f);
  ASSERT_NE(doc, nullptr);
  xmlNodePtr fasce = xmlDocGetRootElement(doc.get())->children;
  ASSERT_NE(fasce, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(fasce->name), "Fasce");
  EXPECT_EQ(fasce->next, nullptr);
  std::vector<Attributes> expected;
  expected.reserve(kPneumococco1950And1952.size());
  for (const Band& b : kPneumococco1950And1952)
    expected.push_back({{"Code", b.code}, {"Desc", b.label}});
  EXPECT_EQ(ReadBands(fasce), expected);

  // Writing again after switching to influenza must reflect only the new table: 10 bands, ending
  // with the last one.
  f.LoadKind(tvInfluenza);
  doc = WrittenAndReadBack(f);
  ASSERT_NE(doc, nullptr);
  std::vector<Attributes> got = ReadBands(xmlDocGetRootElement(doc.get())->children);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.back(), (Attributes{{"Code", "65"}, {"Desc", ">65 anni"}}));
}

// A kind without bands still writes a Fasce element, but with no children.
TEST(FasciaTest, BandsToXmlWritesAnEmptyFasceWithoutBands) {
  TFascia f;
  f.LoadKind(tvMeningococco);
  Doc doc = WrittenAndReadBack(f);
  ASSERT_NE(doc, nullptr);
  xmlNodePtr fasce = xmlDocGetRootElement(doc.get())->children;
  ASSERT_NE(fasce, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(fasce->name), "Fasce");
  EXPECT_EQ(fasce->children, nullptr);
}

TEST(FasciaTest, BandsToXmlBlanksControlCharactersOfATypedCohort) {
  platform::FixedClock clock(in_year(2015));
  TFascia f;
  // The literal is split so that the \x01 escape stops there; otherwise the following digits 1950
  // would be read as part of the hex escape.
  f.LoadKind(tvPneumococco,
             "\x01"
             "1950");  // string2int trims the control character
  // The label in memory keeps the control character as typed.
  ASSERT_EQ(f.Labels()[7],
            "nati nel \x01"
            "1950");
  Doc doc = WrittenAndReadBack(f);
  ASSERT_NE(doc, nullptr) << "the written document must stay readable";
  std::vector<Attributes> got = ReadBands(xmlDocGetRootElement(doc.get())->children);
  // One cohort at age 65 gives 7 unchanged bands plus 65 and 66-120, which makes 9. Index 7 is the
  // cohort band.
  ASSERT_EQ(got.size(), 9u);
  // The control character, which XML 1.0 does not allow, comes back as a space after "nati nel ",
  // so two spaces appear.
  EXPECT_EQ(got[7], (Attributes{{"Code", "65"}, {"Desc", "nati nel  1950"}}));
}

// AgeByYear subtracts calendar years and ignores month and day. For example, born 31 Dec 1950 and
// measured on 1 Jan 2015 gives 65. A birth after the reference year gives a negative age.
TEST(FasciaTest, AgeByCalendarYear) {
  const struct {
    platform::TDateTime birth, reference;
    int age;
  } cases[] = {
      {date(1950, 12, 31), date(2015, 1, 1), 65},
      {date(1950, 1, 1), date(2015, 12, 31), 65},
      {date(2015, 12, 31), date(2015, 1, 1), 0},
      {date(2016, 1, 1), date(2015, 12, 31), -1},
      {0, date(2015, 1, 1), 116},  // no birth date: year 1899
  };
  for (const auto& c : cases)
    EXPECT_EQ(fascia::AgeByYear(c.birth, c.reference), c.age) << c.birth << " " << c.reference;
}

// The age counts by calendar year, and the limit is inclusive. For influenza, 1955 in 2015 is 60,
// which counts, while 1956 is 59. For the other kinds, 1950 is 65 and 1951 is 64.
TEST(FasciaTest, OverAgeLimitIs60ForInfluenzaAnd65Otherwise) {
  const struct {
    TTipoVaccino kind;
    int birth_year;
    bool over;
  } cases[] = {
      {tvInfluenza, 1955, true},    {tvInfluenza, 1956, false}, {tvPneumococco, 1951, false},
      {tvPneumococco, 1950, true},  {tvZoster, 1951, false},    {tvZoster, 1950, true},
      {tvMeningococco, 1950, true}, {tvTetano, 1955, false},    {tvCovid, 1950, true},
  };
  for (const auto& c : cases) {
    // Both ends of 2015 must give the same answer, which shows that the day of the reference date
    // plays no part.
    for (platform::TDateTime reference : {date(2015, 1, 1), date(2015, 12, 31)}) {
      EXPECT_EQ(fascia::OverAgeLimit(c.kind, date(c.birth_year, 1, 1), reference), c.over)
          << "kind " << int(c.kind) << ", born " << c.birth_year;
    }
  }
}

}  // namespace
