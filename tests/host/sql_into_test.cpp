// sql_into: one read-only statement of the host dialect, first column of the
// first row, on the dictionaries the program queries.
#include "host/host_test_support.h"
#include "host/sql_dialect.h"

namespace {

using host_test::PracticeTest;

class SqlIntoTest : public PracticeTest {
 protected:
  // Six municipalities of tipo 10 go in, three of them in code4 120 with names starting "Ro". A
  // tipo 20 row also named Roma in 120 must be kept out by the tipo condition. Together these make
  // the 7 rows counted after the refusals.
  SqlIntoTest() {
    const char* municipalities[][3] = {{"058091", "120", "Roma"},
                                       {"058090", "120", "Rocca di Papa"},
                                       {"058089", "120", "Rocca Priora"},
                                       {"054013", "100", "Città di Castello"},
                                       {"032006", "060", "Duino-Aurisina/Devin-Nabrežina"},
                                       {"069001", "130", "Sant'Eusanio del Sangro"}};
    for (const auto& m : municipalities) {
      db_.insert("comu_diz",
                 {{"tipo", "10"}, {"code1", m[0]}, {"code4", m[1]}, {"dbvdescr", m[2]}});
    }
    db_.insert("comu_diz",
               {{"tipo", "20"}, {"code1", "X"}, {"code4", "120"}, {"dbvdescr", "Roma"}});
    const char* attributes[][3] = {{"0005", "INFLUENZA", "130"},
                                   {"IADV", "INFLUENZA", "130"},
                                   {"ISUB", "INFLUENZA", "090"},
                                   {"CO01", "COVID-19", "130"},
                                   {"001D", "MenACWY", "130"}};
    for (const auto& a : attributes) {
      db_.insert("tbl_attributi", {{"tabella", "vaccini"},
                                   {"attributo", "vaccini_desc"},
                                   {"codice", a[0]},
                                   {"valore", a[1]},
                                   {"regione", a[2]}});
    }
    db_.insert("tab_vac", {{"co_vaccino", "000Q"}, {"vac_descr", "Pneumococco 13V"}});
    db_.insert("tab_vac", {{"co_vaccino", "001G"}, {"vac_descr", "PNEUMO 23"}});
  }

  std::string sql(const std::string& statement) { return call("sql_into", {"zd_gate", statement}); }
};

TEST_F(SqlIntoTest, AnswersTheFirstValueInTheHostDialect) {
  // The shared part ends with "dbvdescr " so that each case appends its own operator.
  const std::string region = "FROM comu_diz WHERE tipo = '10' and code4 = '120' and dbvdescr ";
  const struct {
    std::string statement;
    std::string value;
  } cases[] = {
      {"SELECT 1 FROM systable WHERE table_name='tbl_attributi'", "1"},
      {"SELECT 1 FROM systable WHERE table_name='non_esiste'", ""},
      {"SELECT count(*) " + region + "ilike 'ROMA'", "1"},
      {"SELECT count(*) " + region + "ILIKE 'rocca%'", "2"},
      {"SELECT count(*) " + region + "ilike 'x%'", "0"},
      {"SELECT code1 " + region + "ilike 'rocca di papa'", "058090"},
      {"SELECT dbvdescr FROM comu_diz WHERE tipo = '10' and code1 = '058091'", "Roma"},
      {"SELECT code1 FROM comu_diz WHERE dbvdescr ilike 'CITTÀ DI castello'", "054013"},
      {"SELECT code1 FROM comu_diz WHERE dbvdescr ilike '%NABREŽINA'", "032006"},
      {"SELECT code1 FROM comu_diz WHERE dbvdescr ilike 'Sant''eusanio%'", "069001"},
      {"SELECT 'ilike' -- ilike", "ilike"},
      {"SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
       "'vaccini_desc' and valore ='INFLUENZA' AND regione = '130'",
       "0005,IADV"},
      {"SELECT list(codice) from tbl_attributi where valore LIKE 'Men%' AND regione = '130'",
       "001D"},
      {"SELECT list(codice) from tbl_attributi where valore = 'NESSUNO'", ""},
      {"SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'PNEU%'", "000Q,001G"},
      {"SELECT NULL", ""},
      {"SELECT 1;", "1"},
  };
  // These cases show that ilike ignores case, accented letters included. A doubled quote stands
  // for one quote. "SELECT NULL" answers empty, and a trailing semicolon is accepted. "SELECT
  // 'ilike' -- ilike" shows the word is left alone inside a string and a comment.
  for (const auto& c : cases)
    EXPECT_EQ(sql(c.statement), c.value) << c.statement;
}

// The statements exactly as the program builds them: the table probe at
// start-up, the municipality search and the vaccine code lists of each kind.
TEST_F(SqlIntoTest, AnswersTheProgramsOwnStatements) {
  const char* more_attributes[][3] = {
      {"000Q", "PNEUMOCOCCO", "130"},   {"0013", "MENINGOCOCCO C", "130"}, {"0001", "T", "130"},
      {"000K", "dTpa", "130"},          {"001I", "dTpa-Hib-IPV", "130"},   {"0006", "DT", "130"},
      {"AHZ0", "ANTI H.ZOSTER", "130"}, {"CO02", "COVID-19", "090"}};
  for (const auto& a : more_attributes) {
    db_.insert("tbl_attributi", {{"tabella", "vaccini"},
                                 {"attributo", "vaccini_desc"},
                                 {"codice", a[0]},
                                 {"valore", a[1]},
                                 {"regione", a[2]}});
  }
  db_.insert("tab_vac", {{"co_vaccino", "0012"}, {"vac_descr", "Meningococco B"}});

  const std::string attribute =
      "SELECT list(codice) from tbl_attributi where tabella = 'vaccini' and attributo = "
      "'vaccini_desc' and ";
  // end chooses exact or prefix search. For example, search("120", "roc", "%'") ends with dbvdescr
  // ilike 'roc%', which counts 2, while "'" alone asks for the exact name and counts 0.
  auto search = [](const std::string& region, const std::string& text, const char* end) {
    return " FROM comu_diz WHERE tipo = '10' and code4 = '" + region + "' and dbvdescr ilike '" +
           text + end;
  };
  const struct {
    std::string statement;
    std::string value;
  } cases[] = {
      {"SELECT 1 FROM systable WHERE table_name='tbl_attributi'", "1"},
      {"SELECT dbvdescr FROM comu_diz WHERE tipo = '10' and code1 = '058091'", "Roma"},
      {"SELECT dbvdescr FROM comu_diz WHERE tipo = '10' and code1 = '999999'", ""},
      {"SELECT count(*)" + search("120", "roma", "'"), "1"},
      {"SELECT count(*)" + search("120", "roc", "'"), "0"},
      {"SELECT count(*)" + search("120", "roc", "%'"), "2"},
      {"SELECT dbvdescr" + search("120", "ROCCA P", "%'"), "Rocca Priora"},
      {"SELECT code1" + search("120", "ROCCA P", "%'"), "058089"},
      {"SELECT count(*)" + search("130", "sant''eusanio", "%'"), "1"},
      {"SELECT code1" + search("130", "sant''eusanio", "%'"), "069001"},
      {"SELECT count(*)" + search("100", "città di castello", "'"), "1"},
      {attribute + "valore ='INFLUENZA' AND regione = '130'", "0005,IADV"},
      {attribute + "valore ='INFLUENZA' AND regione = '090'", "ISUB"},
      {attribute + "valore ='PNEUMOCOCCO' AND regione = '130'", "000Q"},
      {attribute + "valore LIKE 'Men%' AND regione = '130'", "001D,0013"},
      {attribute +
           "valore IN ( 'T', 'dT', 'dTpa-IPV', 'dT-IPV', 'dTpa', 'DTpa', 'dTpa-Hib-IPV')  AND "
           "regione = '130'",
       "0001,000K,001I"},
      {attribute + "valore = 'COVID-19' AND regione = '130'", "CO01"},
      {attribute + "valore = 'ANTI H.ZOSTER' AND regione = '130'", "AHZ0"},
      {attribute + "valore = 'ANTI H.ZOSTER' AND regione = '090'", ""},
      {"SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'PNEU%'", "000Q,001G"},
      {"SELECT list(co_vaccino) from tab_vac WHERE vac_descr ilike 'MENING%'", "0012"},
  };
  // list joins values with commas in the order the rows went in: "001D,0013" puts the fixture's
  // row first. LIKE 'Men%' ignores case and so matches "MENINGOCOCCO C", but the IN list compares
  // exactly, so "DT" (0006) is not matched by 'dT'.
  for (const auto& c : cases)
    EXPECT_EQ(sql(c.statement), c.value) << c.statement;
}

TEST_F(SqlIntoTest, RefusesWritesOtherTablesAndSecondStatements) {
  const std::string refused[] = {
      "DELETE FROM comu_diz",
      "UPDATE comu_diz SET dbvdescr = 'x'",
      "INSERT INTO tab_vac VALUES ('X', 'Y')",
      "DROP TABLE comu_diz",
      "CREATE TABLE t (a)",
      "SELECT password_hash FROM utenti",
      "SELECT count(*) FROM pazienti",
      "SELECT valore FROM opzioni",
      "SELECT sql FROM sqlite_master",
      "PRAGMA table_info(utenti)",
      "ATTACH DATABASE '/tmp/x.db' AS x",
      "SELECT 1; DELETE FROM comu_diz",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n",
      "SELECT * FROM",
      "",
      // Only count, list and like may be called: fts3_tokenizer answers a
      // native pointer, and the others are of no use to the program.
      "SELECT fts3_tokenizer('simple')",
      "SELECT load_extension('/tmp/x.so')",
      "SELECT length(randomblob(8))",
      "SELECT zeroblob(8)",
      "SELECT printf('%s', dbvdescr) FROM comu_diz",
      "SELECT upper(dbvdescr) FROM comu_diz",
      "SELECT count(*) FROM comu_diz WHERE hex(code1) <> ''",
      "SELECT sqlite_version()",
  };
  for (const std::string& statement : refused) {
    error_of("sql_into", {"zd_gate", statement});
  }
  // Both tables still hold the rows the fixture inserted: 6 + 1 in comu_diz and 2 in tab_vac.
  EXPECT_EQ(sql("SELECT count(*) FROM comu_diz"), "7");
  EXPECT_EQ(sql("SELECT count(*) FROM tab_vac"), "2");
}

TEST_F(SqlIntoTest, HostWithoutTblAttributi) {
  // With has_tbl_attributi set to "0", the systable probe answers empty as if that table were
  // missing, while comu_diz is still found.
  db_.set_property("has_tbl_attributi", "0");
  EXPECT_EQ(sql("SELECT 1 FROM systable WHERE table_name='tbl_attributi'"), "");
  EXPECT_EQ(sql("SELECT 1 FROM systable WHERE table_name='comu_diz'"), "1");
  error_of("sql_into", {"Vedudizavu Dovarud", "SELECT list(codice) from tbl_attributi"});
}

TEST(SqlDialect, RewritesIlikeOnlyAsAKeyword) {
  // ILIKE in any case becomes LIKE in capitals, and what follows is kept as it stands: 'y' stays
  // right after LIKE with no space.
  EXPECT_EQ(sql_dialect::to_sqlite("a ILIKE 'x' and b ilike'y'"), "a LIKE 'x' and b LIKE'y'");
  // The word is not rewritten inside single or double quotes, brackets or a block comment, nor as
  // part of a longer word such as ilikes.
  EXPECT_EQ(sql_dialect::to_sqlite("SELECT 'a ilike b', \"ilike\", [ilike] /* ilike */ ilikes"),
            "SELECT 'a ilike b', \"ilike\", [ilike] /* ilike */ ilikes");
  // A doubled quote does not end the string, so only the ilike after it is rewritten.
  EXPECT_EQ(sql_dialect::to_sqlite("SELECT 'it''s ilike' ilike"), "SELECT 'it''s ilike' LIKE");
}

TEST(SqlDialect, LikeMatchesPatternsWithoutRegardToCase) {
  const struct {
    const char* pattern;
    const char* text;
    char32_t escape;
    bool matches;
  } cases[] = {
      {"rocca%", "Rocca di Papa", 0, true},
      {"%PAPA", "Rocca di Papa", 0, true},
      {"r_ma", "Roma", 0, true},
      {"r_ma", "Rooma", 0, false},
      {"%a%a%a%", "Rocca di Papa", 0, true},
      {"%a%a%a%a%", "Rocca di Papa", 0, false},
      {"àèìòù", "ÀÈÌÒÙ", 0, true},
      {"%", "", 0, true},
      {"_", "", 0, false},
      {"50!%", "50%", U'!', true},
      {"50!%", "500", U'!', false},
      {"", "x", 0, false},
  };
  // % matches any run, even an empty one, and _ exactly one character, so "Rooma" fails "r_ma".
  // "Rocca di Papa" holds three a's, so three %a% steps match but four do not. An escape of 0
  // means none, while '!' makes the following % literal. An empty pattern matches only empty text.
  for (const auto& c : cases) {
    EXPECT_EQ(sql_dialect::like_match(c.pattern, c.text, c.escape), c.matches)
        << c.pattern << " / " << c.text;
  }
}

}  // namespace
