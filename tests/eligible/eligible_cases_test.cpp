// The rules of the eligible run, one patient per case: the age limit of
// each kind, exemptions, diagnoses, pregnancy and occupation in their order
// of precedence, each against the host server on a database of its own.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "eligible/eligible_fixture.h"

namespace {

using eligible_test::EligibleTest;

// What the row of the patient "P1" holds, or that there is none.
struct Expected {
  // When false, the other fields are not compared.
  bool kept;
  const char* cat = "";
  const char* esenzione = "";
  const char* icd9 = "";
  const char* diagnosi = "";
};

// The other fields take their empty defaults; only kept matters here.
constexpr Expected kNotKept = {false};

// One row of the parameter table: the vaccine kind the form is opened on, the history to build,
// and the expected row of P1.
struct RuleCase {
  const char* name;
  TTipoVaccino kind;
  std::function<void(EligibleTest&)> history;  // adds P1 and what it holds
  Expected expected;
};

// Gives each case its name in gtest's output, in place of a dump of the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << c.name;
}

class EligibleRule : public EligibleTest, public ::testing::WithParamInterface<RuleCase> {
 public:
  // Lets a case reach the fixture's helpers.
  using EligibleTest::add_exemption;
  using EligibleTest::add_host_patient;
  using EligibleTest::add_occupation;
  using EligibleTest::add_problem;
  using EligibleTest::day;
};

TEST_P(EligibleRule, KeepsThePatientForTheFirstReason) {
  const RuleCase& c = GetParam();
  // The history is written before open, so the run sees P1 with all its exemptions, problems and
  // occupations.
  c.history(*this);
  open(c.kind);
  const TCommandResult result = run();
  EXPECT_TRUE(result.done());
  // The single patient is walked in every case. A case that is not kept is therefore judged and
  // left out, not missed.
  EXPECT_EQ(result.rows_walked, 1);
  const int row = row_of(fiscal_code_of("P1"));
  if (!c.expected.kept) {
    EXPECT_EQ(row, -1);
    EXPECT_EQ(form().FNumPazienti, 0);
    return;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(form().FNumPazienti, 1);
  EXPECT_EQ(text(row, "Cat"), c.expected.cat);
  EXPECT_EQ(text(row, "Esenzione"), c.expected.esenzione);
  EXPECT_EQ(text(row, "ICD9"), c.expected.icd9);
  EXPECT_EQ(text(row, "Diagnosi"), c.expected.diagnosi);
}

// The helpers as a case needs them.
auto Patient(host_fixture::Row fields = {}) {
  // The cast is sound because a history is only ever called with the EligibleRule fixture of
  // KeepsThePatientForTheFirstReason. The fixture's helpers are reachable only through that class.
  return
      [fields](EligibleTest& t) { static_cast<EligibleRule&>(t).add_host_patient("P1", fields); };
}

// P1 is always added with its fields before `more` runs, so each exemption, problem or occupation
// has its patient. Both are captured by value, because the lambda outlives this call.
auto With(std::function<void(EligibleRule&)> more, host_fixture::Row fields = {}) {
  return [more, fields](EligibleTest& t) {
    auto& r = static_cast<EligibleRule&>(t);
    r.add_host_patient("P1", fields);
    more(r);
  };
}

// An empty start or expiry is passed on as it stands. `code` is captured as a pointer, which is
// sound here because only string literals are passed.
auto Exemption(const char* code, std::string start = "", std::string expiry = "") {
  return With([=](EligibleRule& t) { t.add_exemption("P1", code, start, expiry); });
}

auto Problem(const char* icd9, const char* name, host_fixture::Row fields = {}) {
  return With([=](EligibleRule& t) { t.add_problem("P1", icd9, name); }, fields);
}

// A pregnancy problem begun `days` ago.
auto Pregnancy(int days, const char* sex = "F") {
  // `day` is also called without an object in the tables below. Pregnancy(120) therefore gives a
  // problem begun at day(-120) on a patient of sex "F".
  return With([=](EligibleRule& t) { t.add_problem("P1", "V22.1", "Gravidanza", t.day(-days)); },
              {{"sesso", sex}});
}

auto Occupation(const char* result) {
  return With([=](EligibleRule& t) { t.add_occupation("P1", result); });
}

// A birth on the last day of 1955 is kept for influenza with category "1", while one on 1956-01-01
// is not. That puts the age limit of 60 between the two birth dates.
const host_fixture::Row kBorn1955 = {{"data_nascita", "1955-12-31"}};

// Age gives category "1". For pneumococcal vaccine, 60 is not enough but 65 is. A 60-year-old with
// M048 is kept on the exemption (category "2"), while for influenza age wins over the same
// exemption.
INSTANTIATE_TEST_SUITE_P(
    Age, EligibleRule,
    ::testing::Values(
        RuleCase{"influenza_at_60", tvInfluenza, Patient(kBorn1955), {true, "1"}},
        RuleCase{"influenza_at_59", tvInfluenza, Patient({{"data_nascita", "1956-01-01"}}),
                 kNotKept},
        RuleCase{"pneumococcal_at_60", tvPneumococco, Patient(kBorn1955), kNotKept},
        RuleCase{"pneumococcal_at_60_judged_on_exemptions",
                 tvPneumococco,
                 With([](EligibleRule& t) { t.add_exemption("P1", "M048"); }, kBorn1955),
                 {true, "2", "M048"}},
        RuleCase{"pneumococcal_at_65",
                 tvPneumococco,
                 Patient({{"data_nascita", "1950-01-01"}}),
                 {true, "1"}},
        RuleCase{"age_before_exemption",
                 tvInfluenza,
                 With([](EligibleRule& t) { t.add_exemption("P1", "M048"); }, kBorn1955),
                 {true, "1"}}));

// Exemptions give category "2" with the code. An expiry of today still counts but yesterday's does
// not, and a start of today counts but one 20 days ahead does not. M100 never counts.
INSTANTIATE_TEST_SUITE_P(
    Exemptions, EligibleRule,
    ::testing::Values(RuleCase{"M048", tvInfluenza, Exemption("M048"), {true, "2", "M048"}},
                      RuleCase{"M0481", tvInfluenza, Exemption("M0481"), {true, "2", "M0481"}},
                      RuleCase{"M100", tvInfluenza, Exemption("M100"), kNotKept},
                      RuleCase{"expired_yesterday", tvInfluenza,
                               Exemption("M048", "2010-01-01", EligibleRule::day(-1)), kNotKept},
                      RuleCase{"expiring_today",
                               tvInfluenza,
                               Exemption("M048", "2010-01-01", EligibleRule::day(0)),
                               {true, "2", "M048"}},
                      RuleCase{"starting_next_month", tvInfluenza,
                               Exemption("M048", EligibleRule::day(20)), kNotKept},
                      RuleCase{"starting_today",
                               tvInfluenza,
                               Exemption("M048", EligibleRule::day(0)),
                               {true, "2", "M048"}},
                      RuleCase{"the_first_risk_exemption_listed",
                               tvInfluenza,
                               With([](EligibleRule& t) {
                                 // E01 does not count, so M013, the first counting exemption
                                 // added, is shown even though M0481 would count too.
                                 t.add_exemption("P1", "E01");
                                 t.add_exemption("P1", "M013");
                                 t.add_exemption("P1", "M0481");
                               }),
                               {true, "2", "M013"}},
                      RuleCase{"exemption_before_diagnosis",
                               tvInfluenza,
                               With([](EligibleRule& t) {
                                 // The problem is added first, yet the exemption is shown:
                                 // precedence follows the kind of reason, not the order of
                                 // insertion.
                                 t.add_problem("P1", "250.00", "Diabete mellito");
                                 t.add_exemption("P1", "M048");
                               }),
                               {true, "2", "M048"}}));

INSTANTIATE_TEST_SUITE_P(
    Diagnoses, EligibleRule,
    ::testing::Values(
        RuleCase{"250_00",
                 tvInfluenza,
                 Problem("250.00", "Diabete mellito tipo II"),
                 {true, "2", "", "250.00", "Diabete mellito tipo II"}},
        RuleCase{"493_9", tvInfluenza, Problem("493.9", "Asma"), {true, "2", "", "493.9", "Asma"}},
        RuleCase{"428_0",
                 tvInfluenza,
                 Problem("428.0", "Scompenso cardiaco"),
                 {true, "2", "", "428.0", "Scompenso cardiaco"}},
        RuleCase{"070_32",
                 tvInfluenza,
                 Problem("070.32", "Epatite B cronica"),
                 {true, "2", "", "070.32", "Epatite B cronica"}},
        RuleCase{"518_8_inside_518_81",
                 tvInfluenza,
                 Problem("518.8", "Insufficienza"),
                 {true, "2", "", "518.8", "Insufficienza"}},
        RuleCase{"401_9", tvInfluenza, Problem("401.9", "Ipertensione essenziale"), kNotKept},
        RuleCase{"closed_problem", tvInfluenza, With([](EligibleRule& t) {
                   // The problem ends yesterday, so on the day of the run it is closed and no
                   // longer counts.
                   t.add_problem("P1", "250.00", "Diabete", "2010-01-01", t.day(-1));
                 }),
                 kNotKept},
        // The name is cut to the width of Diagnosi, 30 characters.
        RuleCase{"long_name",
                 tvInfluenza,
                 Problem("585.9", "Malattia renale cronica, stadio non precisato"),
                 {true, "2", "", "585.9", "Malattia renale cronica, stadi"}}));

// A pregnancy begun 91 to 299 days ago gives category "3"; 90 and 300 days do not, nor does a man.
// A risk diagnosis outranks pregnancy whatever the order of insertion.
INSTANTIATE_TEST_SUITE_P(
    Pregnancies, EligibleRule,
    ::testing::Values(
        RuleCase{
            "at_120_days", tvInfluenza, Pregnancy(120), {true, "3", "", "V22.1", "Gravidanza"}},
        RuleCase{"at_91_days", tvInfluenza, Pregnancy(91), {true, "3", "", "V22.1", "Gravidanza"}},
        RuleCase{"at_90_days", tvInfluenza, Pregnancy(90), kNotKept},
        RuleCase{"at_80_days", tvInfluenza, Pregnancy(80), kNotKept},
        RuleCase{
            "at_299_days", tvInfluenza, Pregnancy(299), {true, "3", "", "V22.1", "Gravidanza"}},
        RuleCase{"at_300_days", tvInfluenza, Pregnancy(300), kNotKept},
        RuleCase{"at_310_days", tvInfluenza, Pregnancy(310), kNotKept},
        RuleCase{"a_man", tvInfluenza, Pregnancy(120, "M"), kNotKept},
        RuleCase{"pregnancy_then_risk",
                 tvInfluenza,
                 With([](EligibleRule& t) {
                   t.add_problem("P1", "V22.1", "Gravidanza", t.day(-120));
                   t.add_problem("P1", "585", "Insufficienza renale cronica");
                 }),
                 {true, "2", "", "585", "Insufficienza renale cronica"}},
        RuleCase{"risk_then_pregnancy",
                 tvInfluenza,
                 With([](EligibleRule& t) {
                   // This is the same history as the case above in the opposite order, with the
                   // same expected row.
                   t.add_problem("P1", "585", "Insufficienza renale cronica");
                   t.add_problem("P1", "V22.1", "Gravidanza", t.day(-120));
                 }),
                 {true, "2", "", "585", "Insufficienza renale cronica"}},
        RuleCase{"the_later_pregnancy_listed",
                 tvInfluenza,
                 With([](EligibleRule& t) {
                   // The problem begun 100 days ago is shown, though it was added second and the
                   // one begun 200 days ago is also inside 91 to 299 days. V23.9 counts as a
                   // pregnancy code here.
                   t.add_problem("P1", "V22.0", "Prima gravidanza", t.day(-200));
                   t.add_problem("P1", "V23.9", "Gravidanza a rischio", t.day(-100));
                   t.add_problem("P1", "V22.1", "Gravidanza passata", t.day(-400));
                 }),
                 {true, "3", "", "V23.9", "Gravidanza a rischio"}},
        RuleCase{"pregnancy_before_occupation",
                 tvInfluenza,
                 With([](EligibleRule& t) {
                   // Category "3" from the pregnancy outranks category "4" from the teacher
                   // occupation.
                   t.add_problem("P1", "V22.1", "Gravidanza", t.day(-120));
                   t.add_occupation("P1", "[12] Insegnante");
                 }),
                 {true, "3", "", "V22.1", "Gravidanza"}}));

// The bracketed code picks the category: [12] gives "4" and [18] gives "5", and Diagnosi holds the
// text after the bracket. Leading blanks and tabs and a trailing blank are ignored. [14] is not
// kept.
INSTANTIATE_TEST_SUITE_P(
    Occupations, EligibleRule,
    ::testing::Values(
        RuleCase{"teacher",
                 tvInfluenza,
                 Occupation("[12] Insegnante"),
                 {true, "4", "", "", "Insegnante"}},
        RuleCase{
            "military", tvInfluenza, Occupation("[18] Militare"), {true, "5", "", "", "Militare"}},
        RuleCase{"teacher_after_blanks",
                 tvInfluenza,
                 Occupation("   [12] Insegnante"),
                 {true, "4", "", "", "Insegnante"}},
        RuleCase{"military_after_blanks",
                 tvInfluenza,
                 Occupation(" \t[18] Militare "),
                 {true, "5", "", "", "Militare"}},
        RuleCase{"other_occupation", tvInfluenza, Occupation("[14] Operatore sanitario"), kNotKept},
        RuleCase{"the_latest_assessment", tvInfluenza, With([](EligibleRule& t) {
                   t.add_occupation("P1", "[12] Insegnante");
                   // With this pensioner assessment dated 2015-01-01 beside the teacher one, the
                   // patient is not kept.
                   t.add_occupation("P1", "[20] Pensionato", "2015-01-01");
                 }),
                 kNotKept}));

// A lower-case "s" in convenzione_ssn still counts as in convention. A birth in 1940 lets age
// alone keep the patient with category "1".
INSTANTIATE_TEST_SUITE_P(Convention, EligibleRule,
                         ::testing::Values(RuleCase{
                             "lower_case_s",
                             tvInfluenza,
                             Patient({{"convenzione_ssn", "s"}, {"data_nascita", "1940-01-01"}}),
                             {true, "1"}}));

}  // namespace
