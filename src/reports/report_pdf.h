// The steps a report takes from its saved XML file to an open PDF: read
// the file back, transform the document with a style sheet of the
// installation, render the XSL-FO text with the window's FO engine, and
// open the PDF with the default viewer. The PDF's name is asked by the
// command, from its description (command_dialogs.h).
#ifndef VACCINAZIONI_REPORTS_REPORT_PDF_H_
#define VACCINAZIONI_REPORTS_REPORT_PDF_H_

#include <string>

#include "platform/fo_engine.h"

namespace reports {

// The document text of an XML file as a parser reads it back, declaration
// included; "" when the file is missing or not well-formed.
std::string ReadBackXml(const std::string& file);

// Transforms `xml_text` with the style sheet (a path relative to the
// current directory, or absolute) and renders the result to `pdf` with
// `engine`, under the wait cursor; when a new PDF stands there, opens it
// with the default viewer. True when it was rendered. A transformation
// that fails gives the engine an empty text, which renders nothing; the
// converter reports it to the diagnostic log. No engine renders nothing.
bool RenderAndOpenPdf(platform::FOEngine* engine, const std::string& stylesheet,
                      const std::string& xml_text, const std::string& pdf);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_REPORT_PDF_H_
