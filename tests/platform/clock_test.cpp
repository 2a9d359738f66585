// The clock: day counts encoded and decoded across the calendar, dates
// outside it refused, the time of day, and the fixed clock of the tests.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

TEST(ClockTest, EncodesAndDecodesDays) {
  struct Case {
    int year, month, day;
    double serial;
  };
  const Case cases[] = {
      {1899, 12, 30, 0},   {1899, 12, 29, -1},      {1900, 1, 1, 2},      {1900, 3, 1, 61},
      {1970, 1, 1, 25569}, {2000, 2, 29, 36585},    {2024, 2, 29, 45351}, {2024, 12, 31, 45657},
      {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_date(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month;
    // 18:00 of that day: before 1899 the fraction is subtracted from the day.
    const std::optional<DateParts> parts = decode_date(c.serial + (c.serial < 0 ? -0.75 : 0.75));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->year, c.year);
    EXPECT_EQ(parts->month, c.month);
    EXPECT_EQ(parts->day, c.day);
  }
}

TEST(ClockTest, RefusesDatesOutsideTheCalendar) {
  const int invalid[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31},
                            {2024, 13, 1}, {2024, 0, 1},  {2024, 1, 0},
                            {0, 1, 1},     {10000, 1, 1}, {-5, 1, 1}};
  for (const auto& d : invalid) {
    EXPECT_EQ(encode_date(d[0], d[1], d[2]), std::nullopt) << d[0] << "-" << d[1] << "-" << d[2];
  }
  for (double bad :
       {-693594.0, 2958466.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_EQ(decode_date(bad), std::nullopt) << bad;
    EXPECT_EQ(day_of_week(bad), 0);
  }
}

TEST(ClockTest, DaysRoundTripAcrossTheCalendar) {
  constexpr long kStep = 13;  // visits every day of the month and of the week
  int previous_weekday = day_of_week(-693593.0);
  ASSERT_EQ(previous_weekday, 2);  // 1 January 0001 was a Monday
  for (long serial = -693593 + kStep; serial <= 2958465; serial += kStep) {
    const std::optional<DateParts> parts = decode_date(static_cast<double>(serial));
    ASSERT_TRUE(parts.has_value()) << serial;
    ASSERT_EQ(encode_date(parts->year, parts->month, parts->day), static_cast<double>(serial));
    const int weekday = day_of_week(static_cast<double>(serial));
    ASSERT_EQ(weekday, (previous_weekday - 1 + kStep) % 7 + 1) << serial;
    previous_weekday = weekday;
  }
}

TEST(ClockTest, TimeOfDay) {
  EXPECT_EQ(encode_time(12, 0, 0), 0.5);
  EXPECT_EQ(encode_time(24, 0, 0), std::nullopt);
  EXPECT_EQ(encode_time(10, 60, 0), std::nullopt);
  const double moment = *encode_date(2024, 2, 29) + *encode_time(13, 5, 9, 250);
  const TimeParts time = decode_time(moment);
  EXPECT_EQ(time.hour, 13);
  EXPECT_EQ(time.minute, 5);
  EXPECT_EQ(time.second, 9);
  EXPECT_EQ(time.millisecond, 250);
  // Before 1899 the fraction still counts forward from midnight.
  const TimeParts early = decode_time(-1.25);
  EXPECT_EQ(early.hour, 6);
  EXPECT_EQ(decode_date(-1.25)->day, 29);
  EXPECT_EQ(day_of_week(*encode_date(2024, 2, 29)), 5);  // a Thursday
}

TEST(ClockTest, TestsCanFixTheClock) {
  const double moment = *encode_date(2024, 10, 15) + 0.4;
  {
    FixedClock fixed(moment);
    EXPECT_EQ(now(), moment);
    EXPECT_EQ(today(), *encode_date(2024, 10, 15));
  }
  // The system clock is back: it is well after the fixed moment.
  EXPECT_GT(today(), *encode_date(2025, 1, 1));
  EXPECT_LT(now() - today(), 1.0);
}

}  // namespace
}  // namespace platform
