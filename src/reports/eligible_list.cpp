#include "reports/eligible_list.h"

#include <algorithm>
#include <optional>
#include <string>

#include "form/result_tables.h"
#include "foundation/tools.h"
#include "reports/workbook_export.h"
#include "xls/XLSWrite.h"

namespace reports {
namespace {

// How a column's cell is made from a patient's row.
enum class Source {
  kNumber,  // k, the patient's number in the file
  kText,    // the field as it is
  kDate,    // the date field as "dd-mm-yyyy"
};

struct Column {
  const char* header;
  Source source;
  const char* field;
  int width;  // characters
};

// "Email" holds EMail, and "Indirizzo" the street with the house number
// (Via), not the full address: the municipality and the postal code follow
// in columns of their own.
constexpr Column kColumns[] = {
    {"Nr.", Source::kNumber, "", 4},
    {"CodiceFiscale", Source::kText, "CodiceFiscale", 16},
    {"Cognome", Source::kText, "Cognome", 30},
    {"Nome", Source::kText, "Nome", 30},
    {"Sesso", Source::kText, "Sesso", 4},
    {"DataNascita", Source::kDate, "DataNascita", 10},
    {"Et\xC3\xA0", Source::kText, "Et\xC3\xA0", 4},
    {"Telefono", Source::kText, "Telefono", 30},
    {"Cellulare", Source::kText, "Cellulare", 30},
    {"Email", Source::kText, "EMail", 40},
    {"Indirizzo", Source::kText, "Via", 60},
    {"Comune", Source::kText, "Comune", 60},
    {"CAP", Source::kText, "CAP", 60},
    {"Fascia", Source::kText, "Fascia", 4},
    {"Cat", Source::kText, "Cat", 14},
    {"Diagnosi", Source::kText, "Diagnosi", 20},
    {"Esenzione", Source::kText, "Esenzione", 20},
    {"DataVaccinazione", Source::kText, "DataVaccinazione", 10},
};

std::string CellText(const TDataSet& table, const Column& column, int position, int k) {
  switch (column.source) {
    case Source::kNumber:
      return tools::int2string(k, 10);
    case Source::kText:
      return table.Text(position, column.field);
    case Source::kDate:
      return result_tables::DateToText(table.Date(position, column.field));
  }
  return "";
}

}  // namespace

TCommandResult SaveEligibleList(TMainWindowState& w) {
  TCommandResult result;
  const std::string proposed =
      w.FUser.CodiceFiscale() + "_" + w.KindName() + "_pazienti_vaccinabili.xls";
  const std::optional<std::string> chosen = AskFile(kEligibleListFiles[0].dialog, proposed);
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& file = *chosen;
  const TDataSet& table = w.PazientiDS;
  // FNumPazienti rows from the first; a shorter table ends at its last row.
  const int rows = std::min<int>(w.FNumPazienti, table.RecordCount());
  const std::string title = "Vaccinabili - Dr " + w.FUser.Nome() + " " + w.FUser.Cognome() +
                            " CF: " + w.FUser.CodiceFiscale();
  XLSWrite::TXLSWrite& x = *w.XLSWrite;
  WriteOrDiscard(x, [&] {
    OpenWorkbook(x, file, {"Vaccinabili"});
    x.WriteString(0, 1, kHeader, title);
    int c = 0;
    for (const Column& column : kColumns) {
      x.SetColumnWidth(c, c, kGenerale, CharactersWide(column.width));
      ++c;
    }
    c = 0;
    for (const Column& column : kColumns)
      x.WriteString(c++, 3, kGenerale, column.header);
    for (int k = 1; k <= rows; ++k) {
      c = 0;
      for (const Column& column : kColumns)
        x.WriteString(c++, 3 + k, kGenerale, CellText(table, column, k - 1, k));
    }
    x.Close();
  });
  result.Wrote(file, rows);
  result.rows_walked = rows;
  result.message = ShowSaved(file);
  return result;
}

}  // namespace reports
