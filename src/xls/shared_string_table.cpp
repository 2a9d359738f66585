/*
 * Builds the xls97 shared string table. add keeps each distinct string once, indexed in order of
 * first appearance, and sizes it at once through a RecordSizer so size() is known before anything
 * is written. write replays the same placement with a fresh RecordSizer. It emits the SST record
 * and its CONTINUE records with the lengths found during sizing, then checks that the replay ended
 * where sizing did.
 */
#include "xls/shared_string_table.h"

#include <stdexcept>

#include "xls/BIFFRecs.h"
#include "xls/byte_coding.h"
#include "xls/record_numbers.h"

namespace shared_string_table {
namespace {

constexpr std::size_t kStringHead = 3;  // character count (16-bit) and flags byte
constexpr std::size_t kFlagsByte = 1;
constexpr std::size_t kCounts = 8;  // total and unique, at the head of the SST record

// Every record begins with a 4-byte header: its number, then its data length.
void write_header(platform::ByteSink& out, std::uint16_t number, std::uint32_t length) {
  unsigned char header[4];
  byte_coding::Encode16(header, number);
  byte_coding::Encode16(header + 2, length);
  out.write(header, sizeof header);
}

void write32(platform::ByteSink& out, std::uint32_t v) {
  unsigned char bytes[4];
  byte_coding::Encode32(bytes, v);
  out.write(bytes, sizeof bytes);
}

}  // namespace

// Stores the data length of the record just finished and starts an empty one.
void RecordSizer::close_record() {
  closed_.push_back(static_cast<std::uint32_t>(fill_));
  fill_ = 0;
}

// Calls piece once per fragment with whether it starts a new record, its first character and its
// character count.
void RecordSizer::place(const BIFFRecs::TBiff8Text& text,
                        const std::function<void(bool, std::size_t, std::size_t)>& piece) {
  const std::size_t units = text.Chars;
  const std::size_t unit_size = text.Wide ? 2 : 1;
  // The SST record holding only the two counts is never closed: the first
  // string begins there even when it must be split.
  const bool nothing_placed = closed_.empty() && fill_ == kCounts;
  bool fresh = false;
  // A string that does not fit whole starts a new record. For example, with a limit of 8224 and
  // fill 8200, a 30-character narrow string needs 8233 bytes and so moves on.
  if (fill_ + kStringHead + units * unit_size > max_record_ && !nothing_placed) {
    close_record();
    fresh = true;
  }
  // The head and as many whole characters as the record holds; a string
  // that fits is never split.
  std::size_t count = BIFFRecs::whole_units(
      text, 0, std::min(units, (max_record_ - fill_ - kStringHead) / unit_size));
  piece(fresh, 0, count);
  fill_ += kStringHead + count * unit_size;
  total_ += kStringHead + count * unit_size;
  std::size_t done = count;
  // Each further fragment opens a CONTINUE record, which starts with a flags byte and no character
  // count.
  while (done < units) {
    close_record();
    count = BIFFRecs::whole_units(text, done,
                                  std::min(units - done, (max_record_ - kFlagsByte) / unit_size));
    piece(true, done, count);
    fill_ = kFlagsByte + count * unit_size;
    total_ += fill_;
    done += count;
  }
}

// A repeated string returns its first index and adds nothing to the size.
std::uint32_t SharedStringTable::add(std::string_view utf8) {
  if (auto found = index_.find(utf8); found != index_.end())
    return found->second;
  const auto index = static_cast<std::uint32_t>(order_.size());
  auto inserted = index_.emplace(std::string(utf8), index).first;
  order_.push_back(&inserted->first);
  const BIFFRecs::TBiff8Text text = BIFFRecs::biff8_text(utf8);
  // Only the sizing matters here, so the fragments are ignored.
  sizer_.place(text, [](bool, std::size_t, std::size_t) {});
  return index;
}

std::uint64_t SharedStringTable::size() const {
  // The record being filled is closed when the table is written.
  const std::uint64_t records = sizer_.closed_records().size() + 1;
  // Each record adds a 4-byte header to the data bytes counted by the sizer.
  return sizer_.total() + 4 * records;
}

void SharedStringTable::write(platform::ByteSink& out) const {
  std::vector<std::uint32_t> lengths = sizer_.closed_records();
  // The record still being filled is the last one written, with the length it has reached.
  lengths.push_back(static_cast<std::uint32_t>(sizer_.fill()));
  std::size_t next = 0;
  // The first length includes the 8 bytes of the two counts.
  write_header(out, record_numbers::kSST, lengths[next++]);
  write32(out, count());  // total
  write32(out, count());  // unique

  // Given the same strings, order and limit, the fresh sizer makes the same splits as sizing did.
  RecordSizer replay(max_record_);
  for (const std::string* s : order_) {
    const BIFFRecs::TBiff8Text text = BIFFRecs::biff8_text(*s);
    const std::size_t unit = text.Wide ? 2 : 1;
    const unsigned char flags = text.Wide ? 0x01 : 0x00;
    replay.place(text, [&](bool starts_record, std::size_t first, std::size_t n) {
      // The CONTINUE header takes the next length recorded at sizing.
      if (starts_record)
        write_header(out, record_numbers::kContinue, lengths.at(next++));
      if (first == 0) {
        unsigned char head[3];
        byte_coding::Encode16(head, static_cast<std::uint32_t>(text.Chars));
        head[2] = flags;
        out.write(head, sizeof head);
      } else {
        out.write(&flags, 1);
      }
      out.write(text.Bytes.data() + first * unit, n * unit);
    });
  }
  // Raises when the records written differ in count or bytes from those sized, since size() has
  // already been relied on.
  if (next != lengths.size() || replay.total() != sizer_.total()) {
    throw std::logic_error("shared string table written unlike its sizing");
  }
}

}  // namespace shared_string_table
