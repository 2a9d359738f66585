// What the workbook exports share: the writer set up for one BIFF8
// workbook, the closing message, and giving up a workbook that failed
// half-way. Each export asks for its file from its own description
// (command_dialogs.h).
#ifndef VACCINAZIONI_REPORTS_WORKBOOK_EXPORT_H_
#define VACCINAZIONI_REPORTS_WORKBOOK_EXPORT_H_

#include <string>
#include <vector>

#include "xls/XLSWrite.h"

namespace reports {

// The formats of the main window's writer.
inline constexpr int kGenerale = 0;
inline constexpr int kHeader = 1;  // bold

inline constexpr const char* kExportCaption = "export vaccinazioni";

// A column width of `characters` characters, in the 1/256ths of a character
// that SetColumnWidth takes.
inline int CharactersWide(int characters) {
  return 256 * characters;
}

// Selects xls97 and opens `file` with one sheet per name; the first sheet
// is begun.
void OpenWorkbook(XLSWrite::TXLSWrite& writer, const std::string& file,
                  const std::vector<std::string>& sheets);

// "Salvato in " and the file, captioned "export vaccinazioni"; the text shown.
std::string ShowSaved(const std::string& file);

// Today in the date pattern of format_date_locale ("yyyy-mm-dd").
std::string Today(const std::string& pattern);

// Runs the writing of a workbook; whatever fails in it drops the workbook
// (no file appears, a file already there stays) and the error goes on, so
// the writer is never left open for the next export.
template <typename Write>
void WriteOrDiscard(XLSWrite::TXLSWrite& writer, Write&& write) {
  try {
    write();
  } catch (...) {
    writer.Discard();
    throw;
  }
}

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_WORKBOOK_EXPORT_H_
