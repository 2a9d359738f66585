// The password of a batch run: the first line of a file (with a warning
// when others may read it) or of standard input, never more.
#include "batch/password.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace batch {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh directory for the password file. password_, error_ and err_ persist
// across the calls within one test, so a loop that needs a clean warning stream must reset err_
// itself.
class PasswordTest : public ::testing::Test {
 protected:
  PasswordTest() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why it needs the writable buffer of
    // pattern, and it creates the directory under that unique name.
    std::string pattern = (fs::temp_directory_path() / "batch-password-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~PasswordTest() override { fs::remove_all(dir_); }

  std::string File(const std::string& bytes, mode_t mode) const {
    std::string path = (dir_ / "password").string();
    // Every call writes the same path and truncates it, so a later call replaces the earlier
    // content; chmod then sets the exact mode, whatever the umask is.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    chmod(path.c_str(), mode);
    return path;
  }

  // Reads with `bytes` as standard input, which is given back afterwards.
  bool FromStandardInput(const std::string& bytes) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // All bytes are written before anything reads them, which works only while they fit in the
    // pipe's buffer; closing the write end lets the reader meet end of input right after them.
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    const int saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    // An empty path makes ReadPassword read standard input, which is the pipe here.
    const bool read = ReadPassword("", password_, error_, err_);
    dup2(saved, STDIN_FILENO);
    close(saved);
    return read;
  }

  fs::path dir_;
  std::string password_;
  std::string error_;
  std::ostringstream err_;
};

TEST_F(PasswordTest, FirstLineOfAPrivateFileWithoutItsLineEnd) {
  // A line end of \n, a line end of \r\n followed by a second line, and no line end at all each
  // give the same password, and a 0600 file prints no warning.
  for (const char* bytes : {"s3greta\n", "s3greta\r\naltro\n", "s3greta"}) {
    ASSERT_TRUE(ReadPassword(File(bytes, 0600), password_, error_, err_)) << error_;
    EXPECT_EQ(password_, "s3greta");
  }
  EXPECT_EQ(err_.str(), "");
}

std::string Warning(const std::string& file) {
  std::ostringstream text;
  text << "Attenzione: il file della password " << file
       << " è leggibile da altri utenti (chmod 600 " << file << ").\n";
  return text.str();
}

TEST_F(PasswordTest, AFileOthersMayReadIsReadAfterAWarning) {
  // 0640 lets the group read and 0604 lets everyone read; each mode must give exactly one warning,
  // which names the file twice.
  for (mode_t mode : {0640, 0604}) {
    err_.str("");
    const std::string file = File("s3greta\n", mode);
    ASSERT_TRUE(ReadPassword(file, password_, error_, err_));
    EXPECT_EQ(password_, "s3greta");
    EXPECT_EQ(err_.str(), Warning(file));
  }
}

TEST_F(PasswordTest, AMissingOrEmptyFileIsRefused) {
  EXPECT_FALSE(ReadPassword((dir_ / "manca").string(), password_, error_, err_));
  EXPECT_EQ(error_.rfind("Impossibile leggere il file della password ", 0), 0u) << error_;
  EXPECT_FALSE(ReadPassword(File("", 0600), password_, error_, err_));
  EXPECT_NE(error_.find("è vuoto"), std::string::npos) << error_;
}

TEST_F(PasswordTest, AnEmptyFirstLineIsAnEmptyPassword) {
  ASSERT_TRUE(ReadPassword(File("\nsecond\n", 0600), password_, error_, err_));
  EXPECT_EQ(password_, "");
}

TEST_F(PasswordTest, StandardInputGivesItsFirstLine) {
  ASSERT_TRUE(FromStandardInput("s3greta\nrest\n")) << error_;
  EXPECT_EQ(password_, "s3greta");
  EXPECT_EQ(err_.str(), "") << "no prompt when standard input is no terminal";
}

TEST_F(PasswordTest, StandardInputClosedAtOnceIsRefused) {
  EXPECT_FALSE(FromStandardInput(""));
  EXPECT_NE(error_.find("Nessuna password sullo standard input"), std::string::npos) << error_;
}

}  // namespace
}  // namespace batch
