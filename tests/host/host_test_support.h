// What the host tests share: an installation with zorvapat.exe and the
// practice database, and a client logged in as doctor "rossi".
#ifndef VACCINAZIONI_TESTS_HOST_HOST_TEST_SUPPORT_H_
#define VACCINAZIONI_TESTS_HOST_HOST_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "host/practice.h"
#include "platform/zorvane_server.h"
#include "support/test_installation.h"

namespace host_test {

class PracticeTest : public ::testing::Test {
 protected:
  PracticeTest() {
    installation_.install_from_build("zorvapat.exe");
    practice::fill(db_);
  }

  std::string executable() const { return installation_.directory() + "zorvapat.exe"; }

  // A new server process; logged in as rossi unless told otherwise.
  std::unique_ptr<platform::ZorvaneServer> start(bool login = true) {
    auto server = std::make_unique<platform::ZorvaneServer>(executable(), std::chrono::seconds(10));
    if (login) {
      EXPECT_EQ(server->call("connetti", {practice::kLogin, practice::kPassword}), "");
    }
    return server;
  }

  // The server of the test, started at first use.
  platform::ZorvaneServer& server() {
    if (server_ == nullptr)
      server_ = start();
    return *server_;
  }

  std::string call(const std::string& name, const std::vector<std::string>& args = {}) {
    return server().call(name, args);
  }

  // The error answer of a request; the server must still be running afterwards.
  std::string error_of(const std::string& name, const std::vector<std::string>& args = {}) {
    try {
      std::string result = server().call(name, args);
      ADD_FAILURE() << name << " answered \"" << result << "\" instead of an error";
    } catch (const platform::ZorvaneServerError& e) {
      EXPECT_FALSE(e.server_lost()) << e.what();
      EXPECT_TRUE(server().running());
      return e.what();
    }
    return "";
  }

  test_support::TestInstallation installation_;
  host_fixture::HostDatabase db_{host_fixture::database_file(installation_.directory())};
  std::unique_ptr<platform::ZorvaneServer> server_;
};

}  // namespace host_test

#endif  // VACCINAZIONI_TESTS_HOST_HOST_TEST_SUPPORT_H_
