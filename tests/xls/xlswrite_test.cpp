// TXLSWrite, the workbook writer, read back by the tests' strict decoder
// (xls_decoder.h): the records of empty BIFF5 and BIFF8 workbooks and of
// cells in both, widths, sheets and window flags, shared strings over
// CONTINUE records, text encodings and length limits, failures and reuse,
// a workbook that appears whole or not at all, merged ranges, page setup
// and protection.
#include "xls/XLSWrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "xls/xls_decoder.h"
#include "xls/xls_fixture.h"

namespace XLSWrite {
namespace {

using xls_decoder::hex;
using xls_decoder::Record;
using xls_decoder::u16;
using xls_decoder::u32;
using xls_fixture::read_workbook;
using xls_fixture::Workbook;

// Each test starts from a writer configured by configure_like_main_window, and the expected
// records below are those of that configuration. Files go to the fixture's directory through
// path().
class XLSWriteTest : public xls_fixture::XlsTest {
 protected:
  void SetUp() override {
    XlsTest::SetUp();
    xls_fixture::configure_like_main_window(writer_);
  }

  // The version is set before Open because the writer refuses to change it while a file is open.
  // The callback writes between Open and Close, and the returned name is the full path the
  // workbook landed under. With the default name, consecutive calls in one test replace the same
  // file.
  std::string write(TXLSVersion version, const std::function<void(TXLSWrite&)>& cells,
                    const std::string& name = "book.xls") {
    writer_.SetXLSVersion(version);
    writer_.FileName = path(name);
    writer_.Open();
    cells(writer_);
    writer_.Close();
    return writer_.FileName;
  }

  // Shared by every write() in a test, so settings such as Sheets, OnWriteData or the reserved
  // size carry over from one workbook to the next.
  TXLSWrite writer_;
};

// One expected record: its number and its data as hex bytes, "??" for any
// byte, or "*" for any data at all.
struct Expected {
  std::uint16_t number;
  // Whitespace-separated tokens, one per byte; an empty string expects a record with no data at
  // all.
  std::string data;
};

// Builds a token list for expect_records: repeat("00", 3) gives "00 00 00", and zero times gives
// an empty string, which expects no bytes.
std::string repeat(const std::string& byte, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += (out.empty() ? "" : " ") + byte;
  return out;
}

// Compares positionally. The counts come first, as a hard stop so the loop never indexes past
// actual. Then it checks each record's number and, unless the data is "*", its bytes token by
// token. For "01 00" against data 01 00 02, every token matches but the final check fails with 2
// against 3, so extra trailing bytes are caught too.
void expect_records(const std::vector<Record>& actual, const std::vector<Expected>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(actual[i].number, expected[i].number);
    if (expected[i].data == "*")
      continue;
    std::istringstream tokens(expected[i].data);
    std::string token;
    std::size_t at = 0;
    for (; tokens >> token; ++at) {
      // Stops before substr would run off the end when the record is shorter than its expected
      // bytes, and prints the whole record to show where it differs.
      ASSERT_LT(at, actual[i].data.size()) << hex(actual[i].data);
      if (token != "??") {
        // Each token is compared as text with hex() of one byte, so tokens must be spelled as hex
        // spells a byte: two uppercase digits in every table here.
        EXPECT_EQ(hex(actual[i].data.substr(at, 1)), token) << "byte " << at;
      }
    }
    EXPECT_EQ(at, actual[i].data.size()) << hex(actual[i].data);
  }
}

// WINDOW1 data, expected in the globals of both versions and repeated at the end of each BIFF5
// sheet.
const std::string kWindow1 = "78 00 78 00 0C 5D 68 3D 38 00 00 00 00 00 01 00 58 02";

// Only the record numbers of the style block, in the order the writer emits them: 9 FORMAT, 18 XF,
// the given number of FONT records, 6 STYLE and one PALETTE, 34 + fonts records in all.
std::vector<Expected> style_block_numbers(int fonts) {
  std::vector<Expected> block;
  block.reserve(9 + 18 + fonts + 6 + 1);
  for (int i = 0; i < 9; ++i)
    block.push_back({0x041E, "*"});
  for (int i = 0; i < 18; ++i)
    block.push_back({0x00E0, "*"});
  for (int i = 0; i < fonts; ++i)
    block.push_back({0x0031, "*"});
  for (int i = 0; i < 6; ++i)
    block.push_back({0x0293, "*"});
  block.push_back({0x0092, "*"});
  return block;
}

// Records of a worksheet from its BOF through DEFCOLWIDTH, plus DIMENSIONS in BIFF8; cells, if
// any, follow, and sheet_end closes the sheet. The BOF data differs by version: 16 bytes in BIFF8,
// 8 in BIFF5.
std::vector<Expected> sheet_beginning(bool biff8) {
  std::vector<Expected> records = {
      {0x0809,
       biff8 ? "00 06 10 00 00 00 CE 07 00 00 00 00 06 00 00 00" : "00 05 10 00 BB 0D CE 07"},
      {0x005E, "00 00"},
      {0x000D, "01 00"},
      {0x000C, "64 00"},
      {0x000F, "01 00"},
      {0x0011, "00 00"},
      {0x0010, "FC A9 F1 D2 4D 62 50 3F"},
      {0x005F, "01 00"},
      {0x002A, "00 00"},
      {0x002B, "00 00"},
      {0x0082, "01 00"},
      {0x0080, repeat("00", 8)},
      {0x0225, "00 00 FF 00"},
      {0x008C, "01 00 01 00"},
      {0x0081, "C1 04"},
      {0x0014, ""},
      {0x0015, ""},
      {0x0083, "00 00"},
      {0x0084, "00 00"},
      {0x00A1, "00 00 2E 00 01 00 01 00 01 00 02 00 58 02 58 02 " + repeat("00", 18)},
  };
  // The sheet's own link table exists in BIFF5 only.
  if (!biff8) {
    // The same two record numbers appear in the BIFF5 globals, where the workbook's link table
    // lists the sheet.
    records.push_back({0x0016, "01 00"});
    records.push_back({0x0017, "01 02"});
  }
  // The filler's length follows the reserved extnames size; the settings test near the end sets
  // 300 and finds 300 zero bytes in this record.
  records.push_back({0x0000, repeat("00", 256)});
  records.push_back({0x0055, "08 00"});
  // In BIFF8, DIMENSIONS follows DEFCOLWIDTH here; BIFF5 sheets have none in this position, as the
  // cell test's expected body shows.
  if (biff8)
    records.push_back({0x0200, "00 00 00 00 01 00 00 00 00 00 01 00 00 00"});
  return records;
}

// Closing records of a sheet: WINDOW1 again in BIFF5 only, then WINDOW2, SELECTION and EOF.
// WINDOW2 has 2 flag bytes, 4 zeros and 4 or 12 more, making 10 bytes in BIFF5 and 18 in BIFF8.
std::vector<Expected> sheet_end(bool biff8, bool first) {
  std::vector<Expected> records;
  if (!biff8)
    records.push_back({0x003D, kWindow1});
  // Little-endian flags: "B6 06" is 0x06B6 for the first sheet and "B6 04" is 0x04B6 for the
  // others, differing only in bit 0x0200; the window-flags test reads back the same values.
  const std::string flags = first ? "B6 06" : "B6 04";
  records.push_back({0x023E, flags + " 00 00 00 00 " + repeat("00", biff8 ? 12 : 4)});
  records.push_back({0x001D, "03 00 00 00 00 00 00 01 00 00 00 00 00 00 00"});
  records.push_back({0x000A, ""});
  return records;
}

// Concatenates expected-record lists so a whole workbook can be spelled from the helpers above.
template <typename T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// Spells out every record of a one-sheet BIFF8 workbook in order: globals, style block,
// BOUNDSHEET, SST and EOF, then the sheet. All of it sits inside a compound file whose only
// entries are the root and "Workbook".
TEST_F(XLSWriteTest, RecordsOfAnEmptyBiff8Workbook) {
  const Workbook book = read_workbook(write(xls97, [](TXLSWrite&) {}));
  EXPECT_EQ(book.stream.entry_names, (std::vector<std::string>{"Root Entry", "Workbook"}));

  // The globals open with the BIFF8 BOF, a WRITEACCESS of 4 + 108 = 112 bytes, and CODEPAGE
  // 0x04B0, which is 1200 in decimal.
  std::vector<Expected> expected = {
      {0x0809, "00 06 05 00 00 00 CE 07 00 00 00 00 06 00 00 00"},
      {0x005C, "01 00 00 58 " + repeat("20", 108)},
      {0x0042, "B0 04"},
      {0x0161, "00 00"},
      {0x013D, "01 00"},
      {0x009C, "0E 00"},
      {0x0019, "00 00"},
      {0x0012, "00 00"},
      {0x0013, "00 00"},
      {0x01AF, "00 00"},
      {0x01BC, "00 00"},
      {0x003D, kWindow1},
      {0x0040, "00 00"},
      {0x008D, "00 00"},
      {0x0022, "00 00"},
      {0x000E, "01 00"},
      {0x01B7, "00 00"},
      {0x00DA, "00 00"},
  };
  // BIFF8 carries 6 FONT records here; the hook test counts the same 6.
  append(expected, style_block_numbers(4 + 2));
  append(expected, std::vector<Expected>{
                       {0x0160, "01 00"},
                       {0x0085, "?? ?? ?? ?? 00 00 06 00 53 68 65 65 74 31"},
                       {0x008C, "01 00 01 00"},
                       {0x00FC, repeat("00", 8)},
                       {0x000A, ""},
                   });
  append(expected, sheet_beginning(true));
  append(expected, sheet_end(true, true));
  expect_records(book.records, expected);
  // The offset stored in the only BOUNDSHEET must equal the position of the sheet's own BOF, the
  // second 0x0809, which find(0x0809, 1) locates.
  EXPECT_EQ(book.sheet_offsets(), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(
                                      book.records[book.find(0x0809, 1)].offset)}));
}

// The BIFF5 workbook lives in a stream named "Book" and has a WRITEACCESS of 1 + 30 + 1 = 32 bytes
// and CODEPAGE 0x04E4, 1252 in decimal, matching the Windows-1252 text xls50 writes. It has no
// SST, since BIFF5 cells carry their own text. EXTERNSHEET's first byte, 7, is the name's length 6
// plus one.
TEST_F(XLSWriteTest, RecordsOfAnEmptyBiff5Workbook) {
  const Workbook book = read_workbook(write(xls50, [](TXLSWrite&) {}));
  EXPECT_EQ(book.stream.entry_names, (std::vector<std::string>{"Root Entry", "Book"}));

  std::vector<Expected> expected = {
      {0x0809, "00 05 05 00 BB 0D CE 07"},
      {0x005C, "00 " + repeat("20", 30) + " 00"},
      {0x0042, "E4 04"},
      {0x009C, "0E 00"},
      {0x0016, "01 00"},
      {0x0017, "07 03 53 68 65 65 74 31"},
      {0x0019, "00 00"},
      {0x0012, "00 00"},
      {0x0013, "00 00"},
      {0x003D, kWindow1},
      {0x0040, "00 00"},
      {0x008D, "00 00"},
      {0x0022, "00 00"},
      {0x000E, "01 00"},
      {0x01B7, "00 00"},
      {0x00DA, "00 00"},
  };
  // Eight FONT records in BIFF5, against six in BIFF8.
  append(expected, style_block_numbers(6 + 2));
  // The BIFF5 BOUNDSHEET has no flag byte: the length 6 is followed directly by the name.
  append(expected, std::vector<Expected>{
                       {0x0085, "?? ?? ?? ?? 00 00 06 53 68 65 65 74 31"},
                       {0x000A, ""},
                   });
  append(expected, sheet_beginning(false));
  append(expected, sheet_end(false, true));
  expect_records(book.records, expected);
  // With one sheet, only the first stored offset is compared with the second BOF.
  EXPECT_EQ(book.sheet_offsets().at(0), book.records[book.find(0x0809, 1)].offset);
}

// Writes the same cells in both versions. The arguments run column, row, format, value:
// WriteNumber(3, 4, -1, 1.5) becomes row 4, column 3, XF 0x0F and the double 1.5, whose bytes end
// in F8 3F. Format 0 gives XF 0x10 and format 1 gives 0x11, so in these cases the XF is the format
// argument plus 16, for widths as for cells.
TEST_F(XLSWriteTest, CellRecordsInBothVersions) {
  for (TXLSVersion version : {xls97, xls50}) {
    SCOPED_TRACE(version == xls97 ? "xls97" : "xls50");
    const bool biff8 = version == xls97;
    const Workbook book = read_workbook(write(version, [](TXLSWrite& w) {
      w.WriteString(2, 1, 1, "Rossi");
      w.WriteNumber(3, 4, -1, 1.5);
      w.SetColumnWidth(0, 4, 0, 2560);
      w.WriteString(0, 0, 0, "");  // writes nothing
      w.WriteString(5, 6, 0, "Bianchi");
      w.SetColumnWidth(7, 7, 1, 1024);
      w.WriteString(7, 8, 0, "Rossi");
    }));
    // The widths, set among the cells, go after DEFCOLWIDTH and before the
    // dimensions and the cells, where the format's grammar puts them.
    std::vector<Expected> body = {{0x0055, "08 00"},
                                  {0x007D, "00 00 04 00 00 0A 10 00 00 00 00"},
                                  {0x007D, "07 00 07 00 00 04 11 00 00 00 00"}};
    // BIFF8 writes each text as a LABELSST of row, column, XF and a 32-bit SST index: the second
    // "Rossi" reuses index 0 and "Bianchi" takes 1.
    if (biff8) {
      body.push_back({0x0200, "00 00 00 00 01 00 00 00 00 00 01 00 00 00"});
      body.push_back({0x00FD, "01 00 02 00 11 00 00 00 00 00"});
    } else {
      // BIFF5 writes a LABEL with the text inline: a 16-bit length of 5, the five bytes and a zero
      // byte.
      body.push_back({0x0204, "01 00 02 00 11 00 05 00 52 6F 73 73 69 00"});
    }
    body.push_back({0x0203, "04 00 03 00 0F 00 00 00 00 00 00 00 F8 3F"});
    if (biff8) {
      body.push_back({0x00FD, "06 00 05 00 10 00 01 00 00 00"});
      body.push_back({0x00FD, "08 00 07 00 10 00 00 00 00 00"});
    } else {
      body.push_back({0x0204, "06 00 05 00 10 00 07 00 42 69 61 6E 63 68 69 00"});
      body.push_back({0x0204, "08 00 07 00 10 00 05 00 52 6F 73 73 69 00"});
    }
    append(body, sheet_end(biff8, true));
    // The sheet is sliced from its BOUNDSHEET offset, and the comparison starts at DEFCOLWIDTH so
    // the fixed printing records are not spelled out again.
    const std::vector<Record> sheet = book.sheet_at(book.sheet_offsets().at(0));
    const auto defcolwidth = std::find_if(sheet.begin(), sheet.end(),
                                          [](const Record& r) { return r.number == 0x0055; });
    expect_records(std::vector<Record>(defcolwidth, sheet.end()), body);
    if (biff8) {
      // The SST holds each distinct text once, in order of first use.
      EXPECT_EQ(xls_decoder::read_sst(book.records, book.find(0x00FC)),
                (std::vector<std::string>{"Rossi", "Bianchi"}));
    }
  }
}

// Widths go to the sheet that is current when SetColumnWidth is called. Sheet 0 gets column 0,
// sheet 1 gets columns 1 and 4 after NewSheet, and the third sheet, never reached, gets none. A
// width set after a cell, as on sheet 0, still lands before every cell record.
TEST_F(XLSWriteTest, EachSheetGetsItsOwnWidths) {
  writer_.Sheets = {"Uno", "Due", "Tre"};
  const Workbook book = read_workbook(write(xls97, [](TXLSWrite& w) {
    w.WriteString(0, 0, 1, "titolo");
    w.SetColumnWidth(0, 0, 0, 12800);
    w.NewSheet();
    w.WriteNumber(1, 5, 0, 3);
    w.SetColumnWidth(1, 3, 0, 2560);
    w.SetColumnWidth(4, 4, 0, 1280);
  }));
  // The first column of each COLINFO, sheet by sheet.
  const std::vector<std::vector<std::uint16_t>> first_columns = {{0}, {1, 4}, {}};
  const std::vector<std::uint32_t> offsets = book.sheet_offsets();
  ASSERT_EQ(offsets.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE("sheet " + std::to_string(s));
    std::vector<std::uint16_t> columns;
    bool cell_seen = false;
    for (const Record& r : book.sheet_at(offsets[s])) {
      // Stays true once any LABELSST or NUMBER has been seen, so any COLINFO after it is reported.
      cell_seen = cell_seen || r.number == 0x00FD || r.number == 0x0203;
      if (r.number == 0x007D) {
        EXPECT_FALSE(cell_seen) << "a width after a cell";
        columns.push_back(u16(r.data, 0));
      }
    }
    EXPECT_EQ(columns, first_columns[s]);
  }
}

// Only the first of three sheets is written, and Close produces the other two, empty. Each sheet
// must start with a worksheet BOF, type 0x0010 at byte 2, and only the first carries the 0x06B6
// WINDOW2 flags. The third sheet name holds a non-ASCII character.
TEST_F(XLSWriteTest, SheetsOffsetsAndWindowFlags) {
  writer_.Sheets = {"Vaccinazioni", "Riepilogo", "Fasce d'et\xC3\xA0"};
  for (TXLSVersion version : {xls97, xls50}) {
    SCOPED_TRACE(version == xls97 ? "xls97" : "xls50");
    const Workbook book = read_workbook(write(version, [](TXLSWrite& w) {
      for (int row = 0; row < 50; ++row)
        w.WriteString(0, row, 0, "testo " + std::to_string(row));
      // Writing stays on sheet 0 until NewSheet is called.
      EXPECT_EQ(w.CurrSheetIndex(), 0);
    }));
    const std::vector<std::uint32_t> offsets = book.sheet_offsets();
    ASSERT_EQ(offsets.size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
      const std::vector<Record> sheet = book.sheet_at(offsets[s]);
      EXPECT_EQ(u16(sheet.front().data, 2), 0x0010) << "a worksheet BOF";
      const auto window2 = std::find_if(sheet.begin(), sheet.end(),
                                        [](const Record& r) { return r.number == 0x023E; });
      ASSERT_NE(window2, sheet.end());
      EXPECT_EQ(u16(window2->data, 0), s == 0 ? 0x06B6 : 0x04B6);
      // The sheets that were never written hold no cells.
      const std::size_t cells = std::count_if(sheet.begin(), sheet.end(), [](const Record& r) {
        return r.number == 0x00FD || r.number == 0x0204;
      });
      // Fifty cells on the first sheet, counted as LABELSST in BIFF8 or LABEL in BIFF5.
      EXPECT_EQ(cells, s == 0 ? 50u : 0u);
    }
    // One EOF per substream: the globals and three sheets.
    std::size_t eofs = 0;
    for (const Record& r : book.records)
      eofs += r.number == 0x000A;
    EXPECT_EQ(eofs, 4u);
    // After Close the index stands on the last sheet, so Close stepped through the sheets that
    // were never written.
    EXPECT_EQ(writer_.CurrSheetIndex(), 2);
  }
}

// A thousand writes of the same text yield one SST entry: the two 32-bit counts that open the SST
// both read 1, and every LABELSST points at index 0.
TEST_F(XLSWriteTest, RepeatedTextIsOneSharedString) {
  const Workbook book = read_workbook(write(xls97, [](TXLSWrite& w) {
    for (int row = 0; row < 1000; ++row)
      w.WriteString(1, row, 0, "Influenza stagionale");
  }));
  const std::size_t sst = book.find(0x00FC);
  EXPECT_EQ(u32(book.records[sst].data, 0), 1u);
  EXPECT_EQ(u32(book.records[sst].data, 4), 1u);
  EXPECT_EQ(xls_decoder::read_sst(book.records, sst),
            (std::vector<std::string>{"Influenza stagionale"}));
  std::size_t labels = 0;
  for (const Record& r : book.records) {
    if (r.number != 0x00FD)
      continue;
    ++labels;
    // Offset 6 is the SST index, after the row, column and XF.
    EXPECT_EQ(u32(r.data, 6), 0u);
  }
  EXPECT_EQ(labels, 1000u);
}

// Builds 3000 short texts, every seventh with characters beyond Latin-1 so that it is stored in
// UTF-16. Two long texts are inserted after indexes 1000 and 2000: 20000 one-byte characters, and
// 9001 characters in UTF-16 taking 18002 bytes. Both are longer than one 8224-byte record.
TEST_F(XLSWriteTest, SharedStringsSpreadOverContinueRecords) {
  // Short strings, some with characters beyond Latin-1, and strings longer
  // than a whole record in both forms.
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    texts.push_back((i % 7 == 0 ? "Citt\xC3\xA0 \xE2\x82\xAC " : "Paziente ") + std::to_string(i));
    if (i == 1000)
      texts.push_back(std::string(20000, 'x'));
    if (i == 2000) {
      std::string euros;
      for (int k = 0; k < 9000; ++k)
        euros += "\xE2\x82\xAC";
      texts.push_back(euros + "!");
    }
  }
  // Two sheets, so the second can refer again to a string of the first.
  writer_.Sheets = {"Uno", "Due"};
  const Workbook book = read_workbook(write(xls97, [&](TXLSWrite& w) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      w.WriteString(0, static_cast<int>(i), 0, texts[i]);
    }
    w.NewSheet();
    w.WriteString(0, 0, 0, texts[5]);
  }));
  const std::size_t sst = book.find(0x00FC);
  std::size_t split = 0;
  // read_sst rebuilds every text across the SST and its CONTINUE records, and split counts how
  // many texts were cut across records.
  EXPECT_EQ(xls_decoder::read_sst(book.records, sst, &split), texts);
  EXPECT_EQ(split, 2u) << "only the strings longer than a record are split";
  std::size_t continues = 0;
  // Walks the SST and the CONTINUE records right after it, stopping at the first other record;
  // each must stay within 8224 bytes of data.
  for (std::size_t i = sst; i < book.records.size(); ++i) {
    if (i > sst && book.records[i].number != 0x003C)
      break;
    EXPECT_LE(book.records[i].data.size(), 8224u);
    continues += i > sst;
  }
  // A lower bound only: the two long texts alone need several CONTINUE records.
  EXPECT_GE(continues, 8u);
  // The CONTINUE records come before the sheets, so each BOUNDSHEET offset must account for them
  // for its sheet to parse.
  for (std::uint32_t offset : book.sheet_offsets())
    EXPECT_NO_THROW(book.sheet_at(offset));
  // The second sheet refers to the sixth string again.
  const std::vector<Record> second = book.sheet_at(book.sheet_offsets().at(1));
  const auto label = std::find_if(second.begin(), second.end(),
                                  [](const Record& r) { return r.number == 0x00FD; });
  ASSERT_NE(label, second.end());
  // texts[5] is the sixth distinct text written, so its index is 5.
  EXPECT_EQ(u32(label->data, 6), 5u);
}

TEST_F(XLSWriteTest, SharedStringSplitsThatReadersAccept) {
  // The first string is longer than what the SST record has room for, and
  // both long strings hold a character beyond 16 bits (a surrogate pair)
  // exactly where a record would end.
  const std::string euro = "\xE2\x82\xAC";
  const std::string grin = "\xF0\x9F\x98\x80";
  // The euro sign makes the first text UTF-16. The SST's 8 bytes of counts, the string's 3-byte
  // header and 4105 two-byte units reach 8221 bytes, so the face's 4 bytes would end at 8225, past
  // the 8224-byte limit.
  const std::vector<std::string> texts = {
      euro + std::string(4104, 'a') + grin + std::string(900, 'a'),
      euro + std::string(4108, 'b') + grin + std::string(10, 'c'), "breve"};
  const Workbook book = read_workbook(write(xls97, [&](TXLSWrite& w) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      w.WriteString(0, static_cast<int>(i), 0, texts[i]);
  }));
  std::size_t split = 0;
  // Both long texts come back whole, and only those two are split.
  EXPECT_EQ(xls_decoder::read_sst(book.records, book.find(0x00FC), &split), texts);
  EXPECT_EQ(split, 2u);
}

// xls50 stores Windows-1252 bytes, so its 255 limit counts converted bytes. 255 "è" are 510 UTF-8
// bytes but only 255 stored, so they are accepted, while one more "x" makes 256 and is refused.
// The message names the row first, R2,C0, although the call passes the column first.
TEST_F(XLSWriteTest, TextEncodingsAndLengthLimits) {
  const std::string euro = "\xE2\x82\xAC";
  const std::string e_grave = "\xC3\xA8";
  std::string e255;
  for (int i = 0; i < 255; ++i)
    e255 += e_grave;  // 510 UTF-8 bytes, 255 in Windows-1252

  // xls50: Windows-1252 bytes, at most 255 of them.
  Workbook book = read_workbook(write(xls50, [&](TXLSWrite& w) {
    // In Windows-1252 the euro sign becomes 0x80 and the curly apostrophe 0x92, the bytes checked
    // below.
    w.WriteString(0, 0, 0, euro + " 10 l\u2019anno");
    w.WriteString(0, 1, 0, e255);
    try {
      w.WriteString(0, 2, 0, e255 + "x");
      ADD_FAILURE() << "256 bytes accepted";
    } catch (const EXLSError& e) {
      EXPECT_STREQ(e.what(), "Cell R2,C0: String length more than 255 bytes");
    }
    EXPECT_THROW(w.WriteString(3, 7, 0, std::string(300, 'a')), EXLSError);
  }));
  std::size_t first = book.find(0x0204);
  // The LABEL's text starts at byte 8, after the row, column, XF and the 16-bit length, and ends
  // with a zero byte.
  EXPECT_EQ(hex(book.records[first].data.substr(8)), "80 20 31 30 20 6C 92 61 6E 6E 6F 00");
  EXPECT_EQ(u16(book.records[first + 1].data, 6), 255);
  // A third LABEL would be the first of the refused texts; none was written.
  EXPECT_EQ(book.find(0x0204, 2), book.records.size()) << "nothing written for the long texts";

  // xls97: one byte per character up to U+00FF, UTF-16 beyond; 32767 characters at most.
  std::string euros;
  // 32767 euro signs, the longest text accepted in BIFF8, stored as 65534 bytes of UTF-16.
  for (int i = 0; i < 32767; ++i)
    euros += euro;
  book = read_workbook(write(xls97, [&](TXLSWrite& w) {
    w.WriteString(0, 0, 0, "Nicol\xC3\xB2");
    w.WriteString(0, 1, 0, euro + " 10");
    w.WriteString(0, 2, 0, std::string(300, 'a'));
    w.WriteString(0, 3, 0, euros);
    try {
      // The BIFF8 limit counts characters, so 32768 one-byte characters are refused as well.
      w.WriteString(4, 9, 0, std::string(32768, 'a'));
      ADD_FAILURE() << "32768 characters accepted";
    } catch (const EXLSError& e) {
      EXPECT_STREQ(e.what(), "Cell R9,C4: String length more than 32767 bytes");
    }
  }));
  const std::size_t sst = book.find(0x00FC);
  const std::string& data = book.records[sst].data;
  // Strings start after the SST's 8 bytes of counts: "Nicolò" has length 6 and flag 0, with its ò
  // stored as the single byte F2.
  EXPECT_EQ(hex(data.substr(8, 9)), "06 00 00 4E 69 63 6F 6C F2");
  // The next string starts at 8 + 3 + 6 = 17: length 4, flag 1 for UTF-16, then the euro sign as
  // AC 20, a space and "1".
  EXPECT_EQ(hex(data.substr(17, 9)), "04 00 01 AC 20 20 00 31 00");
  const auto strings = xls_decoder::read_sst(book.records, sst);
  // Four texts: the 300 one-byte characters fit, and the refused text is absent.
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings[3], euros);
}

// Each case drives a fresh xls50 writer into a failure and compares the exception's message
// exactly. Afterwards the same writer must close, open another file and write a LABEL, so no
// failure may leave it unusable.
TEST_F(XLSWriteTest, FailureMessagesAndReuse) {
  struct Case {
    const char* name;
    std::function<void(TXLSWrite&)> action;
    std::string message;
  };
  const std::string file = path("fail.xls");
  // Captures the path by value, for the cases that need an open writer before the failing call.
  const auto open = [file](TXLSWrite& w) {
    w.FileName = file;
    w.Open();
  };
  const Case cases[] = {
      {"empty sheet name",
       [&](TXLSWrite& w) {
         w.Sheets = {"A", ""};
         // An empty sheet name is detected at Open.
         open(w);
       },
       "Sheet Name is missing"},
      {"open twice",
       [&](TXLSWrite& w) {
         open(w);
         w.Open();
       },
       "File is allready open"},
      {"blank file name",
       [](TXLSWrite& w) {
         w.FileName = " \t ";
         // A name of only whitespace counts as missing.
         w.Open();
       },
       "Filename is missing"},
      {"version while open",
       [&](TXLSWrite& w) {
         open(w);
         w.SetXLSVersion(xls97);
       },
       "Version can not be changed while file is open"},
      {"text when closed", [](TXLSWrite& w) { w.WriteString(0, 0, 0, "x"); },
       "Can not write cells when file is closed"},
      {"number when closed", [](TXLSWrite& w) { w.WriteNumber(0, 0, 0, 1); },
       "Can not write cells when file is closed"},
      {"width when closed", [](TXLSWrite& w) { w.SetColumnWidth(0, 0, 0, 1); },
       "Can not write cells when file is closed"},
      {"new sheet when closed", [](TXLSWrite& w) { w.NewSheet(); },
       "Call to NextSheet without OpenFile"},
      {"one sheet too many",
       [&](TXLSWrite& w) {
         open(w);
         // NewSheet right after Open already runs past the sheet list.
         w.NewSheet();
       },
       "Sheet index out of range"},
      {"no sheets at all",
       [&](TXLSWrite& w) {
         w.Sheets.clear();
         // With no sheets, Open fails on the index of the first sheet.
         open(w);
       },
       "Sheet index out of range"},
      {"merged cells in xls50",
       [&](TXLSWrite& w) {
         open(w);
         // MergeCells is accepted while open; the BIFF5 refusal comes only at Close.
         w.MergeCells(0, 1, 25, 1);
         w.Close();
       },
       "Merged cells is not allowed in Excel 5.0/95 files"},
      {"record made too long",
       [&](TXLSWrite& w) {
         open(w);
         // The hook raises the length one byte past BIFF5's 2080-byte limit, and the writer checks
         // the length after the hook has run.
         w.OnWriteData = [](TCustomXLSWrite&, TBIFFHeader& h, std::span<std::uint8_t>) {
           h.DataLength = 2081;
         };
         w.WriteNumber(0, 0, 0, 1);
       },
       "Data size to large, max 2080 bytes"},
      {"row beyond 16 bits",
       [&](TXLSWrite& w) {
         open(w);
         // Row 65536 no longer fits in 16 bits.
         w.WriteNumber(1, 65536, 0, 1);
       },
       "Cell R65536,C1: Row or column out of range"},
      {"directory missing",
       [&](TXLSWrite& w) {
         w.FileName = path("missing/dir/book.xls");
         w.Open();
       },
       "Impossibile scrivere " + path("missing/dir/book.xls") + ": cartella inesistente"},
      {"file name of a directory",
       [&](TXLSWrite& w) {
         // The fixture's directory itself is given as the file name.
         w.FileName = directory_.string();
         w.Open();
       },
       "Impossibile scrivere " + directory_.string() + ": \u00E8 una cartella"},
      // Coordinates beyond the grid of the format make readers refuse the
      // whole workbook.
      {"column beyond 255",
       [&](TXLSWrite& w) {
         open(w);
         // Column 256 is past the 256-column grid of both versions.
         w.WriteString(256, 0, 0, "x");
       },
       "Cell R0,C256: Row or column out of range"},
      {"row beyond the BIFF5 grid",
       [&](TXLSWrite& w) {
         open(w);
         // BIFF5 rows stop at 16383, so row 16384 is refused even though it fits in 16 bits.
         w.WriteNumber(0, 16384, 0, 1);
       },
       "Cell R16384,C0: Row or column out of range"},
      {"width of columns beyond the grid",
       [&](TXLSWrite& w) {
         open(w);
         // Both ends of the column range are checked, and the message shows them as given.
         w.SetColumnWidth(-1, 70000, 0, 2560);
       },
       "Columns C-1 to C70000: Row or column out of range"},
      {"merged range beyond the grid", [](TXLSWrite& w) { w.MergeCells(0, 0, 256, 2); },
       "Range R0,C0 to R2,C256: Row or column out of range"},
  };
  // An empty text writes nothing, even on a closed writer.
  EXPECT_NO_THROW(TXLSWrite().WriteString(0, 0, 0, ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXLSWrite w;
    w.SetXLSVersion(xls50);
    try {
      c.action(w);
      ADD_FAILURE() << "no exception";
    } catch (const EXLSError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // The same writer then writes another workbook.
    w.OnWriteData = nullptr;
    // Some cases emptied or changed the sheet list.
    w.Sheets = {"Sheet1"};
    // Called whether or not the case left a file open, so Close must tolerate both states.
    w.Close();
    w.FileName = path("again.xls");
    w.Open();
    w.WriteString(0, 0, -1, "ancora");
    w.Close();
    const Workbook book = read_workbook(w.FileName);
    EXPECT_NE(book.find(0x0204), book.records.size());
  }
}

// The last row, 65535 in BIFF8 and 16383 in BIFF5, and column 255 in both, are accepted for cells,
// widths and, in BIFF8, a merged range. One row further is refused, and nothing of it is written.
TEST_F(XLSWriteTest, CoordinatesAtTheEdgeOfTheGrid) {
  struct Case {
    TXLSVersion version;
    int last_row;
  };
  for (const Case& c : {Case{xls97, 65535}, Case{xls50, 16383}}) {
    SCOPED_TRACE(c.last_row);
    const Workbook book = read_workbook(write(c.version, [&](TXLSWrite& w) {
      w.WriteNumber(255, c.last_row, 0, 1);
      EXPECT_THROW(w.WriteNumber(255, c.last_row + 1, 0, 1), EXLSError);
      w.SetColumnWidth(255, 255, 0, 2560);
      if (c.version == xls97) {
        // Only in BIFF8, since BIFF5 refuses merged ranges at Close.
        EXPECT_TRUE(w.MergeCells(254, c.last_row - 1, 255, c.last_row));
      }
    }));
    const std::string& number = book.records[book.find(0x0203)].data;
    EXPECT_EQ(u16(number, 0), c.last_row);
    EXPECT_EQ(u16(number, 2), 255);
    EXPECT_EQ(u16(book.records[book.find(0x007D)].data, 0), 255);
    EXPECT_EQ(book.find(0x0203, 1), book.records.size()) << "the refused cell is not written";
  }
}

// Discard ends an open workbook without touching the target. The previous content stays, no other
// file remains in the directory, and the writer is left closed and ready for the next Open.
TEST_F(XLSWriteTest, DiscardDropsTheWorkbookAndKeepsTheWriterReady) {
  const std::string target = path("vaccini.xls");
  { std::ofstream(target) << "the previous export"; }

  // A check that fails leaves the workbook open; the caller gives it up.
  writer_.SetXLSVersion(xls97);
  writer_.FileName = target;
  writer_.Open();
  writer_.WriteString(0, 0, 1, "Periodo analizzato");
  // 40000 characters exceed the 32767 limit, and the exception leaves the file open.
  EXPECT_THROW(writer_.WriteString(0, 1, 0, std::string(40000, 'x')), EXLSError);
  EXPECT_TRUE(writer_.FileIsOpen());
  writer_.Discard();
  EXPECT_FALSE(writer_.FileIsOpen());
  EXPECT_EQ(xls_decoder::read_file(target), "the previous export");
  EXPECT_EQ(directory_listing(), std::vector<std::string>{"vaccini.xls"});
  writer_.Discard();  // nothing open: nothing happens
  // Discarded means closed, so writing throws again.
  EXPECT_THROW(writer_.WriteString(0, 0, 0, "x"), EXLSError);

  // The next workbook is written as if nothing had happened.
  const Workbook book = read_workbook(write(
      xls97, [](TXLSWrite& w) { w.WriteString(0, 0, 0, "Bianchi"); }, "vaccini.xls"));
  EXPECT_EQ(xls_decoder::read_sst(book.records, book.find(0x00FC)),
            std::vector<std::string>{"Bianchi"});
  // The new workbook replaced the old file under the same name and is alone in the directory.
  EXPECT_EQ(directory_listing(), std::vector<std::string>{"vaccini.xls"});
}

TEST_F(XLSWriteTest, LongNamesAreClippedToTheirLengthFields) {
  // Sheet names, number-format codes and font names have one-byte lengths.
  const std::string long_name(300, 'n');
  writer_.Sheets = {long_name};
  // A user format whose code and font name are both 300 characters long.
  BIFFRecs::TCellFormat& user = writer_.Formats.Add();
  user.TextFormat = BIFFRecs::tfUser;
  user.TextFormatUser = std::string(300, '0');
  user.Font.Name = std::string(300, 'f');

  Workbook book = read_workbook(write(xls97, [](TXLSWrite&) {}));
  const std::string& sheet97 = book.records[book.find(0x0085)].data;
  // In the BIFF8 BOUNDSHEET, byte 6 is the length and byte 7 the flag, and the name from byte 8
  // keeps 255 characters.
  EXPECT_EQ(static_cast<unsigned char>(sheet97[6]), 255);
  EXPECT_EQ(sheet97.substr(8), std::string(255, 'n'));
  // The standard block has 9 FORMAT records, so the user's format is the match of index 9.
  const std::string& format97 = book.records[book.find(0x041E, 9)].data;
  EXPECT_EQ(u16(format97, 0), 61);
  EXPECT_EQ(u16(format97, 2), 255);
  // Two bytes of index, two of length, one flag byte and 255 one-byte characters.
  EXPECT_EQ(format97.size(), 5u + 255);
  // After the 6 standard fonts, the match of index 6 is the user's font.
  const std::string& font97 = book.records[book.find(0x0031, 4 + 2)].data;
  EXPECT_EQ(static_cast<unsigned char>(font97[14]), 255);
  // The name is stored in two-byte units: 14 bytes, the length byte, one more byte and 510 bytes
  // of name.
  EXPECT_EQ(font97.size(), 16u + 2 * 255);

  book = read_workbook(write(xls50, [](TXLSWrite&) {}));
  // EXTERNSHEET stores the name's length plus one.
  const std::string& extern50 = book.records[book.find(0x0017)].data;
  // 254 characters plus one make 255, the most one byte holds, so BIFF5 names lose one more
  // character than BIFF8 names.
  EXPECT_EQ(static_cast<unsigned char>(extern50[0]), 255);
  EXPECT_EQ(extern50.substr(2), std::string(254, 'n'));
  // The BIFF5 BOUNDSHEET carries the same 254 characters from byte 7, with no flag byte.
  EXPECT_EQ(book.records[book.find(0x0085)].data.substr(7), std::string(254, 'n'));
  // Two bytes of index, one of length and 255 characters.
  EXPECT_EQ(book.records[book.find(0x041E, 9)].data.size(), 3u + 255);
  // Fourteen bytes, one length byte and 255 characters.
  EXPECT_EQ(book.records[book.find(0x0031, 6 + 2)].data.size(), 15u + 255);

  // A name of 16-bit characters is clipped between two characters, never
  // inside a surrogate pair: 130 faces are 260 units, and 127 of them fit.
  std::string faces;
  for (int i = 0; i < 130; ++i)
    faces += "\U0001F600";
  writer_.Sheets = {faces};
  book = read_workbook(write(xls97, [](TXLSWrite&) {}));
  const std::string& wide97 = book.records[book.find(0x0085)].data;
  // Clipped to 254 units, with flag 1 for UTF-16.
  EXPECT_EQ(static_cast<unsigned char>(wide97[6]), 254);
  EXPECT_EQ(wide97[7], 0x01);
  EXPECT_EQ(wide97.size(), 8u + 2 * 254);
  // The last two units kept form the 127th face whole.
  EXPECT_EQ(u16(wide97, 8 + 2 * 252), 0xD83D);
  EXPECT_EQ(u16(wide97, 8 + 2 * 253), 0xDE00);
}

// Close builds the workbook in a second file beside the target and puts it in place only when it
// succeeds.
TEST_F(XLSWriteTest, WorkbookAppearsWholeOrNotAtAll) {
  const std::string target = path("vaccini.xls");
  { std::ofstream(target) << "the previous export"; }

  // A failure half-way leaves the previous file and no temporary file.
  writer_.FileName = target;
  writer_.SetXLSVersion(xls50);
  writer_.Open();
  writer_.WriteString(0, 0, 0, "Rossi");
  // While the workbook is open, the directory holds both the old file and the workbook under
  // construction.
  EXPECT_EQ(directory_listing().size(), 2u) << "the workbook is built aside";
  // BIFF5 accepts the range now and refuses it at Close, a failure that comes after cells were
  // written.
  writer_.MergeCells(0, 0, 2, 0);
  EXPECT_THROW(writer_.Close(), EXLSError);
  // Even a failed Close leaves the writer closed.
  EXPECT_FALSE(writer_.FileIsOpen());
  EXPECT_EQ(xls_decoder::read_file(target), "the previous export");
  EXPECT_EQ(directory_listing(), std::vector<std::string>{"vaccini.xls"});

  // A writer destroyed while open completes its workbook.
  {
    // Goes out of scope while open; the destructor finishes the workbook as Close would.
    TXLSWrite scoped;
    scoped.FileName = target;
    scoped.Open();
    scoped.WriteNumber(0, 0, 0, 7);
  }
  const Workbook scoped_book = read_workbook(target);
  EXPECT_NE(scoped_book.find(0x0203), scoped_book.records.size());
  EXPECT_EQ(directory_listing(), std::vector<std::string>{"vaccini.xls"});

  // A successful Close replaces the file, with the mode of a new file.
  write(
      xls97, [](TXLSWrite& w) { w.WriteString(0, 0, 0, "Bianchi"); }, "vaccini.xls");
  EXPECT_EQ(directory_listing(), std::vector<std::string>{"vaccini.xls"});
  const Workbook book = read_workbook(target);
  EXPECT_EQ(xls_decoder::read_sst(book.records, book.find(0x00FC)),
            std::vector<std::string>{"Bianchi"});
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  // The replaced file has the permissions of a newly created file: 0666 less the umask.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // The workbook lands under the name it was opened with, even when the
  // caller sets the next file's name before closing.
  writer_.FileName = path("primo.xls");
  writer_.Open();
  // A name changed after Open is ignored by Close; secondo.xls never appears.
  writer_.FileName = path("secondo.xls");
  writer_.Close();
  EXPECT_EQ(directory_listing(), (std::vector<std::string>{"primo.xls", "vaccini.xls"}));
}

// The hook gets each record it sees before the record is written, with an 8224-byte buffer
// whatever the record's length. Its changes to the number, length and data reach the file.
TEST_F(XLSWriteTest, WriteDataHookSeesAndChangesRecords) {
  std::vector<std::uint16_t> seen;
  writer_.OnWriteData = [&](TCustomXLSWrite& sender, TBIFFHeader& header,
                            std::span<std::uint8_t> data) {
    EXPECT_EQ(&sender, &writer_);
    EXPECT_EQ(data.size(), 8224u);
    seen.push_back(header.RecNo);
    if (header.RecNo == 0x0203)
      data[6] = 0x42;  // the number's low byte
    if (header.RecNo == 0x0055) {
      // DEFCOLWIDTH's data "08 00" is kept, and with the length raised to 4 the two bytes written
      // past it are kept too, giving "08 00 AB CD".
      header.RecNo = 0x0099;  // rename DEFCOLWIDTH
      header.DataLength = 4;
      data[2] = 0xAB;
      data[3] = 0xCD;
    }
  };
  const Workbook book = read_workbook(write(xls97, [](TXLSWrite& w) {
    w.WriteString(0, 0, 0, "x");
    w.WriteNumber(1, 0, 0, 0.0);
  }));
  // The constant tables and the shared string table go past the hook.
  for (std::uint16_t direct : {0x0293, 0x0092, 0x00FC}) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), direct), 0) << direct;
  }
  // Of the 18 XF records, only 2 pass through the hook.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x00E0), 2) << "only the cell XFs";
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x0031), 6);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x00FD), 1);
  // The records that bypass the hook are 6 STYLE, 1 PALETTE, 16 XF and the SST, 24 in all; the
  // count shows every other record went through the hook once.
  EXPECT_EQ(seen.size() + 6 + 1 + 16 + 1, book.records.size());
  EXPECT_EQ(hex(book.records[book.find(0x0099)].data), "08 00 AB CD");
  // No record is left under the DEFCOLWIDTH number.
  EXPECT_EQ(book.find(0x0055), book.records.size());
  EXPECT_EQ(hex(book.records[book.find(0x0203)].data.substr(6, 1)), "42");
}

TEST_F(XLSWriteTest, MergedRanges) {
  // A range is refused when its first cell, or the cell before its last,
  // lies inside a registered range.
  struct Case {
    int col1, row1, col2, row2;
    bool registered;
  };
  const Case cases[] = {
      {0, 1, 25, 1, true},    {0, 1, 25, 1, true},  // single-row ranges contain no point
      {2, 2, 5, 6, true},     {3, 3, 4, 4, false},  // starts inside
      {0, 0, 3, 3, false},    {5, 6, 9, 9, true},   // (2,2) is inside; (5,6) is not
      {10, 10, 11, 11, true},
  };
  for (const Case& c : cases) {
    // MergeCells works before Open too, and returns whether it registered the range.
    EXPECT_EQ(writer_.MergeCells(c.col1, c.row1, c.col2, c.row2), c.registered)
        << c.col1 << "," << c.row1 << "," << c.col2 << "," << c.row2;
  }
  // Ranges registered before Open do not reach the file.
  const Workbook book = read_workbook(write(xls97, [](TXLSWrite& w) {
    EXPECT_TRUE(w.MergeCells(0, 1, 25, 1));
    // 1030 one-row ranges, 1031 in total with the range registered just before.
    for (int i = 0; i < 1030; ++i)
      w.MergeCells(0, 100 + i, 3, 100 + i);
  }));
  const std::size_t first = book.find(0x00E5);
  ASSERT_NE(first, book.records.size());
  // A MERGEDCELLS record holds at most 1027 ranges: 2 bytes of count plus 8 per range is 8218
  // bytes, and one more range would make 8226, past 8224.
  EXPECT_EQ(u16(book.records[first].data, 0), 1027);
  // Each range is stored as first row, last row, first column and last column: rows 1 to 1,
  // columns 0 to 25 (0x19).
  EXPECT_EQ(hex(book.records[first].data.substr(2, 8)), "01 00 01 00 00 00 19 00");
  EXPECT_EQ(book.records[first].data.size(), 2u + 8 * 1027);
  EXPECT_EQ(book.records[first + 1].number, 0x00E5);
  EXPECT_EQ(u16(book.records[first + 1].data, 0), 1031 - 1027);
  // The merged ranges close the sheet, right before its EOF.
  EXPECT_EQ(book.records[first + 2].number, 0x000A);
}

// The reserved extnames size is kept between 256 and the version's largest record data, 2080 for
// BIFF5 and 8224 for BIFF8. It is clipped again when the version changes.
TEST_F(XLSWriteTest, ReservedExtnamesSizeAndVersionSettings) {
  // The fixture's configuration leaves the writer on xls50.
  EXPECT_EQ(writer_.XLSVersion(), xls50);
  EXPECT_EQ(writer_.MaxBuffsize(), 2080);
  writer_.SetReservedExtnamesSize(100);
  EXPECT_EQ(writer_.ReservedExtnamesSize(), 256);
  writer_.SetXLSVersion(xls97);
  EXPECT_EQ(writer_.MaxBuffsize(), 8224);
  writer_.SetReservedExtnamesSize(9000);
  EXPECT_EQ(writer_.ReservedExtnamesSize(), 8224);
  writer_.SetXLSVersion(xls50);
  // Switching back to BIFF5 clips the earlier 8224 down to 2080.
  EXPECT_EQ(writer_.ReservedExtnamesSize(), 2080);
  writer_.SetReservedExtnamesSize(300);
  const Workbook book = read_workbook(write(xls50, [](TXLSWrite&) {}));
  const std::size_t filler = book.find(0x0000);
  ASSERT_NE(filler, book.records.size());
  // The size becomes the data of the 0x0000 filler, here 300 zero bytes.
  EXPECT_EQ(book.records[filler].data, std::string(300, '\0'));
}

TEST_F(XLSWriteTest, PageSetupAndProtection) {
  writer_.PageSetup.MarginLeft = 0;
  writer_.PageSetup.MarginBottom = 1.5;
  writer_.PageSetup.Options = {psoLeftToRight, psoNoColor, psoDraftQuality, psoPrintNotes};
  writer_.PageSetup.ScalingFactor = 100;
  writer_.PageSetup.Copies = 2;
  writer_.Options = {soProtected};
  const Workbook book = read_workbook(write(xls97, [](TXLSWrite&) {}));
  EXPECT_EQ(hex(book.records[book.find(0x0012)].data), "01 00");
  // A left margin set to 0 is still written, as eight zero bytes, while the right and top margins,
  // not set in this test, have no record.
  EXPECT_EQ(hex(book.records[book.find(0x0026)].data), "00 00 00 00 00 00 00 00");
  EXPECT_EQ(book.find(0x0027), book.records.size());
  EXPECT_EQ(book.find(0x0028), book.records.size());
  EXPECT_EQ(xls_decoder::f64(book.records[book.find(0x0029)].data, 0), 1.5);
  const std::string& setup = book.records[book.find(0x00A1)].data;
  // In SETUP, the scaling factor is at byte 2, the option bits at byte 10 and the number of copies
  // at byte 32.
  EXPECT_EQ(u16(setup, 2), 100);
  EXPECT_EQ(u16(setup, 10), 0x39);
  EXPECT_EQ(u16(setup, 32), 2);
  // Neither gridlines nor headings: the first sheet's WINDOW2 is 0x06B0.
  EXPECT_EQ(u16(book.records[book.find(0x023E)].data, 0), 0x06B0);
}

// With WriteGlobalData set, Open writes only the globals, and no sheet is current (index -1) until
// NewSheet. The sheet not reached is written at Close.
TEST_F(XLSWriteTest, GlobalsWrittenAloneWhenAsked) {
  writer_.WriteGlobalData = true;
  writer_.Sheets = {"Primo", "Secondo"};
  writer_.SetXLSVersion(xls97);
  writer_.FileName = path("globals.xls");
  writer_.Open();
  EXPECT_EQ(writer_.CurrSheetIndex(), -1);
  writer_.NewSheet();
  EXPECT_EQ(writer_.CurrSheetIndex(), 0);
  writer_.WriteNumber(0, 0, 0, 3);
  writer_.Close();
  const Workbook book = read_workbook(writer_.FileName);
  const std::vector<std::uint32_t> offsets = book.sheet_offsets();
  ASSERT_EQ(offsets.size(), 2u);
  // The first sheet holds its beginning, one NUMBER, and WINDOW2, SELECTION and EOF; the second
  // has the same records without the cell.
  EXPECT_EQ(book.sheet_at(offsets[0]).size(), sheet_beginning(true).size() + 1 + 3);
  EXPECT_EQ(book.sheet_at(offsets[1]).size(), sheet_beginning(true).size() + 3);

  // No sheets at all: the globals and their EOF.
  writer_.Sheets.clear();
  // With no sheets and the same file name, the workbook ends with the SST and EOF and has no
  // BOUNDSHEET.
  writer_.Open();
  writer_.Close();
  const Workbook empty = read_workbook(writer_.FileName);
  EXPECT_EQ(empty.records.back().number, 0x000A);
  EXPECT_EQ(empty.records[empty.records.size() - 2].number, 0x00FC);
  EXPECT_EQ(empty.find(0x0085), empty.records.size());
}

}  // namespace
}  // namespace XLSWrite
