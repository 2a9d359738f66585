// "Salva [CSV]...": the regional upload file through TForm1, with the
// practice-location dialog played against the host's municipalities, on
// rows put in the table as a run leaves them (who gave the doses, and a run
// on the host, in regional_run_test.cpp).
#include "reports/regional_file.h"

#include "foundation/tools.h"
#include "main/frmAmbulatorio.h"
#include "reports/csv_reader.h"
#include "reports/reports_fixture.h"

namespace reports_test {
namespace {

constexpr const char* kProposed = "NCCGNN62M10G482K_2015.csv";

// The question before writing the sample rows: two of the three lack a lot
// or an expiry, told by the fiscal code and the Minsan code or the vaccine
// code where the names and the drug are blank.
constexpr const char* kSampleWithoutLot =
    "Vaccinazioni senza numero di lotto o senza data di scadenza: 2\n"
    "BNCLRA60A41G482B, 12/10/2015, 035126025\n"
    "ZZZZZZ70A01G482C, 15/10/2015, XXXX\n"
    "\n"
    "Il registro regionale pu\u00F2 rifiutare il file. Completarle nella scheda vaccinazioni di "
    "Zorvane e ripetere l'estrazione: una modifica fatta nella griglia si perde alla prossima "
    "estrazione.\n"
    "\n"
    "Salvare comunque il file?";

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
  desktop_.answer_box(platform::IDYES);
  const TCommandResult result = save("regione.csv");
  EXPECT_EQ(result.outcome, TCommandOutcome::kDone) << result.message;
  EXPECT_EQ(result.files, std::vector<std::string>{out("regione.csv")});
  EXPECT_EQ(FileBytes(out("regione.csv")), FileBytes(REGIONAL_EXPECTED_FILE));

  // The rows without a lot asked about, then where the file went.
  ASSERT_EQ(desktop_.boxes().size(), 2u);
  EXPECT_EQ(desktop_.boxes()[0].text, kSampleWithoutLot);
  EXPECT_EQ(desktop_.boxes()[0].caption, "export vaccinazioni");
  EXPECT_EQ(desktop_.boxes()[0].kind & platform::MB_TYPEMASK, platform::MB_YESNO);
  EXPECT_EQ(desktop_.boxes()[1].text, "Salvato in " + out("regione.csv"));
  EXPECT_EQ(desktop_.boxes()[1].caption, "export vaccinazioni");
  EXPECT_EQ(result.message, "Salvato in " + out("regione.csv"));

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

// Rows with a lot and an expiry go out with no question.
TEST_F(RegionalFileTest, CompleteRowsAreWrittenWithoutAQuestion) {
  AddVaccination(form(), {{"id", "5030"},
                          {"idrow", "5631"},
                          {"Data", "2015-10-05"},
                          {"Tipo", "0005"},
                          {"numero_lotto", "AB12"},
                          {"data_scadenza_lotto", "2016-05-31"}});
  desktop_.clear_records();
  EXPECT_TRUE(save("regione.csv").done());
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Salvato in " + out("regione.csv"));
  EXPECT_EQ(ReadCsvRecords(FileBytes(out("regione.csv"))).size(), 2u);
}

// Twelve rows lack a lot or an expiry: the first ten are listed with the
// count of the others; No writes nothing, Yes writes every row.
TEST_F(RegionalFileTest, RowsWithoutALotAreListedAndWrittenOnlyAfterYes) {
  for (int day = 1; day <= 13; ++day) {
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    AddVaccination(form(), {{"id", "P" + dd},
                            {"idrow", "V" + dd},
                            {"Data", "2015-10-" + dd},
                            {"Cognome", "Rossi"},
                            {"Nome", "Anna " + dd},
                            {"Tipo", "0005"},
                            {"Farmaco", "Vaxigrip"},
                            {"numero_lotto", day % 2 == 0 ? "" : "L" + dd},
                            {"data_scadenza_lotto", day == 13 ? "2016-05-31" : ""}});
  }
  struct Case {
    int answer;
    TCommandOutcome outcome;
    std::vector<std::string> files;
  };
  const Case cases[] = {{platform::IDNO, TCommandOutcome::kCancelled, {}},
                        {platform::IDYES, TCommandOutcome::kDone, {"regione.csv"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    desktop_.clear_records();
    desktop_.answer_box(c.answer);
    EXPECT_EQ(save("regione.csv").outcome, c.outcome);
    EXPECT_EQ(listing(), c.files);
    ASSERT_GE(desktop_.boxes().size(), 1u);
    const std::string& asked = desktop_.boxes()[0].text;
    EXPECT_EQ(asked.rfind("Vaccinazioni senza numero di lotto o senza data di scadenza: 12\n"
                          "Rossi Anna 01, 01/10/2015, Vaxigrip\n",
                          0),
              0u)
        << asked;
    EXPECT_NE(asked.find("\nRossi Anna 10, 10/10/2015, Vaxigrip\n... e altre 2\n\n"),
              std::string::npos)
        << asked;
    EXPECT_EQ(asked.find("Anna 11"), std::string::npos) << asked;
    EXPECT_EQ(desktop_.boxes().size(), c.files.empty() ? 1u : 2u) << "\"Salvato in\" after Yes";
  }
  EXPECT_EQ(ReadCsvRecords(FileBytes(out("regione.csv"))).size(), 14u);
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

// The view shows the one row aged 65 with a vitamin-D note; the registry
// gets the whole campaign, in the table's order, and the view stays.
TEST_F(RegionalFileTest, TheVitaminDViewWritesEveryRow) {
  form().chk_influenza_vit_DClick();
  add_rows();
  ASSERT_EQ(form().ClientDSVaccini.RecordCount(), 1);
  EXPECT_TRUE(save("vitd.csv").done());
  EXPECT_EQ(FileBytes(out("vitd.csv")), FileBytes(REGIONAL_EXPECTED_FILE));
  EXPECT_EQ(form().ClientDSVaccini.RecordCount(), 1);
}

// Every character below 0x20, a quote at the start of a value and one inside
// it: a reader that honours quotes finds 29 fields on every line, with each
// such character read as a blank.
TEST_F(RegionalFileTest, ControlCharactersAndQuotesNeverMergeRecords) {
  for (int c = 0; c < 0x20; ++c) {
    AddVaccination(form(), {{"id", std::to_string(c)},
                            {"Data", "2015-10-05"},
                            {"Tipo", "0005"},
                            {"numero_lotto", std::string("L") + static_cast<char>(c) + "X"},
                            {"data_scadenza_lotto", "2016-05-31"}});
  }
  AddVaccination(form(), {{"id", "quote"},
                          {"Data", "2015-10-06"},
                          {"CodiceFiscale", "\"VRDNNA50C41H501"},
                          {"Tipo", "0005"},
                          {"Minsan", "026\"08901"},
                          {"numero_lotto", "\"AB;12"},
                          {"data_scadenza_lotto", "2016-05-31"}});
  ASSERT_TRUE(save("regione.csv").done());
  const std::string bytes = FileBytes(out("regione.csv"));
  const std::vector<CsvRecord> records = ReadCsvRecords(bytes);
  ASSERT_EQ(records.size(), 1u + 0x20 + 1u) << bytes;
  for (const CsvRecord& record : records)
    EXPECT_EQ(record.size(), 29u) << record[0];
  for (int c = 0; c < 0x20; ++c)
    EXPECT_EQ(records[1 + c][9], "L X") << c;
  const CsvRecord& quoted = records.back();
  EXPECT_EQ(quoted[2], " VRDNNA50C41H501");
  EXPECT_EQ(quoted[8], "026 08901");
  EXPECT_EQ(quoted[9], " AB 12");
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
    // After the question about the rows without a lot, when it came that far.
    ASSERT_FALSE(desktop_.boxes().empty());
    EXPECT_EQ(desktop_.boxes().back().text, c.text);
    EXPECT_EQ(desktop_.boxes().back().caption, "Errore");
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
  ASSERT_EQ(desktop_.boxes().size(), 2u);  // the question about the rows without a lot first
  EXPECT_EQ(desktop_.boxes()[1].text, "Errore in salva file csv (" + out("regione.csv") + ")");
  EXPECT_EQ(FileBytes(out("regione.csv")), "the upload of last week");
  EXPECT_EQ(listing(), std::vector<std::string>{"regione.csv"});
}

}  // namespace
}  // namespace reports_test
