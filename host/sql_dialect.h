// The host's SQL dialect on top of SQLite, for the one-value queries of
// sql_into: list(x) joins values with commas, "a ilike b" compares without
// regard to case, and systable lists the tables.
//
// The functions never let a C++ exception into SQLite: a failure inside one
// (a failed allocation) becomes an SQL error of the statement that called it.
#ifndef VACCINAZIONI_HOST_SQL_DIALECT_H_
#define VACCINAZIONI_HOST_SQL_DIALECT_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace sql_dialect {

// The end of the time the statement in progress may run. SQLite's progress
// handler is not called while a function works, so the functions that may
// work long (LIKE) look at it themselves and fail the statement with
// "interrupted" once it has passed.
struct StatementLimit {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Rewrites a statement of the host dialect into SQLite: every ILIKE keyword
// outside literals, quoted names and comments becomes LIKE (which
// register_functions makes case-insensitive beyond ASCII).
std::string to_sqlite(std::string_view statement);

// Registers list(x), list(x, separator) and a like(pattern, text[, escape])
// that folds the case of Latin letters (ASCII, Latin-1, Latin Extended-A).
// LIKE keeps to `limit`, which must outlive the connection; list() fails the
// statement with "string or blob too big" as soon as the text it builds would
// pass the connection's length limit. Returns false when SQLite refuses one of them.
bool register_functions(sqlite3* db, const StatementLimit* limit);

// LIKE matching as registered: '%' any run, '_' one character, escape
// optional (0 for none). Exposed for the tests.
bool like_match(std::string_view pattern, std::string_view text, char32_t escape);

// The same, giving up once the deadline has passed: nullopt then.
std::optional<bool> like_match(std::string_view pattern, std::string_view text, char32_t escape,
                               std::chrono::steady_clock::time_point deadline);

}  // namespace sql_dialect

#endif  // VACCINAZIONI_HOST_SQL_DIALECT_H_
