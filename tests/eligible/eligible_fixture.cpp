/*
 * Builds the test data and the helpers for the eligible-run tests: rows for patients, exemptions,
 * problems, occupations and vaccinations go straight into the host database through db_, and then
 * open and run drive the main window. The constructor fixes the server's today, and open fixes the
 * period's end, so dates in the data are judged against fixed days. After a run, the readers look
 * at PazientiDS in the window, or at the database file itself, read-only through sqlite.
 */
#include "eligible/eligible_fixture.h"

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>

#include "foundation/tools.h"

namespace eligible_test {

bool WatchingDesktop::process_events() {
  // The base desktop handles the events first and then the hook looks at the window. The base's
  // answer is returned unchanged, so the hook cannot stop or continue the run; an empty hook is
  // skipped.
  const bool stop = ScriptedDesktop::process_events();
  if (on_events)
    on_events();
  return stop;
}

EligibleTest::EligibleTest() {
  // The database property "oggi" is set to kToday, so the server works from the same today as the
  // program's clock.
  db_.set_property("oggi", kToday);
}

std::string EligibleTest::day(int days_from_today) {
  // The day count is added to the encoded date of 20 October 2015; for example, day(-1) gives
  // "2015-10-19".
  return tools::format_date_locale(*platform::encode_date(2015, 10, 20) + days_from_today,
                                   "yyyy-mm-dd");
}

std::string EligibleTest::fiscal_code_of(const std::string& id) {
  std::string code = "CF" + id;
  // The code is padded with 'X' to 16 characters: "P1" becomes "CFP1" followed by twelve X.
  code.append(16 - code.size(), 'X');
  return code;
}

void EligibleTest::add_host_patient(const std::string& id, const host_fixture::Row& fields) {
  host_fixture::Row row = {{"id_paziente_zd", id},
                           {"titolare", "U000001"},
                           {"codice_fiscale", fiscal_code_of(id)},
                           {"cognome", "Cognome " + id},
                           {"nome", "Nome " + id},
                           {"sesso", "F"},
                           {"data_nascita", "1980-03-15"},
                           {"residenza_comune", "Frascati"},
                           {"telefono", "06 555 " + id},
                           {"telefono_cellulare", "333 " + id},
                           {"via_piazza", "Via dei Sette Santi"},
                           {"numero_civico", "12/B"},
                           {"cap", "00044"},
                           {"comune", "Frascati"},
                           {"sigla_provincia", "RM"},
                           {"email", id + "@example.it"},
                           {"data_scelta", "2000-01-01"}};
  // Each field overwrites every default with the same column name. A column with no default is
  // appended after the defaults.
  for (const auto& [column, value] : fields) {
    bool replaced = false;
    for (auto& [name, old] : row) {
      if (name == column) {
        old = value;
        replaced = true;
      }
    }
    if (!replaced)
      row.emplace_back(column, value);
  }
  db_.insert("pazienti", row);
}

void EligibleTest::add_exemption(const std::string& id, const std::string& code,
                                 const std::string& start, const std::string& expiry) {
  host_fixture::Row row = {{"id_paziente_zd", id}, {"codice_zd_esenzione", code}};
  if (!start.empty())
    row.emplace_back("data_inizio", start);
  if (!expiry.empty())
    row.emplace_back("data_scadenza", expiry);
  db_.insert("esenzioni", row);
}

void EligibleTest::add_problem(const std::string& id, const std::string& icd9,
                               const std::string& name, const std::string& start,
                               const std::string& end) {
  host_fixture::Row row = {{"id_paziente_zd", id},
                           {"codice_icd9_cm", icd9},
                           {"nome_problema", name},
                           {"data_inizio", start}};
  if (!end.empty())
    row.emplace_back("data_fine", end);
  db_.insert("problemi", row);
}

void EligibleTest::add_occupation(const std::string& id, const std::string& result,
                                  const std::string& date) {
  db_.insert("accertamenti",
             {{"id_paziente_zd", id}, {"codice", "3550"}, {"data", date}, {"risultato", result}});
}

void EligibleTest::add_vaccination(const std::string& id, const std::string& code,
                                   const std::string& date, const host_fixture::Row& fields) {
  // Vaccination ids count up across calls: V1, V2 and so on.
  host_fixture::Row row = {{"id_vaccino_zd", "V" + std::to_string(next_vaccination_++)},
                           {"id_paziente_zd", id},
                           {"codice_zd_vaccino", code},
                           {"data_esecuzione", date},
                           {"id_inoculatore_zd", "U000001"}};
  // Unlike add_host_patient, these fields are appended after the defaults rather than merged into
  // them.
  row.insert(row.end(), fields.begin(), fields.end());
  db_.insert("vaccinazioni", row);
}

void EligibleTest::open(TTipoVaccino kind) {
  // If the start fails, ASSERT_TRUE returns from open at once, so the window is neither clicked
  // nor dated.
  ASSERT_TRUE(start());
  if (kind == tvPneumococco)
    form().chk_pneumococcoClick();
  // The end date matches kPeriodEnd.
  form().edt_Al.Date = *platform::encode_date(2016, 1, 31);
}

TCommandResult EligibleTest::run() {
  // This count is read before the click, so a whole run can be compared against it afterwards.
  const std::uint64_t let_go = form().FSession->annunci_lasciati();
  TCommandResult result = form().btn_vaccinabiliClick();
  // A whole run makes every read it announced, in the announced order.
  if (result.done()) {
    // Only done runs are checked; a stopped or incomplete run may leave announced reads unmade.
    EXPECT_EQ(form().FSession->annunci_lasciati(), let_go);
  }
  return result;
}

int EligibleTest::row_of(const std::string& codice_fiscale) const {
  const TDataSet& table = form_->PazientiDS;
  for (int i = 0; i < table.RecordCount(); ++i) {
    if (table.Text(i, "CodiceFiscale") == codice_fiscale)
      return i;
  }
  return -1;
}

std::string EligibleTest::text(int row, const char* field) const {
  return form_->PazientiDS.Text(row, field);
}

std::string EligibleTest::fiscal_codes_in_order_added() const {
  TDataSet table = form_->PazientiDS;
  // Clearing the index field names gives the rows in the order they were added, not in the grid's
  // sort.
  table.SetIndexFieldNames("");
  std::string codes;
  for (int i = 0; i < table.RecordCount(); ++i)
    codes += (codes.empty() ? "" : ",") + table.Text(i, "CodiceFiscale");
  return codes;
}

std::map<std::string, std::string> EligibleTest::stored_patient(const std::string& id) const {
  sqlite3* db = nullptr;
  const std::string file = host_fixture::database_file(installation_.directory());
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The handle is closed even when the open fails, because sqlite may allocate one on error.
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file);
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM pazienti WHERE id_paziente_zd = ?", -1, &statement,
                     nullptr);
  // With SQLITE_TRANSIENT, sqlite keeps its own copy of the id.
  sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  std::map<std::string, std::string> columns;
  // Only the first matching row is read. An unknown id gives an empty map.
  if (sqlite3_step(statement) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      // A NULL column is stored as an empty string.
      columns[sqlite3_column_name(statement, i)] = value != nullptr ? value : "";
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return columns;
}

}  // namespace eligible_test
