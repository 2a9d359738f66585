// Campaign coverage: the figures and the call list from small eligible
// tables built for each case, the targets typed and checked, and the
// practice's targets stored as host options and read back by another session.
#include "campaign/coverage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "support/test_installation.h"

namespace {

using coverage::Compute;
using coverage::Coverage;
using coverage::Figures;
using coverage::Level;
using coverage::Patient;
using coverage::Targets;

// The national influenza targets, minimum then optimal in percent; the tests below also expect
// them as the fallback when nothing valid is stored.
constexpr Targets kNational = {75, 95};

platform::TDateTime Born(int year, int month = 6, int day = 1) {
  return platform::encode_date(year, month, day).value();
}

// An eligible patient as the run leaves one, the age taken as of 2015.
Patient Eligible(const std::string& surname, const std::string& cat, int birth_year,
                 const std::string& vaccinated = "", const std::string& refused = "") {
  // The fiscal code and first name are built from the surname, so surnames must differ between
  // patients. A birth year of 1950 gives age "65" and band BandOf(65), which the tests below find
  // under code "65".
  Patient p;
  p.fiscal_code = "CF" + surname;
  p.surname = surname;
  p.name = "N" + surname;
  p.birth = Born(birth_year);
  p.age = std::to_string(2015 - birth_year);
  p.category = cat;
  TFascia bands;
  p.band = bands.BandOf(2015 - birth_year);
  p.vaccinated = vaccinated;
  p.refused = refused;
  return p;
}

// Influenza coverage over the default bands, with the national targets unless others are given.
Coverage Of(const std::vector<Patient>& patients, Targets targets = kNational) {
  return Compute(tvInfluenza, TFascia(), patients, targets);
}

std::vector<std::string> Surnames(const std::vector<Patient>& list) {
  std::vector<std::string> names;
  for (const Patient& p : list)
    names.push_back(p.surname);
  return names;
}

// A missing band records a test failure and returns a shared empty Figures, so the test goes on
// instead of reading past the list.
const Figures& Band(const Coverage& c, const std::string& code) {
  for (const Figures& f : c.bands) {
    if (f.code == code)
      return f;
  }
  static const Figures none;
  ADD_FAILURE() << "no band " << code;
  return none;
}

// --- the figures of one group ------------------------------------------------------

TEST(CoverageFigures, PercentToMinimumAndLevelAgainstTheTargets) {
  // to_minimum is the minimum share of the eligible, rounded up, less those vaccinated, and never
  // below 0. For example, 10 eligible need 7.5, so 8, and 2 vaccinated leave 6; 100 eligible with
  // 94 vaccinated need 75 and leave 0. The percent has one decimal and a comma; with nobody
  // eligible it is empty and the level is kNobody.
  const struct {
    int eligible, vaccinated;
    const char* percent;
    int to_minimum;
    Level level;
  } cases[] = {
      {0, 0, "", 0, Level::kNobody},
      {1, 0, "0,0%", 1, Level::kBelowMinimum},
      {10, 2, "20,0%", 6, Level::kBelowMinimum},  // 7.5 rounded up to 8
      {4, 3, "75,0%", 0, Level::kBetween},        // exactly on the minimum
      {3, 2, "66,7%", 1, Level::kBelowMinimum},   // 2.25 needed: 3
      {20, 19, "95,0%", 0, Level::kAtOptimal},    // exactly on the optimal
      {100, 94, "94,0%", 0, Level::kBetween},
      {7, 7, "100,0%", 0, Level::kAtOptimal},
      {619, 243, "39,3%", 222, Level::kBelowMinimum},  // 464.25: 465
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.vaccinated) + " of " + std::to_string(c.eligible));
    Figures f;
    f.eligible = c.eligible;
    f.vaccinated = c.vaccinated;
    EXPECT_EQ(f.PercentText(), c.percent);
    EXPECT_EQ(f.ToMinimum(kNational), c.to_minimum);
    EXPECT_EQ(f.LevelOf(kNational), c.level);
  }
  // Targets of 0 and 100: nobody is needed for 0, everyone for 100.
  Figures f;
  // 3 of 8 is 37.5%. A minimum of 0 needs nobody, and 37.5 lies below the optimal of 100, hence
  // kBetween. A minimum of 100 needs all 8, so 5 more. A minimum of 40 is above 37.5, hence below
  // minimum.
  f.eligible = 8;
  f.vaccinated = 3;
  EXPECT_EQ(f.ToMinimum({0, 100}), 0);
  EXPECT_EQ(f.LevelOf({0, 100}), Level::kBetween);
  EXPECT_EQ(f.ToMinimum({100, 100}), 5);
  EXPECT_EQ(f.LevelOf({40, 40}), Level::kBelowMinimum);
}

// --- the groups ----------------------------------------------------------------------

TEST(CoverageGroups, NoEligiblePatientListsEveryGroupEmpty) {
  // With no patients every group still appears: five categories coded 1 to 5 in order, one band
  // for each TFascia code with the oldest last, and the total and over-65 rows, all at zero.
  const Coverage c = Of({});
  ASSERT_EQ(c.categories.size(), 5U);
  const char* codes[] = {"1", "2", "3", "4", "5"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(c.categories[i].code, codes[i]);
    EXPECT_EQ(c.categories[i].eligible, 0);
    EXPECT_EQ(c.categories[i].LevelOf(c.targets), Level::kNobody);
  }
  EXPECT_EQ(c.categories[0].label, "Soggetti di et\u00E0 pari o superiore a 60 anni");
  EXPECT_EQ(c.categories[3].label, "Insegnanti");
  EXPECT_EQ(c.total.label, "Totale");
  EXPECT_EQ(c.total.eligible, 0);
  EXPECT_EQ(c.over_65.label, "65 anni e oltre");
  EXPECT_EQ(c.over_65.eligible, 0);
  EXPECT_EQ(c.bands.size(), TFascia().Codes().size());
  EXPECT_EQ(c.bands.back().label, ">65 anni");
  EXPECT_TRUE(c.to_call.empty());
  EXPECT_TRUE(c.refused.empty());
  EXPECT_EQ(c.targets, kNational);
}

// A vaccination counts whatever refusal came before or after it (the run
// keeps a refusal's date beside a vaccination only when the refusal came later).
TEST(CoverageGroups, EachPatientCountsInItsCategoryBandTotalAndOver65) {
  // Traced: category 1 holds A, B, C and D, with A and B vaccinated; category 2 holds E and F,
  // with E vaccinated; category 4 holds G. Over 65 are A (75), B and D (65), two of them
  // vaccinated. Only C and F have neither a vaccination nor a refusal, so only they are to call. D
  // alone is a refusal, while B counts as vaccinated.
  const Coverage c = Of({
      Eligible("A", "1", 1940, "2015-10-05"),
      Eligible("B", "1", 1950, "2015-10-05", "2015-11-20"),  // refused after
      Eligible("C", "1", 1951),                              // 64: not over 65
      Eligible("D", "1", 1950, "", "2015-11-20"),            // refused, no vaccination
      Eligible("E", "2", 1980, "2015-11-02"),                // refused before: none kept
      Eligible("F", "2", 1990),
      Eligible("G", "4", 1970, "2015-12-01"),
  });
  const int eligible[] = {4, 2, 0, 1, 0};
  const int vaccinated[] = {2, 1, 0, 1, 0};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(c.categories[i].code);
    EXPECT_EQ(c.categories[i].eligible, eligible[i]);
    EXPECT_EQ(c.categories[i].vaccinated, vaccinated[i]);
  }
  EXPECT_EQ(c.total.eligible, 7);
  EXPECT_EQ(c.total.vaccinated, 4);
  EXPECT_EQ(c.over_65.eligible, 3);
  EXPECT_EQ(c.over_65.vaccinated, 2);
  EXPECT_EQ(Band(c, "65").eligible, 3);
  EXPECT_EQ(Band(c, "64").eligible, 1);
  // E (35) and F (25) share band "44", and G (45) falls in band "59".
  EXPECT_EQ(Band(c, "44").eligible, 2);
  EXPECT_EQ(Band(c, "44").vaccinated, 1);
  EXPECT_EQ(Band(c, "59").eligible, 1);
  EXPECT_EQ(Band(c, "59").vaccinated, 1);
  EXPECT_EQ(Band(c, "17").eligible, 0);
  EXPECT_EQ(Surnames(c.to_call), (std::vector<std::string>{"C", "F"}));
  EXPECT_EQ(Surnames(c.refused), (std::vector<std::string>{"D"}));
  EXPECT_EQ(c.refused[0].refused, "2015-11-20");
}

// A patient without a birth date has no age shown: no over-65 figure.
TEST(CoverageGroups, AnUnknownAgeIsNotOver65) {
  // Without a birth date the patient still counts in its category but, with no age, never in the
  // over-65 row.
  Patient p = Eligible("A", "1", 1930);
  p.birth = 0;
  p.age = "";
  const Coverage c = Of({p});
  EXPECT_EQ(c.categories[0].eligible, 1);
  EXPECT_EQ(c.over_65.eligible, 0);
}

// --- the call list ---------------------------------------------------------------------

TEST(CoverageCallList, ByCategoryThenOldestFirstThenNameRefusalsApart) {
  // Expected order: category 1 first, oldest first, so Nonno (1925) comes before the two born the
  // same day. Abate comes before Bianchi although given after it, and Zeta, with no birth date, is
  // last of its category. Categories 2 and 4 follow. Fatto, vaccinated, is not called, and both
  // refusals go to the separate list.
  Patient unknown_birth = Eligible("Zeta", "1", 1930);
  unknown_birth.birth = 0;
  unknown_birth.age = "";
  Patient same_day_b = Eligible("Bianchi", "1", 1945);
  Patient same_day_a = Eligible("Abate", "1", 1945);
  const Coverage c = Of({
      Eligible("Giovane", "2", 1990),
      same_day_b,
      Eligible("Vecchio", "2", 1935),
      unknown_birth,
      Eligible("Nonno", "1", 1925),
      same_day_a,
      Eligible("Fatto", "1", 1920, "2015-10-10"),
      Eligible("NoTardi", "2", 1940, "", "2015-12-12"),
      Eligible("NoPresto", "1", 1950, "", "2015-09-30"),
      Eligible("Maestra", "4", 1960),
  });
  EXPECT_EQ(Surnames(c.to_call), (std::vector<std::string>{"Nonno", "Abate", "Bianchi", "Zeta",
                                                           "Vecchio", "Giovane", "Maestra"}));
  EXPECT_EQ(Surnames(c.refused), (std::vector<std::string>{"NoPresto", "NoTardi"}));
}

// --- the targets -----------------------------------------------------------------------

TEST(CoverageTargets, OnlyInfluenzaHasThem) {
  // Influenza is the only kind with coverage among those checked; for the others NationalTargets
  // converts to false, so there are no targets to show.
  EXPECT_TRUE(coverage::HasCoverage(tvInfluenza));
  EXPECT_EQ(coverage::NationalTargets(tvInfluenza), kNational);
  for (TTipoVaccino kind : {tvPneumococco, tvMeningococco, tvTetano, tvCovid, tvZoster}) {
    EXPECT_FALSE(coverage::HasCoverage(kind)) << kind;
    EXPECT_FALSE(coverage::NationalTargets(kind)) << kind;
  }
}

TEST(CoverageTargets, TypedTargetsAreCheckedWithAMessage) {
  const std::string minimum_bad = "L'obiettivo minimo deve essere un numero intero da 0 a 100.";
  const std::string optimal_bad = "L'obiettivo ottimale deve essere un numero intero da 0 a 100.";
  const std::string crossed = "L'obiettivo minimo non pu\u00F2 superare l'obiettivo ottimale.";
  // The cases show the rules. Surrounding blanks are ignored, and only plain digits from 0 to 100
  // pass, so "0100", "75,5" and "75%" fail. Equal targets pass. The minimum is checked first, so
  // "abc"/"xyz" reports the minimum. A minimum above the optimal gets its own message.
  const struct {
    const char* minimum;
    const char* optimal;
    std::string message;
  } cases[] = {
      {"75", "95", ""},
      {" 75 ", "95\t", ""},
      {"0", "0", ""},
      {"100", "100", ""},
      {"80", "80", ""},
      {"0", "100", ""},
      {"", "95", minimum_bad},
      {"75", "", optimal_bad},
      {"-1", "95", minimum_bad},
      {"75", "101", optimal_bad},
      {"7 5", "95", minimum_bad},
      {"75,5", "95", minimum_bad},
      {"75%", "95", minimum_bad},
      {"0100", "100", minimum_bad},
      {"96", "95", crossed},
      {"100", "0", crossed},
      {"abc", "xyz", minimum_bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.minimum) + " / " + c.optimal);
    const coverage::TargetsCheck check = coverage::CheckTargets(c.minimum, c.optimal);
    EXPECT_EQ(check.message, c.message);
    // A check yields targets exactly when it has no message.
    EXPECT_EQ(check.targets.has_value(), c.message.empty());
  }
  EXPECT_EQ(coverage::CheckTargets(" 60", "90 ").targets, (Targets{60, 90}));
}

// The practice's targets as host options: another session (a batch run)
// reads what this one stored; nothing stored or a stored pair that fails
// the check gives the national targets.
class StoredTargets : public ::testing::Test {
 protected:
  // Each test installs the program and its library from the build into a fresh installation. It
  // then creates a host database there holding one user, rossi, with a user id, a kind and a
  // region code.
  StoredTargets() {
    installation_.install_from_build("zorvapat.exe");
    installation_.install_from_build("ridodove.dll");
    db_ = std::make_unique<host_fixture::HostDatabase>(
        host_fixture::database_file(installation_.directory()));
    db_->add_user("rossi", "segreta",
                  {{"userid", "U000001"}, {"tipo_zorva", "T"}, {"codice_regione", "130"}});
  }

  std::unique_ptr<Tzd_wrap_zorvapat> login() {
    // The ten-second limit keeps a stuck host from hanging the test. A failed init or connetti is
    // reported, but the session is still returned.
    auto session = std::make_unique<Tzd_wrap_zorvapat>();
    session->set_tempo_limite(std::chrono::seconds(10));
    EXPECT_TRUE(session->init("Duziviz", ""));
    EXPECT_TRUE(session->connetti("rossi", "segreta"));
    return session;
  }

  // Declared before db_, so it is destroyed after the database built in its directory.
  test_support::TestInstallation installation_;
  std::unique_ptr<host_fixture::HostDatabase> db_;
};

// The first session sees nothing stored and gets the national pair, then stores 60/85. Three
// stores are refused: a crossed pair, an optimal over 100 and a kind without coverage. After them
// a second login still reads 60/85, both through ReadTargets and as the raw option "60".
TEST_F(StoredTargets, AnotherSessionReadsWhatWasStored) {
  {
    auto session = login();
    EXPECT_EQ(coverage::ReadTargets(*session, tvInfluenza), kNational);
    EXPECT_TRUE(coverage::StoreTargets(*session, tvInfluenza, {60, 85}));
    EXPECT_EQ(coverage::ReadTargets(*session, tvInfluenza), (Targets{60, 85}));
    // Targets that fail the check are not stored.
    EXPECT_FALSE(coverage::StoreTargets(*session, tvInfluenza, {90, 80}));
    EXPECT_FALSE(coverage::StoreTargets(*session, tvInfluenza, {50, 101}));
    EXPECT_FALSE(coverage::StoreTargets(*session, tvPneumococco, {60, 85}));
    session->disconnetti();
  }
  auto other = login();
  EXPECT_EQ(coverage::ReadTargets(*other, tvInfluenza), (Targets{60, 85}));
  EXPECT_EQ(other->get_opzione("macchina", "copertura_influenza_minimo"), "60");
}

TEST_F(StoredTargets, AStoredPairThatFailsTheCheckGivesTheNationalTargets) {
  auto session = login();
  for (const auto& [minimum, optimal] : std::vector<std::pair<const char*, const char*>>{
           {"96", "95"}, {"abc", "95"}, {"70", ""}, {"", "90"}}) {
    SCOPED_TRACE(std::string(minimum) + " / " + optimal);
    session->set_opzione("macchina", "copertura_influenza_minimo", minimum);
    session->set_opzione("macchina", "copertura_influenza_ottimale", optimal);
    EXPECT_EQ(coverage::ReadTargets(*session, tvInfluenza), kNational);
  }
}

}  // namespace
