// What the dialog tests share: the scripted desktop, a host installation with
// zorvapat.exe, the logging library and the session trace switched on, a
// database built for the case, and sessions against it.
#ifndef VACCINAZIONI_TESTS_DIALOGS_DIALOG_FIXTURE_H_
#define VACCINAZIONI_TESTS_DIALOGS_DIALOG_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/zd_wrap_zorvapat.h"
#include "host/host_fixture.h"
#include "platform/scripted_desktop.h"
#include "support/test_installation.h"

namespace dialogs_test {

class HostTest : public ::testing::Test {
 protected:
  HostTest() {
    installation_.install_from_build("zorvapat.exe");
    installation_.install_from_build("ridodove.dll");
    installation_.set_switch("log", "yes");
  }

  // A doctor of region "130" who logs in as `login` with `password`.
  void add_doctor(const std::string& login, const std::string& password, const std::string& userid,
                  const std::string& tipo) {
    db_.add_user(login, password,
                 {{"userid", userid},
                  {"tipo_zorva", tipo},
                  {"codice_regionale", "R123"},
                  {"codice_fiscale", "RSSMRA60A01H501U"},
                  {"nome", "Mario"},
                  {"cognome", "Rossi"},
                  {"asl_di_convenzione", "201"},
                  {"codice_regione", "130"}});
  }
  // The same doctor, given the hash of the password (password_hash) instead.
  void add_doctor_with_hash(const std::string& login, const std::string& hash,
                            const std::string& userid, const std::string& tipo) {
    add_doctor(login, "", userid, tipo);
    db_.exec("UPDATE utenti SET password_hash = '" + hash + "' WHERE login = '" + login + "'");
  }

  std::unique_ptr<Tzd_wrap_zorvapat> new_session() {
    auto session = std::make_unique<Tzd_wrap_zorvapat>();
    session->set_tempo_limite(std::chrono::seconds(10));
    return session;
  }

  // The session trace written so far.
  std::string trace() const {
    std::ifstream file(installation_.directory() + "Temp/Log/zorvapat.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The trace lines of the requests to `member`, without their time stamps.
  std::vector<std::string> traced_calls(const std::string& member) const {
    std::vector<std::string> calls;
    std::stringstream lines(trace());
    std::string line;
    const std::string start = "ole_zorvapat." + member + "(";
    while (std::getline(lines, line)) {
      auto at = line.find(start);
      if (at != std::string::npos)
        calls.push_back(line.substr(at));
    }
    return calls;
  }

  platform::ScriptedDesktop desktop_;
  test_support::TestInstallation installation_;
  host_fixture::HostDatabase db_{host_fixture::database_file(installation_.directory())};
};

}  // namespace dialogs_test

#endif  // VACCINAZIONI_TESTS_DIALOGS_DIALOG_FIXTURE_H_
