#pragma once
// A last-in, first-out stack of variant values. An object goes on as a
// reference to the same object (a QVariant holding its pointer), any other
// value as a copy. The storage grows and shrinks in steps of 10 slots.

#include <QVariant>
#include <cstdint>
#include <vector>

class CStack {
 public:
  void Push(const QVariant& vArg);
  // The top value, removed from the stack; Empty when the stack is empty.
  QVariant Pop();
  int32_t Count() const { return count_; }
  // The number of slots of the storage: 0, then a multiple of 10.
  int32_t Capacity() const { return static_cast<int32_t>(slots_.size()); }

 private:
  std::vector<QVariant> slots_;
  int32_t count_ = 0;
};
