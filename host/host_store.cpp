#include "host/host_store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "host/alphabetical_order.h"
#include "host/sql_dialect.h"

namespace host {
namespace {

// Longest text or blob a statement may build; keeps a hostile sql_into
// (zeroblob, replace) from exhausting memory.
constexpr int kMaxValueBytes = 16 * 1024 * 1024;
// Time a sql_into statement may run before it is interrupted.
constexpr auto kSqlIntoTimeLimit = std::chrono::seconds(5);

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// True when nothing but blanks, comments and semicolons is left.
bool only_blank(const char* tail) {
  std::string_view s(tail == nullptr ? "" : tail);
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == ';') {
      ++i;
    } else if (s.compare(i, 2, "--") == 0) {
      size_t end = s.find('\n', i);
      i = end == std::string_view::npos ? s.size() : end;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else {
      return false;
    }
  }
  return true;
}

// True for the result codes of the database file itself rather than of a
// statement: locked by another program, damaged, not a database, or not
// readable.
bool is_storage_error(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

// An error of the database file, worded by what it means to whoever reads
// the answer, with SQLite's own text after it.
HostError storage_error(sqlite3* db, int rc) {
  const std::string message = sqlite3_errmsg(db);
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return HostError("database bloccato da un altro programma: " + message);
    case SQLITE_CORRUPT:
      return HostError("database danneggiato: " + message);
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return HostError("database illeggibile: " + message);
    default:
      return HostError("errore del database: " + message);
  }
}

int stop_after_deadline(void* limit) {
  return std::chrono::steady_clock::now() >
                 static_cast<const sql_dialect::StatementLimit*>(limit)->deadline
             ? 1
             : 0;
}

// The functions a sql_into statement may call: those of the program's
// statements and of the dialect. Any other (fts3_tokenizer answers a native
// pointer; load_extension, randomblob, zeroblob, printf, ...) is refused.
bool callable_by_sql_into(std::string_view function) {
  return function == "count" || function == "list" || function == "like";
}

// The authorizer of sql_into, set while its statement is prepared and
// removed whatever happens.
class AuthorizerScope {
 public:
  AuthorizerScope(sqlite3* db,
                  int (*check)(void*, int, const char*, const char*, const char*, const char*),
                  void* self)
      : db_(db) {
    sqlite3_set_authorizer(db_, check, self);
  }
  ~AuthorizerScope() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
  AuthorizerScope(const AuthorizerScope&) = delete;
  AuthorizerScope& operator=(const AuthorizerScope&) = delete;

 private:
  sqlite3* db_;
};

// The time limit of a statement while it runs: the deadline that the
// progress handler and LIKE read, cleared with the handler whatever happens.
class DeadlineScope {
 public:
  DeadlineScope(sqlite3* db, sql_dialect::StatementLimit& limit,
                std::chrono::milliseconds time_limit)
      : db_(db), limit_(limit) {
    limit_.deadline = std::chrono::steady_clock::now() + time_limit;
    sqlite3_progress_handler(db_, 10000, stop_after_deadline, &limit_);
  }
  ~DeadlineScope() {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    limit_.deadline = std::chrono::steady_clock::time_point::max();
  }
  DeadlineScope(const DeadlineScope&) = delete;
  DeadlineScope& operator=(const DeadlineScope&) = delete;

 private:
  sqlite3* db_;
  sql_dialect::StatementLimit& limit_;
};

}  // namespace

Query::~Query() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Query& Query::bind(std::string_view value) {
  sqlite3_bind_text(statement_, next_parameter_++, value.data(), static_cast<int>(value.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

bool Query::next() {
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  throw storage_error(sqlite3_db_handle(statement_), rc);
}

std::string_view Query::view(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (text == nullptr)
    return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

std::string Query::text(int column) const {
  return std::string(view(column));
}

int Query::columns() const {
  return sqlite3_column_count(statement_);
}

HostStore::HostStore(const std::string& path) : time_limit_(kSqlIntoTimeLimit) {
  // SQLite words a missing file as one it cannot open.
  std::error_code error;
  if (!std::filesystem::exists(path, error) && !error)
    throw HostError("database non trovato: " + path);
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc != SQLITE_OK) {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "memoria esaurita";
    sqlite3_close(db_);
    db_ = nullptr;
    throw HostError("database illeggibile: " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  if (!sql_dialect::register_functions(db_, &limit_))
    throw HostError("funzioni SQL non registrate");
  if (!register_alphabetical_collation(db_))
    throw HostError("ordine alfabetico non registrato");
  // Reading a table proves that the file is a database of the host.
  has_tbl_attributi_ = property("has_tbl_attributi", "1") != "0";
}

HostStore::~HostStore() {
  for (auto& [sql, statement] : statements_)
    sqlite3_finalize(statement);
  sqlite3_close(db_);
}

Query HostStore::query(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end())
    return Query(found->second);
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (rc != SQLITE_OK)
    throw storage_error(db_, rc);
  statements_.emplace(sql, statement);
  return Query(statement);
}

std::string HostStore::property(const std::string& name, const std::string& fallback) {
  Query q = query("SELECT valore FROM proprieta_db WHERE nome = ?");
  q.bind(name);
  return q.next() ? q.text(0) : fallback;
}

bool HostStore::readable_by_sql_into(std::string_view table, const char* inner) const {
  if (table == "comu_diz" || table == "tab_vac" || table == "systable")
    return true;
  if (table == "tbl_attributi")
    return has_tbl_attributi_;
  // The view systable reads the schema and the properties on its own behalf.
  bool through_systable = inner != nullptr && std::string_view(inner) == "systable";
  return through_systable &&
         (table == "sqlite_master" || table == "sqlite_schema" || table == "proprieta_db");
}

int HostStore::authorize(void* self, int action, const char* a, const char* b, const char* /*db*/,
                         const char* inner) {
  switch (action) {
    case SQLITE_SELECT:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      return b != nullptr && callable_by_sql_into(b) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
      return a != nullptr && static_cast<HostStore*>(self)->readable_by_sql_into(a, inner)
                 ? SQLITE_OK
                 : SQLITE_DENY;
    default:
      return SQLITE_DENY;  // writes, pragmas, attach, recursive queries
  }
}

std::string HostStore::sql_into(std::string_view statement) {
  std::string sql = sql_dialect::to_sqlite(statement);
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc;
  {
    AuthorizerScope authorizer(db_, &HostStore::authorize, this);
    rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
  }
  std::unique_ptr<sqlite3_stmt, StatementDeleter> prepared(raw);
  if (is_storage_error(rc))
    throw storage_error(db_, rc);
  if (rc != SQLITE_OK)
    throw HostError(std::string("errore SQL: ") + sqlite3_errmsg(db_));
  if (prepared == nullptr)
    throw HostError("errore SQL: istruzione vuota");
  if (!only_blank(tail))
    throw HostError("errore SQL: una sola istruzione per volta");
  if (sqlite3_stmt_readonly(prepared.get()) == 0) {
    throw HostError("errore SQL: istruzione non consentita");
  }
  {
    DeadlineScope deadline(db_, limit_, time_limit_);
    rc = sqlite3_step(prepared.get());
  }
  if (rc == SQLITE_DONE)
    return "";
  if (is_storage_error(rc))
    throw storage_error(db_, rc);
  if (rc != SQLITE_ROW)
    throw HostError(std::string("errore SQL: ") + sqlite3_errmsg(db_));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared.get(), 0));
  if (text == nullptr)
    return "";
  return {text, static_cast<size_t>(sqlite3_column_bytes(prepared.get(), 0))};
}

void HostStore::set_option(const std::string& scope, const std::string& key,
                           const std::string& value) {
  Query q = query(
      "INSERT INTO opzioni (ambito, chiave, valore) VALUES (?, ?, ?) "
      "ON CONFLICT (ambito, chiave) DO UPDATE SET valore = excluded.valore");
  q.bind(scope).bind(key).bind(value);
  q.next();
}

std::string HostStore::option(const std::string& scope, const std::string& key) {
  Query q = query("SELECT valore FROM opzioni WHERE ambito = ? AND chiave = ?");
  q.bind(scope).bind(key);
  return q.next() ? q.text(0) : "";
}

}  // namespace host
