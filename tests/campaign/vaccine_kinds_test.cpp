// Vaccine kinds: names and query texts, the code lists read from small host
// databases through the session, the cache of the lists and what a lost
// server leaves in it, membership and the regional code of a vaccine.
#include "campaign/vaccine_kinds.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "support/test_installation.h"

namespace {

using vaccine_kinds::AttributeQuery;
using vaccine_kinds::IsKindVaccine;
using vaccine_kinds::KindCodeSource;
using vaccine_kinds::KindName;
using vaccine_kinds::KindVaccineCodes;
using vaccine_kinds::RegionalKindCode;

// Tests how vaccine_kinds builds, for each vaccine kind, the comma-separated list of its vaccine
// codes, and how that list drives membership and the regional code. KindVaccineCodes reads through
// a KindCodeSource made of the session, the region, the tbl_attributi flag and a cache. A
// non-blank cached entry is used without a query. Otherwise it may ask tbl_attributi for the
// region, then, for pneumococcal and meningococcal, the tab_vac catalogue, with the fixed list
// last. Refused queries, no login, a restart, a lost server or a locked database leave the cache
// entry empty. CodeListTest runs a host installation and reads the answered queries from the
// session's trace.
constexpr TTipoVaccino kAllKinds[] = {tvInfluenza, tvPneumococco, tvMeningococco,
                                      tvTetano,    tvCovid,       tvZoster};

// Indexed by TTipoVaccino value, as the loops over kAllKinds assume. These are the lists returned
// when no host answer supplies codes.
const char* const kFixed[kKindCount] = {
    "0005,IADV,IDRM,ISPL,ISUB,IVRS",
    "000Q,001G,001Q,000W",
    "0013,001D,001E,001F,0012,MEN4,001A,001B,001C",
    "0001,0003,0006,0007,001I,001H,000K,000S,000U,000V,000Z",
    "CO01,CO02,CO03,CO04,CO05,CO06,CO07,CO08",
    "AHZ0",
};

// The exact catalogue texts expected in the trace. Only the pneumococcal and meningococcal kinds
// fall back to a catalogue query.
const std::string kPneumoCatalogue =
    "SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'PNEU%'";
const std::string kMeningoCatalogue =
    "SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'MENING%'";

TEST(VaccineKindsTest, KindNames) {
  const char* const names[kKindCount] = {"influenza", "pneumococco", "meningococco",
                                         "tetano",    "Covid",       "herpes zoster"};
  for (TTipoVaccino kind : kAllKinds)
    EXPECT_EQ(KindName(kind), names[kind]);
  // Value 6 is past the last kind, and gives an empty name.
  EXPECT_EQ(KindName(static_cast<TTipoVaccino>(6)), "");
}

// The region is placed between the quotes as given, without trimming, so " 09" stays. A kind
// outside the table gives an empty query.
TEST(VaccineKindsTest, AttributeQueriesEndWithTheRegionAsGiven) {
  const std::string head =
      "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
      "'vaccini_desc' and valore ";
  const char* const values[kKindCount] = {
      "='INFLUENZA' AND regione = '",
      "='PNEUMOCOCCO' AND regione = '",
      "LIKE 'Men%' AND regione = '",
      "IN ( 'T', 'dT', 'dTpa-IPV', 'dT-IPV', 'dTpa', 'DTpa', 'dTpa-Hib-IPV')  AND regione = '",
      "= 'COVID-19' AND regione = '",
      "= 'ANTI H.ZOSTER' AND regione = '",
  };
  for (TTipoVaccino kind : kAllKinds) {
    EXPECT_EQ(AttributeQuery(kind, "130"), head + values[kind] + "130'");
    EXPECT_EQ(AttributeQuery(kind, " 09"), head + values[kind] + " 09'");
  }
  EXPECT_EQ(AttributeQuery(static_cast<TTipoVaccino>(7), "130"), "");
}

// A host installation with doctor "rossi" of region 130, a session with its
// server, and the window state the code lists are read with.
class CodeListTest : public ::testing::Test {
 protected:
  // The log switch makes the session write the trace that queries() reads. The installed server
  // and library come from the build.
  CodeListTest() {
    installation_.install_from_build("zorvapat.exe");
    installation_.install_from_build("ridodove.dll");
    installation_.set_switch("log", "yes");
    fresh_host(true);
  }

  // A new database, with or without tbl_attributi; the session and its trace go.
  void fresh_host(bool has_table) {
    // The session goes first and the trace is removed, so queries() reports only what the next
    // case sends.
    session_.reset();
    std::filesystem::remove(trace_file());
    db_ = std::make_unique<host_fixture::HostDatabase>(
        host_fixture::database_file(installation_.directory()));
    db_->add_user("rossi", "segreta",
                  {{"userid", "U000001"}, {"tipo_zorva", "T"}, {"codice_regione", "130"}});
    // This property decides whether the host database offers tbl_attributi. It is separate from
    // has_tbl_attributi_, the flag handed to the code under test, and some cases set the two
    // differently.
    db_->set_property("has_tbl_attributi", has_table ? "1" : "0");
    cache_ = {};
  }

  // The session is created on first use, with a ten-second limit. With login false, init and
  // connetti are not called, which leaves a session that is not logged in.
  Tzd_wrap_zorvapat& session(bool login = true) {
    if (session_ == nullptr) {
      session_ = std::make_unique<Tzd_wrap_zorvapat>();
      session_->set_tempo_limite(std::chrono::seconds(10));
      if (login) {
        EXPECT_TRUE(session_->init("Duziviz", ""));
        EXPECT_TRUE(session_->connetti("rossi", "segreta"));
      }
    }
    return *session_;
  }

  // A source is built for each call from the fixture's current fields. Tests read cache_
  // afterwards to see what KindVaccineCodes stored through it.
  KindCodeSource source() { return {session(), region_, has_tbl_attributi_, cache_}; }

  void attribute(const std::string& code, const std::string& value, const std::string& region) {
    db_->insert("tbl_attributi", {{"tabella", "vaccini"},
                                  {"attributo", "vaccini_desc"},
                                  {"codice", code},
                                  {"valore", value},
                                  {"regione", region}});
  }

  void catalogue(const std::string& code, const std::string& description) {
    db_->insert("tab_vac", {{"co_vaccino", code}, {"vac_descr", description}});
  }

  std::string trace_file() const { return installation_.directory() + "Temp/Log/zorvapat.log"; }

  // The queries the host answered, in order, from the session's trace.
  std::vector<std::string> queries() const {
    const std::string head = "ole_zorvapat.sql_into(Vedudizavu Dovarud, ";
    std::ifstream file(trace_file());
    std::vector<std::string> result;
    for (std::string line; std::getline(file, line);) {
      size_t start = line.find(head);
      if (start == std::string::npos)
        continue;
      start += head.size();
      // rfind finds the last ") = ", so parentheses inside a query, such as the tetanus IN list,
      // do not cut it short.
      result.push_back(line.substr(start, line.rfind(") = ") - start));
    }
    return result;
  }

  test_support::TestInstallation installation_;
  std::unique_ptr<host_fixture::HostDatabase> db_;
  std::unique_ptr<Tzd_wrap_zorvapat> session_;
  std::string region_ = "130";
  bool has_tbl_attributi_ = true;
  TCodiciVaccino cache_;
};

TEST_F(CodeListTest, EachSourceInTurn) {
  struct Attribute {
    const char* code;
    const char* value;
    const char* region;
  };
  struct Case {
    const char* name;
    bool host_has_table;
    bool has_tbl_attributi;
    std::vector<Attribute> attributes;
    TTipoVaccino kind;
    std::string codes;
    std::vector<std::string> queries;
    // A list made while the host refused a query is not kept.
    bool kept = true;
  };
  // Rows of region 090 only, so for region 130 the attribute query is answered but finds nothing.
  const std::vector<Attribute> other_region = {
      {"X090", "INFLUENZA", "090"}, {"P090", "PNEUMOCOCCO", "090"}, {"M090", "MenB", "090"}};
  // Rows that test the match rules. FLU0 has a lower-case value and X090 has another region, so
  // influenza gets only 0005 and FLU9. Tdap is not in the tetanus list. ZS02's value has a
  // trailing space, so zoster gets only ZS01.
  const std::vector<Attribute> region_130 = {
      {"0005", "INFLUENZA", "130"},      {"FLU9", "INFLUENZA", "130"},
      {"X090", "INFLUENZA", "090"},      {"FLU0", "influenza", "130"},
      {"PN13", "PNEUMOCOCCO", "130"},    {"MA01", "MenACWY", "130"},
      {"MB01", "MENINGOCOCCO B", "130"}, {"DT01", "dT", "130"},
      {"DT02", "dTpa-IPV", "130"},       {"DT03", "dTpa-Hib-IPV", "130"},
      {"XX01", "Tdap", "130"},           {"CV01", "COVID-19", "130"},
      {"ZS01", "ANTI H.ZOSTER", "130"},  {"ZS02", "ANTI H.ZOSTER ", "130"}};
  // With the flag off, influenza and tetanus take the fixed list without a query, while
  // pneumococcal and meningococcal ask the catalogue. With the flag on but no table on the host,
  // the refused query is absent from the trace and nothing is kept. An answer that is only a blank
  // code is treated like no answer, and the fallback follows.
  const Case cases[] = {
      {"no table: fixed list", false, false, {}, tvInfluenza, kFixed[0], {}},
      {"no table: fixed list", false, false, {}, tvTetano, kFixed[3], {}},
      {"no table: catalogue", false, false, {}, tvPneumococco, "000Q,001G", {kPneumoCatalogue}},
      {"no table: catalogue", false, false, {}, tvMeningococco, "0012", {kMeningoCatalogue}},
      {"the flag decides, not the host", true, false, region_130, tvInfluenza, kFixed[0], {}},
      {"host without the table it is asked for", false, true, {}, tvCovid, kFixed[4], {}, false},
      {"host without the table it is asked for",
       false,
       true,
       {},
       tvPneumococco,
       "000Q,001G",
       {kPneumoCatalogue},
       false},
      {"other region only",
       true,
       true,
       other_region,
       tvInfluenza,
       kFixed[0],
       {AttributeQuery(tvInfluenza, "130")}},
      {"other region only",
       true,
       true,
       other_region,
       tvPneumococco,
       "000Q,001G",
       {AttributeQuery(tvPneumococco, "130"), kPneumoCatalogue}},
      {"region rows",
       true,
       true,
       region_130,
       tvInfluenza,
       "0005,FLU9",
       {AttributeQuery(tvInfluenza, "130")}},
      {"region rows",
       true,
       true,
       region_130,
       tvPneumococco,
       "PN13",
       {AttributeQuery(tvPneumococco, "130")}},
      {"region rows",
       true,
       true,
       region_130,
       tvMeningococco,
       "MA01,MB01",
       {AttributeQuery(tvMeningococco, "130")}},
      {"region rows",
       true,
       true,
       region_130,
       tvTetano,
       "DT01,DT02,DT03",
       {AttributeQuery(tvTetano, "130")}},
      {"region rows", true, true, region_130, tvCovid, "CV01", {AttributeQuery(tvCovid, "130")}},
      {"region rows", true, true, region_130, tvZoster, "ZS01", {AttributeQuery(tvZoster, "130")}},
      {"blank answer",
       true,
       true,
       {{" ", "COVID-19", "130"}},
       tvCovid,
       kFixed[4],
       {AttributeQuery(tvCovid, "130")}},
      {"blank answer",
       true,
       true,
       {{" ", "PNEUMOCOCCO", "130"}},
       tvPneumococco,
       "000Q,001G",
       {AttributeQuery(tvPneumococco, "130"), kPneumoCatalogue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(c.kind));
    fresh_host(c.host_has_table);
    has_tbl_attributi_ = c.has_tbl_attributi;
    for (const Attribute& a : c.attributes)
      attribute(a.code, a.value, a.region);
    catalogue("000Q", "Pneumococco 13V");
    catalogue("001G", "PNEUMO 23");
    catalogue("0012", "Meningococco B");
    catalogue("0005", "Influenza");

    EXPECT_EQ(KindVaccineCodes(source(), c.kind), c.codes);
    EXPECT_EQ(queries(), c.queries);
    // Only the requested kind's entry may change, and only when its case keeps the list. Every
    // other kind's entry stays empty.
    for (TTipoVaccino kind : kAllKinds)
      EXPECT_EQ(cache_[kind], kind == c.kind && c.kept ? c.codes : "")
          << "cache of kind " << int(kind);
  }
}

// With no meningococcal row, the catalogue answer yields nothing, so the fixed list stands in.
// Because the host did answer, that list is cached.
TEST_F(CodeListTest, AMeningococcalCatalogueWithoutMatchLeavesTheFixedList) {
  has_tbl_attributi_ = false;
  catalogue("000Q", "Pneumococco 13V");
  EXPECT_EQ(KindVaccineCodes(source(), tvMeningococco), kFixed[2]);
  EXPECT_EQ(queries(), std::vector<std::string>{kMeningoCatalogue});
  EXPECT_EQ(cache_[tvMeningococco], kFixed[2]);
}

TEST_F(CodeListTest, ACachedListSendsNoQueryAndOutlivesTheHostsTables) {
  attribute("0005", "INFLUENZA", "130");
  attribute("FLU9", "INFLUENZA", "130");
  ASSERT_EQ(KindVaccineCodes(source(), tvInfluenza), "0005,FLU9");
  ASSERT_EQ(queries().size(), 1u);

  db_->exec("DELETE FROM tbl_attributi");
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), "0005,FLU9");
  // Membership uses the cached list. IADV is in the fixed influenza list but not in the cached
  // "0005,FLU9", so it is not found.
  EXPECT_TRUE(IsKindVaccine(source(), "FLU9", tvInfluenza));
  EXPECT_FALSE(IsKindVaccine(source(), "IADV", tvInfluenza));
  EXPECT_EQ(queries().size(), 1u);

  // Each kind has its own entry; one given beforehand is used as it is, a blank one is not.
  cache_[tvCovid] = "ZZ01";
  cache_[tvZoster] = " \t";
  EXPECT_EQ(KindVaccineCodes(source(), tvCovid), "ZZ01");
  EXPECT_EQ(queries().size(), 1u);
  EXPECT_EQ(KindVaccineCodes(source(), tvZoster), kFixed[5]);
  EXPECT_EQ(queries().size(), 2u);
  EXPECT_EQ(queries().back(), AttributeQuery(tvZoster, "130"));
  EXPECT_EQ(cache_[tvZoster], kFixed[5]);
}

TEST_F(CodeListTest, AListComputedWithoutALoginIsNotCached) {
  session(false);
  for (TTipoVaccino kind : kAllKinds) {
    EXPECT_EQ(KindVaccineCodes(source(), kind), kFixed[kind]);
    // Every kind gets its fixed list, and the session reports the same error for each attempt.
    EXPECT_EQ(session_->ultimo_messaggio, "Error  -  Tzd_wrap_zorvapat._start(): errore (1)");
  }
  EXPECT_EQ(cache_, TCodiciVaccino{});
}

TEST_F(CodeListTest, AListComputedAcrossARestartIsAskedForAgain) {
  attribute("0005", "INFLUENZA", "130");
  attribute("FLU9", "INFLUENZA", "130");
  // Killing the server forces the next query to go through a restarted server.
  ASSERT_EQ(kill(session().pid_server(), SIGKILL), 0);

  // The restarted server answers, but the session was not the same throughout.
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), "0005,FLU9");
  EXPECT_EQ(session_->riavvii(), 1);
  // The answer came after a restart, so it is returned but not cached.
  EXPECT_EQ(cache_[tvInfluenza], "");

  attribute("FLU8", "INFLUENZA", "130");
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), "0005,FLU9,FLU8");
  EXPECT_EQ(cache_[tvInfluenza], "0005,FLU9,FLU8");
  // The second call queried again and cached its answer. The third call is served from the cache,
  // so two queries remain.
  EXPECT_EQ(queries().size(), 2u);
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), "0005,FLU9,FLU8");
  EXPECT_EQ(queries().size(), 2u);
}

TEST_F(CodeListTest, AListComputedWhenTheLoginAgainIsRefusedIsNotCached) {
  attribute("0005", "INFLUENZA", "130");
  ASSERT_EQ(kill(session().pid_server(), SIGKILL), 0);
  // With the user rows gone, logging in to the restarted server is refused.
  db_->exec("DELETE FROM utenti");

  // A new server runs, but the session is not logged in to it.
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), kFixed[0]);
  EXPECT_FALSE(session_->is_connesso());
  EXPECT_GT(session_->pid_server(), 0);
  EXPECT_EQ(session_->riavvii(), 0);
  EXPECT_EQ(cache_[tvInfluenza], "");
}

// A server that logs in, then ends at every sql_into without answering, and
// notes each one in the file "sql_into" of its directory.
void install_server_lost_in_queries(const std::string& directory) {
  // The script replaces the installed server. It answers new_object with "H1" and any other call
  // with an empty result, but on sql_into it records the query text and exits without replying.
  const std::string path = directory + "zorvapat.exe";
  std::ofstream(path, std::ios::trunc) << R"(#!/usr/bin/python3
import json, os, sys
here = os.path.dirname(os.path.abspath(sys.argv[0]))
for line in sys.stdin:
    request = json.loads(line)
    if request["name"] == "sql_into":
        with open(os.path.join(here, "sql_into"), "a") as calls:
            calls.write(request["args"][1] + "\n")
        sys.exit(0)
    result = "H1" if request["name"] == "new_object" else ""
    sys.stdout.write(json.dumps({"result": result}) + "\n")
    sys.stdout.flush()
)";
  // The script runs through its shebang line, so it needs execute permission.
  chmod(path.c_str(), 0755);
}

int lines_of(const std::string& file) {
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    ++count;
  return count;
}

TEST_F(CodeListTest, AListComputedWhileTheServerWasLostIsAskedForAgain) {
  install_server_lost_in_queries(installation_.directory());
  const std::string calls = installation_.directory() + "sql_into";
  session();

  // Each call sends exactly one sql_into, which the server records before dying. The second call
  // sends another, which shows that the first result was not cached.
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), kFixed[0]);
  EXPECT_EQ(lines_of(calls), 1);
  EXPECT_EQ(session_->riavvii(), 0) << "lost inside the query, not before it";
  EXPECT_EQ(cache_[tvInfluenza], "");

  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), kFixed[0]);
  EXPECT_EQ(lines_of(calls), 2);
  EXPECT_EQ(cache_[tvInfluenza], "");
}

// Another program holds the database: both queries fail and the fixed list
// stands in, for this time only.
TEST_F(CodeListTest, AListComputedWhileTheDatabaseWasLockedIsAskedForAgain) {
  attribute("0005", "INFLUENZA", "130");
  session();
  db_->lock();
  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), kFixed[0]);
  // The lock is released before checking the cache, so the next call can reach the database and
  // cache "0005".
  db_->unlock();
  EXPECT_EQ(session_->riavvii(), 0);
  EXPECT_EQ(cache_[tvInfluenza], "");

  EXPECT_EQ(KindVaccineCodes(source(), tvInfluenza), "0005");
  EXPECT_EQ(cache_[tvInfluenza], "0005");
}

// Membership and regional codes by the fixed lists: no login, so no list is kept.
class KindMembershipTest : public CodeListTest {
 protected:
  // Flag off and no login: each list is the fixed one and is never cached, so these tests depend
  // only on kFixed.
  KindMembershipTest() {
    has_tbl_attributi_ = false;
    session(false);
  }
};

// Membership is a text search within the kind's list. "IAD" is found because the list holds
// "IADV". The search is case-sensitive, and an empty code is found for no kind.
TEST_F(KindMembershipTest, IsKindVaccineFindsTheCodeInsideTheList) {
  const struct {
    const char* code;
    TTipoVaccino kind;
    bool found;
  } cases[] = {
      {"IADV", tvInfluenza, true},    {"CO01", tvInfluenza, false}, {"IAD", tvInfluenza, true},
      {"0005", tvInfluenza, true},    {"0005", tvTetano, false},    {"001G", tvPneumococco, true},
      {"0012", tvMeningococco, true}, {"000Z", tvTetano, true},     {"CO08", tvCovid, true},
      {"CO09", tvCovid, false},       {"AHZ0", tvZoster, true},     {"ahz0", tvZoster, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsKindVaccine(source(), c.code, c.kind), c.found) << c.code << " " << int(c.kind);
  for (TTipoVaccino kind : kAllKinds)
    EXPECT_FALSE(IsKindVaccine(source(), "", kind)) << int(kind);
}

// Only region text exactly "130" gives a regional code. There, an unknown or empty vaccine code
// gives a single space, and any other region gives an empty string.
TEST_F(KindMembershipTest, RegionalKindCodeInRegion130Only) {
  const struct {
    const char* region;
    const char* code;
    const char* regional;
  } cases[] = {
      {"130", "0005", "INFL"}, {"130", "001G", "PCV"},   {"130", "000Z", "TET"},
      {"130", "MEN4", "MCV"},  {"130", "CO03", "COVID"}, {"130", "AHZ0", "VARZV"},
      {"130", "XXXX", " "},    {"130", "", " "},         {"090", "AHZ0", ""},
      {"090", "0005", ""},     {"", "0005", ""},         {"130 ", "0005", ""},
  };
  for (const auto& c : cases) {
    region_ = c.region;
    EXPECT_EQ(RegionalKindCode(source(), c.code), c.regional) << c.region << " " << c.code;
  }
}

TEST_F(KindMembershipTest, RegionalKindCodeTriesTetanusBeforeMeningococcal) {
  // Cached lists that share codes pairwise, in the order the kinds are tried.
  cache_ = {"X0,X01", "X01,X13", "X32,X24", "X13,X32", "X24,X45", "X45,X5"};
  const struct {
    const char* code;
    const char* regional;
  } cases[] = {{"X0", "INFL"}, {"X01", "INFL"},  {"X13", "PCV"},  {"X32", "TET"},
               {"X24", "MCV"}, {"X45", "COVID"}, {"X5", "VARZV"}, {"X6", " "}};
  for (const auto& c : cases)
    EXPECT_EQ(RegionalKindCode(source(), c.code), c.regional) << c.code;
}

}  // namespace
