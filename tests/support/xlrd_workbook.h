// A workbook as xlrd, an independent reader, reads it back (read_xls.py):
// what the report tests compare the workbooks of the commands against.
#ifndef VACCINAZIONI_TESTS_SUPPORT_XLRD_WORKBOOK_H_
#define VACCINAZIONI_TESTS_SUPPORT_XLRD_WORKBOOK_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct XlsCell {
  std::string kind;   // "text", "number" or "other" (a date, a boolean, an error)
  std::string text;   // a text cell's text
  double number = 0;  // the value of any other cell
  bool bold = false;
};

struct XlsSheet {
  std::string name;
  std::map<std::pair<int, int>, XlsCell> cells;  // by (row, column)
  std::map<int, int> widths;                     // column -> width in 1/256 of a character

  // A text cell's text; "" for an empty cell; any other cell as "#" and its value.
  std::string Text(int row, int col) const;
  // The texts of a row, from column 0 to its last cell.
  std::vector<std::string> Row(int row) const;
  int LastRow() const;  // -1 for an empty sheet
  bool Bold(int row, int col) const;
};

struct XlsBook {
  int biff = 0;  // as xlrd names the version: 70 for the BIFF5 of Excel 95, 80 for BIFF8
  std::vector<XlsSheet> sheets;
};

// Runs xlrd on the file; fails the test when xlrd refuses it.
XlsBook ReadWithXlrd(const std::string& path);

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_XLRD_WORKBOOK_H_
