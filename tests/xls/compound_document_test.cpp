// The compound document around a workbook stream: one stream of any size
// reads back, and what the format cannot hold is refused.
#include "xls/compound_document.h"

#include <gtest/gtest.h>

#include "xls/xls_decoder.h"

namespace compound_document {
namespace {

// The largest stream whose FAT fits in the 109 sectors the header lists:
// 13842 data sectors, the directory and 109 FAT sectors make 109 x 128.
constexpr std::size_t kLargestWithoutDifat = std::size_t{13842} * 512;

class MemorySink : public platform::ByteSink {
 public:
  void write(const void* data, std::size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
  }
  std::string bytes;
};

std::string sample_stream(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 31 + i / 251) % 253);
  return s;
}

TEST(CompoundDocumentTest, OneStreamOfAnySizeReadsBack) {
  // Around the mini-stream cutoff, sector boundaries, the second FAT sector
  // (after 126 data sectors), and around the 109 FAT sectors the header can
  // list, beyond which DIFAT sectors begin.
  const std::size_t sizes[] = {0,
                               1,
                               64,
                               65,
                               4095,
                               4096,
                               4097,
                               64'512,
                               64'513,
                               153'600,
                               153'601,
                               kLargestWithoutDifat,
                               kLargestWithoutDifat + 1,
                               8'000'000};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string stream = sample_stream(size);
    const SingleStreamFile file("Workbook", size);
    MemorySink sink;
    const std::string header = file.header();
    ASSERT_EQ(header.size(), kSectorSize);
    sink.write(header.data(), header.size());
    sink.write(stream.data(), stream.size());
    file.write_trailer(sink);
    ASSERT_EQ(sink.bytes.size(), file.file_size());

    const xls_decoder::Stream read = xls_decoder::read_compound_document(sink.bytes);
    EXPECT_EQ(read.entry_names, (std::vector<std::string>{"Root Entry", "Workbook"}));
    EXPECT_EQ(read.name, "Workbook");
    EXPECT_TRUE(read.bytes == stream);
    const std::uint32_t fat_sectors = xls_decoder::u32(sink.bytes, 0x2C);
    const std::uint32_t difat_sectors = xls_decoder::u32(sink.bytes, 0x48);
    EXPECT_EQ(fat_sectors > 1, size > 64'512);
    EXPECT_EQ(fat_sectors > 109, size > kLargestWithoutDifat);
    EXPECT_EQ(difat_sectors > 0, size > kLargestWithoutDifat);
    // A small stream lives in the mini stream, which has a mini FAT.
    EXPECT_EQ(xls_decoder::u32(sink.bytes, 0x40) > 0, size > 0 && size < kMiniStreamCutoff);
  }
}

TEST(CompoundDocumentTest, RefusesWhatTheFormatCannotHold) {
  EXPECT_THROW(SingleStreamFile("Book", 0x80000000ull), std::length_error);
  EXPECT_THROW(SingleStreamFile(std::string(32, 'x'), 10), std::length_error);
  EXPECT_NO_THROW(SingleStreamFile("Book", 0x7E000000ull));
}

}  // namespace
}  // namespace compound_document
