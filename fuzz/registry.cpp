// The registry file.
//
// The input is read as a registry file, in UTF-8 and in the UTF-16 form of a
// .reg export, which must read alike. Its lines are also taken as values:
// "name=value" written with registry_value_line under a key named by the
// first line, read back as written, the last of a name winning, names
// compared without regard to case.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

using fuzz_support::check;
using platform::RegistryRoot;

struct Lookup {
  RegistryRoot root;
  std::string key;
  std::string name;
};

// The values the program reads, and a few that seeds hold.
const std::vector<Lookup>& program_lookups() {
  static const std::vector<Lookup> lookups = {
      {RegistryRoot::kLocalMachine,
       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZORVANE.EXE", "Path"},
      {RegistryRoot::kLocalMachine, "SOFTWARE\\Brelloni\\", "debug"},
      {RegistryRoot::kLocalMachine, "SOFTWARE\\Brelloni\\", "debuglog"},
      {RegistryRoot::kLocalMachine, "SOFTWARE\\Brelloni\\zd_gate\\", "log"},
      {RegistryRoot::kLocalMachine, "\\SOFTWARE\\Brelloni", "ultimo_utente"},
      {RegistryRoot::kCurrentUser, "Software\\Brelloni", ""},
      {RegistryRoot::kCurrentUser, "Software\\Brelloni", "@"},
  };
  return lookups;
}

std::optional<std::string> read(std::string_view file, const Lookup& lookup) {
  return platform::registry_read_string_from_text(file, lookup.root, lookup.key, lookup.name);
}

// The UTF-16LE form of a UTF-8 text, with its byte order mark, as regedit writes it.
std::string utf16_export(std::string_view utf8) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : platform::utf8_to_utf16(utf8)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

void check_encodings_read_alike(std::string_view input) {
  if (!fuzz_support::is_utf8(input))
    return;
  std::string_view text = input;
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);  // the UTF-16 form has a byte order mark of its own
  const std::string utf16 = utf16_export(text);
  const std::string with_bom = "\xEF\xBB\xBF" + std::string(text);
  for (const Lookup& lookup : program_lookups()) {
    const std::optional<std::string> value = read(input, lookup);
    check(read(utf16, lookup) == value, "a UTF-16 export reads as its UTF-8 text");
    check(read(with_bom, lookup) == value, "a byte order mark changes nothing");
  }
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void check_values_read_as_written(std::string_view input) {
  std::vector<std::string> lines = fuzz_support::split(input, '\n');
  const std::string key = "SOFTWARE\\" + lines.front();
  std::string file =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + key + "]\r\n";
  std::map<std::string, std::string> written;  // by lower-cased name
  std::vector<std::string> names;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t equals = lines[i].find('=');
    const std::string name = lines[i].substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : lines[i].substr(equals + 1);
    if (name == "@")
      continue;  // reading "@" reads the default value, not a value of that name
    file += platform::registry_value_line(name, value) + "\r\n";
    written[lower_ascii(name)] = value;
    names.push_back(name);
  }
  for (const std::string& name : names) {
    const std::optional<std::string> value =
        platform::registry_read_string_from_text(file, RegistryRoot::kCurrentUser, key, name);
    check(value == written[lower_ascii(name)], "a value reads back as written");
  }
  check(!platform::registry_read_string_from_text(file, RegistryRoot::kLocalMachine, key, "x"),
        "a key of one root is not found under the other");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_encodings_read_alike(input);
  check_values_read_as_written(input);
  return 0;
}
