// The reports' tests: a main window started on a small host installation
// (main_window_fixture.h), an output directory, the practice dialog played
// by the test, and every workbook read back by xlrd, an independent reader.
#ifndef VACCINAZIONI_TESTS_REPORTS_REPORTS_FIXTURE_H_
#define VACCINAZIONI_TESTS_REPORTS_REPORTS_FIXTURE_H_

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/sample_rows.h"
#include "window/main_window_fixture.h"

namespace reports_test {

// One sheet as xlrd reads it. Cells are by (row, column).
struct XlsCell {
  bool text = true;
  std::string value;  // a text cell's text
  double number = 0;  // a number cell's value
  bool bold = false;
};

struct XlsSheet {
  std::string name;
  std::map<std::pair<int, int>, XlsCell> cells;
  std::map<int, int> widths;  // column -> width in 1/256 of a character

  // A text cell's text; "" for an empty cell; a number as "#" and its value.
  std::string Text(int row, int col) const;
  // The texts of a row, from column 0 to its last cell.
  std::vector<std::string> Row(int row) const;
  int LastRow() const;  // -1 for an empty sheet
  bool Bold(int row, int col) const;
};

struct XlsBook {
  int biff = 0;
  std::vector<XlsSheet> sheets;
};

// Runs xlrd on the file; fails the test when xlrd refuses it.
XlsBook ReadWithXlrd(const std::string& path);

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
