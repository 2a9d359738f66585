/*
 * Builds the two result tables with their fields, widths, indexes and starting order, and gives
 * the text conversions the exports apply to stored values. EligiblePatients reads PazientiDS into
 * coverage records. The other helpers share no state, and their character positions count code
 * points from 1, through Copy.
 */
#include "form/result_tables.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace result_tables {
namespace {

constexpr TFieldType kText = TFieldType::ftText;
constexpr TFieldType kDate = TFieldType::ftDate;

// `count` characters from character `start` (from 1), as many as exist.
std::string Copy(const std::string& text, std::size_t start, std::size_t count) {
  // Both offsets count characters from 0, so start 15 and count 6 take characters 15 to 20 as the
  // caller counts them.
  const std::size_t begin = text::utf8_offset(text, start - 1);
  const std::size_t end = text::utf8_offset(text, start - 1 + count);
  return text.substr(begin, end - begin);
}

// A decimal integer after optional leading blanks and sign, with nothing
// after its digits; 0 for anything else.
int NumberOrZero(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text::is_blank_char(text[i])) {
    ++i;
  }
  // The sign is noted before it is skipped. A lone sign or a blank text reaches the end and
  // answers 0.
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    ++i;
  }
  if (i == text.size()) {
    return 0;
  }
  int value = 0;
  for (; i < text.size(); ++i) {
    // Any other character, a trailing blank included, makes the whole text 0: "7 " and "1a" give
    // 0, while " 7" gives 7.
    if (text[i] < '0' || text[i] > '9') {
      return 0;
    }
    value = value * 10 + (text[i] - '0');  // at most two digits here
  }
  return negative ? -value : value;
}

std::string DayMonthYear(int day, int month, int year) {
  char text[48];
  // The precision pads with zeros to two and four digits: day 5, month 3, year 2024 give
  // "05-03-2024".
  std::snprintf(text, sizeof text, "%2.2d-%2.2d-%4.4d", day, month, year);
  return text;
}

}  // namespace

TDataSet MakeClientDSVaccini() {
  TDataSet table({
      {"id", kText, 44},
      {"idrow", kText, 14},
      {"Data", kDate, 0},
      {"CodiceFiscale", kText, 16},
      {"Cognome", kText, 30},
      {"Nome", kText, 30},
      {"Sesso", kText, 1},
      {"DataNascita", kDate, 0},
      {"Et\u00E0", kText, 5},
      {"Fascia", kText, 3},
      {"Tipo", kText, 9},
      {"Categoria", kText, 5},
      {"Categoria Descrizione", kText, 160},
      {"Minsan", kText, 9},
      {"Farmaco", kText, 30},
      {"Lotto", kText, 20},
      {"SecondaDose", kText, 1},
      {"Dose", kText, 2},
      {"Nota", kText, 60},
      {"CodiceFiscalePrescrittore", kText, 16},
      {"luogo_esecuzione", kText, 1},
      {"vaccino_fornito_da_asl", kText, 1},
      {"data_scadenza_lotto", kText, 10},
      {"numero_lotto", kText, 14},
      {"comune_residenza", kText, 50},
      {"Indirizzo", kText, 100},
      {"Telefono", kText, 26},
      {"Cellulare", kText, 24},
      {"EMail", kText, 40},
      {"no_vax", kText, 200},
      {"Categoria_Sanitaria", kText, 5},
      {"Categoria_Sanitaria_reg", kText, 5},
      {"Categoria Sanitaria Descrizione", kText, 160},
      {"Condizione", kText, 5},
      {"Condizione_reg", kText, 5},
      {"Condizione Descrizione", kText, 160},
  });
  table.AddIndex("ClientDSVacciniIndex1", "");
  // "fascia" finds the field "Fascia" because field names ignore ASCII case. Byte order keeps
  // equal keys next to each other for the summary's exact grouping.
  table.AddIndex("ClientDSVacciniIndex2", "Tipo;Minsan;Categoria;fascia", TTextOrder::kBytes);
  // The table starts ordered by date directly, not by either named index, so IndexName() answers
  // "".
  table.SetIndexFieldNames("Data");
  return table;
}

TDataSet MakePazientiDS() {
  TDataSet table({
      {"CodiceFiscale", kText, 16},
      {"Cognome", kText, 30},
      {"Nome", kText, 30},
      {"Sesso", kText, 1},
      {"DataNascita", kDate, 0},
      {"ICD9", kText, 10},
      {"Diagnosi", kText, 30},
      {"Esenzione", kText, 6},
      {"Et\u00E0", kText, 5},
      {"Fascia", kText, 3},
      {"Cat", kText, 3},
      {"Telefono", kText, 30},
      {"Cellulare", kText, 30},
      {"EMail", kText, 40},
      {"Indirizzo", kText, 60},
      {"DataVaccinazione", kText, 10},
      {"Via", kText, 60},
      {"CAP", kText, 5},
      {"Comune", kText, 30},
      {"DataRifiuto", kText, 10},
  });
  table.AddIndex("PazientiDSIndex1", "Cognome;Nome");
  table.AddIndex("PazientiDSIndex2", "Cat;Fascia;CodiceFiscale", TTextOrder::kBytes);
  table.SetIndexName("PazientiDSIndex1");
  return table;
}

std::vector<coverage::Patient> EligiblePatients(const TDataSet& pazienti) {
  std::vector<coverage::Patient> patients;
  // RowsInOrder includes rows the filter rejects, so the coverage sees every patient whatever the
  // grid shows. ICD9, Diagnosi, Esenzione, Via, CAP and Comune are not copied.
  for (const TRow* row : pazienti.RowsInOrder()) {
    const auto text = [&](std::string_view field) { return pazienti.TextOf(*row, field); };
    coverage::Patient p;
    p.fiscal_code = text("CodiceFiscale");
    p.surname = text("Cognome");
    p.name = text("Nome");
    p.birth = pazienti.DateOf(*row, "DataNascita");
    p.age = text("Et\u00E0");
    p.category = text("Cat");
    p.band = text("Fascia");
    p.phone = text("Telefono");
    p.mobile = text("Cellulare");
    p.email = text("EMail");
    p.address = text("Indirizzo");
    p.vaccinated = text("DataVaccinazione");
    p.refused = text("DataRifiuto");
    patients.push_back(std::move(p));
  }
  return patients;
}

bool VitDFilterAccepts(bool kind_is_influenza, bool filtro_vit_d, const std::string& fascia,
                       const std::string& nota) {
  if (!kind_is_influenza || !filtro_vit_d) {
    return true;
  }
  // The band must be exactly "65"; any other band, or an empty note, hides the row.
  if (fascia != "65" || nota.empty()) {
    return false;
  }
  const std::string upper = text::ascii_upper(nota);
  const std::size_t vit = upper.find("VIT");
  // The "D" is looked for only after the first "VIT": "vit. d3" becomes "VIT. D3" and is accepted,
  // while "D VIT" is refused.
  return vit != std::string::npos && upper.find('D', vit + 3) != std::string::npos;
}

std::string LotOrExpiry(const std::string& lot_and_expiry, bool expiry) {
  if (!expiry) {
    return std::string(text::trim(Copy(lot_and_expiry, 1, 14)));
  }
  // When characters 15 to 20 are "240315", they read as year 24, month 3, day 15 and are written
  // "15-03-2024".
  const std::string yymmdd(text::trim(Copy(lot_and_expiry, 15, 6)));
  if (yymmdd.empty()) {
    return "";
  }
  const int year = NumberOrZero(Copy(yymmdd, 1, 2));
  const int month = NumberOrZero(Copy(yymmdd, 3, 2));
  const int day = NumberOrZero(Copy(yymmdd, 5, 2));
  // A part that is not a plain number reads as 0, so "24AB15" gives "".
  if (year == 0 || month == 0 || day == 0) {
    return "";
  }
  return DayMonthYear(day, month, year + 2000);
}

std::string DateToText(platform::TDateTime date) {
  if (date == 0) {
    return "";
  }
  const std::optional<platform::DateParts> parts = platform::decode_date(date);
  return parts ? DayMonthYear(parts->day, parts->month, parts->year) : "";
}

std::string AgeText(platform::TDateTime birth, int age) {
  return birth == 0 ? "" : std::to_string(age);
}

std::string ConvertDateText(const std::string& text, const std::string& from,
                            const std::string& to) {
  // The parts are taken by position (year 1 to 4, month 6 to 7, day 9 to 10), so "2024-03-15"
  // becomes "15-03-2024" whatever its separators.
  if (from != "yyyy-mm-dd") {
    return text;
  }
  const std::string year = Copy(text, 1, 4);
  const std::string month = Copy(text, 6, 2);
  const std::string day = Copy(text, 9, 2);
  if (text::is_blank(year) || to != "dd-mm-yyyy") {
    return text;
  }
  return day + "-" + month + "-" + year;
}

}  // namespace result_tables
