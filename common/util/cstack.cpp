#include "common/util/cstack.h"

namespace {
constexpr int32_t kStep = 10;
}

void CStack::Push(const QVariant& vArg) {
  ++count_;
  if (count_ > Capacity()) slots_.resize(slots_.size() + kStep);
  slots_[count_ - 1] = vArg;
}

QVariant CStack::Pop() {
  if (count_ == 0) return QVariant();
  // A popped value stays in its slot until a push overwrites it or a shrink drops it.
  QVariant value = slots_[count_ - 1];
  --count_;
  if (count_ < Capacity() - kStep) slots_.resize(slots_.size() - kStep);
  return value;
}
