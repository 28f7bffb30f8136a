/*
 * Packs Booleans into 32-bit words that grow on write, and gives the vector templates out-of-line
 * functions that raise their runtime errors.
 */
#include "common/util/vectors.h"

namespace util_detail {

void RaiseSubscript() { vb::Raise(vb::err::SubscriptOutOfRange); }
void RaiseOverflow() { vb::Raise(vb::err::Overflow); }
void RaiseObjectNotSet() { vb::Raise(vb::err::ObjectVariableNotSet); }

}  // namespace util_detail

void CVectorBool::setItem(int32_t i, bool value) {
  if (i < 1) util::RaiseClassError(vb::err::SubscriptOutOfRange, ".VectorBool");
  const uint32_t word = (static_cast<uint32_t>(i) - 1u) / 32u;
  // Writing element 100 with a step of 1 word falls in word index 3, so the storage becomes 5
  // words.
  if (word >= words_.size()) Resize(int64_t{word} + 1 + stepWords_);
  const uint32_t mask = 1u << (static_cast<uint32_t>(i) % 32u);
  uint32_t bits = static_cast<uint32_t>(words_[word]);
  bits = value ? (bits | mask) : (bits & ~mask);
  words_[word] = static_cast<int32_t>(bits);
  if (i > last_) last_ = i;
}

void CVectorBool::setLast(int32_t n) {
  const int64_t words = (int64_t{n} - 1) / 32 + 1;  // truncating toward zero
  if (words < 1) util::RaiseClassError(vb::err::SubscriptOutOfRange, ".VectorBool");
  // Resized first, so a failed allocation leaves `last_` unchanged.
  Resize(words);
  last_ = n;
}

void CVectorBool::setChunk(int32_t c) {
  // Rounds up to whole words, at most 3: 33 gives 2 words, 1000 gives 3.
  const int64_t words = c < 96 ? (int64_t{c} - 1) / 32 + 1 : 3;
  stepWords_ = words < 1 ? 1 : static_cast<int32_t>(words);
}

void CVectorBool::Resize(int64_t words) {
  try {
    words_.resize(static_cast<size_t>(words));
  } catch (const std::bad_alloc&) {
    util::RaiseClassError(vb::err::OutOfMemory, ".VectorBool");
  }
}
