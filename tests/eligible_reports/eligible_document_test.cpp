// The eligible summary document that "Stampa..." saves, compared element by
// element: its header, a Categoria per category with a Fascia per band run,
// the "Totale" category last; the file itself; and a build that fails.
#include <sys/stat.h>

#include <filesystem>

#include "eligible_reports/eligible_reports_fixture.h"
#include "platform/desktop.h"

namespace {

using eligible_reports_test::EligibleReportsTest;
using eligible_reports_test::FileText;
using eligible_reports_test::kXmlFile;
using eligible_reports_test::Outline;
using eligible_reports_test::WriteText;

namespace fs = std::filesystem;

// Each outline level is indented two spaces. Attributes follow the element name, and text elements
// read "Name: text". The ten influenza bands appear in table order, with Code as the band's key.
constexpr const char* kInfluenzaHeader =
    "vaccinabili\n"
    "  Fasce\n"
    "    Fascia Code=\"0\" Desc=\"6-23 mesi\"\n"
    "    Fascia Code=\"4\" Desc=\"2-4 anni\"\n"
    "    Fascia Code=\"6\" Desc=\"5-6 anni\"\n"
    "    Fascia Code=\"8\" Desc=\"7-8 anni\"\n"
    "    Fascia Code=\"14\" Desc=\"9-14 anni\"\n"
    "    Fascia Code=\"17\" Desc=\"15-17 anni\"\n"
    "    Fascia Code=\"44\" Desc=\"18-44 anni\"\n"
    "    Fascia Code=\"59\" Desc=\"45-59 anni\"\n"
    "    Fascia Code=\"64\" Desc=\"60-64 anni\"\n"
    "    Fascia Code=\"65\" Desc=\">65 anni\"\n"
    "  Stampato: 20-10-2015\n"
    "  Campagna: influenzali 2015\n"
    "  MedicoCF: RSSMRA60A01G482X\n"
    "  MedicoNome: Mario\n"
    "  MedicoCognome: Rossi\n";

// The header of an influenza document with its two counts.
std::string InfluenzaHeader(int vaccinated, int to_vaccinate) {
  // The two counts follow the fixed header in this order: Vaccinati, then DaVaccinare.
  return std::string(kInfluenzaHeader) + "  Vaccinati: " + std::to_string(vaccinated) +
         "\n  DaVaccinare: " + std::to_string(to_vaccinate) + "\n";
}

// The fixture runs "Stampa..." of the eligible view and checks the summary document it leaves in
// the installation.
class EligibleDocumentTest : public EligibleReportsTest {
 protected:
  // "Stampa..." up to its PDF dialog, which is cancelled: the document is
  // saved and nothing else happens. Returns the saved document's outline.
  std::string build() {
    script_engine();
    // No file answer is queued for the PDF dialog, and the expected outcome is kCancelled.
    TCommandResult result = form().btn_StampaVaccinabiliClick();
    EXPECT_EQ(result.outcome, TCommandOutcome::kCancelled);
    EXPECT_TRUE(engine_->renders().empty());
    // The document is read back from its fixed name even though the PDF step was cancelled.
    return Outline(in_installation(kXmlFile));
  }
};

TEST_F(EligibleDocumentTest, NoPatientsGivesOnlyTheTotalOfZeros) {
  open(tvInfluenza);
  // With no patient, only Totale is written, yet it keeps one Fascia per band of the table, each
  // at 0.
  EXPECT_EQ(build(), InfluenzaHeader(0, 0) +
                         "  Categoria Nome=\"Totale\" Code=\"TOT\"\n"
                         "    Fascia Nome=\"0\" Value=\"0\"\n"
                         "    Fascia Nome=\"4\" Value=\"0\"\n"
                         "    Fascia Nome=\"6\" Value=\"0\"\n"
                         "    Fascia Nome=\"8\" Value=\"0\"\n"
                         "    Fascia Nome=\"14\" Value=\"0\"\n"
                         "    Fascia Nome=\"17\" Value=\"0\"\n"
                         "    Fascia Nome=\"44\" Value=\"0\"\n"
                         "    Fascia Nome=\"59\" Value=\"0\"\n"
                         "    Fascia Nome=\"64\" Value=\"0\"\n"
                         "    Fascia Nome=\"65\" Value=\"0\"\n");
  // Both names are set even though the PDF dialog was cancelled. The PDF name joins the fiscal
  // code, the kind and "Vaccinabili".
  EXPECT_EQ(form().FFileXml, kXmlFile);
  EXPECT_EQ(form().FFilePdf, "RSSMRA60A01G482X_influenza_Vaccinabili.pdf");
}

TEST_F(EligibleDocumentTest, TwoCategoriesOverSeveralBandsInTheOrderOfCategoryAndBand) {
  open(tvInfluenza);
  // Added out of order, as the alphabetical walk of the host adds them.
  add_eligible("CCCC", "2", "44");
  add_eligible("AAAA", "1", "65");
  add_eligible("DDDD", "1", "64");
  add_eligible("BBBB", "2", "8");
  add_eligible("EEEE", "1", "65");
  add_eligible("FFFF", "2", "59");
  add_eligible("GGGG", "2", "44");
  // Category 1 has "64" once and "65" twice. Category 2 has "44" twice and "59", "65" and "8" once
  // each. Totale adds them per band in table order, so "65" is 2 + 1 = 3. DaVaccinare is 8 because
  // no row has a vaccination date.
  add_eligible("HHHH", "2", "65");

  // Bands are texts: "8" comes after "65".
  EXPECT_EQ(build(), InfluenzaHeader(0, 8) +
                         "  Categoria Nome=\"Soggetti di et\u00E0 pari o superiore a 60 anni\" "
                         "Code=\"1\"\n"
                         "    Fascia Nome=\"64\" Value=\"1\"\n"
                         "    Fascia Nome=\"65\" Value=\"2\"\n"
                         "  Categoria Nome=\"Soggetti con condizioni di rischio\" Code=\"2\"\n"
                         "    Fascia Nome=\"44\" Value=\"2\"\n"
                         "    Fascia Nome=\"59\" Value=\"1\"\n"
                         "    Fascia Nome=\"65\" Value=\"1\"\n"
                         "    Fascia Nome=\"8\" Value=\"1\"\n"
                         "  Categoria Nome=\"Totale\" Code=\"TOT\"\n"
                         "    Fascia Nome=\"0\" Value=\"0\"\n"
                         "    Fascia Nome=\"4\" Value=\"0\"\n"
                         "    Fascia Nome=\"6\" Value=\"0\"\n"
                         "    Fascia Nome=\"8\" Value=\"1\"\n"
                         "    Fascia Nome=\"14\" Value=\"0\"\n"
                         "    Fascia Nome=\"17\" Value=\"0\"\n"
                         "    Fascia Nome=\"44\" Value=\"2\"\n"
                         "    Fascia Nome=\"59\" Value=\"1\"\n"
                         "    Fascia Nome=\"64\" Value=\"1\"\n"
                         "    Fascia Nome=\"65\" Value=\"3\"\n");
  // The grid goes back to surname and first name.
  EXPECT_EQ(form().PazientiDS.IndexName(), "PazientiDSIndex1");
  // In category-then-band order DDDD ("1", "64") would come first, so AAAA at row 0 shows the
  // build did not leave that order.
  EXPECT_EQ(form().PazientiDS.Text(0, "CodiceFiscale"), "AAAA");
}

// The patients with a vaccination in the period, and the others, after the
// doctor; the categories still count every eligible patient.
TEST_F(EligibleDocumentTest, VaccinatedAndStillToVaccinateFollowTheDoctor) {
  open(tvInfluenza);
  add_row({{"CodiceFiscale", "AAAA"},
           {"Cat", "1"},
           {"Fascia", "65"},
           {"DataVaccinazione", "2015-10-05"}});
  add_row({{"CodiceFiscale", "BBBB"}, {"Cat", "1"}, {"Fascia", "65"}});
  // CCCC refused after being vaccinated and counts as vaccinated. DDDD only refused and counts as
  // still to vaccinate.
  add_row({{"CodiceFiscale", "CCCC"},
           {"Cat", "2"},
           {"Fascia", "44"},
           {"DataVaccinazione", "2015-11-12"},
           {"DataRifiuto", "2015-12-01"}});
  add_row(
      {{"CodiceFiscale", "DDDD"}, {"Cat", "2"}, {"Fascia", "44"}, {"DataRifiuto", "2015-10-01"}});
  add_row({{"CodiceFiscale", "EEEE"}, {"Cat", "4"}, {"Fascia", "59"}});
  const std::string outline = build();
  // Two are vaccinated (AAAA, CCCC) and three are still to vaccinate (BBBB, DDDD, EEEE): a refusal
  // alone does not take a patient out of DaVaccinare.
  EXPECT_EQ(outline.substr(0, outline.find("  Categoria")), InfluenzaHeader(2, 3));
  // Band "65" counts AAAA, vaccinated, and BBBB, not vaccinated, so the categories count every
  // eligible patient.
  EXPECT_NE(outline.find("    Fascia Nome=\"65\" Value=\"2\"\n"), std::string::npos) << outline;
}

TEST_F(EligibleDocumentTest, BandOutsideTheTableIsCountedInItsCategoryOnly) {
  open(tvPneumococco);
  add_eligible("AAAA", "1", "65");
  // "99" is not among the pneumococcal bands.
  add_eligible("BBBB", "1", "99");
  add_eligible("CCCC", "1", "65");
  add_eligible("DDDD", "4", "44");

  const std::string outline = build();
  const std::string categories = outline.substr(outline.find("  Categoria"));
  // BBBB shows under "99" in category 1 but not in Totale, which has only the eight pneumococcal
  // bands. DDDD's "44" is likewise missing from Totale. Totale's "65" is AAAA and CCCC.
  EXPECT_EQ(categories,
            "  Categoria Nome=\"Soggetti di et\u00E0 pari o superiore a 65 anni\" Code=\"1\"\n"
            "    Fascia Nome=\"65\" Value=\"2\"\n"
            "    Fascia Nome=\"99\" Value=\"1\"\n"
            "  Categoria Nome=\"Insegnanti\" Code=\"4\"\n"
            "    Fascia Nome=\"44\" Value=\"1\"\n"
            "  Categoria Nome=\"Totale\" Code=\"TOT\"\n"
            "    Fascia Nome=\"0\" Value=\"0\"\n"
            "    Fascia Nome=\"5\" Value=\"0\"\n"
            "    Fascia Nome=\"9\" Value=\"0\"\n"
            "    Fascia Nome=\"15\" Value=\"0\"\n"
            "    Fascia Nome=\"18\" Value=\"0\"\n"
            "    Fascia Nome=\"45\" Value=\"0\"\n"
            "    Fascia Nome=\"60\" Value=\"0\"\n"
            "    Fascia Nome=\"65\" Value=\"2\"\n");
  // The category 1 name, Campagna and the PDF name all follow the kind: "65 anni" and
  // "pneumococciche" here, against "60 anni" and "influenzali" for influenza.
  EXPECT_NE(outline.find("  Campagna: pneumococciche 2015\n"), std::string::npos);
  EXPECT_EQ(form().FFilePdf, "RSSMRA60A01G482X_pneumococco_Vaccinabili.pdf");
}

TEST_F(EligibleDocumentTest, FileIsDeclaredOwnerOnlyAndHoldsNoForbiddenCharacter) {
  open(tvInfluenza);
  // \x01 and \x1F are control characters, which XML 1.0 does not allow in text.
  form().FUser.SetNome("Ma\x01rio\x1F");
  add_eligible("AAAA", "1", "6\x0B");
  // An older file of that name, readable by anyone, is replaced.
  WriteText(in_installation(kXmlFile), "old");
  fs::permissions(in_installation(kXmlFile), fs::perms(0644));

  const std::string outline = build();

  // Each control character becomes a space, so "Ma\x01rio\x1F" is read back as "Ma rio ", and the
  // band "6\x0B" becomes "6 ".
  EXPECT_NE(outline.find("  MedicoNome: Ma rio \n"), std::string::npos) << outline;
  EXPECT_NE(outline.find("    Fascia Nome=\"6 \" Value=\"1\"\n"), std::string::npos) << outline;
  // The file starts with a UTF-8, standalone XML declaration followed directly by the vaccinabili
  // root.
  EXPECT_EQ(
      FileText(in_installation(kXmlFile))
          .rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<vaccinabili>", 0),
      0u);
  struct stat info {};
  ASSERT_EQ(stat(in_installation(kXmlFile).c_str(), &info), 0);
  // The older file's 0644 mode is not kept: the written file has mode 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(EligibleDocumentTest, FailedBuildSaysWhyAndNeverRendersTheEarlierFile) {
  open(tvInfluenza);
  add_eligible("AAAA", "1", "65");
  script_engine();
  // The vaccination summary of an earlier "Riepilogo..." is still named.
  WriteText(in_installation("RSSMRA60A01G482X_Vaccinazioni.xml"),
            "<vaccinazioni><Stampato/></vaccinazioni>");
  // Both names are set to an earlier document's values so the test can see whether the failed
  // build changes them.
  form().FFileXml = "RSSMRA60A01G482X_Vaccinazioni.xml";
  form().FFilePdf = "earlier.pdf";
  fs::create_directory(in_installation(kXmlFile));  // this document cannot be saved
  // A PDF answer is queued, yet no dialog is expected because the build fails first.
  desktop_.answer_file_dialog(in_installation("fasce.pdf"));

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  const platform::ShownBox& box = desktop_.boxes()[0];
  // The message names the failing step and then, after CRLF, the write error in parentheses.
  EXPECT_EQ(box.text, "eccezione in EstraiFasceVaccinabili\r\n(Impossibile scrivere " +
                          std::string(kXmlFile) + ": è una cartella)");
  EXPECT_EQ(box.caption, "Vaccinazioni");
  EXPECT_EQ(box.kind, platform::MB_OK);
  EXPECT_EQ(result.message, box.text);
  EXPECT_TRUE(desktop_.file_dialogs().empty());
  EXPECT_TRUE(engine_->renders().empty());
  // Neither name is replaced when the build fails.
  EXPECT_EQ(form().FFileXml, "RSSMRA60A01G482X_Vaccinazioni.xml");
  EXPECT_EQ(form().FFilePdf, "earlier.pdf");
}

}  // namespace
