/*
 * Puts the main window in the state an eligible run leaves it in, without running one. It fills
 * PazientiDS by hand, swaps in a scripted FO engine, and offers small file helpers. open comes
 * first, since add_row and script_engine both work on the window it starts.
 */
#include "eligible_reports/eligible_reports_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/tools.h"

namespace eligible_reports_test {
namespace fs = std::filesystem;

EligibleReportsTest::EligibleReportsTest() {
  installation_.install_style_sheets();
}

void EligibleReportsTest::open(TTipoVaccino kind, const std::string& login,
                               const std::string& cohort) {
  // A refused login records a fatal failure and returns from open only; the caller goes on unless
  // it checks for that failure.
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
    // Only DataNascita is stored as a date, parsed from "yyyy-mm-dd"; every other field is stored
    // as text.
    if (name == "DataNascita")
      table.SetDate(row, name, tools::string2date(text, "yyyy-mm-dd"));
    else
      table.SetText(row, name, text);
  }
  table.Append(std::move(row));
  // FNumPazienti is counted in step with the appended rows, as the run counts them.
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
  // engine_ points to an engine the window owns, so it is valid only as long as that window lives.
  engine_ = engine.get();
  form().FFOEngine = std::move(engine);
  return *engine_;
}

std::string EligibleReportsTest::in_installation(const std::string& name) const {
  // The name is added directly to directory(), with no separator between them.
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
  // A missing file leaves the stream failed, and an empty string is returned.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace eligible_reports_test
