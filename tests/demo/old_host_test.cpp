// The older host variant: no "i_vaccino", no tbl_attributi, and a server whose
// version marker reads 13.39.46.127.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "demo/demo_database.h"
#include "demo/generator.h"
#include "demo/installation.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the NUL bytes of the marker array come back unchanged
// and can be compared byte for byte.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string marker_array(const std::string& version) {
  std::string array = "FILEVERSION=" + version;
  array.resize(48, '\0');
  return array;
}

// An executable in miniature: a string that only names the marker, then the marker's array.
std::string fake_server() {
  // The literal is split after "\x7f" because "\x7fE" would be read as a single hex escape. The
  // 25-byte string is 24 characters plus its NUL, a text naming "FILEVERSION=" with "%s" and no
  // version, which the rewrite must pass over to reach the real array.
  return std::string(
             "\x7f"
             "ELF",
             4) +
         std::string("looks for FILEVERSION=%s\0", 25) + marker_array("13.39.46.128") + "tail";
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

TEST(FileVersion, RewritesOnlyTheMarkerArray) {
  demo_test::TemporaryDirectory dir;
  const fs::path file = dir.path() / "zorvapat.exe";
  write_bytes(file, fake_server());
  demo::set_file_version(file, "13.39.46.127");
  std::string expected = fake_server();
  // Only the 48-byte array is replaced, so the expected file keeps its length and every other
  // byte.
  expected.replace(expected.find(marker_array("13.39.46.128")), 48, marker_array("13.39.46.127"));
  EXPECT_EQ(read_bytes(file), expected);
}

TEST(FileVersion, RefusesAFileWithoutMarkerAndAVersionTooLong) {
  demo_test::TemporaryDirectory dir;
  const fs::path file = dir.path() / "other.exe";
  // Only the "%s" form appears here, with no marker array after it, so the call must throw.
  write_bytes(file, std::string("FILEVERSION=%s and nothing else", 31));
  EXPECT_THROW(demo::set_file_version(file, "13.39.46.127"), std::runtime_error);
  write_bytes(file, fake_server());
  // Forty characters after the 12 of "FILEVERSION=" make 52, more than the 48-byte array holds;
  // after both refusals the file must still be exactly as written.
  EXPECT_THROW(demo::set_file_version(file, std::string(40, '1')), std::runtime_error);
  EXPECT_EQ(read_bytes(file), fake_server());
}

TEST(OldHost, HasNeitherIVaccinoNorTblAttributiAndAnOlderServer) {
  demo_test::TemporaryDirectory root;
  demo::DemoOptions options = demo_test::options_below(root.path(), 2024, "2024-12-01", 60);
  options.variant = demo::HostVariant::kOld;
  options.bin_directory = root.path() / "bin";
  fs::create_directories(options.bin_directory);
  write_bytes(options.bin_directory / "zorvapat.exe", fake_server());
  demo::write_demo(options);

  // The host copy carries the older version, while the executable in bin_directory is left
  // untouched.
  EXPECT_NE(read_bytes(root.path() / "host" / "zorvapat.exe").find(marker_array("13.39.46.127")),
            std::string::npos);
  EXPECT_EQ(read_bytes(options.bin_directory / "zorvapat.exe"), fake_server());
  const demo_test::Database db(root.path() / "host" / "zorvane.db");
  EXPECT_EQ(db.value("SELECT valore FROM proprieta_db WHERE nome = 'has_i_vaccino'"), "0");
  EXPECT_EQ(db.value("SELECT valore FROM proprieta_db WHERE nome = 'has_tbl_attributi'"), "0");
  // The table can be queried and is empty, yet systable lists no table by that name.
  EXPECT_EQ(db.value("SELECT count(*) FROM tbl_attributi"), "0");
  EXPECT_EQ(db.value("SELECT count(*) FROM systable WHERE table_name = 'tbl_attributi'"), "0");
  EXPECT_NE(db.value("SELECT count(*) FROM vaccinazioni"), "0");
}

}  // namespace
