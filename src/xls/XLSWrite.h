// The workbook writer: .xls files in BIFF8 (xls97, stream "Workbook") or
// BIFF5 (xls50, stream "Book") inside a compound document.
//
// A caller sets FileName and Sheets, calls Open, writes cells, column widths
// and merged ranges in any order, moves to the next sheet with NewSheet and
// finishes with Close. Records go out as they are made; only the distinct
// strings of an xls97 workbook are held until Close. The workbook is built
// beside its target and moved into place by Close, so a failure never leaves
// a partial file under the target's name.
//
// A sheet is written in the order the format's grammar asks, whatever the
// order of the calls: its opening records, its column widths (kept aside
// until the sheet is assembled: readers refuse a width after a cell), the
// cells in the order written, its closing records.
//
// Failures raise EXLSError; one of the file itself raises EXLSFileError,
// whose text names the file and the reason in Italian. A failure of a check before anything is
// written (a closed file, a text too long, a coordinate beyond the format) leaves the writer as it
// was, the workbook still open: the caller that gives up calls Discard. A failure once writing has
// begun (a disk error, merged cells in xls50) discards the incomplete workbook itself and leaves
// the writer closed, ready for another file.
#ifndef VACCINAZIONI_XLS_XLSWRITE_H_
#define VACCINAZIONI_XLS_XLSWRITE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xls/BIFFRecs.h"

namespace shared_string_table {
class SharedStringTable;
}
namespace workbook_stream {
class WorkbookStream;
}
namespace platform {
class OutputFile;
}

namespace XLSWrite {

using BIFFRecs::EXLSError;
using BIFFRecs::EXLSFileError;
using BIFFRecs::TXLSVersion;
using BIFFRecs::xls40;
using BIFFRecs::xls50;
using BIFFRecs::xls97;

enum TSheetOption : std::uint8_t { soGridlines, soRowColHeadings, soProtected };
using TSheetOptions = BIFFRecs::TSet<TSheetOption>;

enum TPageSetupOption : std::uint8_t {
  psoLeftToRight,
  psoPortrait,
  psoNoColor,
  psoDraftQuality,
  psoPrintNotes
};
using TPageSetupOptions = BIFFRecs::TSet<TPageSetupOption>;

// The four bytes before every record.
struct TBIFFHeader {
  std::uint16_t RecNo = 0;
  std::uint16_t DataLength = 0;
};

struct TPageSetup {
  std::uint16_t ScalingFactor = 46;
  std::uint16_t StartingPage = 1;
  TPageSetupOptions Options{psoPortrait};
  double HeaderMargin = 0;
  double FooterMargin = 0;
  std::uint16_t Copies = 0;
  // A negative margin is not written.
  double MarginLeft = -1.0;
  double MarginRight = -1.0;
  double MarginTop = -1.0;
  double MarginBottom = -1.0;
};

class TCustomXLSWrite;

// Called before each record assembled in the record buffer is written; it may
// change the record number, the length and the data (the whole buffer).
using TWriteDataEvent =
    std::function<void(TCustomXLSWrite& sender, TBIFFHeader& header, std::span<std::uint8_t> data)>;

class TCustomXLSWrite {
 public:
  TCustomXLSWrite();
  // Closes an open file; a failure then discards it.
  virtual ~TCustomXLSWrite();
  TCustomXLSWrite(const TCustomXLSWrite&) = delete;
  TCustomXLSWrite& operator=(const TCustomXLSWrite&) = delete;

  std::string FileName;
  std::vector<std::string> Sheets{"Sheet1"};  // one sheet per entry, in file order
  BIFFRecs::TCellFormats Formats;             // a cell's format index points here
  BIFFRecs::TExcelFont Font;                  // workbook default font
  TSheetOptions Options{soGridlines, soRowColHeadings};
  TPageSetup PageSetup;
  // When true, Open stops after the globals and the caller begins the first
  // sheet with NewSheet.
  bool WriteGlobalData = false;
  // Formula settings; they do not change the file.
  char FuncArgSeparator;
  bool RecalcFormulas = true;
  std::string StrTRUE = "TRUE";
  std::string StrFALSE = "FALSE";
  TWriteDataEvent OnWriteData;

  TXLSVersion XLSVersion() const { return version_; }
  // Raises "Version can not be changed while file is open".
  void SetXLSVersion(TXLSVersion version);
  // Data length of the reserved filler record of every sheet: values below
  // 256 are ignored, larger ones limited to MaxBuffsize.
  int ReservedExtnamesSize() const { return reserved_extnames_size_; }
  void SetReservedExtnamesSize(int size);

  int CurrSheetIndex() const { return sheets_begun_ - 1; }
  bool FileIsOpen() const { return !buffer_.empty(); }
  // Size of the record buffer and largest record: 2080, or 8224 for xls97.
  int MaxBuffsize() const { return max_buffsize_; }

  void Open();
  void NewSheet();
  // Coordinates count from 0: columns up to 255, rows up to 65535 (xls97)
  // or 16383 (xls50); any other raises "Row or column out of range".
  //
  // Texts are UTF-8. An empty text writes nothing.
  void WriteString(int Col, int Row, int FormatIndex, std::string_view Text);
  void WriteNumber(int Col, int Row, int FormatIndex, double Value);
  // Width in 1/256 of a character (2560 = 10 characters), for columns Col1
  // to Col2 of the current sheet.
  void SetColumnWidth(int Col1, int Col2, int FormatIndex, int Width);
  // Registers Col1..Col2 x Row1..Row2 (inclusive) for the current sheet;
  // false when it begins inside a range already registered.
  bool MergeCells(int Col1, int Row1, int Col2, int Row2);
  void Close();
  // Drops the workbook being written: nothing appears under its name (a file
  // already there stays as it was) and the writer is closed, ready for the
  // next file. Nothing happens when no file is open.
  void Discard();

 private:
  struct MergedRange {
    std::int32_t Col1, Row1, Col2, Row2;
  };

  struct ColumnWidth {
    std::uint16_t Col1, Col2, Width, XF;
  };

  // Record assembly in the record buffer.
  void begin_record() { length_ = 0; }
  std::uint8_t* reserve_data(std::size_t size);
  void put8(unsigned v);
  void put16(unsigned v);
  void put32(std::uint32_t v);
  void put_double(double v);
  void put_bytes(const void* data, std::size_t size);
  void put_zeros(std::size_t size);
  void write_record(std::uint16_t number);
  void write_value(std::uint16_t number, unsigned value);
  void write_empty(std::uint16_t number);
  void write_direct(std::uint16_t number, const std::vector<std::uint8_t>& data);

  // Workbook globals.
  void write_globals();
  void write_globals_biff8();
  void write_globals_biff5();
  void write_bof(std::uint16_t type);
  void write_style_block();
  void write_window1();
  void write_boundsheets();

  // A worksheet: its opening records in file order, then the body (widths,
  // dimensions, cells) and the closing records, assembled at its end.
  void begin_sheet();
  void write_sheet_opening();
  void write_delta();
  void write_guts();
  void write_default_row_height();
  void write_country();
  void write_margins();
  void write_setup();
  void write_sheet_link_table();
  void write_reserved_filler();
  void end_sheet();
  void write_column_widths();
  void write_dimensions();
  void write_window2();
  void write_selection();
  void write_merged_cells();

  void finish_file();
  // Runs one writing step; if it fails, the half-written file is discarded
  // (the target stays untouched) and the error goes on to the caller as an
  // EXLSError.
  template <typename Step>
  void discarding_on_failure(Step&& step);
  // Begins a cell record: row, column and XF index.
  void begin_cell(int Col, int Row, int FormatIndex);
  void check_cell(int Col, int Row) const;
  int max_row() const;
  std::string sheet_name_bytes(const std::string& name, bool& wide) const;

  TXLSVersion version_ = xls50;
  int version_code_ = 4;
  int max_buffsize_ = 2080;
  int reserved_extnames_size_ = 256;

  std::vector<std::uint8_t> buffer_;  // the record buffer; exists while a file is open
  std::size_t length_ = 0;            // data bytes of the record being assembled
  int sheets_begun_ = 0;
  bool globals_pending_ = false;
  std::vector<std::uint64_t> sheet_offset_fields_;  // per sheet: where BOUNDSHEET holds its offset
  std::vector<MergedRange> merged_;                 // of the current sheet
  std::vector<ColumnWidth> widths_;                 // of the current sheet, in the order set
  BIFFRecs::TFontList fonts_;
  std::unique_ptr<shared_string_table::SharedStringTable> strings_;
  std::unique_ptr<workbook_stream::WorkbookStream> stream_;
  std::string target_;                          // FileName at Open
  std::unique_ptr<platform::OutputFile> file_;  // the workbook, built beside its target
};

class TXLSWrite : public TCustomXLSWrite {
 public:
  using TCustomXLSWrite::TCustomXLSWrite;
};

}  // namespace XLSWrite

#endif  // VACCINAZIONI_XLS_XLSWRITE_H_
