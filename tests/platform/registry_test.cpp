// The registry file that stands in for the Windows registry: the string
// values of an export in each of its encodings, a malformed file read as
// empty, random values through escaping, and the file found through the
// environment, read afresh, and read again when it changes.
#include "platform/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "support/test_installation.h"

namespace platform {
namespace {

constexpr RegistryRoot kMachine = RegistryRoot::kLocalMachine;

std::optional<std::string> read(std::string_view text, std::string_view key,
                                std::string_view name) {
  return registry_read_string_from_text(text, kMachine, key, name);
}

constexpr const char* kExport =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; a comment\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni\\]\r\n"
    "\"debug\"=\"yes\"\r\n"
    "\"Path\"=\"C:\\\\Prog\\\\Host;D:\\\\x\"\r\n"
    "\"quoted\" = \"say \\\"hi\\\"\"\r\n"
    "\"loose\"=\"a\\b\"\r\n"
    "\"count\"=dword:0000001f\r\n"
    "\"blob\"=hex:01,02,\\\r\n"
    "  03,04\r\n"
    "\"multi\"=hex(7):41,00,00,00\r\n"
    "@=\"default\"\r\n"
    "\"empty\"=\"\"\r\n"
    "\"gone\"=\"x\"\r\n"
    "\"gone\"=-\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni\\zd_gate]\r\n"
    "\"log\"=\"s\xC3\xAC\"\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed\\Child]\r\n"
    "\"v\"=\"1\"\r\n"
    "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed]\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Brelloni]\r\n"
    "\"debug\"=\"user\"\r\n";

TEST(RegistryTest, ReadsStringValuesOfAnExport) {
  struct Case {
    const char* key;
    const char* name;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"SOFTWARE\\Brelloni\\", "debug", "yes"},
      {"software\\BRELLONI", "DEBUG", "yes"},    // key paths and names ignore case
      {"\\SOFTWARE\\Brelloni", "debug", "yes"},  // a leading backslash starts at the root
      {"SOFTWARE\\Brelloni\\", "Path", "C:\\Prog\\Host;D:\\x"},
      {"SOFTWARE\\Brelloni\\", "quoted", "say \"hi\""},
      {"SOFTWARE\\Brelloni\\", "loose", "a\\b"},  // a lone backslash stands for itself
      {"SOFTWARE\\Brelloni\\", "", "default"},
      {"SOFTWARE\\Brelloni\\", "@", "default"},
      {"SOFTWARE\\Brelloni\\", "empty", ""},
      {"SOFTWARE\\Brelloni\\", "count", std::nullopt},  // not a string
      {"SOFTWARE\\Brelloni\\", "blob", std::nullopt},
      {"SOFTWARE\\Brelloni\\", "multi", std::nullopt},
      {"SOFTWARE\\Brelloni\\", "gone", std::nullopt},
      {"SOFTWARE\\Brelloni\\", "missing", std::nullopt},
      {"SOFTWARE\\Brelloni\\zd_gate\\", "log", "s\xC3\xAC"},
      {"SOFTWARE\\Brelloni\\zd_gate\\", "debug", std::nullopt},  // no inheritance from the parent
      {"SOFTWARE\\Removed\\Child", "v", std::nullopt},
      {"SOFTWARE\\Missing", "debug", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(kExport, c.key, c.name), c.expected) << c.key << " / " << c.name;
  }
  EXPECT_EQ(registry_read_string_from_text(kExport, RegistryRoot::kCurrentUser,
                                           "SOFTWARE\\Brelloni", "debug"),
            "user");
}

TEST(RegistryTest, AcceptsTheEncodingsOfAnExport) {
  const std::string body = "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"citt\xC3\xA0\"\n";
  std::string utf16 = "\xFF\xFE";
  for (char16_t unit : std::u16string(u"[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"citt\u00E0\"\r\n")) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  for (const std::string& text : {body, "\xEF\xBB\xBF" + body, "REGEDIT4\n\n" + body, utf16}) {
    EXPECT_EQ(read(text, "K", "v"), "citt\xC3\xA0");
  }
}

TEST(RegistryTest, AMalformedFileReadsAsEmpty) {
  const std::string good = "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"1\"\n";
  const char* faults[] = {
      "[HKEY_LOCAL_MACHINE\\K\n",
      "[NOT_A_ROOT\\K]\n",
      "\"open\"=\"never closed\n",
      "\"x\"=\"1\" trailing\n",
      "\"x\"=dword:123456789\n",
      "\"x\"=dword:12zz\n",
      "\"x\"=hex:1,2,zz\n",
      "\"x\"=hex:01,\\\n",  // a continuation with no next line
      "\"x\"\n",
      "just words\n",
      "\"x\"=unknown:1\n",
  };
  EXPECT_EQ(read(good, "K", "v"), "1");
  EXPECT_EQ(read("\"early\"=\"before any key\"\n" + good, "K", "v"), std::nullopt);
  for (const char* fault : faults) {
    EXPECT_EQ(read(good + fault, "K", "v"), std::nullopt) << fault;
  }
}

// Writes names and values with every awkward character and reads them back.
TEST(RegistryTest, RandomValuesSurviveEscaping) {
  std::mt19937 random(20240229);
  const std::string alphabet = "aZ09 \\\"=[];@-:\t\xC3\xA8\xE2\x82\xAC";
  auto random_text = [&](std::size_t min_length) {
    std::string text;
    const std::size_t length = min_length + random() % 12;
    for (std::size_t i = 0; i < length; ++i)
      text += alphabet[random() % alphabet.size()];
    return text;
  };
  auto escape = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\\' || c == '"')
        out += '\\';
      out += c;
    }
    return out;
  };
  for (int round = 0; round < 200; ++round) {
    const std::string name = "n" + random_text(0);
    const std::string value = random_text(0);
    const std::string text =
        "[HKEY_LOCAL_MACHINE\\Soft ware\\x]\n\"" + escape(name) + "\"=\"" + escape(value) + "\"\n";
    ASSERT_EQ(read(text, "SOFT WARE\\X", name), value) << text;
    // the line the demo installation and the tests write reads back the same
    const std::string written =
        "[HKEY_LOCAL_MACHINE\\Soft ware\\x]\n" + registry_value_line(name, value) + "\n";
    ASSERT_EQ(read(written, "SOFT WARE\\X", name), value) << written;

    // Any bytes inside the quotes, other than the escapes' own, are kept as they are.
    std::string changed = value;
    for (char& c : changed) {
      if (random() % 3 == 0)
        c = static_cast<char>(random() % 256);
      if (c == '"' || c == '\\' || c == '\n' || c == '\r')
        c = 'q';
    }
    const std::string changed_text =
        "[HKEY_LOCAL_MACHINE\\Soft ware\\x]\n\"" + escape(name) + "\"=\"" + changed + "\"\n";
    ASSERT_EQ(read(changed_text, "soft ware\\x", name), changed);

    // Random bytes without a key line never yield a value (and never crash the reader).
    std::string noise = text;
    for (char& c : noise) {
      if (random() % 4 == 0)
        c = static_cast<char>(random() % 256);
      if (c == '[')
        c = ' ';
    }
    ASSERT_EQ(read(noise, "SOFT WARE\\X", name), std::nullopt);
  }
}

class RegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"VACCINAZIONI_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RegistryFileTest, FindsTheFileFromTheEnvironment) {
  setenv("VACCINAZIONI_REGISTRY", "/r/file.reg", 1);
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(registry_file_path(), "/r/file.reg");
  unsetenv("VACCINAZIONI_REGISTRY");
  EXPECT_EQ(registry_file_path(), "/xdg/vaccinazioni/registry.reg");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as XDG says
  EXPECT_EQ(registry_file_path(), "/home/u/.config/vaccinazioni/registry.reg");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(registry_file_path(), "/home/u/.config/vaccinazioni/registry.reg");
}

TEST_F(RegistryFileTest, ReadsTheFileAfreshOnEveryCall) {
  test_support::TestInstallation installation;
  installation.set_switch("debug", "no");
  EXPECT_EQ(registry_read_string(kMachine, "SOFTWARE\\Brelloni", "debug"), "no");
  installation.set_switch("debug", "yes");
  EXPECT_EQ(registry_read_string(kMachine, "SOFTWARE\\Brelloni", "debug"), "yes");
  EXPECT_TRUE(registry_key_exists(kMachine, "software\\brelloni\\"));
  EXPECT_TRUE(registry_key_exists(kMachine, "SOFTWARE"));  // a parent of a written key
  EXPECT_FALSE(registry_key_exists(kMachine, "SOFTWARE\\Brell"));

  // Values of the same size written in quick succession, within one tick of
  // the file system's clock: each is seen at the next read.
  for (int i = 0; i < 20; ++i) {
    const char* value = i % 2 == 0 ? "YES" : "yes";
    installation.set_switch("debug", value);
    EXPECT_EQ(registry_read_string(kMachine, "SOFTWARE\\Brelloni", "debug"), value) << i;
  }

  std::ofstream(installation.registry_file(), std::ios::trunc) << "garbage\n";
  EXPECT_EQ(registry_read_string(kMachine, "SOFTWARE\\Brelloni", "debug"), std::nullopt);
  std::filesystem::remove(installation.registry_file());
  EXPECT_EQ(registry_read_string(kMachine, "SOFTWARE\\Brelloni", "debug"), std::nullopt);
  EXPECT_FALSE(registry_key_exists(kMachine, "SOFTWARE"));
}

// A file that has not changed for a while is kept as read; any change to it
// is still seen at the next read: a write in place changes its modification
// time, and a file put in its place, even with the same size and time, is
// another file.
TEST_F(RegistryFileTest, AFileKeptAsReadIsReadAgainWhenItChanges) {
  test_support::TestInstallation installation;
  const std::filesystem::path file = installation.registry_file();
  const timespec an_hour_ago{time(nullptr) - 3600, 0};
  auto write = [&](const std::filesystem::path& path, const char* value, bool back_in_time) {
    std::ofstream(path, std::ios::trunc) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni]\n"
                                         << "\"debug\"=\"" << value << "\"\n";
    if (back_in_time) {
      const timespec times[2] = {an_hour_ago, an_hour_ago};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
  };
  auto debug = [] { return registry_read_string(kMachine, "SOFTWARE\\Brelloni", "debug"); };

  write(file, "aaa", true);
  EXPECT_EQ(debug(), "aaa");
  write(file, "bbb", false);  // in place, same size
  EXPECT_EQ(debug(), "bbb");
  write(file, "ccc", true);
  EXPECT_EQ(debug(), "ccc");
  EXPECT_EQ(debug(), "ccc");
  const std::filesystem::path other = file.string() + ".new";
  write(other, "ddd", true);  // same size, same time, another file
  std::filesystem::rename(other, file);
  EXPECT_EQ(debug(), "ddd");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The generation moves at every change that may change what the registry
// says, and only then: a switch tested at every request is looked up again
// once per change of the file.
TEST_F(RegistryFileTest, TheGenerationMovesWhenTheFileChangesAndOnlyThen) {
  test_support::TestInstallation installation;
  const std::filesystem::path file = installation.registry_file();
  const std::filesystem::path beside = file.parent_path() / "another.txt";
  const timespec an_hour_ago{time(nullptr) - 3600, 0};
  const struct {
    const char* name;
    std::function<void()> change;
    bool moves;
  } cases[] = {
      {"nothing", [] {}, false},
      {"another file of the directory written", [&] { std::ofstream(beside) << "x"; }, false},
      {"written in place", [&] { installation.set_switch("log", "yes"); }, true},
      {"appended to", [&] { std::ofstream(file, std::ios::app) << "\n"; }, true},
      {"its times set back",
       [&] {
         const timespec times[2] = {an_hour_ago, an_hour_ago};
         utimensat(AT_FDCWD, file.c_str(), times, 0);
       },
       true},
      {"another file put in its place",
       [&] {
         std::filesystem::copy_file(file, beside,
                                    std::filesystem::copy_options::overwrite_existing);
         std::filesystem::rename(beside, file);
       },
       true},
      {"removed", [&] { std::filesystem::remove(file); }, true},
      {"written again", [&] { installation.set_switch("log", "no"); }, true},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = registry_generation();
    c.change();
    const std::uint64_t after = registry_generation();
    // Once a second the file counts as changed all the same: a case that
    // straddles that moment is told by a second look.
    if (!c.moves && after != before) {
      const std::uint64_t again = registry_generation();
      c.change();
      EXPECT_EQ(registry_generation(), again) << c.name;
    } else {
      EXPECT_EQ(after != before, c.moves) << c.name;
    }
  }
  // Another file in force is another generation.
  test_support::TestInstallation other;
  const std::uint64_t before = registry_generation();
  other.set_switch("log", "yes");
  EXPECT_NE(registry_generation(), before);
}

}  // namespace
}  // namespace platform
