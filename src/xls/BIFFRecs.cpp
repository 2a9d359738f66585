/*
 * Builds the workbook-wide records of a BIFF5 or BIFF8 Excel file: number formats, extended
 * formats (XFs), fonts, styles and the palette. style_block assembles them in this order: FORMAT
 * records, 16 fixed style XFs, one cell XF per cell format, copies of the workbook font, the cell
 * fonts, six STYLE records and the PALETTE. Cell XFs are built before the FONT records, because
 * building them fills the TFontList through IndexOf. Cell formats are addressed by position:
 * format i becomes XF 16 + i, and a user number format at position i becomes number 59 + i.
 */
#include "xls/BIFFRecs.h"

#include <algorithm>
#include <array>

#include "platform/codepage.h"
#include "platform/locale_profile.h"
#include "platform/text.h"
#include "xls/byte_coding.h"

namespace BIFFRecs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Palette index of each colour, in enumeration order.
constexpr std::array<std::uint8_t, 65> kPaletteIndex = {
    8,  60, 59, 58, 56, 18, 62, 63, 16, 53, 19, 17, 21, 12, 54, 23, 10, 52, 50, 57, 49, 48,
    20, 55, 14, 51, 13, 11, 15, 40, 61, 22, 45, 47, 43, 42, 41, 44, 46, 9,  24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 0,  1,  2,  3,  4,  5,  6,  7,  64};

// Red, green and blue of palette indexes 8 to 63.
constexpr std::array<std::array<std::uint8_t, 3>, 56> kPaletteColours = {{
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
    {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x00, 0x00, 0x80}, {0x80, 0x80, 0x00},
    {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80},
    {0x99, 0x99, 0xFF}, {0x99, 0x33, 0x66}, {0xFF, 0xFF, 0xCC}, {0xCC, 0xFF, 0xFF},
    {0x66, 0x00, 0x66}, {0xFF, 0x80, 0x80}, {0x00, 0x66, 0xCC}, {0xCC, 0xCC, 0xFF},
    {0x00, 0x00, 0x80}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0x80, 0x00, 0x80}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x80}, {0x00, 0x00, 0xFF},
    {0x00, 0xCC, 0xFF}, {0xCC, 0xFF, 0xFF}, {0xCC, 0xFF, 0xCC}, {0xFF, 0xFF, 0x99},
    {0x99, 0xCC, 0xFF}, {0xFF, 0x99, 0xCC}, {0xCC, 0x99, 0xFF}, {0xE3, 0xE3, 0xE3},
    {0x33, 0x66, 0xFF}, {0x33, 0xCC, 0xCC}, {0x99, 0xCC, 0x00}, {0xFF, 0xCC, 0x00},
    {0xFF, 0x99, 0x00}, {0xFF, 0x66, 0x00}, {0x66, 0x66, 0x99}, {0x96, 0x96, 0x96},
    {0x00, 0x33, 0x66}, {0x33, 0x99, 0x66}, {0x00, 0x33, 0x00}, {0x33, 0x33, 0x00},
    {0x99, 0x33, 0x00}, {0x99, 0x33, 0x66}, {0x33, 0x33, 0x99}, {0x33, 0x33, 0x33},
}};

// The 16 style-table XFs, BIFF8 form. XF 1 to 14 differ only in the font index.
constexpr std::array<std::uint8_t, 20> kStyleXf0Biff8 = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20,
                                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                         0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
constexpr std::array<std::uint8_t, 20> kStyleXfBiff8 = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20,
                                                        0x00, 0x00, 0xF4, 0x00, 0x00, 0x00, 0x00,
                                                        0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
constexpr std::array<std::uint8_t, 20> kDefaultXfBiff8 = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20,
                                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                          0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};

// The same, BIFF5 form.
constexpr std::array<std::uint8_t, 16> kStyleXf0Biff5 = {
    0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<std::uint8_t, 16> kStyleXfBiff5 = {
    0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<std::uint8_t, 16> kDefaultXfBiff5 = {
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Font index of style XFs 1 to 14.
constexpr std::array<std::uint8_t, 14> kStyleXfFont = {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// (XF, built-in style) of the six STYLE records, in the order written.
constexpr std::array<std::array<std::uint8_t, 2>, 6> kStyles = {
    {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}}};

// Codes of the built-in number formats 50 to 58 that do not depend on the locale.
constexpr std::uint16_t kFirstBuiltInFormat = 50;
// User numbers start after the nine codes 50 to 58 that format_records writes and are offset by
// the format's position, so non-user positions leave gaps.
constexpr std::uint16_t kFirstUserFormat = 59;

// Longest number-format code and font name: their length fields hold one byte.
constexpr std::size_t kMaxNameLength = 255;

// These helpers read and write 16- and 32-bit values at fixed offsets through byte_coding,
// indexing without a bounds check, so each offset must lie inside the record.
std::uint16_t get16(const Bytes& b, std::size_t at) {
  return byte_coding::Decode16(&b[at]);
}
void put16(Bytes& b, std::size_t at, unsigned v) {
  byte_coding::Encode16(&b[at], v);
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return byte_coding::Decode32(&b[at]);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  byte_coding::Encode32(&b[at], v);
}
void append16(Bytes& b, unsigned v) {
  byte_coding::Append16(b, v);
}

// The sections of the currency formats by the system's currency settings:
// C stands for the currency symbol, N for the number part; every other
// character is written as it is.
constexpr std::array<std::string_view, 4> kPositiveCurrency = {"C N", "N C", "C  N", "N  C"};
// Indexed by the locale's negative setting; for example, setting 1 with symbol "€" and "#,##0.00"
// gives "-€#,##0.00".
constexpr std::array<std::string_view, 16> kNegativeCurrency = {
    "(CN)", "-CN",  "C-N",  "CN-",  "(NC)", "-NC",  "N-C",   "NC-",
    "-N C", "-C N", "N C-", "C N-", "C -N", "N- C", "(C N)", "(N C)"};

// Each C becomes the symbol and each N the number part; for example, "N C" with "€" and "#,##0"
// gives "#,##0 €".
std::string expand_currency(std::string_view section, const std::string& c, std::string_view n) {
  std::string out;
  for (char ch : section) {
    if (ch == 'C') {
      out += c;
    } else if (ch == 'N') {
      out += n;
    } else {
      out += ch;
    }
  }
  return out;
}

// A non-user TextFormat of value v maps to 49 + v, so value 1 gives 50, the first code
// format_records writes.
std::uint16_t number_format_index(const TCellFormat& format, int position) {
  if (format.TextFormat == tfUser)
    return static_cast<std::uint16_t>(kFirstUserFormat + position);
  return static_cast<std::uint16_t>(kFirstBuiltInFormat - 1 + format.TextFormat);
}

// FORMAT record data: number, length, (BIFF8: flags) and the code.
Bytes format_record(std::uint16_t number, std::string_view code, TXLSVersion version) {
  // In BIFF8 the length counts UTF-16 units and is followed by a flag for one- or two-byte
  // characters; in BIFF5 a single length byte counts code-page bytes.
  Bytes data;
  append16(data, number);
  if (version == xls97) {
    TBiff8Text text = biff8_text(text::utf8_prefix(code, kMaxNameLength));
    append16(data, static_cast<unsigned>(text.Chars));
    data.push_back(text.Wide ? 0x01 : 0x00);
    data.insert(data.end(), text.Bytes.begin(), text.Bytes.end());
  } else {
    // Cut after conversion, because the length byte counts converted bytes rather than UTF-8 ones.
    std::string bytes = platform::utf8_to_cp1252(code);
    if (bytes.size() > kMaxNameLength)
      bytes.resize(kMaxNameLength);
    data.push_back(static_cast<std::uint8_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  return data;
}

// The nine codes are written as numbers 50 to 58 in this order, which number_format_index relies
// on; the currency, date and time codes follow the system's locale settings.
std::vector<TBIFFRecord> format_records(TXLSVersion version, const TCellFormats& formats) {
  const platform::LocaleProfile& locale = platform::locale_profile();
  const std::string codes[] = {"0.00",
                               "#,##0",
                               "#,##0.00",
                               "0.00%",
                               currency_pattern("#,##0"),
                               currency_pattern("#,##0.00"),
                               locale.short_date_format,
                               locale.short_time_format,
                               "@"};
  std::vector<TBIFFRecord> records;
  std::uint16_t number = kFirstBuiltInFormat;
  for (const std::string& code : codes) {
    records.push_back({kFormat, format_record(number++, code, version), false});
  }
  // Only user formats get a record of their own, each numbered by its position in formats.
  for (int i = 0; i < formats.Count(); ++i) {
    if (formats[i].TextFormat != tfUser)
      continue;
    records.push_back(
        {kFormat,
         format_record(number_format_index(formats[i], i), formats[i].TextFormatUser, version),
         false});
  }
  return records;
}

// XF 0 and XF 15 copy the first and last templates unchanged; XFs 1 to 14 copy the style template
// and put their font from kStyleXfFont in byte 0.
template <std::size_t N>
Bytes style_xf(std::size_t xf, const std::array<std::uint8_t, N>& first,
               const std::array<std::uint8_t, N>& style, const std::array<std::uint8_t, N>& last) {
  if (xf == 0)
    return Bytes(first.begin(), first.end());
  if (xf == 15)
    return Bytes(last.begin(), last.end());
  Bytes data(style.begin(), style.end());
  // xf - 1, because kStyleXfFont starts at XF 1.
  data[0] = kStyleXfFont[xf - 1];
  return data;
}

// PALETTE data: the colour count (56), then four bytes per colour: red, green, blue and a zero.
Bytes palette_record() {
  Bytes data;
  append16(data, kPaletteColours.size());
  for (const auto& rgb : kPaletteColours) {
    data.insert(data.end(), rgb.begin(), rgb.end());
    data.push_back(0);
  }
  return data;
}

}  // namespace

// Default names count from 0, so the first format added is "Format 0".
TCellFormat& TCellFormats::Add() {
  TCellFormat& format = items_.emplace_back();
  format.Name = "Format " + std::to_string(items_.size() - 1);
  return format;
}

// Returns the position of an equal font, appending the font first when none matches, so each
// distinct font is stored once and keeps its position.
int TFontList::IndexOf(const TExcelFont& font) {
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i] == font)
      return static_cast<int>(i);
  }
  fonts_.push_back(font);
  return static_cast<int>(fonts_.size() - 1);
}

const TExcelFont& TFontList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EXLSError("Font index out of range");
  return fonts_[static_cast<std::size_t>(index)];
}

// at() throws std::out_of_range for a colour value above 64.
std::uint8_t palette_index(TExcelColor color) {
  return kPaletteIndex.at(color);
}

// A negative index (no cell format) gives the last style XF, 15; format 0 gives 16, matching the
// order in which style_block writes cell XFs.
std::uint16_t xf_index(int format_index) {
  // In unsigned arithmetic, so that the largest indexes wrap within the field
  // instead of overflowing an int.
  return format_index < 0 ? 15
                          : static_cast<std::uint16_t>(16u + static_cast<unsigned>(format_index));
}

// Joins the locale's positive and negative layouts with ";". For example, with positive setting 3,
// negative setting 8, symbol "€" and "#,##0", the result is "#,##0  €;-#,##0 €".
std::string currency_pattern(std::string_view number_part) {
  const platform::LocaleProfile& locale = platform::locale_profile();
  std::string c = locale.currency_symbol;
  // A symbol with a letter-like byte (above 0xB9 in the 8-bit code page)
  // would be taken for a format code.
  for (unsigned char byte : platform::utf8_to_cp1252(c)) {
    // One such byte drops the whole symbol; the layouts still keep their spaces and signs.
    if (byte > 0xB9) {
      c.clear();
      break;
    }
  }
  const auto setting = [](int value, std::size_t count) {
    return value >= 0 && static_cast<std::size_t>(value) < count;
  };
  // Any other positive setting leaves the symbol out; any other negative
  // setting appends no negative section.
  std::string pattern =
      setting(locale.positive_currency_format, kPositiveCurrency.size())
          ? expand_currency(kPositiveCurrency[locale.positive_currency_format], c, number_part)
          : std::string(number_part);
  if (setting(locale.negative_currency_format, kNegativeCurrency.size())) {
    pattern +=
        ";" + expand_currency(kNegativeCurrency[locale.negative_currency_format], c, number_part);
  }
  return pattern;
}

// Starts from the default cell XF and changes only what the format sets, adding a bit to the
// used-attribute word for each changed group and storing that word at offset 8 at the end. Cell
// fonts are numbered from 5 because font 4 is never written, so cell font i is FONT 5 + i.
std::vector<std::uint8_t> cell_xf_biff8(const TCellFormat& format, int position, TFontList& fonts) {
  Bytes xf(kDefaultXfBiff8.begin(), kDefaultXfBiff8.end());
  unsigned used = get16(xf, 8);  // indent byte and used-attribute flags
  std::uint32_t lines = get32(xf, 14);

  // The fill is replaced only when the colour differs from the default's low 7 bits at offset 18.
  const std::uint8_t p = palette_index(format.CellColor);
  if (p != (get16(xf, 18) & 0x7F)) {
    put16(xf, 18, (get16(xf, 18) & ~0x7Fu) | p);
    used |= 0x4000;
    lines = (lines & 0x03FFFFFFu) | (1u << 26);  // solid fill
  }
  // General needs no number format; any other format stores the number that number_format_index
  // gives.
  if (format.TextFormat != tfGeneral) {
    used |= 0x0400;
    put16(xf, 2, number_format_index(format, position));
  }
  put16(xf, 0, 5 + fonts.IndexOf(format.Font));
  used |= 0x0800;

  // Border bits are gathered in local copies and stored once every side is seen.
  if (!format.Border.Empty()) {
    used |= 0x2000;
    unsigned style = 0;
    unsigned colours = get16(xf, 12);
    if (format.Border.Contains(cbLeft)) {
      style |= 0x0001;
      colours |= 0x0008;
    }
    if (format.Border.Contains(cbRight)) {
      style |= 0x0010;
      colours |= 0x0400;
    }
    if (format.Border.Contains(cbTop)) {
      style |= 0x0100;
      lines |= 8;
    }
    if (format.Border.Contains(cbBottom)) {
      style |= 0x1000;
      lines |= 8u << 7;
    }
    if (format.Border.Contains(cbDiag)) {
      colours |= 0xC000;
      lines |= (8u << 14) | (1u << 21);
    }
    put16(xf, 10, style);
    put16(xf, 12, colours);
  }
  // Written even without borders, because a changed fill colour also changed lines.
  put32(xf, 14, lines);

  // Cleared first, so byte 6 holds only the format's horizontal and vertical alignment and its
  // wrap flag.
  xf[6] = 0;
  xf[7] = 0;
  if (format.HorizAlignment != chaGeneral) {
    used |= 0x1000;
    xf[6] |= format.HorizAlignment;
  }
  if (format.VertAlignment != cvaTop) {
    used |= 0x1000;
    xf[6] |= static_cast<std::uint8_t>(format.VertAlignment << 4);
  }
  if (format.WrapText) {
    used |= 0x1000;
    xf[6] |= 0x08;
  }

  if (!format.Protection.Empty()) {
    used |= 0x8000;
    unsigned type = get16(xf, 4);
    if (format.Protection.Contains(cpLocked))
      type |= 1;
    if (format.Protection.Contains(cpHidden))
      type |= 2;
    put16(xf, 4, type);
  }
  put16(xf, 8, used);
  return xf;
}

// BIFF5 form on the 16-byte default. Cell fonts start at 7 because six workbook copies fill 0 to
// 3, 5 and 6.
std::vector<std::uint8_t> cell_xf_biff5(const TCellFormat& format, int position, TFontList& fonts) {
  Bytes xf(kDefaultXfBiff5.begin(), kDefaultXfBiff5.end());
  put16(xf, 0, 7 + fonts.IndexOf(format.Font));
  put16(xf, 2, format.TextFormat == tfGeneral ? 0 : number_format_index(format, position));

  unsigned type = 0x0001;
  if (format.Protection.Contains(cpLocked))
    type |= 1;
  if (format.Protection.Contains(cpHidden))
    type |= 2;
  put16(xf, 4, type);

  unsigned align = format.HorizAlignment | (format.WrapText ? 0x08u : 0u) |
                   static_cast<unsigned>(format.VertAlignment << 4);
  if (format.HorizAlignment != chaGeneral || format.WrapText || format.VertAlignment != cvaTop) {
    align |= 0x1000;
  }
  if (!format.Border.Empty())
    align |= 0x2000;
  if (!format.Protection.Empty())
    align |= 0x8000;
  put16(xf, 6, align);

  const std::uint8_t p = palette_index(format.CellColor);
  // 64 is what palette_index gives for the last colour value; any other colour gets a solid fill.
  if (p != 64) {
    put16(xf, 8, 0x2000u | p);
    put16(xf, 10, (get16(xf, 10) & ~0x3Fu) | 1);  // solid fill
  }
  if (!format.Border.Empty()) {
    put16(xf, 12, 0);
    put16(xf, 14, 0);
    if (format.Border.Contains(cbBottom))
      put16(xf, 10, (get16(xf, 10) & 0x003F) | 0x0040);
    if (format.Border.Contains(cbTop))
      put16(xf, 12, get16(xf, 12) | 0x0001);
    if (format.Border.Contains(cbLeft))
      put16(xf, 12, get16(xf, 12) | 0x0008);
    if (format.Border.Contains(cbRight))
      put16(xf, 12, get16(xf, 12) | 0x0040);
    put16(xf, 10, get16(xf, 10) | 0x8000);
    put16(xf, 12, get16(xf, 12) | 0x8000);
    put16(xf, 14, get16(xf, 14) | 0x2040);
  }
  return xf;
}

// Height is in twentieths of a point, so a 10-point font gives 200; weight 700 is bold and 400 is
// normal.
std::vector<std::uint8_t> font_record(const TExcelFont& font, TXLSVersion version) {
  static constexpr std::uint8_t kUnderline[] = {0x00, 0x01, 0x02, 0x21, 0x22};
  Bytes data;
  append16(data, static_cast<unsigned>(font.Size) * 20);
  unsigned flags = 0;
  if (font.Style.Contains(xfsItalic))
    flags |= 0x0002;
  if (font.Style.Contains(xfsStrikeOut))
    flags |= 0x0008;
  append16(data, flags);
  append16(data, palette_index(font.Color));
  append16(data, font.Style.Contains(xfsBold) ? 700 : 400);
  append16(data, 0);  // escapement
  data.push_back(kUnderline[font.Underline]);
  data.push_back(0);  // family
  data.push_back(font.Charset);
  data.push_back(0);  // reserved
  const std::string_view name = text::utf8_prefix(font.Name, kMaxNameLength);
  if (version == xls97) {
    // Font names are always written as 16-bit characters, as many whole
    // characters as the length byte counts.
    const TBiff8Text chars = biff8_text(name);
    // whole_units drops the last unit when the cut would split a surrogate pair, so a name longer
    // than 255 units that would end mid-pair is written as 254.
    const std::size_t units = whole_units(chars, 0, std::min(chars.Chars, kMaxNameLength));
    data.push_back(static_cast<std::uint8_t>(units));
    data.push_back(0x01);
    for (std::size_t i = 0; i < units; ++i) {
      // Narrow text gets a zero high byte for each character.
      data.push_back(static_cast<std::uint8_t>(chars.Bytes[chars.Wide ? 2 * i : i]));
      data.push_back(chars.Wide ? static_cast<std::uint8_t>(chars.Bytes[2 * i + 1]) : 0);
    }
  } else {
    std::string bytes = platform::utf8_to_cp1252(name);
    if (bytes.size() > kMaxNameLength)
      bytes.resize(kMaxNameLength);
    data.push_back(static_cast<std::uint8_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  return data;
}

// The cell XFs add their fonts to fonts before the FONT loop below writes them, so that loop must
// come after.
std::vector<TBIFFRecord> style_block(TXLSVersion version, const TExcelFont& workbook_font,
                                     const TCellFormats& formats, TFontList& fonts) {
  const bool biff8 = version == xls97;
  std::vector<TBIFFRecord> block = format_records(version, formats);

  for (std::size_t xf = 0; xf < 16; ++xf) {
    block.push_back({kXF,
                     biff8 ? style_xf(xf, kStyleXf0Biff8, kStyleXfBiff8, kDefaultXfBiff8)
                           : style_xf(xf, kStyleXf0Biff5, kStyleXfBiff5, kDefaultXfBiff5),
                     true});
  }
  for (int i = 0; i < formats.Count(); ++i) {
    block.push_back(
        {kXF, biff8 ? cell_xf_biff8(formats[i], i, fonts) : cell_xf_biff5(formats[i], i, fonts),
         false});
  }

  // Font 4 does not exist in a workbook: the copies of the workbook font
  // fill 0 to 3 (BIFF8) or 0 to 3, 5, 6 (BIFF5), and the cell fonts follow.
  const int workbook_copies = biff8 ? 4 : 6;
  // Example: BIFF8 writes 4 copies as fonts 0 to 3; BIFF5 writes 6, which are numbered 0 to 3, 5
  // and 6.
  for (int i = 0; i < workbook_copies; ++i) {
    block.push_back({kFont, font_record(workbook_font, version), false});
  }
  for (int i = 0; i < fonts.Count(); ++i) {
    block.push_back({kFont, font_record(fonts.Items(i), version), false});
  }

  // Each STYLE record ORs 0x8000 into its style XF number and follows it with the built-in style
  // number and the byte 0xFF.
  for (const auto& [xf, style] : kStyles) {
    Bytes data;
    append16(data, 0x8000u | xf);
    data.push_back(style);
    data.push_back(0xFF);
    block.push_back({kStyle, data, true});
  }
  block.push_back({kPalette, palette_record(), true});
  return block;
}

// Converts to UTF-16. If any unit is above 0xFF, every unit is stored as two bytes, low byte
// first; otherwise one byte each. Chars counts UTF-16 units, so a character outside the BMP counts
// twice.
TBiff8Text biff8_text(std::string_view utf8) {
  TBiff8Text text;
  const std::u16string units = platform::utf8_to_utf16(utf8);
  text.Chars = units.size();
  for (char16_t u : units) {
    if (u > 0xFF) {
      text.Wide = true;
      break;
    }
  }
  text.Bytes.reserve(text.Wide ? 2 * units.size() : units.size());
  for (char16_t u : units) {
    text.Bytes.push_back(static_cast<char>(u & 0xFF));
    if (text.Wide)
      text.Bytes.push_back(static_cast<char>(u >> 8));
  }
  return text;
}

// Trims count by one when the last unit taken is a high surrogate (high byte 0xD8 to 0xDB). For
// example, in a wide text whose unit 254 is a high surrogate, first 0 and count 255 give 254.
// Narrow text, a zero count or a cut reaching the end comes back unchanged.
std::size_t whole_units(const TBiff8Text& text, std::size_t first, std::size_t count) {
  const std::size_t end = first + count;
  if (!text.Wide || count == 0 || end >= text.Chars)
    return count;
  const auto high = static_cast<unsigned char>(text.Bytes[2 * end - 1]);
  return high >= 0xD8 && high <= 0xDB ? count - 1 : count;
}

}  // namespace BIFFRecs
