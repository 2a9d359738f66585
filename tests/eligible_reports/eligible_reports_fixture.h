// The eligible reports' tests: a main window started on a small host
// installation (main_window_fixture.h) with the eligible style sheet
// installed, PazientiDS filled as an eligible run fills it, a scripted FO
// engine, and every workbook read back by xlrd, an independent reader.
#ifndef VACCINAZIONI_TESTS_ELIGIBLE_REPORTS_ELIGIBLE_REPORTS_FIXTURE_H_
#define VACCINAZIONI_TESTS_ELIGIBLE_REPORTS_ELIGIBLE_REPORTS_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

#include "campaign/vaccine_kinds.h"
#include "platform/scripted_fo_engine.h"
#include "support/xlrd_workbook.h"
#include "support/xml_outline.h"
#include "window/main_window_fixture.h"

namespace eligible_reports_test {

inline constexpr const char* kDoctorCF = "RSSMRA60A01G482X";
inline constexpr const char* kXmlFile = "RSSMRA60A01G482X_Vaccinabili.xml";

// Field name and text of a PazientiDS row; "DataNascita" as "yyyy-mm-dd".
using Fields = std::vector<std::pair<std::string, std::string>>;

// Workbooks as xlrd reads them.
using test_support::ReadWithXlrd;
using test_support::XlsBook;
using test_support::XlsSheet;

class EligibleReportsTest : public main_test::MainWindowTest {
 protected:
  EligibleReportsTest();

  // Logs in as `login`, clicks the kind's radio and leaves the window as an
  // eligible run of that kind leaves it (the band table loaded with the
  // cohort typed in edt_coorte1, the eligible grid in front, its buttons
  // enabled) with no patient yet.
  void open(TTipoVaccino kind = tvInfluenza, const std::string& login = "rossi",
            const std::string& cohort = "");

  // Appends a row as the eligible run does (FNumPazienti counts it).
  void add_row(const Fields& fields);
  // A patient known only by fiscal code, category and band.
  void add_eligible(const std::string& codice_fiscale, const std::string& cat,
                    const std::string& fascia);

  // Installs the scripted engine in the window, which owns it.
  platform::ScriptedFOEngine& script_engine();

  // The installation directory and a file in it.
  std::string in_installation(const std::string& name) const;
  // Names in the installation directory, hidden ones included.
  std::vector<std::string> installation_listing() const;

  platform::ScriptedFOEngine* engine_ = nullptr;
};

// The document of an XML file as test_support::Outline shows it.
using test_support::Outline;

// The whole content of a file, "" when it cannot be read.
std::string FileText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

}  // namespace eligible_reports_test

#endif  // VACCINAZIONI_TESTS_ELIGIBLE_REPORTS_ELIGIBLE_REPORTS_FIXTURE_H_
