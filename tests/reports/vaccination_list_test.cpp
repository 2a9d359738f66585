// "Salva Excel ...": both layouts of the vaccination list, written through
// TForm1 with the scripted desktop answering the save dialog, read back by
// xlrd cell by cell, width by width.
#include "reports/vaccination_list.h"

#include "reports/reports_fixture.h"
#include "xls/XLSWrite.h"

namespace reports_test {
namespace {

// Suffix every title row in this file ends with, after the period text and any words of the mode,
// as in kPeriod + " NON EFFETTUATE" + kRossiTitle.
const std::string kRossiTitle = " - Dr Mario Rossi CF: RSSMRA60A01G482X";
// Start of the title cell for the fixture's analysed period; each mode adds its own words between
// this text and the doctor suffix.
const std::string kPeriod = "Periodo analizzato: dal 31/08/2015 al 20/10/2015 - Vaccinazioni";
const std::string kAddress = "Via Roma 1 65100 Pescara (PE)";

// Converts widths counted in characters into the map xlrd reports, keyed by zero-based column, in
// units of 1/256 of a character; {4, 10} becomes {0: 1024, 1: 2560}.
std::map<int, int> Widths(const std::vector<int>& characters) {
  std::map<int, int> widths;
  for (std::size_t c = 0; c < characters.size(); ++c)
    widths[static_cast<int>(c)] = 256 * characters[c];
  return widths;
}

// Adds to ReportsTest a save helper that checks the common outcome of every export, and a set of
// tetanus rows that the two meningococcal-and-tetanus tests share.
class VaccinationListTest : public ReportsTest {
 protected:
  // Saves through "Salva Excel ..." as `name` and reads the one sheet back.
  XlsSheet save(const std::string& name, const std::string& expected_file) {
    // The scripted desktop returns this path from the next file dialog, so the click saves there
    // without a user.
    desktop_.answer_file_dialog(out(name));
    result_ = form().btn_saveClick();
    EXPECT_EQ(result_.outcome, TCommandOutcome::kDone) << result_.message;
    // expected_file can differ from the answered name: "tetano" is saved as "tetano.xls", while
    // "rifiuti.XLS" keeps its upper-case extension unchanged.
    EXPECT_EQ(result_.files, std::vector<std::string>{out(expected_file)});
    XlsBook book = ReadWithXlrd(out(expected_file));
    // xlrd reports BIFF8 as 80, so this shows the export wrote an xls97 workbook, not the writer's
    // starting xls50.
    EXPECT_EQ(book.biff, 80) << "a BIFF8 workbook";
    EXPECT_EQ(book.sheets.size(), 1u);
    // An empty sheet is returned when none was read, so the caller's checks fail cleanly instead
    // of indexing an empty vector.
    return book.sheets.empty() ? XlsSheet{} : book.sheets[0];
  }

  // Three tetanus boosters, added out of date order.
  void add_tetanus_rows() {
    // The only row with every field the layout prints; its date lies between the other two, so
    // after the sort by date it becomes sheet row 5 with Nr. "2".
    AddVaccination(form(), {{"Data", "2015-09-10"},
                            {"CodiceFiscale", "NCLPLA40A01G482A"},
                            {"Cognome", "Nicol\u00F2"},
                            {"Nome", "Paolo"},
                            {"Sesso", "M"},
                            {"DataNascita", "1940-01-01"},
                            {"Et\u00E0", "75"},
                            {"Nota", "richiamo"},
                            {"Minsan", "012345678"},
                            {"Farmaco", "Imovax Tetano"},
                            {"Lotto", LotAndExpiry("AB123", "251231")},
                            {"luogo_esecuzione", "1"},
                            {"Indirizzo", kAddress},
                            {"Telefono", "085 123"},
                            {"Cellulare", "333 1"},
                            {"EMail", "p@example.it"},
                            {"Dose", "3"},
                            {"no_vax", "R1"}});
    // The earliest row, with a bare lot and place "4": it comes first, with an empty Scadenza and
    // "NON Eseguito".
    AddVaccination(form(), {{"Data", "2015-09-01"},
                            {"Cognome", "Abate"},
                            {"DataNascita", "1950-05-05"},
                            {"Lotto", "XY9"},
                            {"luogo_esecuzione", "4"},
                            {"no_vax", "R2"}});
    // The latest row, with place "0"; the sheet expects its Scadenza cell to stay empty although a
    // lot and an expiry string are given.
    AddVaccination(form(), {{"Data", "2015-10-01"},
                            {"Cognome", "Zanna"},
                            {"DataNascita", "1960-06-06"},
                            {"Lotto", LotAndExpiry("L1", "001231")},
                            {"luogo_esecuzione", "0"}});
  }

  // Holds the last save's outcome, message and written files; the message is streamed when the
  // outcome check fails.
  TCommandResult result_;
};

// Checks the writer's state before any export, then one tetanus export: the dialog, the
// confirmation box, the switch to xls97, and every cell and width of the sheet.
TEST_F(VaccinationListTest, MeningococcalAndTetanusLayout) {
  ASSERT_TRUE(start());
  // The window's writer: "Generale" and "Header" (bold), Arial 10, xls50
  // until an export selects xls97.
  const XLSWrite::TXLSWrite& writer = *form().XLSWrite;
  // Before the first export the writer is still at xls50; after the save the same writer reports
  // xls97.
  EXPECT_EQ(writer.XLSVersion(), XLSWrite::xls50);
  ASSERT_EQ(writer.Formats.Count(), 2);
  EXPECT_EQ(writer.Formats[0].Name, "Generale");
  EXPECT_EQ(writer.Formats[1].Name, "Header");
  EXPECT_EQ(writer.Formats[1].Font.Style, BIFFRecs::TExcelFontStyles{BIFFRecs::xfsBold});
  EXPECT_TRUE(writer.Formats[0].Font.Style.Empty());
  // Both the writer's default font and the "Generale" format's font must be Arial 10.
  for (const BIFFRecs::TExcelFont& font : {writer.Font, writer.Formats[0].Font}) {
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Size, 10);
  }
  // Selecting tetanus picks the meningococcal-and-tetanus layout, whose columns include Minsan,
  // Lotto and Scadenza but no Categoria.
  form().chk_tetanoClick();
  add_tetanus_rows();
  // Drops what start() and the row setup recorded, so the counts below see only the save's single
  // dialog and single message box.
  desktop_.clear_records();
  const XlsSheet sheet = save("tetano", "tetano.xls");

  ASSERT_EQ(desktop_.file_dialogs().size(), 1u);
  const platform::FileDialogRequest& dialog = desktop_.file_dialogs()[0];
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(dialog.file_name, "Vaccinazioni.xls");
  EXPECT_EQ(dialog.title, "Report");
  EXPECT_EQ(dialog.initial_directory, "./");
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].description, "File excel");
  EXPECT_EQ(dialog.filters[0].pattern, "*.xls");
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Salvato in " + out("tetano.xls"));
  EXPECT_EQ(desktop_.boxes()[0].caption, "export vaccinazioni");
  EXPECT_EQ(desktop_.boxes()[0].kind, platform::MB_OK | platform::MB_SYSTEMMODAL);
  EXPECT_EQ(form().XLSWrite->XLSVersion(), XLSWrite::xls97);

  EXPECT_EQ(sheet.name, "Vaccinazioni");
  // Row 0 is never checked; the title is one cell in row 1 and is bold, while the header row below
  // it is written without bold.
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{kPeriod + kRossiTitle});
  EXPECT_TRUE(sheet.Bold(1, 0));
  EXPECT_EQ(sheet.Row(3),
            (std::vector<std::string>{"Nr.", "Data", "CodiceFiscale", "Cognome", "Nome", "Sesso",
                                      "DataNascita", "Et\u00E0", "Nota", "Minsan", "Farmaco",
                                      "Lotto", "Scadenza", "Eseguito", "Indirizzo", "Telefono",
                                      "Cellulare", "Email"}));
  EXPECT_FALSE(sheet.Bold(3, 0));
  // In the table's order (by date); "4" is not executed, "0" and any other
  // code read "Eseguito in RSA"; a lot without a readable expiry has none.
  EXPECT_EQ(sheet.Row(4),
            (std::vector<std::string>{"1", "01-09-2015", "", "Abate", "", "", "05-05-1950", "", "",
                                      "", "", "XY9", "", "NON Eseguito"}));
  // The lot cell keeps only "AB123"; LotAndExpiry's "251231" comes back in Scadenza as
  // "31-12-2025", and place "1" reads "Eseguito in office".
  EXPECT_EQ(sheet.Row(5),
            (std::vector<std::string>{"2", "10-09-2015", "NCLPLA40A01G482A", "Nicol\u00F2", "Paolo",
                                      "M", "01-01-1940", "75", "richiamo", "012345678",
                                      "Imovax Tetano", "AB123", "31-12-2025", "Eseguito in office",
                                      kAddress, "085 123", "333 1", "p@example.it"}));
  EXPECT_EQ(sheet.Row(6),
            (std::vector<std::string>{"3", "01-10-2015", "", "Zanna", "", "", "06-06-1960", "", "",
                                      "", "", "L1", "", "Eseguito in RSA"}));
  // Zero-based rows: title in row 1, headers in row 3, and the three vaccinations in rows 4 to 6.
  EXPECT_EQ(sheet.LastRow(), 6);
  // 18 widths for the 18 headers; Indirizzo gets 60 characters, 15360 units.
  EXPECT_EQ(sheet.widths,
            Widths({4, 10, 16, 30, 30, 4, 10, 4, 20, 10, 28, 14, 10, 20, 60, 30, 30, 40}));
}

// The meningococcal kind gives the same layout as tetanus; with FNoVax the header row has 15
// cells, with Motivazione rifiuto in place of the drug columns, while the widths still cover 18
// columns.
TEST_F(VaccinationListTest, MeningococcalAndTetanusLayoutOfRefusals) {
  ASSERT_TRUE(start());
  form().chk_meningococcoClick();
  add_tetanus_rows();
  // Set after the rows are added and before the click, so the flag is read when the list is saved.
  form().FNoVax = true;
  const XlsSheet sheet = save("rifiuti.XLS", "rifiuti.XLS");
  EXPECT_EQ(desktop_.file_dialogs().back().file_name, "VaccinazioniNoVax.xls");
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{kPeriod + " NON EFFETTUATE" + kRossiTitle});
  EXPECT_EQ(sheet.Row(3),
            (std::vector<std::string>{"Nr.", "Data", "CodiceFiscale", "Cognome", "Nome", "Sesso",
                                      "DataNascita", "Et\u00E0", "Nota", "Motivazione rifiuto",
                                      "Eseguito", "Indirizzo", "Telefono", "Cellulare", "Email"}));
  // The reason column holds the row's no_vax value "R1"; cells left empty at a row's end do not
  // appear in Row, so the row without one stops at DataNascita.
  EXPECT_EQ(sheet.Row(5),
            (std::vector<std::string>{"2", "10-09-2015", "NCLPLA40A01G482A", "Nicol\u00F2", "Paolo",
                                      "M", "01-01-1940", "75", "richiamo", "R1"}));
  EXPECT_EQ(sheet.Row(6),
            (std::vector<std::string>{"3", "01-10-2015", "", "Zanna", "", "", "06-06-1960"}));
  EXPECT_EQ(sheet.widths,
            Widths({4, 10, 16, 30, 30, 4, 10, 4, 20, 10, 28, 14, 10, 20, 60, 30, 30, 40}));
}

// --- the general layout -------------------------------------------------------------

struct LayoutCase {
  const char* name;
  const char* login;
  // Member of TForm1 called before the sample rows are added, to select the vaccine kind.
  void (TForm1::*kind)();
  bool no_vax;
  // Copied into FUsaIVaccino; when true, eight host category and condition headers follow the
  // given columns, except in the refusal layout.
  bool host_categories;  // FUsaIVaccino
  std::vector<std::string> headers;
  // Read as sheet row 4; trailing empty cells are left out, as Row returns them.
  std::vector<std::string> row;  // the sample's first row
  std::vector<int> widths;       // characters, by column
};

// Leading eight cells of the sample's first row, matching kPatientHeaders one to one.
const std::vector<std::string> kPatient = {"1",     "05-10-2015", "NCLLCU50C41G482A", "Nicol\u00F2",
                                           "Lucia", "F",          "01-03-1950",       "65"};
const std::vector<std::string> kPatientHeaders = {"Nr.",  "Data",  "CodiceFiscale", "Cognome",
                                                  "Nome", "Sesso", "DataNascita",   "Et\u00E0"};
const std::string kCategory = "Soggetti di et\u00E0 pari o superiore a 60 anni";
const std::vector<std::string> kGivenHeaders = {"Nota",      "Minsan",     "Farmaco",   "Lotto",
                                                "Scadenza",  "Acquistato", "Eseguito",  "Residenza",
                                                "Indirizzo", "Telefono",   "Cellulare", "Email"};
// Nine cells for twelve headers: Telefono, Cellulare and Email are empty for this row, so they do
// not appear unless later cells follow them.
const std::vector<std::string> kGivenRow = {
    "vit. D3 \u20AC 5",   "026089019", "Vaxigrip", "N3F58", "30-06-2016", "NO",
    "Eseguito in office", "Pescara",   kAddress};
// 21 entries: 8 patient columns, Categoria at 14, then the 12 given columns; the Covid case reuses
// it by position, although its header row has 22 cells.
const std::vector<int> kWidths = {4,  10, 16, 30, 30, 4,  10, 5,  14, 20, 10,
                                  28, 14, 10, 14, 20, 30, 60, 30, 30, 40};
// kWidths with a 30-character column inserted after Categoria for Codice cat, so there are 22
// entries for 22 headers.
const std::vector<int> kWidths090 = {4,  10, 16, 30, 30, 4,  10, 5,  14, 30, 20,
                                     10, 28, 14, 10, 14, 20, 30, 60, 30, 30, 40};

// a is taken by value, extended with b and returned, so the named constants are never modified;
// the + operators in a chain apply left to right.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class GeneralLayout : public VaccinationListTest,
                      public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GeneralLayout, HeadersCellsAndWidths) {
  const LayoutCase& c = GetParam();
  // The login chooses the user whose settings the export reads; only the Region090 case uses a
  // different one.
  ASSERT_TRUE(start(c.login));
  (form().*c.kind)();
  AddSampleVaccinations(form());
  // Both flags are set after the rows are added, so only the export reads them.
  form().FNoVax = c.no_vax;
  form().FUsaIVaccino = c.host_categories;
  const XlsSheet sheet = save("lista", "lista.xls");
  EXPECT_EQ(sheet.Row(3), c.headers);
  EXPECT_EQ(sheet.Row(4), c.row);
  // Rows 4 to 7 hold the four sample vaccinations.
  EXPECT_EQ(sheet.LastRow(), 7) << "four rows";
  EXPECT_EQ(sheet.widths, Widths(c.widths));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralLayout,
    ::testing::Values(
        LayoutCase{"Influenza", "rossi", &TForm1::chk_influenzaClick, false, false,
                   kPatientHeaders + std::vector<std::string>{"Categoria"} + kGivenHeaders,
                   kPatient + std::vector<std::string>{kCategory} + kGivenRow, kWidths},
        // COVID takes the dose before the category; the widths stay by number.
        LayoutCase{"Covid", "rossi", &TForm1::chk_covidClick, false, false,
                   kPatientHeaders + std::vector<std::string>{"Dose", "Categoria"} + kGivenHeaders,
                   kPatient + std::vector<std::string>{"1", kCategory} + kGivenRow, kWidths},
        // Region "090" numbers its categories in a column of its own.
        LayoutCase{
            "Region090", "bianchi", &TForm1::chk_pneumococcoClick, false, false,
            kPatientHeaders + std::vector<std::string>{"Categoria", "Codice cat"} + kGivenHeaders,
            kPatient + std::vector<std::string>{kCategory, "1"} + kGivenRow, kWidths090},
        LayoutCase{"HostCategories", "rossi", &TForm1::chk_zosterClick, false, true,
                   kPatientHeaders + std::vector<std::string>{"Categoria"} + kGivenHeaders +
                       std::vector<std::string>{"Categoria", "Categoria Descrizione",
                                                "Categoria_Sanitaria", "Categoria_Sanitaria_reg",
                                                "Categoria Sanitaria Descrizione", "Condizione",
                                                "Condizione_reg", "Condizione Descrizione"},
                   kPatient + std::vector<std::string>{kCategory} + kGivenRow +
                       std::vector<std::string>{"", "", "", "A01", kCategory},
                   kWidths},
        // The refusals end with the note and the reason, whatever the host offers.
        LayoutCase{
            "Refusals", "rossi", &TForm1::chk_pneumococcoClick, true, true,
            kPatientHeaders + std::vector<std::string>{"Categoria", "Nota", "Motivazione rifiuto"},
            kPatient + std::vector<std::string>{kCategory, "vit. D3 \u20AC 5"}, kWidths}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// For the general layout, the proposed name joins the doctor's fiscal code, the kind and the
// clock's date; columns 14 and 15 are Acquistato and Eseguito.
TEST_F(VaccinationListTest, ProposedNameTitleAndCategoriesOfTheGeneralLayout) {
  ASSERT_TRUE(start());
  form().chk_pneumococcoClick();
  AddSampleVaccinations(form());
  const XlsSheet sheet = save("pneumo.xls", "pneumo.xls");
  EXPECT_EQ(desktop_.file_dialogs().back().file_name,
            "RSSMRA60A01G482X_pneumococco_pazienti_vaccinati_2015-10-20.xls");
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{kPeriod + kRossiTitle});
  // The other rows: a drug supplied by nobody is bought, "2" is at home,
  // "3" in a care home, "0" not executed.
  const std::vector<std::vector<std::string>> tails = {
      {"SI", "Eseguito a domicilio"}, {"SI", "Eseguito in RSA"}, {"SI", "NON Eseguito"}};
  // k is both the expected Nr. and an offset from the header row: k = 2 reads sheet row 5 and
  // checks it against tails[0].
  for (int k = 2; k <= 4; ++k) {
    const std::vector<std::string> row = sheet.Row(3 + k);
    // Guarantees column 15 exists before the slice, so begin() + 16 stays in range.
    ASSERT_GE(row.size(), 16u);
    EXPECT_EQ(row[0], std::to_string(k));
    EXPECT_EQ(std::vector<std::string>(row.begin() + 14, row.begin() + 16), tails[k - 2]);
  }
}

// Of four rows, only Primo and Secondo reach the sheet, numbered 1 and 2; the band-64 row and the
// row without a note are left out and leave no gap.
TEST_F(VaccinationListTest, VitaminDViewWritesTheRowsItShowsNumberedWithoutGaps) {
  ASSERT_TRUE(start());
  form().chk_influenza_vit_DClick();
  const Fields rows[] = {{{"Cognome", "Primo"}, {"Fascia", "65"}, {"Nota", "vit. D3"}},
                         {{"Cognome", "Giovane"}, {"Fascia", "64"}, {"Nota", "VIT D"}},
                         {{"Cognome", "Senzanota"}, {"Fascia", "65"}},
                         {{"Cognome", "Secondo"}, {"Fascia", "65"}, {"Nota", "Vitamina D"}}};
  for (const Fields& row : rows)
    AddVaccination(form(), row);
  XlsSheet sheet = save("vitd", "vitd.xls");
  EXPECT_EQ(desktop_.file_dialogs().back().file_name,
            "RSSMRA60A01G482X_influenza_pazienti_vaccinati_2015-10-20.xls");
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{
                              kPeriod + " e consegna delle fiale di vitamina D3" + kRossiTitle});
  EXPECT_EQ(sheet.LastRow(), 5);
  EXPECT_EQ(sheet.Text(4, 0), "1");
  EXPECT_EQ(sheet.Text(4, 3), "Primo");
  EXPECT_EQ(sheet.Text(5, 0), "2");
  EXPECT_EQ(sheet.Text(5, 3), "Secondo");

  // Refusals in the same view: their mode, never the vitamin-D one.
  form().FNoVax = true;
  sheet = save("vitd_novax", "vitd_novax.xls");
  EXPECT_EQ(desktop_.file_dialogs().back().file_name,
            "RSSMRA60A01G482X_influenza_pazienti_vaccinatiNoVax_2015-10-20.xls");
  EXPECT_EQ(sheet.Row(1), std::vector<std::string>{kPeriod + " NON EFFETTUATE" + kRossiTitle});
}

// The same code reads differently in the two layouts: "0" is RSA in one and NON Eseguito in the
// other, "4" is NON Eseguito against Altro, and any unlisted code, the empty one included, gives
// RSA against Altro.
TEST(PlaceOfExecution, EachLayoutHasItsWords) {
  struct Case {
    const char* code;
    const char* men_tet;
    const char* general;
  };
  const Case cases[] = {{"0", "Eseguito in RSA", "NON Eseguito"},
                        {"1", "Eseguito in office", "Eseguito in office"},
                        {"2", "Eseguito a domicilio", "Eseguito a domicilio"},
                        {"3", "Eseguito in RSA", "Eseguito in RSA"},
                        {"4", "NON Eseguito", "Altro"},
                        {"5", "Eseguito in RSA", "Altro"},
                        {"A", "Eseguito in RSA", "Altro"},
                        {"", "Eseguito in RSA", "Altro"}};
  for (const Case& c : cases) {
    EXPECT_EQ(reports::MenTetPlaceText(c.code), c.men_tet) << c.code;
    EXPECT_EQ(reports::VaccinationPlaceText(c.code), c.general) << c.code;
  }
}

// A null answer stands for a cancelled dialog: the outcome is kCancelled, no box is shown and
// nothing is written to the output directory.
TEST_F(VaccinationListTest, ACancelledDialogWritesNothing) {
  ASSERT_TRUE(start());
  AddSampleVaccinations(form());
  desktop_.answer_file_dialog(std::nullopt);
  EXPECT_EQ(form().btn_saveClick().outcome, TCommandOutcome::kCancelled);
  EXPECT_TRUE(desktop_.boxes().empty());
  EXPECT_TRUE(listing().empty());
}

// The doctor's name is the one text of a list without a width of its own:
// longer than the writer allows, it fails the workbook after Open.
TEST_F(VaccinationListTest, AFailedWorkbookIsDroppedAndTheNextOneIsWritten) {
  ASSERT_TRUE(start());
  AddSampleVaccinations(form());
  write_file("lista.xls", "the previous export");
  // Kept so the second save can restore the real name.
  const std::string name = form().FUser.Nome();
  // 40000 bytes exceeds the 32767-byte cell limit named in the box; the title cell at R1,C0
  // carries the name, so writing stops there.
  form().FUser.SetNome(std::string(40000, 'x'));
  desktop_.answer_file_dialog(out("lista.xls"));
  const TCommandResult failed = form().btn_saveClick();
  EXPECT_EQ(failed.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Cell R1,C0: String length more than 32767 bytes");
  EXPECT_EQ(desktop_.boxes()[0].caption, "Vaccinazioni");
  EXPECT_FALSE(form().XLSWrite->FileIsOpen());
  // The target keeps its earlier bytes and no other file is left beside it, and the writer is
  // closed, so a later save can reuse the path.
  EXPECT_EQ(FileBytes(out("lista.xls")), "the previous export");
  EXPECT_EQ(listing(), std::vector<std::string>{"lista.xls"});

  form().FUser.SetNome(name);
  // The same path and writer succeed once the name is restored, replacing the previous export,
  // still with one file in the directory.
  const XlsSheet sheet = save("lista.xls", "lista.xls");
  EXPECT_EQ(sheet.LastRow(), 7);
  EXPECT_EQ(listing(), std::vector<std::string>{"lista.xls"});
}

TEST_F(VaccinationListTest, AFullDiskLeavesTheWorkbookThatWasThere) {
  ASSERT_TRUE(start());
  AddSampleVaccinations(form());
  write_file("lista.xls", "the previous export");
  desktop_.answer_file_dialog(out("lista.xls"));
  TCommandResult failed;
  {
    // The limit holds only inside this block, so the checks below run without it.
    const FileSizeLimit full_disk(2048);
    failed = form().btn_saveClick();
  }
  EXPECT_EQ(failed.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  // The box names the target and gives the reason in Italian; the earlier file survives unchanged,
  // as in the failed-workbook case.
  EXPECT_EQ(desktop_.boxes()[0].text,
            "Impossibile scrivere " + out("lista.xls") + ": file troppo grande");
  EXPECT_FALSE(form().XLSWrite->FileIsOpen());
  EXPECT_EQ(FileBytes(out("lista.xls")), "the previous export");
  EXPECT_EQ(listing(), std::vector<std::string>{"lista.xls"});
}

// The error box names the file and says why in Italian.
TEST_F(VaccinationListTest, AnUnwritableDestinationReachesTheErrorBox) {
  ASSERT_TRUE(start());
  AddSampleVaccinations(form());
  // A directory named like a workbook makes the first target a folder; the second target's parent
  // does not exist.
  std::filesystem::create_directory(out("cartella.xls"));
  const struct {
    std::string target;
    const char* reason;
  } cases[] = {
      {out("cartella.xls"), "è una cartella"},
      {out("manca/lista.xls"), "cartella inesistente"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Clears the records of the previous case, so each target is checked against exactly one box.
    desktop_.clear_records();
    desktop_.answer_file_dialog(c.target);
    EXPECT_EQ(form().btn_saveClick().outcome, TCommandOutcome::kFailed);
    ASSERT_EQ(desktop_.boxes().size(), 1u);
    EXPECT_EQ(desktop_.boxes()[0].text, "Impossibile scrivere " + c.target + ": " + c.reason);
    EXPECT_EQ(desktop_.boxes()[0].caption, "Vaccinazioni");
    EXPECT_FALSE(form().XLSWrite->FileIsOpen());
  }
  // After both failures the output directory holds only the folder, and the folder stays empty.
  EXPECT_EQ(listing(), std::vector<std::string>{"cartella.xls"});
  EXPECT_TRUE(std::filesystem::is_empty(out("cartella.xls")));
}

}  // namespace
}  // namespace reports_test
