// The eligible run as a whole: what it asks the host, the rows it writes
// field by field, the latest vaccination, the window during and after the
// run, the host objects it leaves behind, and a host that fails under it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "eligible/eligible_fixture.h"
#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/zorvane_server.h"

namespace {

using eligible_test::EligibleTest;
using eligible_test::kDoctorFiscalCode;

// Every field of every row, in the order the rows were added.
std::vector<std::string> Rows(const TDataSet& pazienti) {
  TDataSet table = pazienti;
  table.SetIndexFieldNames("");
  std::vector<std::string> rows;
  for (int i = 0; i < table.RecordCount(); ++i) {
    std::string row;
    for (int f = 0; f < table.FieldCount(); ++f)
      row += table.DisplayText(i, f) + "|";
    rows.push_back(row);
  }
  return rows;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class EligibleRun : public EligibleTest {
 protected:
  std::string trace_log() const { return ReadFile(zd_tools::log_directory() + "zorvapat.log"); }

  // Three patients kept, walked in this order: Abate (age), Bruni (an
  // exemption, vaccinated twice), Conti (a diagnosis).
  void add_three_patients() {
    add_host_patient("P1", {{"cognome", "Bruni"}});
    add_exemption("P1", "M048");
    add_vaccination("P1", "0005", "2015-10-05");
    add_vaccination("P1", "IADV", "2015-11-12");
    add_host_patient("P2", {{"cognome", "Abate"}, {"data_nascita", "1941-07-02"}});
    add_host_patient("P3", {{"cognome", "Conti"}, {"sesso", "M"}});
    add_problem("P3", "493.9", "Asma bronchiale");
  }
};

// --- preparation and completion -----------------------------------------------

TEST_F(EligibleRun, NoPatientStillEnablesTheOutputs) {
  open();
  form().btn_Salva.Enabled = true;
  const TCommandResult result = run();
  TForm1& w = form();
  EXPECT_TRUE(result.done());
  EXPECT_EQ(result.rows_walked, 0);
  EXPECT_EQ(result.rows_kept, 0);
  EXPECT_EQ(w.PazientiDS.TotalRowCount(), 0);
  EXPECT_EQ(w.FNumPazienti, 0);
  EXPECT_TRUE(w.GridPazienti.Visible);
  EXPECT_FALSE(w.GridVaccini.Visible);
  for (TButton* b : {&w.btn_StampaVaccinabili, &w.btn_Salva_Vaccinabili}) {
    EXPECT_TRUE(b->Visible);
    EXPECT_TRUE(b->Enabled);
  }
  for (TButton* b : {&w.btn_Salva, &w.btn_save, &w.btn_save_csv}) {
    EXPECT_FALSE(b->Visible);
  }
  EXPECT_FALSE(w.btn_Salva.Enabled);
  EXPECT_EQ(w.btn_vaccinabili.Caption, "Vaccinabili");
  EXPECT_FALSE(screen_.wait_cursor());
  EXPECT_TRUE(screen_.boxes().empty());
  EXPECT_FALSE(w.InputLocked);
}

// The host lists the doctor's patients in care on the period's last day,
// alive then and under the national convention; the run passes over a death
// recorded after that day and walks on.
TEST_F(EligibleRun, WalksThePatientsInCareOnTheLastDayOfThePeriod) {
  const host_fixture::Row kOld = {{"data_nascita", "1940-01-01"}};
  const auto patient = [&](const char* id, const char* surname, host_fixture::Row fields) {
    fields.emplace_back("cognome", surname);
    fields.insert(fields.end(), kOld.begin(), kOld.end());
    add_host_patient(id, fields);
  };
  patient("P1", "Abate", {{"data_decesso", "2016-02-15"}});
  patient("P2", "Bruni", {});
  patient("P3", "Conti", {{"data_revoca", "2016-02-10"}});
  patient("P4", "Dini", {{"data_revoca", "2016-01-15"}});
  patient("P5", "Esposito", {{"data_scelta", "2016-02-10"}});
  patient("P6", "Fabbri", {{"data_decesso", "2016-01-31"}});
  patient("P7", "Galli", {{"convenzione_ssn", "P"}});
  patient("P8", "Monti", {{"titolare", "U000002"}});
  installation_.set_switch("log", "yes");
  open();
  const TCommandResult result = run();
  EXPECT_TRUE(result.done());
  EXPECT_EQ(result.rows_walked, 3);
  EXPECT_EQ(result.rows_kept, 2);
  EXPECT_EQ(fiscal_codes_in_order_added(), fiscal_code_of("P2") + "," + fiscal_code_of("P3"));
  EXPECT_NE(trace_log().find("ole_zorvapat.carica(titolare=U000001|alla_data=2016-01-31|"
                             "tipo_di_convenzione=S|non_deceduti|non_revocati, alfabetico) = 3;"),
            std::string::npos);
}

TEST_F(EligibleRun, ASecondRunStartsFromAnEmptyTable) {
  add_three_patients();
  open();
  run();
  const std::vector<std::string> first = Rows(form().PazientiDS);
  const TCommandResult again = run();
  EXPECT_EQ(again.rows_kept, 3);
  EXPECT_EQ(form().FNumPazienti, 3);
  EXPECT_EQ(Rows(form().PazientiDS), first);
}

// --- the rows -------------------------------------------------------------------

TEST_F(EligibleRun, EachRowHoldsWhatTheDatabaseHolds) {
  add_host_patient("P1", {{"nome", "Nicolò"}});
  add_problem("P1", "250.00", "Diabete mellito tipo II");
  add_host_patient("P2", {{"sesso", "M"},
                          {"data_nascita", "1935-11-30"},
                          {"via_piazza", "Viale dei Caduti della Grande Guerra e della Resistenza"},
                          {"numero_civico", "104"}});
  add_host_patient("P3", {{"data_nascita", "1950-02-01"},
                          {"via_piazza", ""},
                          {"numero_civico", ""},
                          {"cap", ""},
                          {"comune", ""},
                          {"sigla_provincia", ""},
                          {"telefono", ""},
                          {"email", ""}});
  // No birth date: over 60 by the year 1899, with no age shown.
  add_host_patient("P4", {{"data_nascita", ""}});
  open();
  EXPECT_EQ(run().rows_kept, 4);

  struct Expected {
    const char* id;
    const char* age;
    const char* band;
    const char* cat;
  };
  for (const Expected& e : {Expected{"P1", "35", "44", "2"}, Expected{"P2", "80", "65", "1"},
                            Expected{"P3", "65", "65", "1"}, Expected{"P4", "", "65", "1"}}) {
    SCOPED_TRACE(e.id);
    std::map<std::string, std::string> p = stored_patient(e.id);
    const int row = row_of(p["codice_fiscale"]);
    ASSERT_GE(row, 0);
    const std::string street = p["via_piazza"] + " " + p["numero_civico"];
    const std::string address =
        street + " " + p["cap"] + " " + p["comune"] + " (" + p["sigla_provincia"] + ")";
    EXPECT_EQ(text(row, "Cognome"), p["cognome"]);
    EXPECT_EQ(text(row, "Nome"), p["nome"]);
    EXPECT_EQ(text(row, "Sesso"), p["sesso"]);
    EXPECT_EQ(form().PazientiDS.Date(row, "DataNascita"),
              tools::string2date(p["data_nascita"], "yyyy-mm-dd"));
    EXPECT_EQ(text(row, "Telefono"), p["telefono"]);
    EXPECT_EQ(text(row, "Cellulare"), p["telefono_cellulare"]);
    EXPECT_EQ(text(row, "EMail"), p["email"]);
    EXPECT_EQ(text(row, "Indirizzo"), CutToWidth(address, 60));
    EXPECT_EQ(text(row, "Via"), CutToWidth(street, 60));
    EXPECT_EQ(text(row, "CAP"), p["cap"]);
    EXPECT_EQ(text(row, "Comune"), p["comune"]);
    EXPECT_EQ(text(row, "Età"), e.age);
    EXPECT_EQ(text(row, "Fascia"), e.band);
    EXPECT_EQ(text(row, "Cat"), e.cat);
    EXPECT_EQ(text(row, "DataVaccinazione"), "");
    EXPECT_EQ(text(row, "DataRifiuto"), "");
  }
  // The address of every part empty keeps its separators.
  EXPECT_EQ(text(row_of(fiscal_code_of("P3")), "Indirizzo"), "    ()");
  EXPECT_EQ(text(row_of(fiscal_code_of("P3")), "Via"), " ");
}

// The latest vaccination of the selected kind in the period, by anyone; no
// refusal, no planned record, no other kind, nothing outside the period.
TEST_F(EligibleRun, DataVaccinazioneIsTheLatestVaccinationOfTheKind) {
  add_host_patient("P1", {{"data_nascita", "1940-01-01"}});
  add_vaccination("P1", "0005", "2015-10-05");
  add_vaccination("P1", "IADV", "2015-11-12", {{"id_inoculatore_zd", "U000002"}});
  add_vaccination("P1", "0005", "2015-12-01", {{"vaccino_flag_vari", "X"}});
  add_vaccination("P1", "0005", "2016-01-10", {{"programmata", "1"}});
  add_vaccination("P1", "0005", "2016-02-01");
  add_vaccination("P1", "0005", "2015-08-30");
  add_vaccination("P1", "000Q", "2015-12-10");
  add_vaccination("P1", "001G", "2015-11-02");
  // A lower-case mark is no refusal.
  add_host_patient("P2", {{"data_nascita", "1940-01-01"}});
  add_vaccination("P2", "ISPL", "2015-09-20", {{"vaccino_flag_vari", "x"}});
  // Only a refusal.
  add_host_patient("P3", {{"data_nascita", "1940-01-01"}});
  add_vaccination("P3", "0005", "2015-10-01", {{"vaccino_flag_vari", "X"}});
  open();
  run();
  EXPECT_EQ(text(row_of(fiscal_code_of("P1")), "DataVaccinazione"), "2015-11-12");
  EXPECT_EQ(text(row_of(fiscal_code_of("P2")), "DataVaccinazione"), "2015-09-20");
  EXPECT_EQ(text(row_of(fiscal_code_of("P3")), "DataVaccinazione"), "");

  form().chk_pneumococcoClick();
  form().edt_Al.Date = *platform::encode_date(2016, 1, 31);
  run();
  EXPECT_EQ(text(row_of(fiscal_code_of("P1")), "DataVaccinazione"), "2015-12-10");
  EXPECT_EQ(text(row_of(fiscal_code_of("P2")), "DataVaccinazione"), "");
}

// DataRifiuto: the latest refusal of the kind in the period, unless a
// vaccination of the kind came after it.
TEST_F(EligibleRun, DataRifiutoIsTheLatestRefusalNoVaccinationFollowed) {
  const struct {
    const char* id;
    std::vector<std::pair<const char*, const char*>> records;  // date, mark
    const char* vaccinated;
    const char* refused;
  } cases[] = {
      {"P1", {{"2015-09-15", "X"}, {"2015-11-20", "X"}, {"2016-02-05", "X"}}, "", "2015-11-20"},
      {"P2", {{"2015-10-05", ""}, {"2015-12-01", "X"}}, "2015-10-05", "2015-12-01"},
      {"P3", {{"2015-09-10", "X"}, {"2015-11-02", ""}}, "2015-11-02", ""},
      {"P4", {{"2015-11-02", ""}, {"2015-11-02", "X"}}, "2015-11-02", "2015-11-02"},
      {"P5", {{"2015-11-02", "x"}}, "2015-11-02", ""},
      {"P6", {}, "", ""},
  };
  for (const auto& c : cases) {
    add_host_patient(c.id, {{"data_nascita", "1940-01-01"}});
    for (const auto& [date, mark] : c.records)
      add_vaccination(c.id, "0005", date, {{"vaccino_flag_vari", mark}});
  }
  // A refusal of another kind is none of this kind's.
  add_vaccination("P6", "000Q", "2015-11-02", {{"vaccino_flag_vari", "X"}});
  open();
  run();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int row = row_of(fiscal_code_of(c.id));
    EXPECT_EQ(text(row, "DataVaccinazione"), c.vaccinated);
    EXPECT_EQ(text(row, "DataRifiuto"), c.refused);
  }
}

// The refusal's date is read in the same walk: a refusal costs the requests
// a vaccination costs, one more than passing it over did.
TEST_F(EligibleRun, ARefusalCostsWhatAVaccinationCosts) {
  add_host_patient("P1", {{"data_nascita", "1940-01-01"}});
  add_vaccination("P1", "0005", "2015-10-05");
  open();
  run();  // reads the kind's code list, kept for the runs below
  std::uint64_t before = form().FSession->richieste();
  run();
  const std::uint64_t with_vaccination = form().FSession->richieste() - before;
  db_.exec("UPDATE vaccinazioni SET vaccino_flag_vari = 'X'");
  before = form().FSession->richieste();
  run();
  EXPECT_EQ(form().FSession->richieste() - before, with_vaccination);
  EXPECT_EQ(text(0, "DataRifiuto"), "2015-10-05");
}

// The cohorts typed for the pneumococcal kind make bands of their own.
TEST_F(EligibleRun, PneumococcalBandsFollowTheCohorts) {
  add_host_patient("P1", {{"data_nascita", "1952-06-01"}});
  add_exemption("P1", "M048");
  open(tvPneumococco);
  run();
  EXPECT_EQ(text(0, "Fascia"), "60");
  form().edt_coorte1.Text = "1952";
  run();
  EXPECT_EQ(text(0, "Fascia"), "63");
  EXPECT_EQ(text(0, "Età"), "63");
}

// --- the window during the run --------------------------------------------------

TEST_F(EligibleRun, TheCaptionCountsThePatientsWhileTheWindowIsStill) {
  add_three_patients();
  open();
  struct Seen {
    std::string caption, progress;
    bool locked, outputs_enabled, wait_cursor, progress_shown, cancellable;
  };
  std::vector<Seen> seen;
  screen_.on_events = [&] {
    TForm1& w = form();
    seen.push_back({w.btn_vaccinabili.Caption, w.Progress.Text, w.InputLocked,
                    w.btn_StampaVaccinabili.Enabled, screen_.wait_cursor(), w.Progress.Visible,
                    w.Progress.Cancellable});
  };
  run();
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].caption, std::to_string(i + 1) + " di 3");
    EXPECT_EQ(seen[i].progress, seen[i].caption) << "the fixed clock tells no time left";
    EXPECT_TRUE(seen[i].locked);
    EXPECT_FALSE(seen[i].outputs_enabled);
    EXPECT_TRUE(seen[i].wait_cursor);
    EXPECT_TRUE(seen[i].progress_shown);
    EXPECT_TRUE(seen[i].cancellable);
  }
  EXPECT_FALSE(form().Progress.Visible);
  EXPECT_EQ(form().btn_vaccinabili.Caption, "Vaccinabili");
  EXPECT_FALSE(form().InputLocked);
  EXPECT_FALSE(screen_.wait_cursor());
}

// "Annulla" while the third patient is shown: the walk stops before that
// patient as it stops for a lost host; the two patients before stay, with
// the outputs enabled as after any run, and one box says the user stopped it.
TEST_F(EligibleRun, AnnullaStopsTheWalkKeepingThePatientsBefore) {
  add_three_patients();
  add_host_patient("P4", {{"cognome", "Dini"}, {"data_nascita", "1940-01-01"}});
  open();
  screen_.stop_at_call(3);
  const TCommandResult result = run();
  TForm1& w = form();
  main_test::ExpectStoppedByTheUser(w, screen_, result);
  EXPECT_EQ(result.rows_walked, 2);
  EXPECT_EQ(result.rows_kept, 2);
  EXPECT_EQ(fiscal_codes_in_order_added(), fiscal_code_of("P2") + "," + fiscal_code_of("P1"));
  EXPECT_EQ(w.FNumPazienti, 2);
  EXPECT_EQ(w.btn_vaccinabili.Caption, "Vaccinabili");
  EXPECT_TRUE(w.btn_StampaVaccinabili.Enabled);
  EXPECT_TRUE(w.btn_Salva_Vaccinabili.Enabled);

  // The next run is whole.
  EXPECT_TRUE(run().done());
  EXPECT_EQ(w.FNumPazienti, 4);
}

// The grid lists the patients as the host's "alfabetico" walks them, case
// and accents ignored; so does a click on the "Cognome" title after another.
TEST_F(EligibleRun, TheGridListsThePatientsAlphabeticallyAsTheHost) {
  const char* surnames[] = {"Vitale", "de Santis", "\u00C8rcoli", "\u0160imi\u0107",
                            "Zanni",  "Abate",     "Esposito"};
  int n = 0;
  for (const char* surname : surnames)
    add_host_patient("P" + std::to_string(++n),
                     {{"cognome", surname}, {"data_nascita", "1940-01-01"}});
  open();
  ASSERT_TRUE(run().done());
  const std::vector<std::string> expected = {
      "Abate", "de Santis", "\u00C8rcoli", "Esposito", "\u0160imi\u0107", "Vitale", "Zanni"};
  TForm1& w = form();
  const auto surnames_shown = [&w] {
    std::vector<std::string> shown;
    for (int i = 0; i < w.PazientiDS.RecordCount(); ++i)
      shown.push_back(w.PazientiDS.Text(i, "Cognome"));
    return shown;
  };
  EXPECT_EQ(surnames_shown(), expected);
  TDataSet added = w.PazientiDS;
  added.SetIndexFieldNames("");
  std::vector<std::string> walked;
  for (int i = 0; i < added.RecordCount(); ++i)
    walked.push_back(added.Text(i, "Cognome"));
  EXPECT_EQ(walked, expected) << "the host walks them in the same order";

  w.GridTitleClick(w.GridPazienti, w.PazientiDS.FieldIndex("CodiceFiscale"));
  w.GridTitleClick(w.GridPazienti, w.PazientiDS.FieldIndex("Cognome"));
  EXPECT_EQ(surnames_shown(), expected);
}

// --- host objects -----------------------------------------------------------------

// Every dataset of a patient is destroyed before the host moves to the next
// patient, and none is left on the server when the run ends.
TEST_F(EligibleRun, TheServerHoldsNoObjectOfAFinishedRun) {
  add_three_patients();
  add_host_patient("P4", {{"cognome", "Dini"}});  // walked, not kept
  add_problem("P4", "401.9", "Ipertensione");
  installation_.set_switch("log", "yes");
  open();
  EXPECT_EQ(run().rows_walked, 4);

  const std::string log = trace_log();
  const std::regex call(
      R"(ole_zorvapat\.(new_object\(i_hl_dataset, \w+\) = ([^;]*)|destroy_object\(([^)]*)\) = |skip\(\)))");
  std::set<std::string> open_handles;
  std::vector<std::string> created;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), call); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (m[2].matched) {
      open_handles.insert(m[2]);
      created.push_back(m[2]);
    } else if (m[3].matched) {
      EXPECT_EQ(open_handles.erase(m[3]), 1u) << m[3];
    } else {
      EXPECT_TRUE(open_handles.empty()) << "an object outlives its patient";
    }
  }
  // Abate: the vaccinations; Bruni: exemptions, vaccinations; Conti:
  // exemptions, problems, vaccinations; Dini: exemptions, problems.
  EXPECT_EQ(created.size(), 8u);
  Tzd_wrap_zorvapat& session = *form().FSession;
  for (const std::string& handle : created)
    EXPECT_EQ(session.call_method_pipe(handle, "rowcount", ""), "") << handle << " is alive";
  // The question tells a live object from a destroyed one.
  const std::string live = session.new_object("i_hl_dataset", "esenzione");
  EXPECT_EQ(session.call_method_pipe(live, "rowcount", ""), "0");
  session.destroy_object(live);
}

// --- a host that fails under the run ---------------------------------------------

// A stand-in for zorvapat.exe that passes every frame to the real server
// except the n-th "skip", which it answers with an error of the given text
// (the file "skip_fallito": n on the first line, the text on the second).
void InstallSkipRefusingServer(const std::string& directory) {
  std::filesystem::rename(directory + "zorvapat.exe", directory + "zorvapat-reale.exe");
  const std::string path = directory + "zorvapat.exe";
  std::ofstream(path) << R"(#!/usr/bin/python3
import json, os, subprocess, sys
here = os.path.dirname(os.path.abspath(sys.argv[0]))
real = subprocess.Popen([os.path.join(here, "zorvapat-reale.exe")],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
with open(os.path.join(here, "skip_fallito")) as f:
    refused, text = f.read().split("\n", 1)
refused = int(refused)
skips = 0
for line in sys.stdin:
    if json.loads(line)["name"] == "skip":
        skips += 1
        if skips == refused:
            sys.stdout.write(json.dumps({"error": text}) + "\n")
            sys.stdout.flush()
            continue
    real.stdin.write(line.encode())
    real.stdin.flush()
    sys.stdout.write(real.stdout.readline().decode())
    sys.stdout.flush()
)";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// A failing skip ends the walk and the rows before stay. Only the end of
// the list after the last patient is the host's normal answer; any other
// failing skip leaves patients unwalked, and the run says it is incomplete.
struct SkipCase {
  const char* name;
  int refused;       // which skip fails
  std::string text;  // its error
  bool complete;
  const char* kept;  // the patients' rows, in the order added
};

class FailingSkip : public EligibleRun, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(FailingSkip, EndsTheWalkAndKeepsTheRows) {
  const SkipCase& c = GetParam();
  add_three_patients();
  InstallSkipRefusingServer(installation_.directory());
  std::ofstream(installation_.directory() + "skip_fallito") << c.refused << "\n" << c.text;
  open();
  const TCommandResult result = run();
  EXPECT_EQ(result.done(), c.complete);
  EXPECT_EQ(result.rows_walked, c.refused);
  std::string kept;
  for (const char* id : {"P2", "P1", "P3"}) {
    if (std::string(c.kept).find(id) != std::string::npos)
      kept += (kept.empty() ? "" : ",") + fiscal_code_of(id);
  }
  EXPECT_EQ(fiscal_codes_in_order_added(), kept);
  if (c.complete) {
    EXPECT_TRUE(screen_.boxes().empty());
  } else {
    ASSERT_EQ(screen_.boxes().size(), 1u);
    EXPECT_EQ(screen_.boxes()[0].caption, "Estrazione incompleta");
    EXPECT_EQ(screen_.boxes()[0].text, "Il server di Zorvane ha segnalato un errore (" + c.text +
                                           ") durante l'estrazione: le righe estratte sono "
                                           "incomplete.\nRipetere l'estrazione.");
  }
  EXPECT_TRUE(form().btn_StampaVaccinabili.Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingSkip,
    ::testing::Values(
        SkipCase{"EndOfTheListAfterTheLast", 3, "fine della lista dei pazienti", true, "P2 P1 P3"},
        SkipCase{"EndOfTheListTooSoon", 2, "fine della lista dei pazienti", false, "P2 P1"},
        SkipCase{"DatabaseErrorAfterTheLast", 3,
                 "database danneggiato: database disk image is malformed", false, "P2 P1 P3"}),
    [](const auto& info) { return std::string(info.param.name); });

class LostHost : public EligibleRun {
 protected:
  // Only the server process of this test, when there is one: pid_server()
  // is -1 while there is none, and kill(-1, ...) would reach every process
  // of the user. False when there was none.
  bool SignalTheServer(int signal) {
    const pid_t server = form().FSession->pid_server();
    if (server <= 0)
      return false;
    kill(server, signal);
    return true;
  }

  // The checks of a run that met a lost server: the rows kept are the first
  // rows of a complete run, field by field, none with the doctor's
  // identity; an incomplete run says so once.
  void ExpectAPrefixOf(const std::vector<std::string>& complete, const TCommandResult& result) {
    const std::vector<std::string> rows = Rows(form().PazientiDS);
    ASSERT_LE(rows.size(), complete.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i], complete[i]);
    for (const std::string& row : rows)
      EXPECT_EQ(row.find(kDoctorFiscalCode), std::string::npos) << row;
    EXPECT_EQ(result.rows_kept, static_cast<int>(rows.size()));
    EXPECT_EQ(form().FNumPazienti, static_cast<int>(rows.size()));
    EXPECT_EQ(form().btn_vaccinabili.Caption, "Vaccinabili");
    if (result.outcome == TCommandOutcome::kIncomplete) {
      ASSERT_EQ(screen_.boxes().size(), 1u);
      EXPECT_EQ(screen_.boxes()[0].caption, "Estrazione incompleta");
      EXPECT_EQ(result.message, screen_.boxes()[0].text);
    } else {
      EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
      EXPECT_EQ(rows, complete);
      EXPECT_TRUE(screen_.boxes().empty());
    }
  }

  // The server in use ends; the next one the session starts ends on reading
  // its `frame`-th request frame.
  void LoseTheNextServerAt(int frame) {
    db_.exec("INSERT OR REPLACE INTO proprieta_db VALUES ('termina_dopo_richieste', '" +
             std::to_string(frame) + "')");
    std::filesystem::remove(host_fixture::database_file(installation_.directory()) + ".terminato");
    SignalTheServer(SIGKILL);
  }
};

// The server ends at each request frame of a run in turn, from the login of
// the server the run starts with to the end of the walk.
TEST_F(LostHost, AtAnyRequestTheRowsKeptAreRightAndTheRunSaysItIsIncomplete) {
  add_three_patients();
  add_host_patient("P4", {{"cognome", "Berti"}, {"data_decesso", "2016-03-01"}});
  open();
  const std::uint64_t before = form().FSession->richieste();
  ASSERT_TRUE(run().done());
  const std::vector<std::string> complete = Rows(form().PazientiDS);
  ASSERT_EQ(complete.size(), 3u);
  // Two frames a request (the probe and the request), the login of the
  // server started at the beginning, and a few more.
  const int frames = static_cast<int>(2 * (form().FSession->richieste() - before)) + 10;

  int incomplete = 0;
  std::set<std::size_t> kept_when_incomplete;
  for (int frame = 1; frame <= frames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    LoseTheNextServerAt(frame);
    screen_.clear_records();
    const TCommandResult result = run();
    ExpectAPrefixOf(complete, result);
    if (result.outcome == TCommandOutcome::kIncomplete) {
      ++incomplete;
      kept_when_incomplete.insert(form().PazientiDS.TotalRowCount());
    }
  }
  RecordProperty("frames", frames);
  RecordProperty("incomplete", incomplete);
  // The loss fell in the walk at each patient, and after it at times.
  EXPECT_EQ(kept_when_incomplete, (std::set<std::size_t>{0, 1, 2, 3}));
  EXPECT_LT(incomplete, frames);

  // The program goes on: the next run, on a server that does not end, is whole.
  db_.exec("DELETE FROM proprieta_db WHERE nome = 'termina_dopo_richieste'");
  SignalTheServer(SIGKILL);
  screen_.clear_records();
  const TCommandResult again = run();
  EXPECT_TRUE(again.done());
  EXPECT_EQ(Rows(form().PazientiDS), complete);
}

TEST_F(LostHost, AHungServerEndsTheRunAtThatPatient) {
  add_three_patients();
  open();
  run();
  const std::vector<std::string> complete = Rows(form().PazientiDS);
  // Only the calls to the stopped server wait the shorter time, so a loaded
  // machine cannot time out the patient before it.
  screen_.on_events = [&] {
    if (form().btn_vaccinabili.Caption == "2 di 3") {
      form().FSession->set_tempo_limite(std::chrono::milliseconds(500));
      EXPECT_TRUE(SignalTheServer(SIGSTOP));
    }
  };
  const TCommandResult result = run();
  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  EXPECT_EQ(result.rows_walked, 2);
  ExpectAPrefixOf(complete, result);
  EXPECT_EQ(form().PazientiDS.TotalRowCount(), 1);

  screen_.on_events = nullptr;
  screen_.clear_records();
  form().FSession->set_tempo_limite(platform::ZorvaneServer::kDefaultTimeLimit);
  EXPECT_TRUE(run().done());
  EXPECT_EQ(Rows(form().PazientiDS), complete);
}

// The database fails under the run: a page of the patients' table damaged
// before it (the list cannot be loaded, and no empty list passes for the
// doctor's), or locked by another program at the second patient.
struct StorageCase {
  const char* name;
  enum Failure { kDamagedPage, kLocked } failure;
  const char* at;  // the caption at which the database fails; "" before the run
  std::string says;
  int kept;
};

class FailingDatabase : public LostHost, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(FailingDatabase, EndsTheRunSayingWhatHappened) {
  const StorageCase& c = GetParam();
  add_three_patients();
  open();
  ASSERT_TRUE(run().done());
  const std::vector<std::string> complete = Rows(form().PazientiDS);
  screen_.clear_records();
  const auto spoil = [&] {
    if (c.failure == StorageCase::kDamagedPage)
      db_.damage_page_holding(fiscal_code_of("P2"));
    else
      db_.lock();
  };
  if (*c.at == '\0')
    spoil();
  screen_.on_events = [&] {
    if (form().btn_vaccinabili.Caption == c.at)
      spoil();
  };
  const TCommandResult result = run();
  screen_.on_events = nullptr;
  if (c.failure == StorageCase::kLocked)
    db_.unlock();
  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  ExpectAPrefixOf(complete, result);
  EXPECT_EQ(result.rows_kept, c.kept);
  ASSERT_EQ(screen_.boxes().size(), 1u);
  EXPECT_EQ(screen_.boxes()[0].text, "Il server di Zorvane ha segnalato un errore (" + c.says +
                                         ") durante l'estrazione: le righe estratte sono "
                                         "incomplete.\nRipetere l'estrazione.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingDatabase,
    ::testing::Values(StorageCase{"DamagedPageOfThePatients", StorageCase::kDamagedPage, "",
                                  "database danneggiato: database disk image is malformed", 0},
                      StorageCase{"LockedAtTheSecondPatient", StorageCase::kLocked, "2 di 3",
                                  "database bloccato da un altro programma: database is locked",
                                  1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
