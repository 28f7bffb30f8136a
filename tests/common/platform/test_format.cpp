/*
 * Checks vb::Format with number and date masks, on plain values and on variants. The regional
 * settings decide the separators, the names of months and days and the short date, so expected
 * texts in the Argentine form are compared while a ScopedRegional is alive.
 */
#include <gtest/gtest.h>

#include "common/platform/vb_format.h"
#include "common/platform/vb_variant.h"
#include "platform_test_helpers.h"

using platform_testing::Argentina;
using platform_testing::ScopedRegional;

// Exact halves go to the even digit, and the tie is judged on the decimal digits: 2.45 is stored
// slightly above the half and still gives 2.4. A value that rounds to zero loses its minus sign.
// Up to three sections, split by semicolons, serve positive, negative and zero values.
TEST(VbFormat, NumberMasks) {
  struct Case {
    double x;
    const char* mask;
    const char* point;  // "." locale
    const char* comma;  // "," locale ("." groups)
  } cases[] = {
      {7, "000", "007", "007"},
      {7, "0000", "0007", "0007"},
      {7, "00", "07", "07"},
      {123, "00", "123", "123"},
      {7, "##0", "7", "7"},
      {0, "##0", "0", "0"},
      {7, "###0", "7", "7"},
      {7, "#0", "7", "7"},
      {1234, "00000", "01234", "01234"},
      {12345678, "####00000000", "12345678", "12345678"},
      {-7, "000", "-007", "-007"},
      {2.5, "0.00", "2.50", "2,50"},
      {1.125, "0.00", "1.12", "1,12"},  // halves go to the even neighbour
      {0.375, "0.00", "0.38", "0,38"},
      {2.45, "0.0", "2.4", "2,4"},
      {2.5, "0", "2", "2"},
      {3.5, "0", "4", "4"},
      {-0.001, "0.00", "0.00", "0,00"},
      {1234567, "#,##0", "1,234,567", "1.234.567"},
      {999, "#,##0", "999", "999"},
      {-1234.5, "#,##0", "-1,234", "-1.234"},
      {1234567, "#,##0.00", "1,234,567.00", "1.234.567,00"},
      {0.256, "0%", "26%", "26%"},
      {0.125, "0.0%", "12.5%", "12,5%"},
      {0.5, "#.##", ".5", ",5"},
      {1, "#.##", "1.", "1,"},
      {1.5, "0.0#", "1.5", "1,5"},
      {1.257, "0.0#", "1.26", "1,26"},
      {1, "0.0#", "1.0", "1,0"},
      {5, "0 \"kg\"", "5 kg", "5 kg"},
      {5, "0 días", "5 días", "5 días"},
      {7, "\\#0", "#7", "#7"},
      {-5, "0;(0)", "(5)", "(5)"},
      {0, "0;(0);\"cero\"", "cero", "cero"},
      {3, "", "3", "3"},
      {2.5, "", "2.5", "2,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.x));
    const QString mask = QString::fromUtf8(c.mask);
    EXPECT_EQ(vb::Format(c.x, mask), QString::fromUtf8(c.point));
    // Lives until the end of this pass, so the next pass again expects the point form from the
    // line above.
    ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
    EXPECT_EQ(vb::Format(c.x, mask), QString::fromUtf8(c.comma));
  }
}

TEST(VbFormat, ValuesOfEveryKind) {
  EXPECT_EQ(vb::Format(QVariant(7), QStringLiteral("000")), QStringLiteral("007"));
  EXPECT_EQ(vb::Format(QVariant(QStringLiteral("7")), QStringLiteral("000")), QStringLiteral("007"));
  // Text that is no number passes through unchanged, while the text 7 is formatted as a number.
  EXPECT_EQ(vb::Format(QVariant(QStringLiteral("abc")), QStringLiteral("000")), QStringLiteral("abc"));
  EXPECT_EQ(vb::Format(vb::Null(), QStringLiteral("000")), QString());
  EXPECT_EQ(vb::Format(vb::Empty(), QStringLiteral("000")), QString());
  // True counts as -1, as in Visual Basic.
  EXPECT_EQ(vb::Format(QVariant(true), QStringLiteral("0")), QStringLiteral("-1"));
  EXPECT_EQ(vb::Format(QVariant(qint64(42))), QStringLiteral("42"));
}

TEST(VbFormat, DateMasks) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
  const vb::Date d = *vb::Date::FromIso(QStringLiteral("2004-03-05 08:07:09"));  // a Friday
  // The letters mm mean minutes after an hour and months elsewhere, while n means minutes. For 5
  // March 2004, y gives 31 + 29 + 5 = 65. Weeks start on Sunday and the first holds 1 January, so
  // Friday is 6 and the week is 10.
  struct Case {
    const char* mask;
    const char* text;
  } cases[] = {
      {"dd/mm/yy", "05/03/04"},   {"dd/mm/yyyy", "05/03/2004"}, {"DD/MM/YY", "05/03/04"},
      {"dd/MM/yyyy", "05/03/2004"}, {"DD-MM-YY", "05-03-04"},   {"d/m/yy", "5/3/04"},
      {"mmmm yyyy", "marzo 2004"}, {"mmm yy", "mar 04"},        {"dd/\\ mmm", "05/ mar"},
      {"hh:mm", "08:07"},         {"HH:MM", "08:07"},           {"hh:mm:ss", "08:07:09"},
      {"h:n:s", "8:7:9"},         {"dddd d", "viernes 5"},      {"ddd", "vie"},
      {"q", "1"},                 {"y", "65"},                  {"w", "6"},
      {"ww", "10"},               {"ddddd", "05/03/04"},        {"c", "05/03/04 08:07:09"},
      {"\"Día\" d", "Día 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const QString mask = QString::fromUtf8(c.mask);
    EXPECT_EQ(vb::Format(d, mask), QString::fromUtf8(c.text));
    EXPECT_EQ(vb::Format(QVariant::fromValue(d), mask), QString::fromUtf8(c.text));
  }
  // Numbers and texts given a date mask are read as dates.
  EXPECT_EQ(vb::Format(38051.0, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2004"));
  EXPECT_EQ(vb::Format(QVariant(QStringLiteral("05/03/2004")), QStringLiteral("yyyy")), QStringLiteral("2004"));
  // The mask decides the reading: a date under a number mask shows its serial, here with the
  // fraction for noon.
  EXPECT_EQ(vb::Format(vb::Date(38051.5), QStringLiteral("0.00")), QStringLiteral("38051,50"));
  EXPECT_EQ(vb::Format(vb::Date(38051), QString()), QStringLiteral("05/03/04"));
  EXPECT_EQ(vb::MonthName(9), QStringLiteral("septiembre"));
  // Weekdays are numbered from Sunday as 1, so 4 is Wednesday; the flag asks for the short name.
  EXPECT_EQ(vb::WeekdayName(4, true), QStringLiteral("mié"));
}
