#pragma once
// The cows report as the benchmarks run it: its two queries and its grid,
// without the viewer.

class CDObjeto;

namespace Listados_Fijos {
struct Ajustes_Vacas;
}

namespace rebano_sintetico {

// "Listado de Vacas" (or the extended one) of farm 1 of `raiz` with the
// columns `ajustes` give: the cows in milk, the dry cows, and the grid
// filled with both; the grid's rows.
int Listado_Vacas(CDObjeto& raiz, const Listados_Fijos::Ajustes_Vacas& ajustes, bool extendido);

}  // namespace rebano_sintetico
