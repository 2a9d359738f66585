// The demo installation served by the real zorvapat.exe of the build.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "demo/demo_database.h"
#include "demo/generator.h"
#include "platform/zorvane_server.h"
#include "support/test_installation.h"

namespace {

using namespace std::chrono_literals;

// The server comes from the build's own bin directory, so these cases run against the real
// zorvapat.exe rather than a byte-level imitation.
demo::DemoOptions built_installation(const std::filesystem::path& root, demo::HostVariant variant) {
  demo::DemoOptions options = demo_test::options_below(root, 2024, "2025-01-20", 120);
  options.variant = variant;
  options.bin_directory = test_support::build_bin_directory();
  return options;
}

TEST(DemoServer, TitolareLogsInAndFindsHisPractice) {
  demo_test::TemporaryDirectory root;
  const demo::DemoOptions options = built_installation(root.path(), demo::HostVariant::kCurrent);
  const demo::DemoSummary summary = demo::write_demo(options);
  // Exactly one warning is allowed; any other warning means the installation differs from what the
  // later checks assume.
  ASSERT_TRUE(summary.warnings.size() == 1) << "only the style sheets may be missing here";
  platform::ZorvaneServer server((options.directory / "zorvapat.exe").string(), 10s);

  // connetti answers with an empty string on success and with text on failure, so a wrong password
  // must give something non-empty.
  EXPECT_NE(server.call("connetti", {summary.titolare_login, "sbagliata"}), "");
  ASSERT_EQ(server.call("connetti", {summary.titolare_login, summary.titolare_password}), "");
  EXPECT_EQ(server.call("leggi_attributo", {"userid_utente"}), "U000001");
  EXPECT_EQ(server.call("utente_leggi_attributo", {"tipo_zorva"}), "T");
  EXPECT_EQ(server.call("utente_leggi_attributo", {"codice_regione"}), "130");
  // In the current variant tbl_attributi is listed in systable, so the probe answers "1".
  EXPECT_EQ(server.call("sql_into", {"Dezaro Ravivor",
                                     "SELECT 1 FROM systable WHERE table_name='tbl_attributi'"}),
            "1");
  // The list of influenza vaccine codes for region 130 must include "IADV".
  EXPECT_NE(server
                .call("sql_into", {"Vedudizavu Dovarud",
                                   "SELECT list(codice) from tbl_attributi where tabella = "
                                   "'vaccini' and attributo = 'vaccini_desc' and valore "
                                   "='INFLUENZA' AND regione = '130'"})
                .find("IADV"),
            std::string::npos);

  // The eligible run's patient list holds as many patients as plain SQL finds.
  const demo_test::Database db(options.directory / "zorvane.db");
  // Counts the patients in care on the run date by plain SQL: chosen by then, not revoked by then
  // (a missing revoke date becomes '9999', which sorts after any date), alive, with convenzione
  // 'S' in any letter case. carica with the matching pipe-separated filters must return this same
  // number.
  const std::string in_care = db.value(
      "SELECT count(*) FROM pazienti WHERE titolare = 'U000001' AND data_scelta <= '2025-01-20' "
      "AND coalesce(data_revoca, '9999') > '2025-01-20' AND data_decesso IS NULL AND "
      "upper(convenzione_ssn) = 'S'");
  EXPECT_EQ(server.call("carica", {"titolare=U000001|alla_data=2025-01-20|tipo_di_convenzione=S|"
                                   "non_deceduti|non_revocati",
                                   "alfabetico"}),
            in_care);
  // new_object answers with a handle, which must be non-empty when the class exists.
  const std::string handle = server.call("new_object", {"i_vaccino", ""});
  ASSERT_NE(handle, "");
  // The vaccinations loaded for the window from 2024-08-31 to the run date must number more than
  // zero.
  EXPECT_NE(server.call("call_method_pipe",
                        {handle, "carica",
                         "codice=%|titolare=U000001|dalla_data=2024-08-31|alla_data=2025-01-20|"
                         "filtro_vaccini_eseguiti"}),
            "0");
}

TEST(DemoServer, OlderHostLacksIVaccinoAndTblAttributi) {
  demo_test::TemporaryDirectory root;
  const demo::DemoOptions options = built_installation(root.path(), demo::HostVariant::kOld);
  const demo::DemoSummary summary = demo::write_demo(options);
  std::ifstream installed(options.directory / "zorvapat.exe", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(installed), {}};
  // The marker must read the older version followed by its NUL, and no trace of the newer version
  // may remain anywhere in the file.
  EXPECT_NE(bytes.find(std::string("FILEVERSION=13.39.46.127\0", 25)), std::string::npos);
  EXPECT_EQ(bytes.find("FILEVERSION=13.39.46.128"), std::string::npos);

  platform::ZorvaneServer server((options.directory / "zorvapat.exe").string(), 10s);
  ASSERT_EQ(server.call("connetti", {summary.titolare_login, summary.titolare_password}), "");
  // The login still succeeds, but i_vaccino and tbl_attributi are both absent, so both answers are
  // empty.
  EXPECT_EQ(server.call("new_object", {"i_vaccino", ""}), "");
  EXPECT_EQ(server.call("sql_into", {"Dezaro Ravivor",
                                     "SELECT 1 FROM systable WHERE table_name='tbl_attributi'"}),
            "");
}

}  // namespace
