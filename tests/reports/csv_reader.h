// The regional file as a reader that honours quotes reads it, as spreadsheet
// programs and Python's csv module do (RFC 4180 with ";" between fields): a
// field that begins with a quote runs to the quote that closes it, ";" and
// line breaks inside it included, and a doubled quote inside stands for one;
// outside quotes, CR LF, a lone CR or a lone LF ends a record.
#ifndef VACCINAZIONI_TESTS_REPORTS_CSV_READER_H_
#define VACCINAZIONI_TESTS_REPORTS_CSV_READER_H_

#include <string>
#include <vector>

namespace reports_test {

using CsvRecord = std::vector<std::string>;

// The records of the text, each as its fields.
std::vector<CsvRecord> ReadCsvRecords(const std::string& bytes);

}  // namespace reports_test

#endif  // VACCINAZIONI_TESTS_REPORTS_CSV_READER_H_
