// A main window started on a small host installation: the scripted desktop,
// a fixed clock, a database with the doctors of the case, and a TForm1
// logged in through its login dialog.
#ifndef VACCINAZIONI_TESTS_WINDOW_MAIN_WINDOW_FIXTURE_H_
#define VACCINAZIONI_TESTS_WINDOW_MAIN_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_fixture.h"
#include "main/frmMain.h"
#include "platform/clock.h"
#include "platform/scripted_desktop.h"
#include "support/test_installation.h"

namespace main_test {

// Doctors of the small database: "rossi" (titolare, region "130"),
// "bianchi" (titolare, region "090"), "verdi" (not a titolare).
inline constexpr const char* kPassword = "segreta";

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // A day and time of the program's clock.
  static platform::TDateTime moment(int year, int month, int day, int hour = 10, int minute = 0);

  // Creates the window and runs FormCreate, logging in as `login`; the
  // dialog is cancelled when the login is refused. Returns FormCreate's result.
  bool start(const std::string& login = "rossi", const std::string& password = kPassword);

  // Appends a vaccination row with the given fields to ClientDSVaccini.
  void add_vaccination(const std::string& cognome, const std::string& fascia,
                       const std::string& nota);
  void add_patient(const std::string& cognome, const std::string& cat);

  TForm1& form() { return *form_; }

  test_support::TestInstallation installation_;
  host_fixture::HostDatabase db_{host_fixture::database_file(installation_.directory())};
  platform::ScriptedDesktop desktop_;
  std::unique_ptr<TForm1> form_;
  // Run by the login dialog after a successful OK, before the window goes on.
  std::function<void()> after_login_;
};

// After a run the user stopped ("Annulla"): one box, captioned "Estrazione
// incompleta", said so, the result carries its text, and the progress
// dialog is gone.
void ExpectStoppedByTheUser(const TForm1& window, const platform::ScriptedDesktop& screen,
                            const TCommandResult& result);

}  // namespace main_test

#endif  // VACCINAZIONI_TESTS_WINDOW_MAIN_WINDOW_FIXTURE_H_
