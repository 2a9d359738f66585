// "Riepilogo...": the dialog and its name rules, the Excel question, the
// style sheet of each shape, what each failure leaves behind, and the
// window repainted while FOP works.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include "foundation/tools.h"
#include "platform/desktop.h"
#include "platform/fo_engine.h"
#include "reports/summary_command.h"
#include "summary/summary_fixture.h"
#include "support/file_mode.h"

namespace {

using platform::ScriptedFOEngine;
using summary_test::ReadFile;
using summary_test::SummaryTest;
using summary_test::WriteFile;

namespace fs = std::filesystem;

// The summary document's name in the installation: the doctor's fiscal code, then
// "_Vaccinazioni.xml". The command writes it before asking anything, so it is always first in
// result.files.
constexpr const char* kXmlFile = "RSSMRA60A01G482X_Vaccinazioni.xml";
// The workbook question. question_asked matches on this text, so other boxes shown in the same run
// do not affect it.
constexpr const char* kQuestion = "Salvo anche formato excel?";

// Command tests that use the scripted engine. It records each render's FO text and target and
// writes a stub PDF, so no JVM starts.
class SummaryCommandTest : public SummaryTest {
 protected:
  // An influenza run of two vaccinations and the scripted engine.
  void start_influenza() {
    start_with_kind(tvInfluenza);
    // Two rows of one drug in two categories, at 65 and 44, give the grouped sheet something to
    // group.
    add_group_row("FLU1", "026032047", "VAXIGRIP", "A01", "65");
    add_group_row("FLU1", "026032047", "VAXIGRIP", "A02", "44");
    script_engine();
  }

  // "Riepilogo..." saving the PDF as `pdf`, No to the workbook.
  TCommandResult save_pdf(const std::string& pdf) {
    // The file dialog is answered before the box because the command asks in that order. An
    // unqueued dialog counts as cancelled.
    desktop_.answer_file_dialog(pdf);
    desktop_.answer_box(platform::IDNO);
    return form().btn_SalvaClick();
  }

  bool question_asked() const {
    for (const platform::ShownBox& box : desktop_.boxes()) {
      if (box.text == kQuestion)
        return true;
    }
    return false;
  }
};

// The dialog's suggested name joins the fiscal code, the kind, "Vaccinazioni" and the run's date.
// The wait cursor must be switched at least on and off, and be off at the end.
TEST_F(SummaryCommandTest, GroupedKindRendersTheSavedDocumentAndOpensThePdf) {
  start_influenza();
  const std::string pdf = in_installation("riepilogo.pdf");

  TCommandResult result = save_pdf(pdf);

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(result.files, (std::vector<std::string>{kXmlFile, pdf}));
  ASSERT_EQ(desktop_.file_dialogs().size(), 1u);
  const platform::FileDialogRequest& dialog = desktop_.file_dialogs()[0];
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(dialog.title, "Riepilogo");
  EXPECT_EQ(dialog.initial_directory, "./");
  EXPECT_EQ(dialog.file_name, "RSSMRA60A01G482X_influenza_Vaccinazioni_2015-10-20.pdf");
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].description, "File pdf");
  EXPECT_EQ(dialog.filters[0].pattern, "*.pdf");
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].text, kQuestion);
  EXPECT_EQ(desktop_.boxes()[0].caption, "export vaccinazioni");
  EXPECT_EQ(desktop_.boxes()[0].kind, platform::MB_YESNO | platform::MB_SYSTEMMODAL);

  // The grouped style sheet turned the saved document into XSL-FO.
  ASSERT_EQ(engine_->renders().size(), 1u);
  // The grouped sheet lays out an A4 portrait page (210mm wide); the list sheet used below lays
  // out 297mm, the landscape width.
  const std::string& fo = engine_->renders()[0].fo_text;
  EXPECT_NE(fo.find("<fo:root"), std::string::npos);
  EXPECT_NE(fo.find("page-width=\"210mm\""), std::string::npos);
  EXPECT_NE(fo.find("Farmaco: VAXIGRIP"), std::string::npos);
  EXPECT_EQ(engine_->renders()[0].pdf_path, pdf);
  EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  EXPECT_EQ(form().FFilePdf, pdf);
  EXPECT_FALSE(desktop_.wait_cursor());
  EXPECT_GE(desktop_.wait_cursor_changes(), 2);
}

// Only the file dialog is queued. A list kind shows no box at all, not just no workbook question.
TEST_F(SummaryCommandTest, ListKindAsksNothingAndUsesTheListSheet) {
  start_with_kind(tvCovid);
  add_row({{"Cognome", "ROSSI"}, {"Tipo", "CO01"}, {"Dose", "3"}});
  script_engine();
  desktop_.answer_file_dialog(in_installation("covid.pdf"));

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_FALSE(question_asked());
  EXPECT_TRUE(desktop_.boxes().empty());
  ASSERT_EQ(engine_->renders().size(), 1u);
  EXPECT_NE(engine_->renders()[0].fo_text.find("page-width=\"297mm\""), std::string::npos);
  EXPECT_NE(engine_->renders()[0].fo_text.find("ROSSI"), std::string::npos);
  EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{in_installation("covid.pdf")});
}

// The name picked in the dialog and the name the PDF is written under.
struct NameCase {
  const char* chosen;
  const char* stored;
};

class PdfNames : public SummaryCommandTest, public ::testing::WithParamInterface<NameCase> {};

// The ".pdf" ending is matched in any letter case. "report.pdf.txt" ends in ".txt", so ".pdf" is
// appended, giving "report.pdf.txt.pdf".
TEST_P(PdfNames, PdfIsAddedUnlessTheNameEndsInItInAnyCase) {
  start_influenza();
  desktop_.answer_file_dialog(in_installation(GetParam().chosen));
  desktop_.answer_box(platform::IDNO);
  form().btn_SalvaClick();
  EXPECT_EQ(form().FFilePdf, in_installation(GetParam().stored));
  ASSERT_EQ(engine_->renders().size(), 1u);
  EXPECT_EQ(engine_->renders()[0].pdf_path, in_installation(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Names, PdfNames,
                         ::testing::Values(NameCase{"report.PDF", "report.PDF"},
                                           NameCase{"report", "report.pdf"},
                                           NameCase{"report.Pdf", "report.Pdf"},
                                           NameCase{"report.pdf.txt", "report.pdf.txt.pdf"}));

// A name without a directory resolves against the installation. rfind with position 0 checks that
// the file begins with the scripted engine's header.
TEST_F(SummaryCommandTest, BareNameLandsInTheInstallationDirectory) {
  start_influenza();
  desktop_.answer_file_dialog("report");
  desktop_.answer_box(platform::IDNO);
  form().btn_SalvaClick();
  EXPECT_EQ(ReadFile(in_installation("report.pdf")).rfind(platform::kScriptedPdfHeader, 0), 0u);
}

// answer is the reply to the workbook question, render is the scripted engine's behaviour, and
// workbook is whether totali.xls must exist afterwards.
struct ExcelCase {
  const char* name;
  int answer;
  ScriptedFOEngine::Mode render;
  bool workbook;
};

class ExcelAnswers : public SummaryCommandTest, public ::testing::WithParamInterface<ExcelCase> {};

// A render that fails without raising still lets the workbook follow a Yes. A render that raises
// ends the command before the workbook dialog.
TEST_P(ExcelAnswers, TotalsWorkbookFollowsTheAnswerWhateverThePdf) {
  const ExcelCase& c = GetParam();
  start_influenza();
  engine_->set_mode(c.render);
  const std::string xls = in_installation("totali.xls");
  desktop_.answer_file_dialog(in_installation("riepilogo.pdf"));
  desktop_.answer_box(c.answer);
  desktop_.answer_file_dialog(xls);

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(fs::is_regular_file(xls), c.workbook);
  // The second dialog, titled "Excel", exists only when a workbook is written. Its path is then
  // the last file and the message.
  ASSERT_EQ(desktop_.file_dialogs().size(), c.workbook ? 2u : 1u);
  if (c.workbook) {
    EXPECT_EQ(desktop_.file_dialogs()[1].title, "Excel");
    EXPECT_EQ(result.files.back(), xls);
    EXPECT_EQ(result.message, "Salvato in " + xls);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExcelAnswers,
    ::testing::Values(
        ExcelCase{"YesWithThePdf", platform::IDYES, ScriptedFOEngine::Mode::kRender, true},
        ExcelCase{"No", platform::IDNO, ScriptedFOEngine::Mode::kRender, false},
        ExcelCase{"YesWithoutAPdf", platform::IDYES, ScriptedFOEngine::Mode::kFail, true},
        ExcelCase{"YesButTheRenderBroke", platform::IDYES, ScriptedFOEngine::Mode::kRaise, false}),
    [](const ::testing::TestParamInfo<ExcelCase>& info) { return std::string(info.param.name); });

// The batch mode answers "Riepilogo..." from its description: the command
// asks for its files in the description's order, with its dialogs and its
// question, and writes the names the description makes of the chosen ones.
TEST_F(SummaryCommandTest, AsksForItsFilesAsItsDescriptionSays) {
  // The chosen names have no extension, so the written names come from WrittenName. For the PDF
  // this is chosen[0] + ".pdf".
  start_influenza();
  const std::vector<std::string> chosen = {in_installation("riepilogo"), in_installation("totali")};
  desktop_.answer_file_dialog(chosen[0]);
  desktop_.answer_box(platform::IDYES);
  desktop_.answer_file_dialog(chosen[1]);

  TCommandResult result = form().btn_SalvaClick();

  // kSummaryFiles has one entry per dialog. Its filter string is compared as description|pattern
  // against the dialog's single filter.
  ASSERT_EQ(std::size(reports::kSummaryFiles), chosen.size());
  ASSERT_EQ(desktop_.file_dialogs().size(), chosen.size());
  ASSERT_EQ(result.files.size(), 1 + chosen.size());  // the XML file first
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const reports::TSaveDialog& described = reports::kSummaryFiles[i].dialog;
    const platform::FileDialogRequest& asked = desktop_.file_dialogs()[i];
    EXPECT_EQ(asked.title, described.title) << i;
    ASSERT_EQ(asked.filters.size(), 1u) << i;
    EXPECT_EQ(asked.filters[0].description + "|" + asked.filters[0].pattern, described.filter) << i;
    EXPECT_EQ(result.files[1 + i], reports::WrittenName(described, chosen[i])) << i;
  }
  EXPECT_EQ(result.files[1], chosen[0] + ".pdf");
  // Only the second entry, the workbook, carries a question. Its text and caption must be those of
  // the box actually shown.
  EXPECT_EQ(reports::kSummaryFiles[0].question, nullptr);
  const reports::TQuestion* question = reports::kSummaryFiles[1].question;
  ASSERT_NE(question, nullptr);
  ASSERT_FALSE(desktop_.boxes().empty());
  EXPECT_EQ(desktop_.boxes()[0].text, question->text);
  EXPECT_EQ(desktop_.boxes()[0].caption, question->caption);
}

TEST_F(SummaryCommandTest, CancelledDialogLeavesTheXmlAndRendersNothing) {
  start_influenza();
  // The XML is written before the dialog, so cancelling leaves it and stops before the question
  // and the render.
  TCommandResult result = form().btn_SalvaClick();  // no answer queued: cancelled
  EXPECT_EQ(result.outcome, TCommandOutcome::kCancelled);
  EXPECT_TRUE(fs::is_regular_file(in_installation(kXmlFile)));
  EXPECT_TRUE(engine_->renders().empty());
  EXPECT_FALSE(question_asked());
}

TEST_F(SummaryCommandTest, FailedRenderLeavesThePreviousPdfAndOpensNothing) {
  start_influenza();
  const std::string pdf = in_installation("riepilogo.pdf");
  // A file already at the target must come through a failed render unchanged. The two boxes are
  // the question, then the reason for no PDF.
  WriteFile(pdf, "earlier summary");
  engine_->set_mode(ScriptedFOEngine::Mode::kFail);
  desktop_.answer_file_dialog(pdf);
  desktop_.answer_box(platform::IDNO);

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  EXPECT_EQ(result.files, std::vector<std::string>{kXmlFile});
  EXPECT_EQ(ReadFile(pdf), "earlier summary");
  EXPECT_TRUE(desktop_.opened_documents().empty());
  EXPECT_EQ(desktop_.boxes().size(), 2u) << "the question, then why no PDF";
}

TEST_F(SummaryCommandTest, RenderThatRaisesEndsTheCommandBeforeTheWorkbook) {
  start_influenza();
  // A raising render ends with kFailed. The workbook dialog is never shown even though Yes was
  // queued, and the wait cursor is still restored.
  engine_->set_mode(ScriptedFOEngine::Mode::kRaise);
  desktop_.answer_file_dialog(in_installation("riepilogo.pdf"));
  desktop_.answer_box(platform::IDYES);
  desktop_.answer_file_dialog(in_installation("totali.xls"));

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  EXPECT_EQ(desktop_.boxes().size(), 2u) << "the question, then why no PDF";
  EXPECT_EQ(desktop_.file_dialogs().size(), 1u) << "no workbook";
  EXPECT_TRUE(desktop_.opened_documents().empty());
  EXPECT_FALSE(desktop_.wait_cursor());
}

// A stand-in for FOP in the installation: a shell script whose body sees
// "-q -c CONFIG -fo FO -pdf PDF" as $1 to $7.
std::string FakeFop(const std::string& directory, const std::string& body) {
  // The directory is joined without a separator, so it must end in one. owner_all sets mode 0700,
  // which lets the shell script run.
  const std::string script = directory + "fake-fop";
  WriteFile(script, "#!/bin/sh\n" + body + "\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// A PDF that could not be written is said: the file and the first line of
// the reason, captioned as the command; the totals workbook then follows
// the answer as before, unless the renderer broke.
struct UnwrittenCase {
  // Used as the test name and, through PrintTo, as the printed parameter.
  const char* name;
  // Called after start_influenza, so it can replace or reconfigure the engine that call installed.
  std::function<void(SummaryCommandTest&)> engine;  // installs the renderer
  const char* target;                               // in the installation
  // Only the first line of the reason is expected after the prefix.
  std::string said;                                 // after "Impossibile scrivere <pdf>: "
  TCommandOutcome outcome;
};

// Prints only the name, since the std::function member has no useful printed form.
void PrintTo(const UnwrittenCase& c, std::ostream* out) {
  *out << c.name;
}

// Makes the protected members public so the case lambdas, which receive a SummaryCommandTest&, can
// reach them. The static_cast in those lambdas is valid only because the test body passes *this of
// this class.
class UnwrittenPdfs : public SummaryCommandTest,
                      public ::testing::WithParamInterface<UnwrittenCase> {
 public:
  using SummaryCommandTest::engine_;
  using SummaryCommandTest::form;
  using SummaryCommandTest::installation_;
};

TEST_P(UnwrittenPdfs, AreSaidNamingTheFileAndTheFirstLineOfTheReason) {
  const UnwrittenCase& c = GetParam();
  start_influenza();
  c.engine(*this);
  const std::string pdf = in_installation(c.target);

  TCommandResult result = save_pdf(pdf);

  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(desktop_.opened_documents().empty());
  ASSERT_EQ(desktop_.boxes().size(), 2u);
  const platform::ShownBox& box = desktop_.boxes()[1];
  // For RendererFailed, the engine's reason contains "\n\tat fop". Only the text before the
  // newline may appear after "Impossibile scrivere <pdf>: ".
  EXPECT_EQ(box.text, "Impossibile scrivere " + pdf + ": " + c.said);
  EXPECT_EQ(box.caption, "Riepilogo");
  EXPECT_EQ(box.kind, platform::MB_OK | platform::MB_ICONERROR | platform::MB_SYSTEMMODAL);
  EXPECT_EQ(result.message, box.text);
  EXPECT_FALSE(desktop_.wait_cursor());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwrittenPdfs,
    ::testing::Values(
        UnwrittenCase{"MissingFolder", [](SummaryCommandTest&) {}, "manca/riepilogo.pdf",
                      "cartella inesistente", TCommandOutcome::kIncomplete},
        UnwrittenCase{"RendererFailed",
                      [](SummaryCommandTest& t) {
                        // The second argument gives the failure text with a trailing stack line,
                        // which the box must drop.
                        static_cast<UnwrittenPdfs&>(t).engine_->set_mode(
                            ScriptedFOEngine::Mode::kFail,
                            "fop terminato con codice 1: [ERROR] pagina troppo lunga\n\tat fop");
                      },
                      "riepilogo.pdf", "fop terminato con codice 1: [ERROR] pagina troppo lunga",
                      TCommandOutcome::kIncomplete},
        UnwrittenCase{"FopFailed",
                      [](SummaryCommandTest& t) {
                        auto& u = static_cast<UnwrittenPdfs&>(t);
                        // The real FopEngine runs a script that prints an INFO line, an ERROR line
                        // and a stack line, then exits 1. The expected reason keeps only the ERROR
                        // line after the exit code.
                        u.form().FFOEngine = std::make_unique<platform::FopEngine>(
                            platform::FOMessageSink{},
                            FakeFop(u.installation_.directory(),
                                    "echo '[INFO] Rendering'\n"
                                    "echo '[ERROR] FOP - Exception <FileNotFoundException>'\n"
                                    "echo '\tat org.apache.fop.cli.Main'\nexit 1"));
                      },
                      "riepilogo.pdf",
                      "fake-fop terminato con codice 1: [ERROR] FOP - Exception "
                      "<FileNotFoundException>",
                      TCommandOutcome::kIncomplete},
        UnwrittenCase{"RendererBroke",
                      [](SummaryCommandTest& t) {
                        // A raising render yields kFailed rather than kIncomplete.
                        static_cast<UnwrittenPdfs&>(t).engine_->set_mode(
                            ScriptedFOEngine::Mode::kRaise);
                      },
                      "riepilogo.pdf", "rendering broke", TCommandOutcome::kFailed}),
    [](const ::testing::TestParamInfo<UnwrittenCase>& info) { return info.param.name; });

// Even when no viewer starts, the outcome stays kDone and the PDF is listed. The second box says
// where the file is.
TEST_F(SummaryCommandTest, APdfNoViewerOpensIsSaidWithWhereItIs) {
  start_influenza();
  desktop_.set_open_document_result(false);
  const std::string pdf = in_installation("riepilogo.pdf");

  TCommandResult result = save_pdf(pdf);

  EXPECT_EQ(result.outcome, TCommandOutcome::kDone);
  EXPECT_EQ(result.files, (std::vector<std::string>{kXmlFile, pdf}));
  EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  ASSERT_EQ(desktop_.boxes().size(), 2u);
  const platform::ShownBox& box = desktop_.boxes()[1];
  EXPECT_EQ(box.text,
            "Nessun visualizzatore di PDF si \u00E8 avviato: il PDF \u00E8 salvato in " + pdf);
  EXPECT_EQ(box.caption, "Riepilogo");
  EXPECT_EQ(result.message, box.text);
}

// Files the doctor saves get the mode the umask gives any new file, the
// PDF (rendered by FOP) included; the summary document, which the program
// keeps for itself in the installation, stays its owner's.
TEST_F(SummaryCommandTest, SavedFilesFollowTheUmaskTheDocumentStaysPrivate) {
  start_influenza();
  form().FFOEngine = std::make_unique<platform::FopEngine>(
      platform::FOMessageSink{}, FakeFop(installation_.directory(), "printf '%%PDF-1.4' > \"$7\""));
  const struct {
    mode_t umask;
    unsigned saved;
  } cases[] = {{022, 0644}, {077, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    // std::to_string prints the umask in decimal: 022 gives "riepilogo18.pdf" and 077 gives
    // "riepilogo63.pdf", so the two runs never share a file.
    const std::string pdf = in_installation("riepilogo" + std::to_string(c.umask) + ".pdf");
    const std::string xls = in_installation("totali" + std::to_string(c.umask) + ".xls");
    desktop_.answer_file_dialog(pdf);
    desktop_.answer_box(platform::IDYES);
    desktop_.answer_file_dialog(xls);
    // The umask is restored before any ASSERT can return, so an early failure does not leave the
    // process with the test's mask.
    const mode_t previous = umask(c.umask);
    const TCommandResult result = form().btn_SalvaClick();
    umask(previous);
    ASSERT_EQ(result.files, (std::vector<std::string>{kXmlFile, pdf, xls}));
    EXPECT_EQ(test_support::FileMode(pdf), c.saved);
    EXPECT_EQ(test_support::FileMode(xls), c.saved);
    EXPECT_EQ(test_support::FileMode(in_installation(kXmlFile)), 0600u);
  }
}

TEST_F(SummaryCommandTest, BrokenStyleSheetRendersNothingAndIsReported) {
  start_influenza();
  // An unterminated style sheet makes the XSLT step fail. The engine is still called once, with
  // empty FO text, and writes no PDF.
  WriteFile(in_installation("xslt/Vaccini_to_pdf.xsl"), "<xsl:stylesheet version=\"1.0\"");
  desktop_.answer_file_dialog(in_installation("riepilogo.pdf"));
  desktop_.answer_box(platform::IDNO);
  // Clears any earlier error, so the error popped after the click is this command's.
  tools::pop_last_error();

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  ASSERT_EQ(engine_->renders().size(), 1u);
  EXPECT_EQ(engine_->renders()[0].fo_text, "");
  EXPECT_FALSE(fs::exists(in_installation("riepilogo.pdf")));
  EXPECT_EQ(tools::pop_last_error(),
            "tools.xslt_converter_string_to_xml_string(): errore nella conversione xslt");
}

TEST_F(SummaryCommandTest, FailedBuildSaysWhyAndNeverRendersTheEarlierFile) {
  start_influenza();
  // An earlier summary of another kind is still on disk under FFileXml.
  WriteFile(in_installation("earlier.xml"), "<vaccinazioni><Stampato/></vaccinazioni>");
  // FFileXml still names an earlier document of another kind. The command must not fall back to
  // rendering it.
  form().FFileXml = "earlier.xml";
  // A directory at the XML's path makes writing the summary fail. The command stops before any
  // dialog or render.
  fs::create_directory(in_installation(kXmlFile));  // this summary cannot be saved
  desktop_.answer_file_dialog(in_installation("riepilogo.pdf"));

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kFailed);
  ASSERT_EQ(desktop_.boxes().size(), 1u);
  EXPECT_EQ(desktop_.boxes()[0].caption, "Riepilogo");
  EXPECT_EQ(desktop_.boxes()[0].text.rfind("Impossibile creare il riepilogo: ", 0), 0u);
  EXPECT_NE(desktop_.boxes()[0].text.find(kXmlFile), std::string::npos);
  EXPECT_EQ(result.message, desktop_.boxes()[0].text);
  EXPECT_TRUE(desktop_.file_dialogs().empty());
  EXPECT_TRUE(engine_->renders().empty());
}

TEST_F(SummaryCommandTest, MissingFopLeavesNoNewPdfAndTheOldOneIntact) {
  start_influenza();
  std::vector<std::string> said;
  // The executable name does not exist. The sink gets one message saying it was not found, and the
  // PDF already on disk must be left as it was.
  form().FFOEngine = std::make_unique<platform::FopEngine>(
      [&said](bool, const std::string& text) { said.push_back(text); }, "fop-not-installed-here");
  const std::string pdf = in_installation("riepilogo.pdf");
  WriteFile(pdf, "earlier summary");
  desktop_.answer_file_dialog(pdf);
  desktop_.answer_box(platform::IDYES);
  desktop_.answer_file_dialog(in_installation("totali.xls"));

  TCommandResult result = form().btn_SalvaClick();

  EXPECT_EQ(result.outcome, TCommandOutcome::kIncomplete);
  EXPECT_EQ(ReadFile(pdf), "earlier summary");
  EXPECT_TRUE(desktop_.opened_documents().empty());
  EXPECT_TRUE(fs::is_regular_file(in_installation("totali.xls"))) << "the workbook all the same";
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("fop-not-installed-here non trovato"), std::string::npos) << said[0];
  // rfind at position 0 tests for a prefix. No entry whose name starts with ".riepilogo.pdf" may
  // remain in the installation.
  for (const auto& entry : fs::directory_iterator(installation_.directory()))
    EXPECT_EQ(entry.path().filename().string().rfind(".riepilogo.pdf", 0), std::string::npos);
}

// FOP takes seconds: meanwhile the window processes its events again and
// again (it repaints), with "Creazione del PDF…" and no "Annulla"; a request
// to stop is not for a render, which ends with its PDF.
TEST_F(SummaryCommandTest, TheWindowRepaintsWhileFopWorks) {
  start_influenza();
  const std::string fop = in_installation("slow-fop");
  // The script sleeps 0.6 s before writing $7, so every event pass sees the PDF not yet written.
  WriteFile(fop, "#!/bin/sh\nsleep 0.6\nprintf '%%PDF-1.4' > \"$7\"\n");
  fs::permissions(fop, fs::perms::owner_all);
  // A null sink: this test does not look at FOP's messages.
  form().FFOEngine = std::make_unique<platform::FopEngine>(nullptr, fop);
  const std::string pdf = in_installation("riepilogo.pdf");
  struct Seen {
    bool shown, cancellable, locked, pdf_written;
    std::string text;
  };
  std::vector<Seen> seen;
  // Records the progress, the input lock and whether the PDF exists on every event pass made while
  // the command runs.
  desktop_.set_on_process_events([&] {
    const TProgress& p = form().Progress;
    seen.push_back({p.Visible, p.Cancellable, form().InputLocked, fs::exists(pdf), p.Text});
  });
  // A stop request is raised during the run. The checks below require the render to end done with
  // its PDF anyway.
  desktop_.stop_at_call(1);

  const TCommandResult result = save_pdf(pdf);

  EXPECT_TRUE(result.done()) << result.message;
  EXPECT_EQ(ReadFile(pdf), "%PDF-1.4");
  EXPECT_EQ(desktop_.opened_documents(), std::vector<std::string>{pdf});
  // 0.6 s in steps of 50 ms: a dozen when the machine is idle.
  EXPECT_GE(seen.size(), 3u);
  // Every recorded pass must show the progress visible, not cancellable, input locked and the PDF
  // not yet there.
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.shown);
    EXPECT_FALSE(s.cancellable);
    EXPECT_TRUE(s.locked);
    EXPECT_FALSE(s.pdf_written) << "while FOP works, not after";
    EXPECT_EQ(s.text, "Creazione del PDF\u2026");
  }
  EXPECT_FALSE(form().Progress.Visible);
}

// Uses SummaryTest directly, without the scripted engine, so start's own engine is checked. It
// must be the real FopEngine.
TEST_F(SummaryTest, StartUpCreatesTheFopEngine) {
  ASSERT_TRUE(start());
  EXPECT_NE(dynamic_cast<platform::FopEngine*>(form().FFOEngine.get()), nullptr);
}

}  // namespace
