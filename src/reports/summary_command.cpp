#include "reports/summary_command.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/desktop.h"
#include "reports/report_pdf.h"

namespace reports {

namespace {

// The caption of the command's boxes.
constexpr const char* kCaption = "Riepilogo";

}  // namespace

TCommandResult SaveVaccinationSummary(TMainWindowState& w) {
  TCommandResult result;
  std::string error;
  // The document as built: the file of its name may be another run's by
  // the time it is read.
  const std::string document = SummaryToXml(w, &error);
  if (document.empty()) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = "Impossibile creare il riepilogo: " + error;
    tools::message_box(result.message, kCaption, platform::MB_OK | platform::MB_ICONERROR);
    return result;
  }
  const int rows = SummaryRows(w);
  result.Wrote(w.FFileXml, rows);

  const TAskedFile& pdf_file = kSummaryFiles[0];
  const TAskedFile& totals_file = kSummaryFiles[1];
  const std::optional<std::string> chosen = AskFile(pdf_file.dialog, w.FFilePdf);
  if (!chosen) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  const std::string& pdf = *chosen;
  w.FFilePdf = pdf;
  // The style sheets and a bare chosen name are relative to the
  // installation; when it cannot be entered the style sheet does not load
  // and nothing renders.
  std::error_code ignored;
  std::filesystem::current_path(zd_tools::appl_directory(), ignored);

  const bool grouped = IsGroupedKind(w.FTipoVaccino);
  const bool workbook = IsAskedFor(totals_file, w.FTipoVaccino) && Ask(*totals_file.question);
  try {
    if (RenderPdf(w.FFOEngine.get(), w.Progress, grouped ? kGroupedSummarySheet : kListSummarySheet,
                  document, pdf, kCaption, result.message)) {
      result.Wrote(pdf, rows);
      result.message = OpenPdf(pdf, kCaption);
    } else {
      result.outcome = TCommandOutcome::kIncomplete;
    }
  } catch (const std::exception& e) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = SayPdfNotWritten(pdf, e.what(), kCaption);
    return result;
  } catch (...) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = SayPdfNotWritten(pdf, "errore sconosciuto", kCaption);
    return result;
  }
  if (workbook) {
    // Written whether or not a PDF appeared; it fails silently on its own.
    const TCommandResult totals = WriteTotalsWorkbook(w);
    result.AddFilesOf(totals);
    if (!totals.message.empty())
      result.message = totals.message;
  }
  return result;
}

}  // namespace reports
