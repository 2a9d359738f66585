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

// The caption of the command's boxes.
constexpr const char* kCaption = "Riepilogo per fasce";

}  // namespace

bool HasBandWorkbook(TTipoVaccino kind) {
  return kind == tvInfluenza || kind == tvPneumococco;
}

TCommandResult PrintEligibleSummary(TMainWindowState& w) {
  TCommandResult result;
  std::error_code ignored;
  fs::current_path(zd_tools::appl_directory(), ignored);

  // The document as built: the file of its name may be another run's by
  // the time it is read.
  const std::string document = EstraiFasceVaccinabili(w, &result.message);
  if (document.empty()) {
    result.outcome = TCommandOutcome::kFailed;
    return result;
  }
  const int rows = EligibleSummaryRows(w);
  result.Wrote(w.FFileXml, rows);

  const std::optional<std::string> chosen = AskPdf(kEligiblePrintFiles[0].dialog, w.FFilePdf);
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& pdf = *chosen;
  const bool rendered = RenderCommandPdf(w.FFOEngine.get(), w.Progress, kEligibleSummarySheet,
                                         document, pdf, kCaption, rows, result);
  if (result.outcome == TCommandOutcome::kFailed)
    return result;

  if (IsAskedFor(kEligiblePrintFiles[1], w.FTipoVaccino)) {
    TCommandResult workbook = SaveExcelFasceVaccinabili(w, document);
    result.AddFilesOf(workbook);
    if (workbook.outcome == TCommandOutcome::kFailed && !workbook.message.empty()) {
      result.outcome = TCommandOutcome::kFailed;
      result.message = workbook.message;
    }
  }

  // Only a PDF this command rendered is opened, never an earlier one that
  // a failed render left in place.
  try {
    if (rendered && fs::is_regular_file(pdf, ignored)) {
      if (std::string said = OpenPdf(pdf, kCaption); !said.empty())
        result.message = said;
    }
  } catch (...) {
    result.outcome = TCommandOutcome::kFailed;
  }
  return result;
}

}  // namespace reports
