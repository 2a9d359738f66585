// From the host to the files: "Estrai" on a small practice, then both
// workbooks and the regional file, read back.
#include "reports/reports_fixture.h"
#include "reports/totals_workbook.h"

namespace reports_test {
namespace {

// Seeds the host in the constructor, so every test starts from the same two patients and three
// vaccinations, and a test can insert more rows before calling start.
class EndToEndTest : public ReportsTest {
 protected:
  EndToEndTest() {
    // Neither row names its doctor; the loop below gives both the same titolare and choice date.
    const host_fixture::Row patients[] = {
        {{"id_paziente_zd", "P1"},
         {"codice_fiscale", "VRDNNA50C41H501Z"},
         {"cognome", "Verdi"},
         {"nome", "Anna"},
         {"sesso", "F"},
         {"data_nascita", "1950-03-01"},
         {"residenza_comune", "Pescara"}},
        {{"id_paziente_zd", "P2"},
         {"codice_fiscale", "BNCBRN80E05G482B"},
         {"cognome", "Bianchi"},
         {"nome", "Bruno"},
         {"sesso", "M"},
         {"data_nascita", "1980-05-05"}},
    };
    // Each row is taken by value, so the pushes extend a copy and leave the array as written.
    for (host_fixture::Row row : patients) {
      row.push_back({"titolare", "U000004"});
      row.push_back({"data_scelta", "2000-01-01"});
      db_.insert("pazienti", row);
    }
    // V1 carries a lot, an expiry, a note and the place code 1; V2 carries a risk category and the
    // place code 2; V3 carries a refusal code.
    const host_fixture::Row vaccinations[] = {
        {{"id_vaccino_zd", "V1"},
         {"id_paziente_zd", "P1"},
         {"data_esecuzione", "2015-10-05"},
         {"lotto", "AB123"},
         {"data_scadenza_lotto", "2016-06-30"},
         {"numero_richiamo", "1"},
         {"breve_nota_vaccino", "vit. D3"},
         {"luogo_esecuzione", "1"},
         {"vaccino_fornito_da_asl", "S"}},
        {{"id_vaccino_zd", "V2"},
         {"id_paziente_zd", "P2"},
         {"data_esecuzione", "2015-10-12"},
         {"lotto", "K774"},
         {"codice_zd_categoria_rischio_vaccino", "A05"},
         {"nome_categoria_rischio_vaccino", "Diabete"},
         {"luogo_esecuzione", "2"}},
        {{"id_vaccino_zd", "V3"},
         {"id_paziente_zd", "P2"},
         {"data_esecuzione", "2015-10-13"},
         {"vaccino_flag_vari", "X"},
         {"codice_no_vax", "RIF"}},
    };
    // Every dose gets vaccine kind 0005 and the same user U000004 as inoculator, the id the
    // patients name as titolare.
    for (host_fixture::Row row : vaccinations) {
      row.push_back({"codice_zd_vaccino", "0005"});
      row.push_back({"id_inoculatore_zd", "U000004"});
      // row[0] is always the id pair, so V3, the refusal, is the one row left without a Minsan
      // code and a drug name.
      if (row[0].second != "V3") {
        row.push_back({"codice_minsan", "026089019"});
        row.push_back({"nome_farmaco", "Vaxigrip"});
      }
      db_.insert("vaccinazioni", row);
    }
  }
};

TEST_F(EndToEndTest, AnInfluenzaExtractionSavedAsBothWorkbooksAndTheRegionalFile) {
  ASSERT_TRUE(start("medico"));
  ASSERT_TRUE(form().btn_CaricaClick().done());
  // Only V1 and V2 are counted; V3 appears in the refusal extraction of the next test.
  ASSERT_EQ(form().FNumVaccinazioni, 2);
  ASSERT_TRUE(form().btn_save.Enabled);
  ASSERT_TRUE(form().btn_save_csv.Visible && form().btn_save_csv.Enabled);

  // The name is typed without an extension, and the book is read back as lista.xls.
  desktop_.answer_file_dialog(out("lista"));
  ASSERT_TRUE(form().btn_saveClick().done());
  XlsBook list = ReadWithXlrd(out("lista.xls"));
  ASSERT_EQ(list.sheets.size(), 1u);
  const XlsSheet& sheet = list.sheets[0];
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{
                              "Periodo analizzato: dal 31/08/2015 al 20/10/2015 - Vaccinazioni - "
                              "Dr Giovanni Niccol\u00F2 CF: NCCGNN62M10G482K"});
  // Row 4 is the first data row, below the headers on row 3; the age 65 follows from a birth on
  // 01-03-1950 and a dose on 05-10-2015.
  const std::vector<std::string> first = sheet.Row(4);
  const std::vector<std::string> expected_first = {
      "1",
      "05-10-2015",
      "VRDNNA50C41H501Z",
      "Verdi",
      "Anna",
      "F",
      "01-03-1950",
      "65",
      "Soggetti di et\u00E0 pari o superiore a 60 anni",
      "vit. D3",
      "026089019",
      "Vaxigrip",
      "AB123",
      "30-06-2016",
      "NO",
      "Eseguito in office",
      "Pescara"};
  // The assertion keeps the iterator range inside the row before only the leading 17 cells are
  // compared.
  ASSERT_GE(first.size(), expected_first.size());
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + expected_first.size()),
            expected_first);
  const std::vector<std::string> second = sheet.Row(5);
  ASSERT_GE(second.size(), 16u);
  EXPECT_EQ(second[3], "Bianchi");
  EXPECT_EQ(second[8], "Diabete");
  EXPECT_EQ(second[14], "SI");
  // The place codes map to text: 1 gives "Eseguito in office", 2 gives "Eseguito a domicilio".
  EXPECT_EQ(second[15], "Eseguito a domicilio");
  // The header row 3 plus the two counted doses ends on row 5, so V3 adds no row.
  EXPECT_EQ(sheet.LastRow(), 5);

  desktop_.answer_file_dialog(out("totali.xls"));
  ASSERT_TRUE(reports::WriteTotalsWorkbook(form()).done());
  XlsBook totals = ReadWithXlrd(out("totali.xls"));
  ASSERT_EQ(totals.sheets.size(), 1u);
  // One sheet, because both doses share kind 0005 and Minsan 026089019, and the sheet name joins
  // the two codes.
  EXPECT_EQ(totals.sheets[0].name, "Vaccinazioni 0005 026089019");
  // A01 in the band of the over-65s, A05 in the 18-44 one.
  EXPECT_EQ(totals.sheets[0].Text(6, 10), "#1");
  EXPECT_EQ(totals.sheets[0].Text(7, 7), "#1");
  // The total on row 8 counts both doses.
  EXPECT_EQ(totals.sheets[0].Text(8, 0), "Totali 2");

  practice_dialog("Pescara");
  desktop_.answer_file_dialog(out("regione.csv"));
  ASSERT_TRUE(form().btn_save_csvClick().done());
  const std::string csv = FileBytes(out("regione.csv"));
  // The leading CR LF makes the match a whole record after another line, so it can never be the
  // header; the municipality fields come from the practice dialog answered with Pescara.
  EXPECT_NE(csv.find("\r\nR123-NCCGNN62M10G482K-20151005-5031-5631;1;VRDNNA50C41H501Z;;;05-10-"
                     "2015;INFL;1;026089019;AB123;30-06-2016;;;;;130;100;068028;Pescara;"),
            std::string::npos)
      << csv;
  // V2 has no expiry, so the field after its lot K774 is empty.
  EXPECT_NE(csv.find("\r\nR123-NCCGNN62M10G482K-20151012-5032-5632;1;BNCBRN80E05G482B;;;12-10-"
                     "2015;INFL;1;026089019;K774;;"),
            std::string::npos)
      << csv;
}

// The refusal extraction can only produce a workbook; the regional file is refused before any
// dialog.
TEST_F(EndToEndTest, RefusalsAreSavedAsAWorkbookAndNeverUploaded) {
  ASSERT_TRUE(start("medico"));
  ASSERT_TRUE(form().btn_EstraiNoVaxClick().done());
  ASSERT_EQ(form().FNumVaccinazioni, 1);
  EXPECT_FALSE(form().btn_save_csv.Visible);

  desktop_.answer_file_dialog(out("rifiuti.xls"));
  ASSERT_TRUE(form().btn_saveClick().done());
  const XlsBook book = ReadWithXlrd(out("rifiuti.xls"));
  ASSERT_EQ(book.sheets.size(), 1u);
  const std::vector<std::string> headers = book.sheets[0].Row(3);
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(headers.back(), "Motivazione rifiuto");
  const std::vector<std::string> row = book.sheets[0].Row(4);
  ASSERT_EQ(row.size(), headers.size());
  EXPECT_EQ(row[3], "Bianchi");
  EXPECT_EQ(row.back(), "RIF");

  // Even if the button could be reached.
  practice_dialog("Pescara");
  // The click fails even after the practice dialog has been answered.
  EXPECT_EQ(form().btn_save_csvClick().outcome, TCommandOutcome::kFailed);
  // The dialog is never shown, and only the workbook appears in the output directory.
  EXPECT_EQ(practice_dialogs_shown(), 0);
  EXPECT_EQ(listing(), std::vector<std::string>{"rifiuti.xls"});
}

// A patient the host knows without a birth date: both workbooks leave the
// date and the age empty, while his band and category are those of the
// year 1899 (over 65, eligible by age).
TEST_F(EndToEndTest, APatientWithoutBirthDateHasNoDateNorAgeInEitherWorkbook) {
  // The birth date is present but empty, unlike P2, whose row has no residence at all.
  db_.insert("pazienti", {{"id_paziente_zd", "P3"},
                          {"codice_fiscale", "SNZDTA30A01G482S"},
                          {"cognome", "Senzadata"},
                          {"nome", "Carlo"},
                          {"sesso", "M"},
                          {"data_nascita", ""},
                          {"titolare", "U000004"},
                          {"data_scelta", "2000-01-01"}});
  db_.insert("vaccinazioni", {{"id_vaccino_zd", "V4"},
                              {"id_paziente_zd", "P3"},
                              {"data_esecuzione", "2015-10-06"},
                              {"codice_zd_vaccino", "0005"},
                              {"id_inoculatore_zd", "U000004"},
                              {"codice_minsan", "026089019"},
                              {"nome_farmaco", "Vaxigrip"}});
  ASSERT_TRUE(start("medico"));
  ASSERT_TRUE(form().btn_CaricaClick().done());
  desktop_.answer_file_dialog(out("lista.xls"));
  ASSERT_TRUE(form().btn_saveClick().done());
  const XlsBook list = ReadWithXlrd(out("lista.xls"));
  ASSERT_EQ(list.sheets.size(), 1u);
  const XlsSheet& vaccinations = list.sheets[0];
  ASSERT_EQ(vaccinations.Row(3)[6], "DataNascita");
  ASSERT_EQ(vaccinations.Row(3)[7], "Et\u00E0");
  ASSERT_EQ(vaccinations.Text(5, 3), "Senzadata");
  // count() of zero means the cell was never written, which is stricter than an empty text; the
  // streamed Text shows what was there when the check fails.
  EXPECT_EQ(vaccinations.cells.count({5, 6}), 0u) << vaccinations.Text(5, 6);
  EXPECT_EQ(vaccinations.cells.count({5, 7}), 0u) << vaccinations.Text(5, 7);
  EXPECT_EQ(vaccinations.Text(5, 8), "Soggetti di et\u00E0 pari o superiore a 60 anni");
  // Row 4 still holds Anna Verdi's date and age, so the blanks belong to the new patient alone.
  EXPECT_EQ(vaccinations.Text(4, 6), "01-03-1950");
  EXPECT_EQ(vaccinations.Text(4, 7), "65");

  // The eligible run needs the influenza choice set first.
  form().chk_influenzaClick();
  ASSERT_TRUE(form().btn_vaccinabiliClick().done());
  desktop_.answer_file_dialog(out("vaccinabili.xls"));
  ASSERT_TRUE(form().btn_Salva_VaccinabiliClick().done());
  const XlsBook eligible = ReadWithXlrd(out("vaccinabili.xls"));
  ASSERT_EQ(eligible.sheets.size(), 1u);
  const XlsSheet& patients = eligible.sheets[0];
  ASSERT_EQ(patients.Row(3)[5], "DataNascita");
  // Searches from the first data row by surname rather than by a fixed position; when absent the
  // loop ends past LastRow and the next assertion stops the test.
  int row = 4;
  while (row <= patients.LastRow() && patients.Text(row, 2) != "Senzadata")
    ++row;
  ASSERT_LE(row, patients.LastRow()) << "the patient is eligible by age";
  EXPECT_EQ(patients.cells.count({row, 5}), 0u) << patients.Text(row, 5);
  EXPECT_EQ(patients.cells.count({row, 6}), 0u) << patients.Text(row, 6);
  // Column 13 holds the band and column 14 the category.
  EXPECT_EQ(patients.Text(row, 13), "65");
  EXPECT_EQ(patients.Text(row, 14), "1");
}

}  // namespace
}  // namespace reports_test
