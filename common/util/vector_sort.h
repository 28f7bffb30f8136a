#pragma once
// Sorting one vector in place, ascending, with a random-pivot quicksort,
// applying the same permutation to any number of parallel vectors so that
// rows kept as one vector per column stay together. The sort is not stable.

#include <QVariant>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "common/util/vectors.h"

// Any of the vector classes, read and written through its `item`.
using VectorRef = std::variant<CVector*, CVectorLng*, CVectorStr*, CVectorBool*, CVectorSng*>;

namespace MOrdenarVector {

// Sorts elements 1 to `Last` of `vector` and permutes the parallel vectors
// alike. An error while reading, writing or comparing leaves the vectors
// partly sorted and reaches the caller.
void OrdenarVector(VectorRef vector, const std::vector<VectorRef>& parallel = {});
void OrdenarVector(VectorRef vector, VectorRef parallel);

// Sorts elements `first` to `last` of `vector` and permutes the parallel
// vectors alike.
void OrdenarVector(VectorRef vector, const std::vector<VectorRef>& parallel, int32_t first, int32_t last);

// Sorts elements `first` (default 1) to `last` (default the vector's `Last`)
// of the vector held by the current sort.
void OrdenarTramo(std::optional<int32_t> first = {}, std::optional<int32_t> last = {});

// -1, 0 or 1 as variant values compare (vb::Compare): numbers and dates by
// value, strings by character code, Empty as 0 or as the empty string, a
// number before a string; anything compared with Null gives 1.
int Comparar(const QVariant& a, const QVariant& b);

// Exchanges elements `p` and `q` of the held vector and of every parallel one.
void Intercambiar(int32_t p, int32_t q);

}  // namespace MOrdenarVector
