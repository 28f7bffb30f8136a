#pragma once
// The reproductive summary of one farm as a sheet of labelled values: the
// herd and its pregnancies, the intervals, the 21-day heat-detection rate
// as of the tree's date, the rates at up to three evaluation dates that the
// farm chooses, and the legend. Every value is read by name through the
// root's Valor, the root reading from the farm at the cursors of its lists.
//
// The farm's animals entered after an evaluation date are counted at that
// date while the rates are computed; the farm's switch for this is put back
// as it was before once the sheet is built, also when a reading fails. The
// tree's as-of date is left at the last evaluation date used (today when
// there was none).

#include <functional>

#include "corvanel/reports/fixed/hoja_celdas.h"

class CDObjeto;

namespace Parametros_Reproductivos {

// Builds the sheet from the farm at the cursors of `raiz` (its entity,
// producer, establishment and farm lists on the chosen farm), the root's
// date being the first as-of date. `ocupado` runs where the pointer is set
// to the hourglass again.
Hoja_Celdas Construir(CDObjeto& raiz, const std::function<void()>& ocupado = {});

}  // namespace Parametros_Reproductivos
