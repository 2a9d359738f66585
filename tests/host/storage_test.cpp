// zorvapat.exe when its database fails: a file that is missing or is no
// database, a database locked by another program, a damaged page of the
// patients' table. Each is answered as an error that says which, and a
// request that makes another patient current leaves none current when it
// fails, so that nobody reads the patient before as the one asked for.
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/host_test_support.h"
#include "platform/host_answers.h"

namespace {

using host_fixture::hex_key;
using host_test::PracticeTest;

// Fixture for every case below; the case functions receive it by reference and reach the server
// and the database only through the members it makes public.
class StorageTest : public PracticeTest {
 public:
  // For the cases' functions.
  using PracticeTest::call;
  using PracticeTest::db_;
  using PracticeTest::error_of;

  // The path of the database file in the installation; the Missing and NoDatabase cases remove or
  // overwrite this path, and the expected answers put it in place of their placeholder.
  std::string database() const { return host_fixture::database_file(installation_.directory()); }

  // The error answer of connetti on a new server.
  std::string login_error() {
    auto fresh = start(false);
    try {
      // A login that succeeds is returned as text starting with "logged in: ". EXPECT_EQ against
      // the expected error then fails and shows the server's answer, instead of the case passing
      // unnoticed.
      return "logged in: " + fresh->call("connetti", {practice::kLogin, practice::kPassword});
    } catch (const platform::ZorvaneServerError& e) {
      // The failure must come back as an error answer from a server that is still running. A lost
      // server would mean the cause was never reported as text.
      EXPECT_FALSE(e.server_lost()) << e.what();
      return e.what();
    }
  }
};

struct OpenCase {
  const char* name;
  std::function<void(StorageTest&)> spoil;
  std::string answer;  // "<database>" stands for the file's path
};

class DatabaseThatCannotBeRead : public StorageTest,
                                 public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DatabaseThatCannotBeRead, LoginIsAnsweredWithWhatFailed) {
  // The spoiling runs before any login, so connetti is the request that meets the broken database.
  GetParam().spoil(*this);
  std::string expected = GetParam().answer;
  // Only the first placeholder is replaced, and 10 is the length of "<database>". For example,
  // "database non trovato: <database>" becomes that prefix followed by the result of database().
  if (const std::size_t at = expected.find("<database>"); at != std::string::npos)
    expected.replace(at, 10, database());
  EXPECT_EQ(login_error(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseThatCannotBeRead,
    ::testing::Values(OpenCase{"Missing",
                               [](StorageTest& t) { std::filesystem::remove(t.database()); },
                               "database non trovato: <database>"},
                      OpenCase{"NoDatabase",
                               [](StorageTest& t) {
                                 std::filesystem::remove(t.database());
                                 // 4096 bytes of 'x' make a file that exists but is not a
                                 // database. Opening it must then give the "illeggibile" answer
                                 // rather than the "non trovato" one.
                                 std::ofstream(t.database()) << std::string(4096, 'x');
                               },
                               "database illeggibile: file is not a database"},
                      OpenCase{"Locked", [](StorageTest& t) { t.db_.lock(); },
                               "database bloccato da un altro programma: database is locked"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request that fails after P01 was made current.
struct FailedRequestCase {
  const char* name;
  std::function<std::string(StorageTest&)> fail;  // answers the error text
  std::string answer;                             // how that text begins
};

class FailedRequest : public StorageTest,
                      public ::testing::WithParamInterface<FailedRequestCase> {};

TEST_P(FailedRequest, LeavesNoPatientCurrent) {
  // P01 is made current and checked as Verdi first. The empty answers asserted later can then only
  // come from the failing request.
  call("select_single", {hex_key("P01")});
  ASSERT_EQ(call("leggi_attributo", {"cognome"}), "Verdi");
  const std::string error = GetParam().fail(*this);
  // Only the start of the error text is compared, so answers whose tail holds the database's own
  // detail still match.
  EXPECT_EQ(error.compare(0, GetParam().answer.size(), GetParam().answer), 0) << error;
  // Once no patient is current, each of these reads must answer an empty value, not the previous
  // patient's data.
  for (const char* attribute : {"id_paziente_zd", "codice_fiscale", "cognome", "nome"})
    EXPECT_EQ(call("leggi_attributo", {attribute}), "") << attribute;
  EXPECT_EQ(call("risultato_accertamento", {"3550", "-1"}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRequest,
    ::testing::Values(
        FailedRequestCase{
            "PatientNotFound",
            [](StorageTest& t) { return t.error_of("select_single", {hex_key("P99")}); },
            std::string(host_answers::kPatientNotFound) + hex_key("P99")},
        FailedRequestCase{"KeyThatIsNoKey",
                          [](StorageTest& t) { return t.error_of("select_single", {"P01"}); },
                          "chiave non valida: P01"},
        FailedRequestCase{"EndOfTheList",
                          [](StorageTest& t) {
                            // Loads the list of U000002 so that the skip that follows fails with
                            // the end-of-list answer.
                            t.call("carica", {"titolare=U000002", "alfabetico"});
                            return t.error_of("skip");
                          },
                          std::string(host_answers::kEndOfList)},
        FailedRequestCase{"ListWithUnknownCriteria",
                          [](StorageTest& t) {
                            // The criteria list holds a known criterion and an unknown one. The
                            // whole load must fail, naming only the unknown one.
                            return t.error_of("carica", {"titolare=U000001|ignoto", "alfabetico"});
                          },
                          "criterio sconosciuto: ignoto"},
        FailedRequestCase{"LockedDatabase",
                          [](StorageTest& t) {
                            t.db_.lock();
                            std::string error = t.error_of("select_single", {hex_key("P02")});
                            // The lock is released before returning, so the attribute reads in the
                            // test body are not answered with the lock error.
                            t.db_.unlock();
                            return error;
                          },
                          "database bloccato da un altro programma: database is locked"},
        FailedRequestCase{"DamagedPageOfThePatients",
                          [](StorageTest& t) {
                            // The page holding this fiscal code is damaged. Selecting P02 must
                            // read that page for the expected answer to come.
                            t.db_.damage_page_holding("VRDNNA50C41H501Z");
                            return t.error_of("select_single", {hex_key("P02")});
                          },
                          "database danneggiato: database disk image is malformed"},
        FailedRequestCase{"ListOnADamagedPage",
                          [](StorageTest& t) {
                            t.db_.damage_page_holding("VRDNNA50C41H501Z");
                            // The same damage met by a list load. Its answer is checked only up to
                            // "database danneggiato: ".
                            return t.error_of("carica", {"titolare=U000001", "alfabetico"});
                          },
                          "database danneggiato: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A dataset whose load fails keeps no rows of the load before it.
TEST_F(StorageTest, ADatasetWhoseLoadFailsHasNoRows) {
  const std::string handle = call("new_object", {"i_hl_dataset", "vaccino"});
  // carica answers a row count, so anything but "0" means the first load found rows. The later
  // count of "0" then shows that the failed load dropped them.
  ASSERT_NE(call("call_method_pipe", {handle, "carica", "codice=%"}), "0");
  ASSERT_NE(call("call_method_pipe", {handle, "leggi_attributo", "id_vaccino_zd"}), "");
  // Locking only around the second load makes it fail after a load that succeeded.
  db_.lock();
  const std::string error = error_of("call_method_pipe", {handle, "carica", "codice=%"});
  db_.unlock();
  EXPECT_EQ(error, "database bloccato da un altro programma: database is locked");
  EXPECT_EQ(call("call_method_pipe", {handle, "rowcount", ""}), "0");
  // With no rows left there is no current row, so reading an attribute is an error rather than an
  // empty value.
  EXPECT_EQ(error_of("call_method_pipe", {handle, "leggi_attributo", "id_vaccino_zd"}),
            "nessuna riga corrente");
}

}  // namespace
