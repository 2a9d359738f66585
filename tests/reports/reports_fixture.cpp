/*
 * Implements the reports' test fixture. The constructor adds the doctor "medico" and four
 * municipalities to the host, then makes a fresh temporary output directory, and the destructor
 * removes it with its contents. out, listing and write_file all work inside that directory, so
 * each test sees only its own files. practice_dialog installs a callback that the window runs when
 * it asks for the practice data, and each run is counted.
 */
#include "reports/reports_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "main/frmAmbulatorio.h"

namespace reports_test {

std::string FileBytes(const std::string& path) {
  // Binary mode, so the bytes come back exactly as written, with no line-ending translation.
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The old limit is saved for the destructor, and only the soft limit changes. SIGXFSZ is ignored,
// so a write past the limit fails with an error and does not end the process.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &previous_);
  previous_signal_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = previous_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &previous_);
  signal(SIGXFSZ, previous_signal_);
}

ReportsTest::ReportsTest() {
  db_.add_user("medico", main_test::kPassword,
               {{"userid", "U000004"},
                {"tipo_zorva", "T"},
                {"codice_regionale", "R123"},
                {"codice_fiscale", kMedicoCF},
                {"nome", "Giovanni"},
                {"cognome", "Niccol\u00F2"},
                {"asl_di_convenzione", "201"},
                {"codice_regione", "130"}});
  const std::vector<std::vector<std::string>> municipalities = {
      {"068028", "PE", "G482", "130", "Pescara"},
      {"068012", "PE", "C750", "130", "Citt\u00E0 Sant'Angelo"},
      {"066049", "AQ", "A345", "130", "L'Aquila"},
      {"058091", "RM", "H501", "120", "Roma"}};
  for (const auto& m : municipalities) {
    db_.insert("comu_diz", {{"tipo", "10"},
                            {"code1", m[0]},
                            {"code2", m[1]},
                            {"code3", m[2]},
                            {"code4", m[3]},
                            {"dbvdescr", m[4]}});
  }
  // mkdtemp fills in the trailing XXXXXX in place, so the buffer is both pattern and result. If it
  // fails, out_dir_ stays empty.
  std::string pattern = (std::filesystem::temp_directory_path() / "reports-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr)
    out_dir_ = pattern;
}

ReportsTest::~ReportsTest() {
  // The error_code overload is used so a missing directory cannot throw from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(out_dir_, ignored);
}

std::string ReportsTest::out(const std::string& name) const {
  return (out_dir_ / name).string();
}

std::vector<std::string> ReportsTest::listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out_dir_))
    names.push_back(entry.path().filename().string());
  // Sorted so tests can compare with a fixed vector whatever order the directory yields.
  std::sort(names.begin(), names.end());
  return names;
}

void ReportsTest::write_file(const std::string& name, const std::string& bytes) const {
  std::ofstream(out(name), std::ios::binary) << bytes;
}

void ReportsTest::practice_dialog(const std::string& search) {
  // The counter rises before anything else, so a test can assert the window never asked
  // (practice_dialogs_shown() == 0). Otherwise the municipality is typed, edt_ComuneChange runs
  // the search, and Button1Click's answer becomes the callback's.
  form().SetPracticeDialog([this, search](TfrmDatiAmbulatorio& dialog) {
    ++practice_dialogs_;
    dialog.FormActivate();
    if (search.empty()) {
      dialog.Button2Click();
      return false;
    }
    dialog.edt_rampa.Text = search;
    dialog.edt_ComuneChange();
    return dialog.Button1Click();
  });
}

}  // namespace reports_test
