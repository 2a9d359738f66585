/*
 * Reads back a compound document a test has written and checks it strictly. Container numbers the
 * 512-byte sectors after the header and records which structure claims each one, so a sector
 * reached twice fails. read_compound_document walks the header's FAT list, the DIFAT chain, the
 * FAT and the directory, then either the mini stream or the regular chain of the single stream.
 * split_records cuts that stream into BIFF records, and read_sst rebuilds the shared strings from
 * an SST record and the continuation records after it. Inconsistencies throw std::runtime_error
 * naming what was found.
 */
#include "xls/xls_decoder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/codepage.h"

namespace xls_decoder {
namespace {

// Sector sizes and the FAT's special values (end of chain, free, FAT sector, DIFAT sector);
// kNoStream marks an absent directory link.
constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kMiniSector = 64;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

void require(bool condition, const std::string& what) {
  if (!condition)
    throw std::runtime_error("compound document: " + what);
}

// Holds a reference to the file, so the string must outlive the Container.
class Container {
 public:
  // The file must be whole sectors, with the header plus at least two: 1536 bytes gives sectors 0
  // and 1, and sector s begins at byte 512 + 512s.
  explicit Container(const std::string& file) : file_(file) {
    require(file.size() >= std::size_t{3} * kSector && file.size() % kSector == 0,
            "size " + std::to_string(file.size()));
    sectors_ = static_cast<std::uint32_t>(file.size() / kSector - 1);
    used_.assign(sectors_, false);
  }

  std::string sector(std::uint32_t s) const {
    require(s < sectors_, "sector " + std::to_string(s) + " beyond the file");
    return file_.substr(kSector + static_cast<std::size_t>(s) * kSector, kSector);
  }

  // Marks a sector as belonging to one structure; no sector may serve two.
  void claim(std::uint32_t s) {
    require(s < sectors_, "sector beyond the file");
    require(!used_[s], "sector " + std::to_string(s) + " used twice");
    used_[s] = true;
  }

  // Each sector is claimed as it is followed, so a chain that loops fails in claim when it comes
  // back to a sector it already took.
  std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& fat) {
    std::vector<std::uint32_t> sectors;
    for (std::uint32_t s = start; s != kEndOfChain;) {
      require(s < fat.size(), "chain leaves the FAT at " + std::to_string(s));
      claim(s);
      sectors.push_back(s);
      s = fat[s];
    }
    return sectors;
  }

  std::uint32_t count() const { return sectors_; }

 private:
  const std::string& file_;
  std::uint32_t sectors_;
  std::vector<bool> used_;
};

// The byte count at 64 includes the terminating zero unit, so an 8-character name gives 18: units
// are read from bytes 0 to 14, and the terminator is at 16.
std::string utf16le_name(const std::string& entry) {
  const std::uint16_t length = u16(entry, 64);
  require(length >= 2 && length <= 64 && length % 2 == 0, "name length");
  std::u16string units;
  for (std::size_t i = 0; i + 2 < length; i += 2)
    units.push_back(static_cast<char16_t>(u16(entry, i)));
  require(u16(entry, length - 2) == 0, "name not terminated");
  return platform::utf16_to_utf8(units);
}

}  // namespace

// Little-endian: bytes 34 12 give 0x1234, and reading past the end throws std::out_of_range.
std::uint16_t u16(const std::string& data, std::size_t at) {
  if (at + 2 > data.size())
    throw std::out_of_range("u16 beyond the data");
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    (static_cast<unsigned char>(data[at + 1]) << 8));
}

std::uint32_t u32(const std::string& data, std::size_t at) {
  return u16(data, at) | (static_cast<std::uint32_t>(u16(data, at + 2)) << 16);
}

double f64(const std::string& data, std::size_t at) {
  const std::uint64_t bits = u32(data, at) | (static_cast<std::uint64_t>(u32(data, at + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Stream read_compound_document(const std::string& f) {
  static const std::string kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  Container c(f);
  require(f.compare(0, 8, kSignature) == 0, "signature");
  // Accepted: version 3, sector shift 9 (512 bytes) and mini-sector shift 6 (64 bytes), with a
  // directory sector count of 0 and a cutoff of 4096.
  require(u16(f, 0x18) == 0x003E && u16(f, 0x1A) == 3, "version");
  require(u16(f, 0x1C) == 0xFFFE && u16(f, 0x1E) == 9 && u16(f, 0x20) == 6, "byte order or shifts");
  require(u32(f, 0x28) == 0 && u32(f, 0x38) == 4096, "directory sectors or cutoff");
  const std::uint32_t fat_count = u32(f, 0x2C);
  const std::uint32_t difat_count = u32(f, 0x48);

  // FAT sectors: 109 in the header, the rest through the DIFAT chain.
  std::vector<std::uint32_t> fat_sectors;
  // The header's 109 slots from 0x4C list the first FAT sectors; slots past the FAT count must be
  // free.
  for (std::uint32_t i = 0; i < 109; ++i) {
    const std::uint32_t s = u32(f, 0x4C + 4 * i);
    if (i < fat_count) {
      fat_sectors.push_back(s);
    } else {
      require(s == kFreeSect, "unused header DIFAT entry");
    }
  }
  std::vector<std::uint32_t> difat_sectors;
  std::uint32_t next = u32(f, 0x44);
  // Each DIFAT sector adds 127 FAT sector numbers and holds the next DIFAT sector at byte 508. A
  // FAT of 120 sectors takes 109 from the header and 11 from one DIFAT sector, whose other 116
  // slots must be free.
  for (std::uint32_t d = 0; d < difat_count; ++d) {
    difat_sectors.push_back(next);
    const std::string sector = c.sector(next);
    for (std::uint32_t i = 0; i < 127; ++i) {
      const std::uint32_t s = u32(sector, 4 * std::size_t{i});
      if (fat_sectors.size() < fat_count) {
        fat_sectors.push_back(s);
      } else {
        require(s == kFreeSect, "unused DIFAT entry");
      }
    }
    next = u32(sector, 508);
  }
  require(next == kEndOfChain, "DIFAT chain end");
  require(fat_sectors.size() == fat_count, "FAT sector count");

  // FAT sectors are claimed before any chain is followed, so a chain that runs through one fails;
  // each gives 128 entries.
  std::vector<std::uint32_t> fat;
  for (std::uint32_t s : fat_sectors) {
    c.claim(s);
    const std::string sector = c.sector(s);
    for (std::uint32_t i = 0; i < 128; ++i)
      fat.push_back(u32(sector, 4 * std::size_t{i}));
  }
  require(fat.size() >= c.count(), "FAT shorter than the file");
  // The FAT must mark its own sectors and the DIFAT sectors, and must list nothing past the file's
  // last sector.
  for (std::uint32_t s : fat_sectors)
    require(fat[s] == kFatSect, "FAT sector not marked");
  for (std::uint32_t s : difat_sectors) {
    c.claim(s);
    require(fat[s] == kDifSect, "DIFAT sector not marked");
  }
  for (std::size_t s = c.count(); s < fat.size(); ++s)
    require(fat[s] == kFreeSect, "FAT beyond the file");

  std::string directory;
  for (std::uint32_t s : c.chain(u32(f, 0x30), fat))
    directory += c.sector(s);

  Stream result;
  std::vector<std::string> entries;
  // The directory is read in 128-byte entries, four to a sector; byte 66 is the type, and the
  // first entry must be the root (5).
  for (std::size_t at = 0; at + 128 <= directory.size(); at += 128)
    entries.push_back(directory.substr(at, 128));
  require(!entries.empty() && entries[0][66] == 5, "root entry");
  for (const std::string& e : entries) {
    // An unused entry (type 0) must link nowhere, and every other entry's name goes into
    // entry_names in directory order.
    if (e[66] == 0) {
      require(u32(e, 68) == kNoStream && u32(e, 72) == kNoStream && u32(e, 76) == kNoStream,
              "unused entry links");
      continue;
    }
    result.entry_names.push_back(utf16le_name(e));
  }
  const std::string& root = entries[0];
  // The root's link at 76 is taken as its child, which must be a stream (type 2) with no links of
  // its own, so one stream is all the root holds.
  const std::uint32_t child = u32(root, 76);
  require(child < entries.size() && entries[child][66] == 2, "root child is not a stream");
  const std::string& stream = entries[child];
  require(
      u32(stream, 68) == kNoStream && u32(stream, 72) == kNoStream && u32(stream, 76) == kNoStream,
      "stream entry links");
  result.name = utf16le_name(stream);
  const std::uint64_t size =
      u32(stream, 120) | (static_cast<std::uint64_t>(u32(stream, 124)) << 32);

  // Below 4096 bytes the stream lives in 64-byte mini sectors. The root chains the mini stream
  // from its byte 116 and records its used size at byte 120.
  if (size < 4096) {
    std::string mini_stream;
    for (std::uint32_t s : c.chain(u32(root, 116), fat))
      mini_stream += c.sector(s);
    require(u32(root, 120) <= mini_stream.size(), "mini stream size");
    std::vector<std::uint32_t> mini_fat;
    const auto mini_fat_sectors = c.chain(u32(f, 0x3C), fat);
    require(mini_fat_sectors.size() == u32(f, 0x40), "mini FAT sector count");
    for (std::uint32_t s : mini_fat_sectors) {
      const std::string sector = c.sector(s);
      for (std::uint32_t i = 0; i < 128; ++i)
        mini_fat.push_back(u32(sector, 4 * std::size_t{i}));
    }
    // seen catches a loop in the mini FAT. Mini sector m covers bytes 64m to 64m+63, so m = 2
    // needs a mini stream size of at least 192.
    std::set<std::uint32_t> seen;
    for (std::uint32_t m = u32(stream, 116); m != kEndOfChain; m = mini_fat.at(m)) {
      require(seen.insert(m).second, "mini chain loops");
      require((m + 1) * kMiniSector <= u32(root, 120), "mini sector beyond the mini stream");
      result.bytes += mini_stream.substr(std::size_t{m} * kMiniSector, kMiniSector);
    }
  } else {
    // A large stream needs no mini FAT, but the header's mini FAT start must be end of chain
    // unless mini FAT sectors are counted.
    require(u32(f, 0x3C) == kEndOfChain || u32(f, 0x40) > 0, "mini FAT start");
    const auto sectors = c.chain(u32(stream, 116), fat);
    // The chain must fit the size exactly: 4097 bytes need (4097 + 511) / 512 = 9 sectors.
    require(sectors.size() == (size + kSector - 1) / kSector, "stream chain length");
    for (std::uint32_t s : sectors)
      result.bytes += c.sector(s);
  }
  require(result.bytes.size() >= size, "stream shorter than its size");
  result.bytes.resize(static_cast<std::size_t>(size));
  return result;
}

std::vector<Record> split_records(const std::string& stream) {
  std::vector<Record> records;
  // Each record is a 4-byte header (number, then data length) followed by its data, so a length of
  // 10 at offset 0 puts the next record at 14.
  for (std::size_t at = 0; at < stream.size();) {
    if (at + 4 > stream.size())
      throw std::runtime_error("record header cut at " + std::to_string(at));
    Record r;
    r.offset = at;
    r.number = u16(stream, at);
    const std::uint16_t length = u16(stream, at + 2);
    if (at + 4 + length > stream.size())
      throw std::runtime_error("record data cut at " + std::to_string(at));
    r.data = stream.substr(at + 4, length);
    records.push_back(r);
    at += 4 + length;
  }
  return records;
}

std::vector<std::string> read_sst(const std::vector<Record>& records, std::size_t sst_index,
                                  std::size_t* split_strings) {
  if (split_strings != nullptr)
    *split_strings = 0;
  if (records.at(sst_index).number != 0x00FC)
    throw std::runtime_error("not an SST record");
  // The SST's data and the data of each 0x003C record directly after it form the blocks that
  // strings are read across, in order.
  std::vector<std::string> blocks{records[sst_index].data};
  for (std::size_t i = sst_index + 1; i < records.size() && records[i].number == 0x003C; ++i) {
    blocks.push_back(records[i].data);
  }
  // Offset 4 holds the number of unique strings; the first string starts at 8, after the two
  // counts.
  const std::uint32_t unique = u32(blocks[0], 4);
  std::size_t block = 0;
  std::size_t pos = 8;
  std::vector<std::string> strings;
  for (std::uint32_t n = 0; n < unique; ++n) {
    // Readers begin the first string inside the SST record itself.
    if (n == 0 && pos == blocks[0].size())
      throw std::runtime_error("no string in the SST record");
    // A string head may start at the top of the next block, with no leading flags byte there.
    if (pos == blocks[block].size()) {
      if (++block == blocks.size())
        throw std::runtime_error("SST ends early");
      pos = 0;
    }
    // The 3-byte head is a 16-bit character count and a flags byte: 0 means one byte per
    // character, 1 means two, and any other value is refused.
    if (pos + 3 > blocks[block].size())
      throw std::runtime_error("string head split");
    std::size_t left = u16(blocks[block], pos);
    const unsigned char flags = static_cast<unsigned char>(blocks[block][pos + 2]);
    if (flags > 1)
      throw std::runtime_error("unexpected string flags");
    pos += 3;
    std::u16string units;
    bool continued = false;
    while (left > 0) {
      const std::size_t unit = flags ? 2 : 1;
      // room counts the whole characters left in the block. For 5 characters with flags 1 and 4
      // bytes left, 2 are taken here; the next block must then begin with 1, and the other 3 are
      // read from its byte 1.
      const std::size_t room = (blocks[block].size() - pos) / unit;
      if (room == 0) {
        if (pos != blocks[block].size())
          throw std::runtime_error("character split");
        if (++block == blocks.size())
          throw std::runtime_error("SST ends inside a string");
        // Readers decode each piece on its own.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
          throw std::runtime_error("surrogate pair split");
        if (blocks[block].empty() || static_cast<unsigned char>(blocks[block][0]) != flags) {
          throw std::runtime_error("continuation without the string's flags byte");
        }
        pos = 1;
        continued = true;
        continue;
      }
      const std::size_t take = std::min(room, left);
      for (std::size_t i = 0; i < take; ++i) {
        units.push_back(
            unit == 2 ? static_cast<char16_t>(u16(blocks[block], pos + 2 * i))
                      : static_cast<char16_t>(static_cast<unsigned char>(blocks[block][pos + i])));
      }
      pos += take * unit;
      left -= take;
    }
    if (continued && split_strings != nullptr)
      ++*split_strings;
    strings.push_back(platform::utf16_to_utf8(units));
  }
  // Every block must be consumed exactly, with no block after the last string and no bytes left in
  // the last one.
  if (block + 1 != blocks.size() || pos != blocks[block].size()) {
    throw std::runtime_error("SST records longer than their strings");
  }
  return strings;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hex(const std::string& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty())
      out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Parses whitespace-separated base-16 tokens, so it reverses hex: "0A FF" gives two bytes.
std::string unhex(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte)
    out += static_cast<char>(std::stoi(byte, nullptr, 16));
  return out;
}

}  // namespace xls_decoder
