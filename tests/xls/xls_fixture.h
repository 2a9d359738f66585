// Shared helpers of the workbook writer's tests: a temporary directory, the
// main window's writer configuration, and a workbook read back as records.
#ifndef VACCINAZIONI_TESTS_XLS_XLS_FIXTURE_H_
#define VACCINAZIONI_TESTS_XLS_XLS_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xls/XLSWrite.h"
#include "xls/xls_decoder.h"

namespace xls_fixture {

// Formats "Generale" and "Header" (bold), as the main window configures them.
void configure_like_main_window(XLSWrite::TCustomXLSWrite& writer);

struct Workbook {
  xls_decoder::Stream stream;
  std::vector<xls_decoder::Record> records;

  // Index of the n-th record (from 0) with this number; records.size() when none.
  std::size_t find(std::uint16_t number, std::size_t nth = 0) const;
  // The records of the sheet whose BOF is at stream offset `offset`, to its EOF.
  std::vector<xls_decoder::Record> sheet_at(std::uint32_t offset) const;
  // Offsets held by the BOUNDSHEET records.
  std::vector<std::uint32_t> sheet_offsets() const;
};

Workbook read_workbook(const std::string& path);

class XlsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  // Names of the files in the temporary directory, hidden ones included.
  std::vector<std::string> directory_listing() const;

  std::filesystem::path directory_;
};

}  // namespace xls_fixture

#endif  // VACCINAZIONI_TESTS_XLS_XLS_FIXTURE_H_
