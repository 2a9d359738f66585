/*
 * Runs read_xls.py with the configured Python through popen and parses its JSON into an XlsBook.
 * The XlsSheet accessors then answer from the cell map keyed by (row, column).
 */
#include "support/xlrd_workbook.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

namespace test_support {

std::string XlsSheet::Text(int row, int col) const {
  auto it = cells.find({row, col});
  if (it == cells.end())
    return "";
  if (it->second.kind == "text")
    return it->second.text;
  std::ostringstream number;
  // Default stream formatting is used, so 3 gives "#3", 0.5 gives "#0.5" and 1234567 gives
  // "#1.23457e+06".
  number << "#" << it->second.number;
  return number.str();
}

std::vector<std::string> XlsSheet::Row(int row) const {
  // The row runs to its last occupied column, and gaps come back as "". Cells at columns 0 and 3
  // give four texts, the middle two empty.
  int last = -1;
  for (const auto& [at, cell] : cells) {
    if (at.first == row)
      last = std::max(last, at.second);
  }
  std::vector<std::string> texts;
  for (int col = 0; col <= last; ++col)
    texts.push_back(Text(row, col));
  return texts;
}

int XlsSheet::LastRow() const {
  // An empty sheet stays at -1.
  int last = -1;
  for (const auto& [at, cell] : cells)
    last = std::max(last, at.first);
  return last;
}

bool XlsSheet::Bold(int row, int col) const {
  auto it = cells.find({row, col});
  return it != cells.end() && it->second.bold;
}

XlsBook ReadWithXlrd(const std::string& path) {
  const std::string command =
      std::string(VACCINAZIONI_PYTHON) + " " + READ_XLS_SCRIPT + " '" + path + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  XlsBook book;
  // A non-zero exit status fails the test and returns an empty book whose biff is 0.
  if (::pclose(pipe) != 0) {
    ADD_FAILURE() << "xlrd refuses " << path << ": " << output;
    return book;
  }
  // nlohmann::json throws on output that is not valid JSON.
  const nlohmann::json json = nlohmann::json::parse(output);
  book.biff = json["biff"].get<int>();
  for (const auto& s : json["sheets"]) {
    XlsSheet sheet;
    sheet.name = s["name"].get<std::string>();
    for (const auto& c : s["cells"]) {
      XlsCell cell;
      // Each cell arrives as [row, column, kind, value, bold]; the value is a string only for
      // "text".
      cell.kind = c[2].get<std::string>();
      if (cell.kind == "text")
        cell.text = c[3].get<std::string>();
      else
        cell.number = c[3].get<double>();
      cell.bold = c[4].get<bool>();
      sheet.cells[{c[0].get<int>(), c[1].get<int>()}] = cell;
    }
    for (const auto& [col, width] : s["widths"].items())
      sheet.widths[std::stoi(col)] = width.get<int>();
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

}  // namespace test_support
