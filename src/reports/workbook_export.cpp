/*
 * The helpers that the workbook exports share: OpenWorkbook readies the shared writer with its
 * sheets before anything is written, ShowSaved reports the saved file in a box and returns that
 * text, and Today formats the current date.
 */
#include "reports/workbook_export.h"

#include "foundation/tools.h"
#include "platform/clock.h"
#include "platform/desktop.h"

namespace reports {

void OpenWorkbook(XLSWrite::TXLSWrite& writer, const std::string& file,
                  const std::vector<std::string>& sheets) {
  writer.SetXLSVersion(XLSWrite::xls97);
  writer.FileName = file;
  writer.Sheets = sheets;
  writer.Open();
}

std::string ShowSaved(const std::string& file) {
  std::string text = "Salvato in " + file;
  tools::message_box(text, kExportCaption, platform::MB_OK);
  return text;
}

std::string Today(const std::string& pattern) {
  return tools::format_date_locale(platform::today(), pattern);
}

}  // namespace reports
