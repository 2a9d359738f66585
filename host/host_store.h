// The SQLite store of the host server: the database zorvane.db, its cached
// prepared statements, its properties and the read-only queries of sql_into.
#ifndef VACCINAZIONI_HOST_HOST_STORE_H_
#define VACCINAZIONI_HOST_HOST_STORE_H_

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/sql_dialect.h"

struct sqlite3;
struct sqlite3_stmt;

namespace host {

// A request the host refuses; the server answers it as an error and goes on.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cached prepared statement in use. Binds its parameters in order and
// resets the statement when it goes out of scope.
class Query {
 public:
  explicit Query(sqlite3_stmt* statement) : statement_(statement) {}
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(std::string_view value);
  // Steps to the next row; false when there is none. Raises HostError on
  // failure, worded by what failed: "database bloccato da un altro
  // programma: ", "database danneggiato: ", "database illeggibile: " or
  // "errore del database: ", then SQLite's own text.
  bool next();
  // Column i of the current row as text; NULL gives an empty text.
  std::string text(int column) const;
  std::string_view view(int column) const;
  int columns() const;

 private:
  sqlite3_stmt* statement_;
  int next_parameter_ = 1;
};

class HostStore {
 public:
  // Opens the database (read-write so that options can be stored; read-only
  // when the file cannot be written). Raises HostError when it cannot be
  // opened: "database non trovato: " and the path when the file is missing,
  // "database illeggibile: ..." when it cannot be read or is no database.
  explicit HostStore(const std::string& path);
  ~HostStore();
  HostStore(const HostStore&) = delete;
  HostStore& operator=(const HostStore&) = delete;

  // A prepared statement of the server's own SQL, cached by its text.
  Query query(const std::string& sql);

  // A property of the database (table proprieta_db); fallback when missing.
  std::string property(const std::string& name, const std::string& fallback);

  // Today as "yyyy-mm-dd", an expression of SQL: the property "oggi" when
  // set, else the system date. A statement that compares with today reads
  // the property itself, so that a load costs one statement (one lock of the
  // database file), not two.
  static constexpr const char* kTodaySql =
      "COALESCE(NULLIF((SELECT valore FROM proprieta_db WHERE nome = 'oggi'), ''), "
      "date('now', 'localtime'))";

  // Runs one read-only statement of the host dialect and answers the first
  // column of its first row (empty when there is no row or the value is NULL).
  // Only systable, comu_diz, tab_vac and tbl_attributi may be read, and only
  // the functions the program's statements and the dialect use: count, list
  // and like (LIKE, ILIKE). The statement is interrupted after the time limit.
  std::string sql_into(std::string_view statement);

  // The time limit of a sql_into statement: 5 s unless changed (by tests).
  void set_time_limit(std::chrono::milliseconds limit) { time_limit_ = limit; }

  // Stores an option (the only write the server makes).
  void set_option(const std::string& scope, const std::string& key, const std::string& value);
  std::string option(const std::string& scope, const std::string& key);

 private:
  static int authorize(void* self, int action, const char* a, const char* b, const char* db,
                       const char* inner);
  bool readable_by_sql_into(std::string_view table, const char* inner) const;

  sqlite3* db_ = nullptr;
  bool has_tbl_attributi_ = true;
  std::chrono::milliseconds time_limit_;
  // The deadline of the sql_into statement in progress, read by the progress
  // handler and by the dialect's LIKE; the largest time point otherwise.
  sql_dialect::StatementLimit limit_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace host

#endif  // VACCINAZIONI_HOST_HOST_STORE_H_
