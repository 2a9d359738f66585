// The reports' tests: a main window started on a small host installation
// (main_window_fixture.h), an output directory, the practice dialog played
// by the test, and every workbook read back by xlrd, an independent reader.
#ifndef VACCINAZIONI_TESTS_REPORTS_REPORTS_FIXTURE_H_
#define VACCINAZIONI_TESTS_REPORTS_REPORTS_FIXTURE_H_

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/sample_rows.h"
#include "support/xlrd_workbook.h"
#include "window/main_window_fixture.h"

namespace reports_test {

// Workbooks as xlrd reads them.
using test_support::ReadWithXlrd;
using test_support::XlsBook;
using test_support::XlsSheet;

// The whole content of a file.
std::string FileBytes(const std::string& path);

// A file size limit for the life of the object, so that writing more fails
// as on a full disk (the signal the limit raises is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previous_signal_;
};

class ReportsTest : public main_test::MainWindowTest {
 protected:
  // Doctor "medico": titolare in region "130" with a regional code and an
  // ASL ("R123", "201"), the first name "Giovanni" and the surname "Niccolò".
  static constexpr const char* kMedicoCF = "NCCGNN62M10G482K";

  ReportsTest();
  ~ReportsTest() override;

  // A path in the output directory.
  std::string out(const std::string& name) const;
  // Names in the output directory, hidden files included.
  std::vector<std::string> listing() const;
  void write_file(const std::string& name, const std::string& bytes) const;

  // The practice dialog, as the doctor would play it: a search for `search`
  // and OK; an empty search presses "Annulla". Counts its runs.
  void practice_dialog(const std::string& search);
  int practice_dialogs_shown() const { return practice_dialogs_; }

  std::filesystem::path out_dir_;

 private:
  int practice_dialogs_ = 0;
};

}  // namespace reports_test

#endif  // VACCINAZIONI_TESTS_REPORTS_REPORTS_FIXTURE_H_
