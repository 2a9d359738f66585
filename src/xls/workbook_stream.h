// The BIFF record stream of a workbook while it is written.
//
// The globals up to the place of the shared string table are small and get
// patched later (the sheet offsets of BOUNDSHEET), so they stay in memory;
// every byte after that place goes to an unnamed temporary file as it comes.
// The cells of the sheet being written are collected in a second temporary
// file until the sheet is assembled, so that its column widths, which a
// caller may set at any time, can go before them. Memory therefore does not
// grow with the number of cells.
#ifndef VACCINAZIONI_XLS_WORKBOOK_STREAM_H_
#define VACCINAZIONI_XLS_WORKBOOK_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/output_file.h"

namespace workbook_stream {

class WorkbookStream {
 public:
  // The temporary files go beside `target`, the workbook's file name.
  explicit WorkbookStream(const std::string& target)
      : rest_(target, platform::OutputFile::Kind::kUnnamed),
        cells_(target, platform::OutputFile::Kind::kUnnamed) {}

  void write(const void* data, std::size_t size) {
    if (collecting_cells_) {
      cells_.write(data, size);
    } else if (in_head_) {
      head_.append(static_cast<const char*>(data), size);
    } else {
      rest_.write(data, size);
    }
  }

  // Ends the in-memory part: later bytes go to the temporary file.
  void end_head() { in_head_ = false; }

  // Later bytes are the cells of a sheet, collected aside.
  void begin_cells() { collecting_cells_ = true; }
  // Later bytes go to the stream again; the cells collected wait for
  // append_cells.
  void end_cells() { collecting_cells_ = false; }
  // The cells collected go to the stream, and the collection starts empty.
  void append_cells();

  // Position of the next byte of the stream (outside the collected cells).
  std::uint64_t position() const { return head_.size() + rest_.size(); }

  // 32-bit value at `position`, which must lie in the in-memory part.
  std::uint32_t read32(std::uint64_t position) const;
  void write32(std::uint64_t position, std::uint32_t value);

  const std::string& head() const { return head_; }
  platform::OutputFile& rest() { return rest_; }

 private:
  std::string head_;
  bool in_head_ = true;
  bool collecting_cells_ = false;
  platform::OutputFile rest_;
  platform::OutputFile cells_;
};

}  // namespace workbook_stream

#endif  // VACCINAZIONI_XLS_WORKBOOK_STREAM_H_
