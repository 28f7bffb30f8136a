/*
 * Feeds hand-made ticks (row position, row total, cancel flag, seconds) to ProgressEstimate and
 * checks the time left, percentage, count text and close signal. The estimate builds on earlier
 * ticks, so a case that expects a time first spends three ticks on the same object.
 */
#include <gtest/gtest.h>

#include "trasvasa/progress_estimate.h"

using Trasvasa::ProgressEstimate;

TEST(ProgressEstimate, ThreeSamplesGiveTheTimeLeft) {
  ProgressEstimate p;
  // The first tick only takes the time; the samples come from the next three.
  EXPECT_FALSE(p.OnTick(700, 10000, false, 1.0).time);
  EXPECT_FALSE(p.OnTick(800, 10000, false, 1.5).time);
  EXPECT_FALSE(p.OnTick(900, 10000, false, 2.0).time);
  // 100 rows per half second is 200 rows a second, and 9000 rows are left: 45 seconds.
  const ProgressEstimate::Tick t = p.OnTick(1000, 10000, false, 2.5);
  ASSERT_TRUE(t.time);
  EXPECT_EQ(*t.time, QStringLiteral("Faltan 45 segundos"));
  EXPECT_EQ(t.percent, 10);
  EXPECT_EQ(t.count, QStringLiteral("1000 de 10000 registros"));
  EXPECT_FALSE(t.close);
}

TEST(ProgressEstimate, ClosesAtTheLastRowOrOnCancel) {
  ProgressEstimate uno;
  EXPECT_TRUE(uno.OnTick(0, 1, false, 0.3).close);
  ProgressEstimate p;
  // Positions count from zero, so 199 of 200 is the last row; 99.5 percent is cut to 99.
  const ProgressEstimate::Tick ultima = p.OnTick(199, 200, false, 0.3);
  EXPECT_TRUE(ultima.close);
  EXPECT_EQ(ultima.percent, 99);
  EXPECT_EQ(ultima.count, QStringLiteral("199 de 200 registros"));
  ProgressEstimate c;
  EXPECT_TRUE(c.OnTick(5, 200, true, 0.3).close);
}

TEST(ProgressEstimate, NoProgressCountsAsOneRow) {
  ProgressEstimate p;
  for (double s : {0.5, 1.0, 1.5}) EXPECT_FALSE(p.OnTick(10, 200, false, s).time);
  const auto t = p.OnTick(10, 200, false, 2.0);
  ASSERT_TRUE(t.time);
  // 190 rows left at one row per half second: 95 seconds.
  EXPECT_EQ(*t.time, QStringLiteral("Falta 1 minuto"));
}

TEST(ProgressEstimate, TimeLeftTexts) {
  const QPair<qint64, const char*> casos[] = {
      {0, "Faltan 0 segundos"}, {60, "Faltan 60 segundos"}, {61, "Falta 1 minuto"},
      {119, "Falta 1 minuto"},  {120, "Faltan 2 minutos"},  {3600, "Faltan 60 minutos"},
  };
  // Up to 60 the text stays in seconds; above that, minutes are cut down: 119 gives 1, 120 gives
  // 2.
  for (const auto& [s, texto] : casos) EXPECT_EQ(ProgressEstimate::TimeLeftText(s), QString::fromUtf8(texto)) << s;
}
