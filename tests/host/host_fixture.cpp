/*
 * Builds throw-away SQLite databases for the host tests. HostDatabase creates the file from the
 * schema, then insert, add_user and set_property add rows through bound parameters, and lock holds
 * an exclusive transaction until unlock commits it. damage_page_holding spoils one page of a file
 * in place and raises the header's change counter. password_hash and hex_key compute values that
 * tests store or compare.
 */
#include "host/host_fixture.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host_fixture {

HostDatabase::HostDatabase(const std::string& file) : file_(file) {
  // Removing the file first makes sqlite3_open create an empty one, so the schema below never
  // meets tables left by an earlier run.
  std::filesystem::remove(file);
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
    throw std::runtime_error("cannot create " + file);
  }
  // A throw-away file: no need to wait for the disk after each row.
  exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;");
  std::ifstream schema(HOST_SCHEMA_FILE);
  std::stringstream text;
  text << schema.rdbuf();
  // A missing or unreadable schema file leaves the stream empty, so this check is what reports it.
  if (text.str().empty())
    throw std::runtime_error("schema not found: " HOST_SCHEMA_FILE);
  exec(text.str());
}

HostDatabase::~HostDatabase() {
  sqlite3_close(db_);
}

void HostDatabase::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied before sqlite3_free releases it, and the SQL is cut to 200 characters
    // so that a long schema does not flood the error.
    std::string message = error != nullptr ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(message + " in: " + sql.substr(0, 200));
  }
}

void HostDatabase::insert(const std::string& table, const Row& row) {
  std::string columns;
  std::string marks;
  // Columns and ? marks are built in the row's order, and the binding loop walks the same order
  // from index 1, so each value lands in its own column. An empty row gives "() VALUES ()", which
  // prepare refuses, so it throws.
  for (const auto& [column, value] : row) {
    columns += (columns.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
  }
  std::string sql = "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
  }
  int i = 1;
  for (const auto& [column, value] : row) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the row's strings need not outlive this
    // call.
    sqlite3_bind_text(statement, i++, value.c_str(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE)
    throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
}

void HostDatabase::add_user(const std::string& login, const std::string& password,
                            const Row& attributes) {
  Row row = {{"login", login}, {"password_hash", password_hash(password)}};
  row.insert(row.end(), attributes.begin(), attributes.end());
  insert("utenti", row);
}

void HostDatabase::set_property(const std::string& name, const std::string& value) {
  insert("proprieta_db", {{"nome", name}, {"valore", value}});
}

std::string password_hash(const std::string& password) {
  // sodium_init answers 1 when it has already run, so calling it for every hash costs nothing.
  // Only a negative answer is a failure.
  if (sodium_init() < 0)
    throw std::runtime_error("libsodium");
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                            crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("crypto_pwhash_str failed");
  }
  return hash;
}

void HostDatabase::lock() {
  exec("BEGIN EXCLUSIVE");
}

void HostDatabase::unlock() {
  exec("COMMIT");
}

int HostDatabase::damage_page_holding(const std::string& text) {
  // The free function must be named with its namespace here: unqualified, the name would find this
  // member and call it again.
  const int page = host_fixture::damage_page_holding(file_, text);
  if (page == 0)
    throw std::runtime_error("no page of " + file_ + " holds " + text);
  return page;
}

int damage_page_holding(const std::string& file_name, const std::string& text) {
  std::fstream file(file_name, std::ios::in | std::ios::out | std::ios::binary);
  std::stringstream read;
  read << file.rdbuf();
  std::string bytes = read.str();
  const std::size_t at = bytes.find(text);
  // A file under 100 bytes has no full header to read.
  if (bytes.size() < 100 || at == std::string::npos)
    return 0;
  // The header: the page size at offset 16 (1 for 65536), the change
  // counter at 24, both big-endian.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t page_size = byte(16) * 256u + byte(17);
  if (page_size == 1)
    page_size = 65536;
  // For example, text at offset 5000 in a file with 4096-byte pages gives page index 1. Bytes 4096
  // to 8191 are overwritten and 2 is answered.
  const std::size_t page = at / page_size;
  if (page == 0)
    throw std::runtime_error(text + " is in the header page of " + file_name);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * page_size), page_size, '\xA5');
  std::uint32_t changes = (std::uint32_t{byte(24)} << 24 | std::uint32_t{byte(25)} << 16 |
                           std::uint32_t{byte(26)} << 8 | byte(27)) +
                          1;
  for (int i = 0; i < 4; ++i)
    bytes[27 - static_cast<std::size_t>(i)] = static_cast<char>(changes >> (8 * i));
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.flush();
  if (!file)
    throw std::runtime_error("cannot write " + file_name);
  return static_cast<int>(page) + 1;
}

std::string hex_key(const std::string& id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string key;
  for (unsigned char c : id) {
    // Each byte gives its high, then its low half as a digit, so "P01" becomes "503031".
    key += digits[c >> 4];
    key += digits[c & 15];
  }
  return key;
}

}  // namespace host_fixture
