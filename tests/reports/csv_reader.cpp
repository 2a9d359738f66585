/*
 * Splits text into records of fields in one pass: a quoted flag and a field-start flag decide how
 * each byte is taken, and two lambdas close the current field and record.
 */
#include "reports/csv_reader.h"

#include <utility>

namespace reports_test {

std::vector<CsvRecord> ReadCsvRecords(const std::string& bytes) {
  std::vector<CsvRecord> records;
  CsvRecord fields;
  std::string field;
  bool quoted = false;
  bool field_begins = true;
  auto end_field = [&] {
    fields.push_back(std::move(field));
    field.clear();
    field_begins = true;
  };
  auto end_record = [&] {
    end_field();
    records.push_back(std::move(fields));
    fields.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (next == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && field_begins) {
      quoted = true;
      field_begins = false;
    } else if (c == ';') {
      end_field();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && next == '\n')
        ++i;
      end_record();
    } else {
      field += c;
      field_begins = false;
    }
  }
  // Text that ends without a line break still yields its last record; empty text yields none.
  if (quoted || !field.empty() || !fields.empty())
    end_record();
  return records;
}

}  // namespace reports_test
