#include "common/util/vector_sort.h"

#include "common/platform/vb_values.h"
#include "common/util/grandom.h"

namespace MOrdenarVector {
namespace {

// The vectors of the sort in progress (one sort at a time, on the user-interface thread).
struct HeldSort {
  std::optional<VectorRef> vector;
  std::vector<VectorRef> parallel;
};
HeldSort& Held() {
  static HeldSort held;
  return held;
}

QVariant Read(const VectorRef& ref, int32_t i) {
  return std::visit([i](auto* v) { return QVariant::fromValue(v->item(i)); }, ref);
}

void Write(const VectorRef& ref, int32_t i, const QVariant& value) {
  std::visit(
      [&](auto* v) {
        using Value = typename std::remove_pointer_t<decltype(v)>::Value;
        if constexpr (std::is_same_v<Value, QVariant>) {
          v->setItem(i, value);
        } else {
          v->setItem(i, value.value<Value>());
        }
      },
      ref);
}

int32_t LastOf(const VectorRef& ref) {
  return std::visit([](auto* v) { return v->Last(); }, ref);
}

void Exchange(const VectorRef& ref, int32_t p, int32_t q) {
  const QVariant temporary = Read(ref, p);
  Write(ref, p, Read(ref, q));
  Write(ref, q, temporary);
}

const VectorRef& HeldVector() {
  if (!Held().vector) vb::Raise(vb::err::ObjectVariableNotSet);
  return *Held().vector;
}

}  // namespace

int Comparar(const QVariant& a, const QVariant& b) {
  // A comparison with Null is neither less nor equal.
  return vb::Compare(a, b).value_or(1);
}

void Intercambiar(int32_t p, int32_t q) {
  Exchange(HeldVector(), p, q);
  for (const VectorRef& parallel : Held().parallel) Exchange(parallel, p, q);
}

void OrdenarTramo(std::optional<int32_t> firstArg, std::optional<int32_t> lastArg) {
  const VectorRef& vector = HeldVector();
  int32_t first = firstArg.value_or(1);
  int32_t last = lastArg.value_or(LastOf(vector));
  // The shorter side is sorted by a recursive call and the longer one by the
  // next turn of this loop, in that order: the same exchanges as recursing
  // into both, with a depth that stays logarithmic.
  while (first < last) {
    if (last - first == 1) {
      if (Comparar(Read(vector, first), Read(vector, last)) > 0) Intercambiar(first, last);
      return;
    }
    Intercambiar(GRandom::Instance().Random(first, last), last);
    const QVariant pivot = Read(vector, last);  // no exchange of the partition touches it
    int32_t i = first;
    int32_t j = last;
    while (i < j) {
      while (i < j && Comparar(Read(vector, i), pivot) <= 0) ++i;
      while (i < j && Comparar(Read(vector, j), pivot) >= 0) --j;
      if (i < j) Intercambiar(i, j);
    }
    Intercambiar(i, last);
    if (i - first < last - i) {
      OrdenarTramo(first, i - 1);
      first = i + 1;
    } else {
      OrdenarTramo(i + 1, last);
      last = i - 1;
    }
  }
}

void OrdenarVector(VectorRef vector, const std::vector<VectorRef>& parallel) {
  Held().vector = vector;
  Held().parallel = parallel;
  OrdenarTramo();
}

void OrdenarVector(VectorRef vector, const std::vector<VectorRef>& parallel, int32_t first, int32_t last) {
  Held().vector = vector;
  Held().parallel = parallel;
  OrdenarTramo(first, last);
}

void OrdenarVector(VectorRef vector, VectorRef parallel) { OrdenarVector(vector, std::vector<VectorRef>{parallel}); }

}  // namespace MOrdenarVector
