// The steps a report takes from its XML document to an open PDF: transform
// the document with a style sheet of the installation, render the XSL-FO
// text with the window's FO engine, and open the PDF with the default
// viewer. A PDF that could not be written, and one that no viewer opened,
// are said in a box. The PDF's name is asked by the command, from its
// description (command_dialogs.h).
#ifndef VACCINAZIONI_REPORTS_REPORT_PDF_H_
#define VACCINAZIONI_REPORTS_REPORT_PDF_H_

#include <optional>
#include <string>

#include "form/command_result.h"
#include "form/progress.h"
#include "platform/fo_engine.h"
#include "reports/command_dialogs.h"

namespace reports {

// Asks for the PDF with the dialog, proposing `proposed`. The dialog may
// move the current directory; the one it found is made current again, so
// that a bare name lands in the installation.
std::optional<std::string> AskPdf(const TSaveDialog& dialog, const std::string& proposed);

// Transforms `xml_text` with the style sheet (a path relative to the
// current directory, or absolute) and renders the result to `pdf` with
// `engine`, under the wait cursor, with `progress` showing "Creazione del
// PDF…" meanwhile (the window repaints while the renderer works). True
// when the new PDF stands there.
// Otherwise a box captioned `caption` says "Impossibile scrivere <pdf>: "
// and the first line of the engine's reason (a missing folder, FOP's first
// error, a transformation that gave no text), and `said` receives its
// text. An error the engine raises goes on to the caller.
bool RenderPdf(platform::FOEngine* engine, TProgress& progress, const std::string& stylesheet,
               const std::string& xml_text, const std::string& pdf, const std::string& caption,
               std::string& said);

// RenderPdf for a command that goes on after its PDF: the new PDF is
// recorded in `result` holding `rows` rows; a render that failed makes the
// outcome kIncomplete, an error the engine raised kFailed, each after its
// box, its text in result.message. True when the new PDF stands there.
bool RenderCommandPdf(platform::FOEngine* engine, TProgress& progress,
                      const std::string& stylesheet, const std::string& xml_text,
                      const std::string& pdf, const std::string& caption, int rows,
                      TCommandResult& result);

// The box of a PDF that could not be written, captioned `caption`:
// "Impossibile scrivere <pdf>: " and the first line of `reason`; returns
// its text.
std::string SayPdfNotWritten(const std::string& pdf, const std::string& reason,
                             const std::string& caption);

// Opens the PDF with the default viewer. When no viewer starts, a box
// captioned `caption` says where the PDF was saved; its text is returned,
// "" when a viewer started.
std::string OpenPdf(const std::string& pdf, const std::string& caption);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_REPORT_PDF_H_
