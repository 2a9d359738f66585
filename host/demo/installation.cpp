/*
 * Lays out the host's installation on disk. It copies the built executable, the library and the
 * style sheets, rewrites the version embedded in the executable's marker, and builds and writes
 * the registry file's text. Missing inputs to the copy become warnings rather than errors, while
 * the version rewrite and the text write throw std::runtime_error. The functions share no state,
 * but set_file_version needs the copied executable to be in place.
 */
#include "demo/installation.h"

#include "platform/registry.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace demo {
namespace {

namespace fs = std::filesystem;

// The fixed length of the marker array: "FILEVERSION=" takes 12 bytes, which leaves room for a
// version of at most 35 characters and at least one NUL.
constexpr std::size_t kMarkerSize = 48;
constexpr std::string_view kMarker = "FILEVERSION=";

bool is_version_text(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

std::vector<std::string> install_host_files(const fs::path& directory,
                                            const fs::path& bin_directory,
                                            const fs::path& xslt_directory) {
  std::vector<std::string> warnings;
  fs::create_directories(directory / "Temp" / "Log");
  for (const char* name : {"zorvapat.exe", "ridodove.dll"}) {
    const fs::path source = bin_directory / name;
    if (!fs::is_regular_file(source)) {
      warnings.push_back(source.string() + " is not built yet: left out of the installation");
      continue;
    }
    // Removed first: a server still running from the old copy keeps its own file.
    fs::remove(directory / name);
    // copy_file without options throws when the destination exists, which the removal above rules
    // out.
    fs::copy_file(source, directory / name);
  }
  fs::create_directories(directory / "xslt");
  // xslt/ is created even when there are no style sheets to copy into it.
  if (!fs::is_directory(xslt_directory)) {
    warnings.push_back(xslt_directory.string() + " does not exist: no style sheets installed");
    return warnings;
  }
  std::vector<fs::path> sheets;
  for (const auto& entry : fs::directory_iterator(xslt_directory)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xsl")
      sheets.push_back(entry.path());
  }
  // Sorted because directory_iterator promises no order, so the copies happen in the same order on
  // each run.
  std::sort(sheets.begin(), sheets.end());
  for (const auto& sheet : sheets) {
    fs::copy_file(sheet, directory / "xslt" / sheet.filename(),
                  fs::copy_options::overwrite_existing);
  }
  return warnings;
}

void set_file_version(const fs::path& file, const std::string& version) {
  // A version of 36 characters or more is refused, since 12 + 36 = 48 would leave no NUL to end
  // it.
  if (kMarker.size() + version.size() >= kMarkerSize || !is_version_text(version)) {
    throw std::runtime_error("version " + version + " does not fit the marker");
  }
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in)
      throw std::runtime_error("cannot read " + file.string());
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The marker is the whole array: the text, digits and points, then NULs to
  // the 48th byte. The same letters elsewhere (a string that looks for the
  // marker, say) are not it.
  int found = 0;
  // The search restarts one byte after each match, so every occurrence is tried.
  for (std::size_t at = bytes.find(kMarker); at != std::string::npos;
       at = bytes.find(kMarker, at + 1)) {
    // A match too close to the end for a whole 48-byte array ends the search, since any later
    // match would be closer still.
    if (at + kMarkerSize > bytes.size())
      break;
    const std::string_view array(bytes.data() + at, kMarkerSize);
    const std::size_t end = array.find('\0');
    // A match counts only when a NUL ends the text, the text after the prefix is a version, and
    // every byte from that NUL to the 48th is NUL.
    if (end == std::string_view::npos ||
        !is_version_text(array.substr(kMarker.size(), end - kMarker.size())) ||
        array.find_first_not_of('\0', end) != std::string_view::npos) {
      continue;
    }
    // Padded with NULs to exactly 48 bytes, so the file keeps its size and every other offset.
    std::string replacement = std::string(kMarker) + version;
    replacement.resize(kMarkerSize, '\0');
    bytes.replace(at, kMarkerSize, replacement);
    ++found;
  }
  if (found == 0)
    throw std::runtime_error(file.string() + " holds no version marker");
  // The file is written back once, after every valid marker has been replaced.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

std::string registry_text(const fs::path& directory, const std::string& last_user) {
  // The directory is made absolute and normal and given a trailing "/"; the Path value is that
  // followed by ";".
  std::string path = fs::absolute(directory).lexically_normal().string();
  if (path.empty() || path.back() != '/')
    path += '/';
  std::string text = "Windows Registry Editor Version 5.00\n\n";
  text +=
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
      "Paths\\ZORVANE.EXE]\n";
  text += platform::registry_value_line("Path", path + ";") + "\n\n";
  text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni\\]\n";
  text += platform::registry_value_line("ultimo_utente", last_user) + "\n";
  text += "\"debug\"=\"no\"\n";
  text += "\"debuglog\"=\"no\"\n\n";
  text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brelloni\\zd_gate\\]\n";
  text += "\"log\"=\"no\"\n";
  return text;
}

void write_text_file(const fs::path& file, const std::string& text) {
  if (file.has_parent_path())
    fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace demo
