// "Stampa..." and "Salva Excel..." of the coverage of the last eligible run:
// the two-sheet workbook read back by xlrd (figures, call order, refusals
// last with their date, widths that fit), the PDF rendered by Apache FOP and
// read back with pdftotext (one render: it starts a JVM), the refusal for
// the pneumococcal kind, and a cancelled dialog.
#include <algorithm>
#include <filesystem>

#include "eligible_reports/eligible_reports_fixture.h"
#include "platform/desktop.h"
#include "platform/fo_engine.h"
#include "platform/text.h"
#include "reports/coverage_print.h"
#include "reports/coverage_workbook.h"
#include "support/pdf_text.h"

namespace {

using eligible_reports_test::EligibleReportsTest;
using eligible_reports_test::ReadWithXlrd;
using eligible_reports_test::XlsBook;
using eligible_reports_test::XlsSheet;
using test_support::PdfPageCount;
using test_support::PdfText;

using Row = std::vector<std::string>;

// The first value is the minimum and the second the optimal target, as row 2 of the workbook shows
// with "minimo 75% - ottimale 95%"; "Mancanti al minimo" is worked from the minimum only.
constexpr coverage::Targets kTargets = {75, 95};

// The fixture adds eligible rows through the base fixture's add_row and runs the coverage commands
// on them with kTargets.
class CoverageReportsTest : public EligibleReportsTest {
 protected:
  // Fills one eligible row. The age uses only the birth year against 2015, so "1930-05-01" gives
  // 85 whatever the month. The band comes from the form's own band table. The phone ends in the
  // surname's length, so "Neri" gets "085 5554".
  void add_patient(const std::string& surname, const std::string& cat, const std::string& born,
                   const std::string& vaccinated = "", const std::string& refused = "") {
    const std::string age = std::to_string(2015 - std::stoi(born.substr(0, 4)));
    add_row({{"CodiceFiscale", "CF" + surname},
             {"Cognome", surname},
             {"Nome", "Anna"},
             {"DataNascita", born},
             {"Et\u00E0", age},
             {"Cat", cat},
             {"Fascia", form().FFascia.BandOf(std::stoi(age))},
             {"Telefono", "085 555" + std::to_string(surname.size())},
             {"Cellulare", "333 1234567"},
             {"EMail", "anna@example.it"},
             {"Indirizzo", "Via Roma 1 65100 Pescara (PE)"},
             {"DataVaccinazione", vaccinated},
             {"DataRifiuto", refused}});
  }

  // Four over-65s (two vaccinated, one who refused), two risk patients
  // (one vaccinated after refusing: no refusal kept), a teacher.
  void add_practice() {
    add_patient("Verdi", "1", "1940-03-01", "2015-10-20");
    add_patient("Neri", "1", "1930-05-01");
    add_patient("Bruni", "1", "1945-01-01", "", "2015-11-02");
    // Gialli was vaccinated after refusing, so she counts as vaccinated and is in neither the call
    // list nor the refusals.
    add_patient("Gialli", "1", "1948-07-01", "2015-11-12", "2015-12-01");
    add_patient("Rosa", "2", "1970-01-01", "2015-10-30");
    add_patient("Blu", "2", "1960-01-01");
    add_patient("Mori", "4", "1985-02-01");
  }

  // Called afresh on each use, so the figures reflect every row added up to that point.
  coverage::Coverage figures() { return reports::EligibleCoverage(form(), kTargets); }

  // The file answer is queued before the command runs, because the command's save dialog is
  // answered from the scripted desktop.
  TCommandResult save(const std::string& file) {
    desktop_.answer_file_dialog(file);
    return reports::SaveCoverageWorkbook(form(), figures());
  }
};

TEST_F(CoverageReportsTest, WorkbookHoldsTheFiguresAndTheCallListRefusalsLast) {
  open(tvInfluenza);
  add_practice();
  const std::string file = in_installation("copertura");

  const TCommandResult result = save(file);

  ASSERT_EQ(result.outcome, TCommandOutcome::kDone) << result.message;
  // The chosen name has no extension, so ".xls" is appended, and that path is the only file
  // reported.
  EXPECT_EQ(result.files, std::vector<std::string>{file + ".xls"});
  const XlsBook book = ReadWithXlrd(file + ".xls");
  // xlrd reports BIFF8 as 80.
  EXPECT_EQ(book.biff, 80);
  ASSERT_EQ(book.sheets.size(), 2u);
  const XlsSheet& table = book.sheets[0];
  EXPECT_EQ(table.name, "Copertura");
  EXPECT_EQ(table.Row(1), Row{"Copertura vaccinale - vaccinazioni influenzali 2015 - Dr Mario "
                              "Rossi CF: RSSMRA60A01G482X"});
  EXPECT_TRUE(table.Bold(1, 0));
  EXPECT_EQ(table.Row(2), Row{"Obiettivi: minimo 75% - ottimale 95%"});
  EXPECT_EQ(table.Row(4),
            (Row{"Gruppo", "Vaccinabili", "Vaccinati", "Copertura %", "Mancanti al minimo"}));
  // Group 1 has 4 eligible and 2 vaccinated, giving 50%; 75% of 4 is 3, so 1 is missing. The total
  // has 7 and 3, giving 42.9%; 75% of 7 is 5.25, rounded up to 6, so 3 are missing. A group with
  // no eligible patient shows an empty percentage, not 0. A leading '#' marks a cell read as a
  // number.
  const Row expected[] = {
      {"1 - Soggetti di et\u00E0 pari o superiore a 60 anni", "#4", "#2", "#50", "#1"},
      {"2 - Soggetti con condizioni di rischio", "#2", "#1", "#50", "#1"},
      {"3 - Donne nel secondo o terzo trimestre di gravidanza", "#0", "#0", "", "#0"},
      {"4 - Insegnanti", "#1", "#0", "#0", "#1"},
      {"5 - Militari", "#0", "#0", "", "#0"},
      {"Totale", "#7", "#3", "#42.9", "#3"},
      {"65 anni e oltre", "#4", "#2", "#50", "#1"},
  };
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
    EXPECT_EQ(table.Row(5 + i), expected[i]) << "row " << 5 + i;
  // Then the bands in table order: "6-23 mesi" first, ">65 anni" last.
  EXPECT_EQ(table.Text(12, 0), "6-23 mesi");
  // Rows 12 to 21 hold the ten influenza bands. Only Verdi, Neri, Bruni and Gialli (75, 85, 70,
  // 67) fall in ">65 anni", so this row matches the over-65 row.
  EXPECT_EQ(table.Row(21), (Row{">65 anni", "#4", "#2", "#50", "#1"}));
  EXPECT_EQ(table.LastRow(), 21);

  const XlsSheet& calls = book.sheets[1];
  EXPECT_EQ(calls.name, "Da chiamare");
  EXPECT_EQ(calls.Row(3),
            (Row{"Nr.", "CodiceFiscale", "Cognome", "Nome", "Et\u00E0", "Cat", "Fascia", "Telefono",
                 "Cellulare", "Email", "Indirizzo", "DataRifiuto", "Chiamato"}));
  // Oldest first within a category; the refusal apart at the end.
  const std::vector<std::string> order = {"Neri", "Blu", "Mori", "Bruni"};
  // Only the four who are not vaccinated are listed: Neri (1), Blu (2), Mori (4), then Bruni's
  // refusal.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(calls.Text(4 + i, 2), order[i]) << i;
  // There are 11 values against 13 headers because Row drops trailing empty cells: DataRifiuto and
  // Chiamato are empty for a patient who did not refuse.
  EXPECT_EQ(calls.Row(4), (Row{"1", "CFNeri", "Neri", "Anna", "85", "1", "65", "085 5554",
                               "333 1234567", "anna@example.it", "Via Roma 1 65100 Pescara (PE)"}));
  // The stored "2015-11-02" is written as day/month/year.
  EXPECT_EQ(calls.Text(7, 11), "02/11/2015");
  EXPECT_EQ(calls.Text(4, 11), "");
  EXPECT_EQ(calls.LastRow(), 7);

  // Each column as wide as its longest text and two characters more; the
  // titles above the headers run over their neighbours.
  for (const XlsSheet* sheet : {&table, &calls}) {
    // The rows above the headers hold the titles, so they are left out of the measure.
    const int header_row = sheet == &table ? 4 : 3;
    for (const auto& [column, width] : sheet->widths) {
      size_t longest = 0;
      for (int r = header_row; r <= sheet->LastRow(); ++r) {
        std::string shown = sheet->Text(r, column);
        // Stripping the '#' means "#42.9" is measured as "42.9", the text a reader sees.
        if (!shown.empty() && shown[0] == '#')
          shown = shown.substr(1);
        longest = std::max(longest, text::utf8_length(shown));
      }
      // Widths are in 1/256 of a character, so a longest text of 10 gives 256 * 12 = 3072.
      EXPECT_EQ(width, 256 * static_cast<int>(longest + 2)) << sheet->name << " column " << column;
    }
  }
  EXPECT_EQ(desktop_.boxes().back().text, "Salvato in " + file + ".xls");
  const platform::FileDialogRequest& dialog = desktop_.file_dialogs()[0];
  EXPECT_EQ(dialog.title, "Copertura vaccinale");
  // The suggested name joins the doctor's fiscal code, the vaccination kind and "copertura".
  EXPECT_EQ(dialog.file_name, "RSSMRA60A01G482X_influenza_copertura.xls");
}

TEST_F(CoverageReportsTest, NoEligiblePatientGivesEmptyGroupsAndNoCall) {
  open(tvInfluenza);
  ASSERT_EQ(save(in_installation("vuota.xls")).outcome, TCommandOutcome::kDone);
  const XlsBook book = ReadWithXlrd(in_installation("vuota.xls"));
  ASSERT_EQ(book.sheets.size(), 2u);
  // Groups 1 to 5 take rows 5 to 9, so row 10 is Totale. Zero eligible gives an empty percentage.
  EXPECT_EQ(book.sheets[0].Row(10), (Row{"Totale", "#0", "#0", "", "#0"}));
  // Row 3 is the header, so the call list holds no patient.
  EXPECT_EQ(book.sheets[1].LastRow(), 3);
}

TEST_F(CoverageReportsTest, PneumococcalIsRefusedWithNothingAsked) {
  open(tvPneumococco);
  add_patient("Verdi", "1", "1940-03-01");
  script_engine();
  // Both commands get the same refusal for this kind before any dialog or render.
  for (const auto& command : {reports::PrintCoverage, reports::SaveCoverageWorkbook}) {
    const TCommandResult result = command(form(), figures());
    EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
    EXPECT_EQ(result.message, coverage::kNoCoverage);
    EXPECT_TRUE(result.files.empty());
    ASSERT_FALSE(desktop_.boxes().empty());
    EXPECT_EQ(desktop_.boxes().back().text, coverage::kNoCoverage);
    EXPECT_EQ(desktop_.boxes().back().caption, "Copertura vaccinale");
  }
  EXPECT_TRUE(desktop_.file_dialogs().empty());
  EXPECT_TRUE(engine_->renders().empty());
}

TEST_F(CoverageReportsTest, ACancelledPdfDialogRendersNothing) {
  open(tvInfluenza);
  add_practice();
  script_engine();
  // A nullopt answer stands for the user closing the dialog without a name.
  desktop_.answer_file_dialog(std::nullopt);
  const TCommandResult result = reports::PrintCoverage(form(), figures());
  EXPECT_EQ(result.outcome, TCommandOutcome::kCancelled);
  EXPECT_TRUE(engine_->renders().empty());
  ASSERT_EQ(desktop_.file_dialogs().size(), 1u);
  EXPECT_EQ(desktop_.file_dialogs()[0].title, "Copertura vaccinale");
  EXPECT_EQ(desktop_.file_dialogs()[0].file_name, "RSSMRA60A01G482X_influenza_copertura.pdf");
  EXPECT_EQ(desktop_.file_dialogs()[0].filters[0].pattern, "*.pdf");
}

// The first page: the heading, the targets, the table and the chart; then
// the call list on landscape pages, its header on each, refusals last.
TEST_F(CoverageReportsTest, PdfShowsTheTableTheChartAndTheCallList) {
  open(tvInfluenza);
  add_practice();
  // Enough patients to call for the list to fill a second landscape page.
  for (int i = 0; i < 40; ++i)
    add_patient("Attesa" + std::to_string(100 + i), "2", "1975-01-01");
  std::vector<std::string> said;
  // A real FOP engine replaces the scripted one. Every message it passes to the callback lands in
  // said, and none is expected.
  form().FFOEngine = std::make_unique<platform::FopEngine>(
      [&said](bool, const std::string& text) { said.push_back(text); });
  const std::string pdf = in_installation("copertura.pdf");
  desktop_.answer_file_dialog(pdf);

  const TCommandResult result = reports::PrintCoverage(form(), figures());

  ASSERT_EQ(result.outcome, TCommandOutcome::kDone) << result.message;
  // After a successful render the PDF is opened once.
  EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  EXPECT_TRUE(said.empty()) << said[0];
  const int pages = PdfPageCount(pdf);
  ASSERT_GE(pages, 3);
  const std::string first = PdfText(pdf, 1);
  // Group 2 has 2 + 40 = 42 eligible and 1 vaccinated, giving 2,4%; 75% of 42 is 31.5, rounded up
  // to 32, so 31 are missing. The total of 47 with 3 vaccinated gives 6,4% and 36 - 3 = 33
  // missing. "18-44 anni" holds the 40 plus Mori, aged 30.
  for (const std::string& line : std::vector<std::string>{
           "Copertura vaccinale – vaccinazioni influenzali 2015",
           "Medico: Mario Rossi – codice fiscale RSSMRA60A01G482X",
           "Obiettivi: minimo 75% – ottimale 95%",
           "Gruppo Vaccinabili Vaccinati Copertura Mancanti al minimo",
           "1 – Soggetti di età pari o superiore a 60 anni 4 2 50,0% 1",
           "2 – Soggetti con condizioni di rischio 42 1 2,4% 31",
           "3 – Donne nel secondo o terzo trimestre di gravidanza 0 0 – 0",
           "Totale 47 3 6,4% 33",
           "65 anni e oltre 4 2 50,0% 1",
           "18-44 anni 41 0 0,0% 31",
           "minimo 75%",
           "ottimale 95%",
           "Cat. 1",
           "Stampato il 20/10/2015",
           "Pagina 1 di " + std::to_string(pages),
       })
    EXPECT_NE(first.find(line), std::string::npos) << line << "\n---\n" << first;
  EXPECT_EQ(first.find("Neri"), std::string::npos) << "the call list starts on page 2";

  const std::string second = PdfText(pdf, 2);
  // There are 43 to call: the 40 added plus Neri, Blu and Mori. Bruni's refusal is counted apart.
  EXPECT_NE(second.find("Pazienti da chiamare: 43"), std::string::npos) << second;
  EXPECT_NE(second.find("1 Neri Anna CFNeri 85 1 65 085 5554 333 1234567"), std::string::npos)
      << second;
  // Refusals come after the list, so they are on the last page, which repeats the list header.
  const std::string last = PdfText(pdf, pages);
  EXPECT_NE(last.find("Nr. Cognome e nome Codice fiscale"), std::string::npos) << last;
  EXPECT_NE(last.find("Hanno rifiutato la vaccinazione nel periodo: 1"), std::string::npos) << last;
  EXPECT_NE(last.find("Bruni Anna CFBruni 70 1 65"), std::string::npos) << last;
  EXPECT_NE(last.find("02/11/2015"), std::string::npos) << last;
  EXPECT_NE(last.find("Pagina " + std::to_string(pages) + " di " + std::to_string(pages)),
            std::string::npos)
      << last;
  // With no page given, the whole document's text is searched.
  EXPECT_EQ(PdfText(pdf).find("Verdi"), std::string::npos) << "vaccinated: not to call";
}

}  // namespace
