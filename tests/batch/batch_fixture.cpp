/*
 * Sets up the batch suite once: a temporary root holds a demo practice written by zorvane-demo,
 * with its registry edited to switch the debug, debuglog and log entries on, and the titolare's
 * hash replaced by one of kPassword. Each test then gets its own output directory and runs the
 * built vaccinazioni with --batch as a child process, by default in the demo registry's
 * environment. Sql and FileBytes let tests change the practice's database and read back what was
 * written.
 */
#include "batch/batch_fixture.h"

#include <sodium.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/test_installation.h"

namespace batch_test {
namespace {

namespace fs = std::filesystem;

// 300 patients: every rule of the runs is met, and a run takes seconds.
constexpr const char* kPatients = "300";

// Argon2id at libsodium's minimum limits gives the self-describing string that the library's
// verify call reads; the array holds it NUL-terminated, so it converts to std::string directly.
std::string PasswordHash(const std::string& password) {
  if (sodium_init() < 0)
    throw std::runtime_error("libsodium");
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                            crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("crypto_pwhash_str");
  }
  return hash;
}

}  // namespace

std::string BatchTest::root_;
std::string BatchTest::installation_;
std::string BatchTest::registry_;

void BatchTest::SetUpTestSuite() {
  // mkdtemp rewrites the trailing XXXXXX in place, so it is given the string's own writable
  // buffer.
  std::string pattern = (fs::temp_directory_path() / "vaccinazioni-batch-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp");
  root_ = pattern;
  installation_ = root_ + "/host/";
  registry_ = WritePractice(installation_);
  std::string registry = FileBytes(registry_);
  // Each switch must be present as "name"="no" or set-up throws; the length replaced,
  // strlen(name)+5, covers the quoted name plus ="no", for example 5+5 for "log".
  for (const char* name : {"\"debug\"", "\"debuglog\"", "\"log\""}) {
    const std::size_t at = registry.find(std::string(name) + "=\"no\"");
    if (at == std::string::npos)
      throw std::runtime_error(std::string("no switch ") + name + " in " + registry_);
    registry.replace(at, std::strlen(name) + 5, std::string(name) + "=\"yes\"");
  }
  std::ofstream(registry_, std::ios::trunc) << registry;
  // The titolare's stored hash becomes one of kPassword, which Batch writes on the child's
  // standard input by default.
  Sql(installation_, "UPDATE utenti SET password_hash = '" + PasswordHash(kPassword) +
                         "' WHERE login = '" + kTitolare + "'");
  // The window driven in this process reads the same installation.
  setenv("VACCINAZIONI_REGISTRY", registry_.c_str(), 1);
}

void BatchTest::TearDownTestSuite() {
  unsetenv("VACCINAZIONI_REGISTRY");
  std::error_code ignored;
  // The error_code overload keeps a failed cleanup from throwing out of the teardown.
  fs::remove_all(root_, ignored);
}

void BatchTest::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // There is one directory per test, named after it, so each test's Listing sees only its own
  // files.
  out_dir_ = root_ + "/" + test->name();
  fs::create_directories(out_dir_);
}

std::vector<std::string> BatchTest::Environment(const std::string& registry,
                                                const std::string& path) {
  return {"VACCINAZIONI_REGISTRY=" + registry, "HOME=" + root_, "PATH=" + path};
}

std::string BatchTest::Program() {
  return (test_support::build_bin_directory() / "vaccinazioni").string();
}

ChildRun BatchTest::Batch(const std::vector<std::string>& arguments, const std::string& input,
                          std::vector<std::string> environment,
                          std::function<void(pid_t)> while_running) const {
  ChildOptions options;
  options.program = Program();
  options.arguments = {"--batch"};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  // An empty environment means the demo practice's scheduled-job environment.
  options.environment = environment.empty() ? Environment(registry_) : std::move(environment);
  options.input = input;
  options.while_running = std::move(while_running);
  return RunChild(options);
}

std::string BatchTest::Out(const std::string& name) const {
  return out_dir_ + "/" + name;
}

std::vector<std::string> BatchTest::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string BatchTest::WritePractice(const std::string& directory,
                                     const std::vector<std::string>& extra) {
  // The registry goes beside the directory: "/tmp/r/host/" has the parent path "/tmp/r/host",
  // which gives "/tmp/r/host.reg".
  std::string registry = fs::path(directory).parent_path().string() + ".reg";
  ChildOptions options;
  options.program = (test_support::build_bin_directory() / "zorvane-demo").string();
  options.arguments = {"--out", directory, "--registry", registry, "--patients", kPatients};
  options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
  options.environment = {"PATH=/usr/bin:/bin"};
  const ChildRun run = RunChild(options);
  if (run.status != 0)
    throw std::runtime_error("zorvane-demo: " + run.err);
  return registry;
}

void BatchTest::Sql(const std::string& installation, const std::string& statement) {
  sqlite3* db = nullptr;
  const std::string file = installation + "zorvane.db";
  char* error = nullptr;
  const bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
  // The message is taken before closing, since sqlite3_errmsg needs the handle: it is the exec's
  // error text when set, otherwise the handle's last error, as after a failed open.
  const std::string message = error != nullptr ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  sqlite3_close(db);
  if (!done)
    throw std::runtime_error(message + " in: " + statement);
}

// A file that cannot be opened yields an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace batch_test
