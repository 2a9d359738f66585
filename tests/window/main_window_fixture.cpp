/*
 * Builds the fixture shared by the main-window tests. The constructor installs the server files,
 * adds three users differing in region, type and personal fields, and fixes the clock. start
 * builds a TForm1 whose login callback plays the user with the given name and password, then runs
 * FormCreate. The add_ helpers feed rows straight into the form's tables and counters.
 * ExpectStoppedByTheUser checks what a run stopped by the user leaves on the screen and in the
 * result.
 */
#include "window/main_window_fixture.h"

#include "extraction/host_run.h"

#include "session/formLogin.h"

namespace main_test {

MainWindowTest::MainWindowTest() {
  installation_.install_from_build("zorvapat.exe");
  installation_.install_from_build("ridodove.dll");
  db_.add_user("rossi", kPassword,
               {{"userid", "U000001"},
                {"tipo_zorva", "T"},
                {"codice_fiscale", "RSSMRA60A01G482X"},
                {"nome", "Mario"},
                {"cognome", "Rossi"},
                {"codice_regione", "130"}});
  db_.add_user("bianchi", kPassword,
               {{"userid", "U000002"},
                {"tipo_zorva", "T"},
                {"codice_fiscale", "BNCLRA70B41F205Z"},
                {"nome", "Laura"},
                {"cognome", "Bianchi"},
                {"codice_regione", "090"}});
  // This user has a lowercase "t" where the other two have "T", and carries no name or fiscal
  // code. NotATitolareIsRefused expects its login to be refused.
  db_.add_user("verdi", kPassword,
               {{"userid", "U000003"}, {"tipo_zorva", "t"}, {"codice_regione", "130"}});
  // moment's defaults make this 10:00 on that day. Tests that need another instant replace the
  // clock before calling start.
  platform::set_fixed_clock(moment(2015, 10, 20));
}

MainWindowTest::~MainWindowTest() {
  form_.reset();
  platform::use_system_clock();
}

// Both encoders' results are dereferenced unchecked, so callers must pass a real calendar date and
// a time within the day.
platform::TDateTime MainWindowTest::moment(int year, int month, int day, int hour, int minute) {
  return *platform::encode_date(year, month, day) + *platform::encode_time(hour, minute, 0);
}

bool MainWindowTest::start(const std::string& login, const std::string& password) {
  // The callback stands in for the user at the login dialog. On a refused OK it presses Annulla,
  // so FormCreate sees a cancelled login. after_login_ runs only between a successful OK and the
  // callback's return.
  form_ = std::make_unique<TForm1>([this, login, password](TfrmLogin& dialog) {
    dialog.editUtente = login;
    dialog.editPassword = password;
    if (dialog.OKClick()) {
      if (after_login_)
        after_login_();
      return true;
    }
    dialog.AnnullaClick();
    return false;
  });
  // A repeated start replaces form_, destroying the earlier window once the new one is built. This
  // is what lets the frame loop restart from scratch.
  return form_->FormCreate();
}

void MainWindowTest::add_vaccination(const std::string& cognome, const std::string& fascia,
                                     const std::string& nota) {
  TDataSet& table = form().ClientDSVaccini;
  TRow row = table.NewRow();
  table.SetText(row, "Cognome", cognome);
  table.SetText(row, "Fascia", fascia);
  table.SetText(row, "Nota", nota);
  table.Append(std::move(row));
  // The counter is raised here to match the appended row. Unlike the Qt fixture's helper, nothing
  // redraws the window.
  form().FNumVaccinazioni++;
}

void MainWindowTest::add_patient(const std::string& cognome, const std::string& cat) {
  TDataSet& table = form().PazientiDS;
  TRow row = table.NewRow();
  table.SetText(row, "Cognome", cognome);
  table.SetText(row, "Cat", cat);
  table.Append(std::move(row));
  form().FNumPazienti++;
}

void ExpectStoppedByTheUser(const TForm1& window, const platform::ScriptedDesktop& screen,
                            const TCommandResult& result) {
  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  // The ASSERT ends the helper before boxes()[0] is read whenever the count is not exactly one.
  ASSERT_EQ(screen.boxes().size(), 1u);
  EXPECT_EQ(screen.boxes()[0].caption, extraction::kIncompleteCaption);
  EXPECT_EQ(screen.boxes()[0].text, extraction::kStoppedText);
  EXPECT_EQ(result.message, extraction::kStoppedText);
  EXPECT_FALSE(window.Progress.Visible);
}

}  // namespace main_test
