// The eligible PDF of the demo practice, rendered by Apache FOP from the
// installation's style sheet and read back with pdftotext: the campaign,
// the doctor, every category's counts per band with its total, the totals
// row, the page footer, and no word from FOP. It starts a JVM: one render.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "campaign/risk_categories.h"
#include "demo/demo_database.h"
#include "demo/generator.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/fo_engine.h"
#include "platform/scripted_desktop.h"
#include "session/formLogin.h"
#include "support/pdf_text.h"
#include "support/test_installation.h"

namespace {

using test_support::PdfText;

// Writes the demo practice below a temporary directory, fixes the clock on the day the demo is
// dated, and points VACCINAZIONI_REGISTRY at the demo's registry file, so the window a test builds
// logs in against that practice.
class EligiblePdfTest : public ::testing::Test {
 protected:
  EligiblePdfTest() {
    options_ = demo_test::options_below(root_.path(), 11, "2015-11-16", 180);
    options_.bin_directory = test_support::build_bin_directory();
    options_.xslt_directory = std::string(VACCINAZIONI_SOURCE_DIR) + "/installation/xslt";
    summary_ = demo::write_demo(options_);
    // The clock is fixed on 16 November 2015, the date the PDF's "Stampato il" line is expected to
    // show.
    platform::set_fixed_clock(*platform::encode_date(2015, 11, 16) + 0.5);
    setenv("VACCINAZIONI_REGISTRY", options_.registry_file.c_str(), 1);
  }
  ~EligiblePdfTest() override {
    // The window is destroyed first, while the registry variable and the fixed clock it was
    // started with are still in place.
    form_.reset();
    unsetenv("VACCINAZIONI_REGISTRY");
    platform::use_system_clock();
  }

  demo_test::TemporaryDirectory root_;
  demo::DemoOptions options_;
  demo::DemoSummary summary_;
  platform::ScriptedDesktop desktop_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(EligiblePdfTest, DemoPracticeShowsEveryCategoryByBandWithItsTotals) {
  form_ = std::make_unique<TForm1>([this](TfrmLogin& dialog) {
    dialog.editUtente = summary_.titolare_login;
    dialog.editPassword = summary_.titolare_password;
    return dialog.OKClick();
  });
  ASSERT_TRUE(form_->FormCreate());
  // The eligible run is done with the window's own engine; FOP replaces it only for the print that
  // follows.
  ASSERT_EQ(form_->btn_vaccinabiliClick().outcome, TCommandOutcome::kDone);
  std::vector<std::string> said;
  // Every message FOP reports goes into said; the test ends by expecting none.
  form_->FFOEngine = std::make_unique<platform::FopEngine>(
      [&said](bool, const std::string& text) { said.push_back(text); });

  // The counts the PDF should show, from the grid.
  const TDataSet& table = form_->PazientiDS;
  // The band codes give the column order of every row that is rebuilt below.
  const std::vector<std::string>& bands = form_->FFascia.Codes();
  std::map<std::string, std::map<std::string, int>> counts;
  // Each grid record adds one to the cell of its category and band; the std::map keeps categories
  // sorted.
  for (int i = 0; i < table.RecordCount(); ++i)
    counts[table.Text(i, "Cat")][table.Text(i, "Fascia")]++;
  ASSERT_GE(counts.size(), 3u) << "the demo practice should show several categories";
  int vaccinated = 0;
  for (int i = 0; i < table.RecordCount(); ++i)
    vaccinated += table.Text(i, "DataVaccinazione").empty() ? 0 : 1;
  // With at least one patient vaccinated and one not, both "vaccinati" and "da vaccinare" are
  // nonzero, so the summary line tests the split.
  ASSERT_GT(vaccinated, 0);
  ASSERT_LT(vaccinated, table.RecordCount());

  const std::string pdf = (root_.path() / "vaccinabili.pdf").string();
  desktop_.answer_file_dialog(pdf);  // the workbook's dialog is then cancelled
  TCommandResult result = form_->btn_StampaVaccinabiliClick();

  ASSERT_EQ(result.outcome, TCommandOutcome::kDone);
  ASSERT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  const std::string text = PdfText(pdf);
  const std::string doctor = form_->FUser.Nome() + " " + form_->FUser.Cognome();
  std::vector<std::string> expected = {
      "Pazienti vaccinabili – vaccinazioni influenzali 2015",
      "Medico: " + doctor + " – codice fiscale " + form_->FUser.CodiceFiscale(),
      "Pazienti vaccinabili: " + std::to_string(table.RecordCount()) +
          " – vaccinati: " + std::to_string(vaccinated) +
          " – da vaccinare: " + std::to_string(table.RecordCount() - vaccinated),
      "6-23 2-4 5-6 7-8 9-14 15-17 18-44 45-59 60-64 >65",
      "Stampato il 16/11/2015",
      "Pagina 1 di 1",
      "Pazienti vaccinabili per fascia d'età",
  };
  std::map<std::string, int> totals;
  for (const auto& [cat, by_band] : counts) {
    // A category's description may wrap in its cell; its counts stay on one line.
    std::string row;
    int sum = 0;
    for (const std::string& band : bands) {
      const auto found = by_band.find(band);
      // A band with no patient in this category counts as 0: with bands {44, 65} and only two
      // patients in 65, the row is "0 2 " and then the sum, giving "0 2 2".
      const int n = found == by_band.end() ? 0 : found->second;
      row += std::to_string(n) + " ";
      sum += n;
      totals[band] += n;
    }
    expected.push_back(row + std::to_string(sum));
    // The category code, a dash and the first eight characters of its influenza description.
    expected.push_back(cat + " – " +
                       risk_categories::CategoryDescription(tvInfluenza, cat).substr(0, 8));
  }
  std::string totale = "Totale ";
  for (const std::string& band : bands)
    totale += std::to_string(totals[band]) + " ";
  // Every record sits in exactly one category and band, so the grand total of the "Totale" row
  // equals the record count.
  expected.push_back(totale + std::to_string(table.RecordCount()));
  for (const std::string& line : expected)
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
  // gtest streams said[0] only when the expectation fails, that is when FOP said something.
  EXPECT_TRUE(said.empty()) << said[0];
}

}  // namespace
