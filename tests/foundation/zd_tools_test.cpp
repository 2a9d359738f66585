// zd_tools: the installation directory from the App Paths value, the
// diagnostic switches (on only for exactly "yes", read every time), the
// debug messages and the debug log through the logging library, directories
// below the installation, and the debug copies of XSLT conversions.
#include "foundation/zd_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "foundation/tools.h"
#include "platform/scripted_desktop.h"
#include "support/test_installation.h"

namespace zd_tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnknownInstallation =
    "Error  -  zd_tools.appl_directory(): errore - chiave di registro\r\n"
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZORVANE.EXE\r\n"
    "errata o senza diritti di controllo per l'utente corrente";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ZdToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { installation_.set_switch("debug", "yes"); }
  fs::path host() const { return installation_.directory(); }

  test_support::TestInstallation installation_;
  platform::ScriptedDesktop desktop_;
};

TEST_F(ZdToolsTest, ApplDirectoryFromTheAppPathsValue) {
  struct Case {
    std::optional<std::string> value;  // nothing: no value at all
    std::string directory;
    bool reported;
  };
  const Case cases[] = {
      {"/opt/host;", "/opt/host/", false},
      {"/opt/host/;/other", "/opt/host/", false},  // no doubled "/"
      {"/opt/host", "/", true},                    // no ";": nothing is kept
      {";/opt/host", "/", true},
      {"", "/", true},
      {std::nullopt, "/", true},
  };
  for (const Case& c : cases) {
    if (c.value) {
      installation_.set_app_path(*c.value);
    } else {
      installation_.remove_registry_value(test_support::kAppPathsKey, "Path");
    }
    desktop_.clear_records();
    EXPECT_EQ(appl_directory(), c.directory) << c.value.value_or("(none)");
    ASSERT_EQ(desktop_.boxes().size(), c.reported ? 1u : 0u) << c.value.value_or("(none)");
    if (c.reported) {
      EXPECT_EQ(desktop_.boxes()[0].text, kUnknownInstallation);
      EXPECT_EQ(desktop_.boxes()[0].caption, "ZD_GATE DEBUG SYSTEM");
      EXPECT_EQ(desktop_.boxes()[0].kind, 4096u);
    }
  }
}

TEST_F(ZdToolsTest, SwitchesAreOnOnlyForExactlyYesAndReadEveryTime) {
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  const Case cases[] = {{"yes", true},   {"Yes", false}, {"YES", false}, {" yes", false},
                        {"yes ", false}, {"no", false},  {"", false},    {std::nullopt, false}};
  for (const char* name : {"debug", "debuglog", "log"}) {
    const std::string key =
        std::string(name) == "log" ? test_support::kGateKey : test_support::kBaseKey;
    for (const Case& c : cases) {
      if (c.value) {
        installation_.set_switch(name, *c.value);
      } else {
        installation_.remove_registry_value(key, name);
      }
      const bool on = std::string(name) == "debug"      ? is_debug()
                      : std::string(name) == "debuglog" ? is_debuglog()
                                                        : is_log();
      EXPECT_EQ(on, c.on) << name << " = " << c.value.value_or("(none)");
    }
  }
}

TEST_F(ZdToolsTest, DebugWriteShowsPrefixedMessagesWhenDebugIsOn) {
  const std::pair<int, const char*> levels[] = {{1, "Info  -  m"},
                                                {2, "Warning  -  m"},
                                                {3, "Error  -  m"},
                                                {0, "Error  -  m"},
                                                {7, "Error  -  m"}};
  for (const auto& [level, text] : levels) {
    desktop_.clear_records();
    debug_write("m", level);
    ASSERT_EQ(desktop_.boxes().size(), 1u) << level;
    EXPECT_EQ(desktop_.boxes()[0].text, text);
    EXPECT_EQ(desktop_.boxes()[0].caption, "ZD_GATE DEBUG SYSTEM");
    EXPECT_EQ(desktop_.boxes()[0].kind, 4096u);
  }
  installation_.set_switch("debug", "YES");
  desktop_.clear_records();
  debug_write("m", 3);
  EXPECT_TRUE(desktop_.boxes().empty());
}

TEST_F(ZdToolsTest, DirectoriesAreCreatedBelowTheInstallation) {
  EXPECT_EQ(log_directory(), installation_.directory() + "Temp/Log/");
  EXPECT_TRUE(fs::is_directory(host() / "Temp" / "Log"));
  EXPECT_EQ(temp_directory(), installation_.directory() + "Temp/");
  EXPECT_EQ(debug_log_directory(), installation_.directory() + "Temp/log/");
  EXPECT_TRUE(desktop_.boxes().empty());

  // Without an installation nothing is created below "/": the directories are "".
  installation_.set_app_path("");
  desktop_.clear_records();
  EXPECT_EQ(log_directory(), "");
  EXPECT_EQ(temp_directory(), "");
  EXPECT_EQ(desktop_.boxes().size(), 2u);
}

TEST_F(ZdToolsTest, DebugLogIsWrittenThroughTheLoggingLibrary) {
  const fs::path debug_log = host() / "Temp" / "log" / "debug.log";
  installation_.set_switch("debug", "no");

  // The directory is made even with the switch off; the line is not written.
  debug_write("spento", 3);
  EXPECT_TRUE(fs::is_directory(debug_log.parent_path()));
  EXPECT_FALSE(fs::exists(debug_log));

  // Switch on but no library: the line is dropped silently.
  installation_.set_switch("debuglog", "yes");
  debug_write("senza libreria", 3);
  EXPECT_FALSE(fs::exists(debug_log));

  installation_.install_from_build("ridodove.dll");
  debug_write("primo", 1);
  debug_log_write("citt\xC3\xA0");
  const std::string log = read_file(debug_log);
  const std::regex lines(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} Info  -  primo\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} citt\xE0\n");
  EXPECT_TRUE(std::regex_match(log, lines)) << log;
  EXPECT_TRUE(desktop_.boxes().empty());

  // Without an installation the message is still shown, and nothing is written anywhere.
  installation_.set_switch("debug", "yes");
  installation_.set_app_path("");
  debug_write("nessuna installazione", 3);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Error  -  nessuna installazione");
  EXPECT_EQ(read_file(debug_log), log);
}

TEST_F(ZdToolsTest, XsltConversionsLeaveDebugCopiesWhenLogIsOn) {
  const fs::path sheet = host() / "xslt" / "conta.xsl";
  fs::create_directories(sheet.parent_path());
  std::ofstream(sheet)
      << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><n><xsl:value-of select=\"count(//p)\"/></n></xsl:template>"
         "</xsl:stylesheet>";
  const fs::path input = host() / "Temp" / "Log" / "xslt_input.xml";
  const fs::path output = host() / "Temp" / "Log" / "xslt_output.xml";

  EXPECT_NE(xslt_converter_string_to_xml_string(sheet, "<r><p/></r>").find("<n>1</n>"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(input));  // "log" is off

  installation_.set_switch("log", "yes");
  xslt_converter_string_to_xml_string(sheet, "<r><p/></r>");
  const std::string second = xslt_converter_string_to_xml_string(sheet, "<r><p/><p/></r>");
  EXPECT_NE(second.find("<n>2</n>"), std::string::npos);
  EXPECT_EQ(read_file(input), "<r><p/><p/></r>");
  EXPECT_EQ(read_file(output), second);

  // A conversion that gives nothing still leaves an empty output copy.
  tools::pop_last_error();
  EXPECT_EQ(xslt_converter_string_to_xml_string(sheet, "<r><p></r>"), "");
  EXPECT_EQ(tools::pop_last_error(),
            "tools.xslt_converter_string_to_xml_string(): xml di input mal formato");
  EXPECT_EQ(read_file(input), "<r><p></r>");
  EXPECT_TRUE(fs::exists(output));
  EXPECT_EQ(fs::file_size(output), 0u);
  EXPECT_TRUE(desktop_.boxes().empty());

  // The copies hold the UTF-8 text that was converted, as its declaration
  // says, and only their owner may read them: they hold patients' data. A
  // copy left by an older program with a wider mode is narrowed.
  fs::permissions(input, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  const std::string accented =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><p>Citt\u00e0 d\u2019Era</p></r>";
  EXPECT_NE(xslt_converter_string_to_xml_string(sheet, accented).find("<n>1</n>"),
            std::string::npos);
  EXPECT_EQ(read_file(input), accented);
  for (const fs::path& copy : {input, output}) {
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << copy;
  }

  // A copy that cannot be written is reported; the conversion goes on.
  fs::remove(output);
  fs::create_directory(output);
  EXPECT_NE(xslt_converter_string_to_xml_string(sheet, "<r/>").find("<n>0</n>"), std::string::npos);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text,
            "Error  -  zd_tools.xslt_converter_string_to_xml_string(): eccezione nel salvataggio "
            "per debug");
}

}  // namespace
}  // namespace zd_tools
