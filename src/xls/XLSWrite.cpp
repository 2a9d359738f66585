#include "xls/XLSWrite.h"

#include <algorithm>
#include <bit>

#include "platform/codepage.h"
#include "platform/locale_profile.h"
#include "xls/compound_document.h"
#include "xls/output_file.h"
#include "xls/shared_string_table.h"
#include "xls/workbook_stream.h"

namespace XLSWrite {
namespace {

// Workbook globals.
constexpr std::uint16_t kBOF = 0x0809;
constexpr std::uint16_t kWriteAccess = 0x005C;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kDSF = 0x0161;
constexpr std::uint16_t kTabId = 0x013D;
constexpr std::uint16_t kFnGroupCount = 0x009C;
constexpr std::uint16_t kWindowProtect = 0x0019;
constexpr std::uint16_t kProtect = 0x0012;
constexpr std::uint16_t kPassword = 0x0013;
constexpr std::uint16_t kProt4Rev = 0x01AF;
constexpr std::uint16_t kProt4RevPass = 0x01BC;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kBackup = 0x0040;
constexpr std::uint16_t kHideObj = 0x008D;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kPrecision = 0x000E;
constexpr std::uint16_t kRefreshAll = 0x01B7;
constexpr std::uint16_t kBookBool = 0x00DA;
constexpr std::uint16_t kUsesElfs = 0x0160;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kCountry = 0x008C;
constexpr std::uint16_t kExternCount = 0x0016;
constexpr std::uint16_t kExternSheet = 0x0017;
constexpr std::uint16_t kEOF = 0x000A;

// Worksheet beginning.
constexpr std::uint16_t kUncalced = 0x005E;
constexpr std::uint16_t kCalcMode = 0x000D;
constexpr std::uint16_t kCalcCount = 0x000C;
constexpr std::uint16_t kRefMode = 0x000F;
constexpr std::uint16_t kIteration = 0x0011;
constexpr std::uint16_t kDelta = 0x0010;
constexpr std::uint16_t kSaveRecalc = 0x005F;
constexpr std::uint16_t kPrintHeaders = 0x002A;
constexpr std::uint16_t kPrintGridlines = 0x002B;
constexpr std::uint16_t kGridSet = 0x0082;
constexpr std::uint16_t kGuts = 0x0080;
constexpr std::uint16_t kDefaultRowHeight = 0x0225;
constexpr std::uint16_t kWsBool = 0x0081;
constexpr std::uint16_t kHeader = 0x0014;
constexpr std::uint16_t kFooter = 0x0015;
constexpr std::uint16_t kHCenter = 0x0083;
constexpr std::uint16_t kVCenter = 0x0084;
constexpr std::uint16_t kLeftMargin = 0x0026;
constexpr std::uint16_t kRightMargin = 0x0027;
constexpr std::uint16_t kTopMargin = 0x0028;
constexpr std::uint16_t kBottomMargin = 0x0029;
constexpr std::uint16_t kSetup = 0x00A1;
constexpr std::uint16_t kReservedFiller = 0x0000;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kDimensions = 0x0200;

// Cells and the worksheet end.
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kWindow2 = 0x023E;
constexpr std::uint16_t kSelection = 0x001D;
constexpr std::uint16_t kMergedCells = 0x00E5;

constexpr std::uint16_t kGlobalsType = 0x0005;
constexpr std::uint16_t kWorksheetType = 0x0010;
constexpr std::uint16_t kYear = 1998;
constexpr std::uint16_t kBiff5Build = 3515;

constexpr std::size_t kMaxBiff8Chars = 32767;
constexpr std::size_t kMaxBiff5Bytes = 255;
constexpr std::size_t kMaxSheetNameChars = 255;  // one length byte
constexpr std::size_t kMaxBiff5SheetName = 254;  // EXTERNSHEET stores length + 1 in a byte
constexpr int kMaxCoordinate = 0xFFFF;           // rows and columns are 16-bit fields

std::string cell_message(int Row, int Col, const std::string& text) {
  return "Cell R" + std::to_string(Row) + ",C" + std::to_string(Col) + ": " + text;
}

bool is_blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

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

void TCustomXLSWrite::SetReservedExtnamesSize(int size) {
  if (size < 256)
    return;
  reserved_extnames_size_ = std::min(size, max_buffsize_);
}

// ---------------------------------------------------------------------------
// Records

void TCustomXLSWrite::reserve_data(std::size_t size) {
  if (length_ + size > buffer_.size()) {
    throw EXLSError("Data size to large, max " + std::to_string(max_buffsize_) + " bytes");
  }
}

void TCustomXLSWrite::put8(unsigned v) {
  reserve_data(1);
  buffer_[length_++] = static_cast<std::uint8_t>(v);
}

void TCustomXLSWrite::put16(unsigned v) {
  reserve_data(2);
  buffer_[length_++] = static_cast<std::uint8_t>(v);
  buffer_[length_++] = static_cast<std::uint8_t>(v >> 8);
}

void TCustomXLSWrite::put32(std::uint32_t v) {
  put16(v & 0xFFFF);
  put16(v >> 16);
}

void TCustomXLSWrite::put_double(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  put32(static_cast<std::uint32_t>(bits));
  put32(static_cast<std::uint32_t>(bits >> 32));
}

void TCustomXLSWrite::put_bytes(const void* data, std::size_t size) {
  reserve_data(size);
  std::copy_n(static_cast<const std::uint8_t*>(data), size, buffer_.begin() + length_);
  length_ += size;
}

void TCustomXLSWrite::put_zeros(std::size_t size) {
  reserve_data(size);
  std::fill_n(buffer_.begin() + length_, size, 0);
  length_ += size;
}

void TCustomXLSWrite::write_record(std::uint16_t number) {
  TBIFFHeader header{number, static_cast<std::uint16_t>(length_)};
  if (OnWriteData) {
    OnWriteData(*this, header, std::span<std::uint8_t>(buffer_));
    if (header.DataLength > max_buffsize_) {
      throw EXLSError("Data size to large, max " + std::to_string(max_buffsize_) + " bytes");
    }
  }
  const std::uint8_t head[4] = {static_cast<std::uint8_t>(header.RecNo),
                                static_cast<std::uint8_t>(header.RecNo >> 8),
                                static_cast<std::uint8_t>(header.DataLength),
                                static_cast<std::uint8_t>(header.DataLength >> 8)};
  stream_->write(head, sizeof head);
  stream_->write(buffer_.data(), header.DataLength);
}

void TCustomXLSWrite::write_value(std::uint16_t number, unsigned value) {
  begin_record();
  put16(value);
  write_record(number);
}

void TCustomXLSWrite::write_direct(std::uint16_t number, const std::vector<std::uint8_t>& data) {
  const std::uint8_t head[4] = {
      static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
      static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8)};
  stream_->write(head, sizeof head);
  stream_->write(data.data(), data.size());
}

// ---------------------------------------------------------------------------
// Workbook globals

std::string TCustomXLSWrite::sheet_name_bytes(const std::string& name, bool& wide) const {
  if (version_ == xls97) {
    BIFFRecs::TBiff8Text text =
        BIFFRecs::biff8_text(BIFFRecs::clip_chars(name, kMaxSheetNameChars));
    wide = text.Wide;
    if (wide && text.Chars > kMaxSheetNameChars)
      text.Bytes.resize(2 * kMaxSheetNameChars);
    return text.Bytes;
  }
  wide = false;
  std::string bytes = platform::utf8_to_cp1252(name);
  if (bytes.size() > kMaxBiff5SheetName)
    bytes.resize(kMaxBiff5SheetName);
  return bytes;
}

void TCustomXLSWrite::write_window1() {
  begin_record();
  for (unsigned v : {120u, 120u, 23820u, 15720u, 0x0038u, 0u, 0u, 1u, 600u})
    put16(v);
  write_record(kWindow1);
}

void TCustomXLSWrite::write_style_block() {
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
  sheet_offset_fields_.clear();
  for (const std::string& name : Sheets) {
    bool wide = false;
    const std::string bytes = sheet_name_bytes(name, wide);
    begin_record();
    put32(0);  // the sheet's offset, known when the sheet begins
    put16(0);  // visible worksheet
    put8(static_cast<unsigned>(wide ? bytes.size() / 2 : bytes.size()));
    if (version_ == xls97)
      put8(wide ? 0x01 : 0x00);
    put_bytes(bytes.data(), bytes.size());
    sheet_offset_fields_.push_back(stream_->position() + 4);
    write_record(kBoundSheet);
  }
}

void TCustomXLSWrite::write_globals_biff8() {
  begin_record();
  put16(0x0600);
  put16(kGlobalsType);
  put16(0);
  put16(kYear);
  put32(0);
  put32(6);
  write_record(kBOF);

  begin_record();
  for (unsigned v : {0x01u, 0x00u, 0x00u, 0x58u})
    put8(v);  // a one-letter user name, "X"
  while (length_ < 112)
    put8(0x20);
  write_record(kWriteAccess);

  write_value(kCodePage, 1200);
  write_value(kDSF, 0);
  begin_record();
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
  write_value(kUsesElfs, 1);
  write_boundsheets();
  begin_record();
  put16(1);
  put16(1);
  write_record(kCountry);
}

void TCustomXLSWrite::write_globals_biff5() {
  begin_record();
  put16(0x0500);
  put16(kGlobalsType);
  put16(kBiff5Build);
  put16(kYear);
  write_record(kBOF);

  begin_record();
  put8(0);  // an empty user name
  while (length_ < 31)
    put8(0x20);
  put8(0);
  write_record(kWriteAccess);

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
// Worksheets

void TCustomXLSWrite::begin_sheet() {
  if (!globals_pending_)
    end_sheet();
  globals_pending_ = false;
  begin_record();
  write_record(kEOF);
  const std::uint64_t bof = stream_->position();
  stream_->write32(sheet_offset_fields_.at(static_cast<std::size_t>(sheets_begun_)),
                   static_cast<std::uint32_t>(bof));
  ++sheets_begun_;

  const bool biff8 = version_ == xls97;
  begin_record();
  if (biff8) {
    put16(0x0600);
    put16(kWorksheetType);
    put16(0);
    put16(kYear);
    put32(0);
    put32(6);
  } else {
    put16(0x0500);
    put16(kWorksheetType);
    put16(kBiff5Build);
    put16(kYear);
  }
  write_record(kBOF);

  write_value(kUncalced, 0);
  write_value(kCalcMode, 1);
  write_value(kCalcCount, 100);
  write_value(kRefMode, 1);
  write_value(kIteration, 0);
  begin_record();
  put_double(0.001);
  write_record(kDelta);
  write_value(kSaveRecalc, 1);
  write_value(kPrintHeaders, 0);
  write_value(kPrintGridlines, 0);
  write_value(kGridSet, 1);
  begin_record();
  put_zeros(8);
  write_record(kGuts);
  begin_record();
  put16(0);
  put16(255);
  write_record(kDefaultRowHeight);
  begin_record();
  put16(1);
  put16(1);
  write_record(kCountry);
  write_value(kWsBool, 0x04C1);
  begin_record();
  write_record(kHeader);
  begin_record();
  write_record(kFooter);
  write_value(kHCenter, 0);
  write_value(kVCenter, 0);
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

  unsigned setup_flags = 0;
  if (PageSetup.Options.Contains(psoLeftToRight))
    setup_flags |= 0x01;
  if (PageSetup.Options.Contains(psoPortrait))
    setup_flags |= 0x02;
  if (PageSetup.Options.Contains(psoNoColor))
    setup_flags |= 0x08;
  if (PageSetup.Options.Contains(psoDraftQuality))
    setup_flags |= 0x10;
  if (PageSetup.Options.Contains(psoPrintNotes))
    setup_flags |= 0x20;
  begin_record();
  put16(0);  // paper size
  put16(PageSetup.ScalingFactor);
  put16(PageSetup.StartingPage);
  put16(1);  // fit width
  put16(1);  // fit height
  put16(setup_flags);
  put16(600);
  put16(600);
  put_double(PageSetup.HeaderMargin);
  put_double(PageSetup.FooterMargin);
  put16(PageSetup.Copies);
  write_record(kSetup);

  // BIFF5 keeps a link table in each sheet: a one-character reference to the
  // sheet itself. BIFF8 keeps it in the globals only, and strict readers
  // refuse a BIFF5 EXTERNSHEET inside a BIFF8 sheet.
  if (!biff8) {
    write_value(kExternCount, 1);
    begin_record();
    put8(0x01);
    put8(0x02);
    write_record(kExternSheet);
  }
  // Room kept for external names, which this program never defines.
  begin_record();
  put_zeros(static_cast<std::size_t>(reserved_extnames_size_));
  write_record(kReservedFiller);
  write_value(kDefColWidth, 8);
  if (biff8) {
    begin_record();
    put32(0);
    put32(1);
    put16(0);
    put16(1);
    put16(0);
    write_record(kDimensions);
  }
}

void TCustomXLSWrite::end_sheet() {
  if (version_ != xls97)
    write_window1();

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
  put_zeros(version_ == xls97 ? 12 : 4);
  write_record(kWindow2);

  begin_record();
  put8(3);  // pane
  put16(0);
  put16(0);
  put16(0);
  put16(1);  // one range: A1
  put16(0);
  put16(0);
  put8(0);
  put8(0);
  write_record(kSelection);

  if (!merged_.empty()) {
    if (version_code_ < 6)
      throw EXLSError("Merged cells is not allowed in Excel 5.0/95 files");
    const std::size_t per_record = static_cast<std::size_t>(max_buffsize_ - 2) / 8;
    for (std::size_t first = 0; first < merged_.size(); first += per_record) {
      const std::size_t count = std::min(per_record, merged_.size() - first);
      begin_record();
      put16(static_cast<unsigned>(count));
      for (std::size_t i = first; i < first + count; ++i) {
        put16(static_cast<unsigned>(merged_[i].Row1));
        put16(static_cast<unsigned>(merged_[i].Row2));
        put16(static_cast<unsigned>(merged_[i].Col1));
        put16(static_cast<unsigned>(merged_[i].Col2));
      }
      write_record(kMergedCells);
    }
  }
  merged_.clear();
}

// ---------------------------------------------------------------------------
// The file

void TCustomXLSWrite::Open() {
  for (const std::string& name : Sheets) {
    if (name.empty())
      throw EXLSError("Sheet Name is missing");
  }
  if (FileIsOpen())
    throw EXLSError("File is allready open");
  if (is_blank(FileName))
    throw EXLSError("Filename is missing");

  sheets_begun_ = 0;
  merged_.clear();
  fonts_.Clear();
  // The workbook goes where FileName said at Open, whatever the caller sets
  // it to before Close.
  target_ = FileName;
  discarding_on_failure([&] {
    file_ =
        std::make_unique<output_file::OutputFile>(target_, output_file::OutputFile::Kind::kNamed);
    stream_ = std::make_unique<workbook_stream::WorkbookStream>(target_);
    strings_ = std::make_unique<shared_string_table::SharedStringTable>(
        static_cast<std::size_t>(max_buffsize_));
    buffer_.assign(static_cast<std::size_t>(max_buffsize_), 0);
    globals_pending_ = true;
    write_globals();
    // The shared string table goes here at Close.
    stream_->end_head();
    if (!WriteGlobalData)
      NewSheet();
  });
}

void TCustomXLSWrite::NewSheet() {
  if (!FileIsOpen())
    throw EXLSError("Call to NextSheet without OpenFile");
  if (static_cast<std::size_t>(sheets_begun_) >= sheet_offset_fields_.size()) {
    throw EXLSError("Sheet index out of range");
  }
  discarding_on_failure([&] { begin_sheet(); });
}

void TCustomXLSWrite::Close() {
  if (!FileIsOpen())
    return;
  discarding_on_failure([&] {
    while (static_cast<std::size_t>(sheets_begun_) < sheet_offset_fields_.size())
      begin_sheet();
    if (!globals_pending_)
      end_sheet();
    begin_record();
    write_record(kEOF);
    finish_file();
  });
  discard_file();
}

void TCustomXLSWrite::finish_file() {
  const bool biff8 = version_ == xls97;
  const std::uint64_t table_size = biff8 ? strings_->size() : 0;
  // The table goes between the globals and the first sheet: every sheet moves.
  for (std::uint64_t field : sheet_offset_fields_) {
    stream_->write32(field, static_cast<std::uint32_t>(stream_->read32(field) + table_size));
  }
  const std::string& head = stream_->head();
  const compound_document::SingleStreamFile container(
      biff8 ? "Workbook" : "Book", head.size() + table_size + stream_->rest().size());
  const std::string header = container.header();
  file_->write(header.data(), header.size());
  file_->write(head.data(), head.size());
  if (biff8)
    strings_->write(*file_);
  file_->append(stream_->rest());
  container.write_trailer(*file_);
  file_->commit(target_);
}

void TCustomXLSWrite::discard_file() {
  std::vector<std::uint8_t>().swap(buffer_);
  length_ = 0;
  globals_pending_ = false;
  sheet_offset_fields_.clear();
  merged_.clear();
  fonts_.Clear();
  strings_.reset();
  stream_.reset();
  file_.reset();  // removes the temporary file unless it was committed
}

// ---------------------------------------------------------------------------
// Cells

void TCustomXLSWrite::check_cell(int Col, int Row) const {
  if (Col < 0 || Row < 0 || Col > kMaxCoordinate || Row > kMaxCoordinate) {
    throw EXLSError(cell_message(Row, Col, "Row or column out of range"));
  }
}

void TCustomXLSWrite::begin_cell(int Col, int Row, int FormatIndex) {
  begin_record();
  put16(static_cast<unsigned>(Row));
  put16(static_cast<unsigned>(Col));
  put16(BIFFRecs::xf_index(FormatIndex));
}

void TCustomXLSWrite::WriteString(int Col, int Row, int FormatIndex, std::string_view Text) {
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
      const std::uint32_t index = strings_->add(Text);
      begin_cell(Col, Row, FormatIndex);
      put32(index);
      write_record(kLabelSst);
    });
    return;
  }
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

void TCustomXLSWrite::SetColumnWidth(int Col1, int Col2, int FormatIndex, int Width) {
  if (!FileIsOpen())
    throw EXLSError("Can not write cells when file is closed");
  discarding_on_failure([&] {
    begin_record();
    put16(static_cast<unsigned>(Col1));
    put16(static_cast<unsigned>(Col2));
    put16(static_cast<unsigned>(Width));
    put16(BIFFRecs::xf_index(FormatIndex));
    put16(0);
    put8(0);
    write_record(kColInfo);
  });
}

bool TCustomXLSWrite::MergeCells(int Col1, int Row1, int Col2, int Row2) {
  const auto inside = [](const MergedRange& r, std::int64_t x, std::int64_t y) {
    return r.Col1 <= x && x < r.Col2 && r.Row1 <= y && y < r.Row2;
  };
  for (const MergedRange& r : merged_) {
    if (inside(r, Col1, Row1) || inside(r, std::int64_t{Col2} - 1, std::int64_t{Row2} - 1)) {
      return false;
    }
  }
  merged_.push_back({Col1, Row1, Col2, Row2});
  return true;
}

}  // namespace XLSWrite
