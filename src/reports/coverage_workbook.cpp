/*
 * Builds the coverage workbook's two sheets in memory and then writes them. CoverageSheet and
 * CallSheet each fill a SheetCells. WriteSheet first sizes every column from those cells, then
 * writes the title, subtitle, headers and rows. SaveCoverageWorkbook refuses a kind without
 * coverage and asks for the file. It then opens the workbook with both sheet names and writes the
 * first sheet. It moves on with NewSheet, writes the second and closes. All of this runs inside
 * WriteOrDiscard.
 */
#include "reports/coverage_workbook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "form/result_tables.h"
#include "platform/text.h"
#include "reports/coverage_print.h"
#include "reports/eligible_summary.h"
#include "reports/workbook_export.h"
#include "xls/XLSWrite.h"

namespace reports {
namespace {

// A cell as written: a text, or a number when `number` holds one.
struct Cell {
  std::string text;
  // When set, the cell is written with WriteNumber and `text` is ignored.
  std::optional<double> number;
};

// A sheet held in memory until its column widths are known: the title
// (bold, row 1), an optional second line (row 2), the headers and the rows
// below them.
struct SheetCells {
  std::string title;
  std::string subtitle;
  // The writer's row of the headers, with data rows from the next row on. The call sheet keeps 3,
  // while CoverageSheet sets 4.
  int header_row = 3;
  std::vector<std::string> headers;
  std::vector<std::vector<Cell>> rows;
};

// Widths fit the headers and the cells, in characters, with a little room;
// the title and the line below it run over the cells beside them.
constexpr int kRoom = 2;
// A column is at most this wide. A header such as "Mancanti al minimo" (18 characters) gets 20,
// while a 100-character address stops at 70.
constexpr int kWidest = 70;

std::string NumberText(double value) {
  char digits[32];
  // With "%g", six significant digits are kept, so 48.5 stays "48.5" and 1234567 becomes
  // "1.23457e+06". This text only measures widths; the cell itself is written as a number.
  std::snprintf(digits, sizeof digits, "%g", value);
  return digits;
}

int Characters(const Cell& cell) {
  const std::string shown = cell.number ? NumberText(*cell.number) : cell.text;
  return static_cast<int>(text::utf8_length(shown));
}

std::vector<int> Widths(const SheetCells& sheet) {
  std::vector<int> widths;
  for (const std::string& header : sheet.headers)
    widths.push_back(static_cast<int>(text::utf8_length(header)));
  for (const std::vector<Cell>& row : sheet.rows) {
    // Widths has one entry per header, so a cell in a column past the last header adds no width.
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], Characters(row[c]));
  }
  for (int& width : widths)
    width = std::min(width + kRoom, kWidest);
  return widths;
}

// The sheet in the writer's order: widths, title, headers, rows.
void WriteSheet(XLSWrite::TXLSWrite& x, const SheetCells& sheet) {
  const std::vector<int> widths = Widths(sheet);
  for (size_t c = 0; c < widths.size(); ++c) {
    const int column = static_cast<int>(c);
    x.SetColumnWidth(column, column, kGenerale, CharactersWide(widths[c]));
  }
  x.WriteString(0, 1, kHeader, sheet.title);
  x.WriteString(0, 2, kGenerale, sheet.subtitle);
  for (size_t c = 0; c < sheet.headers.size(); ++c)
    x.WriteString(static_cast<int>(c), sheet.header_row, kHeader, sheet.headers[c]);
  int row = sheet.header_row;
  for (const std::vector<Cell>& cells : sheet.rows) {
    ++row;
    for (size_t c = 0; c < cells.size(); ++c) {
      const int column = static_cast<int>(c);
      if (cells[c].number)
        x.WriteNumber(column, row, kGenerale, *cells[c].number);
      else
        x.WriteString(column, row, kGenerale, cells[c].text);
    }
  }
}

std::string Doctor(const TMainWindowState& w) {
  return "Dr " + w.FUser.Nome() + " " + w.FUser.Cognome() + " CF: " + w.FUser.CodiceFiscale();
}

// A group's row: its name, its counts, its coverage rounded to one decimal
// (empty for nobody) and how many more reach the minimum.
std::vector<Cell> GroupRow(const std::string& name, const coverage::Figures& f,
                           const coverage::Targets& targets) {
  Cell percent;
  if (f.eligible > 0)
    percent.number = std::round(f.Percent() * 10) / 10;
  return {{name, std::nullopt},
          {"", f.eligible},
          {"", f.vaccinated},
          percent,
          {"", f.ToMinimum(targets)}};
}

SheetCells CoverageSheet(const TMainWindowState& w, const coverage::Coverage& figures) {
  SheetCells sheet;
  sheet.title = "Copertura vaccinale - vaccinazioni " + EligibleCampaign(w) + " - " + Doctor(w);
  sheet.subtitle = "Obiettivi: minimo " + std::to_string(figures.targets.minimum) +
                   "% - ottimale " + std::to_string(figures.targets.optimal) + "%";
  sheet.header_row = 4;
  sheet.headers = {"Gruppo", "Vaccinabili", "Vaccinati", "Copertura %", "Mancanti al minimo"};
  for (const coverage::Figures& f : figures.categories)
    sheet.rows.push_back(GroupRow(f.code + " - " + f.label, f, figures.targets));
  sheet.rows.push_back(GroupRow(figures.total.label, figures.total, figures.targets));
  sheet.rows.push_back(GroupRow(figures.over_65.label, figures.over_65, figures.targets));
  for (const coverage::Figures& f : figures.bands)
    sheet.rows.push_back(GroupRow(f.label, f, figures.targets));
  return sheet;
}

// "dd/mm/yyyy" of the host's "yyyy-mm-dd".
std::string ShownDate(const std::string& host_date) {
  std::string shown = result_tables::ConvertDateText(host_date, "yyyy-mm-dd", "dd-mm-yyyy");
  // Turns "2015-11-03" into "03-11-2015" and then into "03/11/2015".
  std::replace(shown.begin(), shown.end(), '-', '/');
  return shown;
}

std::vector<Cell> PatientRow(int number, const coverage::Patient& p) {
  const std::vector<std::string> texts = {
      std::to_string(number),
      p.fiscal_code,
      p.surname,
      p.name,
      p.age,
      p.category,
      p.band,
      p.phone,
      p.mobile,
      p.email,
      p.address,
      ShownDate(p.refused),
  };
  std::vector<Cell> cells;
  cells.reserve(texts.size());
  for (const std::string& text : texts)
    cells.push_back({text, std::nullopt});
  return cells;
}

SheetCells CallSheet(const TMainWindowState& w, const coverage::Coverage& figures) {
  SheetCells sheet;
  sheet.title = "Da chiamare - vaccinazioni " + EligibleCampaign(w) + " - " + Doctor(w);
  sheet.headers = {"Nr.",       "CodiceFiscale", "Cognome",  "Nome",      "Et\u00E0",
                   "Cat",       "Fascia",        "Telefono", "Cellulare", "Email",
                   "Indirizzo", "DataRifiuto",   "Chiamato"};
  // The numbering runs on across both lists: with 3 patients to call and 2 refusals, the refusals
  // are numbered 4 and 5. PatientRow gives 12 cells against 13 headers, so "Chiamato" stays empty
  // and is sized from its header alone.
  int number = 0;
  for (const coverage::Patient& p : figures.to_call)
    sheet.rows.push_back(PatientRow(++number, p));
  for (const coverage::Patient& p : figures.refused)
    sheet.rows.push_back(PatientRow(++number, p));
  return sheet;
}

}  // namespace

TCommandResult SaveCoverageWorkbook(TMainWindowState& w, const coverage::Coverage& figures) {
  if (!coverage::HasCoverage(figures.kind))
    return SayNoCoverage();
  TCommandResult result;
  // The proposed name is not the PDF's: it is built from the fiscal code, the kind's name and
  // "_copertura.xls".
  const std::string proposed = w.FUser.CodiceFiscale() + "_" + w.KindName() + "_copertura.xls";
  const std::optional<std::string> chosen = AskFile(kCoverageWorkbookFiles[0].dialog, proposed);
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& file = *chosen;
  XLSWrite::TXLSWrite& x = *w.XLSWrite;
  WriteOrDiscard(x, [&] {
    // The sheet names follow the writing order, so the first WriteSheet fills "Copertura" and the
    // one after NewSheet fills "Da chiamare".
    OpenWorkbook(x, file, {"Copertura", "Da chiamare"});
    WriteSheet(x, CoverageSheet(w, figures));
    x.NewSheet();
    WriteSheet(x, CallSheet(w, figures));
    x.Close();
  });
  // Counts the patient rows of the second sheet only; the coverage sheet's group rows are left
  // out.
  const int rows = static_cast<int>(figures.to_call.size() + figures.refused.size());
  result.Wrote(file, rows);
  result.rows_walked = rows;
  result.message = ShowSaved(file);
  return result;
}

}  // namespace reports
