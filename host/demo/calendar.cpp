/*
 * Converts between Date day counts and civil year, month and day, reads and writes the
 * "YYYY-MM-DD" form, and derives ages and anniversaries; each field accessor recomputes the civil
 * date from the day count.
 */
#include "demo/calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace demo {
namespace {

std::chrono::year_month_day civil(Date date) {
  return std::chrono::year_month_day{date};
}

// Succeeds only when from_chars consumes the whole slice, so " 5" or "5x" fail; a leading '-'
// parses, but a negative month or day then fails ok().
bool read_number(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// No validation: for a valid year and month, an overlong day rolls over, so 2023, 2, 30 gives
// 2023-03-02.
Date make_date(int year, int month, int day) {
  return std::chrono::sys_days{std::chrono::year{year} / month / day};
}

std::optional<Date> parse_date(std::string_view text) {
  // A date with a day such as "2024-02-30" passes the shape test and the number reads, then fails
  // ok().
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  int year = 0, month = 0, day = 0;
  if (!read_number(text.substr(0, 4), year) || !read_number(text.substr(5, 2), month) ||
      !read_number(text.substr(8, 2), day)) {
    return std::nullopt;
  }
  std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month(month),
                                  std::chrono::day(day)};
  if (!ymd.ok())
    return std::nullopt;
  return std::chrono::sys_days{ymd};
}

std::string format_date(Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year_of(date), month_of(date), day_of(date));
  return text;
}

int year_of(Date date) {
  return static_cast<int>(civil(date).year());
}
int month_of(Date date) {
  return static_cast<int>(static_cast<unsigned>(civil(date).month()));
}
int day_of(Date date) {
  return static_cast<int>(static_cast<unsigned>(civil(date).day()));
}

// Birth 2000-03-15: on 2024-03-14 the age is 24 - 1 = 23, on 2024-03-15 it is 24.
int age_on(Date birth, Date at) {
  int age = year_of(at) - year_of(birth);
  if (month_of(at) < month_of(birth) ||
      (month_of(at) == month_of(birth) && day_of(at) < day_of(birth))) {
    --age;
  }
  return age;
}

Date add_years(Date date, int years) {
  auto ymd = civil(date) + std::chrono::years{years};
  // 2024-02-29 plus one year is 2025-02-29, which fails ok() and becomes 2025-02-28.
  if (!ymd.ok())
    ymd = ymd.year() / ymd.month() / std::chrono::last;
  return std::chrono::sys_days{ymd};
}

Date today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Uses the local time zone, so near midnight the date can differ from UTC.
  localtime_r(&now, &local);
  return make_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace demo
