// Writes the benchmark workbook with our writer: 100,000 rows of 10 columns
// on two sheets of 50,000 rows (a BIFF8 sheet holds at most 65,536 rows); six
// text columns drawn from 20,000 distinct strings, four number columns. The
// peers in peers/ write the same workbook; bench/xls/run times them all.
//
// Usage: xls_bench_writer <file.xls>
#include <iostream>
#include <string>
#include <vector>

#include "xls/XLSWrite.h"

namespace {

constexpr int kRowsPerSheet = 50000;
constexpr int kSheets = 2;
constexpr int kDistinct = 20000;
const char* const kSurnames[] = {"Rossi", "Bianchi", "Nicol\xC3\xB2", "D\u2019Amico",
                                 "Citt\xC3\xA0 \xE2\x82\xAC"};

double number(int g, int c) {
  switch (c) {
    case 6:
      return g;
    case 7:
      return g * 1.5;
    case 8:
      return g / 7.0;
    default:
      return g * -0.01;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: xls_bench_writer <file.xls>\n";
    return 2;
  }
  std::vector<std::string> pool;
  pool.reserve(kDistinct);
  for (int k = 0; k < kDistinct; ++k) {
    pool.push_back("Paziente " + std::to_string(k) + " " + kSurnames[k % 5]);
  }
  try {
    XLSWrite::TXLSWrite w;
    w.Formats.Add().Name = "Generale";
    w.SetXLSVersion(XLSWrite::xls97);
    w.FileName = argv[1];
    w.Sheets = {"Foglio1", "Foglio2"};
    w.Open();
    for (int s = 0; s < kSheets; ++s) {
      if (s > 0)
        w.NewSheet();
      for (int r = 0; r < kRowsPerSheet; ++r) {
        const int g = s * kRowsPerSheet + r;
        for (int c = 0; c < 6; ++c)
          w.WriteString(c, r, 0, pool[(g * 7 + c * 3331) % kDistinct]);
        for (int c = 6; c < 10; ++c)
          w.WriteNumber(c, r, 0, number(g, c));
      }
    }
    w.Close();
  } catch (const std::exception& e) {
    std::cerr << "xls_bench_writer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
