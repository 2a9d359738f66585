// The host server against requests that try to make it work without end,
// grow without bound or tell who has an account: sql_into within its time and
// length limits, failures inside the dialect as SQL errors, and a login of an
// unknown user as costly as a wrong password.
#include <sodium.h>
#include <time.h>

#include "host/host_server.h"
#include "host/host_store.h"
#include "host/host_test_support.h"
#include "host/limited_child.h"

namespace {

using host_test::PracticeTest;

class SqlIntoLimitsTest : public PracticeTest {
 protected:
  std::string database() const { return host_fixture::database_file(installation_.directory()); }

  void add_municipality(const std::string& code, const std::string& name) {
    db_.insert("comu_diz", {{"tipo", "10"}, {"code1", code}, {"dbvdescr", name}});
  }

  // The value of one statement, or its error message.
  static std::string outcome(host::HostStore& store, const std::string& statement) {
    try {
      return "value: " + store.sql_into(statement);
    } catch (const host::HostError& e) {
      return std::string("error: ") + e.what();
    }
  }
};

TEST_F(SqlIntoLimitsTest, LikeStopsAtTheTimeLimit) {
  add_municipality("000001", std::string(1000000, 'a'));
  host::HostStore store(database());
  store.set_time_limit(std::chrono::milliseconds(200));
  // Every start in the text matches all of the pattern but its last letter:
  // some fifty billion steps inside one call of LIKE, where SQLite's
  // progress handler is never called.
  const std::string pattern = "%" + std::string(48999, 'a') + "b";
  EXPECT_EQ(outcome(store, "SELECT count(*) FROM comu_diz WHERE dbvdescr ilike '" + pattern + "'"),
            "error: errore SQL: interrupted");
  // The next statement runs within its own limit; it reads a short name, so
  // that a slow machine does not spend the limit on the long one.
  add_municipality("000002", "Acqui Terme");
  EXPECT_EQ(outcome(store,
                    "SELECT count(*) FROM comu_diz WHERE code1 = '000002' AND dbvdescr "
                    "ilike 'A%'"),
            "value: 1");
}

TEST_F(SqlIntoLimitsTest, ListStopsAtTheLengthLimitWhileItGrows) {
  if (!host_test::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  for (int i = 0; i < 7; ++i)
    add_municipality("00000" + std::to_string(i), "Comune " + std::to_string(i));
  add_municipality("000009", std::string(1 << 20, 'x'));
  // The long name comes 512 times: half a gigabyte for list() to build,
  // where SQLite refuses any result beyond 16 MB.
  auto run = [&] {
    host::HostStore store(database());
    return outcome(store,
                   "SELECT list(a.dbvdescr) FROM comu_diz a, comu_diz b, comu_diz c, comu_diz d");
  };
  EXPECT_EQ(host_test::run_with_memory_headroom(size_t{128} << 20, run),
            "error: errore SQL: string or blob too big");
}

TEST_F(SqlIntoLimitsTest, FailedAllocationInTheDialectIsAnErrorOfThatStatementOnly) {
  if (!host_test::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  add_municipality("000001", std::string(15 << 20, 'a'));
  // LIKE decodes the 15 MB name into 60 MB, more than the child may take.
  // The statement after it runs as usual: no time-limit handler is left
  // behind pointing at a statement that is over.
  auto run = [&] {
    host::HostStore store(database());
    std::string first = outcome(store, "SELECT count(*) FROM comu_diz WHERE dbvdescr ilike '%b%'");
    return first + " | " + outcome(store, "SELECT count(*) FROM comu_diz WHERE code1 = '000001'");
  };
  EXPECT_EQ(host_test::run_with_memory_headroom(size_t{40} << 20, run),
            "error: errore SQL: out of memory | value: 1");
}

// Processor time of this thread for one login, in seconds.
double login_cpu_seconds(host::HostServer& server, const std::string& user) {
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  std::string answer = server.answer("connetti", {user, "sbagliata"});
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  EXPECT_EQ(answer, "Utente o password non riconosciuti") << user;
  return static_cast<double>(end.tv_sec - start.tv_sec) +
         static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Without the check of a password, refusing an unknown name costs a few
// microseconds against the tens of milliseconds of a wrong password: the
// time of the answer would tell who has an account. The work compared is
// the processor time of the server's thread, which other load does not change.
TEST(LoginTest, UnknownUserCostsWhatAWrongPasswordCosts) {
  test_support::TestInstallation installation;
  const std::string file = installation.directory() + "login.db";
  {
    host_fixture::HostDatabase db(file);
    ASSERT_GE(sodium_init(), 0);
    char hash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(hash, "segreta", 7, 2, size_t{16} << 20), 0);
    db.insert("utenti", {{"login", "rossi"}, {"password_hash", hash}, {"userid", "U000001"}});
  }
  host::HostServer server(file);
  login_cpu_seconds(server, "rossi");  // the statements prepared once
  login_cpu_seconds(server, "nessuno");
  const double wrong_password = login_cpu_seconds(server, "rossi");
  const double unknown_user = login_cpu_seconds(server, "nessuno");
  EXPECT_GT(unknown_user, wrong_password / 2);
  EXPECT_LT(unknown_user, wrong_password * 2);
}

}  // namespace
