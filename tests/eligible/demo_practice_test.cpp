// The eligible run on the demo practice: the rare records it holds for this
// run are judged as a doctor expects.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "demo/demo_database.h"
#include "demo/generator.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "session/formLogin.h"
#include "support/test_installation.h"

namespace {

// The day the demo practice is written for; the fixture's clock is set to the same day, so "today"
// in the run and in the demo data agree.
constexpr const char* kToday = "2025-01-20";

// The demo practice is written and its database opened once for the whole suite and shared by its
// tests. Each test gets its own clock, desktop and logged-in main form.
class DemoPracticeRun : public ::testing::Test {
 protected:
  // The database is opened only after write_demo has written the practice under the temporary
  // root, at host/zorvane.db.
  static void SetUpTestSuite() {
    root_ = new demo_test::TemporaryDirectory;
    demo::DemoOptions options = demo_test::options_below(root_->path(), 7, kToday, 400);
    options.bin_directory = test_support::build_bin_directory();
    summary_ = new demo::DemoSummary(demo::write_demo(options));
    db_ = new demo_test::Database(root_->path() / "host" / "zorvane.db");
  }
  // Deletion runs in the reverse order of creation, so the database is closed before the directory
  // holding it is removed.
  static void TearDownTestSuite() {
    delete db_;
    delete summary_;
    delete root_;
  }

  // The clock is fixed on 2025-01-20, the same day as kToday, with 0.5 added to the encoded date.
  // The optional is dereferenced unchecked, which assumes the date encodes.
  DemoPracticeRun() : clock_(*platform::encode_date(2025, 1, 20) + 0.5) {
    // Set before FormCreate, so the form reads and writes the registry inside the temporary root;
    // the final 1 overwrites any value already set.
    setenv("VACCINAZIONI_REGISTRY", (root_->path() / "registry.reg").c_str(), 1);
    // The login dialog is answered with the titolare's login and password from the demo summary.
    // The form then opens as that doctor.
    form_ = std::make_unique<TForm1>([](TfrmLogin& dialog) {
      dialog.editUtente = summary_->titolare_login;
      dialog.editPassword = summary_->titolare_password;
      return dialog.OKClick();
    });
    EXPECT_TRUE(form_->FormCreate());
  }
  // The form is destroyed first, while the registry variable still points into the temporary root.
  ~DemoPracticeRun() override {
    form_.reset();
    unsetenv("VACCINAZIONI_REGISTRY");
  }

  // The fiscal code of the titolare's patient chosen by the SQL, which must
  // find exactly one.
  static std::string FiscalCode(const std::string& where) {
    // The caller's clause must end in a condition that the appended AND can follow. DISTINCT keeps
    // one row when a join matches a patient more than once.
    const demo_test::Rows rows = db_->rows("SELECT DISTINCT p.codice_fiscale FROM pazienti p " +
                                           where + " AND p.titolare = 'U000001'");
    // When no patient matches, the failure is recorded and "" is returned, so Row gets a code that
    // is looked up like any other.
    EXPECT_EQ(rows.size(), 1u) << where;
    return rows.empty() ? "" : rows[0][0];
  }

  // The row of the patient in PazientiDS, -1 when none.
  int Row(const std::string& codice_fiscale) const {
    for (int i = 0; i < form_->PazientiDS.RecordCount(); ++i) {
      if (form_->PazientiDS.Text(i, "CodiceFiscale") == codice_fiscale)
        return i;
    }
    return -1;
  }

  // These are owned by the suite and created in SetUpTestSuite, so they are raw pointers shared by
  // every test.
  static demo_test::TemporaryDirectory* root_;
  static demo::DemoSummary* summary_;
  static demo_test::Database* db_;
  // Members are built in declaration order, so the clock and desktop exist before the form and are
  // destroyed after it.
  platform::FixedClock clock_;
  platform::ScriptedDesktop desktop_;
  std::unique_ptr<TForm1> form_;
};

demo_test::TemporaryDirectory* DemoPracticeRun::root_ = nullptr;
demo::DemoSummary* DemoPracticeRun::summary_ = nullptr;
demo_test::Database* DemoPracticeRun::db_ = nullptr;

TEST_F(DemoPracticeRun, RareCodesAreJudgedAsTheirKind) {
  ASSERT_EQ(form_->FUser.UserId(), "U000001");
  const TCommandResult result = form_->btn_vaccinabiliClick();
  ASSERT_TRUE(result.done());
  ASSERT_GT(result.rows_kept, 0);
  // Every read announced was made, in the announced order.
  EXPECT_EQ(form_->FSession->annunci_lasciati(), 0u);

  struct Kept {
    const char* where;
    const char* esenzione;
    const char* icd9;
  };
  const Kept kept[] = {
      {"JOIN esenzioni e USING (id_paziente_zd) WHERE e.codice_zd_esenzione = 'M0481'", "M0481",
       ""},
      {"JOIN problemi q USING (id_paziente_zd) WHERE q.codice_icd9_cm = '493.9' "
       "AND q.data_fine IS NULL",
       "", "493.9"},
      {"JOIN problemi q USING (id_paziente_zd) WHERE q.codice_icd9_cm = '070.32' "
       "AND q.data_fine IS NULL",
       "", "070.32"},
      {"JOIN problemi q USING (id_paziente_zd) WHERE q.codice_icd9_cm = '518.81' "
       "AND q.data_fine IS NULL",
       "", "518.81"},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.where);
    const int row = Row(FiscalCode(k.where));
    ASSERT_GE(row, 0);
    EXPECT_EQ(form_->PazientiDS.Text(row, "Cat"), "2");
    EXPECT_EQ(form_->PazientiDS.Text(row, "Esenzione"), k.esenzione);
    EXPECT_EQ(form_->PazientiDS.Text(row, "ICD9"), k.icd9);
  }
  const char* passed_over[] = {
      "JOIN esenzioni e USING (id_paziente_zd) WHERE e.codice_zd_esenzione = 'M100'",
      "JOIN problemi q USING (id_paziente_zd) WHERE q.codice_icd9_cm LIKE 'V22%' "
      "AND p.sesso = 'M'",
      "JOIN esenzioni e USING (id_paziente_zd) WHERE e.data_inizio > '2025-01-20'",
  };
  for (const char* where : passed_over) {
    SCOPED_TRACE(where);
    EXPECT_EQ(Row(FiscalCode(where)), -1);
  }
}

// A run of the last campaign's period lists the patients who died after it
// ended, and passes over their death dates.
TEST_F(DemoPracticeRun, DeathsAfterThePeriodArePassedOver) {
  const std::string in_care_on_end =
      "titolare = 'U000001' AND data_scelta <= '2024-08-31' AND upper(convenzione_ssn) = 'S' "
      "AND (data_revoca IS NULL OR data_revoca > '2024-08-31')";
  const demo_test::Rows died = db_->rows(
      "SELECT codice_fiscale FROM pazienti WHERE data_decesso > '2024-08-31' AND "
      "data_nascita <= '1959-12-31' AND " +
      in_care_on_end);
  // The demo must hold at least one such patient, or the test below would show nothing.
  ASSERT_FALSE(died.empty());
  form_->edt_Dal.Date = *platform::encode_date(2023, 8, 31);
  form_->edt_Al.Date = *platform::encode_date(2024, 8, 31);
  const TCommandResult result = form_->btn_vaccinabiliClick();
  // Only patients who died on or before the period's end are left out of the walk. Those who died
  // after it are walked, yet none of them gets a row.
  EXPECT_EQ(std::to_string(result.rows_walked),
            db_->value("SELECT count(*) FROM pazienti WHERE " + in_care_on_end +
                       " AND (data_decesso IS NULL OR data_decesso > '2024-08-31')"));
  for (const auto& patient : died)
    EXPECT_EQ(Row(patient[0]), -1) << patient[0];
}

}  // namespace
