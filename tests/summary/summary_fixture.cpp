/*
 * Sets up the main window for the summary tests and fills it the way a run would. The constructor
 * copies the style sheets in first. start_with_kind starts the window, clicks the kind's checkbox
 * and loads FFascia for that kind. add_row and add_group_row append rows to ClientDSVaccini, and
 * FNumVaccinazioni goes up by one per row to stay in step with the table. script_engine gives the
 * window a scripted FO engine and keeps a pointer to it. The free helpers read and write whole
 * files and give the band outline that Outline yields for influenza.
 */
#include "summary/summary_fixture.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "form/result_tables.h"
#include "foundation/tools.h"

namespace summary_test {

SummaryTest::SummaryTest() {
  installation_.install_style_sheets();
}

void SummaryTest::start_with_kind(TTipoVaccino kind) {
  // On failure ASSERT_TRUE returns from this method, so no click or band load runs on a window
  // that did not start.
  ASSERT_TRUE(start());
  switch (kind) {
    case tvInfluenza:
      form().chk_influenzaClick();
      break;
    case tvPneumococco:
      form().chk_pneumococcoClick();
      break;
    case tvMeningococco:
      form().chk_meningococcoClick();
      break;
    case tvTetano:
      form().chk_tetanoClick();
      break;
    case tvCovid:
      form().chk_covidClick();
      break;
    case tvZoster:
      form().chk_zosterClick();
      break;
  }
  // Loads the bands with the cohort fields as they stand after the click.
  form().FFascia.LoadKind(kind, form().edt_coorte1.Text, form().edt_coorte2.Text);
  form().btn_Salva.Enabled = true;
}

void SummaryTest::add_row(const Fields& fields) {
  TDataSet& table = form().ClientDSVaccini;
  TRow row = table.NewRow();
  for (const auto& [name, text] : fields) {
    // Only these two names are parsed as dates, so {"Data", "2024-10-15"} goes to SetDate. Every
    // other field, numbers included, is stored as text.
    if (name == "Data" || name == "DataNascita")
      table.SetDate(row, name, tools::string2date(text, "yyyy-mm-dd"));
    else
      table.SetText(row, name, text);
  }
  table.Append(std::move(row));
  // One increment per appended row keeps the count equal to the number of rows added.
  form().FNumVaccinazioni++;
}

void SummaryTest::add_group_row(const std::string& tipo, const std::string& minsan,
                                const std::string& farmaco, const std::string& categoria,
                                const std::string& fascia) {
  // The description is built from the category, so categoria "3" gives "Categoria 3".
  add_row({{"Tipo", tipo},
           {"Minsan", minsan},
           {"Farmaco", farmaco},
           {"Categoria", categoria},
           {"Categoria Descrizione", "Categoria " + categoria},
           {"Fascia", fascia}});
}

platform::ScriptedFOEngine& SummaryTest::script_engine() {
  auto engine = std::make_unique<platform::ScriptedFOEngine>();
  // The pointer is taken before the move, because `engine` is empty afterwards; the window then
  // owns the engine.
  engine_ = engine.get();
  form().FFOEngine = std::move(engine);
  return *engine_;
}

std::string SummaryTest::in_installation(const std::string& name) const {
  // The name is appended with no separator, so it must not begin with "/".
  return installation_.directory() + name;
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty range, so the result is "".
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& file, const std::string& text) {
  // Binary mode with truncation writes `text` byte for byte in place of any earlier content.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string InfluenzaBandsOutline() {
  // Each line is indented by four spaces, which is depth 2 at two spaces per level.
  return "    Fascia Code=\"0\" Desc=\"6-23 mesi\"\n"
         "    Fascia Code=\"4\" Desc=\"2-4 anni\"\n"
         "    Fascia Code=\"6\" Desc=\"5-6 anni\"\n"
         "    Fascia Code=\"8\" Desc=\"7-8 anni\"\n"
         "    Fascia Code=\"14\" Desc=\"9-14 anni\"\n"
         "    Fascia Code=\"17\" Desc=\"15-17 anni\"\n"
         "    Fascia Code=\"44\" Desc=\"18-44 anni\"\n"
         "    Fascia Code=\"59\" Desc=\"45-59 anni\"\n"
         "    Fascia Code=\"64\" Desc=\"60-64 anni\"\n"
         "    Fascia Code=\"65\" Desc=\">65 anni\"\n";
}

}  // namespace summary_test
