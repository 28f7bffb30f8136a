#pragma once
// The program's pseudo-random numbers: the Park-Miller minimal standard
// generator (multiplier 48271, modulus 2^31 - 1), used through one
// process-wide instance that seeds itself from the time of day when first used.

#include <cstdint>

class GRandom {
 public:
  // The one process-wide instance.
  static GRandom& Instance();

  // The next number between the two bounds, both inclusive, in either order.
  // A range wider than 2147483645 raises the class's range error; bounds whose
  // difference does not fit in 32 bits raise overflow (6).
  int32_t Random(int32_t iMin, int32_t iMax);
  // The next number scaled to 0 .. 1 (both inclusive).
  float RandomReal();
  // -1: back to the stored seed (or the clock when none is stored); 0: the
  // clock; any other value: its absolute value, stored as the seed.
  void Seed(int32_t iSeed);
  // The current state: seeding with it later continues from this point.
  int32_t GetSeed() const { return state_; }

  GRandom();

 private:
  static int32_t ClockValue();
  void SetState(int64_t value);

  int32_t state_ = 0;
  int32_t storedSeed_ = 0;
};
