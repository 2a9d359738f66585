// A PDF as pdftotext and pdfinfo (poppler-utils), independent readers, read
// it back: what the tests of the PDFs compare the rendered pages against.
#ifndef VACCINAZIONI_TESTS_SUPPORT_PDF_TEXT_H_
#define VACCINAZIONI_TESTS_SUPPORT_PDF_TEXT_H_

#include <string>

namespace test_support {

// The text of the PDF in its layout, every run of blanks made one; of one
// page when `page` is given (from 1). "" when it cannot be read.
std::string PdfText(const std::string& pdf, int page = 0);

// The number of pages of the PDF; 0 when it cannot be read.
int PdfPageCount(const std::string& pdf);

}  // namespace test_support

#endif  // VACCINAZIONI_TESTS_SUPPORT_PDF_TEXT_H_
