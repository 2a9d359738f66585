// The workbook writer.
//
// The input is a script of the writer's calls, one a line:
//
//   v VERSION                      4, 5 or 8: xls40, xls50, xls97 (also while open)
//   s NAME                         a sheet (the first replaces "Sheet1"); z: no sheet at all
//   g                              WriteGlobalData: Open stops after the globals
//   f NAME                         a cell format whose font and number format are NAME
//   t COL ROW FORMAT TEXT          WriteString
//   r COL ROW FORMAT COUNT TEXT    WriteString of TEXT repeated COUNT times
//   n COL ROW FORMAT NUMBER        WriteNumber
//   w COL1 COL2 FORMAT WIDTH       SetColumnWidth
//   m COL1 ROW1 COL2 ROW2          MergeCells
//   N                              NewSheet
//   d                              Discard, which ends the script
//
// Open comes before the first line of another kind, Close after the last.
// The writer raises nothing but EXLSError; a refused call leaves it open
// and writes nothing; a workbook that is discarded leaves the previous file
// under its name untouched and nothing beside it. A workbook closed is read
// back with a strict decoder: its compound document, its records, its
// names (sheets, fonts) whole or cut between characters, each sheet where
// its BOUNDSHEET says, and in each sheet exactly the widths, cells and
// merged ranges that were accepted, in order, widths first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"
#include "xls/XLSWrite.h"
#include "xls/xls_decoder.h"

namespace {

using fuzz_support::check;
using xls_decoder::Record;
using xls_decoder::u16;
using xls_decoder::u32;

// Record numbers of the format, as a reader knows them.
constexpr std::uint16_t kBOF = 0x0809;
constexpr std::uint16_t kEOF = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kSST = 0x00FC;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kMergedCells = 0x00E5;

// The text of a repeated cell stays within this: beyond the longest cell
// text of either version, small enough for a quick run.
constexpr std::size_t kLongestText = 40000;

// What the workbook must hold: per sheet, the records of the calls accepted.
// A text cell of xls97 holds its text in place of the index into the
// shared strings, as a reader finds it there.
struct ExpectedRecord {
  std::uint16_t number;
  std::string data;
  bool operator==(const ExpectedRecord&) const = default;
};

struct ExpectedSheet {
  std::vector<ExpectedRecord> widths;
  std::vector<ExpectedRecord> cells;
  std::vector<std::string> merged;  // 8 bytes a range
};

// The script's numbers and texts of one line.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}

  // The next whole number, kept within int; 0 when there is none.
  int number() {
    skip_blanks();
    const bool negative = !rest_.empty() && rest_[0] == '-';
    if (negative)
      rest_.remove_prefix(1);
    long long value = 0;
    while (!rest_.empty() && rest_[0] >= '0' && rest_[0] <= '9') {
      value = std::min(value * 10 + (rest_[0] - '0'), 1LL << 40);
      rest_.remove_prefix(1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  }

  double real() {
    skip_blanks();
    const std::string token(rest_.substr(0, rest_.find(' ')));
    rest_.remove_prefix(token.size());
    return std::strtod(token.c_str(), nullptr);
  }

  // The rest of the line after one blank.
  std::string text() {
    if (!rest_.empty() && rest_[0] == ' ')
      rest_.remove_prefix(1);
    return std::string(rest_);
  }

 private:
  void skip_blanks() {
    while (!rest_.empty() && rest_[0] == ' ')
      rest_.remove_prefix(1);
  }

  std::string_view rest_;
};

std::string le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The XF index a format index stands for: the default cell format for a
// negative index, 16 further on for the others, as a 16-bit field holds it.
unsigned xf_of(int format) {
  return format < 0 ? 15 : (16u + static_cast<unsigned>(format)) & 0xFFFF;
}

// A name as a field of one-byte length holds it in xls97: 255 units at
// most, one less when the last would be half a character.
std::u16string clipped_name(const std::string& name) {
  const std::u16string full = platform::utf8_to_utf16(name);
  const std::size_t kept = full.size() <= 255                           ? full.size()
                           : full[254] >= 0xD800 && full[254] <= 0xDBFF ? 254
                                                                        : 255;
  return full.substr(0, kept);
}

// The 16-bit or 8-bit characters at `at` of a record.
std::u16string units_at(const std::string& data, std::size_t at, std::size_t count, bool wide) {
  check(data.size() == at + (wide ? 2 : 1) * count, "a name fills its record");
  std::u16string units;
  for (std::size_t i = 0; i < count; ++i) {
    units += wide ? static_cast<char16_t>(u16(data, at + 2 * i))
                  : static_cast<char16_t>(static_cast<unsigned char>(data[at + i]));
  }
  return units;
}

std::string cell_head(int col, int row, int format) {
  return le16(static_cast<unsigned>(row)) + le16(static_cast<unsigned>(col)) + le16(xf_of(format));
}

class Script {
 public:
  explicit Script(const std::string& target) : target_(target) {
    writer_.FileName = target;
    writer_.SetXLSVersion(XLSWrite::xls97);
    writer_.Formats.Clear();
    writer_.Formats.Add().Name = "Generale";
    BIFFRecs::TCellFormat& header = writer_.Formats.Add();
    header.Name = "Header";
    header.Font.Style = {BIFFRecs::xfsBold};
  }

  // Runs the script's lines; false when it discarded the workbook.
  bool run(const std::vector<std::string>& lines) {
    bool named = false;
    for (const std::string& line : lines) {
      if (line.empty())
        continue;
      const char command = line[0];
      Fields fields(std::string_view(line).substr(1));
      if (command == 'v') {
        set_version(fields.number());
      } else if (!opened_ && command == 's') {
        if (!named)
          writer_.Sheets.clear();
        named = true;
        writer_.Sheets.push_back(fields.text());
      } else if (!opened_ && command == 'z') {
        writer_.Sheets.clear();
        named = true;
      } else if (!opened_ && command == 'g') {
        writer_.WriteGlobalData = true;
      } else if (!opened_ && command == 'f') {
        BIFFRecs::TCellFormat& format = writer_.Formats.Add();
        format.Font.Name = fields.text();
        format.TextFormat = BIFFRecs::tfUser;
        format.TextFormatUser = format.Font.Name;
      } else {
        if (!opened_)
          open();
        if (command == 'd') {
          writer_.Discard();
          return false;
        }
        if (!call(command, fields))
          return false;
      }
    }
    if (!opened_)
      open();
    return close();
  }

  // Checks the closed workbook against the calls accepted.
  void check_workbook() const;

 private:
  // The records of the workbook's stream, none longer than the version allows.
  std::vector<Record> read_records() const;
  // Checks the globals, which end at `end`; the offsets of the sheets and
  // the shared strings.
  std::vector<std::uint32_t> check_globals(const std::vector<Record>& records, std::size_t end,
                                           std::vector<std::string>& strings) const;
  // The widths, cells and ranges of the sheet whose BOF is records[begin];
  // `end` becomes the index of its EOF.
  static ExpectedSheet read_sheet(const std::vector<Record>& records, std::size_t begin,
                                  const std::vector<std::string>& strings, std::size_t& end);

  // The name in a BOUNDSHEET: the sheet's name, or as much of it as the
  // record holds, never cut inside a character.
  void check_sheet_name(const std::string& data, const std::string& name) const;
  // The name in a FONT record: one of the fonts' names, whole or cut likewise.
  void check_font_name(const std::string& data) const;

  enum class Outcome { kDone, kRefused, kDiscarded };

  // Runs one call of the writer: EXLSError is the only failure it may
  // raise; after a refusal the workbook is still open when it was before.
  template <typename Call>
  Outcome attempt(Call call) {
    const bool was_open = writer_.FileIsOpen();
    try {
      call();
      return Outcome::kDone;
    } catch (const XLSWrite::EXLSError&) {
      if (writer_.FileIsOpen() == was_open)
        return Outcome::kRefused;
      check(!writer_.FileIsOpen(), "a failure never opens the workbook");
      return Outcome::kDiscarded;
    }
  }

  void set_version(int code) {
    const XLSWrite::TXLSVersion version = code == 4   ? XLSWrite::xls40
                                          : code == 5 ? XLSWrite::xls50
                                                      : XLSWrite::xls97;
    const bool was_open = writer_.FileIsOpen();
    const Outcome outcome = attempt([&] { writer_.SetXLSVersion(version); });
    check(outcome == (was_open ? Outcome::kRefused : Outcome::kDone),
          "the version changes while no file is open, and only then");
  }

  // Opens the workbook; a failure leaves the writer closed, and every later
  // call is refused.
  void open() {
    opened_ = true;
    biff8_ = writer_.XLSVersion() == XLSWrite::xls97;
    const Outcome outcome = attempt([&] { writer_.Open(); });
    bool named = true;
    for (const std::string& name : writer_.Sheets)
      named = named && !name.empty();
    const bool sheetless = writer_.Sheets.empty() && !writer_.WriteGlobalData;
    check((outcome == Outcome::kDone) == (named && !sheetless),
          "Open fails for a sheet without a name or a workbook without sheets, only then");
    if (outcome == Outcome::kDone) {
      sheet_names_ = writer_.Sheets;
      sheets_.resize(writer_.Sheets.size());
    }
  }

  int max_row() const { return biff8_ ? 65535 : 16383; }
  bool in_grid(int col, int row) const {
    return col >= 0 && col <= 255 && row >= 0 && row <= max_row();
  }

  // One call of a line; false when it discarded the workbook.
  bool call(char command, Fields& fields) {
    if (command == 'N')
      return new_sheet();
    const bool open = writer_.FileIsOpen();
    const int sheet = writer_.CurrSheetIndex();
    if (open && sheet < 0)
      return true;  // nothing lands in the globals: the program never writes there
    ExpectedSheet* expected = open ? &sheets_.at(static_cast<std::size_t>(sheet)) : nullptr;
    switch (command) {
      case 't':
      case 'r': {
        const int col = fields.number();
        const int row = fields.number();
        const int format = fields.number();
        const int count = command == 'r' ? fields.number() : 1;
        return write_string(expected, col, row, format, repeated(fields.text(), count));
      }
      case 'n': {
        const int col = fields.number();
        const int row = fields.number();
        const int format = fields.number();
        return write_number(expected, col, row, format, fields.real());
      }
      case 'w': {
        const int col1 = fields.number();
        const int col2 = fields.number();
        const int format = fields.number();
        return set_width(expected, col1, col2, format, fields.number());
      }
      case 'm': {
        const int col1 = fields.number();
        const int row1 = fields.number();
        const int col2 = fields.number();
        return merge(expected, col1, row1, col2, fields.number());
      }
      default:
        return true;
    }
  }

  static std::string repeated(const std::string& text, int count) {
    if (text.empty() || count <= 0)
      return {};
    const std::size_t times =
        std::min(static_cast<std::size_t>(count), kLongestText / text.size() + 1);
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
      out += text;
    return out;
  }

  bool write_string(ExpectedSheet* expected, int col, int row, int format,
                    const std::string& text) {
    const Outcome outcome = attempt([&] { writer_.WriteString(col, row, format, text); });
    if (outcome == Outcome::kDiscarded)
      return false;
    if (text.empty()) {
      check(outcome == Outcome::kDone, "an empty text is never refused");
      return true;
    }
    const std::string bytes = platform::utf8_to_cp1252(text);
    const bool fits = biff8_ ? platform::utf8_to_utf16(text).size() <= 32767 : bytes.size() <= 255;
    check((outcome == Outcome::kDone) == (expected != nullptr && in_grid(col, row) && fits),
          "a text cell is written when open, in the grid and short enough, and only then");
    if (outcome != Outcome::kDone)
      return true;
    if (biff8_) {
      expected->cells.push_back(
          {kLabelSst, cell_head(col, row, format) + fuzz_support::repaired_utf8(text)});
      distinct_texts_.insert(text);
    } else {
      expected->cells.push_back({kLabel, cell_head(col, row, format) +
                                             le16(static_cast<unsigned>(bytes.size())) + bytes +
                                             std::string(1, '\0')});
    }
    return true;
  }

  bool write_number(ExpectedSheet* expected, int col, int row, int format, double value) {
    const Outcome outcome = attempt([&] { writer_.WriteNumber(col, row, format, value); });
    if (outcome == Outcome::kDiscarded)
      return false;
    check((outcome == Outcome::kDone) == (expected != nullptr && in_grid(col, row)),
          "a number cell is written when open and in the grid, and only then");
    if (outcome == Outcome::kDone) {
      // The format's doubles are little-endian, as this machine's.
      std::string bits(sizeof value, '\0');
      std::memcpy(bits.data(), &value, sizeof value);
      expected->cells.push_back({kNumber, cell_head(col, row, format) + bits});
    }
    return true;
  }

  bool set_width(ExpectedSheet* expected, int col1, int col2, int format, int width) {
    const Outcome outcome = attempt([&] { writer_.SetColumnWidth(col1, col2, format, width); });
    if (outcome == Outcome::kDiscarded)
      return false;
    const bool in_row = col1 >= 0 && col1 <= 255 && col2 >= 0 && col2 <= 255;
    check((outcome == Outcome::kDone) == (expected != nullptr && in_row),
          "a width is kept when open and within the columns, and only then");
    if (outcome == Outcome::kDone) {
      expected->widths.push_back(
          {kColInfo, le16(static_cast<unsigned>(col1)) + le16(static_cast<unsigned>(col2)) +
                         le16(static_cast<unsigned>(width)) + le16(xf_of(format)) + le16(0) +
                         std::string(1, '\0')});
    }
    return true;
  }

  bool merge(ExpectedSheet* expected, int col1, int row1, int col2, int row2) {
    bool registered = false;
    const Outcome outcome =
        attempt([&] { registered = writer_.MergeCells(col1, row1, col2, row2); });
    if (outcome == Outcome::kDiscarded)
      return false;
    check((outcome == Outcome::kDone) == (in_grid(col1, row1) && in_grid(col2, row2)),
          "a range is taken when its corners are in the grid, and only then");
    if (registered && expected != nullptr) {
      expected->merged.push_back(
          le16(static_cast<unsigned>(row1)) + le16(static_cast<unsigned>(row2)) +
          le16(static_cast<unsigned>(col1)) + le16(static_cast<unsigned>(col2)));
    }
    return true;
  }

  bool new_sheet() {
    const int next = writer_.CurrSheetIndex() + 1;
    const bool room =
        writer_.FileIsOpen() && static_cast<std::size_t>(next) < writer_.Sheets.size();
    const Outcome outcome = attempt([&] { writer_.NewSheet(); });
    if (outcome == Outcome::kDiscarded) {
      check(merged_in_biff5(), "a sheet's end fails only for merged cells in xls50");
      return false;
    }
    check((outcome == Outcome::kDone) == room, "a sheet begins while there is one left, only then");
    return true;
  }

  // Whether a sheet holds merged ranges in a format that has none, which
  // fails the sheet's end.
  bool merged_in_biff5() const {
    if (biff8_)
      return false;
    for (const ExpectedSheet& sheet : sheets_) {
      if (!sheet.merged.empty())
        return true;
    }
    return false;
  }

  bool close() {
    if (!writer_.FileIsOpen())
      return false;
    const Outcome outcome = attempt([&] { writer_.Close(); });
    check(outcome != Outcome::kRefused && !writer_.FileIsOpen(), "Close leaves the writer closed");
    check((outcome == Outcome::kDone) == !merged_in_biff5(),
          "Close completes every workbook but one with merged cells in xls50");
    return outcome == Outcome::kDone;
  }

  std::string target_;
  XLSWrite::TXLSWrite writer_;
  bool opened_ = false;
  bool biff8_ = true;
  std::vector<std::string> sheet_names_;
  std::vector<ExpectedSheet> sheets_;
  std::set<std::string> distinct_texts_;  // of an xls97 workbook
};

void Script::check_sheet_name(const std::string& data, const std::string& name) const {
  const std::size_t length = static_cast<unsigned char>(data.at(6));
  if (!biff8_) {
    const std::string bytes = platform::utf8_to_cp1252(name);
    check(data.substr(7) == bytes.substr(0, 254), "an xls50 sheet name is its first 254 bytes");
    check(length == data.size() - 7, "an xls50 sheet name has its length");
    return;
  }
  check(units_at(data, 8, length, data.at(7) == 1) == clipped_name(name),
        "an xls97 sheet name is the name, or as many whole characters as 255 units hold");
}

void Script::check_font_name(const std::string& data) const {
  const std::size_t length = static_cast<unsigned char>(data.at(14));
  std::vector<std::string> names = {writer_.Font.Name};
  for (int i = 0; i < writer_.Formats.Count(); ++i)
    names.push_back(writer_.Formats[i].Font.Name);
  bool known = false;
  for (const std::string& name : names) {
    if (biff8_) {
      check(data.at(15) == 1, "an xls97 font name is of 16-bit characters");
      known = known || units_at(data, 16, length, true) == clipped_name(name);
    } else {
      known = known || data.substr(15) == platform::utf8_to_cp1252(name).substr(0, 255);
    }
  }
  check(known, "a font name is the name, or as many whole characters as its field holds");
}

std::vector<Record> Script::read_records() const {
  const xls_decoder::Stream stream =
      xls_decoder::read_compound_document(fuzz_support::read_file(target_));
  check(stream.name == (biff8_ ? "Workbook" : "Book"), "the stream has the version's name");
  std::vector<Record> records = xls_decoder::split_records(stream.bytes);
  const std::size_t longest = biff8_ ? 8224 : 2080;
  for (const Record& r : records)
    check(r.data.size() <= longest, "no record is longer than the version allows");
  check(!records.empty() && records[0].number == kBOF && u16(records[0].data, 2) == 0x0005,
        "the stream begins with the globals");
  check(records.back().number == kEOF, "the stream ends with an EOF");
  return records;
}

std::vector<std::uint32_t> Script::check_globals(const std::vector<Record>& records,
                                                 std::size_t end,
                                                 std::vector<std::string>& strings) const {
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < end; ++i) {
    const Record& r = records[i];
    if (r.number == kBoundSheet) {
      offsets.push_back(u32(r.data, 0));
      check_sheet_name(r.data, sheet_names_.at(offsets.size() - 1));
    } else if (r.number == kFont) {
      check_font_name(r.data);
    } else if (r.number == kSST) {
      strings = xls_decoder::read_sst(records, i);
      check(u32(r.data, 0) == distinct_texts_.size() && u32(r.data, 4) == distinct_texts_.size(),
            "the shared strings count each distinct text once");
    }
  }
  check(offsets.size() == sheets_.size(), "a BOUNDSHEET for every sheet");
  return offsets;
}

ExpectedSheet Script::read_sheet(const std::vector<Record>& records, std::size_t begin,
                                 const std::vector<std::string>& strings, std::size_t& end) {
  check(records[begin].number == kBOF && u16(records[begin].data, 2) == 0x0010,
        "a sheet begins with BOF");
  ExpectedSheet sheet;
  for (end = begin + 1; records.at(end).number != kEOF; ++end) {
    const Record& r = records[end];
    if (r.number == kColInfo) {
      check(sheet.cells.empty(), "a sheet's widths come before its cells");
      sheet.widths.push_back({r.number, r.data});
    } else if (r.number == kLabelSst) {
      const std::uint32_t index = u32(r.data, 6);
      check(index < strings.size(), "a text cell points into the shared strings");
      sheet.cells.push_back({r.number, r.data.substr(0, 6) + strings[index]});
    } else if (r.number == kLabel || r.number == kNumber) {
      sheet.cells.push_back({r.number, r.data});
    } else if (r.number == kMergedCells) {
      for (std::size_t k = 0; k < u16(r.data, 0); ++k)
        sheet.merged.push_back(r.data.substr(2 + 8 * k, 8));
    }
  }
  return sheet;
}

void Script::check_workbook() const {
  const std::vector<Record> records = read_records();
  std::size_t globals_end = 0;
  while (records.at(globals_end).number != kEOF)
    ++globals_end;
  std::vector<std::string> strings;
  const std::vector<std::uint32_t> offsets = check_globals(records, globals_end, strings);
  std::map<std::size_t, std::size_t> by_offset;
  for (std::size_t i = 0; i < records.size(); ++i)
    by_offset[records[i].offset] = i;

  std::size_t previous_end = globals_end;
  for (std::size_t s = 0; s < sheets_.size(); ++s) {
    const auto found = by_offset.find(offsets[s]);
    check(found != by_offset.end() && found->second == previous_end + 1,
          "each sheet begins where its BOUNDSHEET says, after the one before");
    const ExpectedSheet sheet = read_sheet(records, found->second, strings, previous_end);
    check(sheet.widths == sheets_[s].widths, "a sheet holds the widths set, in order");
    check(sheet.cells == sheets_[s].cells, "a sheet holds the cells written, in order");
    check(sheet.merged == sheets_[s].merged, "a sheet holds the ranges merged, in order");
  }
  check(previous_end + 1 == records.size(), "nothing follows the last sheet but the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& directory = fuzz_support::scratch_directory();
  const std::string target = directory + "/book.xls";
  const std::string previous = "the workbook written before";
  fuzz_support::write_file(target, previous);

  Script script(target);
  const bool closed = script.run(
      fuzz_support::split(std::string_view(reinterpret_cast<const char*>(data), size), '\n'));
  check(fuzz_support::directory_listing(directory) == std::vector<std::string>{"book.xls"},
        "nothing is left beside the workbook");
  if (closed) {
    script.check_workbook();
  } else {
    check(fuzz_support::read_file(target) == previous,
          "a workbook not completed leaves the file before");
  }
  return 0;
}
