/*
 * Finds the version text embedded in an executable. It reads the whole file and checks each
 * "FILEVERSION=" marker in turn until one is followed by digits.
 */
#include "platform/file_version.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string_view>

namespace platform {

std::string GetFileVersion(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return "";
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  constexpr std::string_view kMarker = "FILEVERSION=";
  for (std::size_t at = bytes.find(kMarker); at != std::string::npos;
       at = bytes.find(kMarker, at + 1)) {
    std::size_t begin = at + kMarker.size();
    std::size_t end = begin;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == '.')) {
      ++end;
    }
    if (end > begin && bytes[begin] != '.')
      return bytes.substr(begin, end - begin);
  }
  return "";
}

}  // namespace platform
