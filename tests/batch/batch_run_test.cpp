// A batch run writes what the window writes: the real `vaccinazioni
// --batch` as a child process on the demo practice, and the same choices
// made on TForm1 in this process with the scripted desktop and the same
// clock; the workbooks and the regional file compared byte for byte, the
// PDFs by their text. The password is looked for in the arguments and
// environments of the processes while the batch run goes on, and in every
// file of the practice and of the outputs afterwards.
#include <cmath>
#include <filesystem>
#include <set>

#include "batch/batch_fixture.h"
#include "foundation/tools.h"
#include "main/frmAmbulatorio.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "reports/coverage_print.h"
#include "reports/coverage_workbook.h"
#include "session/formLogin.h"
#include "support/xlrd_workbook.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

// The text of a PDF as pdftotext reads it.
std::string PdfText(const std::string& pdf) {
  ChildOptions options;
  options.program = "/usr/bin/pdftotext";
  options.arguments = {"-layout", pdf, "-"};
  options.environment = {"PATH=/usr/bin:/bin"};
  const ChildRun run = RunChild(options);
  EXPECT_EQ(run.status, 0) << pdf << ": " << run.err;
  return run.out;
}

class BatchRunTest : public BatchTest {
 protected:
  BatchRunTest()
      : form_([](TfrmLogin& dialog) {
          dialog.editUtente = kTitolare;
          dialog.editPassword = kPassword;
          return dialog.OKClick();
        }) {
    // The doctor finds the municipality by its name.
    form_.SetPracticeDialog([](TfrmDatiAmbulatorio& dialog) {
      dialog.FormActivate();
      dialog.edt_rampa.Text = "Pescara";
      dialog.edt_ComuneChange();
      return dialog.Button1Click();
    });
  }

  void SetUp() override {
    BatchTest::SetUp();
    fs::create_directories(Out("batch"));
    fs::create_directories(Out("window"));
    day_ = platform::today();
  }

  // The batch run, watched for the password in every process below it.
  // Its registry file is named relative to the directory it starts in, as
  // a job started in the practice's folder may name it.
  ChildRun WatchedBatch(const std::vector<std::string>& arguments) {
    const std::string registry = fs::relative(registry_).string();
    return Batch(arguments, std::string(kPassword) + "\n", Environment(registry),
                 [this](pid_t pid) {
                   for (const std::string& text : ArgumentsAndEnvironmentsBelow(pid))
                     processes_seen_.insert(text);
                 });
  }

  // What the day's change at midnight between the two runs would spoil.
  bool SameDay() const { return platform::today() == day_; }

  void ExpectSameBytes(const std::string& name) const {
    const std::string batch = FileBytes(Out("batch/" + name));
    EXPECT_FALSE(batch.empty()) << name;
    EXPECT_TRUE(batch == FileBytes(Out("window/" + name))) << name << " differs";
  }

  void ExpectSameText(const std::string& pdf, const std::string& says) const {
    const std::string batch = PdfText(Out("batch/" + pdf));
    EXPECT_NE(batch.find(says), std::string::npos) << batch;
    EXPECT_EQ(batch, PdfText(Out("window/" + pdf)));
  }

  void ExpectPasswordNowhere(const ChildRun& run) const {
    bool server_seen = false;
    for (const std::string& text : processes_seen_) {
      server_seen = server_seen || text.find("zorvapat.exe") != std::string::npos;
      EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    }
    EXPECT_TRUE(server_seen) << "the host server was never seen running";
    EXPECT_EQ(run.out.find(kPassword), std::string::npos);
    EXPECT_EQ(run.err.find(kPassword), std::string::npos);
    ASSERT_GT(fs::file_size(installation_ + "Temp/Log/zorvapat.log"), 0u);
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.is_regular_file()) {
        EXPECT_EQ(FileBytes(entry.path()).find(kPassword), std::string::npos) << entry.path();
      }
    }
  }

  // The lines that name the files written, each with `rows` rows.
  std::string Written(const std::vector<std::string>& names, int rows) const {
    std::string lines;
    for (const std::string& name : names)
      lines += "Scritto " + Out(name) + ": " + std::to_string(rows) + " righe\n";
    return lines;
  }

  platform::ScriptedDesktop desktop_;
  TForm1 form_;
  platform::TDateTime day_ = 0;
  std::set<std::string> processes_seen_;
};

TEST_F(BatchRunTest, AnExtractionWritesWhatTheWindowWrites) {
  const ChildRun run = WatchedBatch(
      {"--utente", kTitolare, "--comando", "estrai", "--riepilogo", Out("batch/riepilogo"),
       "--excel-totali", Out("batch/totali.xls"), "--excel", Out("batch/vaccinazioni.xls"), "--csv",
       Out("batch/regione.csv"), "--comune", "068028", "--anche-senza-lotto"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("export vaccinazioni: Salvo anche formato excel? (risposta: Sì)\n"),
            std::string::npos)
      << run.err;

  // The window as the doctor leaves it at start-up: influenza, the
  // campaign's default period, "Estrai i pazienti vaccinati da me".
  ASSERT_TRUE(form_.FormCreate());
  ASSERT_TRUE(form_.btn_CaricaClick().done());
  ASSERT_GT(form_.FNumVaccinazioni, 0);
  desktop_.answer_file_dialog(Out("window/riepilogo"));
  desktop_.answer_box(platform::IDYES);
  desktop_.answer_file_dialog(Out("window/totali.xls"));
  form_.btn_SalvaClick();
  desktop_.answer_file_dialog(Out("window/vaccinazioni.xls"));
  form_.btn_saveClick();
  desktop_.answer_file_dialog(Out("window/regione.csv"));
  desktop_.answer_box(platform::IDYES);  // written even with rows without a lot
  form_.btn_save_csvClick();
  if (!SameDay()) {
    GTEST_SKIP() << "the day changed between the two runs";
  }
  // Each file with the vaccinations of the run.
  EXPECT_EQ(run.out, Written({"batch/riepilogo.pdf", "batch/totali.xls", "batch/vaccinazioni.xls",
                              "batch/regione.csv"},
                             form_.FNumVaccinazioni));

  for (const char* name : {"totali.xls", "vaccinazioni.xls", "regione.csv"})
    ExpectSameBytes(name);
  ExpectSameText("riepilogo.pdf", "Di Matteo");
  ExpectPasswordNowhere(run);
}

TEST_F(BatchRunTest, AnEligibleRunWritesWhatTheWindowWrites) {
  const platform::DateParts today = *platform::decode_date(day_);
  const platform::TDateTime from = *platform::encode_date(today.year - 1, 9, 1);
  const std::string dal = "1/9/" + std::to_string(today.year - 1);
  const std::string al = tools::format_date_locale(day_, "yyyy-mm-dd");
  const ChildRun run = WatchedBatch(
      {"--utente", kTitolare, "--comando", "vaccinabili", "--tipo", "pneumococcica", "--coorte1",
       "1960", "--dal", dal, "--al", al, "--riepilogo-vaccinabili", Out("batch/vaccinabili.pdf"),
       "--excel-fasce", Out("batch/fasce.xls"), "--excel-vaccinabili", Out("batch/pazienti")});
  ASSERT_EQ(run.status, 0) << run.err;

  ASSERT_TRUE(form_.FormCreate());
  form_.chk_pneumococcoClick();
  form_.edt_coorte1.Text = "1960";
  form_.edt_coorte1Change();
  form_.edt_Dal.Date = from;
  // The date picker keeps the time of day.
  form_.edt_Al.Date = day_ + (form_.edt_Al.Date - std::floor(form_.edt_Al.Date));
  ASSERT_TRUE(form_.btn_vaccinabiliClick().done());
  ASSERT_GT(form_.FNumPazienti, 0);
  // Each file with the eligible patients of the run.
  EXPECT_EQ(run.out, Written({"batch/vaccinabili.pdf", "batch/fasce.xls", "batch/pazienti.xls"},
                             form_.FNumPazienti));
  desktop_.answer_file_dialog(Out("window/vaccinabili.pdf"));
  desktop_.answer_file_dialog(Out("window/fasce.xls"));
  form_.btn_StampaVaccinabiliClick();
  desktop_.answer_file_dialog(Out("window/pazienti"));
  form_.btn_Salva_VaccinabiliClick();
  if (!SameDay()) {
    GTEST_SKIP() << "the day changed between the two runs";
  }

  for (const char* name : {"fasce.xls", "pazienti.xls"})
    ExpectSameBytes(name);
  ExpectSameText("vaccinabili.pdf", "Di Matteo");
  ExpectPasswordNowhere(run);
}

// The coverage of an influenza eligible run: the practice's targets stored
// as host options reach the batch run as they reach the window, and the
// vaccinated it counts are the patients with a DataVaccinazione in the
// eligible workbook of the same run.
TEST_F(BatchRunTest, ACoverageRunWritesWhatTheWindowWrites) {
  struct StoredTargets {
    StoredTargets() {
      Sql(installation_,
          "INSERT INTO opzioni (ambito, chiave, valore) VALUES "
          "('macchina', 'copertura_influenza_minimo', '60'), "
          "('macchina', 'copertura_influenza_ottimale', '85')");
    }
    ~StoredTargets() {
      Sql(installation_, "DELETE FROM opzioni WHERE chiave LIKE 'copertura_influenza_%'");
    }
  } stored;
  const ChildRun run =
      WatchedBatch({"--utente", kTitolare, "--comando", "vaccinabili", "--excel-vaccinabili",
                    Out("batch/pazienti.xls"), "--copertura", Out("batch/copertura.pdf"),
                    "--da-chiamare", Out("batch/chiamare.xls")});
  ASSERT_EQ(run.status, 0) << run.err;

  ASSERT_TRUE(form_.FormCreate());
  ASSERT_TRUE(form_.btn_vaccinabiliClick().done());
  const coverage::Targets targets = coverage::ReadTargets(*form_.FSession, tvInfluenza);
  EXPECT_EQ(targets, (coverage::Targets{60, 85}));
  const coverage::Coverage figures = reports::EligibleCoverage(form_, targets);
  const int listed = static_cast<int>(figures.to_call.size() + figures.refused.size());
  ASSERT_GT(listed, 0);
  EXPECT_EQ(run.out, Written({"batch/pazienti.xls"}, form_.FNumPazienti) +
                         Written({"batch/copertura.pdf", "batch/chiamare.xls"}, listed));
  desktop_.answer_file_dialog(Out("window/pazienti.xls"));
  form_.btn_Salva_VaccinabiliClick();
  desktop_.answer_file_dialog(Out("window/copertura.pdf"));
  reports::PrintCoverage(form_, figures);
  desktop_.answer_file_dialog(Out("window/chiamare.xls"));
  reports::SaveCoverageWorkbook(form_, figures);
  if (!SameDay()) {
    GTEST_SKIP() << "the day changed between the two runs";
  }
  for (const char* name : {"pazienti.xls", "chiamare.xls"})
    ExpectSameBytes(name);
  ExpectSameText("copertura.pdf", "Obiettivi: minimo 60% – ottimale 85%");

  const test_support::XlsBook eligible = test_support::ReadWithXlrd(Out("batch/pazienti.xls"));
  ASSERT_EQ(eligible.sheets.size(), 1u);
  int vaccinated = 0;
  for (int row = 4; row <= eligible.sheets[0].LastRow(); ++row)
    vaccinated += eligible.sheets[0].Text(row, 17).empty() ? 0 : 1;
  EXPECT_EQ(figures.total.vaccinated, vaccinated);
  EXPECT_EQ(figures.total.eligible, eligible.sheets[0].LastRow() - 3);
  const test_support::XlsBook coverage = test_support::ReadWithXlrd(Out("batch/chiamare.xls"));
  ASSERT_EQ(coverage.sheets.size(), 2u);
  EXPECT_EQ(coverage.sheets[0].Text(10, 0), "Totale");
  EXPECT_EQ(coverage.sheets[0].Text(10, 2), "#" + std::to_string(vaccinated));
  EXPECT_EQ(coverage.sheets[1].LastRow() - 3, listed);
  ExpectPasswordNowhere(run);
}

}  // namespace
}  // namespace batch_test
