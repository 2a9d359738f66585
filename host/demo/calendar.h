// Calendar dates of the demo practice: whole days, written "yyyy-mm-dd" as the
// host stores them.
#ifndef VACCINAZIONI_HOST_DEMO_CALENDAR_H_
#define VACCINAZIONI_HOST_DEMO_CALENDAR_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

using Date = std::chrono::sys_days;

Date make_date(int year, int month, int day);

// "yyyy-mm-dd" to a date; nothing for any other text or an impossible date.
std::optional<Date> parse_date(std::string_view text);

std::string format_date(Date date);

int year_of(Date date);
int month_of(Date date);
int day_of(Date date);

// Completed years of someone born on birth, on the day at.
int age_on(Date birth, Date at);

// The same day and month n years later (29 February becomes 28 February).
Date add_years(Date date, int years);

// Today in the local time zone.
Date today();

}  // namespace demo

#endif  // VACCINAZIONI_HOST_DEMO_CALENDAR_H_
