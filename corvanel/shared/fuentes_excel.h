#pragma once
// The fonts of a grid reduced to the four that a BIFF2 cell can address:
// the list of distinct fonts, how unlike two fonts are, and the choice of
// the four that stand for all the others.

#include <QtGlobal>
#include <vector>

#include "corvanel/shared/Fuente.h"

namespace Funciones {

// The index of `fuente` in `lista` (entries from 1; entry 0 unused), equal
// in name (exactly), size, bold, italic and underline; a copy is appended
// when none is equal.
qint32 Indice_Fuente(const Fuente& fuente, std::vector<Fuente>& lista);

// How unlike two fonts are: the ratio of the larger to the smaller width
// times a factor that is 1.15 when the names differ (else 1) and grows by
// 0.15 for each of italic, bold and underline that differs. At least 1.
float Distancia_Fuentes(const Fuente& a, float anchoA, const Fuente& b, float anchoB);

// The cell-attribute bits of font number 1 to 4 (0, 64, 128, 192); any
// other number raises 2362 "valor de fuente Excel inválido".
qint32 Atributo_Fuente_Excel(qint32 numero);

// The outcome of the reduction: for each entry of the font list (from 1),
// the number (1 to 4) of the font that stands for it in the file, and the
// fonts of the file in the order of their numbers.
struct Fuentes_Excel {
  std::vector<qint32> numero;  // indexed like the font list; entry 0 unused
  std::vector<Fuente> finales;
};

// With four entries or fewer every font keeps its index. Otherwise the
// most used font and the next most used are kept, then the two most
// unlike those, and every other font is written in the kept font nearest
// to it. `cuentas` and `anchos` are indexed like `lista`.
Fuentes_Excel Reducir_Fuentes(const std::vector<Fuente>& lista, const std::vector<qint32>& cuentas,
                              const std::vector<float>& anchos);

}  // namespace Funciones
