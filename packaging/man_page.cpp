#include "packaging/man_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace packaging {
namespace {

constexpr std::string_view kSynopsisPrefix = "Uso: ";
// A line indented less than this is in the term column; deeper lines
// continue a description.
constexpr std::size_t kDescriptionIndent = 6;

std::size_t indent_of(const std::string& line) {
  return line.find_first_not_of(' ');
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool ends_with_colon(const std::string& text) {
  return !text.empty() && text.back() == ':';
}

[[noreturn]] void refuse(const std::string& line, const char* why) {
  throw std::runtime_error("the help's line \"" + line + "\" " + why);
}

// The code point of the UTF-8 sequence at `at`, and its length in `length`.
char32_t decode(const std::string& text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > text.size() || (lead >= 0x80 && lead < 0xC0) || lead >= 0xF8)
    throw std::runtime_error("the help is not UTF-8: " + text);
  char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80)
      throw std::runtime_error("the help is not UTF-8: " + text);
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  return code;
}

// The text as groff reads it literally: a backslash and a hyphen escaped
// (a hyphen in an option must stay a hyphen to be copied from the page),
// a character outside ASCII as its code point.
std::string escaped(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const char32_t code = decode(text, at, length);
    if (code == '\\') {
      out += "\\e";
    } else if (code == '-') {
      out += "\\-";
    } else if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(code));
      out += name;
    }
    at += length;
  }
  return out;
}

// A text line of the page: one that starts with a control character would
// be read as a request.
std::string text_line(const std::string& roff) {
  if (!roff.empty() && (roff[0] == '.' || roff[0] == '\''))
    return "\\&" + roff + "\n";
  return roff + "\n";
}

bool is_placeholder(const std::string& word) {
  bool letter = false;
  for (char c : word) {
    if (std::islower(static_cast<unsigned char>(c)))
      return false;
    letter = letter || std::isupper(static_cast<unsigned char>(c));
  }
  return letter;
}

// A command line or a term: options in bold, placeholders (FILE, NOME) in
// italics, the rest as it is; a comma after an option stays upright.
std::string command_words(const std::string& text) {
  std::istringstream words(text);
  std::string word;
  std::string out;
  while (words >> word) {
    if (!out.empty())
      out += ' ';
    std::string tail;
    if (word.size() > 1 && word.back() == ',') {
      tail = ",";
      word.pop_back();
    }
    if (word[0] == '-' || std::isdigit(static_cast<unsigned char>(word[0])))
      out += "\\fB" + escaped(word) + "\\fR";
    else if (is_placeholder(word))
      out += "\\fI" + escaped(word) + "\\fR";
    else
      out += escaped(word);
    out += tail;
  }
  return out;
}

// Indented lines: terms with their descriptions, and subheadings.
std::string item_list(const std::vector<std::string>& lines) {
  std::string out;
  bool in_item = false;
  for (const std::string& line : lines) {
    const std::string text = trimmed(line);
    if (indent_of(line) >= kDescriptionIndent) {
      if (!in_item)
        refuse(line, "continues a description that no term began");
      out += text_line(escaped(text));
      continue;
    }
    const std::size_t gap = text.find("  ");
    if (gap != std::string::npos) {
      out += ".TP\n" + text_line(command_words(text.substr(0, gap)));
      out += text_line(escaped(trimmed(text.substr(gap))));
      in_item = true;
    } else if (ends_with_colon(text)) {
      out += ".PP\n" + text_line("\\fI" + escaped(text) + "\\fR");
      in_item = false;
    } else {
      out += ".TP\n" + text_line(command_words(text));
      in_item = true;
    }
  }
  return out;
}

// Indented lines shown as they are, less their common indent.
std::string literal_block(const std::vector<std::string>& lines) {
  std::size_t common = std::string::npos;
  for (const std::string& line : lines)
    common = std::min(common, indent_of(line));
  std::string out = ".PP\n.RS 4\n.nf\n";
  for (const std::string& line : lines)
    out += text_line(escaped(line.substr(common)));
  return out + ".fi\n.RE\n";
}

std::string block_of(const std::vector<std::string>& block) {
  if (indent_of(block[0]) > 0)
    return item_list(block);
  std::size_t unindented = 0;
  while (unindented < block.size() && indent_of(block[unindented]) == 0)
    ++unindented;
  for (std::size_t i = unindented; i < block.size(); ++i) {
    if (indent_of(block[i]) == 0)
      refuse(block[i], "follows indented lines without a blank line");
  }
  if (unindented == block.size()) {
    std::string out = ".PP\n";
    for (const std::string& line : block)
      out += text_line(escaped(trimmed(line)));
    return out;
  }
  if (unindented > 1)
    refuse(block[1], "is a second line of a heading");
  const std::vector<std::string> body(block.begin() + 1, block.end());
  std::string out = ".SS\n" + text_line(escaped(trimmed(block[0])));
  return out + (ends_with_colon(trimmed(block[0])) ? literal_block(body) : item_list(body));
}

std::vector<std::vector<std::string>> blocks_of(std::istream& lines) {
  std::vector<std::vector<std::string>> blocks(1);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find('\t') != std::string::npos)
      refuse(line, "holds a tab: its columns could not be told");
    if (trimmed(line).empty()) {
      if (!blocks.back().empty())
        blocks.emplace_back();
    } else {
      blocks.back().push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
  }
  if (blocks.back().empty())
    blocks.pop_back();
  return blocks;
}

std::string upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string help_to_man_page(const std::string& help, const man_page_header& header) {
  std::istringstream input(help);
  std::string synopsis;
  if (!std::getline(input, synopsis) || synopsis.rfind(kSynopsisPrefix, 0) != 0)
    refuse(synopsis, "should begin the help with \"Uso: \"");
  std::string page = ".TH " + escaped(upper(header.program)) + " 1 \"\" \"" +
                     escaped(header.program + " " + header.version) + "\" \"Comandi generali\"\n";
  // Options and words are never broken across lines: they are copied from the page.
  page += ".nh\n";
  page += ".SH NOME\n" + text_line(escaped(header.program) + " \\- " + escaped(header.name_line));
  // The synopsis names the program first, in bold as its options are.
  const std::string command = synopsis.substr(kSynopsisPrefix.size());
  if (command != header.program && command.rfind(header.program + " ", 0) != 0)
    refuse(synopsis, "should name the program after \"Uso: \"");
  const std::string arguments = command_words(command.substr(header.program.size()));
  page += ".SH SINTASSI\n" + text_line("\\fB" + escaped(header.program) + "\\fR" +
                                       (arguments.empty() ? "" : " " + arguments));
  page += ".SH DESCRIZIONE\n";
  for (const std::vector<std::string>& block : blocks_of(input))
    page += block_of(block);
  return page;
}

}  // namespace packaging
