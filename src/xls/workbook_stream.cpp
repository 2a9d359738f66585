/*
 * Moves a sheet's collected cells into the stream once the globals are over, and reads or patches
 * 32-bit values in the in-memory head after a bounds check.
 */
#include "xls/workbook_stream.h"

#include <stdexcept>

#include "xls/byte_coding.h"

namespace workbook_stream {
namespace {

std::size_t checked(std::uint64_t position, std::size_t size) {
  // All four bytes must lie in the head: with 100 bytes, position 96 passes and 97 throws.
  if (position + 4 > size)
    throw std::logic_error("patch outside the workbook globals");
  return static_cast<std::size_t>(position);
}

}  // namespace

void WorkbookStream::append_cells() {
  if (in_head_) {
    throw std::logic_error("cells before the end of the workbook globals");
  }
  rest_.append(cells_);
  cells_.truncate();
}

std::uint32_t WorkbookStream::read32(std::uint64_t position) const {
  return byte_coding::Decode32(&head_[checked(position, head_.size())]);
}

void WorkbookStream::write32(std::uint64_t position, std::uint32_t value) {
  byte_coding::Encode32(&head_[checked(position, head_.size())], value);
}

}  // namespace workbook_stream
