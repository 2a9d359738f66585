#include "eligible_reports/eligible_reports_fixture.h"

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "foundation/tools.h"
#include "support/sheet_cells.h"

namespace eligible_reports_test {
namespace fs = std::filesystem;

std::string XlsSheet::Text(int row, int col) const {
  auto it = cells.find({row, col});
  return it == cells.end() ? "" : it->second.text;
}

std::vector<std::string> XlsSheet::Row(int row) const {
  return test_support::RowTexts(cells, row, [this](int r, int c) { return Text(r, c); });
}

int XlsSheet::LastRow() const {
  return test_support::LastRowOf(cells);
}

XlsBook ReadWithXlrd(const std::string& path) {
  const std::string command =
      std::string(VACCINAZIONI_PYTHON) + " " + READ_WORKBOOK_SCRIPT + " '" + path + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  XlsBook book;
  if (::pclose(pipe) != 0) {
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
      cell.kind = c[2].get<std::string>();
      cell.text = cell.kind == "text" ? c[3].get<std::string>() : c[3].dump();
      cell.bold = c[4].get<bool>();
      sheet.cells[{c[0].get<int>(), c[1].get<int>()}] = cell;
    }
    for (const auto& [col, width] : s["widths"].items())
      sheet.widths[std::stoi(col)] = width.get<int>();
    book.sheets.push_back(sheet);
  }
  return book;
}

EligibleReportsTest::EligibleReportsTest() {
  fs::create_directories(installation_.directory() + "xslt");
  fs::copy_file(fs::path(VACCINAZIONI_SOURCE_DIR) / "installation/xslt/Vaccinabili_to_pdf.xsl",
                installation_.directory() + "xslt/Vaccinabili_to_pdf.xsl",
                fs::copy_options::overwrite_existing);
}

void EligibleReportsTest::open(TTipoVaccino kind, const std::string& login,
                               const std::string& cohort) {
  ASSERT_TRUE(start(login));
  if (kind == tvPneumococco)
    form().chk_pneumococcoClick();
  else
    form().chk_influenzaClick();
  form().edt_coorte1.Text = cohort;
  // What the start of an eligible run does to the window, then its end.
  form().FFascia.LoadKind(kind, form().edt_coorte1.Text, form().edt_coorte2.Text);
  form().ResetHeader();
  form().SelectView(false);
  form().EmptyTable(form().PazientiDS);
  form().EligibleRunEnded();
}

void EligibleReportsTest::add_row(const Fields& fields) {
  TDataSet& table = form().PazientiDS;
  TRow row = table.NewRow();
  for (const auto& [name, text] : fields) {
    if (name == "DataNascita")
      table.SetDate(row, name, tools::string2date(text, "yyyy-mm-dd"));
    else
      table.SetText(row, name, text);
  }
  table.Append(std::move(row));
  form().FNumPazienti++;
}

void EligibleReportsTest::add_eligible(const std::string& codice_fiscale, const std::string& cat,
                                       const std::string& fascia) {
  add_row({{"CodiceFiscale", codice_fiscale},
           {"Cognome", "Cognome " + codice_fiscale},
           {"Cat", cat},
           {"Fascia", fascia}});
}

platform::ScriptedFOEngine& EligibleReportsTest::script_engine() {
  auto engine = std::make_unique<platform::ScriptedFOEngine>();
  engine_ = engine.get();
  form().FFOEngine = std::move(engine);
  return *engine_;
}

std::string EligibleReportsTest::in_installation(const std::string& name) const {
  return installation_.directory() + name;
}

std::vector<std::string> EligibleReportsTest::installation_listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(installation_.directory()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace eligible_reports_test
