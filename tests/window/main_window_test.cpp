// The main window without a screen: start-up, the kind switch and its
// button table, the vitamin-D view, what each command leaves on the
// buttons, the grids' title clicks, the general error display and the end
// of the program.
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "demo/installation.h"
#include "window/main_window_fixture.h"

namespace {

using main_test::MainWindowTest;

// --- start-up ---------------------------------------------------------------

struct PeriodCase {
  // The clock's month and day for this case; the year is always 2015.
  int month, day;
  int dal_year;  // the campaign starts on 31 August of this year
};

// Names each case as day/month in gtest's output.
void PrintTo(const PeriodCase& c, std::ostream* out) {
  *out << c.day << "/" << c.month;
}

class StartUpPeriod : public MainWindowTest, public ::testing::WithParamInterface<PeriodCase> {};

// The cases bracket the boundary. On 1 January and even on 31 August 2015 the campaign is the one
// that began on 31 August 2014. From 1 September it is 2015's, so the start date always lies
// before today.
TEST_P(StartUpPeriod, CampaignStartsOnTheLast31August) {
  const PeriodCase& c = GetParam();
  // The time is 9:30 rather than moment's default 10:00, so the edt_Al check shows the time of day
  // is kept, not just the date.
  platform::TDateTime started = moment(2015, c.month, c.day, 9, 30);
  platform::set_fixed_clock(started);
  // The clock is replaced before start because FormCreate reads the period from it.
  ASSERT_TRUE(start());
  EXPECT_EQ(form().edt_Dal.Date, *platform::encode_date(c.dal_year, 8, 31));
  EXPECT_EQ(form().edt_Al.Date, started);  // now, with its time of day
  EXPECT_EQ(form().FCampagna, std::to_string(c.dal_year));
  EXPECT_EQ(form().lbl_campagna.Caption, "Campagna vaccinale " + std::to_string(c.dal_year));
}

INSTANTIATE_TEST_SUITE_P(Days, StartUpPeriod,
                         ::testing::Values(PeriodCase{1, 1, 2014}, PeriodCase{8, 31, 2014},
                                           PeriodCase{9, 1, 2015}, PeriodCase{12, 31, 2015}));

TEST_F(MainWindowTest, StartUpReadsTheDoctorAndTheHost) {
  ASSERT_TRUE(start());
  TForm1& w = form();
  EXPECT_EQ(w.FUser.Cognome(), "Rossi");
  EXPECT_EQ(w.FUser.UserId(), "U000001");
  EXPECT_EQ(w.FCodiceRegione, "130");
  // This caption comes from rossi's region, "130"; AnotherRegionKeepsTheDatCaption shows "090"
  // getting "[DAT]". The button stays hidden and disabled until a run ends.
  EXPECT_EQ(w.btn_save_csv.Caption, "Salva [CSV]...");
  EXPECT_FALSE(w.btn_save_csv.Visible);
  EXPECT_FALSE(w.btn_save_csv.Enabled);
  EXPECT_TRUE(w.FHasTblAttributi);
  EXPECT_EQ(w.FTipoVaccino, tvInfluenza);
  EXPECT_FALSE(w.FFiltroVitD);
  EXPECT_FALSE(w.FNoVax);
  // -1 marks that no grid column is sorted yet; GridTitleClick sets it to the clicked field's
  // index.
  EXPECT_EQ(w.FColonnaOrdinata, -1);
  EXPECT_EQ(w.lbl_dottore.Caption, "Vaccinazioni eseguite da Rossi Mario cf: RSSMRA60A01G482X");
  // Every vaccine-code entry starts empty after start-up.
  for (const std::string& codes : w.FCodiciVaccino)
    EXPECT_EQ(codes, "");
  for (TButton* b :
       {&w.btn_Salva, &w.btn_save, &w.btn_StampaVaccinabili, &w.btn_Salva_Vaccinabili}) {
    EXPECT_FALSE(b->Enabled);
  }
  EXPECT_TRUE(w.btn_vaccinabili.Enabled);
  EXPECT_TRUE(w.GridVaccini.Visible);
  EXPECT_TRUE(w.GridPazienti.Visible);
  EXPECT_EQ(w.btn_save.Caption, "Salva Excel ...");
  EXPECT_EQ(w.btn_Salva_Vaccinabili.Caption, "Salva Excel...");
  EXPECT_FALSE(w.cbx_newmode.Visible);
  EXPECT_TRUE(w.cbx_newmode.Checked);
}

TEST_F(MainWindowTest, AnotherRegionKeepsTheDatCaption) {
  ASSERT_TRUE(start("bianchi"));
  EXPECT_EQ(form().FCodiceRegione, "090");
  EXPECT_EQ(form().btn_save_csv.Caption, "Salva [DAT]...");
}

TEST_F(MainWindowTest, HostWithoutTheAttributeTable) {
  // The property is set before start because FHasTblAttributi is read during start-up.
  db_.set_property("has_tbl_attributi", "0");
  ASSERT_TRUE(start());
  EXPECT_FALSE(form().FHasTblAttributi);
}

struct VersionCase {
  const char* version;  // "" removes zorvapat.exe after the login
  bool executor_choice;
};

// Prints the version, or a readable label for the empty-version case.
void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << (*c.version != '\0' ? c.version : "no server file");
}

class ExecutorChoice : public MainWindowTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ExecutorChoice, OfferedFromHostVersion13_39_46_128) {
  const VersionCase& c = GetParam();
  std::string server = installation_.directory() + "zorvapat.exe";
  if (*c.version != '\0')
    demo::set_file_version(server, c.version);
  else
    after_login_ = [server] { std::filesystem::remove(server); };
  ASSERT_TRUE(start());
  TForm1& w = form();
  EXPECT_EQ(w.FSceltaEsecutore, c.executor_choice);
  EXPECT_EQ(w.panelvaccinatore.Visible, c.executor_choice);
  EXPECT_EQ(w.rbEsecutore.Checked, c.executor_choice);
  // The two radios mirror each other: the executor is checked exactly when the choice is offered,
  // and the titolare otherwise.
  EXPECT_EQ(w.rbTitolare.Checked, !c.executor_choice);
  for (TRadioButton* rb : {&w.rbEsecutore, &w.rbTitolare}) {
    EXPECT_EQ(rb->Visible, c.executor_choice);
    EXPECT_EQ(rb->Enabled, c.executor_choice);
  }
  // rfind with position 0 compared to 0 is a starts-with test on the label's prefix.
  EXPECT_EQ(
      w.lbl_dottore.Caption.rfind(
          c.executor_choice ? "Vaccinazioni eseguite da " : "Vaccinazioni dei pazienti di ", 0),
      0u);
}

INSTANTIATE_TEST_SUITE_P(Versions, ExecutorChoice,
                         ::testing::Values(VersionCase{"13.39.46.127", false},
                                           VersionCase{"13.39.46.128", true},
                                           VersionCase{"14.0.0.0", true}, VersionCase{"", false}));

TEST_F(MainWindowTest, CancelledLoginEndsTheProgram) {
  // A wrong password makes OKClick fail, and the scripted user then cancels. The form ends up
  // terminated and one error box is shown.
  EXPECT_FALSE(start("rossi", "sbagliata"));
  EXPECT_TRUE(form().Terminated());
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "ERRORE: Dati Utente o Password non riconosciuti.");
}

TEST_F(MainWindowTest, NotATitolareIsRefused) {
  // The password is correct, so the refusal comes from the user's record and not from the login
  // check.
  EXPECT_FALSE(start("verdi"));
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "ERRORE: Procedura riservata ai soli medici titolari.");
}

// The host ends at each frame of the start-up in turn (the server's
// property 'termina_dopo_richieste'), from the login's first request to the
// last host property read after it: no window comes up, so no command can
// run for a doctor or a region read as blanks, and one box says why. With
// nothing lost the same start-up brings the window up.
TEST_F(MainWindowTest, AHostLostAtAnyFrameOfTheStartUpLeavesNoWindow) {
  // The first, undisturbed start only counts the requests a whole start-up makes.
  ASSERT_TRUE(start());
  // new and connetti, then a probe and a frame for each request.
  const int frames = 2 + 2 * static_cast<int>(form().FSession->richieste());
  RecordProperty("start_up_frames", frames);
  // This file is removed before each attempt, so every start begins without it.
  const std::string marker = installation_.directory() + "zorvane.db.terminato";
  for (int frame = 1; frame <= frames + 1; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Each pass rewrites the property with this pass's frame number, so the host ends after that
    // many frames.
    db_.exec("INSERT OR REPLACE INTO proprieta_db VALUES ('termina_dopo_richieste', '" +
             std::to_string(frame) + "')");
    std::filesystem::remove(marker);
    // Clearing the records makes boxes() count only this attempt's boxes.
    desktop_.clear_records();
    const bool started = start();
    // The extra pass is past the last frame, so nothing is lost, start-up must succeed, and no box
    // may appear.
    if (frame > frames) {
      EXPECT_TRUE(started);
      EXPECT_TRUE(desktop_.boxes().empty());
      continue;
    }
    EXPECT_FALSE(started);
    EXPECT_TRUE(form().Terminated());
    ASSERT_EQ(desktop_.boxes().size(), 1u);
    // The server ends on reading "new": it never started serving.
    const std::string says = frame == 1 ? "ERRORE: Impossibile avviare il server di Zorvane: "
                                        : "ERRORE: Impossibile leggere i dati di Zorvane: ";
    EXPECT_EQ(desktop_.boxes()[0].text.rfind(says, 0), 0u) << desktop_.boxes()[0].text;
  }
}

TEST_F(MainWindowTest, EsciClosesAndTheSessionEndsTheServer) {
  ASSERT_TRUE(start());
  // The server's pid is read while the session still exists.
  pid_t server = form().FSession->pid_server();
  ASSERT_GT(server, 0);
  form().btn_EsciClick();
  EXPECT_TRUE(form().CloseRequested);
  // Destroying the form ends the session, which has to end the server as well.
  form_.reset();
  errno = 0;
  // With WNOHANG, waitpid failing with ECHILD shows the pid is no longer an unreaped child. The
  // server was both ended and reaped, so no zombie is left.
  EXPECT_LT(waitpid(server, nullptr, WNOHANG), 0);
  EXPECT_EQ(errno, ECHILD);
}

// --- the kind switch ---------------------------------------------------------

// Expected state of a control after a kind click: "V"/"H" visible or hidden,
// "E"/"D" enabled or disabled; a missing letter leaves that property unchecked.
void expect_control(const TControl& control, const std::string& rule, const char* name) {
  // Each letter is checked on its own: "VD" checks both visibility and a disabled state, and an
  // empty rule checks nothing.
  if (rule.find('V') != std::string::npos) {
    EXPECT_TRUE(control.Visible) << name;
  }
  if (rule.find('H') != std::string::npos) {
    EXPECT_FALSE(control.Visible) << name;
  }
  if (rule.find('E') != std::string::npos) {
    EXPECT_TRUE(control.Enabled) << name;
  }
  if (rule.find('D') != std::string::npos) {
    EXPECT_FALSE(control.Enabled) << name;
  }
}

// A kind's click handler, the kind it must select, and one expect_control rule per button plus one
// for the cohort edits.
struct KindCase {
  void (TForm1::*click)();
  TTipoVaccino kind;
  const char *vaccinabili, *stampa, *salva_vaccinabili, *salva, *save, *save_csv, *cohorts;
};

// A case prints its kind number, plus "enabling the summary" when btn_Salva's rule does not end in
// "D", as with influenza's "VE".
void PrintTo(const KindCase& c, std::ostream* out) {
  *out << "kind " << static_cast<int>(c.kind) << (c.salva[1] == 'D' ? "" : " enabling the summary");
}

class KindSwitch : public MainWindowTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindSwitch, FollowsTheButtonTable) {
  const KindCase& c = GetParam();
  ASSERT_TRUE(start());
  TForm1& w = form();
  // From another kind, so that every kind is a change.
  if (c.kind == tvZoster)
    w.chk_covidClick();
  else
    w.chk_zosterClick();
  (w.*c.click)();
  EXPECT_EQ(w.FTipoVaccino, c.kind);
  expect_control(w.btn_vaccinabili, c.vaccinabili, "btn_vaccinabili");
  expect_control(w.btn_StampaVaccinabili, c.stampa, "btn_StampaVaccinabili");
  expect_control(w.btn_Salva_Vaccinabili, c.salva_vaccinabili, "btn_Salva_Vaccinabili");
  expect_control(w.btn_Salva, c.salva, "btn_Salva");
  expect_control(w.btn_save, c.save, "btn_save");
  expect_control(w.btn_save_csv, c.save_csv, "btn_save_csv");
  // The cohort box and its label show only for the pneumococcal kind. Their edits follow the
  // table's own rule.
  for (const TControl* cohort : {&w.gb_coorti, &w.lb_coorti}) {
    EXPECT_EQ(cohort->Visible, c.kind == tvPneumococco);
  }
  for (const TEdit* edit : {&w.edt_coorte1, &w.edt_coorte2}) {
    expect_control(*edit, c.cohorts, "cohort edit");
  }
}

// Influenza after zoster: "Riepilogo..." enabled by the vitamin-D switch
// (off), which runs after the table's "V D".
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindSwitch,
    ::testing::Values(
        KindCase{&TForm1::chk_influenzaClick, tvInfluenza, "VE", "V", "V", "VE", "", "VD", "HD"},
        KindCase{&TForm1::chk_influenza_vit_DClick, tvInfluenza, "VE", "H", "V", "VD", "", "VD",
                 "HD"},
        KindCase{&TForm1::chk_pneumococcoClick, tvPneumococco, "VE", "V", "V", "VD", "D", "HD",
                 "VE"},
        KindCase{&TForm1::chk_meningococcoClick, tvMeningococco, "HD", "H", "H", "VD", "D", "HD",
                 "HD"},
        KindCase{&TForm1::chk_tetanoClick, tvTetano, "HD", "H", "H", "VD", "D", "HD", "HD"},
        KindCase{&TForm1::chk_covidClick, tvCovid, "HD", "H", "H", "VD", "D", "HD", "HD"},
        KindCase{&TForm1::chk_zosterClick, tvZoster, "HD", "H", "H", "VD", "D", "HD", "HD"}));

// The kind radios are exclusive: checking one clears the one checked before.
TEST_F(MainWindowTest, OnlyTheClickedKindRadioIsChecked) {
  ASSERT_TRUE(start());
  form().chk_tetanoClick();
  EXPECT_TRUE(form().chk_tetano.Checked);
  EXPECT_FALSE(form().chk_influenza.Checked);
  form().chk_influenza_vit_DClick();
  EXPECT_TRUE(form().chk_influenza_vit_D.Checked);
  EXPECT_FALSE(form().chk_tetano.Checked);
}

// Three rows are added but one stays visible, while TotalRowCount and FNumVaccinazioni still count
// all three. The vitamin-D view hides rows without removing them.
TEST_F(MainWindowTest, VitaminDViewFiltersWithoutEmptying) {
  ASSERT_TRUE(start());
  TForm1& w = form();
  add_vaccination("Alfa", "65", "vit. D3");
  add_vaccination("Beta", "64", "VIT D");
  add_vaccination("Gamma", "65", "");
  add_patient("Delta", "1");
  w.chk_influenza_vit_DClick();
  EXPECT_TRUE(w.FFiltroVitD);
  EXPECT_EQ(w.ClientDSVaccini.TotalRowCount(), 3);
  ASSERT_EQ(w.ClientDSVaccini.RecordCount(), 1);
  EXPECT_EQ(w.ClientDSVaccini.Text(0, "Cognome"), "Alfa");
  EXPECT_EQ(w.FNumVaccinazioni, 3);
  EXPECT_FALSE(w.btn_Salva.Enabled);
  EXPECT_FALSE(w.btn_StampaVaccinabili.Visible);

  // Another kind empties both tables and leaves the vitamin-D switch as it was.
  w.chk_pneumococcoClick();
  EXPECT_EQ(w.ClientDSVaccini.TotalRowCount(), 0);
  EXPECT_EQ(w.PazientiDS.TotalRowCount(), 0);
  EXPECT_EQ(w.FNumVaccinazioni, 0);
  EXPECT_EQ(w.FNumPazienti, 0);
  EXPECT_TRUE(w.FFiltroVitD);
  // The filter is still installed after the switch, yet the next check shows a pneumococcal row
  // passes through it.
  EXPECT_TRUE(w.ClientDSVaccini.Filtered());

  // The pneumococcal rows are not filtered, whatever FFiltroVitD holds.
  add_vaccination("Epsilon", "60", "");
  EXPECT_EQ(w.ClientDSVaccini.RecordCount(), 1);

  // Back to influenza: emptied again, and "Riepilogo..." enabled on an empty grid.
  w.chk_influenzaClick();
  EXPECT_EQ(w.ClientDSVaccini.TotalRowCount(), 0);
  EXPECT_FALSE(w.FFiltroVitD);
  EXPECT_FALSE(w.ClientDSVaccini.Filtered());
  // "Riepilogo..." is enabled here even though the grid holds no rows.
  EXPECT_TRUE(w.btn_Salva.Enabled);
  EXPECT_TRUE(w.btn_StampaVaccinabili.Visible);
}

TEST_F(MainWindowTest, RefusalsNeverBecomeSummarisableOrUploadable) {
  // The four hooks are called in the order a refusals command uses them: CommandStarted(true),
  // RunStarted, RunEnded(true), CommandEnded.
  ASSERT_TRUE(start());
  TForm1& w = form();
  // What "Estrai NO VAX" leaves: refusals in the table, "Riepilogo..." disabled.
  w.VaccinationCommandStarted(true);
  w.VaccinationRunStarted();
  EXPECT_FALSE(w.btn_save_csv.Visible);
  add_vaccination("Alfa", "65", "vit D");
  w.VaccinationRunEnded(true);
  w.VaccinationCommandEnded();
  EXPECT_FALSE(w.btn_Salva.Enabled);
  EXPECT_FALSE(w.btn_save_csv.Visible);
  EXPECT_FALSE(w.btn_save_csv.Enabled);
  EXPECT_TRUE(w.btn_save.Enabled);

  // Moving between the two influenza views neither re-enables "Riepilogo..." nor empties the
  // table: the refusal row is still there.
  w.chk_influenza_vit_DClick();
  w.chk_influenzaClick();
  EXPECT_FALSE(w.btn_Salva.Enabled);
  EXPECT_EQ(w.ClientDSVaccini.TotalRowCount(), 1);
}

struct RunEndCase {
  const char* login;
  void (TForm1::*kind_click)();
  bool complete;
  bool csv_shown;
};

void PrintTo(const RunEndCase& c, std::ostream* out) {
  *out << c.login << (c.complete ? "" : ", run stopped part way,")
       << (c.csv_shown ? " with" : " without") << " the regional button";
}

class VaccinationRunEnd : public MainWindowTest,
                          public ::testing::WithParamInterface<RunEndCase> {};

// The regional button appears only when three conditions hold: rossi's region "130", an influenza
// view, and a complete run. bianchi's "090", the pneumococcal kind, or an incomplete run each hide
// it, while the other buttons stay enabled.
TEST_P(VaccinationRunEnd, RegionalButtonOnlyForACompleteInfluenzaRunIn130) {
  const RunEndCase& c = GetParam();
  ASSERT_TRUE(start(c.login));
  TForm1& w = form();
  (w.*c.kind_click)();
  // These two calls put the window in the vaccination view before the run's end is reported.
  w.ResetHeader();
  w.SelectView(true);
  w.VaccinationRunEnded(c.complete);
  EXPECT_EQ(w.VaccinationRunIncomplete, !c.complete);
  EXPECT_TRUE(w.btn_Salva.Enabled);
  EXPECT_TRUE(w.btn_save.Enabled);
  EXPECT_EQ(w.btn_save_csv.Visible, c.csv_shown);
  EXPECT_EQ(w.btn_save_csv.Enabled, c.csv_shown);
  EXPECT_TRUE(w.GridVaccini.Visible);
  EXPECT_FALSE(w.GridPazienti.Visible);
  EXPECT_FALSE(w.btn_StampaVaccinabili.Visible);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, VaccinationRunEnd,
    ::testing::Values(RunEndCase{"rossi", &TForm1::chk_influenzaClick, true, true},
                      RunEndCase{"rossi", &TForm1::chk_influenza_vit_DClick, true, true},
                      RunEndCase{"rossi", &TForm1::chk_pneumococcoClick, true, false},
                      RunEndCase{"bianchi", &TForm1::chk_influenzaClick, true, false},
                      RunEndCase{"rossi", &TForm1::chk_influenzaClick, false, false},
                      RunEndCase{"rossi", &TForm1::chk_influenza_vit_DClick, false, false}));

// The batch mode asks a window with no host what each command leaves on
// the buttons (ApplyVaccinationCommand, ApplyEligibleCommand); here each
// command runs for real, for every kind radio, and leaves the same.
TEST_F(MainWindowTest, CommandRulesLeaveTheButtonsAsTheCommandsDo) {
  ASSERT_TRUE(start());
  TForm1& w = form();
  // A real command handler, the button that launches it, and the batch rule expected to leave the
  // same state.
  struct Command {
    TCommandResult (TForm1::*click)();
    TButton TMainWindowState::*button;
    void (*rules)(TMainWindowState& window);
  };
  const Command commands[] = {
      {&TForm1::btn_CaricaClick, &TMainWindowState::btn_Carica,
       [](TMainWindowState& s) { s.ApplyVaccinationCommand(false); }},
      {&TForm1::btn_EstraiNoVaxClick, &TMainWindowState::btn_EstraiNoVax,
       [](TMainWindowState& s) { s.ApplyVaccinationCommand(true); }},
      {&TForm1::btn_vaccinabiliClick, &TMainWindowState::btn_vaccinabili,
       [](TMainWindowState& s) { s.ApplyEligibleCommand(); }},
  };
  const std::pair<const char*, void (TForm1::*)()> kinds[] = {
      {"influenza", &TForm1::chk_influenzaClick},
      {"influenza e vit. D", &TForm1::chk_influenza_vit_DClick},
      {"pneumococco", &TForm1::chk_pneumococcoClick},
      {"meningococco", &TForm1::chk_meningococcoClick},
      {"tetano", &TForm1::chk_tetanoClick},
      {"covid", &TForm1::chk_covidClick},
      {"zoster", &TForm1::chk_zosterClick},
  };
  const std::pair<const char*, TButton TMainWindowState::*> buttons[] = {
      {"btn_Carica", &TMainWindowState::btn_Carica},
      {"btn_EstraiNoVax", &TMainWindowState::btn_EstraiNoVax},
      {"btn_vaccinabili", &TMainWindowState::btn_vaccinabili},
      {"btn_Salva", &TMainWindowState::btn_Salva},
      {"btn_save", &TMainWindowState::btn_save},
      {"btn_save_csv", &TMainWindowState::btn_save_csv},
      {"btn_StampaVaccinabili", &TMainWindowState::btn_StampaVaccinabili},
      {"btn_Salva_Vaccinabili", &TMainWindowState::btn_Salva_Vaccinabili},
      {"btn_Copertura", &TMainWindowState::btn_Copertura},
  };
  int runs = 0;
  for (const auto& [kind, kind_click] : kinds) {
    for (const Command& command : commands) {
      (w.*kind_click)();
      // A command is skipped when the kind hides or disables its button; only reachable commands
      // are compared.
      if (!(w.*command.button).Visible || !(w.*command.button).Enabled)
        continue;
      ASSERT_TRUE((w.*command.click)().done()) << kind;
      ++runs;
      // This form is built with an empty login callback and is never started, so it has no host.
      // It copies only the region, which the regional button depends on.
      TForm1 fresh({});
      fresh.FCodiceRegione = w.FCodiceRegione;
      (fresh.*kind_click)();
      command.rules(fresh);
      for (const auto& [name, control] : buttons) {
        EXPECT_EQ((fresh.*control).Visible, (w.*control).Visible) << kind << " " << name;
        EXPECT_EQ((fresh.*control).Enabled, (w.*control).Enabled) << kind << " " << name;
      }
      EXPECT_EQ(fresh.GridVaccini.Visible, w.GridVaccini.Visible) << kind;
      EXPECT_EQ(fresh.GridPazienti.Visible, w.GridPazienti.Visible) << kind;
    }
  }
  // The count works out as follows. btn_Carica and btn_EstraiNoVax run for all 7 kinds, giving 14.
  // btn_vaccinabili runs for the 3 kinds whose table rule is "VE". That makes 17 runs in all.
  EXPECT_EQ(runs, 2 * 7 + 3);  // "Vaccinabili" for the influenza views and pneumococcal only
}

TEST_F(MainWindowTest, ColumnPresentationOfARun) {
  ASSERT_TRUE(start());
  TForm1& w = form();
  TDataSet& t = w.ClientDSVaccini;
  auto visible = [&t](const char* field) { return t.FieldState(t.FieldIndex(field)).visible; };
  w.chk_tetanoClick();
  // The flags are set by hand so the column rules can be exercised without a run.
  w.FNoVax = true;
  w.FUsaIVaccino = false;
  w.PresentVaccinationColumns();
  EXPECT_FALSE(visible("id"));
  EXPECT_FALSE(visible("idrow"));
  EXPECT_FALSE(visible("Fascia"));
  EXPECT_FALSE(visible("Categoria"));
  EXPECT_FALSE(visible("comune_residenza"));
  EXPECT_TRUE(visible("Dose"));
  EXPECT_FALSE(visible("Minsan"));
  EXPECT_TRUE(visible("no_vax"));
  EXPECT_FALSE(visible("Condizione Descrizione"));
  EXPECT_TRUE(visible("Cognome"));

  w.chk_influenzaClick();
  w.FNoVax = false;
  w.FUsaIVaccino = true;
  w.PresentVaccinationColumns();
  EXPECT_TRUE(visible("Fascia"));
  EXPECT_TRUE(visible("Categoria Descrizione"));
  EXPECT_FALSE(visible("Dose"));
  EXPECT_TRUE(visible("Lotto"));
  EXPECT_FALSE(visible("no_vax"));
  // With "i_vaccino" the host categories keep what the grid showed before.
  EXPECT_FALSE(visible("Condizione Descrizione"));

  // After a run ends, the patient and vaccination-identity fields are read-only and the clinical
  // ones stay editable. A later presentation clears this again, as the Cognome check shows.
  w.VaccinationRunEnded(true);
  auto read_only = [&t](const char* field) { return t.FieldState(t.FieldIndex(field)).read_only; };
  for (const char* field : {"Data", "Cognome", "Nome", "CodiceFiscale", "Sesso", "DataNascita",
                            "Telefono", "Cellulare", "Indirizzo", "EMail", "Fascia", "Tipo"}) {
    EXPECT_TRUE(read_only(field)) << field;
  }
  for (const char* field :
       {"Età", "Categoria", "Categoria Descrizione", "Minsan", "Farmaco", "Lotto", "Nota"}) {
    EXPECT_FALSE(read_only(field)) << field;
  }
  w.PresentVaccinationColumns();
  EXPECT_FALSE(read_only("Cognome"));
}

// --- grids ---------------------------------------------------------------------

TEST_F(MainWindowTest, TitleClicksOrderTheGridsTablesAndBoldOneTitle) {
  ASSERT_TRUE(start());
  TForm1& w = form();
  add_vaccination("Verdi", "65", "1");
  add_vaccination("Abate", "44", "2");
  add_vaccination("Verdi", "17", "3");
  add_vaccination("Abate", "65", "4");
  int cognome = w.ClientDSVaccini.FieldIndex("Cognome");
  int fascia = w.ClientDSVaccini.FieldIndex("Fascia");

  // The title is clicked for Fascia and then twice for Cognome. The repeated click does not
  // reverse the order, and only the last title clicked is bold.
  w.GridTitleClick(w.GridVaccini, fascia);
  w.GridTitleClick(w.GridVaccini, cognome);
  w.GridTitleClick(w.GridVaccini, cognome);
  EXPECT_EQ(w.GridVaccini.BoldTitles, std::set<int>{cognome});
  EXPECT_EQ(w.FColonnaOrdinata, cognome);
  std::vector<std::string> notes;
  for (int i = 0; i < w.ClientDSVaccini.RecordCount(); ++i)
    notes.push_back(w.ClientDSVaccini.Text(i, "Nota"));
  // Ascending by surname; equal surnames keep the order they were added in.
  EXPECT_EQ(notes, (std::vector<std::string>{"2", "4", "1", "3"}));

  add_patient("Rossi", "2");
  add_patient("Bruni", "1");
  add_patient("Conti", "2");
  int cat = w.PazientiDS.FieldIndex("Cat");
  EXPECT_EQ(w.PazientiDS.Text(0, "Cognome"), "Bruni");  // alphabetical by default
  // By Cat, Bruni (1) comes first, then Rossi and Conti (both 2) in the order they were added, not
  // alphabetically.
  w.GridTitleClick(w.GridPazienti, cat);
  EXPECT_EQ(w.PazientiDS.Text(0, "Cognome"), "Bruni");
  EXPECT_EQ(w.PazientiDS.Text(1, "Cognome"), "Rossi");
  EXPECT_EQ(w.PazientiDS.Text(2, "Cognome"), "Conti");
  EXPECT_EQ(w.GridPazienti.BoldTitles, std::set<int>{cat});
  EXPECT_EQ(w.FColonnaOrdinata, cat);
  // The other grid's bold title stays: one position serves both grids.
  EXPECT_EQ(w.GridVaccini.BoldTitles, std::set<int>{cognome});
}

TEST_F(MainWindowTest, EligibleViewShowsItsGridAndButtons) {
  ASSERT_TRUE(start());
  TForm1& w = form();
  // false selects the eligible-patients view; the vaccination view's save buttons are hidden
  // there.
  w.SelectView(false);
  EXPECT_FALSE(w.GridVaccini.Visible);
  EXPECT_TRUE(w.GridPazienti.Visible);
  EXPECT_FALSE(w.btn_save.Visible);
  EXPECT_FALSE(w.btn_Salva.Visible);
  EXPECT_FALSE(w.btn_save_csv.Visible);
  EXPECT_TRUE(w.btn_StampaVaccinabili.Visible);
  EXPECT_TRUE(w.btn_Salva_Vaccinabili.Visible);
  w.EligibleRunEnded();
  EXPECT_TRUE(w.btn_StampaVaccinabili.Enabled);
  EXPECT_TRUE(w.btn_Salva_Vaccinabili.Enabled);
}

// --- handlers --------------------------------------------------------------------

TEST_F(MainWindowTest, ExecutorChoiceRelabelsTheDoctor) {
  ASSERT_TRUE(start());
  // rbTitolare is passed as the sender, so the handler acts on its argument, not on the radio its
  // name refers to.
  form().rbEsecutoreClick(form().rbTitolare);
  EXPECT_TRUE(form().rbTitolare.Checked);
  EXPECT_FALSE(form().rbEsecutore.Checked);
  EXPECT_EQ(form().lbl_dottore.Caption,
            "Vaccinazioni dei pazienti di Rossi Mario cf: RSSMRA60A01G482X");
}

TEST_F(MainWindowTest, CohortEditsMarkAnUnusableYearWithoutABox) {
  ASSERT_TRUE(start());
  struct {
    const char* text;
    bool usable;
  } cases[] = {{"", true},      {"1950", true},  {"2015", true},
               {"2016", false}, {"1900", false}, {"19x0", false}};
  for (const auto& c : cases) {
    form().edt_coorte2.Text = c.text;
    form().edt_coorte2Change();
    EXPECT_EQ(form().edt_coorte2.Invalid.empty(), c.usable) << c.text;
  }
  EXPECT_TRUE(desktop_.boxes().empty());
}

TEST_F(MainWindowTest, AnEscapingErrorIsShownAndTheWindowGoesOn) {
  ASSERT_TRUE(start());
  bool locked_during = false;
  // Run locks input while the command runs and unlocks it even when the command throws. The
  // exception's message becomes both the result's message and a box captioned "Vaccinazioni".
  TCommandResult result = form().Run([&]() -> TCommandResult {
    locked_during = form().InputLocked;
    throw std::runtime_error("Can not write cells when file is closed");
  });
  EXPECT_TRUE(locked_during);
  EXPECT_FALSE(form().InputLocked);
  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  EXPECT_EQ(result.message, "Can not write cells when file is closed");
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Can not write cells when file is closed");
  EXPECT_EQ(desktop_.boxes()[0].caption, "Vaccinazioni");

  // A normal result passes through unchanged and opens no box, so the count stays at 1.
  result = form().Run([] { return TCommandResult{TCommandOutcome::kDone, {"a.xls"}, "ok"}; });
  EXPECT_TRUE(result.done());
  EXPECT_EQ(result.files, std::vector<std::string>{"a.xls"});
  EXPECT_EQ(desktop_.boxes().size(), 1u);
}

// --- FileVersionNumber ---------------------------------------------------------------

TEST_F(MainWindowTest, FileVersionNumberFoldsTheVersionMarker) {
  struct {
    std::string bytes;
    std::int32_t expected;
  } cases[] = {
      {std::string("MZ\0FILEVERSION=13.39.46.128\0\0", 29), 220671616},
      {std::string("FILEVERSION=13.39.46.127", 24), 220671615},
      {"FILEVERSION=1.2.3.256", (1 << 24) + (2 << 16) + (4 << 8) + 0},  // 256 carries
      {"FILEVERSION=255.255.255.255", -1},                              // wraps as 32 bits
      {"FILEVERSION=%s then FILEVERSION=1.0.0.0", 1 << 24},
      {"no marker at all", 0},
  };
  std::string file = installation_.directory() + "probe.exe";
  for (const auto& c : cases) {
    // The temporary stream is flushed and closed at the end of the statement, before the file is
    // read back.
    std::ofstream(file, std::ios::binary) << c.bytes;
    // The file is written into the installation directory but named here without a path, so names
    // are looked up there.
    EXPECT_EQ(TForm1::FileVersionNumber("probe.exe"), c.expected) << c.bytes;
  }
  // A file that does not exist gives 0, the same value as a file without a marker.
  EXPECT_EQ(TForm1::FileVersionNumber("missing.exe"), 0);
}

}  // namespace
