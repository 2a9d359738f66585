// The demo practice's influenza campaign saved as both workbooks and the
// regional file: every row the run kept reaches each file, with the places
// of execution the demo writes.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "demo/generator.h"
#include "reports/csv_reader.h"
#include "reports/reports_fixture.h"
#include "reports/totals_workbook.h"
#include "reports/vaccination_list.h"
#include "support/test_installation.h"

namespace reports_test {
namespace {

class DemoPracticeExport : public ReportsTest {
 protected:
  void SetUp() override {
    demo::DemoOptions options;
    options.practice.seed = 11;
    options.practice.reference = *demo::parse_date("2025-01-20");
    options.practice.patients = 600;
    options.directory = installation_.directory();
    options.registry_file = out_dir_ / "demo.reg";
    options.municipalities = VACCINAZIONI_DEMO_COMUNI;
    options.bin_directory = test_support::build_bin_directory();
    options.xslt_directory = out_dir_ / "no-xslt";
    const demo::DemoSummary demo = demo::write_demo(options);
    std::filesystem::remove(options.registry_file);
    platform::set_fixed_clock(moment(2025, 1, 20));
    ASSERT_TRUE(start(demo.titolare_login, demo.titolare_password));
    form().rbEsecutoreClick(form().rbTitolare);
    form().edt_Dal.Date = *platform::encode_date(2024, 9, 1);
    ASSERT_TRUE(form().btn_CaricaClick().done());
    ASSERT_GT(form().FNumVaccinazioni, 20);
  }
};

TEST_F(DemoPracticeExport, AnInfluenzaCampaignReachesBothWorkbooksAndTheRegionalFile) {
  const TDataSet& table = form().ClientDSVaccini;
  const int rows = table.RecordCount();

  desktop_.answer_file_dialog(out("lista.xls"));
  ASSERT_TRUE(form().btn_saveClick().done());
  const XlsBook list = ReadWithXlrd(out("lista.xls"));
  ASSERT_EQ(list.sheets.size(), 1u);
  const XlsSheet& sheet = list.sheets[0];
  EXPECT_EQ(sheet.LastRow(), 3 + rows);
  // "Eseguito" holds the place of each row in the table's order: mostly the
  // surgery, some at home, never a code that neither table knows.
  int eseguito = -1;
  for (const auto& [at, cell] : sheet.cells) {
    if (at.first == 3 && cell.text == "Eseguito")
      eseguito = at.second;
  }
  ASSERT_GE(eseguito, 0);
  std::map<std::string, int> places;
  for (int k = 1; k <= rows; ++k) {
    const std::string text = sheet.Text(3 + k, eseguito);
    EXPECT_EQ(text, reports::VaccinationPlaceText(table.Text(k - 1, "luogo_esecuzione"))) << k;
    ++places[text];
  }
  EXPECT_GT(places["Eseguito in office"], rows / 2);
  EXPECT_GT(places["Eseguito a domicilio"], 0);
  EXPECT_LT(places["Altro"], rows / 20);

  desktop_.answer_file_dialog(out("totali.xls"));
  ASSERT_TRUE(reports::WriteTotalsWorkbook(form()).done());
  const XlsBook totals = ReadWithXlrd(out("totali.xls"));
  std::set<std::string> groups;
  for (int p = 0; p < rows; ++p)
    groups.insert(table.Text(p, "Tipo") + " " + table.Text(p, "Minsan"));
  EXPECT_EQ(totals.sheets.size(), groups.size());
  // Every row counted once: every age falls in an influenza band.
  int counted = 0;
  for (const XlsSheet& s : totals.sheets) {
    const std::string last = s.Text(s.LastRow(), 0);
    ASSERT_EQ(last.rfind("Totali ", 0), 0u) << s.name;
    counted += std::stoi(last.substr(7));
    EXPECT_LE(s.name.size(), 31u);
  }
  EXPECT_EQ(counted, rows);

  practice_dialog("Pescara");
  desktop_.answer_file_dialog(out("regione.csv"));
  desktop_.clear_records();
  ASSERT_TRUE(form().btn_save_csvClick().done());
  const std::string csv = FileBytes(out("regione.csv"));
  int lines = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = csv.substr(start, end - start);
    EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 28) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    if (lines > 0) {
      EXPECT_NE(line.find(";INFL;"), std::string::npos) << line;
    }
    ++lines;
  }
  EXPECT_EQ(start, csv.size()) << "every line ends with CR LF";

  // The doses of the health authority and of the vaccination centre, who
  // log into no host, stay out: the first box names them, three each.
  ASSERT_EQ(desktop_.boxes().size(), 3u) << "left out, rows without a lot, saved";
  std::istringstream box(desktop_.boxes()[0].text);
  std::string said;
  std::getline(box, said);
  EXPECT_NE(said.find("non \u00E8 utente di Zorvane"), std::string::npos) << said;
  std::map<std::string, int> left_out;
  for (std::string entry; std::getline(box, entry);)
    left_out[entry.substr(0, 16)] = std::stoi(entry.substr(18));
  EXPECT_EQ(left_out.size(), 2u);
  for (const auto& [fiscal_code, doses] : left_out)
    EXPECT_EQ(doses, 3) << fiscal_code;
  EXPECT_EQ(lines, 1 + rows - 6);

  // Every other dose goes out, in the table's order, under whoever gave it:
  // the doctor for his own and for a row with nobody recorded, the
  // practice's nurses and substitute by their fiscal codes and names.
  const std::vector<CsvRecord> records = ReadCsvRecords(csv);
  std::size_t next = 1;
  int by_others = 0;
  for (int p = 0; p < rows; ++p) {
    const std::string who = table.Text(p, "CodiceFiscalePrescrittore");
    if (left_out.count(who) != 0)
      continue;
    ASSERT_LT(next, records.size());
    const CsvRecord& record = records[next++];
    const bool doctor = who.empty() || who == record[24];
    EXPECT_EQ(record[19], doctor ? record[24] : who) << p;
    EXPECT_FALSE(record[20].empty() || record[21].empty()) << p;
    by_others += doctor ? 0 : 1;
  }
  EXPECT_GT(by_others, 0);
}

}  // namespace
}  // namespace reports_test
