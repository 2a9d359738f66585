/*
 * Helpers for the writer tests: the main window's format setup, lookups over a workbook stream
 * decoded into BIFF records, and a fixture that gives each test its own temporary directory,
 * created in SetUp and removed in TearDown.
 */
#include "xls/xls_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

namespace xls_fixture {

void configure_like_main_window(XLSWrite::TCustomXLSWrite& writer) {
  writer.Formats.Clear();
  BIFFRecs::TCellFormat& generale = writer.Formats.Add();
  generale.Name = "Generale";
  BIFFRecs::TCellFormat& header = writer.Formats.Add();
  header.Name = "Header";
  header.Font.Style = {BIFFRecs::xfsBold};
  // Besides the two formats, formulas get ';' as their argument separator.
  writer.FuncArgSeparator = ';';
}

std::size_t Workbook::find(std::uint16_t number, std::size_t nth) const {
  for (std::size_t i = 0; i < records.size(); ++i) {
    // nth counts down on each match, so nth = 1 returns the second record with that number.
    if (records[i].number == number && nth-- == 0)
      return i;
  }
  return records.size();
}

std::vector<xls_decoder::Record> Workbook::sheet_at(std::uint32_t offset) const {
  auto it = std::find_if(records.begin(), records.end(),
                         [&](const xls_decoder::Record& r) { return r.offset == offset; });
  // The record at that offset must be a BOF (0x0809); records are then copied through the first
  // 0x000A, or to the end if none follows.
  if (it == records.end() || it->number != 0x0809)
    throw std::runtime_error("no BOF at offset");
  std::vector<xls_decoder::Record> sheet;
  for (; it != records.end(); ++it) {
    sheet.push_back(*it);
    if (it->number == 0x000A)
      break;
  }
  return sheet;
}

std::vector<std::uint32_t> Workbook::sheet_offsets() const {
  std::vector<std::uint32_t> offsets;
  for (const auto& r : records) {
    // The first four bytes of each 0x0085 record give its sheet's offset in the stream.
    if (r.number == 0x0085)
      offsets.push_back(xls_decoder::u32(r.data, 0));
  }
  return offsets;
}

Workbook read_workbook(const std::string& path) {
  Workbook book;
  book.stream = xls_decoder::read_compound_document(xls_decoder::read_file(path));
  book.records = xls_decoder::split_records(book.stream.bytes);
  return book;
}

void XlsTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "xls-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX inside pattern in place, so pattern then holds the directory's
  // path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
}

void XlsTest::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> XlsTest::directory_listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace xls_fixture
