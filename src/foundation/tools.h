// General utilities used by every part of the program.
//
// No utility lets a failure escape: each one catches everything, records a
// message in the process-wide error channel where noted, and returns a
// neutral result (an empty text, 0, false or an empty list).
//
// Error channel: a caller that needs to know whether an operation failed
// empties the channel with pop_last_error, calls the operation, then calls
// pop_last_error again; an empty text means success. Messages read
// "tools.<operation>(...): <reason>".
//
// Texts are UTF-8. "Blank" means empty or made only of characters with codes
// 32 or lower; trimming removes such characters from both ends. Character
// positions count characters (code points), from 1.
#ifndef VACCINAZIONI_FOUNDATION_TOOLS_H_
#define VACCINAZIONI_FOUNDATION_TOOLS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/registry.h"

namespace tools {

// LastError becomes `text`, replacing what was there.
void set_last_error(const std::string& text);

// The text of LastError, which is then emptied.
std::string pop_last_error();

// The machine-wide registry root (HKEY_LOCAL_MACHINE).
platform::RegistryRoot reg_root_machine();

// Writes `text` as Windows-1252 bytes to `file_name`, replacing the file,
// with no line end added; the missing directories are created first ("\" and
// "/" both separate directories, as in create_dir). Records
// "tools.memowrit(): filename non corretto (<file>)" when the file cannot be created.
bool memowrit(const std::string& file_name, const std::string& text);

// Writes `text` as it is (UTF-8) to `file_name`, replacing the file, readable
// and writable by its owner only (0600, also when the file was there with a
// wider mode): for copies that hold patients' data. Directories and failures
// as in memowrit, with the message "tools.write_private_text(): filename non
// corretto (<file>)".
bool write_private_text(const std::string& file_name, const std::string& text);

// The value of `text` (trimmed, an optional leading "-") in `radix` 2..36,
// digits "0-9A-Z" in either case. 0 and a recorded message on a bad radix or
// digit; an empty text gives 0 and records nothing. Values outside 32 bits
// wrap around and record nothing.
std::int32_t string2int(const std::string& text, int radix);

// `value` written in `radix` 2..36, upper-case letters, no padding; "" and a
// recorded message on a bad radix.
std::string int2string(std::int32_t value, int radix);

// Each character's Windows-1252 code as two hexadecimal digits: "AB" -> "4142".
std::string string2hex(const std::string& text);

// True when the trimmed, lower-cased text starts with "t", "s", "y" or "1",
// or is ".t.".
bool string2bool(const std::string& text);

// The position (from 1) of the first character of `text` that does not occur
// in `set` at or after position `start` of the set; 0 when there is none.
int first_char_not_in(const std::string& text, const std::string& set, int start);

// Exact, case-sensitive test; an empty suffix gives true.
bool ends_with(const std::string& text, const std::string& suffix);

bool is_blank(const std::string& text);

// A string value of the registry, read only; "" when the key or value is
// missing, the value is not a string, or anything fails.
std::string reg_read_string(platform::RegistryRoot root, const std::string& key_path,
                            const std::string& value_name);

// Splits `text` at each occurrence of `separator` (scanned from the left, no
// overlaps, pieces not trimmed): n separators give n + 1 items, a blank text
// gives none, an empty separator gives the whole text. `items` is replaced on
// success and kept on failure ("tools.string2array(): eccezione").
void string2array(const std::string& text, const std::string& separator,
                  std::vector<std::string>& items);

// The date that `text` holds in `pattern` (the "yyyy", "mm" and "dd" fields of
// the pattern, which must have the text's length), at 0:00; 0 when it is not
// a valid date.
platform::TDateTime string2date(const std::string& text, const std::string& pattern);

// Formats `date` with a date-time pattern (d, dd, ddd, dddd, m, mm, mmm, mmmm,
// yy, yyyy, h, hh, n, nn, s, ss, z, zzz, "/" and ":" as the locale's
// separators, quoted literals) in the Italian locale profile. "" on failure.
std::string format_date_locale(platform::TDateTime date, const std::string& pattern);

// Creates the directory and every missing parent, pausing 100 ms before each
// level it creates. Every "\" becomes "/" and the path gets a final "/"; that
// path is returned, or "" on failure with a recorded message.
std::string create_dir(const std::string& path);

// A system-modal message box (kind | MB_SYSTEMMODAL); the pressed button's
// code, or 0 when the box could not be shown.
int message_box(const std::string& text, const std::string& caption, unsigned kind);

// Asks a question in a system-modal box: kind "YesNo" or "OkCancel" (any other
// kind records "tools.confirm(): tipo sconosciuto" and asks with Yes and No).
// True for Yes or OK.
bool confirm(const std::string& text, const std::string& caption, const std::string& kind);

// Applies the style sheet file to the XML text and returns the result; "" on
// failure, with a recorded "tools.xslt_converter_string_to_xml_string(): ..." message.
std::string xslt_converter_string_to_xml_string(const std::string& xslt_file,
                                                const std::string& xml_text);

// Asks the user for a file. `filter` is "description|pattern|description|pattern...".
// `file_name` starts the dialog (cut to 260 characters) and becomes the chosen
// full path when the user confirms; then the result is true. Empty texts are
// not passed to the dialog. `open` chooses the open-file dialog over the save one.
bool FileDialog(const std::string& default_ext, bool open, std::string& file_name,
                const std::string& title, const std::string& initial_dir,
                const std::string& filter);

}  // namespace tools

#endif  // VACCINAZIONI_FOUNDATION_TOOLS_H_
