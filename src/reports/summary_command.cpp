#include "reports/summary_command.h"

#include <filesystem>
#include <string>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/desktop.h"
#include "reports/report_pdf.h"
#include "reports/totals_workbook.h"
#include "reports/vaccination_summary.h"

namespace reports {

TCommandResult SaveVaccinationSummary(TMainWindowState& w) {
  TCommandResult result;
  std::string error;
  if (SummaryToXml(w, &error).empty()) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = "Impossibile creare il riepilogo: " + error;
    tools::message_box(result.message, "Riepilogo", platform::MB_OK | platform::MB_ICONERROR);
    return result;
  }
  result.files.push_back(w.FFileXml);
  // The transformation reads the file as saved, not the text just built.
  const std::string xml_text = ReadBackXml(w.FFileXml);

  std::string pdf = w.FFilePdf;
  if (!AskPdfName("Riepilogo", pdf)) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  w.FFilePdf = pdf;
  // The style sheets and a bare chosen name are relative to the
  // installation; when it cannot be entered the style sheet does not load
  // and nothing renders.
  std::error_code ignored;
  std::filesystem::current_path(zd_tools::appl_directory(), ignored);

  const bool grouped = IsGroupedKind(w.FTipoVaccino);
  const bool workbook =
      grouped && tools::confirm("Salvo anche formato excel?", "export vaccinazioni", "YesNo");
  try {
    if (RenderAndOpenPdf(w.FFOEngine.get(), grouped ? kGroupedSummarySheet : kListSummarySheet,
                         xml_text, pdf)) {
      result.files.push_back(pdf);
    } else {
      result.outcome = TCommandOutcome::kIncomplete;
    }
  } catch (...) {
    result.outcome = TCommandOutcome::kFailed;
    return result;
  }
  if (workbook) {
    // Written whether or not a PDF appeared; it fails silently on its own.
    const TCommandResult totals = WriteTotalsWorkbook(w);
    result.files.insert(result.files.end(), totals.files.begin(), totals.files.end());
    if (!totals.message.empty())
      result.message = totals.message;
  }
  return result;
}

}  // namespace reports
