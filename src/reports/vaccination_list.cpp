#include "reports/vaccination_list.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "campaign/risk_categories.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "reports/workbook_export.h"

namespace reports {
namespace {

// How the cell of a column is made from a row of the table.
enum class Source {
  kNothing,
  kNumber,          // k, the row's number in the workbook
  kText,            // the field as it is
  kDate,            // the date field as "dd-mm-yyyy"
  kLot,             // the lot number of "Lotto"
  kExpiry,          // the expiry of "Lotto", "dd-mm-yyyy"
  kPurchased,       // "NO" when the ASL supplied the vaccine, else "SI"
  kMenTetPlace,     // "luogo_esecuzione" in the meningococcal and tetanus words
  kPlace,           // "luogo_esecuzione" in the general words
  kRegionCategory,  // "Categoria" in region "090"'s numbering
};

struct Value {
  Source source = Source::kNothing;
  const char* field = "";
};

constexpr Value kNothing{};
constexpr Value kNumber{Source::kNumber};
constexpr Value Text(const char* field) {
  return {Source::kText, field};
}
constexpr Value Date(const char* field) {
  return {Source::kDate, field};
}

// --- the meningococcal and tetanus layout -----------------------------------

// Header and value in a normal run, then in a NO VAX run; width in characters.
struct MenTetColumn {
  const char* header;
  const char* refusal_header;
  Value value;
  Value refusal_value;
  int width;
};

constexpr MenTetColumn kMenTetColumns[] = {
    {"Nr.", "Nr.", kNumber, kNumber, 4},
    {"Data", "Data", Date("Data"), Date("Data"), 10},
    {"CodiceFiscale", "CodiceFiscale", Text("CodiceFiscale"), Text("CodiceFiscale"), 16},
    {"Cognome", "Cognome", Text("Cognome"), Text("Cognome"), 30},
    {"Nome", "Nome", Text("Nome"), Text("Nome"), 30},
    {"Sesso", "Sesso", Text("Sesso"), Text("Sesso"), 4},
    {"DataNascita", "DataNascita", Date("DataNascita"), Date("DataNascita"), 10},
    {"Et\xC3\xA0", "Et\xC3\xA0", Text("Et\xC3\xA0"), Text("Et\xC3\xA0"), 4},
    {"Nota", "Nota", Text("Nota"), Text("Nota"), 20},
    {"Minsan", "Motivazione rifiuto", Text("Minsan"), Text("no_vax"), 10},
    {"Farmaco", "Eseguito", Text("Farmaco"), kNothing, 28},
    {"Lotto", "Indirizzo", {Source::kLot}, kNothing, 14},
    {"Scadenza", "Telefono", {Source::kExpiry}, kNothing, 10},
    {"Eseguito", "Cellulare", {Source::kMenTetPlace}, kNothing, 20},
    {"Indirizzo", "Email", Text("Indirizzo"), kNothing, 60},
    {"Telefono", "", Text("Telefono"), kNothing, 30},
    {"Cellulare", "", Text("Cellulare"), kNothing, 30},
    {"Email", "", Text("EMail"), kNothing, 40},
};

// --- the general layout ---------------------------------------------------------

// When a column of the general layout takes its place.
enum class When {
  kAlways,
  kDoseKinds,                // COVID and tetanus
  kRegion090,                // FCodiceRegione "090"
  kRefusals,                 // a NO VAX run
  kGiven,                    // a normal run
  kGivenWithHostCategories,  // a normal run on a host with "i_vaccino"
};

struct ListColumn {
  const char* header;
  Value value;
  When when;
};

constexpr ListColumn kVaccinationColumns[] = {
    {"Nr.", kNumber, When::kAlways},
    {"Data", Date("Data"), When::kAlways},
    {"CodiceFiscale", Text("CodiceFiscale"), When::kAlways},
    {"Cognome", Text("Cognome"), When::kAlways},
    {"Nome", Text("Nome"), When::kAlways},
    {"Sesso", Text("Sesso"), When::kAlways},
    {"DataNascita", Date("DataNascita"), When::kAlways},
    {"Et\xC3\xA0", Text("Et\xC3\xA0"), When::kAlways},
    {"Dose", Text("Dose"), When::kDoseKinds},
    {"Categoria", Text("Categoria Descrizione"), When::kAlways},
    {"Codice cat", {Source::kRegionCategory}, When::kRegion090},
    {"Nota", Text("Nota"), When::kAlways},
    {"Motivazione rifiuto", Text("no_vax"), When::kRefusals},
    {"Minsan", Text("Minsan"), When::kGiven},
    {"Farmaco", Text("Farmaco"), When::kGiven},
    {"Lotto", {Source::kLot}, When::kGiven},
    {"Scadenza", {Source::kExpiry}, When::kGiven},
    {"Acquistato", {Source::kPurchased}, When::kGiven},
    {"Eseguito", {Source::kPlace}, When::kGiven},
    {"Residenza", Text("comune_residenza"), When::kGiven},
    {"Indirizzo", Text("Indirizzo"), When::kGiven},
    {"Telefono", Text("Telefono"), When::kGiven},
    {"Cellulare", Text("Cellulare"), When::kGiven},
    {"Email", Text("EMail"), When::kGiven},
    {"Categoria", Text("Categoria"), When::kGivenWithHostCategories},
    {"Categoria Descrizione", Text("Categoria Descrizione"), When::kGivenWithHostCategories},
    {"Categoria_Sanitaria", Text("Categoria_Sanitaria"), When::kGivenWithHostCategories},
    {"Categoria_Sanitaria_reg", Text("Categoria_Sanitaria_reg"), When::kGivenWithHostCategories},
    {"Categoria Sanitaria Descrizione", Text("Categoria Sanitaria Descrizione"),
     When::kGivenWithHostCategories},
    {"Condizione", Text("Condizione"), When::kGivenWithHostCategories},
    {"Condizione_reg", Text("Condizione_reg"), When::kGivenWithHostCategories},
    {"Condizione Descrizione", Text("Condizione Descrizione"), When::kGivenWithHostCategories},
};

// Widths of the general layout by column number, whatever the columns hold:
// the first nine, then twelve from column 9 (10 in region "090", whose
// column 9 is 30 wide).
constexpr int kFirstWidths[] = {4, 10, 16, 30, 30, 4, 10, 5, 14};
constexpr int kLaterWidths[] = {20, 10, 28, 14, 10, 14, 20, 30, 60, 30, 30, 40};

bool Applies(const TMainWindowState& w, When when) {
  switch (when) {
    case When::kAlways:
      return true;
    case When::kDoseKinds:
      return w.FTipoVaccino == tvCovid || w.FTipoVaccino == tvTetano;
    case When::kRegion090:
      return w.FCodiceRegione == "090";
    case When::kRefusals:
      return w.FNoVax;
    case When::kGiven:
      return !w.FNoVax;
    case When::kGivenWithHostCategories:
      return !w.FNoVax && w.FUsaIVaccino;
  }
  return false;
}

// --- both layouts -----------------------------------------------------------------

struct PlaceText {
  const char* code;
  const char* text;
};

constexpr PlaceText kMenTetPlaces[] = {{"1", "Eseguito in office"},
                                       {"2", "Eseguito a domicilio"},
                                       {"3", "Eseguito in RSA"},
                                       {"4", "NON Eseguito"}};
constexpr PlaceText kVaccinationPlaces[] = {{"0", "NON Eseguito"},
                                            {"1", "Eseguito in office"},
                                            {"2", "Eseguito a domicilio"},
                                            {"3", "Eseguito in RSA"},
                                            {"5", "Altro"}};

template <std::size_t N>
std::string PlaceOf(const PlaceText (&table)[N], const std::string& code, const char* other) {
  for (const PlaceText& place : table) {
    if (code == place.code)
      return place.text;
  }
  return other;
}

// One sheet: headers and cells by column, widths as (column, characters).
struct Layout {
  std::vector<std::string> headers;
  std::vector<Value> values;
  std::vector<std::pair<int, int>> widths;
  int rows = 0;
};

std::string CellText(const TMainWindowState& w, const Value& value, int position, int k) {
  const TDataSet& t = w.ClientDSVaccini;
  switch (value.source) {
    case Source::kNothing:
      return "";
    case Source::kNumber:
      return tools::int2string(k, 10);
    case Source::kText:
      return t.Text(position, value.field);
    case Source::kDate:
      return result_tables::DateToText(t.Date(position, value.field));
    case Source::kLot:
      return result_tables::LotOrExpiry(t.Text(position, "Lotto"), false);
    case Source::kExpiry:
      return result_tables::LotOrExpiry(t.Text(position, "Lotto"), true);
    case Source::kPurchased:
      return t.Text(position, "vaccino_fornito_da_asl") == "1" ? "NO" : "SI";
    case Source::kMenTetPlace:
      return MenTetPlaceText(t.Text(position, "luogo_esecuzione"));
    case Source::kPlace:
      return VaccinationPlaceText(t.Text(position, "luogo_esecuzione"));
    case Source::kRegionCategory:
      return risk_categories::Region090Category(w.FCodiceRegione, t.Text(position, "Categoria"));
  }
  return "";
}

// "Periodo analizzato: dal <dd/mm/yyyy> al <dd/mm/yyyy> - Vaccinazioni<mode>
// - Dr <name> <surname> CF: <fiscal code>".
std::string Title(const TMainWindowState& w, const std::string& mode) {
  return "Periodo analizzato: dal " + tools::format_date_locale(w.edt_Dal.Date, "dd/mm/yyyy") +
         " al " + tools::format_date_locale(w.edt_Al.Date, "dd/mm/yyyy") + " - Vaccinazioni" +
         mode + " - Dr " + w.FUser.Nome() + " " + w.FUser.Cognome() +
         " CF: " + w.FUser.CodiceFiscale();
}

// Asks for the file, then writes the title (row 1), the widths, the headers
// (row 3) and the rows (from row 4) of the one sheet "Vaccinazioni".
TCommandResult WriteList(TMainWindowState& w, const std::string& proposed, const std::string& title,
                         const Layout& layout) {
  TCommandResult result;
  const std::optional<std::string> chosen = AskFile(kVaccinationListFiles[0].dialog, proposed);
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& file = *chosen;
  XLSWrite::TXLSWrite& x = *w.XLSWrite;
  WriteOrDiscard(x, [&] {
    OpenWorkbook(x, file, {"Vaccinazioni"});
    x.WriteString(0, 1, kHeader, title);
    for (const auto& [column, characters] : layout.widths)
      x.SetColumnWidth(column, column, kGenerale, CharactersWide(characters));
    for (std::size_t c = 0; c < layout.headers.size(); ++c)
      x.WriteString(static_cast<int>(c), 3, kGenerale, layout.headers[c]);
    for (int k = 1; k <= layout.rows; ++k) {
      for (std::size_t c = 0; c < layout.values.size(); ++c) {
        x.WriteString(static_cast<int>(c), 3 + k, kGenerale,
                      CellText(w, layout.values[c], k - 1, k));
      }
    }
    x.Close();
  });
  result.Wrote(file, layout.rows);
  result.rows_walked = layout.rows;
  result.message = ShowSaved(file);
  return result;
}

}  // namespace

std::string MenTetPlaceText(const std::string& code) {
  return PlaceOf(kMenTetPlaces, code, "Eseguito in RSA");
}

std::string VaccinationPlaceText(const std::string& code) {
  return PlaceOf(kVaccinationPlaces, code, "Altro");
}

TCommandResult SaveVaccinationList(TMainWindowState& w) {
  if (w.FTipoVaccino == tvMeningococco || w.FTipoVaccino == tvTetano)
    return WriteMenTetWorkbook(w);
  return WriteVaccinationWorkbook(w);
}

TCommandResult WriteMenTetWorkbook(TMainWindowState& w) {
  Layout layout;
  for (const MenTetColumn& column : kMenTetColumns) {
    layout.headers.emplace_back(w.FNoVax ? column.refusal_header : column.header);
    layout.values.push_back(w.FNoVax ? column.refusal_value : column.value);
    layout.widths.emplace_back(static_cast<int>(layout.widths.size()), column.width);
  }
  // FNumVaccinazioni rows from the first; a shorter table ends the walk at
  // its last row rather than writing it again.
  layout.rows = std::min(w.FNumVaccinazioni, w.ClientDSVaccini.RecordCount());
  const std::string proposed = w.FNoVax ? "VaccinazioniNoVax.xls" : "Vaccinazioni.xls";
  return WriteList(w, proposed, Title(w, w.FNoVax ? " NON EFFETTUATE" : ""), layout);
}

TCommandResult WriteVaccinationWorkbook(TMainWindowState& w) {
  Layout layout;
  for (const ListColumn& column : kVaccinationColumns) {
    if (!Applies(w, column.when))
      continue;
    layout.headers.emplace_back(column.header);
    layout.values.push_back(column.value);
  }
  int c = 0;
  for (int width : kFirstWidths)
    layout.widths.emplace_back(c++, width);
  if (w.FCodiceRegione == "090")
    layout.widths.emplace_back(c++, 30);
  for (int width : kLaterWidths)
    layout.widths.emplace_back(c++, width);
  // The rows the table shows: the vitamin-D view leaves the others out.
  layout.rows = w.ClientDSVaccini.RecordCount();

  std::string mode;
  if (w.FNoVax) {
    mode = " NON EFFETTUATE";
  } else if (w.FTipoVaccino == tvInfluenza && w.FFiltroVitD) {
    mode = " e consegna delle fiale di vitamina D3";
  }
  const std::string proposed = w.FUser.CodiceFiscale() + "_" + w.KindName() +
                               (w.FNoVax ? "_pazienti_vaccinatiNoVax_" : "_pazienti_vaccinati_") +
                               Today("yyyy-mm-dd") + ".xls";
  return WriteList(w, proposed, Title(w, mode), layout);
}

}  // namespace reports
