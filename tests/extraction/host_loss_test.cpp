// "Estrai" when the host server is lost during the run: at an exact request
// of a row (the server's property 'termina_dopo_richieste'), hung, dead
// while the program was idle, or gone for good; and when its database fails
// under it: locked by another program, or a page of the patients' table
// damaged. The run must stop at that row, keep no row read across the
// failure, say once what happened and that it must be repeated, and leave
// the program able to run again. The user's "Annulla" stops it the same way.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>

#include "extraction/extraction_fixture.h"
#include "extraction/host_run.h"
#include "foundation/zd_tools.h"

namespace extraction_test {
namespace {

using host_fixture::hex_key;

// Four kept rows; the third is a child's (the second-dose search runs) by
// another professional (the prescriber is looked up).
class HostLoss : public ExtractionTest {
 protected:
  HostLoss() {
    installation_.set_switch("log", "yes");
    db_.insert("professionisti", {{"userid", kOtherId}, {"codice_fiscale", kOtherFiscalCode}});
    for (const char* id : {"P01", "P02", "P03", "P04"})
      add_patient(id, {{"data_nascita", id[2] == '3' ? "2010-04-04" : "1950-05-05"}});
    add_vaccination("V01", "P01", "2015-10-01");
    add_vaccination("V02", "P02", "2015-10-02");
    add_vaccination("V03", "P03", "2015-10-03", {{"id_inoculatore_zd", kOtherId}});
    add_vaccination("V04", "P04", "2015-10-04");
    // Before the period: found only by the second-dose search of the third row.
    add_vaccination("V00", "P03", "2015-08-20");
  }

  // The window started for the doctor's own patients, whoever vaccinated them.
  void start_for_titolare() {
    start_in_period();
    form().rbEsecutoreClick(form().rbTitolare);
  }

  // Starts the window and runs "Estrai" with nothing lost: its rows, and the
  // server calls of that session (login included), in order, as traced.
  void run_baseline() {
    const std::uintmax_t traced = trace_size();
    start_for_titolare();
    TCommandResult result = form().btn_CaricaClick();
    ASSERT_EQ(result.outcome, TCommandOutcome::kDone);
    ASSERT_EQ(kept_ids(), (std::vector<std::string>{"V01", "V02", "V03", "V04"}));
    // Every call answered, so each traced call is one frame the server read.
    ASSERT_EQ(form().FSession->ultimo_messaggio, "");
    baseline_ = table_texts();
    calls_ = server_calls(traced);
  }

  // The number, counted from 1 as the server counts the frames it reads, of
  // the first call holding `text` after the first call holding `after`.
  int call_number(const std::string& text, const std::string& after) const {
    size_t i = 0;
    while (i < calls_.size() && calls_[i].find(after) == std::string::npos)
      ++i;
    for (; i < calls_.size(); ++i) {
      if (calls_[i].find(text) != std::string::npos)
        return static_cast<int>(i) + 1;
    }
    ADD_FAILURE() << "no call " << text << " after " << after;
    return 0;
  }

  // Makes the next server started in the installation end (or with `hang`
  // stop answering) on reading frame n.
  void lose_at_frame(int n, bool hang = false) {
    db_.exec(
        "DELETE FROM proprieta_db WHERE nome IN "
        "('termina_dopo_richieste', 'si_blocca_dopo_richieste')");
    db_.set_property(hang ? "si_blocca_dopo_richieste" : "termina_dopo_richieste",
                     std::to_string(n));
    std::filesystem::remove(installation_.directory() + "zorvane.db.terminato");
  }

  // After a run stopped by the loss at the third row: the two rows before
  // stay, nothing read across the loss is kept, one box says so (`says`),
  // and the next run is whole.
  void expect_stopped_at_third_row(const TCommandResult& result,
                                   const std::string& says = extraction::kIncompleteText) {
    TForm1& w = form();
    EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
    EXPECT_EQ(result.rows_walked, 3);
    EXPECT_EQ(kept_ids(), (std::vector<std::string>{"V01", "V02"}));
    EXPECT_EQ(w.FNumVaccinazioni, 2);
    for (int i = 0; i < w.ClientDSVaccini.RecordCount(); ++i) {
      EXPECT_NE(w.ClientDSVaccini.Text(i, "CodiceFiscale"), kDoctorFiscalCode);
      EXPECT_NE(w.ClientDSVaccini.Text(i, "Cognome"), "Rossi");
    }
    ASSERT_EQ(events_.boxes().size(), 1u);
    EXPECT_EQ(events_.boxes()[0].caption, extraction::kIncompleteCaption);
    EXPECT_EQ(events_.boxes()[0].text, says);
    EXPECT_NE(events_.boxes()[0].kind & platform::MB_SYSTEMMODAL, 0u);
    EXPECT_EQ(result.message, says);
    EXPECT_EQ(w.btn_Carica.Caption, "Estrai");
    EXPECT_TRUE(w.btn_Carica.Enabled);
    EXPECT_TRUE(w.btn_save.Enabled);
    EXPECT_FALSE(events_.wait_cursor());

    events_.hook = nullptr;
    TCommandResult again = w.btn_CaricaClick();
    EXPECT_EQ(again.outcome, TCommandOutcome::kDone);
    EXPECT_EQ(table_texts(), baseline_);
    EXPECT_EQ(events_.boxes().size(), 1u);
  }

  // Runs `action` when the run reaches the third row.
  void at_third_row(const std::function<void()>& action) {
    events_.hook = [this, action] {
      if (form().btn_Carica.Caption == "3 di 4")
        action();
    };
  }

  void kill_server(int signal) { ::kill(form().FSession->pid_server(), signal); }

  std::vector<std::vector<std::string>> baseline_;

  static std::string trace_file() { return zd_tools::log_directory() + "zorvapat.log"; }
  static std::uintmax_t trace_size() {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(trace_file(), error);
    return error ? 0 : size;
  }
  // The traced calls of the server ("ole_zorvapat.get_error();", ...) after
  // the first `offset` bytes of the trace; not the creation and release of
  // the server object, which send nothing of their own.
  static std::vector<std::string> server_calls(std::uintmax_t offset) {
    std::ifstream in(trace_file());
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) {
      size_t at = line.find("ole_zorvapat.");
      if (at != std::string::npos && std::islower(static_cast<unsigned char>(line[at + 13])))
        calls.push_back(line.substr(at));
    }
    return calls;
  }

  std::vector<std::string> calls_;
};

// What a run stopped by a lost host left: for comparing one request at a
// time with requests sent together.
struct StoppedRun {
  TCommandOutcome outcome{};
  int rows_walked = 0;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> boxes;
  std::vector<std::string> calls;  // traced, each server's handles written "H"
  int restarts = 0;

  bool operator==(const StoppedRun&) const = default;
};

class LostInsideAGroup : public HostLoss {
 protected:
  StoppedRun run_stopped(bool announced, int frame, bool hang) {
    lose_at_frame(frame, hang);
    const std::uintmax_t traced = trace_size();
    start_for_titolare();
    form().FSession->set_annunci(announced);
    form().FSession->set_tempo_limite(std::chrono::milliseconds(hang ? 300 : 10000));
    const int restarts = form().FSession->riavvii();
    const size_t boxes = events_.boxes().size();
    const TCommandResult result = form().btn_CaricaClick();
    StoppedRun run;
    run.outcome = result.outcome;
    run.rows_walked = result.rows_walked;
    run.rows = table_texts();
    for (size_t i = boxes; i < events_.boxes().size(); ++i)
      run.boxes.push_back(events_.boxes()[i].caption + ": " + events_.boxes()[i].text);
    run.restarts = form().FSession->riavvii() - restarts;
    static const std::regex handle("[0-9A-F]{8}-[0-9]+");
    for (const std::string& call : server_calls(traced))
      run.calls.push_back(std::regex_replace(call, handle, "H"));
    return run;
  }
};

void PrintTo(const StoppedRun& run, std::ostream* out) {
  *out << run.rows_walked << " rows walked, " << run.rows.size() << " kept, " << run.calls.size()
       << " calls, " << run.restarts << " restarts";
}

// The third row's reads that travel together, each ended at each of its
// frames, and hung at one: the run stops at that row, with the same rows,
// the same box and the same trace as when every request goes alone.
TEST_F(LostInsideAGroup, StopsAsOneRequestAtATime) {
  run_baseline();
  // The groups of the third row: the care dates (three reads), the
  // patient's and the vaccination's fields (from the patient's id to the
  // professional who gave it), and the last four fields of the row.
  const int dates = call_number("leggi_attributo, data_esecuzione)", "setrow, 3)") - 1;
  const int fields = call_number("leggi_attributo(id_paziente_zd)", "setrow, 3)") - 1;
  const int fields_end = call_number(", id_inoculatore_zd)", "setrow, 3)");
  const int last = call_number("leggi_attributo, luogo_esecuzione)", "setrow, 3)") - 1;
  ASSERT_GT(dates, 0);
  ASSERT_EQ(fields, dates + 6);
  std::vector<std::pair<int, bool>> stops;
  for (int frame = dates; frame < dates + 6; ++frame)
    stops.emplace_back(frame, false);
  for (int frame : {fields, fields + 1, fields + 2, fields + 21, fields_end - 1, fields_end})
    stops.emplace_back(frame, false);
  for (int frame = last; frame < last + 8; ++frame)
    stops.emplace_back(frame, false);
  stops.emplace_back(fields + 15, true);
  for (const auto& [frame, hang] : stops) {
    SCOPED_TRACE((hang ? "hung at frame " : "ended at frame ") + std::to_string(frame));
    const StoppedRun one_at_a_time = run_stopped(false, frame, hang);
    EXPECT_EQ(one_at_a_time.outcome, TCommandOutcome::kIncomplete);
    EXPECT_EQ(one_at_a_time.rows_walked, 3);
    EXPECT_EQ(one_at_a_time.restarts, 1);
    EXPECT_EQ(run_stopped(true, frame, hang), one_at_a_time);
  }
}

// Where in the third row the server ends: the frame of the first call
// holding `call` after the third row's "setrow", moved by `offset`. On the
// probe that goes before a call (-1) the call is answered by the new server,
// whose current record is the doctor; on the call itself (0) it fails.
struct LossCase {
  const char* name;
  const char* call;
  int offset;
};

void PrintTo(const LossCase& c, std::ostream* out) {
  *out << c.name;
}

class LostAtAnExactRequest : public HostLoss, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LostAtAnExactRequest, StopsAtThatRowAndTheNextRunIsWhole) {
  const LossCase& c = GetParam();
  run_baseline();
  const int frame = call_number(c.call, "setrow, 3)") + c.offset;
  ASSERT_GT(frame, 0);
  lose_at_frame(frame);
  start_for_titolare();
  const int restarts = form().FSession->riavvii();
  TCommandResult result = form().btn_CaricaClick();
  EXPECT_EQ(form().FSession->riavvii(), restarts + 1);
  expect_stopped_at_third_row(result);
}

INSTANTIATE_TEST_SUITE_P(
    Points, LostAtAnExactRequest,
    ::testing::Values(LossCase{"setrow", "setrow, 3)", 0},
                      LossCase{"probe_of_select_single", "select_single(", -1},
                      LossCase{"probe_of_the_fiscal_code", "leggi_attributo(codice_fiscale)", -1},
                      LossCase{"surname", "leggi_attributo(cognome)", 0},
                      LossCase{"probe_of_the_birth_date", "leggi_attributo(data_nascita)", -1},
                      LossCase{"prescriber_lookup", ", carica, userid=", 0},
                      LossCase{"lot", "leggi_attributo, lotto)", 0},
                      LossCase{"second_dose_search", ", carica, codice=", 0},
                      // The call before the probe of the fourth row's "setrow".
                      LossCase{"last_call_of_the_row", "setrow, 4)", -2}),
    [](const auto& info) { return std::string(info.param.name); });

// "Annulla" while the third row is shown stops the walk as a lost host
// does, before that row is read: the rows before stay, one box says the
// user stopped the run, the regional file is not offered, and the next run
// is whole. The dialog counted the rows and offered "Annulla" until then.
TEST_F(HostLoss, AnnullaStopsTheRunBeforeTheRowShown) {
  run_baseline();
  events_.clear_records();
  std::vector<std::string> progress;
  events_.hook = [&] {
    if (form().Progress.Visible && form().Progress.Cancellable)
      progress.push_back(form().Progress.Text);
  };
  events_.stop_at_call(3);
  const TCommandResult result = form().btn_CaricaClick();
  TForm1& w = form();
  main_test::ExpectStoppedByTheUser(w, events_, result);
  EXPECT_EQ(result.rows_walked, 2);
  EXPECT_EQ(kept_ids(), (std::vector<std::string>{"V01", "V02"}));
  EXPECT_EQ(w.FNumVaccinazioni, 2);
  EXPECT_EQ(progress, (std::vector<std::string>{"1 di 4", "2 di 4", "3 di 4"}));
  EXPECT_EQ(w.btn_Carica.Caption, "Estrai");
  EXPECT_TRUE(w.btn_Carica.Enabled);
  EXPECT_TRUE(w.btn_save.Enabled);
  EXPECT_TRUE(w.btn_Salva.Enabled);
  EXPECT_TRUE(w.VaccinationRunIncomplete);
  EXPECT_FALSE(w.btn_save_csv.Visible || w.btn_save_csv.Enabled);
  EXPECT_FALSE(events_.wait_cursor());

  events_.hook = nullptr;
  EXPECT_TRUE(w.btn_CaricaClick().done());
  EXPECT_EQ(table_texts(), baseline_);
  EXPECT_EQ(events_.boxes().size(), 1u);
}

TEST_F(HostLoss, AHungServerStopsTheRunLikeALostOne) {
  run_baseline();
  // Only the calls of the hung server wait the shorter limit.
  at_third_row([this] {
    form().FSession->set_tempo_limite(std::chrono::milliseconds(300));
    kill_server(SIGSTOP);
  });
  TCommandResult result = form().btn_CaricaClick();
  form().FSession->set_tempo_limite(platform::ZorvaneServer::kDefaultTimeLimit);
  expect_stopped_at_third_row(result,
                              "Il server di Zorvane non ha risposto entro il tempo limite durante "
                              "l'estrazione: le righe estratte sono incomplete.\nRipetere "
                              "l'estrazione.");
}

// The failures of the database, with the reads of a row sent together
// (announced) and one at a time.
class DatabaseFailure : public HostLoss, public ::testing::WithParamInterface<bool> {};
class DamagedDatabase : public ExtractionTest, public ::testing::WithParamInterface<bool> {};

std::string ReadsSent(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "together" : "one_at_a_time";
}

INSTANTIATE_TEST_SUITE_P(Reads, DatabaseFailure, ::testing::Bool(), ReadsSent);
INSTANTIATE_TEST_SUITE_P(Reads, DamagedDatabase, ::testing::Bool(), ReadsSent);

// Another program holds the database while the third row is read: the
// host cannot make its patient current, and the patient before must not
// stand in for it.
TEST_P(DatabaseFailure, ADatabaseLockedByAnotherProgramStopsTheRun) {
  run_baseline();
  form().FSession->set_annunci(GetParam());
  at_third_row([this] { db_.lock(); });
  TCommandResult result = form().btn_CaricaClick();
  db_.unlock();
  expect_stopped_at_third_row(
      result,
      "Il server di Zorvane ha segnalato un errore (database bloccato da un altro programma: "
      "database is locked) durante l'estrazione: le righe estratte sono incomplete.\nRipetere "
      "l'estrazione.");
}

TEST_F(HostLoss, AServerThatCannotBeStartedAgainStopsTheRun) {
  run_baseline();
  const std::string server = installation_.directory() + "zorvapat.exe";
  at_third_row([this, server] {
    std::filesystem::rename(server, server + ".via");
    kill_server(SIGKILL);
  });
  TCommandResult result = form().btn_CaricaClick();
  EXPECT_FALSE(form().FSession->is_connesso());
  std::filesystem::rename(server + ".via", server);
  expect_stopped_at_third_row(result);
}

TEST_F(HostLoss, AServerLostWhileIdleIsStartedAgainWithoutABox) {
  run_baseline();
  const int restarts = form().FSession->riavvii();
  kill_server(SIGKILL);
  TCommandResult result = form().btn_CaricaClick();
  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(form().FSession->riavvii(), restarts + 1);
  EXPECT_EQ(table_texts(), baseline_);
  EXPECT_TRUE(events_.boxes().empty());
}

// A page of the patients' table damaged, as a failing disk leaves it: the
// host cannot make the patients on it current, and the patient before them
// must not stand in for them. Forty patients with long addresses fill
// several pages; one vaccination each, walked in the patients' order.
TEST_P(DamagedDatabase, ADamagedPageOfThePatientsStopsTheRunAtItsFirstPatient) {
  const auto two_digits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  for (int i = 1; i <= 40; ++i) {
    const std::string id = "P" + two_digits(i);
    add_patient(id, {{"codice_fiscale", "CF" + id + "ABCDEFGHIJK"},
                     {"via_piazza", "Via " + std::string(600, 'x')}});
    add_vaccination("V" + two_digits(i), id,
                    i <= 30 ? "2015-10-" + two_digits(i) : "2015-11-" + two_digits(i - 30));
  }
  start_in_period();
  // Selected by who vaccinated, so that only making a patient current reads the patients.
  ASSERT_TRUE(form().FSceltaEsecutore);
  form().rbEsecutoreClick(form().rbEsecutore);
  ASSERT_EQ(form().btn_CaricaClick().outcome, TCommandOutcome::kDone);
  const std::vector<std::vector<std::string>> complete = table_texts();
  ASSERT_EQ(complete.size(), 40u);

  db_.damage_page_holding("CFP20ABCDEFGHIJK");
  form().FSession->set_annunci(GetParam());
  const TCommandResult result = form().btn_CaricaClick();
  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  const std::vector<std::vector<std::string>> kept = table_texts();
  // Stopped at a patient of the damaged page, which is not the first one.
  ASSERT_GE(kept.size(), 1u);
  ASSERT_LT(kept.size(), 20u);
  EXPECT_EQ(result.rows_walked, static_cast<int>(kept.size()) + 1);
  RecordProperty("rows_kept_of_40", static_cast<int>(kept.size()));
  // Every row kept is the row of the complete run, identity and all.
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(kept[i], complete[i]) << "row " << i;
  const std::string says =
      "Il server di Zorvane ha segnalato un errore (database danneggiato: database disk image is "
      "malformed) durante l'estrazione: le righe estratte sono incomplete.\nRipetere "
      "l'estrazione.";
  ASSERT_EQ(events_.boxes().size(), 1u);
  EXPECT_EQ(events_.boxes()[0].caption, extraction::kIncompleteCaption);
  EXPECT_EQ(events_.boxes()[0].text, says);
  EXPECT_EQ(result.message, says);
}

// A normal answer of the host is no failure: a vaccination whose patient
// the host no longer has is kept as the host answers it, with no patient's
// data (not the data of the patient before), and the run goes on whole.
TEST_F(ExtractionTest, AVaccinationWhosePatientTheHostNoLongerHasIsNoFailure) {
  add_patient("P01");
  add_patient("P03");
  add_vaccination("V01", "P01", "2015-10-01");
  add_vaccination("V02", "P02", "2015-10-02");  // no such patient
  add_vaccination("V03", "P03", "2015-10-03");
  start_in_period();
  form().rbEsecutoreClick(form().rbEsecutore);
  const TCommandResult result = form().btn_CaricaClick();
  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(kept_ids(), (std::vector<std::string>{"V01", "V02", "V03"}));
  for (const char* name : {"id", "CodiceFiscale", "Cognome", "Nome"})
    EXPECT_EQ(field("V02", name), "") << name;
  EXPECT_EQ(field("V03", "Cognome"), "CognomeP03");
  EXPECT_TRUE(events_.boxes().empty());
}

}  // namespace
}  // namespace extraction_test

namespace extraction_test {
namespace {

// Each choice of the window changes which reads a row makes: the reads
// announced must be those the row then makes, or they go one at a time
// (and the server reads what nobody uses). The rows are those of a run
// whose requests all go alone.
struct AnnouncedRunCase {
  const char* name;
  bool no_vax;
  bool solo_asl;
  bool anche_non_in_carico;
  bool i_vaccino;
};

class AnnouncedReads : public HostLoss, public ::testing::WithParamInterface<AnnouncedRunCase> {};

TEST_P(AnnouncedReads, MatchTheReadsOfEachRowAndGiveTheSameRows) {
  const AnnouncedRunCase& c = GetParam();
  if (!c.i_vaccino)
    db_.set_property("has_i_vaccino", "0");
  add_vaccination("V05", "P04", "2015-10-05", {{"vaccino_flag_vari", "X"}});
  std::vector<std::vector<std::string>> rows[2];
  for (bool announced : {false, true}) {
    start_for_titolare();
    form().chk_solo_asl.Checked = c.solo_asl;
    form().cbx_anche_non_in_carico.Checked = c.anche_non_in_carico;
    Tzd_wrap_zorvapat& session = *form().FSession;
    session.set_annunci(announced);
    const TCommandResult result =
        c.no_vax ? form().btn_EstraiNoVaxClick() : form().btn_CaricaClick();
    EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
    EXPECT_GT(result.rows_kept, 0);
    EXPECT_EQ(session.annunci_lasciati(), 0u);
    rows[announced] = table_texts();
  }
  EXPECT_EQ(rows[true], rows[false]);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, AnnouncedReads,
    ::testing::Values(AnnouncedRunCase{"estrai", false, false, false, true},
                      AnnouncedRunCase{"no_vax", true, false, false, true},
                      AnnouncedRunCase{"solo_asl", false, true, false, true},
                      AnnouncedRunCase{"anche_non_in_carico", false, false, true, true},
                      AnnouncedRunCase{"older_host_without_i_vaccino", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace extraction_test
