/*
 * Converts between TDateTime day counts and calendar dates and times, with the clock that says
 * what now is. Dates go through a count of days since 1970-01-01 and are shifted by kUnixEpochDay
 * into TDateTime days. Encoding validates first and answers nothing on a bad date or time;
 * decode_date refuses values outside years 1 to 9999. now answers the fixed moment while one is
 * set, else the system's local time.
 */
#include "platform/clock.h"

#include <cmath>
#include <ctime>

namespace platform {
namespace {

// Day counts of TDateTime start on 30 December 1899, 25569 days before 1970-01-01.
constexpr long kUnixEpochDay = 25569;
// Equal to encode_date(1, 1, 1) and encode_date(9999, 12, 31); decode_date and day_of_week refuse
// day counts outside them.
constexpr long kMinDay = -693593;  // 1 January 0001
constexpr long kMaxDay = 2958465;  // 31 December 9999
constexpr double kMillisecondsPerDay = 86400000.0;

// Set by set_fixed_clock and cleared by use_system_clock; while it holds a value, now and today
// never read the system clock.
std::optional<TDateTime> fixed_moment;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long days_from_civil(int year, int month, int day) {
  // Years begin in March, so a leap day falls at the end of its year. For 1970-01-01: y 1969, era
  // 4, year_of_era 369, day_of_year 306, day_of_era 135080; 584388 + 135080 - 719468 = 0.
  const long y = month <= 2 ? year - 1 : year;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long year_of_era = y - era * 400;
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

DateParts civil_from_days(long days) {
  // The inverse shift moves day 0 to 1 March of year 0, the start of an era; the era division
  // rounds down for negative days.
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  const long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long mp = (5 * day_of_year + 2) / 153;
  DateParts parts;
  parts.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  parts.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  parts.year = static_cast<int>(year_of_era + era * 400 + (parts.month <= 2 ? 1 : 0));
  return parts;
}

TDateTime system_now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  const TDateTime day =
      encode_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0);
  // tm_sec can be 60 in a leap second, which encode_time would refuse.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  return day +
         encode_time(local.tm_hour, local.tm_min, second, static_cast<int>(ts.tv_nsec / 1000000))
             .value_or(0);
}

}  // namespace

TDateTime now() {
  return fixed_moment ? *fixed_moment : system_now();
}

TDateTime today() {
  return std::trunc(now());
}

void set_fixed_clock(TDateTime moment) {
  fixed_moment = moment;
}

void use_system_clock() {
  fixed_moment.reset();
}

bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool is_valid_date(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

bool is_valid_time(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000;
}

std::optional<TDateTime> encode_date(int year, int month, int day) {
  if (!is_valid_date(year, month, day))
    return std::nullopt;
  return static_cast<TDateTime>(days_from_civil(year, month, day) + kUnixEpochDay);
}

std::optional<TDateTime> encode_time(int hour, int minute, int second, int millisecond) {
  if (!is_valid_time(hour, minute, second, millisecond))
    return std::nullopt;
  const long ms = ((hour * 60L + minute) * 60L + second) * 1000L + millisecond;
  return static_cast<TDateTime>(ms) / kMillisecondsPerDay;
}

std::optional<DateParts> decode_date(TDateTime moment) {
  if (!std::isfinite(moment))
    return std::nullopt;
  const double whole = std::trunc(moment);
  if (whole < kMinDay || whole > kMaxDay)
    return std::nullopt;
  return civil_from_days(static_cast<long>(whole) - kUnixEpochDay);
}

TimeParts decode_time(TDateTime moment) {
  TimeParts parts;
  if (!std::isfinite(moment))
    return parts;
  // The fraction is taken as a distance from midnight: for -1.25, trunc gives -1 and fabs(-0.25)
  // gives 0.25, that is 6:00.
  double ms = std::round(std::fabs(moment - std::trunc(moment)) * kMillisecondsPerDay);
  // A fraction that rounds up to a whole day stays at 23:59:59.999 instead of rolling into hour
  // 24.
  if (ms >= kMillisecondsPerDay)
    ms = kMillisecondsPerDay - 1;
  long rest = static_cast<long>(ms);
  parts.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  parts.second = static_cast<int>(rest % 60);
  rest /= 60;
  parts.minute = static_cast<int>(rest % 60);
  parts.hour = static_cast<int>(rest / 60);
  return parts;
}

int day_of_week(TDateTime moment) {
  if (!decode_date(moment))
    return 0;
  const long days = static_cast<long>(std::trunc(moment)) - kUnixEpochDay;  // 0 was a Thursday
  // Day 0 gives (0+4)%7+1 = 5, Thursday; the second modulo keeps negative days in range:
  // 1969-12-31 is -1, giving 4, Wednesday.
  return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

}  // namespace platform
