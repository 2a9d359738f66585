/*
 * Gathers small helpers: text-to-number conversions in radices 2 to 36, date parsing and pattern
 * formatting, file writing that first creates the directory, and wrappers over the platform's
 * dialogs, registry and XSLT converter. Failures are reported through one shared error text, which
 * set_last_error overwrites and pop_last_error takes away. Most public functions catch every
 * exception and return an empty text, 0 or false instead. prepare_file_path and create_dir both
 * turn backslashes into slashes, so a file lands in the directory just made for it. Dates are
 * parsed at fixed positions of a pattern and formatted by DateFormatter, which reads the pattern
 * as runs of letters.
 */
#include "foundation/tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/locale_profile.h"
#include "platform/text.h"
#include "platform/xslt_converter.h"

namespace tools {
namespace {

// One text serves every function here; a later failure overwrites an earlier one until
// pop_last_error takes it.
std::string last_error;

// A character's index is its digit value, so 'Z' is 35 and 36 is the largest radix.
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr const char* kRadixMessage =
    ": radice conversione non consentita ( deve essere >= 2 e <= 36 )";

// Position from 1 of `c` in `set` at or after `start`, 0 when absent or when
// `start` lies outside the set.
std::size_t find_from(const std::u32string& set, char32_t c, int start) {
  // Worked: with set "abc", c 'c' and start 2, the search begins at index 1 and returns 3; start 4
  // returns 0.
  if (start < 1 || static_cast<std::size_t>(start) > set.size())
    return 0;
  const std::size_t found = set.find(c, static_cast<std::size_t>(start) - 1);
  return found == std::u32string::npos ? 0 : found + 1;
}

// Returns the 1-based position in text of its first character that is absent from set (searched
// from start), or 0 when text is empty or every character is found; with start out of range
// nothing is found, so a non-empty text gives 1.
int first_not_in(const std::u32string& text, const std::u32string& set, int start) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (find_from(set, text[i], start) == 0)
      return static_cast<int>(i + 1);
  }
  return 0;
}

// The number held by `length` characters at `position` (from 0) of the text, or
// 0 when one of them is not a decimal digit.
int read_field(const std::u32string& text, std::size_t position, std::size_t length) {
  // A failed find arrives as npos, so a pattern without the field yields 0.
  if (position == std::u32string::npos || position + length > text.size())
    return 0;
  const std::u32string field = text.substr(position, length);
  // Worked: "2024" gives 2024, and "20a4" gives 0.
  if (first_not_in(field, U"0123456789", 1) != 0)
    return 0;
  int value = 0;
  for (char32_t c : field)
    value = value * 10 + static_cast<int>(c - U'0');
  return value;
}

// Indexed by month - 1.
constexpr const char* kMonthNames[12] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                         "maggio",    "giugno",   "luglio",   "agosto",
                                         "settembre", "ottobre",  "novembre", "dicembre"};
constexpr const char* kMonthShortNames[12] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                              "lug", "ago", "set", "ott", "nov", "dic"};
// Indexed by day_of_week - 1 with Sunday first, so day_of_week must count from 1 for Sunday.
constexpr const char* kDayNames[7] = {"domenica", "lunedì",  "martedì", "mercoledì",
                                      "giovedì",  "venerdì", "sabato"};
constexpr const char* kDayShortNames[7] = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};

// True when another process created the directory between our test and our mkdir.
bool made_meanwhile(const std::string& directory) {
  // Reads the errno left by the failed mkdir, so it must be called right after that call.
  struct stat info {};
  return errno == EEXIST && stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string two_digits(int value) {
  char text[16];
  // Worked: 7 gives "07"; a value of three digits keeps all three.
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string padded(int value, int width) {
  char text[16];
  // Worked: the year 987 with width 4 gives "0987".
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// The date-time pattern language: letters are counted in runs, case does not matter.
class DateFormatter {
 public:
  DateFormatter(platform::TDateTime moment, const platform::DateParts& date)
      : moment_(moment), date_(date), time_(platform::decode_time(moment)) {}

  // Letters are grouped into runs regardless of case, so "dd/MM/yyyy" is read as "dd", "/", "MM",
  // "/", "yyyy", and each whole run goes to field.
  std::string format(const std::string& pattern, int depth = 0) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
      const char c = pattern[i];
      const char lower = text::ascii_lower(c);
      std::size_t run = 1;
      while (i + run < pattern.size() && text::ascii_lower(pattern[i + run]) == lower)
        ++run;
      // Text between a pair of quotes is copied as it is and the quotes are dropped; an unclosed
      // quote copies the rest of the pattern. Worked: "'ore' hh" gives "ore " followed by the
      // hour.
      if (c == '\'' || c == '"') {
        const std::size_t close = pattern.find(c, i + 1);
        const std::size_t end = close == std::string::npos ? pattern.size() : close;
        out += pattern.substr(i + 1, end - i - 1);
        i = end + 1;
        continue;
      }
      i += run;
      out += field(c, run, depth);
    }
    return out;
  }

 private:
  std::string field(char original, std::size_t run, int depth) {
    const char letter = text::ascii_lower(original);
    const platform::LocaleProfile& profile = platform::locale_profile();
    // "m" right after an hour (separators between them aside) means minutes.
    const bool after_hour = last_was_hour_;
    // after_hour was read before this update, so it describes the previous letter; digits and
    // separators leave the flag unchanged, so "dd/mm" still gives the month.
    if (letter >= 'a' && letter <= 'z')
      last_was_hour_ = letter == 'h';
    switch (letter) {
      case 'd':
        if (run == 1)
          return std::to_string(date_.day);
        if (run == 2)
          return two_digits(date_.day);
        if (run == 3)
          return kDayShortNames[platform::day_of_week(moment_) - 1];
        if (run == 4)
          return kDayNames[platform::day_of_week(moment_) - 1];
        // Five or more 'd' expand the locale's short date pattern; the depth check makes such a
        // run inside that expansion give an empty text instead of expanding again.
        return depth > 0 ? std::string() : format(profile.short_date_format, depth + 1);
      case 'm':
        if (after_hour && run <= 2) {
          return run == 1 ? std::to_string(time_.minute) : two_digits(time_.minute);
        }
        if (run == 1)
          return std::to_string(date_.month);
        if (run == 2)
          return two_digits(date_.month);
        if (run == 3)
          return kMonthShortNames[date_.month - 1];
        // Four or more 'm' give the full month name.
        return kMonthNames[date_.month - 1];
      case 'y':
        // Worked for 2024: "y" or "yy" gives "24", and three or more give "2024".
        return run <= 2 ? two_digits(date_.year % 100) : padded(date_.year, 4);
      case 'h':
        return run == 1 ? std::to_string(time_.hour) : two_digits(time_.hour);
      case 'n':
        return run == 1 ? std::to_string(time_.minute) : two_digits(time_.minute);
      case 's':
        return run == 1 ? std::to_string(time_.second) : two_digits(time_.second);
      case 'z':
        // Worked: 5 ms gives "5" for "z" and "005" for "zzz".
        return run < 3 ? std::to_string(time_.millisecond) : padded(time_.millisecond, 3);
      case 't':
        // "t" expands the locale's short time pattern, and "tt" or longer expands the fixed
        // "hh:nn:ss", both through this same formatter.
        return depth > 0 ? std::string()
                         : format(run == 1 ? profile.short_time_format : "hh:nn:ss", depth + 1);
      case '/':
        // Each separator of the run is replaced by the locale's separator, keeping the count.
        return std::string(run, profile.date_separator);
      case ':':
        return std::string(run, profile.time_separator);
      default:
        // Any other character is copied as many times as its run is long, in the case of the run's
        // first character.
        return std::string(run, original);
    }
  }

  platform::TDateTime moment_;
  platform::DateParts date_;
  platform::TimeParts time_;
  // Shared with nested patterns, since they are formatted by the same object.
  bool last_was_hour_ = false;
};

}  // namespace

void set_last_error(const std::string& text) {
  last_error = text;
}

std::string pop_last_error() {
  // Swapping leaves the shared text empty, so a second call returns "" until another failure.
  std::string text;
  text.swap(last_error);
  return text;
}

platform::RegistryRoot reg_root_machine() {
  return platform::RegistryRoot::kLocalMachine;
}

namespace {

// The file name with "/" for every "\\", its directory created.
std::string prepare_file_path(const std::string& file_name) {
  // A backslash separates directories here as in create_dir, so that the
  // file goes into the directory just made for it.
  std::string path = file_name;
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
  // Worked: dati\x.txt becomes dati/x.txt and create_dir gets "dati/"; a name without a slash
  // creates nothing.
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos)
    create_dir(path.substr(0, slash + 1));
  return path;
}

}  // namespace

bool memowrit(const std::string& file_name, const std::string& text) {
  try {
    const std::string path = prepare_file_path(file_name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      set_last_error("tools.memowrit(): filename non corretto (" + file_name + ")");
      return false;
    }
    // The file is written in Windows-1252, and "wb" keeps line ends as given.
    const std::string bytes = platform::utf8_to_cp1252(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even when the write fell short, and both must succeed for true; an
    // exception, for instance from the conversion, gives false with no error text.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
  } catch (...) {
    return false;
  }
}

bool write_private_text(const std::string& file_name, const std::string& text) {
  try {
    const std::string path = prepare_file_path(file_name);
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and the mode given here
    // applies only when the file is created.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      set_last_error("tools.write_private_text(): filename non corretto (" + file_name + ")");
      return false;
    }
    // An existing file keeps its old mode through O_CREAT, so the mode is set again on the open
    // descriptor.
    bool written = fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on from where it stopped, retries on
    // EINTR, and stops on an error or a zero return; the text is written as UTF-8, unlike in
    // memowrit.
    while (written && done < text.size()) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      written = n > 0;
      if (written)
        done += static_cast<std::size_t>(n);
    }
    const bool closed = close(fd) == 0;
    return written && closed;
  } catch (...) {
    return false;
  }
}

std::int32_t string2int(const std::string& text, int radix) {
  std::string prefix;
  try {
    // Built inside try, so a throw while building the prefix also ends as 0.
    prefix = "tools.string2int(" + text + ", " + std::to_string(radix) + ")";
    if (radix < 2 || radix > 36) {
      set_last_error(prefix + kRadixMessage);
      return 0;
    }
    // Surrounding spaces are dropped; blank input gives 0 with no error text.
    std::string digits(text::trim(text));
    if (digits.empty())
      return 0;
    int sign = 1;
    // Only '-' is taken as a sign; a '+' fails as a character not in kDigits.
    if (digits[0] == '-') {
      sign = -1;
      digits.erase(0, 1);
    }
    // Accumulates modulo 2^32, as a 32-bit register would.
    std::uint32_t value = 0;
    for (char c : digits) {
      // Letters count in either case: "ff" in radix 16 gives 255.
      const std::size_t found = kDigits.find(text::ascii_upper(c));
      if (found == std::string_view::npos) {
        set_last_error(prefix + ": carattere non consentito (not found)");
        return 0;
      }
      // A digit must be below the radix: '9' in radix 8 is out of range.
      if (found + 1 > static_cast<std::size_t>(radix)) {
        set_last_error(prefix + ": carattere non consentito (out of range)");
        return 0;
      }
      // Worked: "4294967295" in radix 10 wraps to 0xFFFFFFFF and is returned as -1, the same
      // result that "-1" gives.
      value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(found);
    }
    if (sign < 0)
      value = 0u - value;
    return static_cast<std::int32_t>(value);
  } catch (...) {
    set_last_error(prefix + ": eccezione");
    return 0;
  }
}

std::string int2string(std::int32_t value, int radix) {
  std::string prefix;
  try {
    prefix = "tools.int2string(" + std::to_string(value) + ", " + std::to_string(radix) + ")";
    if (radix < 2 || radix > 36) {
      set_last_error(prefix + kRadixMessage);
      return {};
    }
    // Widened so that -2147483648 can be negated without overflow.
    std::int64_t rest = value;
    std::string sign;
    if (rest < 0) {
      sign = "-";
      rest = -rest;
    }
    std::string digits = rest == 0 ? "0" : "";
    while (rest > 0) {
      // Digits come out least significant first and are put in front. Worked: -255 in radix 16
      // gives "-FF".
      digits.insert(digits.begin(), kDigits[static_cast<std::size_t>(rest % radix)]);
      rest /= radix;
    }
    return sign + digits;
  } catch (...) {
    set_last_error(prefix + ": eccezione");
    return {};
  }
}

std::string string2hex(const std::string& text) {
  try {
    std::string out;
    // Each Windows-1252 byte becomes two uppercase hex digits, so "A" gives "41", and a character
    // that UTF-8 stores in two bytes still gives one pair.
    for (char c : platform::utf8_to_cp1252(text)) {
      const auto code = static_cast<unsigned char>(c);
      out += kHexDigits[code >> 4];
      out += kHexDigits[code & 0x0F];
    }
    return out;
  } catch (...) {
    return {};
  }
}

bool string2bool(const std::string& text) {
  try {
    const std::string value = text::ascii_lower(text::trim(text));
    if (value.empty())
      return false;
    const char first = value[0];
    // Worked: "si", "yes", "true", "1" and ".T." give true; "no", "0" and blank text give false.
    return first == 't' || first == 's' || first == 'y' || first == '1' || value == ".t.";
  } catch (...) {
    return false;
  }
}

int first_char_not_in(const std::string& text, const std::string& set, int start) {
  try {
    // Positions count characters, not UTF-8 bytes.
    return first_not_in(platform::utf8_to_code_points(text), platform::utf8_to_code_points(set),
                        start);
  } catch (...) {
    return 0;
  }
}

bool ends_with(const std::string& text, const std::string& suffix) {
  // An empty suffix always matches.
  return suffix.size() <= text.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool is_blank(const std::string& text) {
  return text::is_blank(text);
}

std::string reg_read_string(platform::RegistryRoot root, const std::string& key_path,
                            const std::string& value_name) {
  try {
    // A missing value gives an empty text, as does an exception.
    return platform::registry_read_string(root, key_path, value_name).value_or("");
  } catch (...) {
    return {};
  }
}

void string2array(const std::string& text, const std::string& separator,
                  std::vector<std::string>& items) {
  try {
    std::vector<std::string> pieces;
    // Blank text gives no items rather than one empty item, and an empty separator gives the whole
    // text as a single item.
    if (!is_blank(text)) {
      std::size_t start = 0;
      std::size_t found = separator.empty() ? std::string::npos : text.find(separator);
      while (found != std::string::npos) {
        // Empty pieces are kept: "a||b" split on "|" gives "a", "", "b".
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
        found = text.find(separator, start);
      }
      pieces.push_back(text.substr(start));
    }
    // items is replaced only after a full split; on an exception it keeps what it held.
    items.swap(pieces);
  } catch (...) {
    set_last_error("tools.string2array(): eccezione");
  }
}

platform::TDateTime string2date(const std::string& text, const std::string& pattern) {
  try {
    const std::u32string value = platform::utf8_to_code_points(text);
    std::u32string shape = platform::utf8_to_code_points(pattern);
    // Text and pattern must have the same number of characters; the separators themselves are not
    // compared.
    if (value.size() != shape.size())
      return 0;
    // Only ASCII capitals are lowered, so "DD/MM/YYYY" also works.
    for (char32_t& c : shape) {
      if (c >= U'A' && c <= U'Z')
        c = c - U'A' + U'a';
    }
    // Each field is read where its code first appears. Worked: "25/12/2024" with "dd/mm/yyyy"
    // reads the year 2024 at 6, the month 12 at 3 and the day 25 at 0.
    const int year = read_field(value, shape.find(U"yyyy"), 4);
    const int month = read_field(value, shape.find(U"mm"), 2);
    const int day = read_field(value, shape.find(U"dd"), 2);
    // A missing field, a non-digit or a zero field gives 0, the value every failure here returns.
    if (year == 0 || month == 0 || day == 0)
      return 0;
    // encode_date may refuse a combination such as 31 February, which also gives 0.
    return platform::encode_date(year, month, day).value_or(0);
  } catch (...) {
    return 0;
  }
}

std::string format_date_locale(platform::TDateTime date, const std::string& pattern) {
  try {
    const std::optional<platform::DateParts> parts = platform::decode_date(date);
    // A date that decode_date refuses gives an empty text.
    if (!parts)
      return {};
    return DateFormatter(date, *parts).format(pattern);
  } catch (...) {
    return {};
  }
}

std::string create_dir(const std::string& path) {
  std::string full = path;
  try {
    for (char& c : full) {
      if (c == '\\')
        c = '/';
    }
    // The result always ends with "/", so callers can append a file name to it.
    if (full.empty() || full.back() != '/')
      full += '/';
    struct stat info {};
    // An existing directory is returned at once, with no delay.
    if (stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      return full;
    // Each prefix up to a slash is checked from the root down, and existing levels are skipped:
    // "a/b/" checks "a/" and then "a/b/".
    for (std::size_t slash = full.find('/'); slash != std::string::npos;
         slash = full.find('/', slash + 1)) {
      const std::string level = full.substr(0, slash + 1);
      if (stat(level.c_str(), &info) == 0)
        continue;
      // Each missing level waits 100 ms before it is made.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // A level that another process made in between counts as success; any other failure records
      // the error and returns an empty text. The process umask reduces the 0777 mode.
      if (mkdir(level.c_str(), 0777) != 0 && !made_meanwhile(level)) {
        set_last_error("tools.create_dir(): errore nella creazione della directory: '" + full +
                       "'");
        return {};
      }
    }
    return full;
  } catch (...) {
    set_last_error("tools.create_dir(): eccezione nella creazione della directory: '" + full + "'");
    return {};
  }
}

int message_box(const std::string& text, const std::string& caption, unsigned kind) {
  try {
    // Every box is made system modal; an exception gives 0.
    return platform::desktop().message_box(text, caption, kind | platform::MB_SYSTEMMODAL);
  } catch (...) {
    return 0;
  }
}

bool confirm(const std::string& text, const std::string& caption, const std::string& kind) {
  const std::string prefix = "tools.confirm()";
  try {
    unsigned buttons = platform::MB_YESNO;
    if (kind == "OkCancel") {
      buttons = platform::MB_OKCANCEL;
    } else if (kind != "YesNo") {
      set_last_error(prefix + ": tipo sconosciuto");
    }
    const int answer =
        platform::desktop().message_box(text, caption, buttons | platform::MB_SYSTEMMODAL);
    // True for Yes or OK; No, Cancel or a closed box give false.
    return answer == platform::IDYES || answer == platform::IDOK;
  } catch (...) {
    set_last_error(prefix + ": eccezione");
    return false;
  }
}

std::string xslt_converter_string_to_xml_string(const std::string& xslt_file,
                                                const std::string& xml_text) {
  const std::string prefix = "tools.xslt_converter_string_to_xml_string()";
  try {
    struct stat info {};
    // The stylesheet must be a regular file; each failing step records its own error and returns
    // an empty text, the same value an empty conversion result would give.
    if (stat(xslt_file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      set_last_error(prefix + ": file xslt non trovato (" + xslt_file + ")");
      return {};
    }
    if (is_blank(xml_text)) {
      set_last_error(prefix + ": stringa di input assente");
      return {};
    }
    platform::XsltConverter converter;
    if (converter.ParseString(xml_text) != 0) {
      set_last_error(prefix + ": xml di input mal formato");
      return {};
    }
    if (converter.ConvertByXsl(xslt_file) != 0) {
      set_last_error(prefix + ": errore nella conversione xslt");
      return {};
    }
    return converter.xml();
  } catch (...) {
    set_last_error(prefix + ": eccezione");
    return {};
  }
}

bool FileDialog(const std::string& default_ext, bool open, std::string& file_name,
                const std::string& title, const std::string& initial_dir,
                const std::string& filter) {
  try {
    platform::FileDialogRequest request;
    request.open = open;
    request.title = title;
    request.initial_directory = initial_dir;
    request.default_extension = default_ext;
    // The dialog's buffer holds 260 characters.
    request.file_name = file_name;
    // Truncation counts code points, so a UTF-8 character is never cut in half.
    std::u32string name = platform::utf8_to_code_points(file_name);
    if (name.size() > 260) {
      request.file_name.clear();
      for (std::size_t i = 0; i < 260; ++i)
        platform::append_utf8(request.file_name, name[i]);
    }
    std::vector<std::string> parts;
    if (!filter.empty())
      string2array(filter, "|", parts);
    // Worked: "Testo|*.txt|Tutti|*.*" gives two description and pattern pairs; a description left
    // over at the end gets an empty pattern.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
      request.filters.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : ""});
    }
    std::optional<std::string> chosen = platform::desktop().file_dialog(request);
    // When the dialog is cancelled, file_name is left unchanged.
    if (!chosen)
      return false;
    file_name = *chosen;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tools
