// FopEngine without the JVM: stand-in programs that behave as FOP does when
// it succeeds, when it fails half-way and when it writes nothing; why a
// render left no PDF, and the mode of the PDF under two umasks.
#include "platform/fo_engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/file_mode.h"
#include "support/process_group.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FopEngineTest : public ::testing::Test {
 protected:
  FopEngineTest() {
    std::string pattern = (fs::temp_directory_path() / "fo-engine-test-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    target_ = dir_ / "riepilogo.pdf";
    // An earlier test may have left the process in a directory it removed.
    fs::current_path(dir_);
    std::ofstream(target_) << "earlier summary";
  }
  ~FopEngineTest() override {
    fs::current_path("/");
    fs::remove_all(dir_);
  }

  // A stand-in for fop: a shell script whose body sees the arguments
  // "-q -c CONFIG -fo FO -pdf PDF" as $1 to $7. It records the FO file's
  // text, its mode and its directory's mode, and its configuration.
  std::string fake_fop(const std::string& body) {
    const fs::path script = dir_ / "fake-fop";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "cp \"$5\" '" << (dir_ / "seen.fo").string() << "'\n"
                          << "cp \"$3\" '" << (dir_ / "seen.xconf").string() << "'\n"
                          << "stat -c %a \"$5\" \"$(dirname \"$5\")\" > '"
                          << (dir_ / "seen.modes").string() << "'\n"
                          << "echo \"$(dirname \"$5\")\" > '" << (dir_ / "seen.dir").string()
                          << "'\n"
                          << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }

  platform::FopEngine engine(const std::string& program) {
    return platform::FopEngine(
        [this](bool failed, const std::string& text) {
          said_.push_back({failed, text});
        },
        program);
  }

  // Nothing but the target and the script's records is left in the directory.
  void expect_no_partial_file() {
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  struct Said {
    bool failed;
    std::string text;
  };
  fs::path dir_;
  fs::path target_;
  std::vector<Said> said_;
};

TEST_F(FopEngineTest, SuccessReplacesTheTargetAndPassesOnWarningsOnly) {
  auto fop =
      engine(fake_fop("echo '[INFO] FOUserAgent - Rendered page #1.'\n"
                      "echo '[WARN] FOUserAgent - Glyph not available' >&2\n"
                      "printf '%%PDF-1.4 new' > \"$7\""));

  EXPECT_TRUE(fop.RenderToPath("<fo:root>àè</fo:root>", target_.string()));

  EXPECT_EQ(ReadFile(target_), "%PDF-1.4 new");
  EXPECT_EQ(ReadFile(dir_ / "seen.fo"), "<fo:root>àè</fo:root>");
  EXPECT_EQ(ReadFile(dir_ / "seen.modes"), "600\n700\n");
  std::string work = ReadFile(dir_ / "seen.dir");
  work.pop_back();
  EXPECT_FALSE(fs::exists(work)) << "the private directory is removed";
  EXPECT_NE(ReadFile(dir_ / "seen.xconf").find("<complex-scripts disabled=\"true\"/>"),
            std::string::npos);
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_FALSE(said_[0].failed);
  EXPECT_NE(said_[0].text.find("[WARN] FOUserAgent - Glyph not available"), std::string::npos);
  EXPECT_EQ(said_[0].text.find("[INFO]"), std::string::npos);
  expect_no_partial_file();
}

// What FOP is given of a text: what the embedded DejaVu fonts draw, in the
// Basic Multilingual Plane, without variation selectors or private-use
// characters.
TEST_F(FopEngineTest, GivesFopOnlyCharactersThePdfShowsAsWritten) {
  struct Case {
    const char* name;
    std::string text;
    std::string given;
  };
  const Case cases[] = {
      {"markup and Italian letters", "<fo:block a=\"1\">\tNICOLÒ ZOË – 5 €…\n</fo:block>",
       "<fo:block a=\"1\">\tNICOLÒ ZOË – 5 €…\n</fo:block>"},
      {"zero-width space, the style sheets' break", "AB\u200BCD", "AB\u200BCD"},
      {"emoji with a variation selector, beyond the BMP", "ROSSI \U0001F637\uFE0F RSSMRA",
       "ROSSI  RSSMRA"},
      {"symbol with a variation selector", "\u2764\uFE0F \u263A\uFE0E", "\u2764 \u263A"},
      {"emoji of no font", "\u2B50x", "x"},
      {"private use", "a\uE000\uF400b", "ab"},
      {"unassigned", "a\u0378b", "ab"},
      {"flag: two regional indicators", "\U0001F1EE\U0001F1F9 Italia", " Italia"},
  };
  auto fop = engine(fake_fop("printf '%%PDF-1.4' > \"$7\""));
  for (const Case& c : cases) {
    ASSERT_TRUE(fop.RenderToPath(c.text, target_.string())) << c.name;
    EXPECT_EQ(ReadFile(dir_ / "seen.fo"), c.given) << c.name;
  }
}

TEST_F(FopEngineTest, QuietSuccessSaysNothing) {
  auto fop = engine(fake_fop("printf '%%PDF-1.4' > \"$7\""));
  EXPECT_TRUE(fop.RenderToPath("<fo:root/>", target_.string()));
  EXPECT_TRUE(said_.empty()) << (said_.empty() ? "" : said_[0].text);
}

struct FailureCase {
  const char* name;
  const char* body;
};

class FopFailures : public FopEngineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FopFailures, LeaveTheEarlierPdfAndNoPartialFile) {
  auto fop = engine(fake_fop(GetParam().body));
  EXPECT_FALSE(fop.RenderToPath("<fo:root/>", target_.string()));
  EXPECT_EQ(ReadFile(target_), "earlier summary");
  expect_no_partial_file();
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_TRUE(said_[0].failed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FopFailures,
    ::testing::Values(FailureCase{"FailsHalfWay",
                                  "printf '%%PDF-1.4 half' > \"$7\"\necho SEVERE broke\nexit 1"},
                      FailureCase{"SucceedsWithoutAPdf", "exit 0"},
                      FailureCase{"WritesSomethingElse", "echo not a pdf > \"$7\""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(FopEngineTest, FailureMessageCarriesFopsOutput) {
  auto fop =
      engine(fake_fop("echo '[INFO] starting'\necho 'SEVERE: the document broke'\n"
                      "echo '  at org.apache.fop.cli.Main'\nexit 3"));
  EXPECT_FALSE(fop.RenderToPath("<fo:root/>", target_.string()));
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].text.find("codice 3"), std::string::npos) << said_[0].text;
  EXPECT_NE(said_[0].text.find("SEVERE: the document broke"), std::string::npos);
  // The reason's first line: what FOP did and the first error it printed.
  const std::string reason = fop.last_failure();
  EXPECT_EQ(reason.substr(0, reason.find('\n')),
            "fake-fop terminato con codice 3: SEVERE: the document broke");
  EXPECT_NE(reason.find("at org.apache.fop.cli.Main"), std::string::npos);
}

// Why a render left no PDF, as its reason's first line says it.
TEST_F(FopEngineTest, EachFailureSaysWhyInItsFirstLine) {
  const struct {
    const char* name;
    std::string program;
    std::string target;
    std::string fo_text;
    std::string first_line;
  } cases[] = {
      {"missing folder", fake_fop("printf '%%PDF-1.4' > \"$7\""),
       (dir_ / "none" / "x.pdf").string(), "<fo:root/>", "cartella inesistente"},
      {"no renderer", (dir_ / "no-such-fop").string(), target_.string(), "<fo:root/>",
       "no-such-fop non trovato"},
      {"no pdf", fake_fop("exit 0"), target_.string(), "<fo:root/>",
       "fake-fop non ha scritto un pdf"},
      {"no text", fake_fop("exit 0"), target_.string(), " ",
       "testo XSL-FO assente: la trasformazione del documento non \u00E8 riuscita"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fop = engine(c.program);
    EXPECT_FALSE(fop.RenderToPath(c.fo_text, c.target));
    EXPECT_EQ(fop.last_failure().substr(0, fop.last_failure().find('\n')), c.first_line);
  }
  // A render that succeeds forgets the last failure.
  auto fop = engine(fake_fop("exit 0"));
  EXPECT_FALSE(fop.RenderToPath("<fo:root/>", target_.string()));
  fop = engine(fake_fop("printf '%%PDF-1.4' > \"$7\""));
  EXPECT_TRUE(fop.RenderToPath("<fo:root/>", target_.string()));
  EXPECT_EQ(fop.last_failure(), "");
}

// The PDF is the user's file, readable as the umask lets a new file be;
// the XSL-FO text it was made from stays private.
TEST_F(FopEngineTest, ThePdfHasTheModeTheUmaskGives) {
  const struct {
    mode_t umask;
    unsigned mode;
  } cases[] = {{022, 0644}, {077, 0600}};
  auto fop = engine(fake_fop("printf '%%PDF-1.4' > \"$7\""));
  for (const auto& c : cases) {
    const mode_t previous = umask(c.umask);
    const bool rendered = fop.RenderToPath("<fo:root/>", target_.string());
    umask(previous);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(test_support::FileMode(target_.string()), c.mode) << std::oct << c.umask;
    EXPECT_EQ(ReadFile(dir_ / "seen.modes"), "600\n700\n");
  }
}

// FOP is a script that starts java: both run in a group of their own, and
// whatever of it is still running when the script ends is ended with it.
TEST_F(FopEngineTest, NothingOfTheRendererOutlivesTheRender) {
  const fs::path group = dir_ / "seen.group";
  auto fop =
      engine(fake_fop("sleep 300 >/dev/null 2>&1 &\n"
                      "cut -d' ' -f5 /proc/$$/stat > '" +
                      group.string() +
                      "'\n"
                      "printf '%%PDF-1.4' > \"$7\""));
  EXPECT_TRUE(fop.RenderToPath("<fo:root/>", target_.string()));

  const pid_t fop_group = std::stoi("0" + ReadFile(group));
  ASSERT_GT(fop_group, 0);
  EXPECT_NE(fop_group, getpgrp());
  EXPECT_TRUE(test_support::eventually([&] {
    return test_support::running_in_group(fop_group).empty();
  })) << "left running: "
      << test_support::running_in_group(fop_group).size();
  kill(-fop_group, SIGKILL);  // what a failure above left
}

TEST_F(FopEngineTest, BlankTextIsNotRendered) {
  auto fop = engine(fake_fop("printf '%%PDF-1.4' > \"$7\""));
  EXPECT_FALSE(fop.RenderToPath(" \n", target_.string()));
  EXPECT_FALSE(fs::exists(dir_ / "seen.fo")) << "FOP was not started";
  EXPECT_EQ(ReadFile(target_), "earlier summary");
}

TEST_F(FopEngineTest, TargetInADirectoryThatDoesNotExist) {
  auto fop = engine(fake_fop("printf '%%PDF-1.4' > \"$7\""));
  EXPECT_FALSE(fop.RenderToPath("<fo:root/>", (dir_ / "none" / "x.pdf").string()));
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_TRUE(said_[0].failed);
}

TEST(FopConfiguration, EmbedsTheInstalledDejaVuFontsWithoutLigatures) {
  const std::string config = platform::fop_configuration();
  EXPECT_NE(config.find("<complex-scripts disabled=\"true\"/>"), std::string::npos);
  if (fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
    EXPECT_NE(config.find("embed-url=\"file:///usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\""
                          "><font-triplet name=\"DejaVu Sans\" style=\"normal\" "
                          "weight=\"normal\"/>"),
              std::string::npos);
  }
  EXPECT_EQ(config.find("/nonexistent"), std::string::npos);
}

}  // namespace
