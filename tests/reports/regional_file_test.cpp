// "Salva [CSV]...": the regional upload file through TForm1, with the
// practice-location dialog played against the host's municipalities.
#include "reports/regional_file.h"

#include "foundation/tools.h"
#include "main/frmAmbulatorio.h"
#include "reports/reports_fixture.h"

namespace reports_test {
namespace {

constexpr const char* kProposed = "NCCGNN62M10G482K_2015.csv";

class RegionalFileTest : public ReportsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start("medico"));
    form().chk_influenzaClick();
    practice_dialog("Citt\u00E0");
  }

  // Three influenza vaccinations: a lot holding ";", one holding a line
  // break and the euro sign, a vaccine of no kind, blank doses.
  void add_rows() {
    AddVaccination(form(), {{"id", "5031"},
                            {"idrow", "5632"},
                            {"Data", "2015-10-12"},
                            {"CodiceFiscale", "BNCLRA60A41G482B"},
                            {"Tipo", "0005"},
                            {"Dose", "2"},
                            {"Minsan", "035126025"},
                            {"numero_lotto", "A\r\nB \u20AC"},
                            {"Fascia", "64"}});
    AddVaccination(form(), {{"id", "5030"},
                            {"idrow", "5631"},
                            {"Data", "2015-10-05"},
                            {"CodiceFiscale", "VRDNNA50C41H501Z"},
                            {"Tipo", "0005"},
                            {"Minsan", "026089019"},
                            {"numero_lotto", "AB;12"},
                            {"data_scadenza_lotto", "2016-05-31"},
                            {"Fascia", "65"},
                            {"Nota", "vit. D3"}});
    AddVaccination(form(), {{"id", "5032"},
                            {"idrow", "5633"},
                            {"Data", "2015-10-15"},
                            {"CodiceFiscale", "ZZZZZZ70A01G482C"},
                            {"Tipo", "XXXX"},
                            {"Dose", "  "},
                            {"data_scadenza_lotto", "2018-01-31"},
                            {"Fascia", "44"}});
  }

  TCommandResult save(const std::string& name) {
    desktop_.answer_file_dialog(out(name));
    return form().btn_save_csvClick();
  }
};

TEST_F(RegionalFileTest, WritesTheExpectedFileByteForByte) {
  add_rows();
  desktop_.clear_records();
  const TCommandResult result = save("regione.csv");
  EXPECT_EQ(result.outcome, TCommandOutcome::kDone) << result.message;
  EXPECT_EQ(result.files, std::vector<std::string>{out("regione.csv")});
  EXPECT_EQ(FileBytes(out("regione.csv")), FileBytes(REGIONAL_EXPECTED_FILE));
  EXPECT_TRUE(desktop_.boxes().empty());

  ASSERT_EQ(desktop_.file_dialogs().size(), 1u);
  const platform::FileDialogRequest& dialog = desktop_.file_dialogs()[0];
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(dialog.file_name, kProposed);
  EXPECT_EQ(dialog.title, "Report");
  EXPECT_EQ(dialog.initial_directory, "./");
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].description, "File csv");
  EXPECT_EQ(dialog.filters[0].pattern, "*.csv");
  EXPECT_EQ(listing(), std::vector<std::string>{"regione.csv"});
}

TEST_F(RegionalFileTest, ANewDialogForEachExportAndCsvAddedWhenMissing) {
  add_rows();
  EXPECT_TRUE(save("primo").done());
  // The second dialog opens on the code the first one stored.
  form().SetPracticeDialog([](TfrmDatiAmbulatorio& dialog) {
    dialog.FormActivate();
    EXPECT_EQ(dialog.edt_comune_istat.Text, "068012");
    dialog.edt_rampa.Text = "pescara";
    dialog.edt_ComuneChange();
    return dialog.Button1Click();
  });
  EXPECT_TRUE(save("secondo.txt").done());
  EXPECT_EQ(listing(), (std::vector<std::string>{"primo.csv", "secondo.txt.csv"}));
  EXPECT_NE(FileBytes(out("secondo.txt.csv")).find(";068028;Pescara;"), std::string::npos);
  EXPECT_EQ(practice_dialogs_shown(), 1);
}

TEST_F(RegionalFileTest, TheVitaminDViewWritesTheRowsItShows) {
  form().chk_influenza_vit_DClick();
  add_rows();
  EXPECT_TRUE(save("vitd.csv").done());
  const std::string bytes = FileBytes(out("vitd.csv"));
  const std::string expected = FileBytes(REGIONAL_EXPECTED_FILE);
  // The header and the one row aged 65 with a vitamin-D note.
  const std::size_t second_line = expected.find("\r\n") + 2;
  const std::size_t third_line = expected.find("\r\n", second_line) + 2;
  EXPECT_EQ(bytes, expected.substr(0, third_line));
}

TEST_F(RegionalFileTest, AnEmptyTableGivesTheHeaderOnly) {
  EXPECT_TRUE(save("vuoto.csv").done());
  const std::string expected = FileBytes(REGIONAL_EXPECTED_FILE);
  EXPECT_EQ(FileBytes(out("vuoto.csv")), expected.substr(0, expected.find("\r\n") + 2));
}

TEST_F(RegionalFileTest, RefusalsAreNeverUploaded) {
  add_rows();
  form().FNoVax = true;
  desktop_.clear_records();
  const TCommandResult result = save("rifiuti.csv");
  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, reports::kRefusalsNotUploaded);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Errore");
  EXPECT_EQ(practice_dialogs_shown(), 0) << "nothing asked";
  EXPECT_TRUE(desktop_.file_dialogs().empty());
  EXPECT_TRUE(listing().empty());
}

TEST_F(RegionalFileTest, CancelledDialogsWriteNothing) {
  add_rows();
  practice_dialog("");  // "Annulla"
  EXPECT_EQ(form().btn_save_csvClick().outcome, TCommandOutcome::kCancelled);
  EXPECT_TRUE(desktop_.file_dialogs().empty()) << "the save dialog is not shown";
  practice_dialog("Pescara");
  desktop_.answer_file_dialog(std::nullopt);
  EXPECT_EQ(form().btn_save_csvClick().outcome, TCommandOutcome::kCancelled);
  EXPECT_TRUE(desktop_.boxes().empty());
  EXPECT_TRUE(listing().empty());
}

TEST_F(RegionalFileTest, AnUnwritableDestination) {
  add_rows();
  std::filesystem::create_directory(out("cartella.csv"));
  struct Case {
    std::string target;
    std::string text;
  };
  const Case cases[] = {
      {out("cartella.csv"), "Non riesco a scrivere su " + out("cartella.csv")},
      {out("manca/regione.csv"), "Errore in salva file csv (" + out("manca/regione.csv") + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    desktop_.clear_records();
    tools::pop_last_error();
    desktop_.answer_file_dialog(c.target);
    EXPECT_EQ(form().btn_save_csvClick().outcome, TCommandOutcome::kFailed);
    ASSERT_EQ(desktop_.boxes().size(), 1u);
    EXPECT_EQ(desktop_.boxes()[0].text, c.text);
    EXPECT_EQ(desktop_.boxes()[0].caption, "Errore");
  }
  EXPECT_EQ(tools::pop_last_error(), cases[1].text) << "the write failure is recorded";
  EXPECT_EQ(listing(), std::vector<std::string>{"cartella.csv"});
}

TEST_F(RegionalFileTest, AFailedWriteLeavesTheFileThatWasThere) {
  add_rows();
  write_file("regione.csv", "the upload of last week");
  desktop_.answer_file_dialog(out("regione.csv"));
  TCommandResult result;
  {
    const FileSizeLimit full_disk(200);
    result = form().btn_save_csvClick();
  }
  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Errore in salva file csv (" + out("regione.csv") + ")");
  EXPECT_EQ(FileBytes(out("regione.csv")), "the upload of last week");
  EXPECT_EQ(listing(), std::vector<std::string>{"regione.csv"});
}

}  // namespace
}  // namespace reports_test
