// The one home of the BIFF record numbers the workbook writer produces, by
// the names of the published BIFF documentation, grouped by where they stand
// in the file.
#ifndef VACCINAZIONI_XLS_RECORD_NUMBERS_H_
#define VACCINAZIONI_XLS_RECORD_NUMBERS_H_

#include <cstdint>

namespace record_numbers {

// Both substreams: beginning and end.
inline constexpr std::uint16_t kBOF = 0x0809;
// kEOF closes the globals and each sheet.
inline constexpr std::uint16_t kEOF = 0x000A;

// Workbook globals.
inline constexpr std::uint16_t kWriteAccess = 0x005C;
// kCodePage is a record of the workbook globals.
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kDSF = 0x0161;
inline constexpr std::uint16_t kTabId = 0x013D;
inline constexpr std::uint16_t kFnGroupCount = 0x009C;
inline constexpr std::uint16_t kWindowProtect = 0x0019;
inline constexpr std::uint16_t kProtect = 0x0012;
inline constexpr std::uint16_t kPassword = 0x0013;
inline constexpr std::uint16_t kProt4Rev = 0x01AF;
inline constexpr std::uint16_t kProt4RevPass = 0x01BC;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kBackup = 0x0040;
inline constexpr std::uint16_t kHideObj = 0x008D;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kPrecision = 0x000E;
inline constexpr std::uint16_t kRefreshAll = 0x01B7;
inline constexpr std::uint16_t kBookBool = 0x00DA;
inline constexpr std::uint16_t kUsesElfs = 0x0160;
// One kBoundSheet per sheet. Its offset field is filled in once the sheet's position is known,
// through sheet_offset_fields_.
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kCountry = 0x008C;
inline constexpr std::uint16_t kExternCount = 0x0016;
inline constexpr std::uint16_t kExternSheet = 0x0017;

// The style block of the globals.
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kXF = 0x00E0;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kStyle = 0x0293;
inline constexpr std::uint16_t kPalette = 0x0092;

// The shared string table, at the end of the globals.
inline constexpr std::uint16_t kSST = 0x00FC;
// kContinue carries what an SST record cannot hold within the largest record. Each string fragment
// in it begins with a single flags byte.
inline constexpr std::uint16_t kContinue = 0x003C;

// Worksheet opening.
inline constexpr std::uint16_t kUncalced = 0x005E;
inline constexpr std::uint16_t kCalcMode = 0x000D;
inline constexpr std::uint16_t kCalcCount = 0x000C;
inline constexpr std::uint16_t kRefMode = 0x000F;
inline constexpr std::uint16_t kIteration = 0x0011;
// kDelta belongs to a sheet's opening records, written by write_delta.
inline constexpr std::uint16_t kDelta = 0x0010;
inline constexpr std::uint16_t kSaveRecalc = 0x005F;
inline constexpr std::uint16_t kPrintHeaders = 0x002A;
inline constexpr std::uint16_t kPrintGridlines = 0x002B;
inline constexpr std::uint16_t kGridSet = 0x0082;
// kGuts is written by write_guts among a sheet's opening records.
inline constexpr std::uint16_t kGuts = 0x0080;
inline constexpr std::uint16_t kDefaultRowHeight = 0x0225;
inline constexpr std::uint16_t kWsBool = 0x0081;
inline constexpr std::uint16_t kHeader = 0x0014;
inline constexpr std::uint16_t kFooter = 0x0015;
inline constexpr std::uint16_t kHCenter = 0x0083;
inline constexpr std::uint16_t kVCenter = 0x0084;
inline constexpr std::uint16_t kLeftMargin = 0x0026;
inline constexpr std::uint16_t kRightMargin = 0x0027;
inline constexpr std::uint16_t kTopMargin = 0x0028;
inline constexpr std::uint16_t kBottomMargin = 0x0029;
inline constexpr std::uint16_t kSetup = 0x00A1;
// The filler's data length is ReservedExtnamesSize, at least 256 and at most MaxBuffsize.
inline constexpr std::uint16_t kReservedFiller = 0x0000;
inline constexpr std::uint16_t kDefColWidth = 0x0055;
// kColInfo records are written when the sheet is assembled, before any cell, since readers refuse
// a width after a cell.
inline constexpr std::uint16_t kColInfo = 0x007D;
// kDimensions is part of the body assembled at the sheet's end.
inline constexpr std::uint16_t kDimensions = 0x0200;

// Worksheet cells.
inline constexpr std::uint16_t kLabelSst = 0x00FD;
// kLabel is a text cell holding its text in the record itself, where kLabelSst points to an entry
// of the SST.
inline constexpr std::uint16_t kLabel = 0x0204;
// kNumber is a cell holding a 64-bit IEEE double.
inline constexpr std::uint16_t kNumber = 0x0203;

// Worksheet end.
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kSelection = 0x001D;
// kMergedCells holds the merged ranges of the current sheet; asking for them in xls50 raises a
// failure that discards the workbook.
inline constexpr std::uint16_t kMergedCells = 0x00E5;

}  // namespace record_numbers

#endif  // VACCINAZIONI_XLS_RECORD_NUMBERS_H_
