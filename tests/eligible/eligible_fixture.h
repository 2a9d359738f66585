// A main window on a small practice of doctor "rossi" for the eligible run:
// the program's clock and the server's today on 20 October 2015, the period
// from 31 August 2015 to 31 January 2016, patients added row by row, and a
// desktop that can look at the window each time the run lets events be
// processed.
#ifndef VACCINAZIONI_TESTS_ELIGIBLE_ELIGIBLE_FIXTURE_H_
#define VACCINAZIONI_TESTS_ELIGIBLE_ELIGIBLE_FIXTURE_H_

#include <functional>
#include <map>
#include <string>

#include "form/command_result.h"
#include "host/host_fixture.h"
#include "platform/scripted_desktop.h"
#include "window/main_window_fixture.h"

namespace eligible_test {

inline constexpr const char* kToday = "2015-10-20";
inline constexpr const char* kPeriodEnd = "2016-01-31";
// The identity of the logged-in doctor, which no patient row may carry.
inline constexpr const char* kDoctorFiscalCode = "RSSMRA60A01G482X";

// A scripted desktop that also runs a hook whenever events are processed.
class WatchingDesktop : public platform::ScriptedDesktop {
 public:
  bool process_events() override;
  std::function<void()> on_events;
};

class EligibleTest : public main_test::MainWindowTest {
 protected:
  EligibleTest();

  // The text of a day counted from today ("yyyy-mm-dd"); negative is before.
  static std::string day(int days_from_today);

  // A patient of rossi in care since 2000, convention "S", a woman born on
  // 15 March 1980 with a full address; `fields` replace or add columns.
  void add_host_patient(const std::string& id, const host_fixture::Row& fields = {});
  void add_exemption(const std::string& id, const std::string& code, const std::string& start = "",
                     const std::string& expiry = "");
  void add_problem(const std::string& id, const std::string& icd9, const std::string& name,
                   const std::string& start = "2010-01-01", const std::string& end = "");
  void add_occupation(const std::string& id, const std::string& result,
                      const std::string& date = "2014-05-01");
  void add_vaccination(const std::string& id, const std::string& code, const std::string& date,
                       const host_fixture::Row& fields = {});

  // Starts the window as rossi, selects the kind (its radio click) and sets
  // the period's end.
  void open(TTipoVaccino kind = tvInfluenza);
  // "Vaccinabili".
  TCommandResult run();

  // The position of the row with this fiscal code in PazientiDS, -1 when none.
  int row_of(const std::string& codice_fiscale) const;
  std::string text(int row, const char* field) const;
  // The fiscal codes of PazientiDS in the order of the rows added.
  std::string fiscal_codes_in_order_added() const;
  // The columns of a patient as the database holds them.
  std::map<std::string, std::string> stored_patient(const std::string& id) const;

  // The fiscal code that add_host_patient gives a patient id.
  static std::string fiscal_code_of(const std::string& id);

  WatchingDesktop screen_;
  int next_vaccination_ = 1;
};

}  // namespace eligible_test

#endif  // VACCINAZIONI_TESTS_ELIGIBLE_ELIGIBLE_FIXTURE_H_
