// The Microsoft Compound File Binary container (version 3, 512-byte sectors)
// around one stream in the root storage, as an .xls workbook needs.
//
// The file is laid out so that the stream can be written straight through:
// the header sector, then the stream's bytes from offset 512 (a stream under
// 4096 bytes lives in the mini stream, which starts there too), then the
// tables: mini FAT, directory, FAT and, beyond 109 FAT sectors, DIFAT.
#ifndef VACCINAZIONI_XLS_COMPOUND_DOCUMENT_H_
#define VACCINAZIONI_XLS_COMPOUND_DOCUMENT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace compound_document {

inline constexpr std::uint32_t kSectorSize = 512;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::uint32_t kHeaderDifatEntries = 109;

// Special FAT values.
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// The sectors of a compound file whose root storage holds one stream.
class SingleStreamFile {
 public:
  // `name`: the stream's name (ASCII, at most 31 characters). Raises
  // std::length_error when the file would exceed the format's 2 GB.
  SingleStreamFile(std::string_view name, std::uint64_t stream_size);

  // The 512-byte header; the stream's bytes follow it.
  std::string header() const;

  // Everything after the stream's bytes: the padding of its last sector and
  // the tables, one sector at a time.
  void write_trailer(platform::ByteSink& out) const;

  std::uint64_t file_size() const;

 private:
  std::uint32_t sector_count() const;
  std::uint32_t fat_entry(std::uint32_t sector) const;
  std::string directory_sector() const;

  std::string name_;
  std::uint64_t stream_size_;
  bool mini_;                   // the stream lives in the mini stream
  std::uint32_t mini_sectors_;  // 64-byte sectors of the mini stream
  std::uint32_t data_sectors_;  // sectors of the stream (or of the mini stream)
  std::uint32_t mini_fat_sectors_;
  std::uint32_t fat_sectors_;
  std::uint32_t difat_sectors_;
  // First sector of each table; data starts at sector 0.
  std::uint32_t first_mini_fat_;
  std::uint32_t directory_;
  std::uint32_t first_fat_;
  std::uint32_t first_difat_;
};

}  // namespace compound_document

#endif  // VACCINAZIONI_XLS_COMPOUND_DOCUMENT_H_
