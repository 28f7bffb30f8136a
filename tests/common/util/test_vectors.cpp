// Growable vectors and their walkers.

#include <gtest/gtest.h>

#include <QObject>
#include <functional>

#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/vectors.h"

namespace {

// Errors that a class defines itself are offsets from this base; the one CVectorBool raises is
// 7777 above it, -2147213727.
constexpr int kObjectError = -2147221504;

// Runs `f`, which must raise `number`; the source must end in `sourceEnd`.
void ExpectError(const std::function<void()>& f, int number, const QString& sourceEnd = {}) {
  // ADD_FAILURE records the failure without throwing, so it does not reach the catch below. An
  // exception of another type passes through and fails the test by itself.
  try {
    f();
    ADD_FAILURE() << "no error raised, expected " << number;
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), number) << e.Description().toStdString();
    if (!sourceEnd.isEmpty()) {
      EXPECT_TRUE(e.Source().endsWith(sourceEnd)) << e.Source().toStdString();
    }
  }
}

template <class V>
class AnyVectorTest : public ::testing::Test {};
using AllVectors = ::testing::Types<CVector, CVectorLng, CVectorStr, CVectorBool, CVectorSng>;
// Each TYPED_TEST below runs once for each class in the list, so it may use only what all five
// share, with the blank element written as a default Value.
TYPED_TEST_SUITE(AnyVectorTest, AllVectors);

TYPED_TEST(AnyVectorTest, NewVectorHasLastOneAndBlankFirstElement) {
  TypeParam v;
  EXPECT_EQ(v.Last(), 1);
  EXPECT_EQ(v.item(1), typename TypeParam::Value{});
}

TYPED_TEST(AnyVectorTest, WalkerOverNewVectorYieldsOneElement) {
  TypeParam v;
  // A new vector counts as holding one blank element, so a walk over it visits one element and not
  // zero.
  util_detail::Walker<TypeParam> walker(v);
  QVariant value = QStringLiteral("unchanged");
  EXPECT_TRUE(walker.More(value));
  EXPECT_FALSE(walker.More(value));
  EXPECT_FALSE(walker.More(value));  // stays at the end until Reset
  walker.Reset();
  EXPECT_TRUE(walker.More(value));
}

TYPED_TEST(AnyVectorTest, WritingBelowOneIsSubscriptError) {
  TypeParam v;
  ExpectError([&] { v.setItem(0, typename TypeParam::Value{}); }, vb::err::SubscriptOutOfRange);
  ExpectError([&] { v.setItem(-3, typename TypeParam::Value{}); }, vb::err::SubscriptOutOfRange);
  // The refused writes must leave the vector as it was, with Last still at 1.
  EXPECT_EQ(v.Last(), 1);
}

TEST(CVector, ReadsOutsideStorageAsEmpty) {
  CVector v;
  // Reads of CVector are lenient at both ends, unlike those of CVectorLng, which raise outside the
  // storage.
  for (int i : {0, -5, 1000000}) EXPECT_TRUE(vb::IsEmpty(v.item(i))) << i;
}

TEST(CVector, GrowsToIndexPlusChunkAndRaisesLast) {
  CVector v;
  EXPECT_EQ(v.Capacity(), 10);
  // Growth goes to the index written plus the chunk: 25 + 10 = 35. Element 30 then fits without
  // growing, and writing element 3 does not lower Last.
  v.setItem(25, 7);
  EXPECT_EQ(v.Capacity(), 35);
  EXPECT_EQ(v.Last(), 25);
  v.setItem(30, 8);
  EXPECT_EQ(v.Capacity(), 35);
  EXPECT_EQ(v.Last(), 30);
  v.setItem(3, 9);
  EXPECT_EQ(v.Last(), 30);
  EXPECT_TRUE(vb::IsEmpty(v.item(26)));
}

TEST(CVector, WriteAtZeroIsStorageErrorOfTheRunaErrorSource) {
  CVector v;
  ExpectError([&] { v.setItem(0, 1); }, vb::err::SubscriptOutOfRange, QStringLiteral(".RunaError"));
}

TEST(CVector, SettingLastDropsElementsAbove) {
  CVector v;
  for (int i = 1; i <= 10; ++i) v.setItem(i, i * 10);
  // The storage is cut to three elements as well. Writing element 5 therefore grows it to 5 + 10 =
  // 15 instead of finding the old ten, and element 4 comes back Empty instead of 40.
  v.setLast(3);
  EXPECT_EQ(v.Last(), 3);
  EXPECT_TRUE(vb::IsEmpty(v.item(5)));
  v.setItem(5, 50);
  EXPECT_EQ(v.Capacity(), 15);
  EXPECT_EQ(v.Last(), 5);
  EXPECT_TRUE(vb::IsEmpty(v.item(4)));
  EXPECT_EQ(v.item(3).toInt(), 30);
}

TEST(CVector, SettingLastBelowOneChangesNothing) {
  CVector v;
  v.setItem(4, 1);
  // The limit must be checked before anything is cut: neither Last nor the storage may change when
  // the value is refused.
  ExpectError([&] { v.setLast(0); }, vb::err::SubscriptOutOfRange);
  EXPECT_EQ(v.Last(), 4);
  EXPECT_EQ(v.Capacity(), 10);
}

TEST(CVector, HoldsObjectsByReference) {
  QObject object;
  CVector v;
  v.setItem(2, QVariant::fromValue(&object));
  EXPECT_EQ(v.item(2).value<QObject*>(), &object);
  CVectorWalker walker(v);
  QVariant value;
  walker.Skip(1);
  ASSERT_TRUE(walker.More(value));
  EXPECT_EQ(value.value<QObject*>(), &object);
}

TEST(CVectorLng, ReadsBlankUpToStorageAndFailsBeyond) {
  CVectorLng v;
  // The limit for reading is the storage of ten elements, not Last, which is still 1 here.
  EXPECT_EQ(v.item(5), 0);
  EXPECT_EQ(v.item(10), 0);
  ExpectError([&] { (void)v.item(11); }, vb::err::SubscriptOutOfRange);
  ExpectError([&] { (void)v.item(0); }, vb::err::SubscriptOutOfRange);
}

TEST(CVectorLng, IndexPlusStepBeyondThirtyTwoBitsIsOverflow) {
  CVectorLng v;
  // The sum is INT32_MAX - 5 + 10, which no longer fits. The error must come before Last is
  // raised.
  ExpectError([&] { v.setItem(INT32_MAX - 5, 1); }, vb::err::Overflow);
  EXPECT_EQ(v.Last(), 1);
}

TEST(Chunk, IsBoundedInEveryClass) {
  CVectorStr s;
  // The chunk is held between 1 and 100 instead of raising an error. With a chunk of 1, writing
  // element 11 gives a storage of 11 + 1 = 12.
  s.setChunk(250);
  EXPECT_EQ(s.Chunk(), 100);
  s.setChunk(0);
  EXPECT_EQ(s.Chunk(), 1);
  s.setItem(11, QStringLiteral("x"));
  EXPECT_EQ(s.Capacity(), 12);

  CVectorBool b;
  // Here the chunk counts flags in whole words of 32: 40 is rounded up to 64, and 500 is held at
  // 96, three words.
  EXPECT_EQ(b.Chunk(), 32);
  b.setChunk(40);
  EXPECT_EQ(b.Chunk(), 64);
  b.setChunk(500);
  EXPECT_EQ(b.Chunk(), 96);
}

TEST(CVectorBool, PacksThirtyTwoFlagsToAWord) {
  CVectorBool v;
  // Element 32 is the last flag of the first word, so no growth is needed. Element 33 asks for 33
  // + 32 = 65 flags, which take three words.
  v.setItem(32, true);
  EXPECT_TRUE(v.item(32));
  for (int i = 1; i <= 31; ++i) EXPECT_FALSE(v.item(i)) << i;
  EXPECT_EQ(v.CapacityWords(), 1);
  v.setItem(33, true);
  EXPECT_EQ(v.CapacityWords(), 3);
  EXPECT_EQ(v.Last(), 33);
  EXPECT_TRUE(v.item(33));
  v.setItem(32, false);
  EXPECT_FALSE(v.item(32));
}

TEST(CVectorBool, ReadAboveLastIsItsOwnError) {
  CVectorBool v;
  v.setItem(33, true);
  // Element 34 lies inside the three words of storage but above Last, so this class limits reads
  // by Last, where CVectorLng limits them by storage.
  ExpectError([&] { (void)v.item(34); }, kObjectError + 7777, QStringLiteral(".VectorBool"));
  ExpectError([&] { (void)v.item(-1); }, vb::err::SubscriptOutOfRange);
}

TEST(CVectorBool, LastBetweenZeroAndMinusThirtyKeepsOneWord) {
  CVectorBool v;
  v.setItem(40, true);
  // Last may go down to -30 with one word kept; -31 is the first value refused, and it leaves Last
  // at -30. With Last at 0 even element 1 is above it, until a write raises Last again.
  v.setLast(0);
  EXPECT_EQ(v.CapacityWords(), 1);
  ExpectError([&] { (void)v.item(1); }, kObjectError + 7777);
  v.setLast(-30);
  ExpectError([&] { v.setLast(-31); }, vb::err::SubscriptOutOfRange);
  EXPECT_EQ(v.Last(), -30);
  v.setItem(2, true);
  EXPECT_EQ(v.Last(), 2);
  EXPECT_TRUE(v.item(2));
}

TEST(CVectorBool, ShrinkingKeepsBitsOfTheLastWord) {
  CVectorBool v;
  v.setItem(20, true);
  v.setItem(40, true);
  // Elements 1 to 32 share the first word, which stays whole, so flag 20 is not cleared although
  // it is above Last. Flag 40 was in the second word and comes back blank.
  v.setLast(10);
  v.setLast(40);
  EXPECT_TRUE(v.item(20));   // same word as element 10
  EXPECT_FALSE(v.item(40));  // its word was dropped
}

TEST(Walkers, SkipResetAndAppendDuringWalk) {
  CVectorLng v;
  for (int i = 1; i <= 5; ++i) v.setItem(i, i * 11);
  CVectorLngWalker walker(v);
  // The walker stands before element 1 and More steps before it reads, so after skipping two it
  // hands out element 3, which is 33.
  walker.Skip(2);
  int32_t value = 0;
  ASSERT_TRUE(walker.More(value));
  EXPECT_EQ(value, 33);
  walker.Reset();
  ASSERT_TRUE(walker.More(value));
  EXPECT_EQ(value, 11);
  std::vector<int32_t> seen;
  while (walker.More(value)) {
    seen.push_back(value);
    // The walker must look at Last on each step instead of keeping the value from the start. The
    // condition holds just once, since the write raises Last to 6; without it the walk would keep
    // growing.
    if (v.Last() == 5) v.setItem(6, 66);  // elements appended during a walk are visited
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{22, 33, 44, 55, 66}));
}

TEST(Walkers, HandVariantsOfTheirElementType) {
  CVectorSng s;
  s.setItem(1, 2.5f);
  CVectorSngWalker sw(s);
  QVariant value;
  ASSERT_TRUE(sw.More(value));
  EXPECT_EQ(value.metaType(), QMetaType::fromType<float>());
  EXPECT_FLOAT_EQ(value.toFloat(), 2.5f);

  CVectorStr t;
  t.setItem(1, QStringLiteral("vaca"));
  CVectorStrWalker tw(t);
  // Code that knows only the interface gets its values as variants, whatever the element type of
  // the vector.
  IVariantWalker& walker = tw;
  ASSERT_TRUE(walker.More(value));
  EXPECT_EQ(value.toString(), QStringLiteral("vaca"));
  EXPECT_FALSE(walker.More(value));
  EXPECT_EQ(value.toString(), QStringLiteral("vaca"));  // left unchanged at the end
}

TEST(Walkers, PositionBeyondThirtyTwoBitsIsOverflow) {
  CVectorLng v;
  CVectorLngWalker walker(v);
  // Skip accepts the largest position because it reads nothing; More overflows on stepping past
  // it. The second Skip overflows too, which shows that the failed More did not wrap the position
  // round.
  walker.Skip(INT32_MAX);
  int32_t value = 0;
  ExpectError([&] { walker.More(value); }, vb::err::Overflow);
  ExpectError([&] { walker.Skip(1); }, vb::err::Overflow);
}

TEST(Walkers, ANegativePositionReadsOutsideTheStorage) {
  CVector v;
  CVectorWalker walker(v);
  walker.Skip(-3);
  QVariant value;
  // The step goes from -3 to -2. CVector::item would give Empty for such an index, but the walker
  // raises, so a misplaced walk does not pass for one over empty elements.
  ExpectError([&] { walker.More(value); }, vb::err::SubscriptOutOfRange);
}

}  // namespace
