// The main window with the rows of a vaccination run in ClientDSVaccini, the
// style sheets of installation/xslt installed, and a scripted FO engine:
// what "Riepilogo..." works on.
#ifndef VACCINAZIONI_TESTS_SUMMARY_SUMMARY_FIXTURE_H_
#define VACCINAZIONI_TESTS_SUMMARY_SUMMARY_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "platform/scripted_fo_engine.h"
#include "support/xml_outline.h"
#include "window/main_window_fixture.h"

namespace summary_test {

// Field name and text of a vaccination row; "Data" and "DataNascita" are
// given as "yyyy-mm-dd".
using Fields = std::vector<std::pair<std::string, std::string>>;

class SummaryTest : public main_test::MainWindowTest {
 protected:
  SummaryTest();

  // Logs in as rossi and selects the kind as its radio does, with the
  // band table a run of that kind loads.
  void start_with_kind(TTipoVaccino kind);

  // Appends a row as the extraction does (FNumVaccinazioni counts it).
  void add_row(const Fields& fields);
  // A row of a grouped kind: vaccine, drug, category and band.
  void add_group_row(const std::string& tipo, const std::string& minsan, const std::string& farmaco,
                     const std::string& categoria, const std::string& fascia);

  // Installs the scripted engine in the window; it stays owned by the window.
  platform::ScriptedFOEngine& script_engine();

  // The installation's directory and a file in it.
  std::string in_installation(const std::string& name) const;

  platform::ScriptedFOEngine* engine_ = nullptr;
};

// The document of an XML file as test_support::Outline shows it.
using test_support::Outline;

// The text of a whole file ("" when it cannot be read).
std::string ReadFile(const std::string& file);
void WriteFile(const std::string& file, const std::string& text);

// The influenza bands as Outline shows them below <Fasce>, at depth 2 (Fasce being at depth 1).
std::string InfluenzaBandsOutline();

}  // namespace summary_test

#endif  // VACCINAZIONI_TESTS_SUMMARY_SUMMARY_FIXTURE_H_
