// "Salva Excel..." of the eligible view, read back by xlrd: the title, the
// 18 columns with their headers and widths, one row per patient in the
// grid's order with empty cells kept in place, always BIFF8; the name rules;
// and a writer's error, shown by the window, after which the writer still
// works.
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "eligible_reports/eligible_reports_fixture.h"
#include "platform/desktop.h"

namespace {

using eligible_reports_test::EligibleReportsTest;
using eligible_reports_test::ReadWithXlrd;
using eligible_reports_test::XlsBook;
using eligible_reports_test::XlsSheet;

namespace fs = std::filesystem;

using Row = std::vector<std::string>;

// There are 18 headers in column order. "Email" comes from the "EMail" field, "Indirizzo" shows
// the "Via" value, and ICD9 has no column.
const Row kHeaders = {
    "Nr.",      "CodiceFiscale", "Cognome",   "Nome",     "Sesso",     "DataNascita",
    "Et\u00E0", "Telefono",      "Cellulare", "Email",    "Indirizzo", "Comune",
    "CAP",      "Fascia",        "Cat",       "Diagnosi", "Esenzione", "DataVaccinazione"};
// One width in characters per header. The sheet stores 256 times each value, so Indirizzo's 60
// becomes 15360.
const int kWidths[] = {4, 16, 30, 30, 4, 10, 4, 30, 30, 40, 60, 60, 60, 4, 14, 20, 20, 10};

class EligibleListTest : public EligibleReportsTest {
 protected:
  // A woman with every field, and a man without mobile, exemption, ICD9,
  // vaccination or e-mail.
  void add_two_patients() {
    add_row({{"CodiceFiscale", "NCLZOE50A41G482Y"},
             {"Cognome", "Nicol\u00D2"},
             {"Nome", "Zo\u00EB"},
             {"Sesso", "F"},
             {"DataNascita", "1950-01-01"},
             {"Et\u00E0", "65"},
             {"Telefono", "06 5550101"},
             {"Cellulare", "333 1234567"},
             {"EMail", "zoe@example.it"},
             {"Indirizzo", "Via dei Sette Santi 12/B 00044 Frascati (RM)"},
             {"Via", "Via dei Sette Santi 12/B"},
             {"CAP", "00044"},
             {"Comune", "Frascati"},
             {"Fascia", "65"},
             {"Cat", "2"},
             {"Diagnosi", "Diabete \u20AC"},
             {"ICD9", "250.00"},
             {"Esenzione", "M013"},
             {"DataVaccinazione", "2015-10-05"}});
    add_row({{"CodiceFiscale", "BNCLCU80A01H501Z"},
             {"Cognome", "Bianchi"},
             {"Nome", "Luca"},
             {"Sesso", "M"},
             {"DataNascita", "1980-01-01"},
             {"Et\u00E0", "35"},
             {"Telefono", "06 5550202"},
             {"Via", "Piazza Navona 1"},
             {"CAP", "00186"},
             {"Comune", "Roma"},
             {"Fascia", "44"},
             {"Cat", "4"},
             {"Diagnosi", "Insegnante"}});
  }

  // The dialog answer is queued first, since the command opens its save dialog from the scripted
  // desktop.
  TCommandResult save(const std::string& chosen) {
    desktop_.answer_file_dialog(chosen);
    return form().btn_Salva_VaccinabiliClick();
  }
};

TEST_F(EligibleListTest, EveryPatientWithEighteenColumnsInTheGridsOrder) {
  open(tvInfluenza);
  add_two_patients();
  const std::string file = in_installation("lista.xls");

  TCommandResult result = save(file);

  ASSERT_EQ(result.outcome, TCommandOutcome::kDone) << result.message;
  EXPECT_EQ(result.files, std::vector<std::string>{file});
  const XlsBook book = ReadWithXlrd(file);
  // BIFF8 although it is the first export after start-up.
  EXPECT_EQ(book.biff, 80);
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Vaccinabili");
  // Rows 0 and 2 are empty, the title alone is in row 1, and the headers are in row 3.
  EXPECT_EQ(sheet.Row(0), Row{});
  EXPECT_EQ(sheet.Row(1), Row{"Vaccinabili - Dr Mario Rossi CF: RSSMRA60A01G482X"});
  EXPECT_TRUE(sheet.cells.at({1, 0}).bold);
  EXPECT_EQ(sheet.Row(2), Row{});
  EXPECT_EQ(sheet.Row(3), kHeaders);
  // Surname order: Bianchi before Nicolò.
  EXPECT_EQ(sheet.Row(4),
            (Row{"1", "BNCLCU80A01H501Z", "Bianchi", "Luca", "M", "01-01-1980", "35", "06 5550202",
                 "", "", "Piazza Navona 1", "Roma", "00186", "44", "4", "Insegnante"}));
  // The birth date "1950-01-01" is written as "01-01-1950", while DataVaccinazione keeps the
  // stored "2015-10-05". Bianchi's row above keeps his empty Cellulare and Email in place and ends
  // at Diagnosi, because Row drops trailing empty cells.
  EXPECT_EQ(sheet.Row(5),
            (Row{"2", "NCLZOE50A41G482Y", "Nicol\u00D2", "Zo\u00EB", "F", "01-01-1950", "65",
                 "06 5550101", "333 1234567", "zoe@example.it", "Via dei Sette Santi 12/B",
                 "Frascati", "00044", "65", "2", "Diabete \u20AC", "M013", "2015-10-05"}));
  EXPECT_EQ(sheet.LastRow(), 5);
  // Every cell is written as text, including Nr. and ages, and only row 1 is bold.
  for (const auto& [at, cell] : sheet.cells) {
    EXPECT_EQ(cell.kind, "text") << at.first << "," << at.second;
    EXPECT_EQ(cell.bold, at.first == 1) << at.first << "," << at.second;
  }
  ASSERT_EQ(sheet.widths.size(), std::size(kWidths));
  for (int c = 0; c < static_cast<int>(std::size(kWidths)); ++c)
    EXPECT_EQ(sheet.widths.at(c), 256 * kWidths[c]) << "column " << c;

  ASSERT_EQ(desktop_.file_dialogs().size(), 1u);
  const platform::FileDialogRequest& dialog = desktop_.file_dialogs()[0];
  // This is a save dialog, not an open dialog.
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(dialog.title, "Report");
  EXPECT_EQ(dialog.initial_directory, "./");
  EXPECT_EQ(dialog.file_name, "RSSMRA60A01G482X_influenza_pazienti_vaccinabili.xls");
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].description, "File excel");
  EXPECT_EQ(dialog.filters[0].pattern, "*.xls");
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Salvato in " + file);
  EXPECT_EQ(desktop_.boxes()[0].caption, "export vaccinazioni");
  EXPECT_EQ(desktop_.boxes()[0].kind, platform::MB_OK | platform::MB_SYSTEMMODAL);
  EXPECT_EQ(result.message, desktop_.boxes()[0].text);
}

TEST_F(EligibleListTest, RowsFollowAColumnTheUserSortedBy) {
  open(tvPneumococco);
  add_two_patients();
  // Clicking the Cat header sorts by category, so Nicolò (2) comes before Bianchi (4), reversing
  // the surname order.
  form().GridTitleClick(form().GridPazienti, form().PazientiDS.FieldIndex("Cat"));
  save(in_installation("lista.xls"));
  const XlsBook book = ReadWithXlrd(in_installation("lista.xls"));
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].Text(4, 2), "Nicol\u00D2");
  EXPECT_EQ(book.sheets[0].Text(5, 2), "Bianchi");
  EXPECT_EQ(desktop_.file_dialogs()[0].file_name,
            "RSSMRA60A01G482X_pneumococco_pazienti_vaccinabili.xls");
}

// name becomes the test's suffix, chosen is the name given in the dialog, and written is the file
// that must appear.
struct NameCase {
  const char* name;
  const char* chosen;
  const char* written;
};

// gtest uses this to print a case as "chosen -> written" in failure output.
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.chosen << " -> " << c.written;
}

class ListNames : public EligibleListTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ListNames, XlsIsAddedUnlessTheNameEndsInItInAnyCase) {
  open(tvInfluenza);
  // The listing before the save lets the test find exactly which files were added.
  const std::vector<std::string> before = installation_listing();
  TCommandResult result = save(in_installation(GetParam().chosen));
  const std::string written = in_installation(GetParam().written);
  EXPECT_EQ(result.files, std::vector<std::string>{written});
  std::vector<std::string> added;
  for (const std::string& name : installation_listing()) {
    if (std::find(before.begin(), before.end(), name) == before.end())
      added.push_back(name);
  }
  // Exactly one file is added, so nothing is written under the chosen name as well.
  // "lista.xls.txt" ends in ".txt", so ".xls" is added after it.
  EXPECT_EQ(added, std::vector<std::string>{GetParam().written});
  // No patients: the title and the headers only.
  const XlsBook book = ReadWithXlrd(written);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].Row(3), kHeaders);
  EXPECT_EQ(book.sheets[0].LastRow(), 3);
  EXPECT_EQ(desktop_.boxes().back().text, "Salvato in " + written);
}

// The lambda gives each case its name as the test suffix. "lista.XLS" kept as it is shows the
// ending is matched in any case.
INSTANTIATE_TEST_SUITE_P(
    Names, ListNames,
    ::testing::Values(NameCase{"UpperCaseXls", "lista.XLS", "lista.XLS"},
                      NameCase{"NoExtension", "lista", "lista.xls"},
                      NameCase{"XlsInside", "lista.xls.txt", "lista.xls.txt.xls"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST_F(EligibleListTest, WriterErrorGoesToTheWindowAndTheWriterStaysUsable) {
  open(tvInfluenza);
  add_two_patients();
  // A directory under the chosen name makes the writer fail.
  fs::create_directory(in_installation("cartella.xls"));

  TCommandResult failed = save(in_installation("cartella.xls"));

  EXPECT_EQ(failed.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Vaccinazioni");
  // Unlike the success box, this one carries an error icon.
  EXPECT_EQ(desktop_.boxes()[0].kind, platform::MB_OK | platform::MB_ICONERROR);
  EXPECT_EQ(failed.message, desktop_.boxes()[0].text);
  EXPECT_EQ(desktop_.boxes()[0].text,
            "Impossibile scrivere " + in_installation("cartella.xls") + ": \u00E8 una cartella");
  // The failed save leaves the directory in place.
  EXPECT_TRUE(fs::is_directory(in_installation("cartella.xls")));

  // A second save to another name in the same window succeeds, which shows the writer works after
  // the error.
  TCommandResult next = save(in_installation("lista.xls"));
  EXPECT_EQ(next.outcome, TCommandOutcome::kDone) << next.message;
  EXPECT_EQ(ReadWithXlrd(in_installation("lista.xls")).sheets.size(), 1u);
}

}  // namespace
