// The host's SQL dialect on top of SQLite, for the one-value queries of
// sql_into: list(x) joins values with commas, "a ilike b" compares without
// regard to case, and systable lists the tables.
#ifndef VACCINAZIONI_HOST_SQL_DIALECT_H_
#define VACCINAZIONI_HOST_SQL_DIALECT_H_

#include <string>
#include <string_view>

struct sqlite3;

namespace sql_dialect {

// Rewrites a statement of the host dialect into SQLite: every ILIKE keyword
// outside literals, quoted names and comments becomes LIKE (which
// register_functions makes case-insensitive beyond ASCII).
std::string to_sqlite(std::string_view statement);

// Registers list(x), list(x, separator) and a like(pattern, text[, escape])
// that folds the case of Latin letters (ASCII, Latin-1, Latin Extended-A).
// Returns false when SQLite refuses one of them.
bool register_functions(sqlite3* db);

// LIKE matching as registered: '%' any run, '_' one character, escape
// optional (0 for none). Exposed for the tests.
bool like_match(std::string_view pattern, std::string_view text, char32_t escape);

}  // namespace sql_dialect

#endif  // VACCINAZIONI_HOST_SQL_DIALECT_H_
