// Small host databases for tests: a zorvane.db created from host/schema.sql,
// filled row by row for the case a test shows, beside a copy of zorvapat.exe.
#ifndef VACCINAZIONI_TESTS_HOST_HOST_FIXTURE_H_
#define VACCINAZIONI_TESTS_HOST_HOST_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace host_fixture {

// Column name and value; columns left out take their defaults (NULL dates).
using Row = std::vector<std::pair<std::string, std::string>>;

class HostDatabase {
 public:
  // Creates the database file afresh (an existing one is replaced).
  explicit HostDatabase(const std::string& file);
  ~HostDatabase();
  HostDatabase(const HostDatabase&) = delete;
  HostDatabase& operator=(const HostDatabase&) = delete;

  // Runs SQL text; throws std::runtime_error on failure.
  void exec(const std::string& sql);
  void insert(const std::string& table, const Row& row);

  // A user who logs in with `password` (stored as an Argon2id hash).
  // `attributes` hold userid and the other columns of utenti.
  void add_user(const std::string& login, const std::string& password, const Row& attributes);

  void set_property(const std::string& name, const std::string& value);

  // Holds the database locked by this connection (BEGIN EXCLUSIVE) until
  // unlock(): the server's reads then find it locked by another program.
  void lock();
  void unlock();

  // damage_page_holding on this database; throws when no page holds the text.
  int damage_page_holding(const std::string& text);

 private:
  std::string file_;
  sqlite3* db_ = nullptr;
};

// The Argon2id hash that the server checks `password` against, at the
// smallest costs, which keep the tests quick (the server reads them from it).
std::string password_hash(const std::string& password);

// The database file that the server of an installation directory reads.
inline std::string database_file(const std::string& installation_directory) {
  return installation_directory + "zorvane.db";
}

// Overwrites the page of the database file that holds `text` (the first
// one) with bytes that no database page has, as a failing disk leaves it,
// and counts a change in the file's header, as a writer does, so that a
// server that read the page before reads it again. Answers the page number
// (from 2: the first page is the header's); 0 when no page holds the text.
int damage_page_holding(const std::string& file, const std::string& text);

// string2hex of an id: two upper-case hexadecimal digits per character.
std::string hex_key(const std::string& id);

}  // namespace host_fixture

#endif  // VACCINAZIONI_TESTS_HOST_HOST_FIXTURE_H_
