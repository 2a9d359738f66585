#include "reports/reports_fixture.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "main/frmAmbulatorio.h"
#include "support/sheet_cells.h"

namespace reports_test {

std::string XlsSheet::Text(int row, int col) const {
  auto it = cells.find({row, col});
  if (it == cells.end())
    return "";
  if (it->second.text)
    return it->second.value;
  std::ostringstream number;
  number << "#" << it->second.number;
  return number.str();
}

std::vector<std::string> XlsSheet::Row(int row) const {
  return test_support::RowTexts(cells, row, [this](int r, int c) { return Text(r, c); });
}

int XlsSheet::LastRow() const {
  return test_support::LastRowOf(cells);
}

bool XlsSheet::Bold(int row, int col) const {
  auto it = cells.find({row, col});
  return it != cells.end() && it->second.bold;
}

XlsBook ReadWithXlrd(const std::string& path) {
  const std::string command =
      std::string(VACCINAZIONI_PYTHON) + " " + READ_XLS_SCRIPT + " '" + path + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  const int status = ::pclose(pipe);
  XlsBook book;
  if (status != 0) {
    ADD_FAILURE() << "xlrd refuses " << path << ": " << output;
    return book;
  }
  const nlohmann::json json = nlohmann::json::parse(output);
  book.biff = json["biff"].get<int>();
  for (const auto& s : json["sheets"]) {
    XlsSheet sheet;
    sheet.name = s["name"].get<std::string>();
    for (const auto& c : s["cells"]) {
      XlsCell cell;
      cell.text = c[2] == "text";
      if (cell.text) {
        cell.value = c[3].get<std::string>();
      } else {
        cell.number = c[3].get<double>();
      }
      cell.bold = c[4].get<bool>();
      sheet.cells[{c[0].get<int>(), c[1].get<int>()}] = cell;
    }
    for (const auto& [col, width] : s["widths"].items())
      sheet.widths[std::stoi(col)] = width.get<int>();
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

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
  std::string pattern = (std::filesystem::temp_directory_path() / "reports-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr)
    out_dir_ = pattern;
}

ReportsTest::~ReportsTest() {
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
  std::sort(names.begin(), names.end());
  return names;
}

void ReportsTest::write_file(const std::string& name, const std::string& bytes) const {
  std::ofstream(out(name), std::ios::binary) << bytes;
}

void ReportsTest::practice_dialog(const std::string& search) {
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
