/*
 * Lays out a compound file around one stream so the stream can be written straight through without
 * a table in memory. The constructor derives every count and table position from the stream's size
 * alone: data from sector 0, then mini FAT, one directory sector, FAT and DIFAT. fat_entry
 * recomputes any FAT entry from that layout. The caller must write header(), then exactly
 * stream_size bytes, then write_trailer(); the trailer's padding assumes that byte count.
 */
#include "xls/compound_document.h"

#include <stdexcept>
#include <vector>

#include "xls/byte_coding.h"

namespace compound_document {
namespace {

// 128 entries of 32 bits fill one 512-byte sector.
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
// Four entries fill the single directory sector that directory_sector builds.
constexpr std::uint32_t kDirectoryEntrySize = 128;
// A 512-byte-sector file must stay below 2 GB.
constexpr std::uint64_t kMaxFileSize = 0x80000000ull;

// Rounds up. For example, 1000 bytes in 64-byte units gives 16. The narrowing cast holds because
// sizes are capped below 2 GB.
std::uint32_t ceil_div(std::uint64_t value, std::uint64_t unit) {
  return static_cast<std::uint32_t>((value + unit - 1) / unit);
}

// Writes into a string already sized, so `at` plus 2 (or 4 for put32) must lie within it.
void put16(std::string& s, std::size_t at, std::uint32_t v) {
  byte_coding::Encode16(&s[at], v);
}

void put32(std::string& s, std::size_t at, std::uint32_t v) {
  byte_coding::Encode32(&s[at], v);
}

// A sector filled with 32-bit entries.
class EntrySector {
 public:
  // Callers pass kFreeSect, so every slot they do not set reads as free.
  explicit EntrySector(std::uint32_t fill) : bytes_(kSectorSize, '\0') {
    for (std::uint32_t i = 0; i < kEntriesPerSector; ++i)
      set(i, fill);
  }
  void set(std::uint32_t index, std::uint32_t value) {
    put32(bytes_, 4 * std::size_t{index}, value);
  }
  void write_to(platform::ByteSink& out) const { out.write(bytes_.data(), bytes_.size()); }

 private:
  std::string bytes_;
};

// One 128-byte directory entry. Unused entries are all zero except the three
// links, which say "no entry".
std::string directory_entry(std::string_view name, std::uint8_t type, std::uint32_t child,
                            std::uint32_t start, std::uint64_t size) {
  // Each name byte is widened to one 16-bit unit, so only ASCII names come out as the same
  // characters.
  std::string entry(kDirectoryEntrySize, '\0');
  for (std::size_t i = 0; i < name.size(); ++i)
    put16(entry, 2 * i, static_cast<unsigned char>(name[i]));
  // Type 0 marks an unused entry: it keeps a zero name length, colour, start and size.
  if (type != 0) {
    // For example, a stream named "Workbook" (8 characters) gives 18 bytes.
    put16(entry, 64, static_cast<std::uint32_t>(2 * (name.size() + 1)));  // with the final null
    entry[66] = static_cast<char>(type);
    entry[67] = 1;  // black: a tree of one node
  }
  put32(entry, 68, kNoStream);  // left sibling
  put32(entry, 72, kNoStream);  // right sibling
  // The root passes 1, the stream's entry; the stream and unused entries pass kNoStream.
  put32(entry, 76, child);
  if (type != 0) {
    // For the root, this is the mini stream's first sector; for the stream, its first data or mini
    // sector.
    put32(entry, 116, start);
    // The 64-bit size goes in as two little-endian 32-bit halves.
    put32(entry, 120, static_cast<std::uint32_t>(size));
    put32(entry, 124, static_cast<std::uint32_t>(size >> 32));
  }
  return entry;
}

constexpr std::uint8_t kStreamObject = 2;
constexpr std::uint8_t kRootStorage = 5;

}  // namespace

// A stream under 4096 bytes goes into the mini stream, including an empty one.
SingleStreamFile::SingleStreamFile(std::string_view name, std::uint64_t stream_size)
    : name_(name), stream_size_(stream_size), mini_(stream_size < kMiniStreamCutoff) {
  // 31 UTF-16 characters plus the terminating null fill the 64-byte name field.
  if (name_.size() > 31)
    throw std::length_error("stream name longer than 31 characters");
  // Checked before the layout arithmetic, which counts sectors in 32 bits.
  if (stream_size_ >= kMaxFileSize)
    throw std::length_error("workbook larger than 2 GB");
  // For example, a 1000-byte stream takes 16 mini sectors (1024 bytes), which fill 2 data sectors,
  // plus 1 mini FAT sector.
  if (mini_) {
    mini_sectors_ = ceil_div(stream_size_, kMiniSectorSize);
    data_sectors_ =
        ceil_div(static_cast<std::uint64_t>(mini_sectors_) * kMiniSectorSize, kSectorSize);
    mini_fat_sectors_ = ceil_div(mini_sectors_, kEntriesPerSector);
  } else {
    mini_sectors_ = 0;
    // For example, a 10000-byte stream takes 20 sectors.
    data_sectors_ = ceil_div(stream_size_, kSectorSize);
    mini_fat_sectors_ = 0;
  }
  // The mini FAT starts right after the data, so data_sectors_ equals first_mini_fat_. fat_entry
  // relies on this.
  first_mini_fat_ = data_sectors_;
  directory_ = first_mini_fat_ + mini_fat_sectors_;
  first_fat_ = directory_ + 1;

  // The FAT maps every sector, its own and those of the DIFAT included.
  const std::uint32_t others = directory_ + 1;
  // Searches for the smallest FAT that maps the data, mini FAT and directory sectors as well as
  // its own sectors and the DIFAT's. For the 10000-byte stream, others is 21 and one FAT sector
  // (128 entries) already suffices.
  fat_sectors_ = 1;
  for (;;) {
    // The header holds 109 FAT numbers and each DIFAT sector 127 more. For example, 110 FAT
    // sectors need 1 DIFAT sector.
    difat_sectors_ = fat_sectors_ > kHeaderDifatEntries
                         ? ceil_div(fat_sectors_ - kHeaderDifatEntries, kEntriesPerSector - 1)
                         : 0;
    if (static_cast<std::uint64_t>(fat_sectors_) * kEntriesPerSector >=
        static_cast<std::uint64_t>(others) + fat_sectors_ + difat_sectors_) {
      break;
    }
    ++fat_sectors_;
  }
  first_difat_ = first_fat_ + fat_sectors_;
  // Checked again once the tables are counted, since they add to the size.
  if (file_size() > kMaxFileSize)
    throw std::length_error("workbook larger than 2 GB");
}

// Counts from sector 0, so the header sector is not included.
std::uint32_t SingleStreamFile::sector_count() const {
  return first_difat_ + difat_sectors_;
}

std::uint64_t SingleStreamFile::file_size() const {
  // One extra sector is added for the header. For example, the 10000-byte stream gives 20 data
  // sectors, 1 directory sector and 1 FAT sector, so (1 + 22) × 512 = 11776 bytes.
  return static_cast<std::uint64_t>(kSectorSize) * (1 + sector_count());
}

std::string SingleStreamFile::header() const {
  std::string h(kSectorSize, '\0');
  static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (std::size_t i = 0; i < sizeof kSignature; ++i)
    h[i] = static_cast<char>(kSignature[i]);
  put16(h, 0x18, 0x003E);  // minor version
  put16(h, 0x1A, 0x0003);  // major version: 512-byte sectors
  put16(h, 0x1C, 0xFFFE);  // little-endian
  put16(h, 0x1E, 9);       // sector shift
  put16(h, 0x20, 6);       // mini sector shift
  put32(h, 0x2C, fat_sectors_);
  put32(h, 0x30, directory_);
  put32(h, 0x38, kMiniStreamCutoff);
  // Without a mini FAT the start field holds end of chain.
  put32(h, 0x3C, mini_fat_sectors_ > 0 ? first_mini_fat_ : kEndOfChain);
  put32(h, 0x40, mini_fat_sectors_);
  put32(h, 0x44, difat_sectors_ > 0 ? first_difat_ : kEndOfChain);
  put32(h, 0x48, difat_sectors_);
  // Only the first 109 FAT sector numbers fit here; the rest go in DIFAT sectors.
  for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i) {
    put32(h, 0x4C + 4 * i, i < fat_sectors_ ? first_fat_ + i : kFreeSect);
  }
  return h;
}

// Each sector's entry comes from its region. Data and mini FAT sectors chain to the next one, and
// the last of each region ends its chain. For example, with 2 data sectors entry 0 gives 1 and
// entry 1 gives end of chain. Slots past the last sector read as free.
std::uint32_t SingleStreamFile::fat_entry(std::uint32_t sector) const {
  if (sector < data_sectors_)
    return sector + 1 < data_sectors_ ? sector + 1 : kEndOfChain;
  // This range is the mini FAT, since it begins where the data ends.
  if (sector < directory_)
    return sector + 1 < directory_ ? sector + 1 : kEndOfChain;
  if (sector == directory_)
    return kEndOfChain;
  if (sector < first_difat_)
    return kFatSect;
  if (sector < sector_count())
    return kDifSect;
  return kFreeSect;
}

std::string SingleStreamFile::directory_sector() const {
  // An empty stream has no sectors, so both entries then start at end of chain.
  const bool has_mini = mini_ && mini_sectors_ > 0;
  const bool has_data = !mini_ && data_sectors_ > 0;
  std::string sector;
  // The root's size is the mini stream in whole mini sectors (1024 for a 1000-byte stream), or 0
  // when there is no mini stream.
  sector += directory_entry("Root Entry", kRootStorage, 1, has_mini ? 0 : kEndOfChain,
                            static_cast<std::uint64_t>(mini_sectors_) * kMiniSectorSize);
  sector += directory_entry(name_, kStreamObject, kNoStream, has_mini || has_data ? 0 : kEndOfChain,
                            stream_size_);
  // Two unused entries complete the 512-byte sector.
  sector += directory_entry("", 0, kNoStream, 0, 0);
  sector += directory_entry("", 0, kNoStream, 0, 0);
  return sector;
}

void SingleStreamFile::write_trailer(platform::ByteSink& out) const {
  // The stream (or the mini stream holding it) fills whole sectors.
  const std::uint64_t data_bytes = static_cast<std::uint64_t>(data_sectors_) * kSectorSize;
  // For example, a 1000-byte stream in a 1024-byte mini stream gets 24 bytes of padding.
  const std::string padding(static_cast<std::size_t>(data_bytes - stream_size_), '\0');
  out.write(padding.data(), padding.size());

  // Mini sectors chain consecutively; the slots beyond the last one stay free.
  for (std::uint32_t s = 0; s < mini_fat_sectors_; ++s) {
    EntrySector mini_fat(kFreeSect);
    for (std::uint32_t i = 0; i < kEntriesPerSector; ++i) {
      const std::uint32_t mini_sector = s * kEntriesPerSector + i;
      if (mini_sector >= mini_sectors_)
        break;
      mini_fat.set(i, mini_sector + 1 < mini_sectors_ ? mini_sector + 1 : kEndOfChain);
    }
    mini_fat.write_to(out);
  }

  const std::string directory = directory_sector();
  out.write(directory.data(), directory.size());

  // FAT sectors are written whole; slots past the last sector come out free from fat_entry.
  for (std::uint32_t s = 0; s < fat_sectors_; ++s) {
    EntrySector fat(kFreeSect);
    for (std::uint32_t i = 0; i < kEntriesPerSector; ++i) {
      fat.set(i, fat_entry(s * kEntriesPerSector + i));
    }
    fat.write_to(out);
  }

  // Each DIFAT sector lists 127 FAT sectors beyond the header's 109 and ends
  // with the number of the next DIFAT sector.
  for (std::uint32_t s = 0; s < difat_sectors_; ++s) {
    EntrySector difat(kFreeSect);
    // The last slot is kept for the link to the next DIFAT sector.
    for (std::uint32_t i = 0; i + 1 < kEntriesPerSector; ++i) {
      // For example, the first slot of DIFAT sector 0 is FAT sector 109.
      const std::uint32_t fat = kHeaderDifatEntries + s * (kEntriesPerSector - 1) + i;
      if (fat < fat_sectors_)
        difat.set(i, first_fat_ + fat);
    }
    difat.set(kEntriesPerSector - 1, s + 1 < difat_sectors_ ? first_difat_ + s + 1 : kEndOfChain);
    difat.write_to(out);
  }
}

}  // namespace compound_document
