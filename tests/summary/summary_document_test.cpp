// The summary document: the grouped and the list shapes element by element,
// the file it is saved to, and the edge cases of the grouping walk.
#include <sys/stat.h>

#include <filesystem>

#include "foundation/tools.h"
#include "reports/vaccination_summary.h"
#include "summary/summary_fixture.h"

namespace {

using summary_test::Fields;
using summary_test::InfluenzaBandsOutline;
using summary_test::Outline;
using summary_test::ReadFile;
using summary_test::SummaryTest;

// The name every test reads back from the installation directory: the MedicoCF of the header
// followed by "_Vaccinazioni.xml", with no kind or date in it.
constexpr const char* kXmlFile = "RSSMRA60A01G482X_Vaccinazioni.xml";

// The header of a document of rossi's run started on 2015-10-20.
std::string Header(const std::string& campagna) {
  // Outline prints the header fields in this order after the bands block. Only Campagna changes
  // from test to test, because the run always starts on 2015-10-20 with Dal 31-08-2015.
  return "  Stampato: 20-10-2015\n"
         "  Campagna: " +
         campagna +
         "\n"
         "  MedicoCF: RSSMRA60A01G482X\n"
         "  MedicoNome: Mario\n"
         "  MedicoCognome: Rossi\n"
         "  Dal: 31-08-2015\n"
         "  Al: 20-10-2015\n";
}

// --- grouped ---------------------------------------------------------------

TEST_F(SummaryTest, GroupedDocumentCountsEachBandOfEachCategoryOfEachDrug) {
  start_with_kind(tvInfluenza);
  // Added out of order: the document follows ClientDSVacciniIndex2.
  add_group_row("FLU2", "027084019", "FLUAD", "A01", "65");
  // The three A01 rows and the A02 row of FLU1 come after FLU2 but are listed first. Inside A01,
  // band 64 comes before 65, and the two 65 rows give Value 2. Tipo Code numbers the drugs 1, 2 in
  // document order, not in order of addition.
  add_group_row("FLU1", "026032047", "VAXIGRIP", "A02", "44");
  add_group_row("FLU1", "026032047", "VAXIGRIP", "A01", "65");
  add_group_row("FLU1", "026032047", "VAXIGRIP", "A01", "64");
  add_group_row("FLU1", "026032047", "VAXIGRIP", "A01", "65");

  // Besides returning the text, the build writes the file and sets FFileXml and FFilePdf on the
  // form.
  const std::string text = reports::SummaryToXml(form());

  ASSERT_FALSE(text.empty());
  EXPECT_EQ(form().FFileXml, kXmlFile);
  // The PDF name joins the MedicoCF, the word for the kind and the start date of the run.
  EXPECT_EQ(form().FFilePdf, "RSSMRA60A01G482X_influenza_Vaccinazioni_2015-10-20.pdf");
  // The file on disk holds exactly the returned text, byte for byte.
  EXPECT_EQ(ReadFile(in_installation(kXmlFile)), text);
  EXPECT_EQ(Outline(in_installation(kXmlFile)),
            "vaccinazioni\n"
            "  Fasce\n" +
                InfluenzaBandsOutline() + Header("influenzali 2015/2015") +
                "  Tipo Code=\"1\" Nome=\"FLU1\" Minsan=\"026032047\" Farmaco=\"VAXIGRIP\"\n"
                "    Categoria Nome=\"Categoria A01\" Code=\"A01\"\n"
                "      Fascia Nome=\"64\" Value=\"1\"\n"
                "      Fascia Nome=\"65\" Value=\"2\"\n"
                "    Categoria Nome=\"Categoria A02\" Code=\"A02\"\n"
                "      Fascia Nome=\"44\" Value=\"1\"\n"
                "  Tipo Code=\"2\" Nome=\"FLU2\" Minsan=\"027084019\" Farmaco=\"FLUAD\"\n"
                "    Categoria Nome=\"Categoria A01\" Code=\"A01\"\n"
                "      Fascia Nome=\"65\" Value=\"1\"\n");
  // The grid goes back to the order of addition.
  EXPECT_EQ(form().ClientDSVaccini.IndexName(), "ClientDSVacciniIndex1");
  // Row 0 is FLU2, the first row added, so the grouping walk left the grid on its original index.
  EXPECT_EQ(form().ClientDSVaccini.Text(0, "Tipo"), "FLU2");
}

TEST_F(SummaryTest, SavedFileIsDeclaredUnindentedAndReadableByItsOwnerOnly) {
  start_with_kind(tvInfluenza);
  add_group_row("FLU1", "026032047", "VAXIGRIP", "A01", "65");
  // An earlier summary left a file that anyone could read.
  summary_test::WriteFile(in_installation(kXmlFile), "old");
  // The old file is made readable by everyone first, so the 0600 check proves the save sets the
  // mode itself rather than keeping it.
  chmod(in_installation(kXmlFile).c_str(), 0644);

  const std::string text = reports::SummaryToXml(form());

  const std::string declaration =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<vaccinazioni>";
  EXPECT_EQ(text.substr(0, declaration.size()), declaration);
  // After the declaration's newline the only other newline is the last character, so the whole
  // body sits on the second line.
  EXPECT_EQ(text.find('\n', declaration.size()), text.size() - 1) << "no indentation";
  EXPECT_EQ(text.find("  "), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(in_installation(kXmlFile).c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits and drops the file-type bits of st_mode.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// One parameterised case. The name becomes the test's suffix through the lambda that closes the
// instantiation, so it must be unique and a valid identifier.
struct GroupCase {
  const char* name;
  TTipoVaccino kind;
  std::vector<std::vector<std::string>> rows;  // Tipo, Minsan, Farmaco, Categoria, Fascia
  std::string campagna;
  // This text is compared exactly, so an empty string means no Tipo element at all.
  std::string groups;  // the outline after Al
};

class GroupEdges : public SummaryTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupEdges, Outline) {
  const GroupCase& c = GetParam();
  start_with_kind(c.kind);
  for (const auto& r : c.rows)
    add_group_row(r[0], r[1], r[2], r[3], r[4]);
  ASSERT_FALSE(reports::SummaryToXml(form()).empty());
  const std::string outline = Outline(in_installation(kXmlFile));
  const std::string header = Header(c.campagna);
  // Only what follows the header is compared, so the bands block, which differs by kind, need not
  // be repeated in every case.
  const std::size_t at = outline.find(header);
  ASSERT_NE(at, std::string::npos) << outline;
  EXPECT_EQ(outline.substr(at + header.size()), c.groups);
}

// TwoDrugsOfOneVaccine shows a new Tipo opening on a change of Minsan even when the name is the
// same. CategoryRunsA01A01A02 counts a run of two as Value 2. In the empty-band case the empty
// Fascia sorts before "65", so it opens its own Fascia inside A01 and the two empty bands of A02
// count 2. Zoster rows without a category still get a Categoria, named "Categoria " with an empty
// Code.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEdges,
    ::testing::Values(
        GroupCase{"EmptyTableHasBandsAndHeaderOnly", tvInfluenza, {}, "influenzali 2015/2015", ""},
        GroupCase{"TwoDrugsOfOneVaccine",
                  tvInfluenza,
                  {{"FLU1", "111", "A", "A01", "65"}, {"FLU1", "222", "B", "A01", "65"}},
                  "influenzali 2015/2015",
                  "  Tipo Code=\"1\" Nome=\"FLU1\" Minsan=\"111\" Farmaco=\"A\"\n"
                  "    Categoria Nome=\"Categoria A01\" Code=\"A01\"\n"
                  "      Fascia Nome=\"65\" Value=\"1\"\n"
                  "  Tipo Code=\"2\" Nome=\"FLU1\" Minsan=\"222\" Farmaco=\"B\"\n"
                  "    Categoria Nome=\"Categoria A01\" Code=\"A01\"\n"
                  "      Fascia Nome=\"65\" Value=\"1\"\n"},
        GroupCase{"CategoryRunsA01A01A02",
                  tvInfluenza,
                  {{"FLU1", "111", "A", "A01", "65"},
                   {"FLU1", "111", "A", "A01", "65"},
                   {"FLU1", "111", "A", "A02", "65"}},
                  "influenzali 2015/2015",
                  "  Tipo Code=\"1\" Nome=\"FLU1\" Minsan=\"111\" Farmaco=\"A\"\n"
                  "    Categoria Nome=\"Categoria A01\" Code=\"A01\"\n"
                  "      Fascia Nome=\"65\" Value=\"2\"\n"
                  "    Categoria Nome=\"Categoria A02\" Code=\"A02\"\n"
                  "      Fascia Nome=\"65\" Value=\"1\"\n"},
        GroupCase{"EmptyBandFirstInItsCategoryOpensItsOwnFascia",
                  tvPneumococco,
                  {{"PCV", "111", "A", "A01", "65"},
                   {"PCV", "111", "A", "A01", ""},
                   {"PCV", "111", "A", "A02", ""},
                   {"PCV", "111", "A", "A02", ""}},
                  "pneumococciche 2015/2015",
                  "  Tipo Code=\"1\" Nome=\"PCV\" Minsan=\"111\" Farmaco=\"A\"\n"
                  "    Categoria Nome=\"Categoria A01\" Code=\"A01\"\n"
                  "      Fascia Nome=\"\" Value=\"1\"\n"
                  "      Fascia Nome=\"65\" Value=\"1\"\n"
                  "    Categoria Nome=\"Categoria A02\" Code=\"A02\"\n"
                  "      Fascia Nome=\"\" Value=\"2\"\n"},
        GroupCase{"ZosterWithoutCategory",
                  tvZoster,
                  {{"AHZ0", "111", "SHINGRIX", "", "66"}, {"AHZ0", "111", "SHINGRIX", "", "66"}},
                  "herpes zoster 2015/2015",
                  "  Tipo Code=\"1\" Nome=\"AHZ0\" Minsan=\"111\" Farmaco=\"SHINGRIX\"\n"
                  "    Categoria Nome=\"Categoria \" Code=\"\"\n"
                  "      Fascia Nome=\"66\" Value=\"2\"\n"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(SummaryTest, GroupedWalkStopsAtTheRowsOfTheRun) {
  start_with_kind(tvInfluenza);
  add_group_row("FLU1", "111", "A", "A01", "65");
  add_group_row("FLU1", "111", "A", "A01", "65");
  // The two rows are identical, so the single Fascia with Value 1 shows that the second row was
  // never counted.
  form().FNumVaccinazioni = 1;  // the walk covers FNumVaccinazioni rows
  ASSERT_FALSE(reports::SummaryToXml(form()).empty());
  EXPECT_NE(Outline(in_installation(kXmlFile)).find("Fascia Nome=\"65\" Value=\"1\"\n"),
            std::string::npos);
}

TEST_F(SummaryTest, VitaminDViewIsNamedAsInfluenzaAndYearsFollowThePeriod) {
  start_with_kind(tvInfluenza);
  // With the vitamin D view on, Campagna still reads "influenzali".
  form().chk_influenza_vit_DClick();
  form().SetVitDFilter(false);  // the summary runs on the unfiltered table
  // Moving Dal back a year makes Campagna span 2014/2015, while Al stays in 2015.
  form().edt_Dal.Date = *platform::encode_date(2014, 8, 31);
  ASSERT_FALSE(reports::SummaryToXml(form()).empty());
  const std::string outline = Outline(in_installation(kXmlFile));
  EXPECT_NE(outline.find("  Campagna: influenzali 2014/2015\n  "), std::string::npos) << outline;
  EXPECT_NE(outline.find("  Dal: 31-08-2014\n"), std::string::npos);
}

// --- list ------------------------------------------------------------------

const Fields kMeningococcalRow = {
    {"id", "4142"},
    {"idrow", "4344"},
    {"Data", "2015-10-05"},
    {"CodiceFiscale", "BNCGNN10A01G482Y"},
    {"Cognome", "BIANCHI"},
    {"Nome", "GIOVANNI"},
    {"Sesso", "M"},
    {"DataNascita", "2010-01-01"},
    {"Et\u00E0", "5"},
    {"Tipo", "MEN4"},
    {"Categoria Descrizione", "Nessuna"},
    {"Minsan", "039324016"},
    {"Farmaco", "NIMENRIX"},
    {"Lotto", "ABC123        251231"},
    {"SecondaDose", "0"},
    {"Dose", "1"},
    {"Nota", "braccio sinistro"},
    {"CodiceFiscalePrescrittore", "RSSMRA60A01G482X"},
    {"luogo_esecuzione", "1"},
    {"numero_lotto", "host lot"},
};

// Dates are rewritten as dd/mm/yyyy and "Età" becomes Eta. Fascia and Categoria appear as empty
// elements. Lotto is copied whole and also split: its first part "ABC123" gives numero_lotto,
// replacing the row's own "host lot", and its trailing "251231" gives data_scadenza_lotto
// 31-12-2025. luogo_esecuzione is not listed.
TEST_F(SummaryTest, ListDocumentHoldsTheFirstTwentyFieldsAndTheLotParts) {
  start_with_kind(tvMeningococco);
  add_row(kMeningococcalRow);

  const std::string text = reports::SummaryToXml(form());

  ASSERT_FALSE(text.empty());
  EXPECT_EQ(form().FFilePdf, "RSSMRA60A01G482X_meningococco_Vaccinazioni_2015-10-20.pdf");
  // In the list shape Campagna starts with a blank and names a single year. No Fasce block comes
  // before the header.
  EXPECT_EQ(Outline(in_installation(kXmlFile)),
            "vaccinazioni\n" + Header(" meningococciche 2015") +
                "  Vaccino\n"
                "    id: 4142\n"
                "    idrow: 4344\n"
                "    Data: 05/10/2015\n"
                "    CodiceFiscale: BNCGNN10A01G482Y\n"
                "    Cognome: BIANCHI\n"
                "    Nome: GIOVANNI\n"
                "    Sesso: M\n"
                "    DataNascita: 01/01/2010\n"
                "    Eta: 5\n"
                "    Fascia\n"
                "    Tipo: MEN4\n"
                "    Categoria\n"
                "    Categoria_descrizione: Nessuna\n"
                "    Minsan: 039324016\n"
                "    Farmaco: NIMENRIX\n"
                "    Lotto: ABC123        251231\n"
                "    numero_lotto: ABC123\n"
                "    data_scadenza_lotto: 31-12-2025\n"
                "    SecondaDose: 0\n"
                "    Dose: 1\n"
                "    Nota: braccio sinistro\n"
                "    CodiceFiscalePrescrittore: RSSMRA60A01G482X\n");
}

TEST_F(SummaryTest, ListFollowsTheGridsOrderThenGoesBackToTheOrderOfAddition) {
  start_with_kind(tvTetano);
  for (const char* cognome : {"VERDI", "ANTONELLI", "MARINI"})
    add_row({{"Cognome", cognome}, {"Tipo", "0001"}});
  // Clicking the Cognome title sorts the grid by surname, and the list must follow that order.
  form().GridTitleClick(form().GridVaccini, form().ClientDSVaccini.FieldIndex("Cognome"));

  ASSERT_FALSE(reports::SummaryToXml(form()).empty());

  const std::string outline = Outline(in_installation(kXmlFile));
  const auto a = outline.find("Cognome: ANTONELLI");
  const auto m = outline.find("Cognome: MARINI");
  const auto v = outline.find("Cognome: VERDI");
  // Only v is checked for npos. If a or m were missing, npos, the largest size_t, would make one
  // of the EXPECT_LT checks fail.
  ASSERT_NE(v, std::string::npos);
  EXPECT_LT(a, m);
  EXPECT_LT(m, v);
  EXPECT_NE(outline.find("  Campagna:  antitetaniche 2015\n"), std::string::npos);
  // After the build the grid is back on index 1, with VERDI, the first row added, at row 0.
  EXPECT_EQ(form().ClientDSVaccini.IndexName(), "ClientDSVacciniIndex1");
  EXPECT_EQ(form().ClientDSVaccini.Text(0, "Cognome"), "VERDI");
}

TEST_F(SummaryTest, EmptyListHasTheHeaderOnly) {
  start_with_kind(tvCovid);
  ASSERT_FALSE(reports::SummaryToXml(form()).empty());
  // An empty list has neither Vaccino elements nor a bands block, unlike the empty grouped case,
  // which keeps the bands.
  EXPECT_EQ(Outline(in_installation(kXmlFile)), "vaccinazioni\n" + Header(" COVID 2015"));
}

TEST_F(SummaryTest, AccentsStayAndControlCharactersBecomeBlanks) {
  start_with_kind(tvCovid);
  add_row({{"Cognome", "NICOL\u00D2"},
           {"Nome", "Zo\u00EB"},
           {"Nota",
            "vit\x01"
            "D\x1F!\tok"}});
  ASSERT_FALSE(reports::SummaryToXml(form()).empty());
  const std::string outline = Outline(in_installation(kXmlFile));
  // Outline comes back empty when the file fails to parse, so a control character left in the file
  // would fail here.
  ASSERT_FALSE(outline.empty()) << "the saved document must parse";
  EXPECT_NE(outline.find("    Cognome: NICOL\u00D2\n    Nome: Zo\u00EB\n"), std::string::npos);
  // \x01 and \x1F each become one blank, while the tab is kept.
  EXPECT_NE(outline.find("    Nota: vit D !\tok\n"), std::string::npos) << outline;
}

TEST(XmlSafeText, KeepsWhatXmlHoldsAndBlanksTheRest) {
  EXPECT_EQ(reports::XmlSafeText("plain text"), "plain text");
  EXPECT_EQ(reports::XmlSafeText("a\tb\nc\rd"), "a\tb\nc\rd");
  // The explicit length of 6 keeps the embedded NUL. NUL, BEL and ESC each turn into one space.
  EXPECT_EQ(reports::XmlSafeText(std::string("a\0b\x7"
                                             "c\x1B",
                                             6)),
            "a b c ");
  // Multibyte UTF-8 passes through unchanged, including the four-byte U+1F600.
  EXPECT_EQ(reports::XmlSafeText("\u20AC \u00E0 \U0001F600"), "\u20AC \u00E0 \U0001F600");
  // The three bytes of this noncharacter collapse into a single space.
  EXPECT_EQ(reports::XmlSafeText("\xEF\xBF\xBE"), " ");  // U+FFFE
  // A lone 0xFF is not valid UTF-8 and becomes U+FFFD rather than a blank.
  EXPECT_EQ(reports::XmlSafeText("a\xFF"
                                 "b"),
            "a\uFFFD"
            "b");
}

// --- a build that fails ----------------------------------------------------

TEST_F(SummaryTest, BuildThatCannotSaveLeavesTheNamesAsTheyWere) {
  start_with_kind(tvInfluenza);
  add_group_row("FLU1", "111", "A", "A01", "65");
  form().FFileXml = "earlier.xml";
  form().FFilePdf = "earlier.pdf";
  // A directory at the file's path makes the write fail while every earlier step of the build
  // succeeds.
  std::filesystem::create_directory(in_installation(kXmlFile));  // the file cannot be written

  std::string error;
  // A failed build returns an empty string, and the error text names the file it could not write.
  EXPECT_EQ(reports::SummaryToXml(form(), &error), "");

  EXPECT_NE(error.find(kXmlFile), std::string::npos) << error;
  EXPECT_EQ(form().FFileXml, "earlier.xml");
  EXPECT_EQ(form().FFilePdf, "earlier.pdf");
  // The grid's index is restored even on the failure path.
  EXPECT_EQ(form().ClientDSVaccini.IndexName(), "ClientDSVacciniIndex1");
}

}  // namespace
