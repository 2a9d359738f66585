// The demo practice in memory: the staff, the patients and their clinical and
// vaccination records, generated from a seed and a reference date. The same
// options and municipalities always give the same practice.
#ifndef VACCINAZIONI_HOST_DEMO_PRACTICE_H_
#define VACCINAZIONI_HOST_DEMO_PRACTICE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demo/calendar.h"
#include "demo/municipalities.h"

namespace demo {

struct PracticeOptions {
  std::uint64_t seed = 1;
  Date reference = make_date(2025, 1, 15);  // "today" of the practice
  int patients = 1500;
};

// A user of the host; every user also performs vaccinations.
struct StaffMember {
  std::string user_id;  // 7 characters
  std::string login;
  std::string password;    // in clear only here; the database keeps its hash
  std::string tipo_zorva;  // "T" titolare, "S" substitute, "I" nurse
  std::string name, surname;
  char sex = 'M';
  Date birth{};
  std::string birthplace;  // cadastral code
  std::string fiscal_code;
  std::string regional_code;  // the doctor's regional code
  std::string asl;
  std::string region;  // "130"
};

// Positions in Practice::staff.
inline constexpr std::size_t kTitolare = 0;
inline constexpr std::size_t kSubstitute = 1;
inline constexpr std::size_t kColleague = 2;
inline constexpr std::size_t kNurse = 3;
inline constexpr std::size_t kHomeNurse = 4;

struct Address {
  std::string municipality, cap, province, istat;
};

struct Patient {
  std::string id;
  std::string titolare;  // user id of the patient's doctor
  std::string surname, name;
  char sex = 'M';
  Date birth{};
  std::string birthplace;  // cadastral code, "Z..." abroad
  std::string fiscal_code;
  Address residence, domicile;
  std::string street, house_number;
  std::string phone, mobile, email;
  Date chosen{};  // in the doctor's care from this day
  std::optional<Date> revoked, died;
  std::string convention = "S";
  bool birth_unknown = false;  // the host holds no birth date
};

struct Exemption {
  std::size_t patient;
  std::string code;
  std::optional<Date> start, expiry;
};

struct Problem {
  std::size_t patient;
  std::string icd9, name;
  std::optional<Date> start, end;
};

struct Assessment {
  std::size_t patient;
  std::string code;
  Date date;
  std::string result;
};

// The codes of the place of execution (luogo_esecuzione, host/schema.sql).
inline constexpr char kNotPerformed = '0';
inline constexpr char kSurgery = '1';
inline constexpr char kAtHome = '2';
inline constexpr char kCareHome = '3';
inline constexpr char kNotPerformedOld = '4';  // as older records have it
inline constexpr char kElsewhere = '5';

struct Vaccination {
  std::string id;
  std::size_t patient;
  std::string code;  // host vaccine code
  Date date;
  bool planned = false;
  std::string refusal;  // refusal code; not empty marks the record refused ("X")
  std::string lot;
  std::optional<Date> expiry;
  int dose = 1;
  std::string category;  // host risk category, "" when none
  std::string note;
  std::string performer;        // user id
  char place = kSurgery;        // luogo_esecuzione: one of the codes above
  std::string supplied_by_asl;  // "S", "N" or ""; a few "si", "1" or "true"
  std::string flags;            // of a record not refused: "" or a stray "x", which is no refusal
};

// A professional who vaccinates without a login; ids of other lengths than
// the users' 7 characters.
struct Professional {
  std::string user_id;
  std::string fiscal_code;
  std::string surname, name;
};

struct Practice {
  PracticeOptions options;
  std::vector<StaffMember> staff;
  std::vector<Patient> patients;
  std::vector<Exemption> exemptions;
  std::vector<Problem> problems;
  std::vector<Assessment> assessments;
  std::vector<Vaccination> vaccinations;
  std::vector<Professional> professionals;  // besides the staff
};

// What the vaccination campaigns need to know of a patient's history.
struct PatientTraits {
  std::string risk_category;      // host category of an active chronic condition, "" none
  std::vector<Date> pregnancies;  // first day of each pregnancy, current or past
  std::string occupation;         // latest result of the occupation assessment, "" none
};

Practice generate_practice(const PracticeOptions& options,
                           const std::vector<Municipality>& municipalities);

// The first influenza campaign year of the three that lead up to the reference
// date; a campaign year runs from 1 September to 31 August.
int first_campaign_year(Date reference);

// In the doctor's care on the day: chosen on or before it, not revoked or dead on or before it.
bool in_care(const Patient& patient, Date day);

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_PRACTICE_H_
