#include "xls/workbook_stream.h"

#include <stdexcept>

namespace workbook_stream {
namespace {

std::size_t checked(std::uint64_t position, std::size_t size) {
  if (position + 4 > size)
    throw std::logic_error("patch outside the workbook globals");
  return static_cast<std::size_t>(position);
}

}  // namespace

std::uint32_t WorkbookStream::read32(std::uint64_t position) const {
  const std::size_t at = checked(position, head_.size());
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(head_[at + i]);
  return value;
}

void WorkbookStream::write32(std::uint64_t position, std::uint32_t value) {
  const std::size_t at = checked(position, head_.size());
  for (int i = 0; i < 4; ++i)
    head_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace workbook_stream
