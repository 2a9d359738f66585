/*
 * Writes an .xls workbook record by record. Open writes the workbook globals, including the style
 * block from BIFFRecs and one BOUNDSHEET per name in Sheets, into a WorkbookStream; each sheet
 * then begins through NewSheet, or through Close for sheets still missing. Records other than the
 * constant tables are assembled in one buffer of max_buffsize_ bytes by begin_record and the put
 * functions, and leave through write_record after the OnWriteData hook. Column widths and merged
 * ranges are collected per sheet and written when it ends. BOUNDSHEET offsets start as zeros, are
 * patched as each sheet begins, and at Close are moved by the size of the BIFF8 shared string
 * table, which goes between the globals and the first sheet inside a single-stream compound
 * document.
 */
#include "xls/XLSWrite.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/locale_profile.h"
#include "platform/output_file.h"
#include "platform/text.h"
#include "xls/byte_coding.h"
#include "xls/compound_document.h"
#include "xls/record_numbers.h"
#include "xls/shared_string_table.h"
#include "xls/workbook_stream.h"

namespace XLSWrite {
namespace {

using namespace record_numbers;  // NOLINT(google-build-using-namespace): the file's vocabulary

// BOF substream types, one for the workbook globals and one for each worksheet.
constexpr std::uint16_t kGlobalsType = 0x0005;
constexpr std::uint16_t kWorksheetType = 0x0010;
// Written into every BOF; the build number only in the BIFF5 form.
constexpr std::uint16_t kYear = 1998;
constexpr std::uint16_t kBiff5Build = 3515;

// Longest BIFF8 cell text in UTF-16 units; a BIFF5 LABEL holds at most 255 code page 1252 bytes.
constexpr std::size_t kMaxBiff8Chars = 32767;
constexpr std::size_t kMaxBiff5Bytes = 255;
constexpr std::size_t kMaxSheetNameChars = 255;  // one length byte
constexpr std::size_t kMaxBiff5SheetName = 254;  // EXTERNSHEET stores length + 1 in a byte

// The grid of a sheet: 256 columns; 65536 rows in BIFF8, 16384 in BIFF5.
// Readers refuse a whole workbook holding a coordinate beyond it.
constexpr int kMaxColumn = 255;
constexpr int kMaxRowBiff8 = 65535;
constexpr int kMaxRowBiff5 = 16383;

std::string out_of_range(const std::string& where) {
  return where + ": Row or column out of range";
}

// Row 3, column 7 gives "Cell R3,C7: " followed by the text.
std::string cell_message(int Row, int Col, const std::string& text) {
  return "Cell R" + std::to_string(Row) + ",C" + std::to_string(Col) + ": " + text;
}

// Counts units by converting the whole text, so a character above U+FFFF counts 2.
std::size_t utf16_length(std::string_view utf8) {
  return platform::utf8_to_utf16(utf8).size();
}

}  // namespace

TCustomXLSWrite::TCustomXLSWrite() : FuncArgSeparator(platform::locale_profile().list_separator) {}

TCustomXLSWrite::~TCustomXLSWrite() {
  try {
    Close();
  } catch (...) {
    // Close has already discarded the incomplete workbook.
  }
}

// Refused while a file is open, because Open sizes the record buffer and the string table from
// max_buffsize_. The reserved size is clamped again for the new limit: 5000 set under xls97
// becomes 2080 after switching to xls50, and stays 2080 on switching back.
void TCustomXLSWrite::SetXLSVersion(TXLSVersion version) {
  if (FileIsOpen())
    throw EXLSError("Version can not be changed while file is open");
  version_ = version;
  switch (version) {
    case xls40:
      version_code_ = 3;
      max_buffsize_ = 2080;
      break;
    case xls50:
      version_code_ = 4;
      max_buffsize_ = 2080;
      break;
    case xls97:
      version_code_ = 6;
      max_buffsize_ = 8224;
      break;
  }
  SetReservedExtnamesSize(reserved_extnames_size_);
}

// Sizes under 256 are ignored and the previous value stays; larger ones are capped at
// max_buffsize_ so the filler record fits the buffer.
void TCustomXLSWrite::SetReservedExtnamesSize(int size) {
  if (size < 256)
    return;
  reserved_extnames_size_ = std::min(size, max_buffsize_);
}

// ---------------------------------------------------------------------------
// Records

std::uint8_t* TCustomXLSWrite::reserve_data(std::size_t size) {
  // Every put comes through here: bytes are taken from the fixed buffer at length_, and a record
  // that would outgrow it throws before anything is copied.
  if (length_ + size > buffer_.size()) {
    throw EXLSError("Data size to large, max " + std::to_string(max_buffsize_) + " bytes");
  }
  std::uint8_t* at = buffer_.data() + length_;
  length_ += size;
  return at;
}

void TCustomXLSWrite::put8(unsigned v) {
  *reserve_data(1) = static_cast<std::uint8_t>(v);
}

void TCustomXLSWrite::put16(unsigned v) {
  byte_coding::Encode16(reserve_data(2), v);
}

void TCustomXLSWrite::put32(std::uint32_t v) {
  byte_coding::Encode32(reserve_data(4), v);
}

void TCustomXLSWrite::put_double(double v) {
  byte_coding::EncodeDouble(reserve_data(8), v);
}

void TCustomXLSWrite::put_bytes(const void* data, std::size_t size) {
  std::copy_n(static_cast<const std::uint8_t*>(data), size, reserve_data(size));
}

void TCustomXLSWrite::put_zeros(std::size_t size) {
  std::fill_n(reserve_data(size), size, 0);
}

void TCustomXLSWrite::write_record(std::uint16_t number) {
  // The length fits 16 bits because length_ never exceeds the buffer. The hook sees the whole
  // buffer and may rewrite data and header; a DataLength above max_buffsize_ is refused before
  // anything reaches the stream, and up to that limit it stays inside the buffer, which is
  // max_buffsize_ bytes long.
  TBIFFHeader header{number, static_cast<std::uint16_t>(length_)};
  if (OnWriteData) {
    OnWriteData(*this, header, std::span<std::uint8_t>(buffer_));
    if (header.DataLength > max_buffsize_) {
      throw EXLSError("Data size to large, max " + std::to_string(max_buffsize_) + " bytes");
    }
  }
  std::uint8_t head[4];
  byte_coding::Encode16(head, header.RecNo);
  byte_coding::Encode16(head + 2, header.DataLength);
  stream_->write(head, sizeof head);
  stream_->write(buffer_.data(), header.DataLength);
}

// A record holding the single 16-bit value n.
void TCustomXLSWrite::write_value(std::uint16_t number, unsigned value) {
  begin_record();
  put16(value);
  write_record(number);
}

void TCustomXLSWrite::write_empty(std::uint16_t number) {
  begin_record();
  write_record(number);
}

// Constant tables go to the stream as they are, past the record hook.
void TCustomXLSWrite::write_direct(std::uint16_t number, const std::vector<std::uint8_t>& data) {
  // These bytes never pass through buffer_, so the size check of reserve_data does not apply to
  // them.
  std::uint8_t head[4];
  byte_coding::Encode16(head, number);
  byte_coding::Encode16(head + 2, static_cast<std::uint32_t>(data.size()));
  stream_->write(head, sizeof head);
  stream_->write(data.data(), data.size());
}

// ---------------------------------------------------------------------------
// Workbook globals

std::string TCustomXLSWrite::sheet_name_bytes(const std::string& name, bool& wide) const {
  // If the prefix holds 255 characters and one lies above U+FFFF, it makes 256 units; the name is
  // cut to 255, or to 254 when unit 255 would be a lone high surrogate. Names that are not wide
  // are never cut here.
  if (version_ == xls97) {
    BIFFRecs::TBiff8Text text = BIFFRecs::biff8_text(text::utf8_prefix(name, kMaxSheetNameChars));
    wide = text.Wide;
    if (wide && text.Chars > kMaxSheetNameChars)
      text.Bytes.resize(2 * BIFFRecs::whole_units(text, 0, kMaxSheetNameChars));
    return text.Bytes;
  }
  // BIFF5 has no wide form: the name becomes code page 1252, one byte per character.
  wide = false;
  std::string bytes = platform::utf8_to_cp1252(name);
  if (bytes.size() > kMaxBiff5SheetName)
    bytes.resize(kMaxBiff5SheetName);
  return bytes;
}

// BOF: version, substream type, build, year; BIFF8 adds the history flags
// and the lowest version.
void TCustomXLSWrite::write_bof(std::uint16_t type) {
  // The data is 16 bytes in BIFF8 and 8 bytes in BIFF5.
  begin_record();
  if (version_ == xls97) {
    put16(0x0600);
    put16(type);
    put16(0);
    put16(kYear);
    put32(0);
    put32(6);
  } else {
    put16(0x0500);
    put16(type);
    put16(kBiff5Build);
    put16(kYear);
  }
  write_record(kBOF);
}

void TCustomXLSWrite::write_window1() {
  // Nine 16-bit values, 18 bytes; written in the globals of both forms and again at each BIFF5
  // sheet end.
  begin_record();
  for (unsigned v : {120u, 120u, 23820u, 15720u, 0x0038u, 0u, 0u, 1u, 600u})
    put16(v);
  write_record(kWindow1);
}

void TCustomXLSWrite::write_style_block() {
  // style_block gathers the formats' fonts into fonts_, which Open clears, so each file numbers
  // its fonts from scratch.
  for (const BIFFRecs::TBIFFRecord& record :
       BIFFRecs::style_block(version_, Font, Formats, fonts_)) {
    if (record.Direct) {
      write_direct(record.Number, record.Data);
    } else {
      begin_record();
      put_bytes(record.Data.data(), record.Data.size());
      write_record(record.Number);
    }
  }
}

void TCustomXLSWrite::write_boundsheets() {
  // Runs once per file; the number of offset fields it records is the number of sheets that
  // NewSheet and Close may begin.
  sheet_offset_fields_.clear();
  for (const std::string& name : Sheets) {
    bool wide = false;
    const std::string bytes = sheet_name_bytes(name, wide);
    begin_record();
    put32(0);  // the sheet's offset, known when the sheet begins
    put16(0);  // visible worksheet
    // The length byte counts characters: a wide name of 10 UTF-16 units has 20 bytes and the
    // length 10.
    put8(static_cast<unsigned>(wide ? bytes.size() / 2 : bytes.size()));
    if (version_ == xls97)
      put8(wide ? 0x01 : 0x00);
    put_bytes(bytes.data(), bytes.size());
    // position() is where the record header will start; the offset field is the first data word, 4
    // bytes on, and begin_sheet patches it.
    sheet_offset_fields_.push_back(stream_->position() + 4);
    write_record(kBoundSheet);
  }
}

void TCustomXLSWrite::write_globals_biff8() {
  write_bof(kGlobalsType);

  // WRITEACCESS: a 16-bit length of 1, a flags byte of 0 and the single letter, then spaces up to
  // 112 bytes.
  begin_record();
  for (unsigned v : {0x01u, 0x00u, 0x00u, 0x58u})
    put8(v);  // a one-letter user name, "X"
  while (length_ < 112)
    put8(0x20);
  write_record(kWriteAccess);

  // Code page 1200 declares UTF-16 text, the form biff8_text uses for wide strings.
  write_value(kCodePage, 1200);
  write_value(kDSF, 0);
  begin_record();
  // Tab ids run from 1 to the number of sheets, in the order of Sheets.
  for (std::size_t i = 1; i <= Sheets.size(); ++i)
    put16(static_cast<unsigned>(i));
  write_record(kTabId);
  write_value(kFnGroupCount, 14);
  write_value(kWindowProtect, 0);
  write_value(kProtect, Options.Contains(soProtected) ? 1 : 0);
  write_value(kPassword, 0);
  write_value(kProt4Rev, 0);
  write_value(kProt4RevPass, 0);
  write_window1();
  write_value(kBackup, 0);
  write_value(kHideObj, 0);
  write_value(kDateMode, 0);
  write_value(kPrecision, 1);
  write_value(kRefreshAll, 0);
  write_value(kBookBool, 0);
  write_style_block();
  // After the style block come USESELFS, the BOUNDSHEETs and COUNTRY; the globals' EOF is written
  // later by begin_sheet or Close.
  write_value(kUsesElfs, 1);
  write_boundsheets();
  write_country();
}

void TCustomXLSWrite::write_globals_biff5() {
  write_bof(kGlobalsType);

  // BIFF5 WRITEACCESS: a zero length byte, spaces up to 31 bytes and a closing zero, 32 bytes in
  // all.
  begin_record();
  put8(0);  // an empty user name
  while (length_ < 31)
    put8(0x20);
  put8(0);
  write_record(kWriteAccess);

  // The BIFF5 globals list every sheet: EXTERNCOUNT holds the count, and each EXTERNSHEET holds
  // the name length plus one, the 0x03 marker and the name.
  write_value(kCodePage, 1252);
  write_value(kFnGroupCount, 14);
  write_value(kExternCount, static_cast<unsigned>(Sheets.size()));
  for (const std::string& name : Sheets) {
    bool wide = false;
    const std::string bytes = sheet_name_bytes(name, wide);
    begin_record();
    put8(static_cast<unsigned>(bytes.size() + 1));
    put8(0x03);  // a sheet of this workbook
    put_bytes(bytes.data(), bytes.size());
    write_record(kExternSheet);
  }
  write_value(kWindowProtect, 0);
  write_value(kProtect, Options.Contains(soProtected) ? 1 : 0);
  write_value(kPassword, 0);
  write_window1();
  write_value(kBackup, 0);
  write_value(kHideObj, 0);
  write_value(kDateMode, 0);
  write_value(kPrecision, 1);
  write_value(kRefreshAll, 0);
  write_value(kBookBool, 0);
  write_style_block();
  // BIFF5 globals end without COUNTRY; as in BIFF8, their EOF comes later.
  write_boundsheets();
}

void TCustomXLSWrite::write_globals() {
  if (version_ == xls97) {
    write_globals_biff8();
  } else {
    write_globals_biff5();
  }
}

// ---------------------------------------------------------------------------
// Worksheet opening, one function per record that is more than a value

void TCustomXLSWrite::begin_sheet() {
  // A sheet already open is finished first. On the first call globals_pending_ is still set, so
  // the EOF written next ends the globals instead of a sheet.
  if (!globals_pending_)
    end_sheet();
  globals_pending_ = false;
  write_empty(kEOF);
  // The sheet's BOUNDSHEET learns where its BOF is.
  stream_->write32(sheet_offset_fields_.at(static_cast<std::size_t>(sheets_begun_)),
                   static_cast<std::uint32_t>(stream_->position()));
  // From here sheets_begun_ counts the new sheet too; end_sheet reads it for WINDOW2.
  ++sheets_begun_;
  write_sheet_opening();
  stream_->begin_cells();
}

void TCustomXLSWrite::write_sheet_opening() {
  // The sheet head follows a fixed order; the reserved filler takes reserved_extnames_size_ zero
  // bytes.
  write_bof(kWorksheetType);
  write_value(kUncalced, 0);
  write_value(kCalcMode, 1);
  write_value(kCalcCount, 100);
  write_value(kRefMode, 1);
  write_value(kIteration, 0);
  write_delta();
  write_value(kSaveRecalc, 1);
  write_value(kPrintHeaders, 0);
  write_value(kPrintGridlines, 0);
  write_value(kGridSet, 1);
  write_guts();
  write_default_row_height();
  write_country();
  write_value(kWsBool, 0x04C1);
  write_empty(kHeader);
  write_empty(kFooter);
  write_value(kHCenter, 0);
  write_value(kVCenter, 0);
  write_margins();
  write_setup();
  write_sheet_link_table();
  write_reserved_filler();
  write_value(kDefColWidth, 8);
}

// DELTA: the largest change of an iteration, a double.
void TCustomXLSWrite::write_delta() {
  begin_record();
  put_double(0.001);
  write_record(kDelta);
}

// GUTS: no outline: row and column gutters and levels all 0.
void TCustomXLSWrite::write_guts() {
  begin_record();
  put_zeros(8);
  write_record(kGuts);
}

// DEFAULTROWHEIGHT: flags 0, height 255 twips.
void TCustomXLSWrite::write_default_row_height() {
  begin_record();
  put16(0);
  put16(255);
  write_record(kDefaultRowHeight);
}

// COUNTRY: the user interface and the system settings, both 1.
void TCustomXLSWrite::write_country() {
  begin_record();
  put16(1);
  put16(1);
  write_record(kCountry);
}

// LEFTMARGIN to BOTTOMMARGIN, a double each; a negative margin is left out.
void TCustomXLSWrite::write_margins() {
  // Order is left, right, top, bottom; with MarginTop at -1 only three margin records are written.
  const std::pair<std::uint16_t, double> margins[] = {{kLeftMargin, PageSetup.MarginLeft},
                                                      {kRightMargin, PageSetup.MarginRight},
                                                      {kTopMargin, PageSetup.MarginTop},
                                                      {kBottomMargin, PageSetup.MarginBottom}};
  for (const auto& [number, margin] : margins) {
    if (margin < 0)
      continue;
    begin_record();
    put_double(margin);
    write_record(number);
  }
}

// SETUP: paper size 0, scale, first page, fit width 1 and height 1, option
// flags, resolutions 600 and 600, header and footer margins, copies.
void TCustomXLSWrite::write_setup() {
  // Each option present sets its bit: Portrait with NoColor gives flags 0x0A. The record holds 34
  // bytes.
  static constexpr std::pair<TPageSetupOption, unsigned> kFlags[] = {{psoLeftToRight, 0x01},
                                                                     {psoPortrait, 0x02},
                                                                     {psoNoColor, 0x08},
                                                                     {psoDraftQuality, 0x10},
                                                                     {psoPrintNotes, 0x20}};
  unsigned flags = 0;
  for (const auto& [option, flag] : kFlags) {
    if (PageSetup.Options.Contains(option))
      flags |= flag;
  }
  begin_record();
  put16(0);
  put16(PageSetup.ScalingFactor);
  put16(PageSetup.StartingPage);
  put16(1);
  put16(1);
  put16(flags);
  put16(600);
  put16(600);
  put_double(PageSetup.HeaderMargin);
  put_double(PageSetup.FooterMargin);
  put16(PageSetup.Copies);
  write_record(kSetup);
}

// EXTERNCOUNT and EXTERNSHEET: BIFF5 keeps a link table in each sheet, a
// one-character reference to the sheet itself. BIFF8 keeps it in the
// globals only, and strict readers refuse a BIFF5 EXTERNSHEET inside a BIFF8
// sheet.
void TCustomXLSWrite::write_sheet_link_table() {
  if (version_ == xls97)
    return;
  write_value(kExternCount, 1);
  begin_record();
  put8(0x01);
  put8(0x02);
  write_record(kExternSheet);
}

// Room kept for external names, which this program never defines.
void TCustomXLSWrite::write_reserved_filler() {
  begin_record();
  put_zeros(static_cast<std::size_t>(reserved_extnames_size_));
  write_record(kReservedFiller);
}

// ---------------------------------------------------------------------------
// Worksheet body and end, written when the sheet is assembled

void TCustomXLSWrite::end_sheet() {
  // Runs in begin_sheet for the previous sheet and in Close for the last one. Widths may arrive
  // through SetColumnWidth at any time, so COLINFO and DIMENSIONS are written only once the
  // sheet's cells are done, between end_cells and append_cells. Widths and merged ranges are then
  // cleared, so each belongs to one sheet.
  stream_->end_cells();
  write_column_widths();
  write_dimensions();
  stream_->append_cells();
  if (version_ != xls97)
    write_window1();
  write_window2();
  write_selection();
  write_merged_cells();
  widths_.clear();
  merged_.clear();
}

// COLINFO, one per SetColumnWidth: first and last column, width, XF index,
// option flags 0, a zero byte.
void TCustomXLSWrite::write_column_widths() {
  // One record per SetColumnWidth call, in call order, with ranges as given.
  for (const ColumnWidth& w : widths_) {
    begin_record();
    put16(w.Col1);
    put16(w.Col2);
    put16(w.Width);
    put16(w.XF);
    put16(0);
    put8(0);
    write_record(kColInfo);
  }
}

// DIMENSIONS (BIFF8 only): rows 0 to 1 and columns 0 to 1, as 32-bit and
// 16-bit fields, and a reserved word.
void TCustomXLSWrite::write_dimensions() {
  if (version_ != xls97)
    return;
  begin_record();
  put32(0);
  put32(1);
  put16(0);
  put16(1);
  put16(0);
  write_record(kDimensions);
}

// WINDOW2: flags, first visible row and column 0, zeros to byte 14 (BIFF8:
// and four reserved bytes).
void TCustomXLSWrite::write_window2() {
  // sheets_begun_ is 1 only while the first sheet is being ended, because begin_sheet ends the
  // previous sheet before counting the new one; so 0x0200 goes to the first sheet alone.
  unsigned flags = 0x04B0;
  if (sheets_begun_ == 1)
    flags |= 0x0200;
  if (Options.Contains(soGridlines))
    flags |= 0x0002;
  if (Options.Contains(soRowColHeadings))
    flags |= 0x0004;
  begin_record();
  put16(flags);
  put16(0);
  put16(0);
  // Six bytes of fields plus 12 zeros make 18 bytes in BIFF8; plus 4 make 10 in BIFF5.
  put_zeros(version_ == xls97 ? 12 : 4);
  write_record(kWindow2);
}

// SELECTION: pane 3, active cell A1, one range A1:A1.
void TCustomXLSWrite::write_selection() {
  begin_record();
  put8(3);
  put16(0);
  put16(0);
  put16(0);
  put16(1);
  put16(0);
  put16(0);
  put8(0);
  put8(0);
  write_record(kSelection);
}

// MERGEDCELLS: the registered ranges, at most 1027 per record.
void TCustomXLSWrite::write_merged_cells() {
  if (merged_.empty())
    return;
  // Checked at the sheet's end, so a BIFF5 workbook with merged ranges fails inside NewSheet or
  // Close, and the file is discarded.
  if (version_code_ < 6)
    throw EXLSError("Merged cells is not allowed in Excel 5.0/95 files");
  // With 8224 bytes a record takes (8224 - 2) / 8 = 1027 ranges after the count word; 2500 ranges
  // go out as 1027, 1027 and 446.
  const std::size_t per_record = static_cast<std::size_t>(max_buffsize_ - 2) / 8;
  for (std::size_t first = 0; first < merged_.size(); first += per_record) {
    const std::size_t count = std::min(per_record, merged_.size() - first);
    begin_record();
    put16(static_cast<unsigned>(count));
    for (std::size_t i = first; i < first + count; ++i) {
      // Each range is written as MergeCells stored it, rows before columns.
      put16(static_cast<unsigned>(merged_[i].Row1));
      put16(static_cast<unsigned>(merged_[i].Row2));
      put16(static_cast<unsigned>(merged_[i].Col1));
      put16(static_cast<unsigned>(merged_[i].Col2));
    }
    write_record(kMergedCells);
  }
}

// ---------------------------------------------------------------------------
// The file

template <typename Step>
void TCustomXLSWrite::discarding_on_failure(Step&& step) {
  // A failed step leaves a half-written stream, so the writer's state and its temporary file are
  // dropped before the error passes on; output-file errors become EXLSFileError with the same
  // text.
  try {
    step();
  } catch (const platform::OutputFileError& e) {
    Discard();
    throw EXLSFileError(e.what());
  } catch (...) {
    Discard();
    throw;
  }
}

void TCustomXLSWrite::Open() {
  // All checks come before any state changes, so a refused Open leaves the writer as it was.
  for (const std::string& name : Sheets) {
    if (name.empty())
      throw EXLSError("Sheet Name is missing");
  }
  if (FileIsOpen())
    throw EXLSError("File is allready open");
  if (text::is_blank(FileName))
    throw EXLSError("Filename is missing");

  sheets_begun_ = 0;
  merged_.clear();
  widths_.clear();
  fonts_.Clear();
  // The workbook goes where FileName said at Open, whatever the caller sets
  // it to before Close.
  target_ = FileName;
  discarding_on_failure([&] {
    file_ = std::make_unique<platform::OutputFile>(target_, platform::OutputFile::Kind::kNamed);
    stream_ = std::make_unique<workbook_stream::WorkbookStream>(target_);
    strings_ = std::make_unique<shared_string_table::SharedStringTable>(
        static_cast<std::size_t>(max_buffsize_));
    // Records are assembled here; the size is the version's record limit and cannot change while
    // the file is open.
    buffer_.assign(static_cast<std::size_t>(max_buffsize_), 0);
    globals_pending_ = true;
    write_globals();
    // The shared string table goes here at Close.
    stream_->end_head();
    // Without WriteGlobalData the first sheet begins at once; otherwise the caller begins it with
    // NewSheet.
    if (!WriteGlobalData)
      NewSheet();
  });
}

void TCustomXLSWrite::NewSheet() {
  if (!FileIsOpen())
    throw EXLSError("Call to NextSheet without OpenFile");
  // The sheets are fixed at Open: with Sheets {A, B} and WriteGlobalData off, Open begins A, one
  // NewSheet begins B and a second one throws.
  if (static_cast<std::size_t>(sheets_begun_) >= sheet_offset_fields_.size()) {
    throw EXLSError("Sheet index out of range");
  }
  discarding_on_failure([&] { begin_sheet(); });
}

void TCustomXLSWrite::Close() {
  if (!FileIsOpen())
    return;
  discarding_on_failure([&] {
    // Sheets never begun are begun now, so every BOUNDSHEET gets a sheet and a patched offset.
    // With no sheets at all, globals_pending_ stays set and the single EOF ends the globals.
    while (static_cast<std::size_t>(sheets_begun_) < sheet_offset_fields_.size())
      begin_sheet();
    if (!globals_pending_)
      end_sheet();
    write_empty(kEOF);
    finish_file();
  });
  Discard();  // the file is committed: only the writer's state goes
}

void TCustomXLSWrite::finish_file() {
  const bool biff8 = version_ == xls97;
  // BIFF5 has no shared string table, so its offsets stay as they are.
  const std::uint64_t table_size = biff8 ? strings_->size() : 0;
  // The table goes between the globals and the first sheet: every sheet moves.
  for (std::uint64_t field : sheet_offset_fields_) {
    // A sheet at 3000 with a 500-byte table ends up at 3500.
    stream_->write32(field, static_cast<std::uint32_t>(stream_->read32(field) + table_size));
  }
  const std::string& head = stream_->head();
  // One stream named after the version, sized as the globals, the table and the sheets together.
  const compound_document::SingleStreamFile container(
      biff8 ? "Workbook" : "Book", head.size() + table_size + stream_->rest().size());
  file_->write(container.header());
  file_->write(head);
  if (biff8)
    strings_->write(*file_);
  file_->append(stream_->rest());
  container.write_trailer(*file_);
  // Until commit the workbook exists only in the temporary file that Discard removes.
  file_->commit(target_);
}

void TCustomXLSWrite::Discard() {
  // Swapping with an empty vector releases the memory; any later put fails in reserve_data until
  // Open assigns a new buffer.
  std::vector<std::uint8_t>().swap(buffer_);
  length_ = 0;
  // sheets_begun_ is not reset here; the next Open resets it.
  globals_pending_ = false;
  sheet_offset_fields_.clear();
  merged_.clear();
  widths_.clear();
  fonts_.Clear();
  strings_.reset();
  stream_.reset();
  file_.reset();  // removes the temporary file unless it was committed
}

// ---------------------------------------------------------------------------
// Cells

int TCustomXLSWrite::max_row() const {
  return version_ == xls97 ? kMaxRowBiff8 : kMaxRowBiff5;
}

// Columns 0 to 255 and rows 0 to 65535 in BIFF8 or 16383 in BIFF5; row 20000 is refused in BIFF5
// only.
void TCustomXLSWrite::check_cell(int Col, int Row) const {
  if (Col < 0 || Row < 0 || Col > kMaxColumn || Row > max_row()) {
    // Thrown before any byte is written and outside discarding_on_failure, so the file stays open
    // and the caller may go on.
    throw EXLSError(out_of_range("Cell R" + std::to_string(Row) + ",C" + std::to_string(Col)));
  }
}

// Starts a cell record with row, column and XF: format -1 gives XF 15 and format 0 gives XF 16.
// The caller adds the value and calls write_record.
void TCustomXLSWrite::begin_cell(int Col, int Row, int FormatIndex) {
  begin_record();
  put16(static_cast<unsigned>(Row));
  put16(static_cast<unsigned>(Col));
  put16(BIFFRecs::xf_index(FormatIndex));
}

void TCustomXLSWrite::WriteString(int Col, int Row, int FormatIndex, std::string_view Text) {
  // An empty text writes no cell, and returns even when no file is open.
  if (Text.empty())
    return;
  if (!FileIsOpen())
    throw EXLSError("Can not write cells when file is closed");
  check_cell(Col, Row);
  if (version_ == xls97) {
    // A UTF-8 text has at least as many bytes as UTF-16 units.
    if (Text.size() > kMaxBiff8Chars && utf16_length(Text) > kMaxBiff8Chars) {
      throw EXLSError(cell_message(Row, Col, "String length more than 32767 bytes"));
    }
    discarding_on_failure([&] {
      // The text goes to the shared string table and the cell holds only its index; a failure in
      // either step discards the file.
      const std::uint32_t index = strings_->add(Text);
      begin_cell(Col, Row, FormatIndex);
      put32(index);
      write_record(kLabelSst);
    });
    return;
  }
  // BIFF5 stores the text inline: a 16-bit length, the bytes and a trailing zero; 255 bytes make a
  // record of 6 + 2 + 255 + 1 = 264 bytes.
  const std::string bytes = platform::utf8_to_cp1252(Text);
  if (bytes.size() > kMaxBiff5Bytes) {
    throw EXLSError(cell_message(Row, Col, "String length more than 255 bytes"));
  }
  discarding_on_failure([&] {
    begin_cell(Col, Row, FormatIndex);
    put16(static_cast<unsigned>(bytes.size()));
    put_bytes(bytes.data(), bytes.size());
    put8(0);
    write_record(kLabel);
  });
}

// NUMBER holds the 6-byte cell head and an 8-byte double, 14 bytes.
void TCustomXLSWrite::WriteNumber(int Col, int Row, int FormatIndex, double Value) {
  if (!FileIsOpen())
    throw EXLSError("Can not write cells when file is closed");
  check_cell(Col, Row);
  discarding_on_failure([&] {
    begin_cell(Col, Row, FormatIndex);
    put_double(Value);
    write_record(kNumber);
  });
}

// Only stored here and written as COLINFO when the sheet ends, so a call may come after the
// sheet's cells. The width is cut to 16 bits.
void TCustomXLSWrite::SetColumnWidth(int Col1, int Col2, int FormatIndex, int Width) {
  if (!FileIsOpen())
    throw EXLSError("Can not write cells when file is closed");
  for (int col : {Col1, Col2}) {
    if (col < 0 || col > kMaxColumn) {
      throw EXLSError(
          out_of_range("Columns C" + std::to_string(Col1) + " to C" + std::to_string(Col2)));
    }
  }
  widths_.push_back({static_cast<std::uint16_t>(Col1), static_cast<std::uint16_t>(Col2),
                     static_cast<std::uint16_t>(Width), BIFFRecs::xf_index(FormatIndex)});
}

// Ranges belong to the current sheet and are written at its end; this method does not check for an
// open file.
bool TCustomXLSWrite::MergeCells(int Col1, int Row1, int Col2, int Row2) {
  for (const auto& [col, row] : {std::pair{Col1, Row1}, std::pair{Col2, Row2}}) {
    if (col < 0 || row < 0 || col > kMaxColumn || row > max_row()) {
      throw EXLSError(out_of_range("Range R" + std::to_string(Row1) + ",C" + std::to_string(Col1) +
                                   " to R" + std::to_string(Row2) + ",C" + std::to_string(Col2)));
    }
  }
  // A stored range is tested as columns Col1 to Col2 - 1 and rows Row1 to Row2 - 1. A new range is
  // refused when its first cell or the cell just before its end corner lies inside one: with
  // (0,0,3,2) stored, (2,1,5,5) is refused because (2,1) is inside.
  const auto inside = [](const MergedRange& r, std::int64_t x, std::int64_t y) {
    return r.Col1 <= x && x < r.Col2 && r.Row1 <= y && y < r.Row2;
  };
  for (const MergedRange& r : merged_) {
    // A refused range returns false without throwing and is not stored.
    if (inside(r, Col1, Row1) || inside(r, std::int64_t{Col2} - 1, std::int64_t{Row2} - 1)) {
      return false;
    }
  }
  merged_.push_back({Col1, Row1, Col2, Row2});
  return true;
}

}  // namespace XLSWrite
