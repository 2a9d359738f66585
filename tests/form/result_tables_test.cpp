// The window's two result tables: the fields of ClientDSVaccini and
// PazientiDS, their orders, the vitamin-D filter, and the text functions
// that the exports use on their values (lot or expiry, dates as text).
#include "form/result_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form/run_walk.h"

namespace result_tables {
namespace {

using Texts = std::vector<std::string>;

// One expected column: its name, its type and, for text fields only, its width in characters; the
// date entries carry 0 because ExpectFields checks widths only when the type is ftText.
struct Field {
  const char* name;
  TFieldType type;
  int width;
};
// Short aliases, so that each expected field fits on one line of the tables below.
constexpr TFieldType T = TFieldType::ftText;
constexpr TFieldType D = TFieldType::ftDate;

const std::vector<Field> kVaccini = {
    {"id", T, 44},
    {"idrow", T, 14},
    {"Data", D, 0},
    {"CodiceFiscale", T, 16},
    {"Cognome", T, 30},
    {"Nome", T, 30},
    {"Sesso", T, 1},
    {"DataNascita", D, 0},
    {"Et\u00E0", T, 5},
    {"Fascia", T, 3},
    {"Tipo", T, 9},
    {"Categoria", T, 5},
    {"Categoria Descrizione", T, 160},
    {"Minsan", T, 9},
    {"Farmaco", T, 30},
    {"Lotto", T, 20},
    {"SecondaDose", T, 1},
    {"Dose", T, 2},
    {"Nota", T, 60},
    {"CodiceFiscalePrescrittore", T, 16},
    {"luogo_esecuzione", T, 1},
    {"vaccino_fornito_da_asl", T, 1},
    {"data_scadenza_lotto", T, 10},
    {"numero_lotto", T, 14},
    {"comune_residenza", T, 50},
    {"Indirizzo", T, 100},
    {"Telefono", T, 26},
    {"Cellulare", T, 24},
    {"EMail", T, 40},
    {"no_vax", T, 200},
    {"Categoria_Sanitaria", T, 5},
    {"Categoria_Sanitaria_reg", T, 5},
    {"Categoria Sanitaria Descrizione", T, 160},
    {"Condizione", T, 5},
    {"Condizione_reg", T, 5},
    {"Condizione Descrizione", T, 160},
};

// Read row by row, left to right, for the order; DataVaccinazione and DataRifiuto are expected as
// text of width 10, not as date fields.
const std::vector<Field> kPazienti = {
    {"CodiceFiscale", T, 16}, {"Cognome", T, 30}, {"Nome", T, 30},      {"Sesso", T, 1},
    {"DataNascita", D, 0},    {"ICD9", T, 10},    {"Diagnosi", T, 30},  {"Esenzione", T, 6},
    {"Et\u00E0", T, 5},       {"Fascia", T, 3},   {"Cat", T, 3},        {"Telefono", T, 30},
    {"Cellulare", T, 30},     {"EMail", T, 40},   {"Indirizzo", T, 60}, {"DataVaccinazione", T, 10},
    {"Via", T, 60},           {"CAP", T, 5},      {"Comune", T, 30},    {"DataRifiuto", T, 10},
};

// Letters "e" and "\u00E0" (one and two bytes) in turn, `count` of them.
std::string Letters(int count) {
  std::string text;
  for (int c = 0; c < count; ++c) {
    text += c % 2 ? "\u00E0" : "e";
  }
  return text;
}

// Every field in its order, with its type and width; a text one character
// longer than the width is stored cut to exactly the width, in characters.
void ExpectFields(TDataSet table, const std::vector<Field>& expected) {
  // Asserting the count first stops the loop from indexing Fields() past its end when the table
  // has fewer fields than expected.
  ASSERT_EQ(table.FieldCount(), static_cast<int>(expected.size()));
  TRow row = table.NewRow();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TFieldDef& field = table.Fields()[i];
    EXPECT_EQ(field.name, expected[i].name) << i;
    EXPECT_EQ(field.type, expected[i].type) << field.name;
    if (field.type == TFieldType::ftText) {
      EXPECT_EQ(field.width, expected[i].width) << field.name;
      table.SetText(row, field.name, Letters(expected[i].width + 1));
    }
  }
  // The date fields are never set, so they stay as NewRow left them.
  table.Append(row);
  for (const Field& f : expected) {
    if (f.type == T) {
      // Row 0 is the one appended above, because the table was new and empty.
      EXPECT_EQ(table.Text(0, f.name), Letters(f.width)) << f.name;
    }
  }
}

TEST(ResultTablesTest, ClientDSVacciniFields) {
  ExpectFields(MakeClientDSVaccini(), kVaccini);
}

TEST(ResultTablesTest, PazientiDSFields) {
  ExpectFields(MakePazientiDS(), kPazienti);
}

// Unwraps encode_date's result with value(); the dates these tests pass are all real calendar
// days.
platform::TDateTime Day(int year, int month, int day) {
  return platform::encode_date(year, month, day).value();
}

// A vaccination row with the fields the indexes read.
void AddVaccination(TDataSet& table, platform::TDateTime data, const std::string& tipo,
                    const std::string& minsan, const std::string& categoria,
                    const std::string& fascia, const std::string& cognome) {
  // Only the fields that the orders and the summary walk read are set.
  TRow row = table.NewRow();
  table.SetDate(row, "Data", data);
  table.SetText(row, "Tipo", tipo);
  table.SetText(row, "Minsan", minsan);
  table.SetText(row, "Categoria", categoria);
  table.SetText(row, "Fascia", fascia);
  table.SetText(row, "Cognome", cognome);
  table.Append(std::move(row));
}

// Reads the rows in the table's current order; the surnames r1 to r6 tag the rows by the order in
// which they were appended.
Texts Surnames(const TDataSet& table) {
  Texts values;
  for (int i = 0; i < table.RecordCount(); ++i) {
    values.push_back(table.Text(i, "Cognome"));
  }
  return values;
}

TEST(ResultTablesTest, VaccinationsOrderByDateThenByTheirGroups) {
  TDataSet table = MakeClientDSVaccini();
  // A new table is ordered by Data and has no named index.
  EXPECT_EQ(table.IndexFieldNames(), "Data");
  EXPECT_EQ(table.IndexName(), "");
  AddVaccination(table, Day(2024, 11, 5), "FLU", "M2", "A01", "65", "r1");
  AddVaccination(table, Day(2024, 10, 1), "FLU", "M1", "A01", "65", "r2");
  AddVaccination(table, Day(2024, 10, 20), "FLU", "M1", "A01", "64", "r3");
  AddVaccination(table, Day(2024, 10, 1), "COV", "M9", "", "", "r4");
  AddVaccination(table, Day(2024, 10, 9), "FLU", "M1", "A00", "65", "r5");
  AddVaccination(table, Day(2024, 10, 3), "FLU", "M1", "A01", "64", "r6");
  // r2 and r4 share 1 October; r2 was appended first and comes first.
  EXPECT_EQ(Surnames(table), (Texts{"r2", "r4", "r6", "r5", "r3", "r1"}));

  // Tipo, then Minsan, then Categoria, then the band ("fascia" names "Fascia").
  ASSERT_TRUE(table.SetIndexName("ClientDSVacciniIndex2"));
  // COV sorts before FLU, so r4 leads; among the FLU rows, M1 comes before M2, so r1 is last; A00
  // (r5) comes before A01; band 64 (r3, r6) comes before 65 (r2). r3 and r6 tie on all four fields
  // and come out in append order, not by Data.
  EXPECT_EQ(Surnames(table), (Texts{"r4", "r5", "r3", "r6", "r2", "r1"}));

  ASSERT_TRUE(table.SetIndexName("ClientDSVacciniIndex1"));
  // Index1 gives back the append order here.
  EXPECT_EQ(Surnames(table), (Texts{"r1", "r2", "r3", "r4", "r5", "r6"}));
}

// A category the host wrote in lower case once groups apart, but its rows
// stay together in the summary's walk: Index2 orders by bytes. The same
// table ordered by a person's title click reads alphabetically.
TEST(ResultTablesTest, GroupsOfTheSummaryStayTogetherWhereTheGridReadsAlphabetically) {
  TDataSet table = MakeClientDSVaccini();
  AddVaccination(table, Day(2024, 10, 1), "FLU", "M1", "A01", "65", "Vitale");
  AddVaccination(table, Day(2024, 10, 2), "FLU", "M1", "a01", "65", "de Santis");
  AddVaccination(table, Day(2024, 10, 3), "FLU", "M1", "A01", "65", "\u0160imi\u0107");
  AddVaccination(table, Day(2024, 10, 4), "FLU", "M1", "a01", "65", "\u00C8rcoli");
  ASSERT_TRUE(table.SetIndexName("ClientDSVacciniIndex2"));
  // One level keyed on three fields with no held keys, so the first row begins a run; Text(0, 2)
  // is the key's third field, Categoria.
  RunWalk categories({{{"Tipo", "Minsan", "Categoria"}, std::nullopt, std::nullopt}});
  Texts runs;
  for (int i = 0; i < table.RecordCount(); ++i) {
    categories.Next(table, i);
    if (categories.Began(0))
      runs.push_back(categories.Text(0, 2));
  }
  EXPECT_EQ(runs, (Texts{"A01", "a01"}));

  // The same rows ordered by surname ignore case and accents: as bytes, "Vitale" would lead and
  // "de Santis" would follow it.
  table.SetIndexFieldNames("Cognome");
  EXPECT_EQ(Surnames(table), (Texts{"de Santis", "\u00C8rcoli", "\u0160imi\u0107", "Vitale"}));
}

TEST(ResultTablesTest, PatientsOrderByNameOrByCategoryAndBand) {
  TDataSet table = MakePazientiDS();
  EXPECT_EQ(table.IndexName(), "PazientiDSIndex1");
  struct Patient {
    const char* cf;
    const char* cognome;
    const char* nome;
    const char* cat;
    const char* fascia;
  };
  const Patient patients[] = {
      {"CF3", "Verdi", "Anna", "2", "65"}, {"CF1", "Rossi", "Mario", "1", "65"},
      {"CF2", "Rossi", "Luca", "2", "64"}, {"CF0", "Bianchi", "Ugo", "2", "65"},
      {"CF4", "Rossi", "Luca", "1", "65"},
  };
  for (const Patient& p : patients) {
    TRow row = table.NewRow();
    table.SetText(row, "CodiceFiscale", p.cf);
    table.SetText(row, "Cognome", p.cognome);
    table.SetText(row, "Nome", p.nome);
    table.SetText(row, "Cat", p.cat);
    table.SetText(row, "Fascia", p.fascia);
    table.Append(std::move(row));
  }
  auto codes = [&table] {
    Texts values;
    for (int i = 0; i < table.RecordCount(); ++i) {
      values.push_back(table.Text(i, "CodiceFiscale"));
    }
    return values;
  };
  // Cognome, then Nome: Bianchi, the two Luca Rossi rows (CF2, CF4), Mario Rossi, Verdi.
  EXPECT_EQ(codes(), (Texts{"CF0", "CF2", "CF4", "CF1", "CF3"}));
  ASSERT_TRUE(table.SetIndexName("PazientiDSIndex2"));
  // Cat, then band: the Cat 1 rows CF1 and CF4 first, then the Cat 2 rows, where band 64 (CF2)
  // comes before the two 65 rows.
  EXPECT_EQ(codes(), (Texts{"CF1", "CF4", "CF2", "CF0", "CF3"}));
  ASSERT_TRUE(table.SetIndexName("PazientiDSIndex1"));
  // Switching back restores the first order, so choosing an index leaves nothing reordered behind
  // it.
  EXPECT_EQ(codes(), (Texts{"CF0", "CF2", "CF4", "CF1", "CF3"}));
}

TEST(ResultTablesTest, VitaminDFilterRule) {
  struct Case {
    bool influenza;
    bool filter_on;
    const char* fascia;
    const char* nota;
    bool accepted;
  };
  // The filter rejects only when both influenza and filter_on are set; then it needs the band to
  // be exactly "65" and a note with VIT followed, anywhere later and in any case, by a D. "vit b,
  // d" passes, while "VITAMINA B12" has no D after the VIT.
  const Case cases[] = {
      {true, true, "64", "VIT D", false},
      {true, true, "65", "Vitamina D3", true},
      {true, true, "65", "vit b, d", true},
      {true, true, "65", "vit. D3", true},
      {true, true, "65", "VITAMINA D", true},
      {true, true, "65", "VITD", true},
      {true, true, "65", "VITAMINA B12", false},
      {true, true, "65", "", false},
      {true, true, "65", "D VIT", false},            // the D must follow the VIT
      {true, true, "65", "vitamina d\u00E0", true},  // accented letters around
      {true, true, "65 ", "VIT D", false},           // exactly "65"
      {true, true, "", "VIT D", false},
      {true, false, "64", "", true},
      {false, true, "64", "", true},
      {false, false, "", "VITAMINA B12", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VitDFilterAccepts(c.influenza, c.filter_on, c.fascia, c.nota), c.accepted)
        << c.influenza << c.filter_on << " '" << c.fascia << "' '" << c.nota << "'";
  }
}

TEST(ResultTablesTest, VitaminDFilterOnTheTable) {
  TDataSet table = MakeClientDSVaccini();
  bool filtro_vit_d = true;
  // The flag is captured by reference, so flipping it and calling Refilter changes the result
  // without installing a new callback.
  table.SetOnFilterRecord([&filtro_vit_d](const TDataSet& t, const TRow& row) {
    return VitDFilterAccepts(true, filtro_vit_d, t.TextOf(row, "Fascia"), t.TextOf(row, "Nota"));
  });
  // With filtering on before the rows go in, each appended row is tested: of the four notes, only
  // "vit D" and "Vitamina D3" pass, giving 2.
  table.SetFiltered(true);
  for (const char* nota : {"vit D", "", "Vitamina D3", "B12"}) {
    TRow row = table.NewRow();
    table.SetText(row, "Fascia", "65");
    table.SetText(row, "Nota", nota);
    table.Append(std::move(row));
  }
  EXPECT_EQ(table.RecordCount(), 2);
  filtro_vit_d = false;
  // Refilter is needed after the flag changes; the two rows it hid were kept and reappear, giving
  // 4.
  table.Refilter();
  EXPECT_EQ(table.RecordCount(), 4);
}

TEST(ResultTablesTest, LotOrExpiry) {
  struct Case {
    std::string text;
    bool expiry;
    std::string result;
  };
  // Lot numbers padded to their 14 characters, then the expiry.
  auto lot = [](const std::string& number, int characters, const std::string& expiry) {
    // The character count is passed separately because the accented number is 3 characters but 6
    // bytes, and must be padded with 11 spaces, not 8.
    return number + std::string(14 - characters, ' ') + expiry;
  };
  const std::string accented = "\u00C0\u00C8\u00CC";
  // The first 14 characters are the lot number, trimmed; the rest is the expiry as year, month and
  // day, two digits each, shown as day-month-year with "20" before the year, so 251231 becomes
  // 31-12-2025. A zero or unreadable part gives "".
  const Case cases[] = {
      {"ABC123        251231", false, "ABC123"},
      {"ABC123        251231", true, "31-12-2025"},
      {"ABC123", true, ""},
      {"ABC123", false, "ABC123"},
      {lot("ABC123", 6, "001231"), true, ""},  // year 00 counts as missing
      {lot("ABC123", 6, "250031"), true, ""},
      {lot("ABC123", 6, "251200"), true, ""},
      {lot("ABC123", 6, "25XX31"), true, ""},  // an unreadable month counts as 0
      {lot("ABC123", 6, "2512"), true, ""},    // no day
      {lot("ABC123", 6, "2603 1"), true, "01-03-2026"},
      {lot("ABC123", 6, " 26031"), true, "01-03-2026"},  // trimmed, then read by position
      {lot("ABC123", 6, "      "), true, ""},
      {lot("  LOT 7", 7, "260301"), false, "LOT 7"},
      {"LOTTO1234567890260301", false, "LOTTO123456789"},  // 14 characters only
      {lot(accented, 3, "270115"), true, "15-01-2027"},    // counted in characters
      {lot(accented, 3, "270115"), false, accented},
      {"", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LotOrExpiry(c.text, c.expiry), c.result) << "'" << c.text << "' " << c.expiry;
  }
}

TEST(ResultTablesTest, DateToText) {
  // The fraction of a day is dropped: 0.75 is six in the evening and still gives the 31st.
  EXPECT_EQ(DateToText(Day(2015, 3, 5)), "05-03-2015");
  EXPECT_EQ(DateToText(Day(2024, 12, 31) + 0.75), "31-12-2024");
  // Zero means no date and gives "", while 1 is already 31-12-1899; a value as large as 1e9 also
  // gives "".
  EXPECT_EQ(DateToText(0), "");  // no date
  EXPECT_EQ(DateToText(1), "31-12-1899");
  EXPECT_EQ(DateToText(Day(1, 1, 1)), "01-01-0001");
  EXPECT_EQ(DateToText(1e9), "");
}

TEST(ResultTablesTest, AgeTextIsEmptyWithoutABirthDate) {
  // The age is written as given, even 0; only a birth date of 0 empties it.
  EXPECT_EQ(AgeText(Day(1950, 3, 1), 65), "65");
  EXPECT_EQ(AgeText(Day(2015, 3, 1), 0), "0");
  EXPECT_EQ(AgeText(0, 116), "");
}

TEST(ResultTablesTest, ConvertDateText) {
  struct Case {
    std::string text, from, to, result;
  };
  const std::string iso = "yyyy-mm-dd";
  const std::string it = "dd-mm-yyyy";
  const Case cases[] = {
      {"2015-03-05", iso, it, "05-03-2015"},
      {"", iso, it, ""},
      {"    -03-05", iso, it, "    -03-05"},  // blank year
      {"2015-03-05", iso, "dd/mm/yyyy", "2015-03-05"},
      {"2015-03-05", "dd-mm-yyyy", it, "2015-03-05"},
      {"2015", iso, it, "--2015"},  // the text is not checked
      {"2015-03-05T10:00", iso, it, "05-03-2015"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertDateText(c.text, c.from, c.to), c.result)
        << c.text << " " << c.from << " " << c.to;
  }
}

}  // namespace
}  // namespace result_tables
