/*
 * Builds and reads the host rows used by the extraction tests. A desktop subclass notes a Moment
 * each time events are processed and then runs an optional hook. The row builders merge default
 * host columns with each test's changes through With, insert the result and return it. The readers
 * go back from ClientDSVaccini to vaccination ids, single field texts or whole display grids by
 * comparing the hex keys stored in "idrow". The constructor connects the desktop's observer to the
 * form, so every processing of events records the caption, the wait cursor and the input lock.
 */
#include "extraction/extraction_fixture.h"

#include "foundation/tools.h"

namespace extraction_test {

bool ProgressDesktop::process_events() {
  // The base desktop runs first and its stop result is returned unchanged, so the Moment records
  // the window as those events left it.
  const bool stop = ScriptedDesktop::process_events();
  if (observe)
    moments.push_back(observe());
  // The hook runs after the Moment is noted, so an action it takes at a caption shows only in the
  // next Moment.
  if (hook)
    hook();
  return stop;
}

// Every entry of base with a column in changes is overwritten, and any other column is appended in
// the order of changes; {a=1,b=2} with {b=3,c=4} gives {a=1,b=3,c=4}.
host_fixture::Row With(host_fixture::Row base, const host_fixture::Row& changes) {
  for (const auto& [column, value] : changes) {
    bool replaced = false;
    for (auto& [c, v] : base) {
      // There is no break, so if base holds a column twice, both copies are replaced.
      if (c == column) {
        v = value;
        replaced = true;
      }
    }
    if (!replaced)
      base.emplace_back(column, value);
  }
  return base;
}

// The first matching column wins; a missing column and an empty value both give "".
std::string ValueOf(const host_fixture::Row& row, const std::string& column) {
  for (const auto& [c, v] : row) {
    if (c == column)
      return v;
  }
  return "";
}

ExtractionTest::ExtractionTest() {
  // The form is read each time an event is processed, not when the fixture is built, so every
  // Moment shows the window as it is at that point.
  events_.observe = [this] {
    return Moment{form().btn_Carica.Caption, events_.wait_cursor(), form().InputLocked};
  };
}

host_fixture::Row ExtractionTest::add_patient(const std::string& id,
                                              const host_fixture::Row& changes) {
  // The defaults come first and With overrides them, so a changed data_nascita replaces the
  // default date and does not add a second column.
  host_fixture::Row row = With({{"id_paziente_zd", id},
                                {"titolare", kDoctorId},
                                {"cognome", "Cognome" + id},
                                {"nome", "Nome" + id},
                                {"data_nascita", "1950-05-05"},
                                {"data_scelta", "2000-01-01"}},
                               changes);
  db_.insert("pazienti", row);
  return row;
}

host_fixture::Row ExtractionTest::add_vaccination(const std::string& id, const std::string& patient,
                                                  const std::string& date,
                                                  const host_fixture::Row& changes) {
  host_fixture::Row row = With({{"id_vaccino_zd", id},
                                {"id_paziente_zd", patient},
                                {"codice_zd_vaccino", "0005"},
                                {"data_esecuzione", date},
                                {"id_inoculatore_zd", kDoctorId},
                                {"vaccino_fornito_da_asl", "S"}},
                               changes);
  db_.insert("vaccinazioni", row);
  return row;
}

void ExtractionTest::start_in_period(const std::string& login) {
  // ASSERT_TRUE in a void helper leaves only this helper on failure; the calling test carries on.
  ASSERT_TRUE(start(login));
  // Both ends of the period are set after the window has started, so they override the dates the
  // start put there.
  form().edt_Dal.Date = day(kFirstDay);
  form().edt_Al.Date = day(kLastDay);
}

std::vector<std::string> ExtractionTest::kept_ids() const {
  std::vector<std::string> ids;
  const TDataSet& table = form_->ClientDSVaccini;
  for (int i = 0; i < table.RecordCount(); ++i) {
    std::string hex = table.Text(i, "idrow");
    // Each pair of hex digits becomes one character, so a key of 6 digits gives 3 characters; an
    // odd last digit is dropped.
    std::string id;
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
      id += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
    ids.push_back(id);
  }
  return ids;
}

std::string ExtractionTest::field(const std::string& vaccination_id,
                                  const std::string& name) const {
  const TDataSet& table = form_->ClientDSVaccini;
  const std::string key = host_fixture::hex_key(vaccination_id);
  for (int i = 0; i < table.RecordCount(); ++i) {
    if (table.Text(i, "idrow") == key)
      return table.Text(i, name);
  }
  return "<none>";
}

std::vector<std::vector<std::string>> ExtractionTest::table_texts() const {
  std::vector<std::vector<std::string>> texts;
  const TDataSet& table = form_->ClientDSVaccini;
  for (int i = 0; i < table.RecordCount(); ++i) {
    std::vector<std::string> row;
    // FieldCount is read for every row, so each inner vector holds every field in field order.
    row.reserve(static_cast<size_t>(table.FieldCount()));
    for (int f = 0; f < table.FieldCount(); ++f)
      row.push_back(table.DisplayText(i, f));
    texts.push_back(std::move(row));
  }
  return texts;
}

platform::TDateTime ExtractionTest::day(const std::string& host_date) {
  // Host dates are "yyyy-mm-dd"; the same conversion serves for setting the period and for
  // comparing dates.
  return tools::string2date(host_date, "yyyy-mm-dd");
}

}  // namespace extraction_test
