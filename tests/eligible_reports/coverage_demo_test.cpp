// The coverage of the demo practice in the middle of a campaign, through
// TForm1 as the doctor runs it: the vaccinated it counts are the patients
// with a DataVaccinazione in the eligible workbook saved in the same run,
// the call list holds the others, and the practice shows what a doctor
// recognises: about half of the over-65s vaccinated, and some refusals.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "demo/demo_database.h"
#include "demo/generator.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "reports/coverage_print.h"
#include "reports/coverage_workbook.h"
#include "session/formLogin.h"
#include "support/test_installation.h"
#include "support/xlrd_workbook.h"

namespace {

using test_support::ReadWithXlrd;
using test_support::XlsBook;

TEST(CoverageDemoTest, CountsWhatTheEligibleWorkbookShowsAndLooksLikeAPractice) {
  demo_test::TemporaryDirectory root;
  demo::DemoOptions options = demo_test::options_below(root.path(), 3, "2015-12-15", 600);
  options.bin_directory = test_support::build_bin_directory();
  options.xslt_directory = std::string(VACCINAZIONI_SOURCE_DIR) + "/installation/xslt";
  const demo::DemoSummary summary = demo::write_demo(options);
  platform::set_fixed_clock(*platform::encode_date(2015, 12, 15) + 0.5);
  setenv("VACCINAZIONI_REGISTRY", options.registry_file.c_str(), 1);
  platform::ScriptedDesktop desktop;
  {
    TForm1 form([&summary](TfrmLogin& dialog) {
      dialog.editUtente = summary.titolare_login;
      dialog.editPassword = summary.titolare_password;
      return dialog.OKClick();
    });
    ASSERT_TRUE(form.FormCreate());
    ASSERT_EQ(form.btn_vaccinabiliClick().outcome, TCommandOutcome::kDone);
    const std::string eligible_file = (root.path() / "pazienti.xls").string();
    desktop.answer_file_dialog(eligible_file);
    ASSERT_TRUE(form.btn_Salva_VaccinabiliClick().done());
    const coverage::Coverage figures =
        reports::EligibleCoverage(form, coverage::ReadTargets(*form.FSession, tvInfluenza));
    const std::string coverage_file = (root.path() / "copertura.xls").string();
    desktop.answer_file_dialog(coverage_file);
    ASSERT_TRUE(reports::SaveCoverageWorkbook(form, figures).done());

    const XlsBook eligible = ReadWithXlrd(eligible_file);
    ASSERT_EQ(eligible.sheets.size(), 1u);
    int patients = 0;
    int vaccinated = 0;
    for (int row = 4; row <= eligible.sheets[0].LastRow(); ++row) {
      ++patients;
      vaccinated += eligible.sheets[0].Text(row, 17).empty() ? 0 : 1;
    }
    EXPECT_EQ(figures.total.eligible, patients);
    EXPECT_EQ(figures.total.vaccinated, vaccinated);
    const int listed = static_cast<int>(figures.to_call.size() + figures.refused.size());
    EXPECT_EQ(listed, patients - vaccinated);
    const XlsBook calls = ReadWithXlrd(coverage_file);
    ASSERT_EQ(calls.sheets.size(), 2u);
    EXPECT_EQ(calls.sheets[1].LastRow() - 3, listed);

    // About half of the over-65s vaccinated by mid-December, some refusals.
    const double over_65 = figures.over_65.Percent();
    EXPECT_GT(over_65, 35.0) << figures.over_65.PercentText();
    EXPECT_LT(over_65, 65.0) << figures.over_65.PercentText();
    EXPECT_GT(figures.refused.size(), 0u);
    EXPECT_LT(figures.refused.size(), figures.to_call.size());
  }
  unsetenv("VACCINAZIONI_REGISTRY");
  platform::use_system_clock();
}

}  // namespace
