#pragma once
// Taking 16- and 32-bit values apart, putting them together, shifting them
// and setting, clearing or testing single bits. A word is a signed 16-bit
// integer, a double word a signed 32-bit integer, a byte unsigned 8-bit; bit 0
// is the least significant.

#include <cstdint>

class GBytes {
 public:
  // The one process-wide instance.
  static GBytes& Instance();

  int16_t LoWord(int32_t dw) const;
  int16_t HiWord(int32_t dw) const;
  uint8_t LoByte(int16_t w) const;
  uint8_t HiByte(int16_t w) const;
  int16_t MakeWord(uint8_t bLo, uint8_t bHi) const;
  int32_t MakeDWord(int16_t wLo, int16_t wHi) const;

  // Bits 0 to 15 of `w` times 2^c, read as a word; error 9 for a count
  // outside 0 to 31, overflow (6) when the product leaves 32 bits.
  int16_t LShiftWord(int16_t w, int16_t c) const;
  // A shift that fills with zeros; 0 for counts from 16 to 31.
  int16_t RShiftWord(int16_t w, int16_t c) const;
  // `dw` times 2^c, or -1 when that does not fit or `c` is outside 0 to 31.
  int32_t LShiftDWord(int32_t dw, int16_t c) const;
  // `dw` divided by 2^c truncating toward zero, or 0 when `c` is outside 0 to 31.
  int32_t RShiftDWord(int32_t dw, int16_t c) const;

  // Sets bit `iBitPos` of `iValue` when `iTest` is not 0, clears it otherwise.
  void SetBitWord(int16_t iTest, int16_t& iValue, int16_t iBitPos) const;
  void SetBitDWord(int16_t iTest, int32_t& iValue, int16_t iBitPos) const;
  bool GetBit(int32_t iValue, int16_t iBitPos) const;

  int16_t SwapWordBytes(int16_t w) const;
  int32_t SwapDWordWords(int32_t dw) const;
  int32_t SwapEndian(int32_t dw) const;

  // The mask of bit `i` (bit 31 is -2147483648); error 9 outside 0 to 31.
  int32_t Power2(int16_t i) const;

 private:
  GBytes() = default;
};
