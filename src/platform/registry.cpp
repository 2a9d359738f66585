#include "platform/registry.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/codepage.h"
#include "platform/text.h"

namespace platform {
namespace {

// A file larger than this is not a registry export; it reads as empty.
constexpr off_t kMaxFileSize = off_t{16} * 1024 * 1024;

struct Value {
  bool is_string = false;
  std::string text;
};

// Canonical key path ("hkey_local_machine\software\brelloni") -> lower-cased
// value name -> value. The default value has the name "".
using Keys = std::map<std::string, std::map<std::string, Value>>;

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::string canonical_key(std::string_view path) {
  while (!path.empty() && path.back() == '\\')
    path.remove_suffix(1);
  return text::ascii_lower(path);
}

bool is_known_root(std::string_view canonical) {
  const std::string_view root = canonical.substr(0, canonical.find('\\'));
  return root == "hkey_local_machine" || root == "hkey_current_user" ||
         root == "hkey_classes_root" || root == "hkey_users" || root == "hkey_current_config";
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing
// quote. Only \\ and \" are escapes; any other backslash stands for itself.
bool read_quoted(std::string_view text, std::size_t& pos, std::string& out) {
  if (pos >= text.size() || text[pos] != '"')
    return false;
  for (++pos; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"')) {
      ++pos;
    }
    out += text[pos];
  }
  return false;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "0000001f" (one to eight hex digits).
bool valid_dword(std::string_view digits) {
  if (digits.empty() || digits.size() > 8)
    return false;
  for (char c : digits) {
    if (!is_hex_digit(c))
      return false;
  }
  return true;
}

// "ab,cd,ef" (possibly empty), blanks allowed around the bytes.
bool valid_hex_bytes(std::string_view bytes) {
  bytes = trim_blanks(bytes);
  if (bytes.empty())
    return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = bytes.find(',', start);
    const std::string_view byte = trim_blanks(bytes.substr(start, comma - start));
    if (byte.empty() || byte.size() > 2 || !is_hex_digit(byte[0]) ||
        (byte.size() == 2 && !is_hex_digit(byte[1]))) {
      return false;
    }
    if (comma == std::string_view::npos)
      return true;
    start = comma + 1;
  }
}

// "hex:..." or "hex(7):..." after the '='.
bool valid_hex_data(std::string_view data) {
  std::size_t colon = data.find(':');
  if (colon == std::string_view::npos)
    return false;
  const std::string_view type = data.substr(0, colon);
  if (type != "hex") {
    if (type.size() < 6 || type.substr(0, 4) != "hex(" || type.back() != ')')
      return false;
    for (char c : type.substr(4, type.size() - 5)) {
      if (!is_hex_digit(c))
        return false;
    }
  }
  return valid_hex_bytes(data.substr(colon + 1));
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Parses one value line of the current key. `next` is the index of the
// following line; hex data continued with a final "\" consumes more lines.
bool parse_value_line(const std::vector<std::string_view>& lines, std::size_t& next,
                      std::map<std::string, Value>& values) {
  const std::string_view line = trim_blanks(lines[next - 1]);
  std::size_t pos = 0;
  std::string name;
  if (line[0] == '@') {
    pos = 1;
  } else if (!read_quoted(line, pos, name)) {
    return false;
  }
  std::string_view rest = trim_blanks(line.substr(pos));
  if (rest.empty() || rest[0] != '=')
    return false;
  rest = trim_blanks(rest.substr(1));
  const std::string key = text::ascii_lower(name);
  if (rest == "-") {
    values.erase(key);
    return true;
  }
  if (!rest.empty() && rest[0] == '"') {
    std::size_t end = 0;
    Value value{true, {}};
    if (!read_quoted(rest, end, value.text) || !trim_blanks(rest.substr(end)).empty()) {
      return false;
    }
    values[key] = std::move(value);
    return true;
  }
  if (rest.substr(0, 6) == "dword:") {
    if (!valid_dword(rest.substr(6)))
      return false;
    values[key] = Value{};
    return true;
  }
  std::string data(rest);
  while (!data.empty() && data.back() == '\\') {
    if (next >= lines.size())
      return false;
    data.pop_back();
    data += trim_blanks(lines[next++]);
  }
  if (!valid_hex_data(data))
    return false;
  values[key] = Value{};
  return true;
}

// The whole file, or nothing when it does not parse.
std::optional<Keys> parse(std::string_view text) {
  std::string converted;
  if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') {  // UTF-16LE export
    if (text.size() % 2 != 0)
      return std::nullopt;
    std::u16string units;
    for (std::size_t i = 2; i < text.size(); i += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                     static_cast<unsigned char>(text[i + 1]) << 8);
    }
    converted = utf16_to_utf8(units);
    text = converted;
  } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }

  Keys keys;
  std::map<std::string, Value>* current = nullptr;
  bool seen_content = false;
  const std::vector<std::string_view> lines = split_lines(text);
  std::size_t next = 0;
  while (next < lines.size()) {
    const std::string_view line = trim_blanks(lines[next++]);
    if (line.empty() || line[0] == ';')
      continue;
    if (!seen_content) {
      seen_content = true;
      if (line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4")
        continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3)
        return std::nullopt;
      std::string_view path = line.substr(1, line.size() - 2);
      const bool remove = path[0] == '-';
      if (remove)
        path.remove_prefix(1);
      const std::string key = canonical_key(path);
      if (!is_known_root(key))
        return std::nullopt;
      if (remove) {
        current = nullptr;
        keys.erase(key);
        const std::string below = key + "\\";
        auto it = keys.lower_bound(below);
        while (it != keys.end() && it->first.compare(0, below.size(), below) == 0) {
          it = keys.erase(it);
        }
      } else {
        current = &keys[key];
      }
      continue;
    }
    if (current == nullptr || !parse_value_line(lines, next, *current))
      return std::nullopt;
  }
  return keys;
}

std::string full_key(RegistryRoot root, std::string_view key_path) {
  // A key path that begins with "\" is taken from the root, as the login
  // dialog writes "\SOFTWARE\Brelloni".
  while (!key_path.empty() && key_path.front() == '\\')
    key_path.remove_prefix(1);
  std::string path = text::ascii_lower(registry_root_name(root));
  const std::string rest = canonical_key(key_path);
  if (!rest.empty())
    path += "\\" + rest;
  return path;
}

// What tells one state of the registry file from another: a file written
// again, even in place with the same size, has another modification or
// change time; a file put in its place has another inode.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  explicit FileState(const struct stat& info)
      : device(info.st_dev),
        inode(info.st_ino),
        size(info.st_size),
        modified(info.st_mtim),
        changed(info.st_ctim) {}

  bool operator==(const FileState& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

// A value looked up in the file as last read, under the names the caller gave.
struct LookedUp {
  RegistryRoot root;
  std::string key_path;
  std::string value_name;
  std::optional<std::string> value;
};

// The registry file as last read, kept while the file stays the same, with
// the values looked up in it: a switch is tested at every request of the
// session, and finding it again in the parsed file would cost more than
// checking that the file is unchanged.
struct CachedFile {
  std::string path;
  std::optional<FileState> state;
  std::shared_ptr<const Keys> keys;  // null: unreadable or malformed
  std::vector<LookedUp> looked_up;
};

// More names than the program ever looks up: past this, lookups are not kept.
constexpr size_t kMostLookedUp = 32;

std::mutex cache_mutex;
CachedFile cache;

// A file modified within this time of its reading is read again at the next
// test: a later write in the same tick of the file system's clock (coarse,
// up to a second on some file systems) could leave its modification time
// unchanged. A write after a settled reading always changes it.
constexpr auto kSettleTime = std::chrono::seconds(2);

bool settled_before(const timespec& time, std::chrono::system_clock::time_point read_at) {
  const auto since_epoch =
      std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  return std::chrono::system_clock::time_point(
             std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch)) +
             kSettleTime <
         read_at;
}

// Reads and parses the open file; null when it cannot be read or does not parse.
std::shared_ptr<const Keys> read_keys(int fd, const struct stat& info) {
  if (info.st_size < 0 || info.st_size > kMaxFileSize)
    return nullptr;
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return nullptr;
    done += static_cast<std::size_t>(n);
  }
  std::optional<Keys> keys = parse(text);
  return keys ? std::make_shared<const Keys>(std::move(*keys)) : nullptr;
}

// Brings the cache up to date with the registry file: every call looks at
// the file's state and reads it again only when it changed. The cache's keys
// are null when there is no file or it does not parse. Call with cache_mutex held.
void refresh_cache() {
  const std::string path = registry_file_path();
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    cache = CachedFile{};
    return;
  }
  if (cache.state && cache.path == path && *cache.state == FileState(info))
    return;
  cache.path = path;
  cache.state.reset();
  cache.keys = nullptr;
  cache.looked_up.clear();

  const auto read_at = std::chrono::system_clock::now();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    cache.keys = read_keys(fd, opened);
    struct stat after {};
    if (fstat(fd, &after) == 0 && FileState(after) == FileState(opened) &&
        settled_before(opened.st_mtim, read_at)) {
      cache.state.emplace(opened);
    }
  }
  close(fd);
}

std::optional<std::string> find_string(const Keys& keys, RegistryRoot root,
                                       std::string_view key_path, std::string_view value_name) {
  const auto key = keys.find(full_key(root, key_path));
  if (key == keys.end())
    return std::nullopt;
  const std::string name = value_name == "@" ? std::string() : text::ascii_lower(value_name);
  const auto value = key->second.find(name);
  if (value == key->second.end() || !value->second.is_string)
    return std::nullopt;
  return value->second.text;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The watch behind registry_generation: the directory of the registry file,
// watched for the events that change what the file holds or which file it is.
constexpr std::uint32_t kWatchedEvents = IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                         IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                         IN_MOVE_SELF;

// Even with a watch, the file counts as changed once a second: a directory
// above the watched one renamed away and replaced sends the watch nothing.
constexpr auto kLongestTrust = std::chrono::seconds(1);

struct FileWatch {
  std::string path;          // the registry file watched
  std::string name;          // its name in its directory
  int fd = -1;               // the inotify instance; -1 without a watch
  bool unwatchable = false;  // the watch could not be made: not tried again for this file
  std::uint64_t generation = 1;
  std::chrono::steady_clock::time_point trusted_until{};
};

std::mutex watch_mutex;
FileWatch watch;

void stop_watch() {
  if (watch.fd >= 0)
    close(watch.fd);
  watch.fd = -1;
}

// Watches the directory of `path`; leaves no watch, and notes that, when
// that cannot be done.
void start_watch(const std::string& path) {
  stop_watch();
  watch.path = path;
  watch.unwatchable = true;
  const std::size_t slash = path.find_last_of('/');
  if (path.empty() || slash == std::string::npos || slash + 1 == path.size())
    return;
  watch.name = path.substr(slash + 1);
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  // A symbolic link's target changes without an event in the link's directory.
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    return;
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0)
    return;
  if (inotify_add_watch(fd, directory.c_str(), kWatchedEvents) < 0) {
    close(fd);
    return;
  }
  watch.fd = fd;
  watch.unwatchable = false;
}

// Reads the events waiting; true when one of them may change the file. A
// watch that ended (its directory removed or moved) or failed is stopped.
bool drain_events() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(watch.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN)
      return changed;
    if (n <= 0) {
      stop_watch();
      return true;
    }
    for (const char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
        stop_watch();
        return true;
      }
      if (event->len > 0 && watch.name == event->name)
        changed = true;
      at += sizeof(inotify_event) + event->len;
    }
  }
}

// The registry file in force, when it is the one watched: compared without
// building its path, which costs more than the rest of a test of a switch.
bool watching_file_in_force() {
  const char* named = std::getenv("VACCINAZIONI_REGISTRY");
  if (named != nullptr && *named != '\0')
    return watch.path == named;
  return watch.path == registry_file_path();
}

}  // namespace

std::uint64_t registry_generation() {
  const std::lock_guard<std::mutex> lock(watch_mutex);
  const bool same_file = watching_file_in_force();
  const auto now = std::chrono::steady_clock::now();
  bool changed = !same_file || watch.fd < 0 || now >= watch.trusted_until;
  if (!same_file)
    start_watch(registry_file_path());
  else if (watch.fd < 0 && !watch.unwatchable)
    start_watch(watch.path);  // the watch ended with its directory: the file may come back
  if (watch.fd >= 0 && drain_events())
    changed = true;
  if (changed) {
    ++watch.generation;
    watch.trusted_until = now + kLongestTrust;
  }
  return watch.generation;
}

const char* registry_root_name(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string registry_file_path() {
  std::string path = environment("VACCINAZIONI_REGISTRY");
  if (!path.empty())
    return path;
  const std::string config = environment("XDG_CONFIG_HOME");
  if (!config.empty() && config[0] == '/')
    return config + "/vaccinazioni/registry.reg";
  const std::string home = environment("HOME");
  if (!home.empty())
    return home + "/.config/vaccinazioni/registry.reg";
  return {};
}

bool registry_key_exists(RegistryRoot root, std::string_view key_path) {
  const std::lock_guard<std::mutex> lock(cache_mutex);
  refresh_cache();
  if (!cache.keys)
    return false;
  // A key exists when it was written, or when a key below it was.
  const std::string key = full_key(root, key_path);
  if (cache.keys->count(key) != 0)
    return true;
  const std::string below = key + "\\";
  const auto it = cache.keys->lower_bound(below);
  return it != cache.keys->end() && it->first.compare(0, below.size(), below) == 0;
}

std::optional<std::string> registry_read_string(RegistryRoot root, std::string_view key_path,
                                                std::string_view value_name) {
  const std::lock_guard<std::mutex> lock(cache_mutex);
  refresh_cache();
  if (!cache.keys)
    return std::nullopt;
  for (const LookedUp& known : cache.looked_up) {
    if (known.root == root && known.key_path == key_path && known.value_name == value_name)
      return known.value;
  }
  std::optional<std::string> value = find_string(*cache.keys, root, key_path, value_name);
  if (cache.looked_up.size() < kMostLookedUp) {
    cache.looked_up.push_back(
        LookedUp{root, std::string(key_path), std::string(value_name), value});
  }
  return value;
}

std::optional<std::string> registry_read_string_from_text(std::string_view file_text,
                                                          RegistryRoot root,
                                                          std::string_view key_path,
                                                          std::string_view value_name) {
  const std::optional<Keys> keys = parse(file_text);
  if (!keys)
    return std::nullopt;
  return find_string(*keys, root, key_path, value_name);
}

std::string registry_value_line(std::string_view name, std::string_view value) {
  std::string line;
  for (std::string_view text : {name, value}) {
    line += line.empty() ? "\"" : "=\"";
    for (char c : text) {
      if (c == '\\' || c == '"')
        line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

}  // namespace platform
