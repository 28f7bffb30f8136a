/*
 * Produces repeatable pseudo-random numbers from a multiplicative generator modulo 2^31 - 1. Seed
 * sets the state through SetState, and each accepted Random call advances it once before mapping
 * it into the requested range. RandomReal draws through Random, so both share one sequence, and
 * the constructor seeds from the clock.
 */
#include "common/util/grandom.h"

#include <QTime>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/platform/vb_error.h"
#include "common/util/util_errors.h"

namespace {

constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kMultiplier = 48271;
constexpr int32_t kQ = 44488;  // kModulus div kMultiplier
constexpr int32_t kR = 3399;   // kModulus mod kMultiplier
constexpr int32_t kWidestRange = 2147483645;
constexpr int kRangeError = 13581;

}  // namespace

GRandom& GRandom::Instance() {
  static GRandom instance;
  return instance;
}

GRandom::GRandom() { Seed(0); }

int32_t GRandom::ClockValue() {
  const double seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
  return static_cast<int32_t>(std::nearbyint(seconds));  // half to even
}

// The state is kept from 1 to 2147483646: a state of 0 (or of the modulus)
// would stay 0 for ever.
void GRandom::SetState(int64_t value) {
  value %= kModulus;
  state_ = value == 0 ? 1 : static_cast<int32_t>(value);
}

void GRandom::Seed(int32_t iSeed) {
  if (iSeed == -1) {
    // Restarts the sequence of the stored seed; the clock serves when that seed is 0.
    SetState(storedSeed_ != 0 ? storedSeed_ : ClockValue());
  } else if (iSeed == 0) {
    storedSeed_ = ClockValue();
    SetState(storedSeed_);
  } else {
    // The minimum has no positive 32-bit counterpart, so abs could not represent it. Other
    // negative seeds act like their positives: -5 and 5 start the same sequence.
    if (iSeed == std::numeric_limits<int32_t>::min()) vb::Raise(vb::err::Overflow);
    storedSeed_ = std::abs(iSeed);
    SetState(storedSeed_);
  }
}

int32_t GRandom::Random(int32_t iMin, int32_t iMax) {
  const int64_t difference = int64_t{iMax} - iMin;
  if (difference > std::numeric_limits<int32_t>::max() || difference < std::numeric_limits<int32_t>::min()) {
    vb::Raise(vb::err::Overflow);
  }
  if (std::llabs(difference) > kWidestRange) {
    util::RaiseClassError(kRangeError, ".Random", QStringLiteral("Random: Range can't be greater than 2147483645"));
  }
  // Computes state_ * 48271 mod kModulus without leaving 32 bits, by splitting the state on kQ.
  // State 1 gives hi 0, lo 1 and the next state 48271.
  const int32_t hi = state_ / kQ;
  const int32_t lo = state_ % kQ;
  int32_t t = kMultiplier * lo - kR * hi;
  if (t < 0) t += kModulus;
  state_ = t;
  const int32_t low = iMin < iMax ? iMin : iMax;
  const int64_t span = std::llabs(difference) + 1;
  // The state starts at 1, hence the - 1. With state 48271 and bounds 1 and 6, 48270 % 6 is 0, so
  // the result is 1. Reversed bounds give the same range.
  return static_cast<int32_t>(low + (state_ - 1) % span);
}


float GRandom::RandomReal() { return static_cast<float>(Random(0, kWidestRange) * std::ldexp(1.0, -31)); }
