#include "reports/eligible_print.h"

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/zd_tools.h"
#include "platform/desktop.h"
#include "reports/eligible_summary.h"
#include "reports/report_pdf.h"

namespace reports {
namespace {

namespace fs = std::filesystem;

// Asks for the PDF. The dialog may move the current directory; the one it
// found is made current again, so a bare name lands in the installation.
std::optional<std::string> AskEligiblePdf(const std::string& proposed) {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  std::optional<std::string> chosen = AskFile(kEligiblePrintFiles[0].dialog, proposed);
  if (!current.empty())
    fs::current_path(current, error);
  return chosen;
}

// Transforms the document and renders it to `pdf` under the wait cursor;
// true when the engine wrote it.
bool Render(platform::FOEngine* engine, const std::string& xml_text, const std::string& pdf) {
  platform::WaitCursor wait;
  const std::string fo_text =
      zd_tools::xslt_converter_string_to_xml_string(kEligibleSummarySheet, xml_text);
  return engine != nullptr && engine->RenderToPath(fo_text, pdf);
}

}  // namespace

bool HasBandWorkbook(TTipoVaccino kind) {
  return kind == tvInfluenza || kind == tvPneumococco;
}

TCommandResult PrintEligibleSummary(TMainWindowState& w) {
  TCommandResult result;
  std::error_code ignored;
  fs::current_path(zd_tools::appl_directory(), ignored);

  if (EstraiFasceVaccinabili(w, &result.message).empty()) {
    result.outcome = TCommandOutcome::kFailed;
    return result;
  }
  result.files.push_back(w.FFileXml);
  // The transformation reads the file as saved, not the text just built.
  const std::string xml_text = ReadBackXml(w.FFileXml);

  const std::optional<std::string> chosen = AskEligiblePdf(w.FFilePdf);
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& pdf = *chosen;
  bool rendered = false;
  try {
    rendered = Render(w.FFOEngine.get(), xml_text, pdf);
  } catch (...) {
    result.outcome = TCommandOutcome::kFailed;
    return result;
  }
  if (rendered)
    result.files.push_back(pdf);
  else
    result.outcome = TCommandOutcome::kIncomplete;

  if (IsAskedFor(kEligiblePrintFiles[1], w.FTipoVaccino)) {
    TCommandResult workbook = SaveExcelFasceVaccinabili(w);
    result.files.insert(result.files.end(), workbook.files.begin(), workbook.files.end());
    if (workbook.outcome == TCommandOutcome::kFailed && !workbook.message.empty()) {
      result.outcome = TCommandOutcome::kFailed;
      result.message = workbook.message;
    }
  }

  // Only a PDF this command rendered is opened, never an earlier one that
  // a failed render left in place.
  try {
    if (rendered && fs::is_regular_file(pdf, ignored))
      platform::desktop().open_document(pdf);
  } catch (...) {
    result.outcome = TCommandOutcome::kFailed;
  }
  return result;
}

}  // namespace reports
