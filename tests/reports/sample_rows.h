// Rows of ClientDSVaccini as the vaccination extraction fills them, for the
// reports' tests and the sample workbooks read by independent readers.
#ifndef VACCINAZIONI_TESTS_REPORTS_SAMPLE_ROWS_H_
#define VACCINAZIONI_TESTS_REPORTS_SAMPLE_ROWS_H_

#include <string>
#include <utility>
#include <vector>

#include "form/window_state.h"

namespace reports_test {

// Field name and value; the date fields ("Data", "DataNascita") as
// "yyyy-mm-dd". Fields left out stay empty.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Appends the row and counts it in FNumVaccinazioni, as a run does.
void AddVaccination(TMainWindowState& w, const Fields& fields);

// The lot text of the host: the lot in 14 characters, the expiry as yymmdd.
std::string LotAndExpiry(const std::string& lot, const std::string& yymmdd);

// Four influenza vaccinations of two drugs and two categories, with
// accents, the euro sign, typographic quotes, four places of execution and
// both suppliers.
void AddSampleVaccinations(TMainWindowState& w);

}  // namespace reports_test

#endif  // VACCINAZIONI_TESTS_REPORTS_SAMPLE_ROWS_H_
