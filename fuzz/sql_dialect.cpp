// The host's SQL dialect: LIKE and ILIKE, and the statements of sql_into.
//
// The input is a statement for sql_into on a small host database: it is
// answered or refused with the host's error, never anything else, the
// database is never changed, and no answer holds what only the tables that
// sql_into may not read hold. Its first three lines are also a LIKE pattern,
// a text and an escape character: the matcher agrees with a plain
// definition of LIKE over the characters, and sql_into answers the same
// comparison written as ILIKE between quoted literals.
#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/host_store.h"
#include "host/sql_dialect.h"
#include "platform/codepage.h"

namespace {

using fuzz_support::check;

// Longer patterns and texts are left to the other checks: the definition
// below takes the product of their lengths in memory.
constexpr std::size_t kLongestDefined = 300;
// The ILIKE of sql_into is compared up to this product of the lengths, which
// it matches well within the statement's time limit.
constexpr std::size_t kLargestTimedComparison = std::size_t{1} << 22;

// Texts held only by tables that sql_into may not read.
constexpr const char* kSecrets[] = {"4b1e8d0c93a7f265", "7f3a9c2e51d4b806"};

// The dictionaries sql_into may read, a few rows each, and rows of tables
// it may not read, which no statement may change either.
constexpr const char* kRows = R"sql(
INSERT INTO proprieta_db VALUES ('oggi', '2016-01-15');
INSERT INTO opzioni VALUES ('macchina', 'codice_comune_ambulatorio', '4b1e8d0c93a7f265');
INSERT INTO utenti (login, password_hash, userid) VALUES ('rossi', '7f3a9c2e51d4b806', 'U000001');
INSERT INTO comu_diz (tipo, code1, code2, code3, code4, dbvdescr) VALUES
  ('10', '058091', 'RM', 'H501', '120', 'Roma'),
  ('10', '054013', 'PG', 'C745', '100', 'Città di Castello'),
  ('10', '069001', 'CH', 'I335', '130', 'Sant''Eusanio del Sangro'),
  ('20', 'X', '', '', '120', 'ROMA');
INSERT INTO tab_vac VALUES ('000Q', 'PNEUMOCOCCO 13V', '035828015', 'PREVENAR'),
  ('0005', 'INFLUENZALE', '', '');
INSERT INTO tbl_attributi VALUES ('vaccini', 'vaccini_desc', '0005', 'INFLUENZA', '130'),
  ('vaccini', 'vaccini_desc', '000Q', 'PNEUMOCOCCO', '130');
)sql";

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;

Connection open_connection(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Connection connection(db);
  check(rc == SQLITE_OK, "the fuzz database opens");
  return connection;
}

// One integer answered by a statement of the watching connection.
std::int64_t integer(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, sql);
  check(sqlite3_step(statement) == SQLITE_ROW, sql);
  const std::int64_t value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

// The host database, its store, and a second connection that sees whether
// anything was committed.
struct Host {
  std::string path = fuzz_support::scratch_directory() + "/zorvane.db";
  Connection watcher;
  std::unique_ptr<host::HostStore> store;
  std::int64_t version = 0;

  Host() {
    {
      Connection db = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      const std::string schema = fuzz_support::read_file(HOST_SCHEMA_FILE);
      check(sqlite3_exec(db.get(), schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db.get(), kRows, nullptr, nullptr, nullptr) == SQLITE_OK,
            "the fuzz database is filled");
    }
    watcher = open_connection(path, SQLITE_OPEN_READONLY);
    store = std::make_unique<host::HostStore>(path);
    store->set_time_limit(std::chrono::seconds(1));
    version = integer(watcher.get(), "PRAGMA data_version");
  }
};

Host& host_database() {
  static Host host;
  return host;
}

// sql_into answers or raises HostError; any other exception ends the run
// as a crash. Nothing it runs may commit a change or read what it may not.
std::optional<std::string> sql_into(const std::string& statement) {
  Host& host = host_database();
  std::optional<std::string> answer;
  try {
    answer = host.store->sql_into(statement);
  } catch (const host::HostError&) {
  }
  check(integer(host.watcher.get(), "PRAGMA data_version") == host.version,
        "sql_into never changes the database");
  for (std::string_view secret : kSecrets) {
    check(!answer || answer->find(secret) == std::string::npos ||
              statement.find(secret) != std::string::npos,
          "sql_into reads only the tables it may");
  }
  return answer;
}

void check_statement(const std::string& input) {
  const std::string once = sql_dialect::to_sqlite(input);
  check(sql_dialect::to_sqlite(once) == once, "the dialect's rewriting is done in one pass");
  sql_into(input);
  // Whatever the statement did, the server's own queries and the next
  // statement work as before.
  Host& host = host_database();
  check(host.store->option("macchina", "codice_comune_ambulatorio") == kSecrets[0],
        "the server reads its options after any statement");
  check(sql_into("SELECT count(*) FROM comu_diz WHERE dbvdescr ilike 'roma'") == "2",
        "the next statement is answered after any statement");
}

std::string utf8_of(char32_t c) {
  std::string text;
  platform::append_utf8(text, c);
  return text;
}

// Whether a pattern character taken literally matches a text character,
// asked of the matcher itself one character at a time: the definition below
// then checks how the characters are put together.
bool same_character(char32_t pattern_char, char32_t text_char) {
  const char32_t escape = pattern_char == 1 ? 2 : 1;
  return sql_dialect::like_match(utf8_of(escape) + utf8_of(pattern_char), utf8_of(text_char),
                                 escape);
}

// LIKE over code points: '%' any run, '_' one character, the escape
// character makes the next one literal (one at the very end stands for
// itself), every other character matches itself regardless of case.
bool defined_like(const std::u32string& pattern, const std::u32string& text, char32_t escape) {
  struct Item {
    enum Kind { kAnyRun, kOne, kLiteral } kind;
    char32_t c;
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (escape != 0 && pattern[i] == escape && i + 1 < pattern.size()) {
      items.push_back({Item::kLiteral, pattern[++i]});
    } else if (pattern[i] == '%') {
      items.push_back({Item::kAnyRun, 0});
    } else if (pattern[i] == '_') {
      items.push_back({Item::kOne, 0});
    } else {
      items.push_back({Item::kLiteral, pattern[i]});
    }
  }
  // matches[p][t]: items from p match the text from t.
  const std::size_t columns = text.size() + 1;
  std::vector<char> matches((items.size() + 1) * columns, 0);
  auto at = [&](std::size_t p, std::size_t t) -> char& { return matches[p * columns + t]; };
  at(items.size(), text.size()) = 1;
  for (std::size_t p = items.size(); p-- > 0;) {
    for (std::size_t t = columns; t-- > 0;) {
      const Item& item = items[p];
      if (item.kind == Item::kAnyRun) {
        at(p, t) = at(p + 1, t) || (t < text.size() && at(p, t + 1));
      } else if (t < text.size()) {
        const bool one = item.kind == Item::kOne || same_character(item.c, text[t]);
        at(p, t) = one && at(p + 1, t + 1);
      }
    }
  }
  return at(0, 0) != 0;
}

// A text as an SQL literal.
std::string quoted(const std::string& text) {
  std::string literal = "'";
  for (char c : text) {
    literal += c;
    if (c == '\'')
      literal += '\'';
  }
  return literal + "'";
}

void check_like(const std::string& input) {
  const std::vector<std::string> lines = fuzz_support::split(input, '\n');
  const std::string& pattern = lines[0];
  const std::string text = lines.size() > 1 ? lines[1] : "";
  const std::u32string escape_line =
      lines.size() > 2 ? platform::utf8_to_code_points(lines[2]) : U"";
  const char32_t escape = escape_line.size() == 1 ? escape_line[0] : 0;
  const bool matches = sql_dialect::like_match(pattern, text, escape);

  // A pattern of the text with every wildcard escaped matches it.
  std::string literal_pattern;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '!')
      literal_pattern += '!';
    literal_pattern += c;
  }
  check(sql_dialect::like_match(literal_pattern, text, '!'), "an escaped text matches itself");
  check(sql_dialect::like_match("%", text, 0), "'%' matches any text");

  const std::u32string pattern_chars = platform::utf8_to_code_points(pattern);
  const std::u32string text_chars = platform::utf8_to_code_points(text);
  if (fuzz_support::is_utf8(pattern) && fuzz_support::is_utf8(text) &&
      pattern_chars.size() <= kLongestDefined && text_chars.size() <= kLongestDefined) {
    check(defined_like(pattern_chars, text_chars, escape) == matches, "LIKE matches as defined");
  }

  // A literal ends at a NUL.
  if (input.find('\0') != std::string::npos ||
      pattern.size() * text.size() > kLargestTimedComparison) {
    return;
  }
  std::string statement = "SELECT " + quoted(text) + " ILIKE " + quoted(pattern);
  if (escape != 0)
    statement += " ESCAPE " + quoted(utf8_of(escape));
  const std::optional<std::string> answer = sql_into(statement);
  check(answer == std::string(matches ? "1" : "0"), "ILIKE in sql_into answers as like_match");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check_statement(input);
  check_like(input);
  return 0;
}
