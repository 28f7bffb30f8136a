/*
 * Checks the Visual Basic style date functions against ISO texts and serial numbers, in which the
 * whole part counts days from 1899-12-30 and the fraction gives the time of day. Iso turns the
 * expected texts into dates, and ErrorOf yields the error number to compare when a call must fail.
 * Where a result depends on the current day, a FixedClock pins it first. Where dates are read or
 * written in the regional form, a ScopedRegional is held, since the conversions take the short
 * date pattern from state set outside their arguments.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "platform_test_helpers.h"
#include "test_support.h"

using platform_testing::Argentina;
using platform_testing::ScopedRegional;

using platform_testing::ErrorOf;

namespace {

// A text that does not parse marks the test as failed but still returns a default date, so the
// remaining checks run and the message names the bad text.
vb::Date Iso(const char* text) {
  const auto d = vb::Date::FromIso(QString::fromLatin1(text));
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(vb::Date());
}

}  // namespace

// Months and days outside their range carry into the next unit, and zero means the one before the
// first. Month -11 of 2003 counts back from month 0, December 2002, to January 2002. Day 365 from
// 1 December 2003 adds 364 days and lands on 2004-11-29. Two-digit years turn over between 29,
// read as 2029, and 30, read as 1930.
TEST(VbDateTime, DateSerialCarriesOverAndReadsTwoDigitYears) {
  struct Case {
    int y, m, d;
    const char* iso;
  } cases[] = {
      {2003, 14, 1, "2004-02-01"},  {2004, 2, 30, "2004-03-01"}, {2004, 3, 0, "2004-02-29"},
      {2003, 0, 1, "2002-12-01"},   {2003, -11, 1, "2002-01-01"}, {2004, 1, -1, "2003-12-30"},
      {5, 1, 1, "2005-01-01"},      {29, 1, 1, "2029-01-01"},     {30, 1, 1, "1930-01-01"},
      {99, 12, 31, "1999-12-31"},   {1899, 12, 30, "1899-12-30"}, {2003, 12, 365, "2004-11-29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iso);
    EXPECT_EQ(vb::DateSerial(c.y, c.m, c.d).toIso(), QString::fromLatin1(c.iso));
  }
  EXPECT_TRUE(vb::DateSerial(1899, 12, 30).IsZero());
  EXPECT_EQ(ErrorOf([] { vb::DateSerial(10000, 1, 1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::TimeSerial(8, 30, 0).toIso(), QStringLiteral("1899-12-30 08:30:00"));
  // Hours past 24 carry into the day part: 25 hours is one day and one hour, which falls on the
  // day after the zero date.
  EXPECT_EQ(vb::TimeSerial(25, 0, 0).toIso(), QStringLiteral("1899-12-31 01:00:00"));
  EXPECT_EQ(vb::TimeSerial(0, 90, 30).toIsoTime(), QStringLiteral("01:30:30"));
}

TEST(VbDateTime, ZeroDateLiesBelowEveryDateTheProgramKeeps) {
  const testing_support::FixedClock clock(Iso("2003-05-15 09:00:00"));
  EXPECT_LT(vb::Date::Zero(), vb::DateSerial(1900, 1, 1));
  // The year 30 is read as 1930, the earliest year a two-digit entry can give, so even that stays
  // above zero.
  EXPECT_LT(vb::Date::Zero(), vb::DateSerial(30, 1, 1));
  EXPECT_LT(vb::Date::Zero(), vb::Today());
  EXPECT_EQ(vb::Today().toIso(), QStringLiteral("2003-05-15"));
  EXPECT_EQ(vb::Now().toIso(), QStringLiteral("2003-05-15 09:00:00"));
}

TEST(VbDateTime, PartsOfADate) {
  const vb::Date d = Iso("2004-03-15 18:05:09");  // a Monday
  EXPECT_EQ(vb::Year(d), 2004);
  EXPECT_EQ(vb::Month(d), 3);
  EXPECT_EQ(vb::Day(d), 15);
  EXPECT_EQ(vb::Hour(d), 18);
  EXPECT_EQ(vb::Minute(d), 5);
  EXPECT_EQ(vb::Second(d), 9);
  EXPECT_EQ(vb::Weekday(d), 2);
  EXPECT_EQ(vb::Weekday(d, vb::vbMonday), 1);
  EXPECT_EQ(vb::Weekday(Iso("2004-01-04")), 1);  // Sunday
  EXPECT_EQ(vb::Weekday(Iso("2004-01-03")), 7);
  // In a negative serial the whole part picks the day and the size of the fraction gives the time.
  // So -1.25 is 1899-12-29 at 06:00, not 18:00 as plain subtraction from the zero date would give.
  EXPECT_EQ(vb::Year(vb::Date(-1.25)), 1899);
  EXPECT_EQ(vb::Hour(vb::Date(-1.25)), 6);
}

TEST(VbDateTime, DateAddByInterval) {
  // The 31st is chosen so that month steps must clip to the last day of a shorter month: one month
  // on gives 29 February, one quarter on gives 30 April. Fractional counts round to a whole number
  // with halves going to the even one, so 1.5 and 2.5 days both add two. The intervals y and w add
  // days just as d does, and letter case is ignored.
  const vb::Date base = Iso("2004-01-31 10:00:00");
  struct Case {
    const char* interval;
    double number;
    const char* iso;
  } cases[] = {
      {"m", 1, "2004-02-29 10:00:00"},  {"m", 13, "2005-02-28 10:00:00"}, {"yyyy", -1, "2003-01-31 10:00:00"},
      {"q", 1, "2004-04-30 10:00:00"},  {"d", 1.5, "2004-02-02 10:00:00"}, {"d", 2.5, "2004-02-02 10:00:00"},
      {"y", -31, "2003-12-31 10:00:00"}, {"w", 1, "2004-02-01 10:00:00"}, {"ww", 1, "2004-02-07 10:00:00"},
      {"h", 15, "2004-02-01 01:00:00"}, {"n", -601, "2004-01-30 23:59:00"}, {"s", 30, "2004-01-31 10:00:30"},
      {"M", 0, "2004-01-31 10:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.number));
    EXPECT_EQ(vb::DateAdd(QString::fromLatin1(c.interval), c.number, base).toIso(), QString::fromLatin1(c.iso));
  }
  // Across the zero date the serial keeps counting the time forward.
  EXPECT_DOUBLE_EQ(vb::DateAdd(QStringLiteral("d"), -1, vb::Date::Zero()).serial, -1.0);
  // Six hours before zero is 18:00 on the previous day, stored as day -1 with fraction 0.75, hence
  // -1.75 instead of -0.25.
  EXPECT_DOUBLE_EQ(vb::DateAdd(QStringLiteral("h"), -6, vb::Date::Zero()).serial, -1.75);
  EXPECT_EQ(ErrorOf([&] { vb::DateAdd(QStringLiteral("x"), 1, base); }), vb::err::InvalidProcedureCall);
}

// The count is of calendar boundaries crossed, not of elapsed time: two hours across midnight make
// one day. From 2003-05-15 to 2002-05-16 is -12 months although a day is lacking. For ww the
// boundary is the start of a Sunday, while w counts full spans of seven days, so the 13 days from
// 1 to 14 January give 1.
TEST(VbDateTime, DateDiffCountsBoundaries) {
  struct Case {
    const char* interval;
    const char* from;
    const char* to;
    qint64 count;
  } cases[] = {
      {"d", "2004-01-31 23:00:00", "2004-02-01 01:00:00", 1},
      {"d", "2004-02-01", "2004-01-01", -31},
      {"yyyy", "2003-12-31", "2004-01-01", 1},
      {"m", "2004-01-31", "2004-02-01", 1},
      {"m", "2003-05-15", "2002-05-16", -12},
      {"q", "2004-03-31", "2004-04-01", 1},
      {"h", "2004-01-01 01:59:00", "2004-01-01 02:01:00", 1},
      {"n", "2004-01-01 01:59:59", "2004-01-01 02:00:00", 1},
      {"s", "1899-12-30", "1899-12-30 00:01:00", 60},
      {"ww", "2004-01-03", "2004-01-04", 1},  // Saturday to Sunday
      {"ww", "2004-01-04", "2004-01-10", 0},  // Sunday to Saturday
      {"w", "2004-01-01", "2004-01-14", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.interval) + " " + c.from + " " + c.to);
    EXPECT_EQ(vb::DateDiff(QString::fromLatin1(c.interval), Iso(c.from), Iso(c.to)), c.count);
  }
}

TEST(VbDateTime, DateTextsAreReadInTheShortDateOrder) {
  // The text 12/03 carries no year and takes it from the clock, so the expected 2003 holds only
  // while the clock is fixed.
  const testing_support::FixedClock clock(Iso("2003-05-15"));
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
  struct Case {
    const char* text;
    const char* iso;  // nullptr: not a date
  } cases[] = {
      {"15/03/04", "2004-03-15"},
      {"15/03/2004", "2004-03-15"},
      {" 15/3/29 ", "2029-03-15"},
      {"15/3/30", "1930-03-15"},
      {"1/1/00", "2000-01-01"},
      {"15-03-04", "2004-03-15"},
      {"15.03.04", "2004-03-15"},
      {"12/03", "2003-03-12"},
      {"2004-03-15", "2004-03-15"},
      {"2004-03-15T08:30:00", "2004-03-15 08:30:00"},
      {"15/03/2004 08:30:15", "2004-03-15 08:30:15"},
      {"08:30", "1899-12-30 08:30:00"},
      {"31/02/05", nullptr},
      {"29/02/03", nullptr},
      {"32/01/04", nullptr},
      {"00/01/04", nullptr},
      {"15/13/04", nullptr},
      {"12/03/", nullptr},
      {"__/__/__", nullptr},
      {"25:00", nullptr},
      {"15/03/04 x", nullptr},
      {"abc", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QVariant text(QString::fromLatin1(c.text));
    const auto d = vb::ParseDateText(text.toString());
    // IsDate, CDate and ParseDateText must agree on each text: what one accepts the others accept,
    // and a refused text makes CDate raise a type mismatch.
    EXPECT_EQ(vb::IsDate(text), c.iso != nullptr);
    if (c.iso) {
      ASSERT_TRUE(d.has_value());
      EXPECT_EQ(d->toIso(), QString::fromLatin1(c.iso));
      EXPECT_EQ(vb::CDate(text), *d);
    } else {
      EXPECT_FALSE(d.has_value());
      EXPECT_EQ(ErrorOf([&] { vb::CDate(text); }), vb::err::TypeMismatch);
    }
  }
  // Once the pattern puts the month first, 15/03/2004 is refused, not reread with day and month
  // swapped.
  platform::SetShortDatePattern(QStringLiteral("MM/dd/yyyy"));
  EXPECT_EQ(vb::ParseDateText(QStringLiteral("03/15/2004"))->toIso(), QStringLiteral("2004-03-15"));
  EXPECT_FALSE(vb::ParseDateText(QStringLiteral("15/03/2004")).has_value());

  EXPECT_EQ(vb::CDate(QVariant(38061)), vb::Date(38061));
  EXPECT_TRUE(vb::CDate(vb::Empty()).IsZero());
  // A plain number converts with CDate yet does not count as a date for IsDate; a variant that
  // holds a vb::Date does.
  EXPECT_FALSE(vb::IsDate(QVariant(38061)));
  EXPECT_TRUE(vb::IsDate(QVariant::fromValue(vb::Date(5))));
  EXPECT_EQ(ErrorOf([] { vb::CDate(QVariant(1e7)); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::CDate(vb::Null()); }), vb::err::InvalidUseOfNull);
}

TEST(VbDateTime, DatesAreWrittenInTheShortDatePattern) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yyyy"));
  // The parts of the serial decide what is written: a whole number gives the date alone, a pure
  // fraction the time alone, and both parts give both. Zero has no day to show and comes out as
  // midnight.
  struct Case {
    double serial;
    const char* text;
  } cases[] = {
      {38061, "15/03/2004"}, {38061.75, "15/03/2004 18:00:00"}, {0.5, "12:00:00"}, {0, "00:00:00"}, {1, "31/12/1899"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vb::CStr(vb::Date(c.serial)), QString::fromLatin1(c.text));
    EXPECT_EQ(vb::CStr(QVariant::fromValue(vb::Date(c.serial))), QString::fromLatin1(c.text));
  }
  platform::SetShortDatePattern(QStringLiteral("d/M/yy"));
  EXPECT_EQ(vb::DateText(vb::Date(38061)), QStringLiteral("15/3/04"));
  EXPECT_EQ(platform::ShortDatePattern(), QStringLiteral("d/M/yy"));
}

// Serials outside 1/1/100 to 31/12/9999, and values that are no number,
// raise the overflow error wherever they become a day or a time.
TEST(VbDateTime, SerialsOutOfTheRangeOfDatesOverflow) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yyyy"));
  // The last valid day is 2958465 and the first is -657434, so 2958466 and -657435 are the nearest
  // whole serials outside. The huge values and NaN do not fit an integer type, and converting such
  // a double is undefined in C++, so the range has to be tested on the double.
  const double outside[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e48, 3e6, 2958466.0, -657435.0, 9.3e18};
  for (double serial : outside) {
    SCOPED_TRACE(serial);
    // Building the date from a bad serial does not raise; the error comes when the value is turned
    // into a day, a time or a text.
    const vb::Date d(serial);
    EXPECT_EQ(ErrorOf([&] { vb::CDate(QVariant(serial)); }), vb::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { d.toQDate(); }), vb::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { d.toIso(); }), vb::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { vb::Year(d); }), vb::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { vb::CStr(d); }), vb::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { vb::Format(serial, QStringLiteral("dd/mm/yyyy")); }), vb::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { vb::Format(QVariant(serial), QStringLiteral("dd/mm/yyyy")); }), vb::err::Overflow);
  }
  // The first and the last day are dates.
  EXPECT_EQ(vb::CStr(vb::CDate(QVariant(-657434.0))), QStringLiteral("01/01/0100"));
  EXPECT_EQ(vb::Format(2958465.5, QStringLiteral("dd/mm/yyyy hh:nn")), QStringLiteral("31/12/9999 12:00"));
  // This serial is numerically below the first day but still belongs to it, because the fraction
  // -0.5 means noon of day -657434.
  EXPECT_EQ(vb::Date(-657434.5).toIso(), QStringLiteral("0100-01-01 12:00:00"));
}

// The count is refused as an argument, with an invalid call error instead of an overflow.
// 4294967297 is 2 to the 32nd plus 1, which would pass as one month if it were cut to 32 bits
// before the test.
TEST(VbDateTime, CountsBeyondTheRangeOfDatesAreRefusedBeforeConversion) {
  const vb::Date d = Iso("2004-03-15");
  struct Case {
    const char* interval;
    double number;
  } cases[] = {{"d", 1e300}, {"d", -1e300}, {"s", 1e16}, {"m", 4294967297.0}, {"yyyy", 1e10},
               {"q", -3e9},  {"h", 1e15},   {"d", std::nan("")}, {"ww", 1e18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.number));
    EXPECT_EQ(ErrorOf([&] { vb::DateAdd(QString::fromLatin1(c.interval), c.number, d); }),
              vb::err::InvalidProcedureCall);
  }
  EXPECT_EQ(vb::DateAdd(QStringLiteral("m"), 1, d), Iso("2004-04-15"));
  EXPECT_EQ(vb::DateAdd(QStringLiteral("d"), -1, d), Iso("2004-03-14"));
  // The extreme integers make the carry itself overflow, for example month 13 added to the year
  // INT_MAX, so the arithmetic must not run in plain int unchecked.
  EXPECT_EQ(ErrorOf([] { vb::DateSerial(INT_MAX, 13, 1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::DateSerial(2000, INT_MIN, 1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::DateSerial(2000, 1, INT_MAX); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::DateSerial(2003, 14, 1), Iso("2004-02-01"));
}
