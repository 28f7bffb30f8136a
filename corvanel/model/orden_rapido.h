#pragma once
// The quicksort of the query engine, over the places lo..hi of something the
// caller compares and exchanges by place: the pivot drawn at random from the
// range (GRandom), the larger part of each partition kept for later and the
// smaller sorted first, so that at most about log2(n) ranges wait. Not
// stable: places that compare equal come out in no fixed order.

#include <utility>
#include <vector>

#include "common/util/grandom.h"

namespace arbol {

// `comparar(a, b)` gives a negative number, 0 or a positive number;
// `intercambiar(a, b)` exchanges two places; `despuesDeParticion()` runs after
// every partition step (a progress window lets the message loop run there).
template <class Comparar, class Intercambiar, class DespuesDeParticion>
void OrdenRapido(int lo, int hi, Comparar&& comparar, Intercambiar&& intercambiar,
                 DespuesDeParticion&& despuesDeParticion) {
  std::vector<std::pair<int, int>> pendientes;
  GRandom& azar = GRandom::Instance();
  for (;;) {
    if (hi - lo >= 2) {
      intercambiar(hi, static_cast<int>(azar.Random(lo, hi)));  // the pivot sits at hi
      int i = lo;
      int j = hi;
      for (;;) {
        while (i < j && comparar(i, hi) <= 0) ++i;
        while (j > i && comparar(j, hi) >= 0) --j;
        if (i >= j) break;
        intercambiar(i, j);
      }
      intercambiar(i, hi);
      if (i - lo < hi - i) {
        pendientes.emplace_back(i + 1, hi);
        hi = i - 1;
      } else {
        pendientes.emplace_back(lo, i - 1);
        lo = i + 1;
      }
      despuesDeParticion();
    } else {
      if (hi - lo == 1 && comparar(lo, hi) > 0) intercambiar(lo, hi);
      if (pendientes.empty()) return;
      std::tie(lo, hi) = pendientes.back();
      pendientes.pop_back();
    }
  }
}

}  // namespace arbol
