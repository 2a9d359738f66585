// The main window on a small host database built for each case, with a
// desktop that notes what the window showed each time the run let events be
// processed, and helpers that read the run's rows by vaccination id.
#ifndef VACCINAZIONI_TESTS_EXTRACTION_EXTRACTION_FIXTURE_H_
#define VACCINAZIONI_TESTS_EXTRACTION_EXTRACTION_FIXTURE_H_

#include <functional>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "window/main_window_fixture.h"

namespace extraction_test {

// What the window showed when events were processed.
struct Moment {
  std::string caption;  // of btn_Carica
  bool wait_cursor;
  bool input_locked;
};

// Notes a Moment at each processing of events, then runs the test's hook.
class ProgressDesktop : public platform::ScriptedDesktop {
 public:
  std::function<Moment()> observe;
  std::function<void()> hook;
  std::vector<Moment> moments;

  bool process_events() override;
};

// Doctor "rossi" (U000001, region "130") and his fiscal code.
inline constexpr const char* kDoctorId = "U000001";
inline constexpr const char* kDoctorFiscalCode = "RSSMRA60A01G482X";
// Another doctor, "bianchi", who also vaccinates.
inline constexpr const char* kOtherId = "U000002";
inline constexpr const char* kOtherFiscalCode = "BNCLRA70B41F205Z";

// The default period of the cases: the 2015 influenza campaign.
inline constexpr const char* kFirstDay = "2015-09-01";
inline constexpr const char* kLastDay = "2016-01-31";

// `base` with the columns of `changes` replaced or added.
host_fixture::Row With(host_fixture::Row base, const host_fixture::Row& changes);

// The value of a column of a row; "" when it is not there.
std::string ValueOf(const host_fixture::Row& row, const std::string& column);

class ExtractionTest : public main_test::MainWindowTest {
 protected:
  ExtractionTest();

  // A patient of rossi in care since 2000, born in 1950, with `changes`.
  host_fixture::Row add_patient(const std::string& id, const host_fixture::Row& changes = {});
  // An influenza vaccination ("0005") performed by rossi, supplied by the
  // local health authority, with `changes`.
  host_fixture::Row add_vaccination(const std::string& id, const std::string& patient,
                                    const std::string& date, const host_fixture::Row& changes = {});

  // Starts the window as `login` with the period kFirstDay to kLastDay.
  void start_in_period(const std::string& login = "rossi");

  // The vaccination ids of the rows of ClientDSVaccini, in table order.
  std::vector<std::string> kept_ids() const;
  // The text of a field of the row of a vaccination; "<none>" without such a row.
  std::string field(const std::string& vaccination_id, const std::string& name) const;
  // Every row's display texts, in table order.
  std::vector<std::vector<std::string>> table_texts() const;

  // A date of the host as the table holds it.
  static platform::TDateTime day(const std::string& host_date);

  ProgressDesktop events_;
};

}  // namespace extraction_test

#endif  // VACCINAZIONI_TESTS_EXTRACTION_EXTRACTION_FIXTURE_H_
