// Helpers of the demo practice tests: a temporary directory, a written demo
// practice, and plain SQL on its database.
#ifndef VACCINAZIONI_TESTS_DEMO_DEMO_DATABASE_H_
#define VACCINAZIONI_TESTS_DEMO_DEMO_DATABASE_H_

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/generator.h"

namespace demo_test {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Options that write a practice below root: root/host and root/registry.reg.
demo::DemoOptions options_below(const std::filesystem::path& root, std::uint64_t seed,
                                const std::string& date, int patients);

using Rows = std::vector<std::vector<std::string>>;  // NULL reads as ""

class Database {
 public:
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Rows rows(const std::string& sql) const;
  std::string value(const std::string& sql) const;  // first column of the first row
  // Every table, each row on a line, in a fixed order: the content, not the bytes.
  std::string dump() const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace demo_test

#endif  // VACCINAZIONI_TESTS_DEMO_DEMO_DATABASE_H_
