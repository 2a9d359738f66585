// Writes sample workbooks for the checks with independent readers
// (check_workbooks.py), and beside each one a JSON description of what was
// written: sheets, cells with their types, column widths, merged ranges.
//
// Usage: xls_write_samples <directory>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "xls/XLSWrite.h"

namespace {

using nlohmann::json;
using XLSWrite::TXLSWrite;

// One cell to write and describe: zero-based row and column, an index into the formats that
// configure adds, and either a text or a number, chosen by text.
struct Cell {
  int row;
  int col;
  int format;
  bool text;
  std::string value;  // a text
  double number;
  const char* kind;  // what a reader should call it: "text", "number", "date"
};

// Widths and merged ranges keep the argument order of SetColumnWidth and MergeCells, so write
// passes each entry on unchanged.
struct Sheet {
  std::string name;
  std::vector<Cell> cells;
  std::vector<std::array<int, 4>> widths;  // col1, col2, format, width
  std::vector<std::array<int, 4>> merged;  // col1, row1, col2, row2
};

struct Sample {
  std::string file;
  XLSWrite::TXLSVersion version;
  std::vector<Sheet> sheets;
};

// Clears the writer's formats and adds five, so a format index means: 0 the first, 1 bold Header,
// 2 currency with a fill and two borders, 3 centred date, 4 the user pattern in a wrapped 12-point
// font.
void configure(TXLSWrite& w) {
  w.Formats.Clear();
  w.Formats.Add().Name = "Generale";
  BIFFRecs::TCellFormat& header = w.Formats.Add();
  header.Name = "Header";
  header.Font.Style = {BIFFRecs::xfsBold};
  BIFFRecs::TCellFormat& money = w.Formats.Add();
  money.TextFormat = BIFFRecs::tfCurrency2Dec;
  money.CellColor = BIFFRecs::xc40;
  money.Border = {BIFFRecs::cbLeft, BIFFRecs::cbBottom};
  BIFFRecs::TCellFormat& date = w.Formats.Add();
  date.TextFormat = BIFFRecs::tfDate;
  date.HorizAlignment = BIFFRecs::chaCenter;
  BIFFRecs::TCellFormat& user = w.Formats.Add();
  user.TextFormat = BIFFRecs::tfUser;
  user.TextFormatUser = "0.000";
  user.Font.Name = "Times New Roman";
  user.Font.Size = 12;
  user.WrapText = true;
}

Cell text(int row, int col, int format, std::string value) {
  return {row, col, format, true, std::move(value), 0, "text"};
}

// kind lets a date serial be described as a date while it is written as a plain number.
Cell number(int row, int col, int format, double value, const char* kind = "number") {
  return {row, col, format, false, "", value, kind};
}

// Names and notes as a practice writes them: accents, the euro sign,
// typographic quotes and dashes.
Sheet vaccinations_sheet(bool merged) {
  Sheet s{"Vaccinazioni", {}, {}, {}};
  const char* headers[] = {"Cognome", "Nome", "Citt\xC3\xA0", "Et\xC3\xA0", "Costo", "Data"};
  for (int c = 0; c < 6; ++c)
    s.cells.push_back(text(0, c, 1, headers[c]));
  const char* surnames[] = {"Nicol\xC3\xB2", "D\u2019Amico", "Forl\xC3\xAC", "Ca\u00E7a"};
  const char* notes[] = {"\u201Crifiuta\u201D", "dose 1 \xE2\x80\x93 2", "Citt\xC3\xA0",
                         "\xC3\x84rger \xC3\x9F"};
  // Rows 1 to 40 get seven cells each, and r % 4 cycles the surnames and notes; the notes use
  // format -1. Row 5, for example, gets surnames[1], age 65, cost 5 x 12.5 - 100 = -37.5 and date
  // serial 45005.
  for (int r = 1; r <= 40; ++r) {
    s.cells.push_back(text(r, 0, 0, surnames[r % 4]));
    s.cells.push_back(text(r, 1, -1, notes[r % 4]));
    s.cells.push_back(text(r, 2, 0, "Paziente " + std::to_string(r)));
    s.cells.push_back(number(r, 3, 0, 60 + r));
    s.cells.push_back(number(r, 4, 2, r * 12.5 - 100));
    s.cells.push_back(number(r, 5, 3, 45000 + r, "date"));
    s.cells.push_back(number(r, 6, 4, r / 7.0));
  }
  s.cells.push_back(text(42, 0, 0, "Totale \xE2\x82\xAC"));
  s.cells.push_back(number(42, 4, 2, 1234567.891));
  // Column 0 alone, columns 1 and 2 together, and column 4 with the currency format.
  s.widths = {{0, 0, 0, 5120}, {1, 2, 0, 3840}, {4, 4, 2, 2560}};
  // The merges on rows 44 to 46 and their title appear only when basic passes true, which happens
  // for xls97.
  if (merged)
    s.merged = {{0, 44, 5, 44}, {0, 45, 2, 46}};
  if (merged)
    s.cells.push_back(text(44, 0, 1, "Riepilogo della campagna"));
  return s;
}

Sample basic(const std::string& file, XLSWrite::TXLSVersion version) {
  Sample sample{file, version, {}};
  sample.sheets.push_back(vaccinations_sheet(version == XLSWrite::xls97));
  Sheet second{"Fasce d\u2019et\u00E0 \u2013 2024", {}, {}, {}};
  for (int r = 0; r < 5; ++r) {
    second.cells.push_back(text(r, 0, 0, "Fascia " + std::to_string(r)));
    second.cells.push_back(number(r, 1, 0, r * 100));
  }
  // The second sheet has five label-and-number rows and one width entry with format -1.
  second.widths = {{0, 0, -1, 6000}};
  sample.sheets.push_back(second);
  sample.sheets.push_back(Sheet{"Vuoto", {}, {}, {}});
  return sample;
}

// Many distinct strings (far more than one SST record holds), strings longer
// than a record, and one text in 1000 cells.
Sample many_strings() {
  Sample sample{"strings97.xls", XLSWrite::xls97, {}};
  const char* tails[] = {"", " \xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9", " \xE2\x82\xAC",
                         " l\xE2\x80\x99ok"};
  for (int part = 0; part < 2; ++part) {
    Sheet s{"Stringhe " + std::to_string(part + 1), {}, {}, {}};
    // Each part writes 150000 cells three to a row, rows 0 to 49999. n runs on across parts, so
    // part 2 starts at 150000 and no text repeats; n % 4 picks the tail.
    for (int i = 0; i < 150000; ++i) {
      const int n = part * 150000 + i;
      s.cells.push_back(text(i / 3, i % 3, 0, "Paziente " + std::to_string(n) + tails[n % 4]));
    }
    sample.sheets.push_back(s);
  }
  Sheet& first = sample.sheets[0];
  for (int r = 0; r < 1000; ++r)
    first.cells.push_back(text(r, 4, 0, "Influenza stagionale"));
  // Column 5 gets 20000 one-byte letters, then 9000 three-byte sequences, 27000 bytes.
  first.cells.push_back(text(0, 5, 0, std::string(20000, 'x')));
  std::string euros;
  for (int i = 0; i < 9000; ++i)
    euros += "\xE2\x82\xAC";
  first.cells.push_back(text(1, 5, 0, euros));
  return sample;
}

// A workbook whose first string does not fit in the SST record, with
// characters beyond 16 bits where records end.
Sample long_first_string() {
  const std::string euro = "\xE2\x82\xAC";
  const std::string grin = "\xF0\x9F\x98\x80";
  Sheet s{"Note", {}, {}, {}};
  // The first two rows differ in the letters before the four-byte sequence (4104, then 4108),
  // shifting its position by four.
  s.cells.push_back(text(0, 0, 0, euro + std::string(4104, 'a') + grin + std::string(900, 'a')));
  s.cells.push_back(text(1, 0, 0, euro + std::string(4108, 'b') + grin + std::string(10, 'c')));
  s.cells.push_back(text(2, 0, 0, std::string(9000, 'd')));
  return Sample{"long97.xls", XLSWrite::xls97, {s}};
}

json describe(const Sample& sample) {
  json sheets = json::array();
  for (const Sheet& s : sample.sheets) {
    json cells = json::array();
    for (const Cell& c : s.cells) {
      // Each cell becomes [row, col, kind, value], with a string value for text cells and a number
      // otherwise.
      cells.push_back(c.text ? json{c.row, c.col, c.kind, c.value}
                             : json{c.row, c.col, c.kind, c.number});
    }
    json widths = json::array();
    for (const auto& w : s.widths)
      widths.push_back(w);
    json merged = json::array();
    for (const auto& m : s.merged)
      merged.push_back(m);
    sheets.push_back({{"name", s.name}, {"cells", cells}, {"widths", widths}, {"merged", merged}});
  }
  return {{"file", sample.file},
          {"version", sample.version == XLSWrite::xls97 ? "xls97" : "xls50"},
          {"sheets", sheets}};
}

// Writer calls run in this order: formats, version and file name, the sheet names, then Open. Each
// later sheet begins with NewSheet, its merges come before its cells, and Close finishes the file.
void write(const Sample& sample, const std::string& directory) {
  TXLSWrite w;
  configure(w);
  w.SetXLSVersion(sample.version);
  w.FileName = directory + "/" + sample.file;
  w.Sheets.clear();
  for (const Sheet& s : sample.sheets)
    w.Sheets.push_back(s.name);
  w.Open();
  for (std::size_t i = 0; i < sample.sheets.size(); ++i) {
    if (i > 0)
      w.NewSheet();
    const Sheet& s = sample.sheets[i];
    for (const auto& m : s.merged)
      w.MergeCells(m[0], m[1], m[2], m[3]);
    // As the exports do: the title first, then the widths, then the rest;
    // the writer puts the widths before the cells, as readers demand.
    for (std::size_t k = 0; k < s.cells.size(); ++k) {
      const Cell& c = s.cells[k];
      if (c.text) {
        w.WriteString(c.col, c.row, c.format, c.value);
      } else {
        w.WriteNumber(c.col, c.row, c.format, c.number);
      }
      // Widths are set right after the first cell; a sheet without cells never sets them, which
      // matches every empty sheet here, since none has widths.
      if (k == 0) {
        for (const auto& wd : s.widths)
          w.SetColumnWidth(wd[0], wd[1], wd[2], wd[3]);
      }
    }
  }
  w.Close();
}

}  // namespace

int main(int argc, char** argv) {
  // Returns 2 for a wrong argument count, 1 when writing or describing a sample throws, and 0
  // otherwise.
  if (argc != 2) {
    std::cerr << "usage: xls_write_samples <directory>\n";
    return 2;
  }
  try {
    const std::string directory = argv[1];
    std::vector<Sample> samples = {basic("basic97.xls", XLSWrite::xls97),
                                   basic("basic50.xls", XLSWrite::xls50), many_strings(),
                                   long_first_string()};
    // Both versions also get an empty workbook of three sheets without cells.
    for (XLSWrite::TXLSVersion version : {XLSWrite::xls97, XLSWrite::xls50}) {
      Sample empty{version == XLSWrite::xls97 ? "empty97.xls" : "empty50.xls", version, {}};
      for (const char* name : {"Sheet1", "Sheet2", "Sheet3"}) {
        empty.sheets.push_back(Sheet{name, {}, {}, {}});
      }
      samples.push_back(empty);
    }
    json manifest = json::array();
    for (const Sample& sample : samples) {
      write(sample, directory);
      manifest.push_back(describe(sample));
    }
    // The manifest is written only after every sample, so a sample that throws stops this run
    // before any manifest is written.
    std::ofstream(directory + "/manifest.json") << manifest.dump();
  } catch (const std::exception& e) {
    std::cerr << "xls_write_samples: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
