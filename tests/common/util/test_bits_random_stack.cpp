// Word and bit helpers, the random-number generator and the stack.

#include <gtest/gtest.h>

#include "test_support.h"

#include <QObject>
#include <functional>

#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/cstack.h"
#include "common/util/gbytes.h"
#include "common/util/grandom.h"

namespace {

using testing_support::ErrorOf;

TEST(GBytes, TakesValuesApartAndPutsThemTogether) {
  const GBytes& b = GBytes::Instance();
  // A word is a signed 16-bit number, so the low word 65535 reads as -1; bytes are unsigned and
  // run from 0 to 255.
  EXPECT_EQ(b.LoWord(-1), -1);
  EXPECT_EQ(b.LoWord(65535), -1);
  EXPECT_EQ(b.HiWord(INT32_MIN), -32768);
  EXPECT_EQ(b.HiWord(65536), 1);
  EXPECT_EQ(b.LoByte(-1), 255);
  EXPECT_EQ(b.HiByte(4660), 18);
  EXPECT_EQ(b.HiByte(-256), 255);
  // The low part comes first: 52 is 0x34 and 18 is 0x12, which makes 0x1234, or 4660.
  EXPECT_EQ(b.MakeWord(52, 18), 4660);
  EXPECT_EQ(b.MakeWord(0, 255), -256);
  // A low word of -1 must fill only the lower 16 bits and not spread its sign into the upper ones.
  EXPECT_EQ(b.MakeDWord(-1, 0), 65535);
  EXPECT_EQ(b.MakeDWord(0, -1), -65536);
  EXPECT_EQ(b.SwapWordBytes(4660), 13330);
  // 305419896 is 0x12345678: swapping its words gives 0x56781234, and SwapEndian below reverses
  // all four bytes to 0x78563412.
  EXPECT_EQ(b.SwapDWordWords(305419896), 1450709556);
  EXPECT_EQ(b.SwapEndian(305419896), 2018915346);
}

TEST(GBytes, Shifts) {
  const GBytes& b = GBytes::Instance();
  EXPECT_EQ(b.LShiftWord(1, 15), -32768);
  // 16385 is 0x4001; the top bit becomes the sign and 0x8002 reads as -32766.
  EXPECT_EQ(b.LShiftWord(16385, 1), -32766);
  EXPECT_EQ(b.LShiftWord(1, 20), 0);
  EXPECT_EQ(ErrorOf([&] { b.LShiftWord(-1, 16); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([&] { b.LShiftWord(1, 32); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(b.RShiftWord(-1, 1), 32767);
  EXPECT_EQ(b.RShiftWord(5, 0), 5);
  EXPECT_EQ(b.RShiftWord(-1, 16), 0);
  EXPECT_EQ(b.RShiftWord(-1, 31), 0);
  EXPECT_EQ(b.LShiftDWord(1, 31), INT32_MIN);
  // Double words differ from words here: 1 shifted by 40 gives -1 too, while LShiftWord(1, 20)
  // gives 0.
  EXPECT_EQ(b.LShiftDWord(2, 31), -1);
  EXPECT_EQ(b.LShiftDWord(1, 40), -1);
  EXPECT_EQ(b.RShiftDWord(INT32_MIN, 31), 1);
  EXPECT_EQ(b.RShiftDWord(100, 40), 0);
  // Not a plain bit shift: the results agree with a division by Power2 that cuts towards zero, so
  // -1 / 2 is 0 and -3 / 2 is -1.
  EXPECT_EQ(b.RShiftDWord(-1, 1), 0);
  EXPECT_EQ(b.RShiftDWord(-3, 1), -1);
}

TEST(GBytes, Bits) {
  const GBytes& b = GBytes::Instance();
  int16_t w = 0;
  b.SetBitWord(1, w, 15);
  EXPECT_EQ(w, -32768);
  w = 5;
  // A word has no bit 16; the call leaves the value as it is and raises no error.
  b.SetBitWord(1, w, 16);
  EXPECT_EQ(w, 5);
  b.SetBitWord(0, w, 0);
  EXPECT_EQ(w, 4);
  int32_t dw = 0;
  // A value of 7 sets the bit just as 1 does.
  b.SetBitDWord(7, dw, 31);
  EXPECT_EQ(dw, INT32_MIN);
  EXPECT_TRUE(b.GetBit(INT32_MIN, 31));
  EXPECT_TRUE(b.GetBit(4, 2));
  EXPECT_FALSE(b.GetBit(4, 1));
  EXPECT_EQ(ErrorOf([&] { b.GetBit(4, -1); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(b.Power2(0), 1);
  EXPECT_EQ(b.Power2(22), 4194304);
  EXPECT_EQ(b.Power2(31), INT32_MIN);
  EXPECT_EQ(ErrorOf([&] { b.Power2(32); }), vb::err::SubscriptOutOfRange);
}

TEST(GRandom, MinimalStandardSequence) {
  GRandom g;
  g.Seed(1);
  EXPECT_EQ(g.GetSeed(), 1);
  // Over this widest range a draw is the new state minus 1: the state goes from 1 to 48271, and
  // 48270 comes out.
  EXPECT_EQ(g.Random(0, 2147483645), 48270);
  EXPECT_EQ(g.Random(0, 2147483645), 182605793);
  EXPECT_EQ(g.Random(0, 2147483645), 1291394885);
  g.Seed(-1);  // back to the stored seed
  EXPECT_EQ(g.Random(0, 2147483645), 48270);
  EXPECT_EQ(g.GetSeed(), 48271);

  g.Seed(1);
  std::vector<int32_t> dice;
  for (int i = 0; i < 5; ++i) dice.push_back(g.Random(1, 6));
  // A die is the remainder of that same number by 6, plus 1: 48270 leaves 0 and gives 1, 182605793
  // leaves 5 and gives 6.
  EXPECT_EQ(dice, (std::vector<int32_t>{1, 6, 6, 1, 1}));
}

TEST(GRandom, BoundsAndSeeds) {
  GRandom g;
  g.Seed(-7);
  EXPECT_EQ(g.GetSeed(), 7);
  g.Seed(99);
  // -1 is not a seed but recalls the last one, 99; other negative seeds lose their sign, as -7 did
  // above.
  g.Seed(-1);
  EXPECT_EQ(g.GetSeed(), 99);
  EXPECT_EQ(g.Random(5, 5), 5);
  for (int i = 0; i < 200; ++i) {
    // The bounds may come in either order.
    const int32_t n = g.Random(10, 1);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 10);
  }
  const float r = g.RandomReal();
  EXPECT_GE(r, 0.0f);
  EXPECT_LE(r, 1.0f);
}

TEST(GRandom, RangeErrorLeavesTheStateAlone) {
  GRandom g;
  g.Seed(1);
  try {
    // One value more than the widest range allowed.
    g.Random(-1, 2147483645);
    ADD_FAILURE() << "no range error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), -2147207923);
    EXPECT_EQ(e.Description(), QStringLiteral("Random: Range can't be greater than 2147483645"));
    EXPECT_TRUE(e.Source().endsWith(QStringLiteral(".Random")));
  }
  // The range is checked before the state advances, so a failed call does not disturb the
  // sequence.
  EXPECT_EQ(g.GetSeed(), 1);
  // The width of this range does not even fit 32 bits, so it is an overflow and not the range
  // error above.
  EXPECT_EQ(ErrorOf([&] { g.Random(INT32_MIN, 0); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([&] { g.Seed(INT32_MIN); }), vb::err::Overflow);
}

TEST(GRandom, StateNeverStaysAtZero) {
  GRandom g;
  g.Seed(2147483647);  // would step to 0 and stay there
  for (int i = 0; i < 3; ++i) {
    const int32_t n = g.Random(1, 100);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 100);
  }
  EXPECT_NE(g.GetSeed(), 0);
}

TEST(CStack, PushPopAndStorageSteps) {
  CStack s;
  // Popping an empty stack gives Empty instead of an error and leaves the count at 0.
  EXPECT_TRUE(vb::IsEmpty(s.Pop()));
  EXPECT_EQ(s.Count(), 0);
  for (int i = 1; i <= 3; ++i) s.Push(i);
  EXPECT_EQ(s.Pop().toInt(), 3);
  EXPECT_EQ(s.Pop().toInt(), 2);
  EXPECT_EQ(s.Pop().toInt(), 1);
  EXPECT_EQ(s.Capacity(), 10);

  for (int i = 1; i <= 10; ++i) s.Push(i);
  EXPECT_EQ(s.Capacity(), 10);
  // The eleventh value no longer fits the 10 places, and storage grows by another 10.
  s.Push(11);
  EXPECT_EQ(s.Capacity(), 20);
  s.Pop();
  // Storage shrinks only once fewer than 10 values remain, so pushing and popping around the limit
  // does not resize it each time.
  EXPECT_EQ(s.Capacity(), 20);  // 10 values
  s.Pop();
  EXPECT_EQ(s.Capacity(), 10);  // 9 values
  while (s.Count() > 0) s.Pop();
  EXPECT_EQ(s.Capacity(), 10);
}

TEST(CStack, ObjectsComeBackAsTheSameObject) {
  QObject object;
  CStack s;
  s.Push(QVariant::fromValue(&object));
  EXPECT_EQ(s.Pop().value<QObject*>(), &object);
}

}  // namespace
