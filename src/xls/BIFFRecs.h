// Cell formats, fonts, colours and the style block of an .xls workbook.
//
// A caller describes the look of cells with named cell formats (TCellFormats).
// The workbook writer turns them, once per file, into the style block of the
// workbook globals: FORMAT, XF, FONT, STYLE and PALETTE records, in the BIFF8
// form (xls97) or the BIFF5 form (xls50). The cell format at position i of
// the collection is XF 16 + i; XF 15 is the default cell format.
#ifndef VACCINAZIONI_XLS_BIFFRECS_H_
#define VACCINAZIONI_XLS_BIFFRECS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "xls/record_numbers.h"

namespace BIFFRecs {

// Every failure of the workbook writer and of its formats.
class EXLSError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The workbook's file could not be created, written or put in place; the
// text names the file and says why ("Impossibile scrivere <file>: ...").
class EXLSFileError : public EXLSError {
 public:
  using EXLSError::EXLSError;
};

// A set of the members of a small enumeration: member n is bit n of one byte.
template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members)
      Include(m);
  }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr void Include(E m) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(m)); }
  constexpr void Exclude(E m) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(m)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint8_t Bits() const { return bits_; }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr std::uint8_t Bit(E m) { return static_cast<std::uint8_t>(1u << m); }
  std::uint8_t bits_ = 0;
};

// The record format of a workbook. xls40 exists for completeness; the
// program writes xls50 (BIFF5, stream "Book") and xls97 (BIFF8, stream
// "Workbook") only.
enum TXLSVersion : std::uint8_t { xls40, xls50, xls97 };

// clang-format off
enum TExcelColor : std::uint8_t {
  xcBlack, xc1, xc2, xc3, xc4, xc5, xc6, xc7, xc8, xc9, xc10, xc11, xc12, xc13, xc14, xc15,
  xc16, xc17, xc18, xc19, xc20, xc21, xc22, xc23, xc24, xc25, xc26, xc27, xc28, xc29, xc30,
  xc31, xc32, xc33, xc34, xc35, xc36, xc37, xc38, xcWhite, xc40, xc41, xc42, xc43, xc44,
  xc45, xc46, xc47, xc48, xc49, xc50, xc51, xc52, xc53, xc54, xc55, xc56, xc57, xc58, xc59,
  xc60, xc61, xc62, xc63, xcNoColor
};
// clang-format on

enum TTextFormat : std::uint8_t {
  tfGeneral,
  tf2Dec,
  tf0Dec1000,
  tf2Dec1000,
  tfPercent,
  tfCurrency0Dec,
  tfCurrency2Dec,
  tfDate,
  tfTime,
  tfText,
  tfUser
};

enum TExcelFontStyle : std::uint8_t { xfsBold, xfsItalic, xfsStrikeOut };
using TExcelFontStyles = TSet<TExcelFontStyle>;

enum TExcelSubSuperscript : std::uint8_t { xssNone, xssSuperscript, xssSubscript };

enum TExcelUnderline : std::uint8_t {
  xulNone,
  xulSingle,
  xulDouble,
  xulSingleAccount,
  xulDoubleAccount
};

enum TCellProtection : std::uint8_t { cpLocked, cpHidden };
using TCellProtections = TSet<TCellProtection>;

enum TCellHorizAlignment : std::uint8_t {
  chaGeneral,
  chaLeft,
  chaCenter,
  chaRight,
  chaFill,
  chaJustify,
  chaCenterAcross
};

enum TCellVertAlignment : std::uint8_t { cvaTop, cvaCenter, cvaBottom, cvaJustify };

enum TCellBorder : std::uint8_t { cbLeft, cbTop, cbRight, cbBottom, cbDiag };
using TCellBorders = TSet<TCellBorder>;

// Two fonts are equal when every field is equal (the name exactly).
struct TExcelFont {
  std::uint8_t Charset = 0;  // ANSI
  TExcelColor Color = xcBlack;
  std::string Name = "Arial";
  std::uint16_t Size = 10;  // points
  TExcelFontStyles Style;
  TExcelSubSuperscript SubSuperScript = xssNone;  // compared, never written
  TExcelUnderline Underline = xulNone;

  bool operator==(const TExcelFont&) const = default;
};

struct TCellFormat {
  std::string Name;  // display name only
  TExcelFont Font;   // assigning copies every field
  TTextFormat TextFormat = tfGeneral;
  std::string TextFormatUser;  // the number-format code used with tfUser
  bool WrapText = false;
  TExcelColor CellColor = xcNoColor;
  TCellProtections Protection;
  TCellHorizAlignment HorizAlignment = chaGeneral;
  TCellVertAlignment VertAlignment = cvaTop;
  TCellBorders Border;
};

// The cell formats of a workbook; a format's position is the format index
// that cells use. References returned stay valid while items are added.
class TCellFormats {
 public:
  // Appends a format with the default fields and the name "Format <position>".
  TCellFormat& Add();
  TCellFormat& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TCellFormat& operator[](int index) const {
    return items_.at(static_cast<std::size_t>(index));
  }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::deque<TCellFormat> items_;
};

// The distinct fonts of the cell formats, in order of first use.
class TFontList {
 public:
  // Position of the first font equal to `font`, appending it when none is.
  int IndexOf(const TExcelFont& font);
  // Raises "Font index out of range" outside 0 .. Count() - 1.
  const TExcelFont& Items(int index) const;
  int Count() const { return static_cast<int>(fonts_.size()); }
  void Clear() { fonts_.clear(); }

 private:
  std::vector<TExcelFont> fonts_;
};

// One record of the style block. `Direct` records are constant tables that the
// writer copies straight to the stream, past its record hook.
struct TBIFFRecord {
  std::uint16_t Number = 0;
  std::vector<std::uint8_t> Data;
  bool Direct = false;
};

// Record numbers of the style block.
using record_numbers::kFont;
using record_numbers::kFormat;
using record_numbers::kPalette;
using record_numbers::kStyle;
using record_numbers::kXF;

// Palette index of a colour: xcBlack 8, xcWhite 9, xcNoColor 64 (automatic).
std::uint8_t palette_index(TExcelColor color);

// XF index of a cell format index: 16 + index, 15 (the default cell format)
// for a negative index.
std::uint16_t xf_index(int format_index);

// The number-format code of formats 54 and 55 from the locale profile's
// currency symbol and settings, with `number_part` ("#,##0" or "#,##0.00").
std::string currency_pattern(std::string_view number_part);

// The XF record data of the cell format at `position`, in the BIFF8 form
// (20 bytes) or the BIFF5 form (16 bytes); its font is looked up in `fonts`.
std::vector<std::uint8_t> cell_xf_biff8(const TCellFormat& format, int position, TFontList& fonts);
std::vector<std::uint8_t> cell_xf_biff5(const TCellFormat& format, int position, TFontList& fonts);

// FONT record data in the form of `version`.
std::vector<std::uint8_t> font_record(const TExcelFont& font, TXLSVersion version);

// The whole style block in the record form of `version`, in the order written:
// FORMAT, the 16 style XFs, one XF per cell format, FONT, STYLE, PALETTE.
// The fonts of the cell formats are collected into `fonts`.
std::vector<TBIFFRecord> style_block(TXLSVersion version, const TExcelFont& workbook_font,
                                     const TCellFormats& formats, TFontList& fonts);

// A text in the BIFF8 string form: one byte per character (its Latin-1 code)
// when every character is below U+0100, otherwise UTF-16LE.
struct TBiff8Text {
  bool Wide = false;      // flags byte 0x01
  std::size_t Chars = 0;  // 16-bit units, as the length fields count them
  std::string Bytes;      // the characters as written
};
TBiff8Text biff8_text(std::string_view utf8);

// `count` units of `text` from unit `first`, one less when the last of them
// would be the first half of a surrogate pair: a reader decodes what a
// length field or a record holds on its own, and half a character reads as
// another.
std::size_t whole_units(const TBiff8Text& text, std::size_t first, std::size_t count);

}  // namespace BIFFRecs

#endif  // VACCINAZIONI_XLS_BIFFRECS_H_
