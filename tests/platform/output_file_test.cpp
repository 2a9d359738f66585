// Output files: the target changes only when a file is committed, with the
// mode the umask gives a new file; scratch files append and start again;
// failures name the target and say why in Italian.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_mode.h"

namespace platform {
namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  OutputFileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "out-test-XXXXXX").string();
    // If mkdtemp fails, directory_ stays empty.
    if (mkdtemp(pattern.data()) != nullptr)
      directory_ = pattern;
  }
  ~OutputFileTest() override {
    std::error_code ignored;
    // The error code form keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string path(const std::string& name) const { return (directory_ / name).string(); }

  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    // Sorted, so comparisons do not depend on the directory's order.
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::filesystem::path directory_;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyWhenTheFileIsCommitted) {
  const std::string target = path("vaccini.csv");
  { std::ofstream(target) << "previous"; }
  {
    OutputFile file(target, OutputFile::Kind::kNamed);
    file.write("half");
    // A named file is written as a second entry beside the target; dropped without commit, it is
    // removed and the target keeps "previous".
    EXPECT_EQ(listing().size(), 2u) << "written beside the target";
  }
  EXPECT_EQ(contents(target), "previous");
  EXPECT_EQ(listing(), std::vector<std::string>{"vaccini.csv"});

  // More than the buffer holds, so that the file is written through.
  const std::string big(600 * 1024, 'x');
  OutputFile file(target, OutputFile::Kind::kNamed);
  file.write("new ");
  file.write(big);
  // 4 + 614400 = 614404 bytes, counting both what is still buffered and what is on disk.
  EXPECT_EQ(file.size(), 4 + big.size());
  file.commit(target);
  EXPECT_EQ(contents(target), "new " + big);
  EXPECT_EQ(listing(), std::vector<std::string>{"vaccini.csv"});
}

TEST_F(OutputFileTest, ScratchFilesAppendAndStartAgain) {
  OutputFile scratch(path("target"), OutputFile::Kind::kUnnamed);
  // A scratch file adds no entry to the directory.
  EXPECT_TRUE(listing().empty()) << "a scratch file has no name";
  OutputFile file(path("target"), OutputFile::Kind::kNamed);
  scratch.write("abc");
  file.write("1");
  file.append(scratch);  // still in its buffer
  scratch.truncate();
  const std::string big(300 * 1024, 'y');
  scratch.write(big);  // on disk
  // append copies the scratch content whether it is still in the buffer or on disk, and truncate
  // empties it for reuse.
  file.append(scratch);
  scratch.truncate();
  EXPECT_EQ(scratch.size(), 0u);
  scratch.write("z");
  file.append(scratch);
  file.commit(path("target"));
  EXPECT_EQ(contents(path("target")), "1abc" + big + "z");
}

TEST_F(OutputFileTest, ACommittedFileHasTheModeTheUmaskGives) {
  const struct {
    mode_t umask;
    unsigned mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : cases) {
    // The umask is process-wide, so it is restored right after the commit, before any check can
    // fail.
    const mode_t previous = ::umask(c.umask);
    OutputFile file(path("modo.xls"), OutputFile::Kind::kNamed);
    file.write("x");
    file.commit(path("modo.xls"));
    ::umask(previous);
    // A new file gets 0666 minus the umask bits: 0666 & ~022 = 0644.
    EXPECT_EQ(test_support::FileMode(path("modo.xls")), c.mode) << std::oct << c.umask;
  }
}

TEST_F(OutputFileTest, FailuresNameTheTargetAndSayWhyInItalian) {
  struct Case {
    std::string target;
    const char* reason;
  };
  const Case cases[] = {
      {path("missing/file.csv"), "cartella inesistente"},
      // A directory could never be replaced by the finished file.
      {directory_.string(), "è una cartella"},
  };
  for (const Case& c : cases) {
    try {
      OutputFile file(c.target, OutputFile::Kind::kNamed);
      ADD_FAILURE() << c.target << " accepted";
    } catch (const OutputFileError& e) {
      EXPECT_EQ(e.what(), "Impossibile scrivere " + c.target + ": " + c.reason);
    }
  }
  // Each refusal comes from the constructor, and nothing is left in the test directory.
  EXPECT_TRUE(listing().empty());
}

}  // namespace
}  // namespace platform
