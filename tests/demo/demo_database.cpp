/*
 * Helpers for the tests. The first is a uniquely named temporary directory that is removed, with
 * everything in it, when the object is destroyed. The second builds the options that write a demo
 * practice below such a directory. The third is a read-only SQLite connection that returns every
 * column as text. rows prepares, steps and finalizes one statement; value and dump are built on
 * rows. dump sorts every table on all of its columns, so two databases with the same content give
 * the same text.
 */
#include "demo/demo_database.h"

#include <stdlib.h>

#include <stdexcept>

namespace demo_test {

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern is kept in a mutable string that
  // then becomes the path.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "vaccinazioni-demo-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

demo::DemoOptions options_below(const std::filesystem::path& root, std::uint64_t seed,
                                const std::string& date, int patients) {
  demo::DemoOptions options;
  options.practice.seed = seed;
  // date must be one that parse_date accepts, because its result is dereferenced without a check.
  options.practice.reference = *demo::parse_date(date);
  options.practice.patients = patients;
  options.directory = root / "host";
  options.registry_file = root / "registry.reg";
  options.municipalities = VACCINAZIONI_DEMO_COMUNI;
  // These paths are never created here, so the generator finds no binaries and no style sheets
  // below root.
  options.bin_directory = root / "no-bin";
  options.xslt_directory = root / "no-xslt";
  return options;
}

Database::Database(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
    // closed.
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + file.string());
  }
}

Database::~Database() {
  sqlite3_close(db_);
}

Rows Database::rows(const std::string& sql) const {
  sqlite3_stmt* statement = nullptr;
  // A length of -1 reads sql up to its terminating null. Only the first statement in the text is
  // prepared.
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
  }
  Rows result;
  // Stepping ends at SQLITE_DONE or at any error, and the rows read up to that point are returned.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const auto* text = sqlite3_column_text(statement, c);
      // A NULL column comes back as a null pointer and is stored as an empty string, so NULL and
      // '' read the same.
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    result.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return result;
}

std::string Database::value(const std::string& sql) const {
  const Rows r = rows(sql);
  // An empty result, or a first row without columns, gives an empty string, the same as a NULL
  // value.
  return r.empty() || r[0].empty() ? "" : r[0][0];
}

std::string Database::dump() const {
  std::string out;
  for (const auto& table :
       rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    // table_info returns one row per column, and only their count is used. It builds an ORDER BY
    // over the column positions, for example "1,2,3" for three columns.
    const Rows columns = rows("PRAGMA table_info(\"" + table[0] + "\")");
    std::string order;
    for (std::size_t c = 1; c <= columns.size(); ++c)
      order += (c > 1 ? "," : "") + std::to_string(c);
    out += "[" + table[0] + "]\n";
    // Sorting on every column makes the row order independent of how the rows were stored. Each
    // value is followed by '|'.
    for (const auto& row : rows("SELECT * FROM \"" + table[0] + "\" ORDER BY " + order)) {
      for (const auto& v : row)
        out += v + "|";
      out += "\n";
    }
  }
  return out;
}

}  // namespace demo_test
