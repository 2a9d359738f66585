// The totals workbook: counts by category and band, one sheet per vaccine
// code and drug, read back by xlrd.
#include "reports/totals_workbook.h"

#include "reports/reports_fixture.h"
#include "xls/XLSWrite.h"

namespace reports_test {
namespace {

const std::string kTitle = "Vaccinazioni influenzali 2015 Dr. Mario Rossi CF: RSSMRA60A01G482X";
const std::string kPeriod = "estrazione dal 31-08-2015 al 20-10-2015";
// The influenza bands: codes 0, 4, 6, 8, 14, 17, 44, 59, 64, 65 in columns 1 to 10.
const std::vector<std::string> kBandRow = {"Categoria",  "6-23 mesi",  "2-4 anni",   "5-6 anni",
                                           "7-8 anni",   "9-14 anni",  "15-17 anni", "18-44 anni",
                                           "45-59 anni", "60-64 anni", ">65 anni"};

// Fills the dataset with runs of identical rows, saves through the real WriteTotalsWorkbook and
// reads the file back with xlrd.
class TotalsWorkbookTest : public ReportsTest {
 protected:
  // Each call adds `rows` identical rows. The description is "Categoria " plus the code, which the
  // sheets show as the row label, e.g. "Categoria A".
  void add(const std::string& tipo, const std::string& minsan, const std::string& categoria,
           const std::string& fascia, int rows, const std::string& farmaco = "Vaxigrip") {
    for (int i = 0; i < rows; ++i) {
      AddVaccination(form(), {{"Tipo", tipo},
                              {"Minsan", minsan},
                              {"Farmaco", farmaco},
                              {"Categoria", categoria},
                              {"Categoria Descrizione", "Categoria " + categoria},
                              {"Fascia", fascia}});
    }
  }

  XlsBook save(const std::string& name) {
    // The dialog answer must be queued before the call, because the writer asks for the file name
    // itself. EXPECT rather than ASSERT lets the test still try to read whatever was written.
    desktop_.answer_file_dialog(out(name));
    result_ = reports::WriteTotalsWorkbook(form());
    EXPECT_EQ(result_.outcome, TCommandOutcome::kDone) << result_.message;
    // The name written: ".xls" added to a name typed without it.
    return ReadWithXlrd(result_.files.empty() ? out(name) : result_.files.back());
  }

  // Counts as "#n"; the bands with no cell as "".
  static std::vector<std::string> Counts(const std::string& first,
                                         const std::map<int, int>& by_column, int bands = 10) {
    // One cell per band column from 1 to `bands`, with "" where no count is expected.
    std::vector<std::string> row = {first};
    for (int col = 1; col <= bands; ++col) {
      auto it = by_column.find(col);
      row.push_back(it == by_column.end() ? "" : "#" + std::to_string(it->second));
    }
    // Trailing empty cells are dropped because the sheet writes nothing after the last count. For
    // example, {{9,2},{10,3}} gives the label, eight "" and then "#2", "#3", while {{7,1}} ends at
    // column 7.
    while (row.size() > 1 && row.back().empty())
      row.pop_back();
    return row;
  }

  // The totals row: every band written, 0 included.
  static std::vector<std::string> Totals(const std::map<int, int>& by_column, int sum) {
    // Unlike Counts, all ten bands appear, an absent one as "#0", and the label carries the sum.
    std::vector<std::string> row = {"Totali " + std::to_string(sum)};
    for (int col = 1; col <= 10; ++col) {
      auto it = by_column.find(col);
      row.push_back("#" + std::to_string(it == by_column.end() ? 0 : it->second));
    }
    return row;
  }

  TCommandResult result_;
};

TEST_F(TotalsWorkbookTest, CountsByCategoryAndBand) {
  ASSERT_TRUE(start());
  // Added out of order; a band that is no code of the table ("99") is
  // counted nowhere.
  add("0005", "026089019", "B", "65", 2);
  add("0005", "026089019", "A", "65", 3);
  add("0005", "026089019", "A", "99", 2);
  add("0005", "026089019", "B", "64", 1);
  add("0005", "026089019", "A", "64", 2);
  add("0005", "026089019", "B", "65", 2);
  desktop_.clear_records();
  const XlsBook book = save("totali");

  ASSERT_EQ(desktop_.file_dialogs().size(), 1u);
  const platform::FileDialogRequest& dialog = desktop_.file_dialogs()[0];
  // The suggested name joins the fiscal code from the title, the kind and the end of the
  // extraction period.
  EXPECT_EQ(dialog.file_name, "RSSMRA60A01G482X_influenza_Vaccinazioni_2015-10-20.xls");
  EXPECT_EQ(dialog.title, "Excel");
  EXPECT_EQ(dialog.initial_directory, "./");
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].pattern, "*.xls");
  // The name was typed without an extension, so the file written is "totali.xls".
  EXPECT_EQ(result_.files, std::vector<std::string>{out("totali.xls")}) << ".xls added";
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Salvato in " + out("totali.xls"));
  EXPECT_EQ(desktop_.boxes()[0].caption, "export vaccinazioni");
  // The writer leaves the dataset on this index, whose order also decides the order of the sheets.
  EXPECT_EQ(form().ClientDSVaccini.IndexName(), "ClientDSVacciniIndex2");

  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& s = book.sheets[0];
  EXPECT_EQ(s.name, "Vaccinazioni 0005 026089019");
  EXPECT_EQ(s.Row(0), std::vector<std::string>{kTitle});
  EXPECT_EQ(s.Row(1), std::vector<std::string>{kPeriod});
  EXPECT_EQ(s.Row(2), std::vector<std::string>{});
  EXPECT_EQ(s.Row(3), std::vector<std::string>{"0005  Farmaco: Vaxigrip"});
  for (int row : {0, 1, 3})
    EXPECT_TRUE(s.Bold(row, 0)) << row;
  EXPECT_FALSE(s.Bold(5, 0));
  EXPECT_EQ(s.Row(5), kBandRow);
  EXPECT_EQ(s.Row(6), Counts("Categoria A", {{9, 2}, {10, 3}}));
  EXPECT_EQ(s.Row(7), Counts("Categoria B", {{9, 1}, {10, 4}}));
  // The total is 10, not 12: the two band-99 rows fall in no column and in no sum. Column 9 holds
  // 2+1 and column 10 holds 3+4.
  EXPECT_EQ(s.Row(8), Totals({{9, 3}, {10, 7}}, 10));
  EXPECT_EQ(s.LastRow(), 8);
  // Widths are in 1/256 of a character: 50 characters for the label column and 10 for each band.
  std::map<int, int> widths = {{0, 50 * 256}};
  for (int col = 1; col <= 10; ++col)
    widths[col] = 10 * 256;
  EXPECT_EQ(s.widths, widths);
}

TEST_F(TotalsWorkbookTest, EachCodeAndDrugHasItsSheetInTheOrderOfTheIndex) {
  ASSERT_TRUE(start());
  // The rows are added out of order. The sheets come out sorted by code, then Minsan:
  // 0005/111111111, 0005/222222222, IADV. Each sheet's group line names the drug of its rows.
  add("IADV", "111111111", "A01", "65", 1, "Fluad");
  add("0005", "222222222", "A01", "65", 2, "Influvac");
  add("0005", "111111111", "A05", "44", 1, "Vaxigrip");
  add("0005", "111111111", "A01", "65", 3, "Vaxigrip");
  const XlsBook book = save("gruppi.xls");
  ASSERT_EQ(book.sheets.size(), 3u);
  const std::string names[] = {"Vaccinazioni 0005 111111111", "Vaccinazioni 0005 222222222",
                               "Vaccinazioni IADV 111111111"};
  const std::string groups[] = {"0005  Farmaco: Vaxigrip", "0005  Farmaco: Influvac",
                                "IADV  Farmaco: Fluad"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const XlsSheet& s = book.sheets[i];
    EXPECT_EQ(s.name, names[i]);
    EXPECT_EQ(s.Row(0), std::vector<std::string>{kTitle});
    EXPECT_EQ(s.Row(1), std::vector<std::string>{kPeriod});
    EXPECT_EQ(s.Row(3), std::vector<std::string>{groups[i]});
    EXPECT_EQ(s.Row(5), kBandRow);
  }
  EXPECT_EQ(book.sheets[0].Row(6), Counts("Categoria A01", {{10, 3}}));
  // Band 44 is column 7, so the A05 row has one count there, and the sheet's total is 4.
  EXPECT_EQ(book.sheets[0].Row(7), Counts("Categoria A05", {{7, 1}}));
  EXPECT_EQ(book.sheets[0].Row(8), Totals({{7, 1}, {10, 3}}, 4));
  EXPECT_EQ(book.sheets[0].LastRow(), 8);
  EXPECT_EQ(book.sheets[1].Row(6), Counts("Categoria A01", {{10, 2}}));
  EXPECT_EQ(book.sheets[1].Row(7), Totals({{10, 2}}, 2));
  EXPECT_EQ(book.sheets[1].LastRow(), 7);
  EXPECT_EQ(book.sheets[2].Row(7), Totals({{10, 1}}, 1));
}

// Names are cut to 31 characters. A name that then equals an earlier one, ignoring case, ends in
// "~2", "~3" in order of appearance, with its last characters replaced so it stays 31 long. ":",
// "/", "?", "[", "]", "*" and the final apostrophe become "_".
TEST_F(TotalsWorkbookTest, SheetNamesFitEverySpreadsheetProgram) {
  // "Vaccinazioni " + a 9-character code + " " + a 9-character Minsan is 32
  // characters: two drugs that differ in the last digit stay apart.
  EXPECT_EQ(
      reports::SheetNames({"Vaccinazioni 123456789 123456789", "Vaccinazioni 123456789 123456788",
                           "Vaccinazioni A:B/C 1?", "Vaccinazioni [X]* 1'", "vaccinazioni [x]* 1'",
                           "Vaccinazioni 123456789 12345678"}),
      (std::vector<std::string>{"Vaccinazioni 123456789 12345678",
                                "Vaccinazioni 123456789 123456~2", "Vaccinazioni A_B_C 1_",
                                "Vaccinazioni _X__ 1_", "vaccinazioni _x__ 1_~2",
                                "Vaccinazioni 123456789 123456~3"}));

  ASSERT_TRUE(start());
  // A nine-letter code makes each name 32 characters, so the same cut and "~2" happen in the
  // writer itself.
  add("ABCDEFGHI", "123456789", "A01", "65", 1);
  add("ABCDEFGHI", "123456788", "A01", "65", 1);
  const XlsBook book = save("nomi.xls");
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].name, "Vaccinazioni ABCDEFGHI 12345678");
  EXPECT_EQ(book.sheets[1].name, "Vaccinazioni ABCDEFGHI 123456~2");
  // Row 3 still names the group in full.
  EXPECT_EQ(book.sheets[0].Row(3), std::vector<std::string>{"ABCDEFGHI  Farmaco: Vaxigrip"});
}

// With no rows the workbook still tells the ASL so: the titles, the bands
// and a totals row of zeros; nothing is shown.
TEST_F(TotalsWorkbookTest, NoRowsGiveTheTitlesAndAZeroRow) {
  ASSERT_TRUE(start());
  desktop_.clear_records();
  const XlsBook book = save("vuoto.xls");
  EXPECT_TRUE(desktop_.boxes().empty());
  EXPECT_EQ(result_.files, std::vector<std::string>{out("vuoto.xls")});
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& s = book.sheets[0];
  // With no rows there is no group, so the sheet keeps the bare name and row 3 is empty.
  EXPECT_EQ(s.name, "Vaccinazioni");
  EXPECT_EQ(s.Row(0), std::vector<std::string>{kTitle});
  EXPECT_EQ(s.Row(1), std::vector<std::string>{kPeriod});
  EXPECT_EQ(s.Row(3), std::vector<std::string>{});
  EXPECT_EQ(s.Row(5), kBandRow);
  // Zero rows still give "Totali 0" and ten "#0" cells.
  EXPECT_EQ(s.Row(6), Totals({}, 0));
  EXPECT_EQ(s.LastRow(), 6);
}

TEST_F(TotalsWorkbookTest, KindWordAndAKindWithoutBands) {
  ASSERT_TRUE(start());
  // The tetanus kind changes the title word and loads no bands. So the band row is just
  // "Categoria", the empty category code leaves "Categoria ", and only column 0 gets a width.
  form().chk_tetanoClick();
  form().FFascia.LoadKind(tvTetano);
  add("TET1", "012345678", "", "", 2, "Imovax");
  const XlsBook book = save("tetano.xls");
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& s = book.sheets[0];
  EXPECT_EQ(s.Row(0), std::vector<std::string>{
                          "Vaccinazioni antitetaniche 2015 Dr. Mario Rossi CF: RSSMRA60A01G482X"});
  EXPECT_EQ(s.Row(5), std::vector<std::string>{"Categoria"});
  EXPECT_EQ(s.Row(6), std::vector<std::string>{"Categoria "});
  // "Totali 0" even with two rows: with no band column, no row is counted.
  EXPECT_EQ(s.Row(7), std::vector<std::string>{"Totali 0"});
  EXPECT_EQ(s.widths, (std::map<int, int>{{0, 50 * 256}}));
}

// The summary calls it and goes on: a failure ends it without a word, and
// leaves neither a file nor an open writer.
TEST_F(TotalsWorkbookTest, AFailureEndsSilentlyAndTheNextWorkbookIsWritten) {
  ASSERT_TRUE(start());
  add("0005", "026089019", "A", "65", 3);
  // The earlier content shows that the failed write neither truncated nor replaced the existing
  // file.
  write_file("totali.xls", "the previous workbook");
  // A 40000-character surname pushes the title cell past the 32767-byte string limit, so the
  // writer fails on its very first cell, R0,C0.
  form().FUser.SetCognome(std::string(40000, 'x'));
  desktop_.clear_records();
  desktop_.answer_file_dialog(out("totali.xls"));
  const TCommandResult failed = reports::WriteTotalsWorkbook(form());
  EXPECT_EQ(failed.outcome, TCommandOutcome::kFailed);
  EXPECT_EQ(failed.message, "Cell R0,C0: String length more than 32767 bytes");
  EXPECT_TRUE(desktop_.boxes().empty());
  EXPECT_FALSE(form().XLSWrite->FileIsOpen());
  EXPECT_EQ(FileBytes(out("totali.xls")), "the previous workbook");
  EXPECT_EQ(listing(), std::vector<std::string>{"totali.xls"});

  // Saving again after restoring the surname shows the failure left the writer closed and usable.
  form().FUser.SetCognome("Rossi");
  const XlsBook book = save("totali.xls");
  ASSERT_EQ(book.sheets.size(), 1u);
  // One category row at 6, so the totals are at row 7, with all three rows in column 10.
  EXPECT_EQ(book.sheets[0].Row(7), Totals({{10, 3}}, 3));
}

// A file that cannot be written is the one failure it says, naming the file.
TEST_F(TotalsWorkbookTest, AFolderThatDoesNotExistIsSaid) {
  ASSERT_TRUE(start());
  add("0005", "026089019", "A", "65", 1);
  desktop_.clear_records();
  // The subfolder "manca" does not exist. The same message is returned and shown in a box, and
  // nothing is created.
  desktop_.answer_file_dialog(out("manca/totali.xls"));
  const TCommandResult failed = reports::WriteTotalsWorkbook(form());
  EXPECT_EQ(failed.outcome, TCommandOutcome::kFailed);
  const std::string said =
      "Impossibile scrivere " + out("manca/totali.xls") + ": cartella inesistente";
  EXPECT_EQ(failed.message, said);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, said);
  EXPECT_EQ(desktop_.boxes()[0].caption, "export vaccinazioni");
  EXPECT_FALSE(form().XLSWrite->FileIsOpen());
  EXPECT_TRUE(listing().empty());
}

TEST_F(TotalsWorkbookTest, ACancelledDialogWritesNothing) {
  ASSERT_TRUE(start());
  add("0005", "026089019", "A", "65", 1);
  // No answer is queued for the file dialog, so the writer reports kCancelled and the directory
  // stays empty.
  EXPECT_EQ(reports::WriteTotalsWorkbook(form()).outcome, TCommandOutcome::kCancelled);
  EXPECT_TRUE(listing().empty());
}

}  // namespace
}  // namespace reports_test
