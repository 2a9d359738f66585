// Dates and times as day counts, and the clock that says what "today" and
// "now" are.
//
// A TDateTime is a double: the whole part counts days since 30 December 1899,
// the fraction is the time of day (0.5 is noon). 0 means "no date" everywhere
// in the program. Before 1899 the whole part is negative and the fraction
// still counts forward from midnight (-1.25 is 29 December 1899, 6:00).
//
// The clock reads the system's local time unless a test has fixed it.
#ifndef VACCINAZIONI_PLATFORM_CLOCK_H_
#define VACCINAZIONI_PLATFORM_CLOCK_H_

#include <optional>

namespace platform {

using TDateTime = double;

struct DateParts {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

struct TimeParts {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The current local date and time, or the fixed moment a test set.
TDateTime now();

// The whole day of now(), at 0:00.
TDateTime today();

// Fixes the clock at a moment (tests); until use_system_clock, now() answers it.
void set_fixed_clock(TDateTime moment);
void use_system_clock();

// Fixes the clock for the life of the object, then gives the system clock back.
class FixedClock {
 public:
  explicit FixedClock(TDateTime moment) { set_fixed_clock(moment); }
  ~FixedClock() { use_system_clock(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

// Calendar rules of the proleptic Gregorian calendar, years 1 to 9999.
bool is_leap_year(int year);
int days_in_month(int year, int month);  // 0 for a month outside 1..12
bool is_valid_date(int year, int month, int day);
bool is_valid_time(int hour, int minute, int second, int millisecond);

// The day at 0:00; nothing when the date is not valid.
std::optional<TDateTime> encode_date(int year, int month, int day);

// The fraction of a day; nothing when the time is not valid (hour 0..23, ...).
std::optional<TDateTime> encode_time(int hour, int minute, int second, int millisecond = 0);

// Year, month and day of the whole part; nothing outside years 1 to 9999 or
// for a value that is not a number.
std::optional<DateParts> decode_date(TDateTime moment);

// Time of day of the fraction, rounded to the millisecond.
TimeParts decode_time(TDateTime moment);

// Day of the week, 1 = Sunday to 7 = Saturday; 0 when decode_date fails.
int day_of_week(TDateTime moment);

}  // namespace platform

#endif  // VACCINAZIONI_PLATFORM_CLOCK_H_
