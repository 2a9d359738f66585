// The formats and style block of the workbook writer: palette indexes, cell
// XF records and fonts in both BIFF versions, the currency pattern of the
// locale settings, the style block of the main window's formats, and the
// text forms of BIFF8.
#include "xls/BIFFRecs.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/locale_profile.h"
#include "xls/xls_decoder.h"

namespace BIFFRecs {
namespace {

using xls_decoder::hex;

// Copies the bytes into a std::string, the form that hex, u16 and u32 of xls_decoder read.
std::string bytes_of(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// The two formats of the main window's writer, then two that use every attribute.
TCellFormats sample_formats() {
  // Format 0 keeps every default, so its font equals the default font. The bold header and the
  // Times font of format 3 are the other two distinct fonts.
  TCellFormats formats;
  formats.Add().Name = "Generale";
  TCellFormat& header = formats.Add();
  header.Name = "Header";
  header.Font.Style = {xfsBold};

  TCellFormat& rich = formats.Add();
  rich.CellColor = xcWhite;
  rich.TextFormat = tf2Dec;
  rich.Border = {cbLeft, cbBottom};
  rich.HorizAlignment = chaCenter;
  rich.VertAlignment = cvaCenter;
  rich.WrapText = true;
  rich.Protection = {cpHidden};

  TCellFormat& user = formats.Add();
  user.TextFormat = tfUser;
  user.TextFormatUser = "0.000";
  user.Font.Name = "Times";
  user.Font.Style = {xfsBold, xfsItalic};
  user.Font.Color = xc16;
  user.Border = {cbLeft, cbTop, cbRight, cbBottom, cbDiag};
  user.HorizAlignment = chaRight;
  user.VertAlignment = cvaBottom;
  user.Protection = {cpLocked};
  return formats;
}

TEST(BIFFRecsTest, PaletteIndexes) {
  const std::pair<TExcelColor, int> cases[] = {
      {xcBlack, 8}, {xcWhite, 9},    {xc40, 24}, {xc55, 39}, {xc56, 0},
      {xc63, 7},    {xcNoColor, 64}, {xc1, 60},  {xc16, 10}, {xc38, 46}};
  // The indexes are not in enum order: xcBlack..xc55 give 8..39 where listed, but xc1 gives 60 and
  // xc16 gives 10, while xc56..xc63 fold down to 0..7 and xcNoColor takes 64.
  for (const auto& [color, index] : cases)
    EXPECT_EQ(palette_index(color), index) << int(color);

  // Every palette index 0..64 belongs to exactly one colour.
  std::vector<int> seen(65, 0);
  // The loop assumes the colours run contiguously from xcBlack to xcNoColor. seen.at throws if any
  // index falls outside 0..64.
  for (int c = xcBlack; c <= xcNoColor; ++c)
    ++seen.at(palette_index(static_cast<TExcelColor>(c)));
  for (int i = 0; i < 65; ++i)
    EXPECT_EQ(seen[i], 1) << i;
}

// xf_index maps a format position to position + 16, after the 16 style XFs. Any negative position
// gives the default XF 15.
TEST(BIFFRecsTest, XfIndexOfAFormatIndex) {
  EXPECT_EQ(xf_index(-1), 15);
  EXPECT_EQ(xf_index(-7), 15);
  EXPECT_EQ(xf_index(0), 16);
  EXPECT_EQ(xf_index(1), 17);
  // The 16-bit field keeps the low bits of the largest indexes, with no overflow on the way.
  EXPECT_EQ(xf_index(65519), 65535);
  EXPECT_EQ(xf_index(65520), 0);
  // INT_MAX is 0x7FFFFFFF, and adding 16 gives 0x8000000F, whose low 16 bits are 15. The result is
  // that wrapped value, not signed overflow.
  EXPECT_EQ(xf_index(std::numeric_limits<int>::max()), 15);
}

TEST(BIFFRecsTest, CellXfRecordsInBothForms) {
  const TCellFormats formats = sample_formats();
  const char* biff8[] = {
      "05 00 00 00 01 00 00 00 00 08 00 00 00 00 00 00 00 00 C0 20",
      "06 00 00 00 01 00 00 00 00 08 00 00 00 00 00 00 00 00 C0 20",
      "05 00 32 00 03 00 1A 00 00 FC 01 10 08 00 00 04 00 04 89 20",
      "07 00 3E 00 01 00 23 00 00 BC 11 11 08 C4 08 04 22 00 C0 20",
  };
  const char* biff5[] = {
      "07 00 00 00 01 00 00 00 C0 20 00 00 00 00 00 00",
      "08 00 00 00 01 00 00 00 C0 20 00 00 00 00 00 00",
      "07 00 32 00 03 00 1A B0 09 20 41 80 08 80 40 20",
      "09 00 3E 00 01 00 23 B0 C0 20 40 80 49 80 40 20",
  };
  TFontList fonts8;
  TFontList fonts5;
  // One TFontList per version is shared across the calls, so a font already added is found again
  // rather than appended. That is why formats 0 and 2 both write font word 05 in BIFF8 and 07 in
  // BIFF5.
  for (int i = 0; i < formats.Count(); ++i) {
    // List entry i becomes font index i+5 in BIFF8 and i+7 in BIFF5, as bytes 0-1 show. Bytes 2-3
    // hold the format number: 0x32 (50) for tf2Dec and 0x3E (62) for the user format.
    EXPECT_EQ(hex(bytes_of(cell_xf_biff8(formats[i], i, fonts8))), biff8[i]) << "format " << i;
    EXPECT_EQ(hex(bytes_of(cell_xf_biff5(formats[i], i, fonts5))), biff5[i]) << "format " << i;
  }
  // Formats 0 and 2 have equal fonts: three distinct fonts in all.
  EXPECT_EQ(fonts8.Count(), 3);
  EXPECT_EQ(fonts8.Items(2).Name, "Times");
  EXPECT_EQ(fonts5.Count(), 3);
}

TEST(BIFFRecsTest, FillAndNumberFormatOfSingleAttributes) {
  struct Case {
    TExcelColor color;
    TTextFormat text_format;
    // tfText gives 58, tfCurrency2Dec gives 55 and tfDate gives 56. These are the FORMAT numbers
    // that style_block writes.
    std::uint16_t format_index;  // bytes 2-3 of the BIFF8 XF
    // The little-endian word is palette_index | 65 << 7. For example, white gives 9 | 0x2080 =
    // 0x2089, read as "89 20", and no colour gives 64 | 0x2080 = 0x20C0.
    const char* pattern_word;    // bytes 18-19
  };
  const Case cases[] = {
      {xcNoColor, tfGeneral, 0, "C0 20"},
      {xcWhite, tfText, 58, "89 20"},
      {xc56, tfCurrency2Dec, 55, "80 20"},
      {xcBlack, tfDate, 56, "88 20"},
  };
  for (const Case& c : cases) {
    TCellFormat format;
    format.CellColor = c.color;
    format.TextFormat = c.text_format;
    TFontList fonts;
    const std::string xf = bytes_of(cell_xf_biff8(format, 0, fonts));
    EXPECT_EQ(xls_decoder::u16(xf, 2), c.format_index);
    EXPECT_EQ(hex(xf.substr(18, 2)), c.pattern_word);
    const bool filled = c.color != xcNoColor;
    // Bit 0x4000 of the word at offset 8 is set only for a filled cell.
    EXPECT_EQ((xls_decoder::u16(xf, 8) & 0x4000) != 0, filled);
    // The top six bits of the dword at offset 14 hold the fill pattern: 1 when a colour is set, 0
    // otherwise.
    EXPECT_EQ(xls_decoder::u32(xf, 14) >> 26, filled ? 1u : 0u);
  }
}

TEST(BIFFRecsTest, FontRecords) {
  TExcelFont arial;
  // The layout is height in twentieths of a point (200 = 10 pt), options, colour index 8, weight
  // 400, escapement, underline, family, charset, a pad byte and the name length 5. BIFF8 then adds
  // flag 01 and writes UTF-16 even for ASCII, while BIFF5 writes one byte per character.
  EXPECT_EQ(hex(bytes_of(font_record(arial, xls97))),
            "C8 00 00 00 08 00 90 01 00 00 00 00 00 00 05 01 41 00 72 00 69 00 61 00 6C 00");
  EXPECT_EQ(hex(bytes_of(font_record(arial, xls50))),
            "C8 00 00 00 08 00 90 01 00 00 00 00 00 00 05 41 72 69 61 6C");

  TExcelFont times;
  times.Name = "Times";
  times.Size = 12;
  times.Color = xc16;
  times.Charset = 1;
  times.Style = {xfsBold, xfsItalic, xfsStrikeOut};
  times.Underline = xulDoubleAccount;
  times.SubSuperScript = xssSuperscript;  // compared, never written
  // Height is 12 × 20 = 240 (F0). Options 0x0A combine italic 0x02 and strikeout 0x08. Colour 0x0A
  // is the palette index of xc16, and weight 0x2BC is 700 for bold. Underline is 0x22, charset is
  // 1, and the escapement stays 0.
  EXPECT_EQ(hex(bytes_of(font_record(times, xls97))),
            "F0 00 0A 00 0A 00 BC 02 00 00 22 00 01 00 05 01 54 00 69 00 6D 00 65 00 73 00");

  const std::pair<TExcelUnderline, int> underlines[] = {{xulNone, 0},
                                                        {xulSingle, 1},
                                                        {xulDouble, 2},
                                                        {xulSingleAccount, 0x21},
                                                        {xulDoubleAccount, 0x22}};
  for (const auto& [underline, code] : underlines) {
    TExcelFont font;
    font.Underline = underline;
    // Byte 10 of the record is the underline code in both versions.
    EXPECT_EQ(font_record(font, xls50)[10], code);
  }

  // A name longer than its length byte counts is cut between two characters,
  // never inside a surrogate pair: 130 faces are 260 units, and 127 fit.
  TExcelFont faces;
  faces.Name.clear();
  for (int i = 0; i < 130; ++i)
    faces.Name += "\U0001F600";
  const std::string record = bytes_of(font_record(faces, xls97));
  // The length byte at offset 14 holds 254, not 255, because 255 units would end on a lone high
  // surrogate.
  EXPECT_EQ(static_cast<unsigned char>(record[14]), 254);
  EXPECT_EQ(record.size(), 16u + 2 * 254);
  // The record ends on a whole pair (D83D DE00), written little-endian.
  EXPECT_EQ(hex(record.substr(record.size() - 4)), "3D D8 00 DE");
}

TEST(BIFFRecsTest, FontListSharesEqualFontsAndChecksItsRange) {
  TFontList fonts;
  TExcelFont a;
  TExcelFont b = a;
  b.Size = 11;
  TExcelFont c = a;
  c.SubSuperScript = xssSubscript;  // takes part in equality
  TExcelFont d = a;
  d.Name = "arial";  // names compare exactly
  // IndexOf returns the position of an equal font, or else appends the font and returns the new
  // position. The second call for a adds nothing.
  EXPECT_EQ(fonts.IndexOf(a), 0);
  EXPECT_EQ(fonts.IndexOf(b), 1);
  EXPECT_EQ(fonts.IndexOf(a), 0);
  EXPECT_EQ(fonts.IndexOf(c), 2);
  EXPECT_EQ(fonts.IndexOf(d), 3);
  EXPECT_EQ(fonts.Count(), 4);
  // Both -1 and Count() are out of range for Items, and each throws EXLSError.
  for (int bad : {-1, 4}) {
    try {
      fonts.Items(bad);
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const EXLSError& e) {
      EXPECT_STREQ(e.what(), "Font index out of range");
    }
  }
}

TEST(BIFFRecsTest, CurrencyPatternFollowsTheLocaleSettings) {
  // Restores the profile in force when the test ends.
  struct ProfileGuard {
    // This captures the active profile at construction. The destructor puts it back, even when an
    // EXPECT fails mid-test.
    platform::LocaleProfile saved = platform::locale_profile();
    ~ProfileGuard() { platform::set_locale_profile(saved); }
  } guard;
  // The Italian profile: symbol, two blanks, number; minus, symbol, blank, number.
  EXPECT_EQ(currency_pattern("#,##0.00"), "\u20AC  #,##0.00;-\u20AC #,##0.00");

  platform::LocaleProfile profile = guard.saved;
  profile.currency_symbol = "C";
  // The positive patterns are indexed by positive_currency_format 0..3, and index 4 writes the
  // bare number. Each negative pattern is prefixed with ";", and index 16 drops the negative
  // section.
  const char* positive[] = {"C N", "N C", "C  N", "N  C", "N"};
  const char* negative[] = {";(CN)", ";-CN",  ";C-N",   ";CN-",   ";(NC)", ";-NC",
                            ";N-C",  ";NC-",  ";-N C",  ";-C N",  ";N C-", ";C N-",
                            ";C -N", ";N- C", ";(C N)", ";(N C)", ""};
  for (int p = 0; p < 5; ++p) {
    for (int n = 0; n < 17; ++n) {
      profile.positive_currency_format = p;
      profile.negative_currency_format = n;
      platform::set_locale_profile(profile);
      // For example, p=2 and n=9 give "C  N;-C N".
      EXPECT_EQ(currency_pattern("N"), std::string(positive[p]) + negative[n]) << p << "/" << n;
    }
  }
  // A symbol with a byte above 0xB9 in Windows-1252 is left out.
  profile.positive_currency_format = 0;
  profile.negative_currency_format = 1;
  profile.currency_symbol = "\xC3\x84";  // Ä
  platform::set_locale_profile(profile);
  // Once the symbol is dropped, pattern 0 "C N" leaves " N" and negative pattern 1 "-CN" leaves
  // "-N".
  EXPECT_EQ(currency_pattern("N"), " N;-N");
}

TEST(BIFFRecsTest, StyleBlockOfTheMainWindowFormats) {
  TCellFormats formats;
  formats.Add().Name = "Generale";
  formats.Add().Font.Style = {xfsBold};
  TExcelFont workbook_font;

  // The same two formats are run through both versions. Only the number of workbook-font copies
  // and the XF size differ.
  for (TXLSVersion version : {xls97, xls50}) {
    SCOPED_TRACE(version == xls97 ? "xls97" : "xls50");
    TFontList fonts;
    const std::vector<TBIFFRecord> block = style_block(version, workbook_font, formats, fonts);
    const int copies = version == xls97 ? 4 : 6;
    // The block holds 9 FORMAT records, 16 style XFs plus 2 cell XFs, the copies of the workbook
    // font, the 2 list fonts, 6 STYLE records and 1 PALETTE.
    ASSERT_EQ(block.size(), 9u + 16 + 2 + copies + 2 + 6 + 1);
    std::size_t i = 0;
    for (std::uint16_t number = 50; number <= 58; ++number, ++i) {
      EXPECT_EQ(block[i].Number, kFormat);
      EXPECT_EQ(xls_decoder::u16(bytes_of(block[i].Data), 0), number);
      EXPECT_FALSE(block[i].Direct);
    }
    for (int xf = 0; xf < 18; ++xf, ++i) {
      EXPECT_EQ(block[i].Number, kXF);
      EXPECT_EQ(block[i].Data.size(), version == xls97 ? 20u : 16u);
      // Only the 16 style XFs are Direct. The two cell XFs are not.
      EXPECT_EQ(block[i].Direct, xf < 16) << xf;
    }
    for (int f = 0; f < copies + 2; ++f, ++i) {
      EXPECT_EQ(block[i].Number, kFont);
      EXPECT_FALSE(block[i].Direct);
      // The list fonts follow the copies, and the bold header font comes last. Its weight word at
      // offset 6 is 700, against 400 for the rest.
      const bool bold = f == copies + 1;
      EXPECT_EQ(xls_decoder::u16(bytes_of(block[i].Data), 6), bold ? 700 : 400) << f;
    }
    const char* styles[] = {"10 80 03 FF", "11 80 06 FF", "12 80 04 FF",
                            "13 80 07 FF", "00 80 00 FF", "14 80 05 FF"};
    for (const char* style : styles) {
      EXPECT_EQ(block[i].Number, kStyle);
      EXPECT_TRUE(block[i].Direct);
      EXPECT_EQ(hex(bytes_of(block[i++].Data)), style);
    }
    const TBIFFRecord& palette = block[i];
    EXPECT_EQ(palette.Number, kPalette);
    EXPECT_TRUE(palette.Direct);
    ASSERT_EQ(palette.Data.size(), 226u);
    const std::string data = bytes_of(palette.Data);
    EXPECT_EQ(xls_decoder::u16(data, 0), 56);
    // The palette begins at index 8, so index 8 sits at offset 2 and index 63 at 2 + 4 × 55 = 222.
    // With 56 four-byte entries after the count word, the data is 226 bytes.
    auto entry = [&](int index) { return hex(data.substr(2 + 4 * (index - 8), 4)); };
    EXPECT_EQ(entry(8), "00 00 00 00");
    EXPECT_EQ(entry(10), "FF 00 00 00");
    EXPECT_EQ(entry(47), "E3 E3 E3 00");
    EXPECT_EQ(entry(63), "33 33 33 00");
  }
}

TEST(BIFFRecsTest, StyleXfTables) {
  TFontList fonts;
  // Both versions share one TFontList. With no cell formats, nothing is added to it.
  const auto biff8 = style_block(xls97, TExcelFont{}, TCellFormats{}, fonts);
  const auto biff5 = style_block(xls50, TExcelFont{}, TCellFormats{}, fonts);
  // Nine FORMAT records come first.
  EXPECT_EQ(hex(bytes_of(biff8[9].Data)),
            "00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20");
  // XF 1 uses font 1.
  EXPECT_EQ(hex(bytes_of(biff8[10].Data)),
            "01 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20");
  // XF 4 uses font 2, and XF 5 returns to font 0.
  EXPECT_EQ(hex(bytes_of(biff8[13].Data)),
            "02 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20");
  EXPECT_EQ(hex(bytes_of(biff8[14].Data)),
            "00 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20");
  // XF 15, the default that a negative position maps to, is written with 01 00 rather than F5 FF.
  EXPECT_EQ(hex(bytes_of(biff8[24].Data)),
            "00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20");
  EXPECT_EQ(hex(bytes_of(biff5[9].Data)), "00 00 00 00 F5 FF 20 00 C0 20 00 00 00 00 00 00");
  // In BIFF5, font 2 already appears at XF 3.
  EXPECT_EQ(hex(bytes_of(biff5[12].Data)), "02 00 00 00 F5 FF 20 F4 C0 20 00 00 00 00 00 00");
  EXPECT_EQ(hex(bytes_of(biff5[23].Data)), "00 00 00 00 F5 FF 20 F4 C0 20 00 00 00 00 00 00");
  EXPECT_EQ(hex(bytes_of(biff5[24].Data)), "00 00 00 00 01 00 20 00 C0 20 00 00 00 00 00 00");
  // No cell formats: the workbook font alone, four or six times.
  EXPECT_EQ(biff8.size(), 9u + 16 + 4 + 6 + 1);
  EXPECT_EQ(biff5.size(), 9u + 16 + 6 + 6 + 1);
}

TEST(BIFFRecsTest, FormatRecordsInBothForms) {
  TCellFormats formats;
  formats.Add();
  formats.Add();
  formats.Add().TextFormat = tfPercent;
  TCellFormat& user = formats.Add();
  user.TextFormat = tfUser;
  user.TextFormatUser = "0.0\xC2\xB0";  // a degree sign: Latin-1, one byte
  TFontList fonts;

  const auto biff8 = style_block(xls97, TExcelFont{}, formats, fonts);
  // A BIFF8 FORMAT record holds the number word, a character count word and a 00 flag for 8-bit
  // text. Here that is 0x32 (50) and 4 characters.
  EXPECT_EQ(hex(bytes_of(biff8[0].Data)), "32 00 04 00 00 30 2E 30 30");
  EXPECT_EQ(hex(bytes_of(biff8[6].Data)), "38 00 0A 00 00 64 64 2F 4D 4D 2F 79 79 79 79");
  EXPECT_EQ(hex(bytes_of(biff8[7].Data)), "39 00 05 00 00 48 48 3A 6D 6D");
  EXPECT_EQ(hex(bytes_of(biff8[8].Data)), "3A 00 01 00 00 40");
  // The user format at position 3 is number 62.
  EXPECT_EQ(hex(bytes_of(biff8[9].Data)), "3E 00 04 00 00 30 2E 30 B0");
  // The euro sign lies beyond Latin-1: the code is written in UTF-16.
  EXPECT_EQ(
      hex(bytes_of(biff8[5].Data)),
      "37 00 17 00 01 AC 20 20 00 20 00 23 00 2C 00 23 00 23 00 30 00 2E 00 30 00 30 00 3B 00 "
      "2D 00 AC 20 20 00 23 00 2C 00 23 00 23 00 30 00 2E 00 30 00 30 00");

  const auto biff5 = style_block(xls50, TExcelFont{}, formats, fonts);
  // A BIFF5 FORMAT record has a one-byte length and no flag byte.
  EXPECT_EQ(hex(bytes_of(biff5[0].Data)), "32 00 04 30 2E 30 30");
  // The euro sign is written as the single byte 0x80 in BIFF5.
  EXPECT_EQ(hex(bytes_of(biff5[5].Data)),
            "37 00 17 80 20 20 23 2C 23 23 30 2E 30 30 3B 2D 80 20 23 2C 23 23 30 2E 30 30");
  EXPECT_EQ(hex(bytes_of(biff5[9].Data)), "3E 00 04 30 2E 30 B0");
  // The percent format's XF (position 2) points at format 53.
  EXPECT_EQ(xls_decoder::u16(bytes_of(biff8[9 + 1 + 16 + 2].Data), 2), 53);
}

TEST(BIFFRecsTest, Biff8TextForms) {
  struct Case {
    const char* utf8;
    bool wide;
    std::size_t chars;
    const char* bytes;
  };
  const Case cases[] = {
      {"Rossi", false, 5, "52 6F 73 73 69"},
      {"Nicol\xC3\xB2", false, 6, "4E 69 63 6F 6C F2"},         // ò is Latin-1
      {"10 \xE2\x82\xAC", true, 4, "31 00 30 00 20 00 AC 20"},  // €
      {"l\u2019a", true, 3, "6C 00 19 20 61 00"},               // ’
      {"\xF0\x9F\x98\x80", true, 2, "3D D8 00 DE"},             // beyond 16 bits
  };
  // Text is written with one byte per character when every character fits in Latin-1, and as
  // UTF-16LE otherwise. Chars counts UTF-16 units, so a single emoji counts as 2.
  for (const Case& c : cases) {
    const TBiff8Text text = biff8_text(c.utf8);
    EXPECT_EQ(text.Wide, c.wide) << c.utf8;
    EXPECT_EQ(text.Chars, c.chars) << c.utf8;
    EXPECT_EQ(hex(text.Bytes), c.bytes) << c.utf8;
  }
}

}  // namespace
}  // namespace BIFFRecs
