/*
 * Builds vaccination rows directly in the window's ClientDSVaccini dataset, without running an
 * extraction. AddVaccination is the single writer: it stores each field as a date or as text,
 * appends the row and raises FNumVaccinazioni, so the count matches the rows.
 * AddSampleVaccinations passes four fixed rows through it after adding the fields they share.
 * LotAndExpiry builds the lot text those rows carry.
 */
#include "reports/sample_rows.h"

#include "foundation/tools.h"

namespace reports_test {

void AddVaccination(TMainWindowState& w, const Fields& fields) {
  TDataSet& table = w.ClientDSVaccini;
  TRow row = table.NewRow();
  for (const auto& [field, value] : fields) {
    // Only these two fields are parsed, from "yyyy-mm-dd". Every other field, ages and codes
    // included, is stored as text.
    if (field == "Data" || field == "DataNascita") {
      table.SetDate(row, field, tools::string2date(value, "yyyy-mm-dd"));
    } else {
      table.SetText(row, field, value);
    }
  }
  table.Append(std::move(row));
  // Raised once per appended row, so code that reads FNumVaccinazioni sees the same count the
  // dataset holds.
  ++w.FNumVaccinazioni;
}

// resize pads a short lot with spaces and cuts a long one at 14 characters. For example, "N3F58"
// with "160630" gives the five letters, nine spaces and the six digits, 20 characters in all. An
// empty expiry leaves only the padded 14.
std::string LotAndExpiry(const std::string& lot, const std::string& yymmdd) {
  std::string text = lot;
  text.resize(14, ' ');
  return text + yymmdd;
}

void AddSampleVaccinations(TMainWindowState& w) {
  const std::string over60 = "Soggetti di et\u00E0 pari o superiore a 60 anni";
  const std::string diabetes = "Diabete mellito e altre malattie metaboliche";
  // The rows differ on purpose. Only the first has "Nota" and a supplier, the second has no
  // "Dose", the third's lot has no expiry, and the fourth has "no_vax" in place of a dose. The
  // fields each row omits stay empty.
  const Fields rows[] = {
      {{"Data", "2015-10-05"},
       {"CodiceFiscale", "NCLLCU50C41G482A"},
       {"Cognome", "Nicol\u00F2"},
       {"Nome", "Lucia"},
       {"DataNascita", "1950-03-01"},
       {"Et\u00E0", "65"},
       {"Fascia", "65"},
       {"Categoria", "A01"},
       {"Categoria Descrizione", over60},
       {"Minsan", "026089019"},
       {"Farmaco", "Vaxigrip"},
       {"Lotto", LotAndExpiry("N3F58", "160630")},
       {"Nota", "vit. D3 \u20AC 5"},
       {"luogo_esecuzione", "1"},
       {"vaccino_fornito_da_asl", "1"},
       {"Dose", "1"}},
      {{"Data", "2015-10-07"},
       {"CodiceFiscale", "DMCGNN48B12G482B"},
       {"Cognome", "D'Amico"},
       {"Nome", "Giovanni"},
       {"DataNascita", "1948-02-12"},
       {"Et\u00E0", "67"},
       {"Fascia", "65"},
       {"Categoria", "A01"},
       {"Categoria Descrizione", over60},
       {"Minsan", "026089019"},
       {"Farmaco", "Vaxigrip"},
       {"Lotto", LotAndExpiry("N3F58", "160630")},
       {"luogo_esecuzione", "2"}},
      {{"Data", "2015-10-12"},
       {"CodiceFiscale", "FRLMRC70A01G482C"},
       {"Cognome", "Forl\u00EC"},
       {"Nome", "Marco"},
       {"DataNascita", "1970-01-01"},
       {"Et\u00E0", "45"},
       {"Fascia", "59"},
       {"Categoria", "A05"},
       {"Categoria Descrizione", diabetes},
       {"Minsan", "035126025"},
       {"Farmaco", "Fluad"},
       {"Lotto", LotAndExpiry("K774", "")},
       {"luogo_esecuzione", "3"},
       {"Dose", "2"}},
      {{"Data", "2015-10-15"},
       {"CodiceFiscale", "BNCNNA80A41G482D"},
       {"Cognome", "Bianchi"},
       {"Nome", "Anna"},
       {"DataNascita", "1980-01-01"},
       {"Et\u00E0", "35"},
       {"Fascia", "44"},
       {"Categoria", "A05"},
       {"Categoria Descrizione", diabetes},
       {"Minsan", "035126025"},
       {"Farmaco", "Fluad"},
       {"Lotto", LotAndExpiry("K774", "170131")},
       {"luogo_esecuzione", "0"},
       {"no_vax", "Rifiuto \u201Cinformato\u201D"}},
  };
  for (const Fields& row : rows) {
    // The shared fields come first and the row's own fields follow. AddVaccination writes them in
    // that order.
    Fields all = {{"Tipo", "0005"},
                  {"Sesso", "F"},
                  {"Indirizzo", "Via Roma 1 65100 Pescara (PE)"},
                  {"comune_residenza", "Pescara"}};
    all.insert(all.end(), row.begin(), row.end());
    AddVaccination(w, all);
  }
}

}  // namespace reports_test
