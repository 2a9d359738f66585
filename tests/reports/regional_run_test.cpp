// "Salva [CSV]..." after "Estrai" on a small practice: who gave each dose
// (the doctor, a nurse and a substitute who are users of the host, a
// vaccination centre and the health authority known without a login, nobody
// recorded), a host that cannot say it, and a run that stopped part way
// (the server lost, or the user's "Annulla").
#include <signal.h>

#include <map>
#include <memory>
#include <ostream>
#include <utility>

#include "extraction/host_run.h"
#include "reports/csv_reader.h"
#include "reports/regional_file.h"
#include "reports/reports_fixture.h"

namespace reports_test {
namespace {

constexpr const char* kNurseCF = "CCCNNA80A41G482S";
constexpr const char* kSubstituteCF = "FRRCHR85B45G482T";
constexpr const char* kCentreCF = "SNTLNE75D45G482W";
constexpr const char* kAuthorityCF = "MRNLCU70C10G482Y";

// Who the file names as operator, in Windows-1252 as it writes names.
struct Operator {
  const char* fiscal_code;
  const char* nome;
  const char* cognome;
};

constexpr Operator kDoctor = {"NCCGNN62M10G482K", "Giovanni", "Niccol\xF2"};  // "medico"
constexpr Operator kNurse = {kNurseCF, "Anna", "Ciccone"};
constexpr Operator kSubstitute = {kSubstituteCF, "Chiara", "Ferrante"};

// A test in a desktop that kills the host server when the run reaches a row.
class ServerKiller : public platform::ScriptedDesktop {
 public:
  ServerKiller(TForm1& window, std::string caption)
      : window_(window), caption_(std::move(caption)) {}

  bool process_events() override {
    const bool stop = ScriptedDesktop::process_events();
    if (!killed_ && window_.btn_Carica.Caption == caption_) {
      ::kill(window_.FSession->pid_server(), SIGKILL);
      killed_ = true;
    }
    return stop;
  }

 private:
  TForm1& window_;
  std::string caption_;
  bool killed_ = false;
};

class RegionalRunTest : public ReportsTest {
 protected:
  RegionalRunTest() {
    db_.add_user("infermiera", main_test::kPassword,
                 {{"userid", "U000005"},
                  {"tipo_zorva", "I"},
                  {"codice_fiscale", kNurseCF},
                  {"nome", "Anna"},
                  {"cognome", "Ciccone"}});
    db_.add_user("sostituto", main_test::kPassword,
                 {{"userid", "U000006"},
                  {"tipo_zorva", "S"},
                  {"codice_fiscale", kSubstituteCF},
                  {"nome", "Chiara"},
                  {"cognome", "Ferrante"}});
    const host_fixture::Row professionals[] = {
        {{"userid", "U000006"},
         {"codice_fiscale", kSubstituteCF},
         {"cognome", "Ferrante"},
         {"nome", "Chiara"}},
        {{"userid", "VAC12"},
         {"codice_fiscale", kCentreCF},
         {"cognome", "Santoro"},
         {"nome", "Elena"}},
        {{"userid", "ASLPE00042"},
         {"codice_fiscale", kAuthorityCF},
         {"cognome", "Marini"},
         {"nome", "Luca"}},
    };
    for (const host_fixture::Row& row : professionals)
      db_.insert("professionisti", row);
    // One patient and one dose a day from 10 September, by each in turn.
    const char* performers[] = {"U000004",    "U000005", "VAC12",  "",
                                "ASLPE00042", "VAC12",   "U000006"};
    for (int i = 0; i < 7; ++i) {
      const std::string n = std::to_string(i + 1);
      db_.insert("pazienti", {{"id_paziente_zd", "P" + n},
                              {"titolare", "U000004"},
                              {"codice_fiscale", "PAZNTE50A0" + n + "G482X"},
                              {"cognome", "Paziente"},
                              {"nome", n},
                              {"data_nascita", "1950-01-01"},
                              {"data_scelta", "2000-01-01"}});
      db_.insert("vaccinazioni", {{"id_vaccino_zd", "V" + n},
                                  {"id_paziente_zd", "P" + n},
                                  {"codice_zd_vaccino", "0005"},
                                  {"data_esecuzione", "2015-09-1" + std::to_string(i)},
                                  {"codice_minsan", "026089019"},
                                  {"nome_farmaco", "Vaxigrip"},
                                  {"lotto", "AB12" + n},
                                  {"data_scadenza_lotto", "2016-06-30"},
                                  {"id_inoculatore_zd", performers[i]}});
    }
  }

  // The window of the doctor, after "Estrai" with the radio given.
  void extract(TRadioButton TMainWindowState::*radio) {
    ASSERT_TRUE(start("medico"));
    form().rbEsecutoreClick(form().*radio);
    ASSERT_TRUE(form().btn_CaricaClick().done());
  }

  TCommandResult save(const std::string& name) {
    practice_dialog("Pescara");
    desktop_.answer_file_dialog(out(name));
    return form().btn_save_csvClick();
  }
};

struct OperatorsCase {
  const char* name;
  TRadioButton TMainWindowState::*radio;
  std::map<std::string, Operator> operators;  // by the day of the dose, as written
  std::string left_out;                       // the box, "" when none
};

class RegionalOperators : public RegionalRunTest,
                          public ::testing::WithParamInterface<OperatorsCase> {};

// The operator columns name whoever gave the dose; the doctor's columns
// and the vaccinator type stay the doctor's.
TEST_P(RegionalOperators, NameWhoGaveEachDose) {
  const OperatorsCase& c = GetParam();
  extract(c.radio);
  desktop_.clear_records();
  const TCommandResult result = save("regione.csv");
  ASSERT_TRUE(result.done()) << result.message;

  const std::vector<CsvRecord> records = ReadCsvRecords(FileBytes(out("regione.csv")));
  ASSERT_EQ(records.size(), 1 + c.operators.size());
  for (std::size_t i = 1; i < records.size(); ++i) {
    const CsvRecord& r = records[i];
    ASSERT_EQ(r.size(), 29u);
    SCOPED_TRACE(r[5]);
    const auto expected = c.operators.find(r[5]);
    ASSERT_NE(expected, c.operators.end()) << "a dose left out is written";
    const Operator& op = expected->second;
    EXPECT_EQ((std::vector<std::string>{r[19], r[20], r[21], r[22]}),
              (std::vector<std::string>{op.fiscal_code, op.nome, op.cognome, "130201"}));
    EXPECT_EQ((std::vector<std::string>{r[24], r[25], r[26], r[27], r[28]}),
              (std::vector<std::string>{kDoctor.fiscal_code, kDoctor.nome, kDoctor.cognome,
                                        "130201", "3"}));
  }

  std::vector<std::string> boxes;
  for (const platform::ShownBox& box : desktop_.boxes()) {
    EXPECT_EQ(box.caption, "export vaccinazioni");
    boxes.push_back(box.text);
  }
  std::vector<std::string> expected_boxes = {"Salvato in " + out("regione.csv")};
  if (!c.left_out.empty())
    expected_boxes.insert(expected_boxes.begin(), c.left_out);
  EXPECT_EQ(boxes, expected_boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RegionalOperators,
    ::testing::Values(
        // "Estrai i miei pazienti vaccinati": the nurse and the substitute
        // by name, the row without a performer the doctor's, the vaccination
        // centre's two doses and the health authority's one left out.
        OperatorsCase{"TheDoctorsPatients",
                      &TMainWindowState::rbTitolare,
                      {{"10-09-2015", kDoctor},
                       {"11-09-2015", kNurse},
                       {"13-09-2015", kDoctor},
                       {"16-09-2015", kSubstitute}},
                      "Vaccinazioni lasciate fuori dal file perch\u00E9 eseguite da chi non \u00E8 "
                      "utente di Zorvane (enti che le trasmettono da s\u00E9 al registro "
                      "regionale): 3\n" +
                          std::string(kCentreCF) + ": 2\n" + kAuthorityCF + ": 1"},
        // "Estrai i pazienti vaccinati da me": the doctor's own doses, as ever.
        OperatorsCase{"VaccinatedByTheDoctor",
                      &TMainWindowState::rbEsecutore,
                      {{"10-09-2015", kDoctor}},
                      ""}),
    [](const ::testing::TestParamInfo<OperatorsCase>& info) {
      return std::string(info.param.name);
    });

// A host that cannot answer who gave the doses (its professionals' table
// lost after the run) writes no file with the doses guessed.
TEST_F(RegionalRunTest, AHostThatCannotSayWhoGaveTheDosesWritesNothing) {
  extract(&TMainWindowState::rbTitolare);
  db_.exec("DROP TABLE professionisti");
  desktop_.clear_records();
  const TCommandResult result = save("regione.csv");
  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, reports::kOperatorsUnknown);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Errore");
  EXPECT_TRUE(listing().empty());
}

// How a run stops at its third row: the server killed, or the user's
// "Annulla" in the progress dialog.
struct StopCase {
  const char* how;
  bool by_user;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.how;
}

class StoppedRun : public RegionalRunTest, public ::testing::WithParamInterface<StopCase> {};

// The two rows before stay in the grid, but the regional file is neither
// offered nor written; a whole run offers it again.
TEST_P(StoppedRun, RegionalFileNotOfferedAfterIt) {
  ASSERT_TRUE(start("medico"));
  form().rbEsecutoreClick(form().rbTitolare);
  {
    std::unique_ptr<platform::ScriptedDesktop> screen;
    if (GetParam().by_user) {
      screen = std::make_unique<platform::ScriptedDesktop>();
      screen->stop_at_call(3);
    } else {
      screen = std::make_unique<ServerKiller>(form(), "3 di 7");
    }
    EXPECT_EQ(form().btn_CaricaClick().outcome, TCommandOutcome::kIncomplete);
    ASSERT_EQ(screen->boxes().size(), 1u);
    EXPECT_EQ(screen->boxes()[0].caption, extraction::kIncompleteCaption);
    if (GetParam().by_user) {
      EXPECT_EQ(screen->boxes()[0].text, extraction::kStoppedText);
    }
  }
  EXPECT_EQ(form().FNumVaccinazioni, 2);
  EXPECT_FALSE(form().btn_save_csv.Visible);
  EXPECT_FALSE(form().btn_save_csv.Enabled);
  EXPECT_TRUE(form().btn_save.Enabled) << "the rows can still be saved as a workbook";

  desktop_.clear_records();
  practice_dialog("Pescara");
  const TCommandResult refused = form().btn_save_csvClick();
  EXPECT_EQ(refused.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, reports::kIncompleteRunNotUploaded);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Errore");
  EXPECT_EQ(practice_dialogs_shown(), 0);
  EXPECT_TRUE(desktop_.file_dialogs().empty());

  ASSERT_TRUE(form().btn_CaricaClick().done());
  EXPECT_TRUE(form().btn_save_csv.Visible && form().btn_save_csv.Enabled);
  EXPECT_TRUE(save("intero.csv").done());
  EXPECT_EQ(listing(), std::vector<std::string>{"intero.csv"});
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedRun,
                         ::testing::Values(StopCase{"server killed", false},
                                           StopCase{"Annulla", true}));

}  // namespace
}  // namespace reports_test
