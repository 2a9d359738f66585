// "Stampa...": the PDF dialog and its name rules, the style sheet, the band
// workbook asked for after the render, the PDF opened last, and what a
// failed or raising render leaves; then the whole road from the host's
// patients through "Vaccinabili" to the document.
#include <filesystem>
#include <iterator>
#include <vector>

#include "eligible_reports/eligible_reports_fixture.h"
#include "platform/desktop.h"
#include "reports/eligible_print.h"

namespace {

using eligible_reports_test::EligibleReportsTest;
using eligible_reports_test::FileText;
using eligible_reports_test::kXmlFile;
using eligible_reports_test::Outline;
using eligible_reports_test::WriteText;
using platform::ScriptedFOEngine;

namespace fs = std::filesystem;

// Adds open_run, which sets up the usual print situation of each test in this file.
class EligiblePrintTest : public EligibleReportsTest {
 protected:
  // An influenza run of three patients in two categories, the scripted engine.
  void open_run(TTipoVaccino kind = tvInfluenza) {
    open(kind);
    // Two patients fall in category 1 and band 65, and one in category 2 and band 44.
    add_eligible("AAAA", "1", "65");
    add_eligible("BBBB", "2", "44");
    add_eligible("CCCC", "1", "65");
    script_engine();
  }
};

TEST_F(EligiblePrintTest, RendersThePdfThenAsksForTheWorkbookThenOpensThePdf) {
  open_run();
  const std::string pdf = in_installation("fasce.pdf");
  const std::string xls = in_installation("fasce.xls");
  // Answers are used in the order the dialogs come: the first goes to the PDF dialog, the second
  // to the workbook dialog.
  desktop_.answer_file_dialog(pdf);
  desktop_.answer_file_dialog(xls);

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  // The XML file is written before either dialog, so it comes first, then the PDF and the workbook
  // in the order they were asked for.
  EXPECT_EQ(result.files, (std::vector<std::string>{kXmlFile, pdf, xls}));
  ASSERT_EQ(desktop_.file_dialogs().size(), 2u);
  const platform::FileDialogRequest& asked_pdf = desktop_.file_dialogs()[0];
  EXPECT_FALSE(asked_pdf.open);
  EXPECT_EQ(asked_pdf.title, "Riepilogo per fasce");
  EXPECT_EQ(asked_pdf.initial_directory, "./");
  // The proposed name is the doctor's fiscal code, the kind and "_Vaccinabili" with the file's
  // extension.
  EXPECT_EQ(asked_pdf.file_name, "RSSMRA60A01G482X_influenza_Vaccinabili.pdf");
  ASSERT_EQ(asked_pdf.filters.size(), 1u);
  // The description text is expected exactly as written here.
  EXPECT_EQ(asked_pdf.filters[0].description, "File pds");
  EXPECT_EQ(asked_pdf.filters[0].pattern, "*.pdf");
  const platform::FileDialogRequest& asked_xls = desktop_.file_dialogs()[1];
  EXPECT_FALSE(asked_xls.open);
  EXPECT_EQ(asked_xls.title, "Riepilogo per fasce");
  EXPECT_EQ(asked_xls.initial_directory, "./");
  EXPECT_EQ(asked_xls.file_name, "RSSMRA60A01G482X_influenza_Vaccinabili.xls");
  ASSERT_EQ(asked_xls.filters.size(), 1u);
  EXPECT_EQ(asked_xls.filters[0].description, "File excel");
  EXPECT_EQ(asked_xls.filters[0].pattern, "*.xls");

  // The eligible style sheet turned the saved document into XSL-FO.
  ASSERT_EQ(engine_->renders().size(), 1u);
  const std::string& fo = engine_->renders()[0].fo_text;
  EXPECT_NE(fo.find("<fo:root"), std::string::npos);
  EXPECT_NE(fo.find("Pazienti vaccinabili – vaccinazioni influenzali 2015"), std::string::npos);
  EXPECT_NE(fo.find("Soggetti con condizioni di rischio"), std::string::npos);
  // The render writes to the path chosen in the first dialog.
  EXPECT_EQ(engine_->renders()[0].pdf_path, pdf);
  EXPECT_TRUE(fs::is_regular_file(xls));
  // The PDF is opened only once, after the workbook is written.
  EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  EXPECT_TRUE(desktop_.boxes().empty());
  // The dialog's choice is not kept: the next print proposes the default again.
  EXPECT_EQ(form().FFilePdf, "RSSMRA60A01G482X_influenza_Vaccinabili.pdf");
  EXPECT_FALSE(desktop_.wait_cursor());
  // The wait cursor was switched at least on and off, and it is off at the end.
  EXPECT_GE(desktop_.wait_cursor_changes(), 2);
}

TEST_F(EligiblePrintTest, BareChosenNamesGetTheirExtensionInTheInstallation) {
  open_run(tvPneumococco);
  desktop_.answer_file_dialog("riepilogo");
  desktop_.answer_file_dialog("tabella");

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(desktop_.file_dialogs()[0].file_name, "RSSMRA60A01G482X_pneumococco_Vaccinabili.pdf");
  EXPECT_EQ(desktop_.file_dialogs()[1].file_name, "RSSMRA60A01G482X_pneumococco_Vaccinabili.xls");
  // rfind with position 0 checks that the file starts with the scripted engine's PDF header.
  EXPECT_EQ(FileText(in_installation("riepilogo.pdf")).rfind(platform::kScriptedPdfHeader, 0), 0u);
  EXPECT_TRUE(fs::is_regular_file(in_installation("tabella.xls")));
  // Only the names with an extension are written; the bare names chosen in the dialogs are never
  // created.
  EXPECT_FALSE(fs::exists(in_installation("riepilogo")));
  EXPECT_FALSE(fs::exists(in_installation("tabella")));
}

// The batch mode answers "Stampa..." from its description: the command
// asks for its files in the description's order, with its dialogs and no
// question, and writes the names the description makes of the chosen ones.
TEST_F(EligiblePrintTest, AsksForItsFilesAsItsDescriptionSays) {
  open_run(tvPneumococco);
  const std::vector<std::string> chosen = {in_installation("riepilogo"),
                                           in_installation("tabella")};
  for (const std::string& name : chosen)
    desktop_.answer_file_dialog(name);

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  // The description lists exactly as many files as there are answers, so each dialog is matched to
  // one entry.
  ASSERT_EQ(std::size(reports::kEligiblePrintFiles), chosen.size());
  ASSERT_EQ(desktop_.file_dialogs().size(), chosen.size());
  ASSERT_EQ(result.files.size(), 1 + chosen.size());  // the XML file first
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const reports::TAskedFile& described = reports::kEligiblePrintFiles[i];
    const platform::FileDialogRequest& asked = desktop_.file_dialogs()[i];
    EXPECT_EQ(asked.title, described.dialog.title) << i;
    ASSERT_EQ(asked.filters.size(), 1u) << i;
    // The description holds its filter as "description|pattern", and the dialog has it split in
    // two.
    EXPECT_EQ(asked.filters[0].description + "|" + asked.filters[0].pattern,
              described.dialog.filter)
        << i;
    EXPECT_EQ(result.files[1 + i], reports::WrittenName(described.dialog, chosen[i])) << i;
    // No entry asks a question, so the batch mode only has dialogs to answer.
    EXPECT_EQ(described.question, nullptr) << i;
  }
  EXPECT_TRUE(desktop_.boxes().empty());
}

TEST_F(EligiblePrintTest, CancelledPdfDialogLeavesTheDocumentAndAsksNothingMore) {
  open_run();
  // With no answer queued, the dialog counts as cancelled; the XML is already written and stays.
  TCommandResult result = form().btn_StampaVaccinabiliClick();  // no answer: cancelled
  EXPECT_EQ(result.outcome, TCommandOutcome::kCancelled);
  EXPECT_EQ(result.files, std::vector<std::string>{kXmlFile});
  EXPECT_NE(Outline(in_installation(kXmlFile)), "");
  EXPECT_EQ(desktop_.file_dialogs().size(), 1u);
  EXPECT_TRUE(engine_->renders().empty());
  EXPECT_TRUE(desktop_.opened_documents().empty());
}

TEST_F(EligiblePrintTest, FailedRenderKeepsTheEarlierPdfOpensNothingAndStillOffersTheWorkbook) {
  open_run();
  const std::string pdf = in_installation("fasce.pdf");
  WriteText(pdf, "earlier summary");
  // In kFail mode the render fails without raising, so the workbook is still offered and written,
  // and the outcome is kIncomplete rather than kFailed.
  engine_->set_mode(ScriptedFOEngine::Mode::kFail);
  desktop_.answer_file_dialog(pdf);
  desktop_.answer_file_dialog(in_installation("fasce.xls"));

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  EXPECT_EQ(result.files, (std::vector<std::string>{kXmlFile, in_installation("fasce.xls")}));
  // The failed render leaves the file already at the chosen path untouched.
  EXPECT_EQ(FileText(pdf), "earlier summary");
  EXPECT_TRUE(desktop_.opened_documents().empty());
  // The PDF that could not be written is said, naming it.
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text,
            "Impossibile scrivere " + pdf + ": " + platform::kScriptedFailure);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Riepilogo per fasce");
  EXPECT_EQ(result.message, desktop_.boxes()[0].text);
}

TEST_F(EligiblePrintTest, RenderThatRaisesEndsTheCommandWithItsReason) {
  open_run();
  // In kRaise mode the render raises; its reason ends the message and the command stops before the
  // workbook dialog.
  engine_->set_mode(ScriptedFOEngine::Mode::kRaise);
  const std::string pdf = in_installation("fasce.pdf");
  desktop_.answer_file_dialog(pdf);
  desktop_.answer_file_dialog(in_installation("fasce.xls"));

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, "Impossibile scrivere " + pdf + ": rendering broke");
  EXPECT_EQ(desktop_.boxes()[0].caption, "Riepilogo per fasce");
  EXPECT_EQ(desktop_.file_dialogs().size(), 1u) << "no workbook after a broken render";
  EXPECT_TRUE(desktop_.opened_documents().empty());
  EXPECT_FALSE(desktop_.wait_cursor());
}

TEST_F(EligiblePrintTest, APdfNoViewerOpensIsSaidWithWhereItIs) {
  open_run();
  // The viewer does not start, yet the PDF is written and the command is still kDone; the message
  // gives where the PDF is.
  desktop_.set_open_document_result(false);
  const std::string pdf = in_installation("fasce.pdf");
  desktop_.answer_file_dialog(pdf);
  desktop_.answer_file_dialog(in_installation("fasce.xls"));

  TCommandResult result = form().btn_StampaVaccinabiliClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_TRUE(fs::is_regular_file(pdf));
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text,
            "Nessun visualizzatore di PDF si \u00E8 avviato: il PDF \u00E8 salvato in " + pdf);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Riepilogo per fasce");
  EXPECT_EQ(result.message, desktop_.boxes()[0].text);
}

// The whole road on a small practice: the host's patients judged by
// "Vaccinabili", then counted by "Stampa...".
TEST_F(EligiblePrintTest, CountsThePatientsOfTheEligibleRun) {
  // Ages in the comments below are counted from this date.
  db_.set_property("oggi", "2015-10-20");
  auto patient = [this](const std::string& id, const std::string& born) {
    db_.insert("pazienti", {{"id_paziente_zd", id},
                            {"titolare", "U000001"},
                            {"codice_fiscale", "CF" + id},
                            {"cognome", "Cognome " + id},
                            {"nome", "Nome " + id},
                            {"sesso", "M"},
                            {"data_nascita", born},
                            {"data_scelta", "2000-01-01"}});
  };
  patient("P1", "1940-05-01");  // 75: category 1, band 65
  patient("P2", "1953-05-01");  // 62: category 1, band 64
  patient("P3", "1980-05-01");  // 35 with a risk exemption: category 2, band 44
  patient("P4", "1990-05-01");  // 25, nothing: not eligible
  patient("P5", "1948-05-01");  // 67: category 1, band 65
  db_.insert("esenzioni", {{"id_paziente_zd", "P3"}, {"codice_zd_esenzione", "M048"}});
  open(tvInfluenza);
  ASSERT_EQ(form().btn_vaccinabiliClick().outcome, TCommandOutcome::kDone);
  // Four of the five patients are eligible; P4 is not.
  ASSERT_EQ(form().FNumPazienti, 4);
  ASSERT_TRUE(form().btn_StampaVaccinabili.Enabled);

  // The result is not checked: the XML is written before the PDF dialog, which has no answer here
  // and is cancelled.
  form().btn_StampaVaccinabiliClick();

  const std::string outline = Outline(in_installation(kXmlFile));
  // The outline is cut at its first category. Each category lists only the bands it has patients
  // in, while "Totale" lists every band, those at 0 included.
  EXPECT_EQ(outline.substr(outline.find("  Categoria")),
            "  Categoria Nome=\"Soggetti di et\u00E0 pari o superiore a 60 anni\" Code=\"1\"\n"
            "    Fascia Nome=\"64\" Value=\"1\"\n"
            "    Fascia Nome=\"65\" Value=\"2\"\n"
            "  Categoria Nome=\"Soggetti con condizioni di rischio\" Code=\"2\"\n"
            "    Fascia Nome=\"44\" Value=\"1\"\n"
            "  Categoria Nome=\"Totale\" Code=\"TOT\"\n"
            "    Fascia Nome=\"0\" Value=\"0\"\n"
            "    Fascia Nome=\"4\" Value=\"0\"\n"
            "    Fascia Nome=\"6\" Value=\"0\"\n"
            "    Fascia Nome=\"8\" Value=\"0\"\n"
            "    Fascia Nome=\"14\" Value=\"0\"\n"
            "    Fascia Nome=\"17\" Value=\"0\"\n"
            "    Fascia Nome=\"44\" Value=\"1\"\n"
            "    Fascia Nome=\"59\" Value=\"0\"\n"
            "    Fascia Nome=\"64\" Value=\"1\"\n"
            "    Fascia Nome=\"65\" Value=\"2\"\n");
}

}  // namespace
