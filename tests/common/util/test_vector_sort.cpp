// Sorting vectors with their parallel vectors.

#include <gtest/gtest.h>

#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/grandom.h"
#include "common/util/vector_sort.h"

namespace {

// Writes the values from element 1 upward and clears nothing first, so a refill replaces the old
// elements only when it brings at least as many values as the vector already holds.
template <class V, class T>
void Fill(V& v, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) v.setItem(static_cast<int32_t>(i + 1), values[i]);
}

// Copies elements 1 to Last, so comparing the result with a literal list checks the length as well
// as the order. The element type is taken from what item() returns.
template <class V>
auto Values(const V& v) {
  std::vector<std::decay_t<decltype(v.item(1))>> out;
  for (int32_t i = 1; i <= v.Last(); ++i) out.push_back(v.item(i));
  return out;
}

TEST(OrdenarVector, SingleElementAndNewVectorsAreLeftAlone) {
  CVectorLng v;
  CVectorStr names;
  names.setItem(1, QStringLiteral("a"));
  MOrdenarVector::OrdenarVector(&v, &names);
  // The vector was never written, yet it has one blank element, so the sort sees one row and has
  // nothing to exchange.
  EXPECT_EQ(v.item(1), 0);
  EXPECT_EQ(names.item(1), QStringLiteral("a"));
}

TEST(OrdenarVector, TwoElementsExchangeWithTheirRows) {
  CVectorLng v;
  CVectorStr names;
  Fill(v, std::vector<int32_t>{9, 3});
  Fill(names, std::vector<QString>{QStringLiteral("nueve"), QStringLiteral("tres")});
  MOrdenarVector::OrdenarVector(&v, &names);
  EXPECT_EQ(Values(v), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(Values(names), (std::vector<QString>{QStringLiteral("tres"), QStringLiteral("nueve")}));

  // The names are not filled again: they still stand as the first sort left them, and equal
  // elements must not make their rows change places.
  Fill(v, std::vector<int32_t>{4, 4});
  MOrdenarVector::OrdenarVector(&v, &names);
  EXPECT_EQ(Values(names), (std::vector<QString>{QStringLiteral("tres"), QStringLiteral("nueve")}));
}

TEST(OrdenarVector, DatesKeepTheirNamesBesideThem) {
  // The generator is shared by the whole program; a fixed seed makes anything drawn from it during
  // the sort repeat from run to run.
  GRandom::Instance().Seed(12345);
  CVector dates;
  CVectorStr names;
  CVectorLng numbers;
  const QDate start(2020, 1, 1);
  // Day 3 appears twice on purpose. Both of its rows carry the same name and number, so the checks
  // hold whichever of the two comes first.
  std::vector<int> days{40, 3, 17, 3, 99, 0, 58, 21, 76, 12, 5, 63};
  for (size_t i = 0; i < days.size(); ++i) {
    dates.setItem(i + 1, QVariant::fromValue(vb::Date::FromQDate(start.addDays(days[i]))));
    names.setItem(i + 1, QString::number(days[i]));
    numbers.setItem(i + 1, days[i]);
  }
  MOrdenarVector::OrdenarVector(&dates, {&names, &numbers});
  for (int32_t i = 1; i <= dates.Last(); ++i) {
    // The day is worked out again from the sorted date, so a name or number that did not travel
    // with its date shows up as a mismatch.
    const int day = static_cast<int>(start.daysTo(dates.item(i).value<vb::Date>().toQDate()));
    EXPECT_EQ(names.item(i), QString::number(day));
    EXPECT_EQ(numbers.item(i), day);
    if (i > 1) {
      EXPECT_LE(dates.item(i - 1).value<vb::Date>(), dates.item(i).value<vb::Date>());
    }
  }
}

TEST(OrdenarVector, ACallWithoutParallelVectorsMovesOnlyTheVector) {
  CVectorLng a;
  CVectorLng b;
  Fill(a, std::vector<int32_t>{3, 2, 1});
  Fill(b, std::vector<int32_t>{30, 20, 10});
  MOrdenarVector::OrdenarVector(&a, &b);
  Fill(a, std::vector<int32_t>{3, 2, 1});
  // The first sort left b as 10, 20, 30. If the vectors of that call were still remembered, this
  // one would exchange rows 1 and 3 again and turn b back into 30, 20, 10.
  MOrdenarVector::OrdenarVector(&a);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Values(b), (std::vector<int32_t>{10, 20, 30}));
}

TEST(OrdenarVector, StringsByCharacterCode) {
  CVectorStr v;
  // The character codes are 49 for 1, 57 for 9, 66 for B and 98 for b. A numeric comparison would
  // put 9 before 10, and one that ignores case could not tell B from b.
  Fill(v, std::vector<QString>{QStringLiteral("b"), QStringLiteral("9"), QStringLiteral("B"), QStringLiteral("10")});
  MOrdenarVector::OrdenarVector(&v);
  EXPECT_EQ(Values(v), (std::vector<QString>{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("B"),
                                             QStringLiteral("b")}));
}

TEST(OrdenarVector, NullSortsAndTheSortEnds) {
  CVector v;
  // Null compares as greater from either side, so it has no consistent place in the order. The
  // test therefore checks that the sort ends and loses no element, not where the Nulls land.
  Fill(v, std::vector<QVariant>{3, vb::Null(), 1, 2, vb::Null()});
  MOrdenarVector::OrdenarVector(&v);
  std::vector<int> numbers;
  int nulls = 0;
  for (int32_t i = 1; i <= v.Last(); ++i) {
    if (vb::IsNull(v.item(i))) {
      ++nulls;
    } else {
      numbers.push_back(v.item(i).toInt());
    }
  }
  EXPECT_EQ(nulls, 2);
  EXPECT_EQ(numbers.size(), 3u);
}

TEST(OrdenarVector, RunsOfEqualElements) {
  CVectorLng v;
  // Of 1 to 2000, 666 are multiples of 3 and become 7; the other 1334 become 5. With the single 1
  // in front, the fives fill 2 to 1335 and the sevens 1336 to 2001.
  for (int32_t i = 1; i <= 2000; ++i) v.setItem(i, i % 3 == 0 ? 7 : 5);
  v.setItem(2001, 1);
  MOrdenarVector::OrdenarVector(&v);
  EXPECT_EQ(v.item(1), 1);
  for (int32_t i = 2; i <= 2001; ++i) EXPECT_EQ(v.item(i), i <= 1335 ? 5 : 7) << i;
}

TEST(OrdenarVector, AParallelVectorTooShortStopsTheSort) {
  CVectorLng v;
  CVectorLng shortOne;
  // Twelve elements in descending order: -60 must travel from row 12 to row 1, so its parallel
  // row, beyond the storage of ten, has to be read.
  Fill(v, std::vector<int32_t>{50, 40, 30, 20, 10, 0, -10, -20, -30, -40, -50, -60});
  try {
    MOrdenarVector::OrdenarVector(&v, &shortOne);  // its storage ends at 10
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::SubscriptOutOfRange);
  }
}

TEST(Comparar, VariantRules) {
  using MOrdenarVector::Comparar;
  EXPECT_EQ(Comparar(1, 2), -1);
  EXPECT_EQ(Comparar(2.5, 2.5), 0);
  // Empty takes the type of the other side: it counts as 0 beside a number and as an empty string
  // beside text.
  EXPECT_EQ(Comparar(QVariant(), 0), 0);
  EXPECT_EQ(Comparar(QVariant(), -1), 1);
  EXPECT_EQ(Comparar(QVariant(), QString()), 0);
  EXPECT_EQ(Comparar(QVariant(), QStringLiteral("a")), -1);
  // Null gives 1 on either side, so exchanging the arguments does not change the sign as it does
  // for other values.
  EXPECT_EQ(Comparar(vb::Null(), 1), 1);
  EXPECT_EQ(Comparar(1, vb::Null()), 1);
  EXPECT_EQ(Comparar(true, 0), -1);  // True is -1
  EXPECT_EQ(Comparar(5, QStringLiteral("a")), -1);
}

}  // namespace
