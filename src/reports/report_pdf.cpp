/*
 * Turns an XML document into a PDF and reports the result: RenderPdf does the transformation and
 * rendering, then checks that the file exists; RenderCommandPdf wraps it and turns its result or
 * exception into a TCommandResult outcome. SayPdfNotWritten builds every failure box for both of
 * them, and OpenPdf runs last.
 */
#include "reports/report_pdf.h"

#include <exception>
#include <filesystem>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/desktop.h"
#include "platform/write_error.h"

namespace reports {

std::optional<std::string> AskPdf(const TSaveDialog& dialog, const std::string& proposed) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  std::optional<std::string> chosen = AskFile(dialog, proposed);
  // current stays empty when the directory could not be read; then nothing is restored.
  if (!current.empty())
    std::filesystem::current_path(current, error);
  return chosen;
}

bool RenderPdf(platform::FOEngine* engine, TProgress& progress, const std::string& stylesheet,
               const std::string& xml_text, const std::string& pdf, const std::string& caption,
               std::string& said) {
  // The inner block ends the wait cursor and the progress display before any failure box appears.
  bool rendered = false;
  {
    platform::WaitCursor wait;
    progress.StartTask(kCreatingPdf);
    const TProgressShown shown(progress);
    const std::string fo_text = zd_tools::xslt_converter_string_to_xml_string(stylesheet, xml_text);
    // A null engine only makes rendered false; no exception is thrown for it.
    rendered = engine != nullptr && engine->RenderToPath(fo_text, pdf);
  }
  std::error_code error;
  // A true return from the engine is not enough; the PDF must also exist as a regular file.
  if (rendered && std::filesystem::is_regular_file(pdf, error))
    return true;
  std::string reason = "il pdf non \u00E8 stato creato";
  // An engine reason takes the place of the general text, but only when it is non-empty.
  if (engine == nullptr)
    reason = "nessun motore di rendering";
  else if (!engine->last_failure().empty())
    reason = engine->last_failure();
  said = SayPdfNotWritten(pdf, reason, caption);
  return false;
}

bool RenderCommandPdf(platform::FOEngine* engine, TProgress& progress,
                      const std::string& stylesheet, const std::string& xml_text,
                      const std::string& pdf, const std::string& caption, int rows,
                      TCommandResult& result) {
  try {
    if (RenderPdf(engine, progress, stylesheet, xml_text, pdf, caption, result.message)) {
      result.Wrote(pdf, rows);
      return true;
    }
    // The box and its text are already in result.message, set through RenderPdf's said.
    result.outcome = TCommandOutcome::kIncomplete;
  } catch (const std::exception& e) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = SayPdfNotWritten(pdf, e.what(), caption);
  } catch (...) {
    result.outcome = TCommandOutcome::kFailed;
    result.message = SayPdfNotWritten(pdf, "errore sconosciuto", caption);
  }
  return false;
}

std::string SayPdfNotWritten(const std::string& pdf, const std::string& reason,
                             const std::string& caption) {
  // Only the first line is kept: "x\ny" gives "x", and a reason with no newline is kept whole.
  std::string text = platform::cannot_write_text(pdf, reason.substr(0, reason.find('\n')));
  tools::message_box(text, caption, platform::MB_OK | platform::MB_ICONERROR);
  return text;
}

std::string OpenPdf(const std::string& pdf, const std::string& caption) {
  if (platform::desktop().open_document(pdf))
    return "";
  std::string text =
      "Nessun visualizzatore di PDF si \u00E8 avviato: il PDF \u00E8 salvato in " + pdf;
  tools::message_box(text, caption, platform::MB_OK | platform::MB_ICONWARNING);
  return text;
}

}  // namespace reports
