/*
 * Runs pdftotext and pdfinfo through popen and parses what they print. Capture gathers a command's
 * standard output, PdfText collapses its blanks, and PdfPageCount reads the Pages field.
 */
#include "support/pdf_text.h"

#include <cstdio>
#include <regex>

namespace test_support {
namespace {

// The output of a command, read through the shell (test file names only).
std::string Capture(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  // If the command cannot be started, the result is "".
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

std::string PdfText(const std::string& pdf, int page) {
  std::string pages;
  // A page of 0 or less adds no -f/-l options, so the whole document is read; page 3 gives "-f 3
  // -l 3 ".
  if (page > 0)
    pages = "-f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
  std::string text;
  for (char c : Capture("pdftotext -layout " + pages + "'" + pdf + "' -")) {
    const bool blank = c == ' ' || c == '\t';
    // A space or tab becomes one space, and only when the text so far does not already end in one.
    // "a \t b" becomes "a b", and newlines are kept as they are.
    if (!blank || text.empty() || text.back() != ' ')
      text += blank ? ' ' : c;
  }
  return text;
}

int PdfPageCount(const std::string& pdf) {
  std::smatch match;
  const std::string info = Capture("pdfinfo '" + pdf + "'");
  // Output with no "Pages:" line gives 0.
  if (!std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")))
    return 0;
  return std::stoi(match[1]);
}

}  // namespace test_support
