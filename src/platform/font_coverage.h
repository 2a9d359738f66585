// The characters that a set of TrueType fonts can all draw, read from the
// character map (the 'cmap' table) of each font file.
//
// Only the Basic Multilingual Plane (U+0000 to U+FFFF) is kept: the PDFs
// never print a character beyond it (fo_engine.h says why). A font's map is
// read from its Unicode subtable in format 4 (the BMP by segments) or 12
// (groups of code points); a character whose glyph is 0, the "missing
// glyph", is not drawn.
#ifndef VACCINAZIONI_PLATFORM_FONT_COVERAGE_H_
#define VACCINAZIONI_PLATFORM_FONT_COVERAGE_H_

#include <string>
#include <vector>

namespace platform {

class FontCoverage {
 public:
  // Narrows the coverage to the characters the font file maps to a glyph.
  // False, with the coverage as it was, when the file cannot be read or
  // holds no Unicode character map in format 4 or 12.
  bool Add(const std::string& font_file);

  // True when at least one font was added and every font added draws `c`.
  bool Covers(char32_t c) const;

  // The number of fonts added.
  int fonts() const { return fonts_; }

 private:
  std::vector<bool> covered_;  // by code point, U+0000 to U+FFFF
  int fonts_ = 0;
};

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_FONT_COVERAGE_H_
