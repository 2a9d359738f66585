// What the host answers the eligible run: the "alfabetico" patient list,
// whose order ignores letter case and accents, and the exemptions in force
// today.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "host/host_fixture.h"
#include "platform/alphabetical_order.h"
#include "platform/zorvane_server.h"
#include "support/test_installation.h"

namespace {

// Pairs an input text with the key that alphabetical_key must return for it.
struct KeyCase {
  const char* text;
  const char* key;
};

// Lets gtest name each parameter by its input text in failure output, rather than printing the
// struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << "'" << c.text << "'";
}

class AlphabeticalKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AlphabeticalKey, FoldsCaseAndAccents) {
  EXPECT_EQ(platform::alphabetical_key(GetParam().text), GetParam().key);
}

// Accented letters lose the accent and are uppercased (Èrcoli and èrcoli both give ERCOLI). Æ, ß
// and Œ expand to two letters, and Ł and Đ become L and D. Spaces and apostrophes are kept, and
// the empty text gives the empty key.
INSTANTIATE_TEST_SUITE_P(Texts, AlphabeticalKey,
                         ::testing::Values(KeyCase{"Èrcoli", "ERCOLI"}, KeyCase{"èrcoli", "ERCOLI"},
                                           KeyCase{"de Santis", "DE SANTIS"},
                                           KeyCase{"D'Àngelo", "D'ANGELO"},
                                           KeyCase{"Nicolò", "NICOLO"}, KeyCase{"Öztürk", "OZTURK"},
                                           KeyCase{"Łukasz Đokić", "LUKASZ DOKIC"},
                                           KeyCase{"Æsir Straße", "AESIR STRASSE"},
                                           KeyCase{"Œuvre", "OEUVRE"},
                                           // Other characters stay as they are.
                                           KeyCase{"Ζ×1€", "Ζ×1€"}, KeyCase{"", ""}));

// Accented initials sort with their base letter: Éboli < Ercole < Èrcoli because EBOLI < ERCOLE <
// ERCOLI. Names that differ only in case compare equal.
TEST(AlphabeticalOrder, AccentedInitialsSortWithTheirLetters) {
  EXPECT_LT(platform::compare_alphabetical("Èrcoli", "Zanni"), 0);
  EXPECT_LT(platform::compare_alphabetical("Ercole", "Èrcoli"), 0);
  EXPECT_LT(platform::compare_alphabetical("Éboli", "Ercole"), 0);
  EXPECT_EQ(platform::compare_alphabetical("De Santis", "de Santis"), 0);
  EXPECT_GT(platform::compare_alphabetical("Zanni", "Ùrsula"), 0);
}

// A server on a database of doctor "rossi" whose today is 20 October 2015.
class HostAnswers : public ::testing::Test {
 protected:
  // Installs the server executable and seeds the user "rossi" and the "oggi" property, which must
  // exist before call() first starts the server.
  HostAnswers() {
    installation_.install_from_build("zorvapat.exe");
    db_.add_user("rossi", "segreta", {{"userid", "U000001"}, {"tipo_zorva", "T"}});
    db_.set_property("oggi", "2015-10-20");
  }

  // Starts the server and logs in as rossi only on the first call, so a test can insert rows into
  // db_ before the server opens the database. Later calls reuse the same connection.
  std::string call(const std::string& name, const std::vector<std::string>& args = {}) {
    if (server_ == nullptr) {
      server_ = std::make_unique<platform::ZorvaneServer>(
          installation_.directory() + "zorvapat.exe", std::chrono::seconds(10));
      server_->call("connetti", {"rossi", "segreta"});
    }
    return server_->call(name, args);
  }

  void add_patient(const std::string& id, const std::string& surname, const std::string& name) {
    db_.insert(
        "pazienti",
        {{"id_paziente_zd", id}, {"titolare", "U000001"}, {"cognome", surname}, {"nome", name}});
  }

  test_support::TestInstallation installation_;
  // Built from installation_.directory(), so installation_ must stay declared, and thus
  // constructed, before db_.
  host_fixture::HostDatabase db_{host_fixture::database_file(installation_.directory())};
  // Declared last, so the server is destroyed before the database and the installation.
  std::unique_ptr<platform::ZorvaneServer> server_;
};

TEST_F(HostAnswers, AlfabeticoListsBySurnameThenNameWithoutRegardToCaseOrAccents) {
  add_patient("P1", "Zanni", "Ugo");
  add_patient("P2", "Èrcoli", "Anna");
  add_patient("P3", "de Santis", "Sara");
  add_patient("P4", "Ercole", "Bruno");
  add_patient("P5", "Abate", "Ìvo");
  add_patient("P6", "Abate", "Ilaria");
  add_patient("P7", "Éboli", "Carla");
  add_patient("P8", "De Santis", "Paolo");
  // "carica" returns the row count as text. Rows are then read from the first onward, moving with
  // "skip".
  const std::string count = call("carica", {"titolare=U000001", "alfabetico"});
  ASSERT_EQ(count, "8");
  std::string order = call("leggi_attributo", {"id_paziente_zd"});
  for (int i = 1; i < 8; ++i) {
    call("skip");
    order += "," + call("leggi_attributo", {"id_paziente_zd"});
  }
  // By key, ABATE ILARIA comes before ABATE IVO, and DE SANTIS PAOLO before DE SANTIS SARA, where
  // case is ignored and the name decides. Then come EBOLI, ERCOLE, ERCOLI and ZANNI.
  EXPECT_EQ(order, "P6,P5,P8,P3,P7,P4,P2,P1");
}

TEST_F(HostAnswers, ExemptionsInForceTodayHaveBegunAndNotExpired) {
  add_patient("P1", "Rossi", "Anna");
  struct Exemption {
    const char* code;
    const char* start;   // nullptr: no date
    const char* expiry;  // nullptr: no date
  };
  // Today is 2015-10-20, so a start up to today and an expiry from today on keep the exemption (A3
  // starts today, A5 expires today). A missing or empty date sets no bound (A1, A4). B1 and B2
  // start later, and B3 expired yesterday.
  const Exemption exemptions[] = {
      {"A1", nullptr, nullptr},           {"A2", "2015-10-19", nullptr},
      {"A3", "2015-10-20", nullptr},      {"B1", "2015-10-21", nullptr},
      {"B2", "2015-11-20", "2020-12-31"}, {"A4", "", ""},
      {"B3", nullptr, "2015-10-19"},      {"A5", "2010-01-01", "2015-10-20"},
      {"A6", nullptr, "2015-10-21"},
  };
  for (const Exemption& e : exemptions) {
    host_fixture::Row row = {{"id_paziente_zd", "P1"}, {"codice_zd_esenzione", e.code}};
    // A null date leaves the column out of the row instead of storing an empty string. A4 covers
    // the empty string.
    if (e.start != nullptr)
      row.emplace_back("data_inizio", e.start);
    if (e.expiry != nullptr)
      row.emplace_back("data_scadenza", e.expiry);
    db_.insert("esenzioni", row);
  }
  const std::string handle = call("new_object", {"i_hl_dataset", "esenzione"});
  // The patient id is passed through hex_key, with the filter name after a pipe.
  const std::string rows = call("call_method_pipe", {handle, "carica",
                                                     "codice=" + host_fixture::hex_key("P1") +
                                                         "|filtro_esenzioni_non_scadute"});
  std::string codes;
  // Dataset rows are 1-based, and each one is selected with setrow before its code is read.
  for (int row = 1; row <= std::stoi(rows); ++row) {
    call("call_method_pipe", {handle, "setrow", std::to_string(row)});
    codes += call("call_method_pipe", {handle, "leggi_attributo", "codice_zd_esenzione"}) + ",";
  }
  // The trailing comma is there because every code is appended with one.
  EXPECT_EQ(codes, "A1,A2,A3,A4,A5,A6,");
}

}  // namespace
