#pragma once
// One-based vectors that grow on demand, one element type each, and their
// forward walkers.
//
// `Last` is 1 for a new vector and afterwards the highest index written (or
// the value assigned to it); it is not a count of elements. An element
// between 1 and `Last` that was never written holds the blank value of its
// class. The storage bound is kept apart from `Last`: a write above the bound
// makes it exactly the index written plus `Chunk`, and reads between `Last`
// and the bound give the blank value. Underneath, the elements live in a
// std::vector whose own capacity grows geometrically, so appending is
// amortised constant time whatever the step.
//
// Reading outside the storage: `CVector` gives Empty; `CVectorLng`,
// `CVectorStr` and `CVectorSng` raise error 9; `CVectorBool` raises its own
// error above `Last`. Writing below index 1 raises error 9 in every class.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/platform/vb_error.h"
#include "common/util/util_errors.h"

namespace util_detail {

constexpr int32_t kInitialStorage = 10;
constexpr int32_t kLargestChunk = 100;

[[noreturn]] void RaiseSubscript();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseObjectNotSet();

// Storage, `Last` and `Chunk` shared by the vectors of one element each.
// `Traits` gives the element type, the class's error tag and whether a read
// outside the storage yields the blank value (CVector) or fails.
template <class Traits>
class GrowableVector {
 public:
  using Value = typename Traits::Value;

  GrowableVector() : data_(kInitialStorage) {}

  // Reads element `i` (the default member `item`).
  const Value& item(int32_t i) const {
    if (InStorage(i)) [[likely]] return data_[static_cast<uint32_t>(i) - 1u];
    if constexpr (Traits::kOutsideReadsBlank) {
      static const Value blank{};
      return blank;
    } else {
      RaiseSubscript();
    }
  }
  const Value& operator[](int32_t i) const { return item(i); }

  // Writes element `i`, growing the storage to `i` + `Chunk` when `i` is
  // above it and raising `Last` to `i` when `i` is above it.
  void setItem(int32_t i, Value value) {
    if (!InStorage(i)) [[unlikely]] Grow(i);
    data_[static_cast<uint32_t>(i) - 1u] = std::move(value);
    if (i > last_) last_ = i;
  }

  int32_t Last() const { return last_; }
  // Re-sizes the storage to exactly `n` elements; elements above `n` are
  // dropped. Below 1: error 9, nothing changes.
  void setLast(int32_t n) {
    if (n < 1) RaiseClassError(vb::err::SubscriptOutOfRange, Traits::kTag);
    Resize(n);
    last_ = n;
  }

  int32_t Chunk() const { return chunk_; }
  // The step is at most 100; a step below 1 is taken as 1.
  void setChunk(int32_t c) { chunk_ = c < 1 ? 1 : (c < kLargestChunk ? c : kLargestChunk); }

  // The storage's upper bound.
  int32_t Capacity() const { return static_cast<int32_t>(data_.size()); }

 protected:
  // Element `i` for the walkers: an index outside the storage raises error 9
  // in every class.
  const Value& Element(int32_t i) const {
    if (!InStorage(i)) [[unlikely]] RaiseSubscript();
    return data_[static_cast<uint32_t>(i) - 1u];
  }

 private:
  bool InStorage(int32_t i) const { return static_cast<uint32_t>(i) - 1u < data_.size(); }

  static void RaiseClassError(int number, const char* tag) { util::RaiseClassError(number, tag); }

  void Grow(int32_t i) {
    if (i < 1) RaiseClassError(vb::err::SubscriptOutOfRange, Traits::kTag);
    const int64_t size = int64_t{i} + chunk_;
    if (size > INT32_MAX) RaiseOverflow();
    Resize(static_cast<int32_t>(size));
  }

  void Resize(int32_t size) {
    try {
      data_.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      RaiseClassError(vb::err::OutOfMemory, Traits::kTag);
    } catch (const std::length_error&) {
      RaiseClassError(vb::err::OutOfMemory, Traits::kTag);
    }
  }

  std::vector<Value> data_;
  int32_t last_ = 1;
  int32_t chunk_ = kInitialStorage;
};

struct VariantTraits {
  using Value = QVariant;
  static constexpr const char* kTag = ".Vector";
  static constexpr bool kOutsideReadsBlank = true;
};
struct LngTraits {
  using Value = int32_t;
  static constexpr const char* kTag = ".VectorLng";
  static constexpr bool kOutsideReadsBlank = false;
};
struct StrTraits {
  using Value = QString;
  static constexpr const char* kTag = ".VectorStr";
  static constexpr bool kOutsideReadsBlank = false;
};
struct SngTraits {
  using Value = float;
  static constexpr const char* kTag = ".VectorSng";
  static constexpr bool kOutsideReadsBlank = false;
};

template <class V>
class Walker;

}  // namespace util_detail

// Any value: Empty, Null, numbers, dates, strings, Booleans or an object (a
// QVariant holding its pointer, so that a read gives the same object back).
class CVector : public util_detail::GrowableVector<util_detail::VariantTraits> {
  friend class util_detail::Walker<CVector>;
};

class CVectorLng : public util_detail::GrowableVector<util_detail::LngTraits> {
  friend class util_detail::Walker<CVectorLng>;
};

class CVectorStr : public util_detail::GrowableVector<util_detail::StrTraits> {
  friend class util_detail::Walker<CVectorStr>;
};

class CVectorSng : public util_detail::GrowableVector<util_detail::SngTraits> {
  friend class util_detail::Walker<CVectorSng>;
};

// Booleans packed 32 to a 32-bit word: element i is bit (i mod 32) of word
// (i - 1) div 32 + 1, so elements 1 to 31 are bits 1 to 31 of word 1 and
// element 32 is its bit 0. The step is held in words. Index 0 is refused
// (error 9) for reading and writing.
class CVectorBool {
 public:
  using Value = bool;

  // Above `Last`: the class's own error (object-error base + 7777).
  bool item(int32_t i) const {
    if (i > last_) [[unlikely]] util::RaiseClassError(kAboveLast, ".VectorBool");
    return Element(i);
  }
  bool operator[](int32_t i) const { return item(i); }
  void setItem(int32_t i, bool value);

  int32_t Last() const { return last_; }
  // Keeps (n - 1) div 32 + 1 words; fewer than one word (n below -30) is error 9.
  void setLast(int32_t n);
  int32_t Chunk() const { return stepWords_ * 32; }
  void setChunk(int32_t c);

  // The storage in words.
  int32_t CapacityWords() const { return static_cast<int32_t>(words_.size()); }

 private:
  friend class util_detail::Walker<CVectorBool>;
  static constexpr int kAboveLast = 7777;
  void Resize(int64_t words);

  bool Element(int32_t i) const {
    if (i < 1) [[unlikely]] util_detail::RaiseSubscript();
    const uint32_t word = (static_cast<uint32_t>(i) - 1u) / 32u;
    if (word >= words_.size()) [[unlikely]] util_detail::RaiseSubscript();
    return (static_cast<uint32_t>(words_[word]) >> (static_cast<uint32_t>(i) % 32u)) & 1u;
  }

  std::vector<int32_t> words_ = std::vector<int32_t>(1);
  int32_t last_ = 1;
  int32_t stepWords_ = 1;
};

// A forward walk over a vector's elements.
class IVariantWalker {
 public:
  virtual ~IVariantWalker() = default;
  // Moves on one element: True with the element in `value`, or False at the
  // end (past `Last`, read at every call), leaving `value` as it was.
  virtual bool More(QVariant& value) = 0;
  // Back to before the first element.
  virtual void Reset() = 0;
  // Moves the position by `c` (possibly negative) without reading.
  virtual void Skip(int32_t c) = 0;
};

namespace util_detail {

// The walker of one vector class. It does not own the vector, which must
// outlive the walk.
template <class V>
class Walker : public IVariantWalker {
 public:
  using Value = typename V::Value;

  Walker() = default;
  explicit Walker(const V& vector) : vector_(&vector) {}
  void Attach(const V& vector) { vector_ = &vector; }

  // The typed walk: as More(QVariant&), without the variant.
  template <class T>
    requires(std::is_same_v<T, Value> && !std::is_same_v<T, QVariant>)
  bool More(T& value) {
    return Next(value);
  }

  bool More(QVariant& value) override {
    if constexpr (std::is_same_v<Value, QVariant>) {
      return Next(value);
    } else {
      Value element{};
      if (!Next(element)) return false;
      value = QVariant::fromValue(element);
      return true;
    }
  }

  void Reset() override { position_ = 0; }

  void Skip(int32_t c) override {
    const int64_t position = int64_t{position_} + c;
    if (position > INT32_MAX || position < INT32_MIN) RaiseOverflow();
    position_ = static_cast<int32_t>(position);
  }

  int32_t Position() const { return position_; }

 private:
  bool Next(Value& value) {
    if (vector_ == nullptr) [[unlikely]] RaiseObjectNotSet();
    if (position_ == INT32_MAX) [[unlikely]] RaiseOverflow();
    ++position_;
    if (position_ > vector_->Last()) return false;
    value = vector_->Element(position_);
    return true;
  }

  const V* vector_ = nullptr;
  int32_t position_ = 0;
};

}  // namespace util_detail

class CVectorWalker : public util_detail::Walker<CVector> {
  using Walker::Walker;
};
class CVectorLngWalker : public util_detail::Walker<CVectorLng> {
  using Walker::Walker;
};
class CVectorStrWalker : public util_detail::Walker<CVectorStr> {
  using Walker::Walker;
};
class CVectorBoolWalker : public util_detail::Walker<CVectorBool> {
  using Walker::Walker;
};
class CVectorSngWalker : public util_detail::Walker<CVectorSng> {
  using Walker::Walker;
};
