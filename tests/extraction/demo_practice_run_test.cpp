// "Estrai" on a demo practice, with its rare records: lower-case refusal
// marks, supplier flags written in other ways, a vaccination on the day the
// patient left, elderly people with categories of their own, patients
// without birth date, texts longer than the table's fields, professionals
// whose ids are not 7 characters long. What the run keeps is compared with
// what a query of the database selects, and each kept row with its patient.
#include <map>
#include <set>

#include "demo/calendar.h"
#include "demo/demo_database.h"
#include "demo/generator.h"
#include "extraction/extraction_fixture.h"
#include "form/dataset.h"
#include "foundation/tools.h"
#include "support/test_installation.h"

namespace extraction_test {
namespace {

using demo_test::Rows;

constexpr const char* kToday = "2025-01-20";
constexpr const char* kCampaignStart = "2024-09-01";
constexpr const char* kTitolare = "U000001";

class DemoPracticeRun : public ExtractionTest {
 protected:
  void SetUp() override {
    demo::DemoOptions options = demo_test::options_below(root_.path(), 7, kToday, 1500);
    options.directory = installation_.directory();
    options.bin_directory = test_support::build_bin_directory();
    demo::write_demo(options);
    platform::set_fixed_clock(moment(2025, 1, 20));
    db_file_ = installation_.directory() + "zorvane.db";
    ASSERT_TRUE(start("dimatteo", "vaccini"));
    form().rbEsecutoreClick(form().rbTitolare);
    form().edt_Dal.Date = day(kCampaignStart);
    form().edt_Al.Date = day(kToday);
  }

  Rows query(const std::string& sql) const { return demo_test::Database(db_file_).rows(sql); }

  // The vaccinations of the campaign that a titolare's run of the kind keeps:
  // his patients' records of the kind, given (or refused), in his care.
  std::set<std::string> selected(const std::string& kind, bool refused,
                                 const std::string& also = "") const {
    std::string sql =
        "SELECT v.id_vaccino_zd FROM vaccinazioni v JOIN pazienti p USING (id_paziente_zd) "
        "WHERE p.titolare = '";
    sql += kTitolare;
    sql += "' AND v.programmata = 0 AND v.vaccino_flag_vari ";
    sql += refused ? "= 'X'" : "<> 'X'";
    sql += " AND v.data_esecuzione BETWEEN '";
    sql += kCampaignStart;
    sql += "' AND '";
    sql += kToday;
    sql +=
        "' AND v.codice_zd_vaccino IN (SELECT codice FROM tbl_attributi WHERE "
        "attributo = 'vaccini_desc' AND regione = '130' AND valore ";
    sql += kind;
    sql +=
        ") AND v.data_esecuzione >= p.data_scelta AND (coalesce(p.data_revoca, '') = '' "
        "OR v.data_esecuzione <= p.data_revoca)";
    sql += also;
    std::set<std::string> ids;
    for (const auto& r : query(sql)) {
      ids.insert(r[0]);
    }
    return ids;
  }

  std::set<std::string> kept() const {
    std::vector<std::string> ids = kept_ids();
    return {ids.begin(), ids.end()};
  }

  // Each kept row against its patient and its vaccination in the database.
  void expect_rows_hold_the_database() const {
    std::map<std::string, std::vector<std::string>> by_id;
    for (auto& r :
         query("SELECT v.id_vaccino_zd, p.cognome, p.nome, p.email, p.via_piazza || ' ' || "
               "p.numero_civico || ' ' || p.cap || ' ' || p.comune || ' (' || p.sigla_provincia || "
               "')', coalesce(p.data_nascita, ''), v.breve_nota_vaccino, "
               "coalesce(u.codice_fiscale, ''), v.vaccino_fornito_da_asl FROM vaccinazioni v "
               "JOIN pazienti p USING (id_paziente_zd) LEFT JOIN professionisti u "
               "ON u.userid = v.id_inoculatore_zd")) {
      by_id[r[0]] = r;
    }
    for (const std::string& id : kept_ids()) {
      const std::vector<std::string>& db = by_id.at(id);
      EXPECT_EQ(field(id, "Cognome"), CutToWidth(db[1], 30)) << id;
      EXPECT_EQ(field(id, "Nome"), CutToWidth(db[2], 30)) << id;
      EXPECT_EQ(field(id, "EMail"), CutToWidth(db[3], 40)) << id;
      EXPECT_EQ(field(id, "Indirizzo"), CutToWidth(db[4], 100)) << id;
      EXPECT_EQ(field(id, "Nota"), CutToWidth(db[6], 60)) << id;
      EXPECT_EQ(field(id, "CodiceFiscalePrescrittore"), db[7]) << id;
      EXPECT_EQ(field(id, "vaccino_fornito_da_asl"), tools::string2bool(db[8]) ? "1" : "") << id;
      // No birth date: no age shown.
      if (db[5].empty()) {
        EXPECT_EQ(field(id, "Età"), "") << id;
      }
    }
  }

  demo_test::TemporaryDirectory root_;
  std::string db_file_;
};

TEST_F(DemoPracticeRun, InfluenzaKeepsWhatTheDatabaseSelectsWithItsRareRecords) {
  TCommandResult result = form().btn_CaricaClick();
  ASSERT_EQ(result.outcome, TCommandOutcome::kDone);
  const std::set<std::string> ids = kept();
  EXPECT_EQ(ids, selected("= 'INFLUENZA'", false));
  expect_rows_hold_the_database();

  // The rare records are there, and the run met them.
  const std::string flu = "= 'INFLUENZA'";
  for (const char* rare :
       {" AND v.vaccino_flag_vari = 'x'", " AND v.data_esecuzione = p.data_revoca",
        " AND p.data_nascita IS NULL", " AND length(v.id_inoculatore_zd) <> 7",
        " AND length(p.cognome) > 30", " AND length(v.breve_nota_vaccino) > 60"}) {
    const std::set<std::string> found = selected(flu, false, rare);
    EXPECT_FALSE(found.empty()) << rare;
    for (const std::string& id : found)
      EXPECT_TRUE(ids.count(id)) << rare << " " << id;
  }
}

TEST_F(DemoPracticeRun, SoloAslKeepsEveryWayOfWritingYes) {
  form().chk_solo_asl.Checked = true;
  form().btn_CaricaClick();
  EXPECT_EQ(kept(), selected("= 'INFLUENZA'", false,
                             " AND v.vaccino_fornito_da_asl IN ('S', 'si', '1', 'true')"));
  for (const char* flag : {"si", "1", "true"}) {
    EXPECT_FALSE(selected("= 'INFLUENZA'", false,
                          std::string(" AND v.vaccino_fornito_da_asl = '") + flag + "'")
                     .empty())
        << flag;
  }
  expect_rows_hold_the_database();
}

TEST_F(DemoPracticeRun, ElderlyKeepTheirOwnCategories) {
  struct Kind {
    void (TForm1::*click)();
    const char* values;
  };
  const Kind kKinds[] = {{&TForm1::chk_pneumococcoClick, "= 'PNEUMOCOCCO'"},
                         {&TForm1::chk_meningococcoClick, "LIKE 'Men%'"}};
  for (const Kind& kind : kKinds) {
    (form().*kind.click)();
    form().btn_CaricaClick();
    EXPECT_EQ(kept(), selected(kind.values, false)) << kind.values;
    const std::set<std::string> own =
        selected(kind.values, false,
                 " AND v.codice_zd_categoria_rischio_vaccino NOT IN ('', 'A01') AND "
                 "p.data_nascita <= '1959-12-31'");
    EXPECT_FALSE(own.empty()) << kind.values;
    for (const std::string& id : own) {
      const std::string category = query(
          "SELECT codice_zd_categoria_rischio_vaccino FROM vaccinazioni WHERE id_vaccino_zd = '" +
          id + "'")[0][0];
      EXPECT_EQ(field(id, "Categoria"), category) << id;
    }
  }
}

TEST_F(DemoPracticeRun, EstraiNoVaxKeepsTheRefusalsWithTheirCodes) {
  form().btn_EstraiNoVaxClick();
  const std::set<std::string> ids = kept();
  EXPECT_EQ(ids, selected("= 'INFLUENZA'", true));
  EXPECT_FALSE(ids.empty());
  for (const std::string& id : ids)
    EXPECT_NE(field(id, "no_vax"), "") << id;
}

}  // namespace
}  // namespace extraction_test
