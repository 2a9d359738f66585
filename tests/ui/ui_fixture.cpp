/*
 * Builds the UI fixture for the Qt tests. The constructor points user-scope QSettings at the
 * test's temporary folder, installs the server executable and library, and records the last user
 * in the registry. Unless the test fills the database itself, it also adds the doctor and fixes
 * the clock. start then creates the main window and scripts the login dialog before calling Start.
 * add_vaccination appends rows straight into the form's table and redraws.
 */
#include "ui/ui_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "platform/clock.h"
#include "ui/login_dialog.h"

namespace ui_test {

UiTest::UiTest(bool with_doctor) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences_.path());
  installation_.install_from_build("zorvapat.exe");
  installation_.install_from_build("ridodove.dll");
  installation_.set_registry_value("SOFTWARE\\Brelloni", "ultimo_utente", "rossi");
  if (!with_doctor)
    return;
  db_.add_user("rossi", kPassword,
               {{"userid", "U000001"},
                {"tipo_zorva", "T"},
                {"codice_fiscale", "RSSMRA60A01G482X"},
                {"nome", "Mario"},
                {"cognome", "Rossi"},
                {"codice_regione", "130"}});
  platform::set_fixed_clock(*platform::encode_date(2015, 10, 20) +
                            *platform::encode_time(10, 0, 0));
}

UiTest::~UiTest() {
  window_.reset();
  platform::use_system_clock();
}

bool UiTest::start(const std::string& password) {
  window_ = std::make_unique<ui::MainWindow>(&desktop_);
  // OnModal only arms a polling timer here. The dialog is answered once Start shows it modally, so
  // this must be set up before Start is called.
  OnModal<ui::LoginDialog>([password](ui::LoginDialog* dialog) {
    dialog->findChild<QLineEdit*>("editPassword")->setText(QString::fromStdString(password));
    dialog->findChild<QPushButton*>("btnOK")->click();
  });
  if (!window_->Start())
    return false;
  window_->show();
  return true;
}

void UiTest::add_vaccination(const std::string& cognome, const std::string& categoria) {
  TDataSet& table = form().ClientDSVaccini;
  TRow row = table.NewRow();
  table.SetText(row, "Cognome", cognome);
  table.SetText(row, "Categoria", categoria);
  table.Append(std::move(row));
  form().FNumVaccinazioni++;
  window().Refresh();
}

}  // namespace ui_test
