// Reads a written demo practice back with plain SQL and checks its shape.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "demo/calendar.h"
#include "demo/catalogue.h"
#include "demo/demo_database.h"
#include "demo/generator.h"
#include "foundation/tools.h"
#include "foundation/zd_tools.h"

namespace {

using demo_test::Database;
using demo_test::Rows;

// The date the shared practice is written for. The last campaign ends on this date.
constexpr const char* kToday = "2025-01-20";
// Each campaign runs from 1 September to 31 August. The third is cut off at kToday, so the
// influenza test treats only the first two as complete.
constexpr const char* kCampaigns[][2] = {
    {"2022-09-01", "2023-08-31"}, {"2023-09-01", "2024-08-31"}, {"2024-09-01", "2025-01-20"}};

// The code lists the program falls back on, by kind; a code in none of them has no kind.
int kind_of(const std::string& code) {
  // A code's kind is the index of the list it appears in, 0 to 5, or 6 for any other code. Both
  // list and code are wrapped in commas, so only whole codes match: "001" does not match inside
  // "001G".
  static const char* kLists[] = {"0005,IADV,IDRM,ISPL,ISUB,IVRS",
                                 "000Q,001G,001Q,000W",
                                 "0013,001D,001E,001F,0012,MEN4,001A,001B,001C",
                                 "0001,0003,0006,0007,001I,001H,000K,000S,000U,000V,000Z",
                                 "CO01,CO02,CO03,CO04,CO05,CO06,CO07,CO08",
                                 "AHZ0"};
  for (int kind = 0; kind < 6; ++kind) {
    if (("," + std::string(kLists[kind]) + ",").find("," + code + ",") != std::string::npos) {
      return kind;
    }
  }
  return 6;
}

// The regional kind of tbl_attributi, read as the program's queries read it.
int kind_of_attribute(const std::string& value) {
  static const std::set<std::string> kTetanus = {"T",    "dT",   "dTpa-IPV",    "dT-IPV",
                                                 "dTpa", "DTpa", "dTpa-Hib-IPV"};
  // The order of these checks gives the same numbers that kind_of gives, so a description can be
  // compared with its code.
  if (value == "INFLUENZA")
    return 0;
  if (value == "PNEUMOCOCCO")
    return 1;
  // Any value that starts with Men or MEN is kind 2, whatever follows.
  if (value.size() >= 3 && (value.substr(0, 3) == "Men" || value.substr(0, 3) == "MEN"))
    return 2;
  if (kTetanus.count(value))
    return 3;
  if (value == "COVID-19")
    return 4;
  if (value == "ANTI H.ZOSTER")
    return 5;
  return 6;
}

// True when part is a substring of any of the texts. An empty part is refused explicitly, because
// otherwise it would be found in every text.
bool occurs_in_one_of(const std::string& part, const std::vector<std::string>& texts) {
  if (part.empty())
    return false;
  for (const auto& t : texts) {
    if (t.find(part) != std::string::npos)
      return true;
  }
  return false;
}

bool risk_exemption(const std::string& code) {
  // This is a substring test, not an equality: "M002A" matches the first text, and so would a
  // fragment such as "M00".
  return occurs_in_one_of(code, {"M002|M002A|MC02|MA02|M002C|MB02|M002N",
                                 "M007",
                                 "M008",
                                 "M009",
                                 "M013",
                                 "M016",
                                 "M018",
                                 "M020",
                                 "M021",
                                 "M022",
                                 "M023|M023D",
                                 "M024",
                                 "M031",
                                 "M040",
                                 "M048|M0481",
                                 "M049",
                                 "M050",
                                 "M051",
                                 "M052",
                                 "M053"});
}

bool risk_diagnosis(const std::string& icd) {
  struct Test {
    std::size_t length;  // 0: the whole code
    const char* text;
  };
  static const Test kTests[] = {
      {3, "395|395|396|397|414|416|417|424|426|427|433|434|440|442|444|452|453|745|746|747|"},
      {5, "429.4|441.2|441.4|441.7|441.9|447.0|447.1|447.6|459.1|557.1|V42.2|V43.3|V45.0|"},
      {3, "493"},
      {5, "571.2|571.5|571.6"},
      {3, "555|556"},
      {3, "250"},
      {5, "571.4|070.9|"},
      {0, "|070.32|070.33|070.54|"},
      {5, "|277.0|"},
      {3, "|042|V08|"},
      {0, "|079.53|"},
      {3, "|428|"},
      {5, "|255.4|"},
      {3, "|585|"},
      {0, "|518.81|"},
      {3, "|402|403|404|"},
      {5, "|V42.0|V42.1|V42.6|V42.7|V42.8|V42.9|"},
      {5, "|V42.5|"}};
  for (const auto& t : kTests) {
    // Each test cuts the code to its first length characters (length 0 keeps it whole) and
    // searches the test's text for that cut. For example, "493.90" becomes "493" and is found by
    // the third test. A code shorter than length is kept whole.
    if (occurs_in_one_of(t.length ? icd.substr(0, t.length) : icd, {t.text}))
      return true;
  }
  return false;
}

char check_character(const std::string& code) {
  static const int kOdd[36] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21,  // digits
                               1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                               20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  int sum = 0;
  // Sums the first 15 characters. A character at an even index is looked up in kOdd, with digits
  // at 0–9 and letters from 10 on. A character at an odd index counts as its digit, or as its
  // letter's place counted from 'A' as 0. code must hold at least 15 digits or capital letters.
  for (int i = 0; i < 15; ++i) {
    const char c = code[i];
    const int index = c <= '9' ? c - '0' : 10 + c - 'A';
    const int even_value = c <= '9' ? c - '0' : c - 'A';
    sum += i % 2 == 0 ? kOdd[index] : even_value;
  }
  // The check letter is 'A' plus the sum modulo 26: a sum of 27 gives 'B'.
  return static_cast<char>('A' + sum % 26);
}

long days_between(const std::string& from, const std::string& to) {
  // Whole days from from to to, negative when to is earlier. Both dates must parse, because the
  // results are dereferenced without a check.
  return (*demo::parse_date(to) - *demo::parse_date(from)).count();
}

// A missing date (a patient without birth date) is in 1899, as the program reads it.
int year_of(const std::string& date) {
  // The year is read from the first four characters, so a non-empty date must start with yyyy.
  return date.empty() ? 1899 : std::stoi(date.substr(0, 4));
}

// Appends every part in order with a fold expression. Each part must be something that
// std::string's += accepts.
template <class... Parts>
std::string concat(const Parts&... parts) {
  std::string text;
  ((text += parts), ...);
  return text;
}

class DemoPractice : public ::testing::Test {
 protected:
  // The practice is written once for the whole suite (seed 2024, date kToday, 300 patients) and
  // every test reads the same database through a read-only connection.
  static void SetUpTestSuite() {
    root_ = new demo_test::TemporaryDirectory;
    summary_ = new demo::DemoSummary(
        demo::write_demo(demo_test::options_below(root_->path(), 2024, kToday, 300)));
    db_ = new Database(root_->path() / "host" / "zorvane.db");
  }
  // Deleted in reverse order, so the connection closes before the directory holding the database
  // is removed.
  static void TearDownTestSuite() {
    delete db_;
    delete summary_;
    delete root_;
  }

  // Performed (not planned, not refused) records.
  static Rows performed(const std::string& where) {
    // where is pasted into the SQL as it is. The columns returned are the vaccine code, the date
    // given, the birth date and the patient id.
    return db_->rows(
        "SELECT v.codice_zd_vaccino, v.data_esecuzione, p.data_nascita, p.id_paziente_zd "
        "FROM vaccinazioni v JOIN pazienti p USING (id_paziente_zd) "
        "WHERE v.programmata = 0 AND v.vaccino_flag_vari = '' AND " +
        where);
  }

  // Raw pointers, so the shared objects can be built in SetUpTestSuite and kept until
  // TearDownTestSuite.
  static demo_test::TemporaryDirectory* root_;
  static demo::DemoSummary* summary_;
  static Database* db_;
};

demo_test::TemporaryDirectory* DemoPractice::root_ = nullptr;
demo::DemoSummary* DemoPractice::summary_ = nullptr;
Database* DemoPractice::db_ = nullptr;

TEST_F(DemoPractice, EveryKindInEveryCampaign) {
  // Every campaign needs at least one performed record of each kind from 0 to 6, where 6 is a code
  // in none of the lists.
  for (const auto& campaign : kCampaigns) {
    std::set<int> kinds;
    for (const auto& r : performed("v.data_esecuzione BETWEEN '" + std::string(campaign[0]) +
                                   "' AND '" + campaign[1] + "'")) {
      kinds.insert(kind_of(r[0]));
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6})) << "campaign from " << campaign[0];
  }
}

TEST_F(DemoPractice, HostTablesNameTheSameKindsAsTheFixedLists) {
  const Rows attributes = db_->rows(
      "SELECT codice, valore FROM tbl_attributi WHERE tabella = 'vaccini' AND "
      "attributo = 'vaccini_desc' AND regione = '130'");
  // With no rows, the loop below would check nothing and pass.
  ASSERT_FALSE(attributes.empty());
  for (const auto& a : attributes)
    EXPECT_EQ(kind_of_attribute(a[1]), kind_of(a[0])) << a[0];
  for (const auto& code :
       db_->rows("SELECT co_vaccino FROM tab_vac WHERE vac_descr LIKE 'PNEU%'")) {
    EXPECT_EQ(kind_of(code[0]), 1) << code[0];
  }
  for (const auto& code :
       db_->rows("SELECT co_vaccino FROM tab_vac WHERE vac_descr LIKE 'MENING%'")) {
    EXPECT_EQ(kind_of(code[0]), 2) << code[0];
  }
  // Every record's vaccine code must have a row in tab_vac.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni v WHERE NOT EXISTS "
                       "(SELECT 1 FROM tab_vac t WHERE t.co_vaccino = v.codice_zd_vaccino)"),
            "0");
}

TEST_F(DemoPractice, RefusalsAndPlannedRecords) {
  for (const auto& campaign : kCampaigns) {
    // Every campaign needs a refusal that carries a refusal code, for IADV or 0005, both of which
    // are in kind 0's list.
    EXPECT_NE(db_->value("SELECT count(*) FROM vaccinazioni WHERE vaccino_flag_vari = 'X' AND "
                         "codice_no_vax <> '' AND codice_zd_vaccino IN ('IADV', '0005') AND "
                         "data_esecuzione BETWEEN '" +
                         std::string(campaign[0]) + "' AND '" + campaign[1] + "'"),
              "0")
        << "campaign from " << campaign[0];
  }
  EXPECT_NE(db_->value("SELECT count(*) FROM vaccinazioni WHERE programmata = 1 AND "
                       "data_esecuzione > '" +
                       std::string(kToday) + "'"),
            "0");
  // Only what was given has a lot and a drug; a refusal has its code, nothing else does.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni WHERE (programmata = 1 OR "
                       "vaccino_flag_vari = 'X') AND (lotto <> '' OR codice_minsan <> '')"),
            "0");
  // In SQLite, each comparison in brackets is 0 or 1, so <> counts the records where the flag and
  // the refusal code disagree.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni WHERE (vaccino_flag_vari = 'X') <> "
                       "(codice_no_vax <> '')"),
            "0");
  // Nothing is performed after the reference date.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni WHERE programmata = 0 AND "
                       "data_esecuzione > '" +
                       std::string(kToday) + "'"),
            "0");
}

TEST_F(DemoPractice, PlacesOfExecutionAreTheHostsCodes) {
  // The count of performed records for each place code, and their total.
  std::map<std::string, int> places;
  int total = 0;
  for (const auto& r : db_->rows("SELECT luogo_esecuzione, count(*) FROM vaccinazioni WHERE "
                                 "programmata = 0 AND vaccino_flag_vari = '' "
                                 "GROUP BY luogo_esecuzione")) {
    places[r[0]] = std::stoi(r[1]);
    total += std::stoi(r[1]);
  }
  std::set<std::string> codes;
  for (const auto& [code, count] : places)
    codes.insert(code);
  EXPECT_EQ(codes, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
  // Mostly in the surgery, some at home and in care homes, a few not
  // performed or elsewhere.
  EXPECT_GT(places["1"], total * 8 / 10);
  // Integer division: with 1000 performed records, total / 100 is 10, so place 2 needs at least 11
  // records.
  EXPECT_GT(places["2"], total / 100);
  EXPECT_GT(places["2"], places["3"]);
  // With 1000 records, total / 50 is 20, so each of these places may hold at most 19. A code that
  // is absent is inserted as 0.
  for (const char* few : {"0", "3", "4", "5"})
    EXPECT_LT(places[few], total / 50) << few;
}

TEST_F(DemoPractice, RecordsFitTheLivesOfTheirPatients) {
  // Comparing yyyy-mm-dd strings orders them by date. A NULL lot expiry makes the comparison NULL,
  // so the record is not counted.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni WHERE data_scadenza_lotto < "
                       "data_esecuzione"),
            "0");
  // The coalesce with '9999' makes a living patient's missing death date later than any record.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni v JOIN pazienti p USING "
                       "(id_paziente_zd) WHERE v.data_esecuzione < p.data_nascita OR "
                       "v.data_esecuzione >= coalesce(p.data_decesso, '9999')"),
            "0");
  // A NULL end date is not counted, because a comparison with NULL is never true.
  EXPECT_EQ(db_->value("SELECT count(*) FROM problemi r JOIN pazienti p USING (id_paziente_zd) "
                       "WHERE r.data_inizio < p.data_nascita OR r.data_fine < r.data_inizio"),
            "0");
}

TEST_F(DemoPractice, InfluenzaForMostElderlyWithVitaminDAndTwiceForYoungChildren) {
  for (int c = 0; c < 2; ++c) {  // the two complete campaigns
    const std::string start = kCampaigns[c][0], end = kCampaigns[c][1];
    const int year = year_of(start);
    // The titolare's patients of 66 and over in care all through the season.
    const std::string autumn = std::to_string(year) + "-10-01";
    // The patient must be in the titolare's care, and alive, from 1 October to 1 March.
    const std::string spring = std::to_string(year + 1) + "-03-01";
    std::string sql = "SELECT id_paziente_zd FROM pazienti WHERE titolare = 'U000001' AND ";
    // Only the birth year is judged: for the 2022 campaign this means born in 1956 or earlier.
    sql += "CAST(substr(data_nascita, 1, 4) AS INTEGER) <= " + std::to_string(year - 66);
    sql +=
        concat(" AND data_scelta <= '", autumn, "' AND coalesce(data_revoca, '9999') > '", spring);
    sql += "' AND coalesce(data_decesso, '9999') > '" + spring + "'";
    const Rows elderly = db_->rows(sql);
    std::set<std::string> vaccinated;
    // The patients who have any performed kind-0 record in the campaign.
    for (const auto& r :
         performed(concat("v.data_esecuzione BETWEEN '", start, "' AND '", end, "'"))) {
      if (kind_of(r[0]) == 0)
        vaccinated.insert(r[3]);
    }
    std::size_t count = 0;
    for (const auto& e : elderly)
      count += vaccinated.count(e[0]);
    // At least 21 elderly patients are required, so the majority test means something. Then more
    // than half must be vaccinated: with 40 elderly, 21 or more.
    ASSERT_GT(elderly.size(), 20u);
    EXPECT_GT(2 * count, elderly.size()) << "campaign " << year;
  }
  // Notes of vitamin D, read as the vitamin-D view reads them, on the influenza records of the
  // over-65s; and a note of another vitamin that the view leaves out.
  std::size_t vitamin_d = 0;
  for (const auto& r : db_->rows("SELECT v.codice_zd_vaccino, upper(v.breve_nota_vaccino), "
                                 "v.data_esecuzione, p.data_nascita FROM vaccinazioni v JOIN "
                                 "pazienti p USING (id_paziente_zd) WHERE v.programmata = 0")) {
    // A note counts as vitamin D when, upper-cased, it holds VIT with a D somewhere after it. So
    // "vitamina B12" is not counted. Age is the difference of the years alone.
    const std::size_t vit = r[1].find("VIT");
    if (kind_of(r[0]) == 0 && year_of(r[2]) - year_of(r[3]) >= 65 && vit != std::string::npos &&
        r[1].find('D', vit) != std::string::npos) {
      ++vitamin_d;
    }
  }
  EXPECT_GT(vitamin_d, 10u);
  // The B12 note must still exist, even though the count above leaves it out.
  EXPECT_NE(db_->value("SELECT count(*) FROM vaccinazioni WHERE breve_nota_vaccino LIKE "
                       "'%vitamina B12%'"),
            "0");
  // Two influenza doses within 150 days for a child under 9.
  std::map<std::string, std::vector<std::string>> child_doses;
  // performed("1") makes the WHERE clause always true, so every performed record is taken. A child
  // born in 2016 counts as under 9 in 2024.
  for (const auto& r : performed("1")) {
    if (kind_of(r[0]) == 0 && year_of(r[1]) - year_of(r[2]) < 9)
      child_doses[r[3]].push_back(r[1]);
  }
  bool second_dose = false;
  for (const auto& [id, dates] : child_doses) {
    for (std::size_t i = 0; i + 1 < dates.size(); ++i) {
      for (std::size_t j = i + 1; j < dates.size(); ++j) {
        // Every pair of a child's dates is compared. A gap of 0 is the same day and does not count
        // as a second dose.
        const long gap = std::labs(days_between(dates[i], dates[j]));
        second_dose = second_dose || (gap > 0 && gap <= 150);
      }
    }
  }
  EXPECT_TRUE(second_dose);
}

TEST_F(DemoPractice, EveryEligibilityPathIsReachable) {
  const std::string today = kToday;
  std::map<std::string, std::vector<std::string>> exemptions, problems_of;
  std::map<std::string, Rows> problems;
  // Exemptions still valid today; a NULL expiry means the exemption never expires.
  for (const auto& r : db_->rows("SELECT id_paziente_zd, codice_zd_esenzione FROM esenzioni "
                                 "WHERE coalesce(data_scadenza, '9999') >= '" +
                                 today + "'")) {
    exemptions[r[0]].push_back(r[1]);
  }
  // Problems still open after today, with the date each started.
  for (const auto& r : db_->rows("SELECT id_paziente_zd, codice_icd9_cm, data_inizio FROM problemi "
                                 "WHERE coalesce(data_fine, '9999') > '" +
                                 today + "'")) {
    problems[r[0]].push_back({r[1], r[2]});
  }
  std::map<std::string, std::string> occupation;  // the latest assessment wins
  for (const auto& r : db_->rows("SELECT id_paziente_zd, risultato FROM accertamenti "
                                 "WHERE codice = '3550' ORDER BY data")) {
    // Leading spaces are dropped, and a value made only of spaces becomes empty.
    occupation[r[0]] =
        r[1].substr(r[1].find_first_not_of(' ') == std::string::npos ? r[1].size()
                                                                     : r[1].find_first_not_of(' '));
  }
  // The patients the titolare's eligible run walks, with the first rule each meets.
  std::set<std::string> paths;
  std::string walked = "SELECT id_paziente_zd, sesso, data_nascita FROM pazienti WHERE ";
  walked += "titolare = 'U000001' AND data_scelta <= '" + today;
  walked += "' AND coalesce(data_revoca, '9999') > '" + today;
  // Only living patients whose upper-cased convenzione_ssn is 'S' are walked.
  walked += "' AND data_decesso IS NULL AND upper(convenzione_ssn) = 'S'";
  for (const auto& p : db_->rows(walked)) {
    const std::string& id = p[0];
    // The rules are tried in a fixed order and only the first one met is recorded: age 60 or over
    // by year, a risk exemption, a risk diagnosis, a pregnancy, and then an occupation.
    if (year_of(today) - year_of(p[2]) >= 60) {
      paths.insert("age");
      continue;
    }
    bool found = false;
    for (const auto& code : exemptions[id])
      found = found || risk_exemption(code);
    if (found) {
      paths.insert("exemption");
      continue;
    }
    bool pregnant = false;
    for (const auto& problem : problems[id]) {
      // found is false at this point, so from here it tracks diagnoses only.
      found = found || risk_diagnosis(problem[0]);
      // A pregnancy counts for a woman whose problem code starts with one of the listed codes and
      // began 91 to 299 days before today. A problem that started on 2024-09-01 gives 141 days.
      const long days = days_between(problem[1], today);
      pregnant =
          pregnant || (p[1] == "F" &&
                       occurs_in_one_of(problem[0].substr(0, 3), {"|633|645|650|651|V22|V23|"}) &&
                       days > 90 && days < 300);
    }
    if (found) {
      paths.insert("diagnosis");
    } else if (pregnant) {
      paths.insert("pregnancy");
    } else if (occupation[id].substr(0, 3) == "[12") {
      paths.insert("teacher");
    } else if (occupation[id].substr(0, 3) == "[18") {
      paths.insert("military");
    }
  }
  // Each of the six paths must be met by at least one patient.
  EXPECT_EQ(paths, (std::set<std::string>{"age", "exemption", "diagnosis", "pregnancy", "teacher",
                                          "military"}));
}

TEST_F(DemoPractice, ExemptionsWithoutConditionAreNoRiskExemptions) {
  // The exemption codes the generator gives without a condition must match no risk-exemption text.
  for (const auto& code : demo::other_exemptions())
    EXPECT_FALSE(risk_exemption(code)) << code;
}

// Records by the titolare before his patient chose him, on the very day and
// after the choice was revoked: the care dates decide which ones count.
TEST_F(DemoPractice, RecordsAroundTheCareDates) {
  // sum counts the true comparisons. A NULL revocation date makes its comparison NULL and adds
  // nothing.
  const Rows counts = db_->rows(
      "SELECT sum(v.data_esecuzione < p.data_scelta), sum(v.data_esecuzione = p.data_scelta), "
      "sum(v.data_esecuzione > p.data_revoca) FROM vaccinazioni v JOIN pazienti p "
      "USING (id_paziente_zd) WHERE v.programmata = 0 AND v.vaccino_flag_vari = '' AND "
      "p.titolare = 'U000001' AND v.id_inoculatore_zd = 'U000001'");
  ASSERT_EQ(counts.size(), 1u);
  const char* kWhen[] = {"before the choice", "on the day of the choice", "after revocation"};
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_GT(std::stoi("0" + counts[0][i]), 0) << kWhen[i];
}

TEST_F(DemoPractice, FiscalCodesAreValidAndMatchThePerson) {
  std::set<std::string> places;
  std::ifstream csv(VACCINAZIONI_DEMO_COMUNI);
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string v; std::getline(fields, v, ';');)
      f.push_back(v);
    // Field 5 of each seven-field row is the place code. The header also adds its column name, but
    // that name is longer than the four characters compared below.
    if (f.size() == 7)
      places.insert(f[5]);
  }
  const Rows people = db_->rows(
      "SELECT codice_fiscale, sesso, data_nascita FROM pazienti UNION ALL "
      "SELECT codice_fiscale, '', '' FROM utenti");
  std::set<std::string> distinct;
  const std::string months = "ABCDEHLMPRST";
  for (const auto& p : people) {
    const std::string& code = p[0];
    ASSERT_EQ(code.size(), 16u) << code;
    distinct.insert(code);
    EXPECT_EQ(code[15], check_character(code)) << code;
    // Characters 11 to 14 must be a place code from the list, unless character 11 is Z.
    EXPECT_TRUE(places.count(code.substr(11, 4)) || code[11] == 'Z') << code;
    if (p[2].empty())
      continue;
    // For 1980-05-07, characters 6–7 are "80", character 8 is months[4] = 'E', and characters 9–10
    // are 07, or 47 for a woman.
    EXPECT_EQ(code.substr(6, 2), p[2].substr(2, 2)) << code;
    EXPECT_EQ(code[8], months[std::stoi(p[2].substr(5, 2)) - 1]) << code;
    EXPECT_EQ(std::stoi(code.substr(9, 2)), std::stoi(p[2].substr(8, 2)) + (p[1] == "F" ? 40 : 0))
        << code;
  }
  // No two people may share a code.
  EXPECT_EQ(distinct.size(), people.size());
}

TEST_F(DemoPractice, AddressesAreMunicipalitiesOfTheRegion) {
  std::set<std::string> names, places;
  for (const auto& m : db_->rows("SELECT dbvdescr, code2 FROM comu_diz WHERE code4 = '130'")) {
    names.insert(m[0]);
  }
  std::ifstream csv(VACCINAZIONI_DEMO_COMUNI);
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string v; std::getline(fields, v, ';');)
      f.push_back(v);
    // Each CSV row of region 130 becomes name|cap|sigla, which is compared with each patient's
    // comune, cap and province.
    if (f.size() == 7 && f[2] == "130")
      places.insert(f[1] + "|" + f[4] + "|" + f[3]);
  }
  // The list holds 305 municipalities of region 130, and the dictionary must hold as many names.
  ASSERT_EQ(places.size(), 305u);
  EXPECT_EQ(names.size(), places.size());
  for (const auto& p :
       db_->rows("SELECT residenza_comune, comune, cap, sigla_provincia FROM pazienti")) {
    EXPECT_TRUE(names.count(p[0])) << p[0];
    EXPECT_TRUE(places.count(p[1] + "|" + p[2] + "|" + p[3])) << p[1] << " " << p[2];
  }
}

TEST_F(DemoPractice, DictionaryAndProperties) {
  EXPECT_EQ(db_->value("SELECT count(*) FROM comu_diz WHERE tipo = '10'"), "7904");
  EXPECT_EQ(db_->value("SELECT code1 FROM comu_diz WHERE tipo = '10' AND dbvdescr = 'Pescara'"),
            "068028");
  EXPECT_EQ(db_->value("SELECT 1 FROM systable WHERE table_name = 'tbl_attributi'"), "1");
  EXPECT_EQ(db_->value("SELECT valore FROM proprieta_db WHERE nome = 'has_i_vaccino'"), "1");
  // The reference date is stored as the 'oggi' property.
  EXPECT_EQ(db_->value("SELECT valore FROM proprieta_db WHERE nome = 'oggi'"), kToday);
}

TEST_F(DemoPractice, TitolareLogsInWithAnArgon2idHash) {
  // sodium_init must succeed before crypto_pwhash_str_verify is used.
  ASSERT_GE(sodium_init(), 0);
  const Rows users = db_->rows(
      "SELECT login, password_hash, tipo_zorva, codice_regione, "
      "length(userid) FROM utenti ORDER BY userid");
  // Ordered by userid, the first user must be the titolare whose login the summary reports.
  ASSERT_GE(users.size(), 4u);
  EXPECT_EQ(users[0][0], summary_->titolare_login);
  EXPECT_EQ(users[0][2], "T");
  EXPECT_EQ(users[1][2], "S");  // the second user is no titolare
  const std::string& hash = users[0][1];
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  // The hash must accept the summary's password and reject any other.
  EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), summary_->titolare_password.c_str(),
                                     summary_->titolare_password.size()),
            0);
  EXPECT_NE(crypto_pwhash_str_verify(hash.c_str(), "sbagliata", 9), 0);
  for (const auto& u : users) {
    EXPECT_EQ(u[3], "130");
    // length(userid) comes back as text, hence "7".
    EXPECT_EQ(u[4], "7");
  }
  // Every record was given by one of them.
  EXPECT_EQ(db_->value("SELECT count(*) FROM vaccinazioni WHERE id_inoculatore_zd NOT IN "
                       "(SELECT userid FROM professionisti)"),
            "0");
}

// The permissions must be exactly owner read and write, with nothing for group or others.
TEST_F(DemoPractice, DatabaseIsReadableByItsOwnerOnly) {
  // It holds the patients' data, whatever the umask of the one who writes it.
  EXPECT_EQ(std::filesystem::status(root_->path() / "host" / "zorvane.db").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DemoPractice, RegistryFilePointsAtTheInstallation) {
  std::ifstream in(root_->path() / "registry.reg");
  std::stringstream text;
  text << in.rdbuf();
  const std::string directory = (root_->path() / "host").string() + "/";
  // Each doubled backslash in the C++ literal is one backslash in the file. The directory ends in
  // '/' and is followed by ';'.
  EXPECT_NE(text.str().find("App Paths\\ZORVANE.EXE]\n\"Path\"=\"" + directory + ";\"\n"),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni\\]\n\"ultimo_utente\"=\"" +
                            summary_->titolare_login + "\""),
            std::string::npos);
  EXPECT_NE(text.str().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni\\zd_gate\\]\n\"log\"=\"no\""),
            std::string::npos);
  // As the program reads it.
  setenv("VACCINAZIONI_REGISTRY", (root_->path() / "registry.reg").c_str(), 1);
  // With VACCINAZIONI_REGISTRY set, the program's own readers must find the directory and last
  // user written above, and every log switch must be off. The variable is unset afterwards so it
  // does not reach other tests.
  EXPECT_EQ(zd_tools::appl_directory(), directory);
  EXPECT_EQ(tools::reg_read_string(platform::RegistryRoot::kLocalMachine, zd_tools::reg_base_key,
                                   "ultimo_utente"),
            summary_->titolare_login);
  EXPECT_FALSE(zd_tools::is_debug() || zd_tools::is_debuglog() || zd_tools::is_log());
  unsetenv("VACCINAZIONI_REGISTRY");
  EXPECT_TRUE(std::filesystem::is_directory(root_->path() / "host" / "Temp" / "Log"));
  EXPECT_EQ(summary_->warnings.size(), 3u);  // no server, no logging library, no style sheets here
}

TEST(DemoDeterminism, SameSeedAndDateSameContentOtherSeedOtherPractice) {
  // Each call writes a new practice of 100 patients dated 2024-11-05 in its own temporary
  // directory. The practices are compared by their dump content, not by file bytes.
  auto dump = [](std::uint64_t seed) {
    demo_test::TemporaryDirectory root;
    demo::write_demo(demo_test::options_below(root.path(), seed, "2024-11-05", 100));
    return Database(root.path() / "host" / "zorvane.db").dump();
  };
  const std::string first = dump(2024);
  // A dump of more than 100000 characters rules out an almost empty database making the
  // comparisons meaningless.
  EXPECT_GT(first.size(), 100000u);
  EXPECT_TRUE(dump(2024) == first) << "the same seed and date wrote another practice";
  EXPECT_TRUE(dump(2025) != first) << "another seed wrote the same practice";
}

}  // namespace
