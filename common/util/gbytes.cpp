/*
 * Does bit work on signed words and double words by passing through unsigned or 64-bit values, so
 * that sign bits neither spread nor overflow. Power2 supplies the masks and factors and raises
 * error 9 for a bad position. The swaps are built from the splitting and joining methods.
 */
#include "common/util/gbytes.h"

#include <limits>

#include "common/platform/vb_error.h"

namespace {

bool FitsLong(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

GBytes& GBytes::Instance() {
  static GBytes instance;
  return instance;
}

int32_t GBytes::Power2(int16_t i) const {
  if (i < 0 || i > 31) vb::Raise(vb::err::SubscriptOutOfRange);
  // Shifting an unsigned 1 lets bit 31 be reached; the cast then reads it as the negative minimum.
  return static_cast<int32_t>(uint32_t{1} << i);
}

int16_t GBytes::LoWord(int32_t dw) const { return static_cast<int16_t>(static_cast<uint32_t>(dw) & 0xFFFFu); }

int16_t GBytes::HiWord(int32_t dw) const { return static_cast<int16_t>(static_cast<uint32_t>(dw) >> 16); }

uint8_t GBytes::LoByte(int16_t w) const { return static_cast<uint8_t>(static_cast<uint16_t>(w) & 0xFFu); }

uint8_t GBytes::HiByte(int16_t w) const { return static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8); }

int16_t GBytes::MakeWord(uint8_t bLo, uint8_t bHi) const {
  return static_cast<int16_t>(static_cast<uint16_t>((bHi << 8) | bLo));
}

int32_t GBytes::MakeDWord(int16_t wLo, int16_t wHi) const {
  // Without the 16-bit unsigned cast a negative low word would fill the upper half with ones:
  // MakeDWord(-1, 0) must give 65535.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(wHi)) << 16) |
                              static_cast<uint16_t>(wLo));
}

int16_t GBytes::LShiftWord(int16_t w, int16_t c) const {
  // The word counts as 0 to 65535. For the bits 0x8001 and count 1 the product is 65538, whose low
  // word is 2.
  const int64_t product = int64_t{static_cast<uint16_t>(w)} * Power2(c);
  if (!FitsLong(product)) vb::Raise(vb::err::Overflow);
  return static_cast<int16_t>(static_cast<uint64_t>(product) & 0xFFFFu);
}

int16_t GBytes::RShiftWord(int16_t w, int16_t c) const {
  if (c == 0) return w;
  // Dividing the unsigned value brings in zeros from the left: -1 shifted by 4 is 65535 / 16 =
  // 4095.
  return static_cast<int16_t>(int32_t{static_cast<uint16_t>(w)} / Power2(c));
}

int32_t GBytes::LShiftDWord(int32_t dw, int16_t c) const {
  // Tested before Power2 is called, so a bad count returns -1 instead of raising error 9.
  if (c < 0 || c > 31) return -1;
  const int64_t product = int64_t{dw} * Power2(c);
  return FitsLong(product) ? static_cast<int32_t>(product) : -1;
}

int32_t GBytes::RShiftDWord(int32_t dw, int16_t c) const {
  if (c == 0) return dw;
  if (c < 0 || c > 31) return 0;
  // Division differs from an arithmetic shift on negative odd values: -5 with count 1 gives -2,
  // not -3.
  return static_cast<int32_t>(int64_t{dw} / Power2(c));
}

void GBytes::SetBitWord(int16_t iTest, int16_t& iValue, int16_t iBitPos) const {
  int32_t wide = iValue;
  SetBitDWord(iTest, wide, iBitPos);
  // Positions 16 to 31 change just the wide copy, so the word comes back as it was.
  iValue = LoWord(wide);
}

void GBytes::SetBitDWord(int16_t iTest, int32_t& iValue, int16_t iBitPos) const {
  const int32_t mask = Power2(iBitPos);
  iValue = iTest != 0 ? (iValue | mask) : (iValue & ~mask);
}

bool GBytes::GetBit(int32_t iValue, int16_t iBitPos) const { return (iValue & Power2(iBitPos)) != 0; }

int16_t GBytes::SwapWordBytes(int16_t w) const { return MakeWord(HiByte(w), LoByte(w)); }

int32_t GBytes::SwapDWordWords(int32_t dw) const { return MakeDWord(HiWord(dw), LoWord(dw)); }

int32_t GBytes::SwapEndian(int32_t dw) const {
  // Bytes are swapped within each word and the words change places: 0x11223344 becomes 0x44332211.
  return MakeDWord(SwapWordBytes(HiWord(dw)), SwapWordBytes(LoWord(dw)));
}
