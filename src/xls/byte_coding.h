// The one home of the little-endian encoding every part of a workbook file
// uses: BIFF records, the shared string table and the compound document.
//
// Encode/Decode work on raw bytes at a position; Append adds to the end of a
// byte container (std::string or std::vector<std::uint8_t>). Doubles are
// IEEE 754, 64 bits, low byte first.
#ifndef VACCINAZIONI_XLS_BYTE_CODING_H_
#define VACCINAZIONI_XLS_BYTE_CODING_H_

#include <bit>
#include <cstdint>

namespace byte_coding {

inline void Encode16(void* dst, std::uint32_t value) {
  auto* p = static_cast<unsigned char*>(dst);
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void Encode32(void* dst, std::uint32_t value) {
  auto* p = static_cast<unsigned char*>(dst);
  Encode16(p, value & 0xFFFF);
  Encode16(p + 2, value >> 16);
}

inline void Encode64(void* dst, std::uint64_t value) {
  auto* p = static_cast<unsigned char*>(dst);
  Encode32(p, static_cast<std::uint32_t>(value));
  Encode32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void EncodeDouble(void* dst, double value) {
  Encode64(dst, std::bit_cast<std::uint64_t>(value));
}

inline std::uint16_t Decode16(const void* src) {
  const auto* p = static_cast<const unsigned char*>(src);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Decode32(const void* src) {
  const auto* p = static_cast<const unsigned char*>(src);
  return static_cast<std::uint32_t>(Decode16(p)) |
         (static_cast<std::uint32_t>(Decode16(p + 2)) << 16);
}

template <typename Bytes>
void Append16(Bytes& out, std::uint32_t value) {
  unsigned char b[2];
  Encode16(b, value);
  out.insert(out.end(), b, b + 2);
}

template <typename Bytes>
void Append32(Bytes& out, std::uint32_t value) {
  unsigned char b[4];
  Encode32(b, value);
  out.insert(out.end(), b, b + 4);
}

}  // namespace byte_coding

#endif  // VACCINAZIONI_XLS_BYTE_CODING_H_
