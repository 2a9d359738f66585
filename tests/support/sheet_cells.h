// Walks over the cells of a sheet read back by xlrd, shared by the sheets of
// the report tests, whose cells differ in what they hold.
#ifndef VACCINAZIONI_TESTS_SUPPORT_SHEET_CELLS_H_
#define VACCINAZIONI_TESTS_SUPPORT_SHEET_CELLS_H_

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Cells by (row, column).
template <typename Cell>
using CellMap = std::map<std::pair<int, int>, Cell>;

// The last row that holds a cell; -1 for an empty sheet.
template <typename Cell>
int LastRowOf(const CellMap<Cell>& cells) {
  int last = -1;
  for (const auto& [at, cell] : cells)
    last = std::max(last, at.first);
  return last;
}

// The texts of a row from column 0 to its last cell, each as
// text_of(row, column) gives it.
template <typename Cell, typename TextOf>
std::vector<std::string> RowTexts(const CellMap<Cell>& cells, int row, TextOf text_of) {
  int last = -1;
  for (const auto& [at, cell] : cells) {
    if (at.first == row)
      last = std::max(last, at.second);
  }
  std::vector<std::string> texts;
  for (int col = 0; col <= last; ++col)
    texts.push_back(text_of(row, col));
  return texts;
}

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_SHEET_CELLS_H_
