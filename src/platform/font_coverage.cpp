#include "platform/font_coverage.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kPlane = 0x10000;  // the code points of the BMP

// The big-endian numbers of a font file. A read past the end gives 0, so a
// damaged file maps fewer characters instead of reading outside the file.
class FontBytes {
 public:
  explicit FontBytes(std::string bytes) : bytes_(std::move(bytes)) {}

  bool Has(std::size_t at, std::size_t size) const {
    return at <= bytes_.size() && size <= bytes_.size() - at;
  }
  std::uint32_t U16(std::size_t at) const { return Number(at, 2); }
  std::uint32_t U32(std::size_t at) const { return Number(at, 4); }
  bool TagIs(std::size_t at, const char* tag) const {
    return Has(at, 4) && bytes_.compare(at, 4, tag) == 0;
  }

 private:
  std::uint32_t Number(std::size_t at, std::size_t size) const {
    if (!Has(at, size))
      return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
    return value;
  }

  std::string bytes_;
};

// Where the table `tag` begins (the table directory follows the 12 bytes
// of the offset table, 16 bytes a table); 0 when the font has none.
std::size_t TableOffset(const FontBytes& font, const char* tag) {
  const std::uint32_t tables = font.U16(4);
  for (std::uint32_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * std::size_t{i};
    if (!font.Has(record, 16))
      return 0;
    if (font.TagIs(record, tag))
      return font.U32(record + 8);
  }
  return 0;
}

// Platform 0 is Unicode in every encoding; platform 3 (Windows) is Unicode
// in encodings 1 (BMP) and 10 (full repertoire).
bool IsUnicode(std::uint32_t platform_id, std::uint32_t encoding_id) {
  return platform_id == 0 || (platform_id == 3 && (encoding_id == 1 || encoding_id == 10));
}

// Format 4: segments of consecutive code points, in ascending order, each
// with a delta added to the code point or an offset into an array of glyphs.
void ReadFormat4(const FontBytes& font, std::size_t table, std::vector<bool>& mapped) {
  const std::size_t segments = font.U16(table + 6) / 2;
  const std::size_t ends = table + 14;
  const std::size_t starts = ends + 2 * segments + 2;  // after a reserved pad
  const std::size_t deltas = starts + 2 * segments;
  const std::size_t range_offsets = deltas + 2 * segments;
  if (!font.Has(table, range_offsets + 2 * segments - table))
    return;
  std::uint32_t next = 0;  // segments may not overlap
  for (std::size_t s = 0; s < segments; ++s) {
    const std::uint32_t end = font.U16(ends + 2 * s);
    const std::uint32_t start = font.U16(starts + 2 * s);
    const std::uint32_t delta = font.U16(deltas + 2 * s);
    const std::size_t range_offset = font.U16(range_offsets + 2 * s);
    if (start < next || start > end)
      return;
    for (std::uint32_t c = start; c <= end; ++c) {
      std::uint32_t glyph = 0;
      if (range_offset == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        glyph = font.U16(range_offsets + 2 * s + range_offset + 2 * std::size_t{c - start});
        if (glyph != 0)
          glyph = (glyph + delta) & 0xFFFF;
      }
      if (glyph != 0)
        mapped[c] = true;
    }
    next = end + 1;
  }
}

// Format 12: groups of consecutive code points with consecutive glyphs, in
// ascending order; only their part in the BMP is kept.
void ReadFormat12(const FontBytes& font, std::size_t table, std::vector<bool>& mapped) {
  const std::uint32_t groups = font.U32(table + 12);
  std::uint32_t next = 0;
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::size_t group = table + 16 + 12 * std::size_t{g};
    if (!font.Has(group, 12))
      return;
    const std::uint32_t start = font.U32(group);
    const std::uint32_t end = font.U32(group + 4);
    const std::uint32_t first_glyph = font.U32(group + 8);
    if (start < next || start > end || start >= kPlane)
      return;
    for (std::uint32_t c = start; c <= end && c < kPlane; ++c) {
      if (first_glyph + (c - start) != 0)
        mapped[c] = true;
    }
    next = end + 1;
  }
}

// The characters of the BMP the font maps to a glyph; false when it has no
// Unicode subtable read here.
bool ReadCharacterMap(const FontBytes& font, std::vector<bool>& mapped) {
  const std::size_t cmap = TableOffset(font, "cmap");
  if (cmap == 0)
    return false;
  const std::uint32_t subtables = font.U16(cmap + 2);
  for (std::uint32_t i = 0; i < subtables; ++i) {
    const std::size_t record = cmap + 4 + 8 * std::size_t{i};
    if (!font.Has(record, 8))
      return false;
    if (!IsUnicode(font.U16(record), font.U16(record + 2)))
      continue;
    const std::size_t table = cmap + font.U32(record + 4);
    const std::uint32_t format = font.U16(table);
    if (format == 4) {
      ReadFormat4(font, table, mapped);
      return true;
    }
    if (format == 12) {
      ReadFormat12(font, table, mapped);
      return true;
    }
  }
  return false;
}

}  // namespace

bool FontCoverage::Add(const std::string& font_file) {
  std::ifstream in(font_file, std::ios::binary);
  if (!in)
    return false;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const FontBytes font(std::move(bytes));
  std::vector<bool> mapped(kPlane, false);
  if (!ReadCharacterMap(font, mapped))
    return false;
  if (fonts_ == 0) {
    covered_ = std::move(mapped);
  } else {
    for (std::size_t c = 0; c < kPlane; ++c)
      covered_[c] = covered_[c] && mapped[c];
  }
  ++fonts_;
  return true;
}

bool FontCoverage::Covers(char32_t c) const {
  return fonts_ > 0 && c < kPlane && covered_[c];
}

}  // namespace platform
