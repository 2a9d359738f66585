// The wrapper of the host's logging library (ridodove.dll): stamped lines
// appended to a private file, each failure of the start reported once, and
// the library's entry points.
#include "foundation/zd_wrap_log.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "foundation/zd_tools.h"
#include "platform/scripted_desktop.h"
#include "support/test_installation.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both switches are on for every test; the log file lives in the log directory below the
// installation.
class ZdWrapLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_.set_switch("debug", "yes");
    installation_.set_switch("log", "yes");
    path_ = zd_tools::log_directory() + "zorvapat.log";
  }

  // Collects only box texts, so a whole series of reports is compared in one check.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const platform::ShownBox& box : desktop_.boxes())
      texts.push_back(box.text);
    return texts;
  }

  test_support::TestInstallation installation_;
  platform::ScriptedDesktop desktop_;
  std::string path_;
};

TEST_F(ZdWrapLogTest, AppendsStampedLinesToAPrivateFile) {
  // The library must be in the installation before start can load it.
  installation_.install_from_build("ridodove.dll");
  Tzd_wrap_log log;
  ASSERT_TRUE(log.start("ZORVAPAT_", path_));
  log.scrivi("ole_zorvapat.new();");
  log.scrivi("ole_zorvapat.leggi_attributo(comune) = Forl\xC3\xAC \xE4\xB8\xAD;");
  // The switch is read on each line, so the next line is dropped, and nothing is written after
  // stop.
  installation_.set_switch("log", "no");  // read at every line
  log.scrivi("not written");
  log.stop();
  log.scrivi("after stop");

  // Each line is a millisecond timestamp, a space and the text recoded to 8 bits, with "?" for a
  // character that has no code.
  const std::regex expected(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ole_zorvapat\\.new\\(\\);\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
      "ole_zorvapat\\.leggi_attributo\\(comune\\) = Forl\xEC \\?;\n");
  EXPECT_TRUE(std::regex_match(read_file(path_), expected)) << read_file(path_);
  struct stat info {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(shown().empty());

  // A second log appends to the same file.
  installation_.set_switch("log", "yes");
  // Starting again on the same path adds to the file instead of replacing it.
  ASSERT_TRUE(log.start("ZORVAPAT_", path_));
  log.scrivi("again");
  log.stop();
  EXPECT_NE(read_file(path_).find(" again\n"), std::string::npos);
}

TEST_F(ZdWrapLogTest, StartReportsEachFailureOnce) {
  const fs::path library = fs::path(installation_.directory()) / "ridodove.dll";
  const std::string name = "Error  -  Tzd_wrap_log.start()";
  struct Case {
    const char* what;
    std::string install;  // the file put in place of ridodove.dll, "" for none
    std::string path;
    std::string message;
  };
  // A library that is absent or not loadable gives "eccezione"; one lacking an entry point gives
  // "errore"; an unopenable log path fails in start_log().
  const Case cases[] = {
      {"no library", "", path_, name + ": eccezione nel caricamento del file ridodove.dll"},
      {"not a library", "text", path_, name + ": eccezione nel caricamento del file ridodove.dll"},
      {"missing entry point", "partial_logging_library.so", path_,
       name + ": errore nel caricamento del file ridodove.dll"},
      {"file cannot be opened", "ridodove.dll", installation_.directory() + "none/x.log",
       name + ": errore in start_log()"},
  };
  for (const Case& c : cases) {
    // Clears the previous row's library so each row starts from its own file.
    fs::remove(library);
    if (c.install == "text") {
      std::ofstream(library) << "not an ELF file";
    } else if (!c.install.empty()) {
      fs::copy_file(test_support::build_bin_directory() / c.install, library);
    }
    desktop_.clear_records();
    Tzd_wrap_log log;
    EXPECT_FALSE(log.start("ZORVAPAT_", c.path)) << c.what;
    EXPECT_FALSE(log.is_open());
    log.scrivi("dropped");
    log.stop();
    // Exactly one box per row: the later scrivi and stop after a failed start report nothing more.
    EXPECT_EQ(shown(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_FALSE(fs::exists(path_)) << c.what;
  }
}

// The library itself: handles are independent and unknown ones are refused.
TEST(RidodoveTest, EntryPoints) {
  const fs::path library = test_support::build_bin_directory() / "ridodove.dll";
  // RTLD_NOW resolves every symbol at once, so a missing one shows up here.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  using Open = int32_t (*)(const char*, const char*, int, int, int);
  using Signal = int32_t (*)(int32_t, const char*);
  using Destroy = int32_t (*)(int32_t);
  auto open = reinterpret_cast<Open>(dlsym(handle, "LOG_open_multithreaded"));
  auto signal = reinterpret_cast<Signal>(dlsym(handle, "LOG_signal"));
  auto destroy = reinterpret_cast<Destroy>(dlsym(handle, "LOG_destroy"));
  ASSERT_TRUE(open && signal && destroy);

  const fs::path directory = fs::temp_directory_path() / ("ridodove-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const std::string a = (directory / "a.log").string();
  const std::string b = (directory / "b.log").string();
  // Open returns a non-zero handle; two logs get different handles.
  const int32_t first = open("A_", a.c_str(), -1, 0, 0);
  const int32_t second = open("B_", b.c_str(), -1, 0, 0);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(signal(first, "uno"), 0);
  EXPECT_EQ(signal(second, "due"), 0);
  // A destroyed or unknown handle is refused with -1, and a null or empty path gives handle 0.
  EXPECT_EQ(destroy(first), 0);
  EXPECT_EQ(signal(first, "tardi"), -1);
  EXPECT_EQ(destroy(first), -1);
  EXPECT_EQ(signal(12345, "x"), -1);
  EXPECT_EQ(open("X_", nullptr, -1, 0, 0), 0);
  EXPECT_EQ(open("X_", "", -1, 0, 0), 0);
  EXPECT_EQ(destroy(second), 0);
  // Each file holds only its own lines, and the refused late line is absent.
  EXPECT_NE(read_file(a).find(" uno\n"), std::string::npos);
  EXPECT_EQ(read_file(a).find("tardi"), std::string::npos);
  EXPECT_NE(read_file(b).find(" due\n"), std::string::npos);
  fs::remove_all(directory);
  dlclose(handle);
}

}  // namespace
