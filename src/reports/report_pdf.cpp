#include "reports/report_pdf.h"

#include <filesystem>

#include "foundation/tools.h"
#include "foundation/zd_tools.h"
#include "platform/desktop.h"
#include "platform/write_error.h"

namespace reports {

bool RenderPdf(platform::FOEngine* engine, const std::string& stylesheet,
               const std::string& xml_text, const std::string& pdf, const std::string& caption,
               std::string& said) {
  bool rendered = false;
  {
    platform::WaitCursor wait;
    const std::string fo_text = zd_tools::xslt_converter_string_to_xml_string(stylesheet, xml_text);
    rendered = engine != nullptr && engine->RenderToPath(fo_text, pdf);
  }
  std::error_code error;
  if (rendered && std::filesystem::is_regular_file(pdf, error))
    return true;
  std::string reason = "il pdf non \u00E8 stato creato";
  if (engine == nullptr)
    reason = "nessun motore di rendering";
  else if (!engine->last_failure().empty())
    reason = engine->last_failure();
  said = SayPdfNotWritten(pdf, reason, caption);
  return false;
}

std::string SayPdfNotWritten(const std::string& pdf, const std::string& reason,
                             const std::string& caption) {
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
