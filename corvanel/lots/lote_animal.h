#pragma once
// Which lot of a lotting definition an animal belongs to.

#include <QString>
#include <cmath>

#include "common/platform/vb_date.h"
#include "corvanel/lots/CLoteo.h"

class CDAnimales;

namespace loteo {

// The fixed lots that come before the lots of any definition.
inline const QString kTerneras = QStringLiteral("Terneras");
inline const QString kVaquillonas = QStringLiteral("Vaq. (0 partos)");
inline const QString kSecas = QStringLiteral("Secas");

// Whether the lot at `i` takes the animal: every criterion that is on met
// ("Y", at least one on) or any one of them (any other operator).
template <class Animal>
bool Cumple_Lote(const CLotes& lotes, int i, Animal& animal) {
  const bool todos = lotes.Operador(i) == QLatin1String("Y");
  bool alguno = false;
  auto criterio = [&](bool encendido, auto&& cumple) -> int {
    // 1 decides the lot taken, 0 decides it not taken, -1 goes on.
    if (!encendido) return -1;
    alguno = true;
    const bool si = cumple();
    if (todos && !si) return 0;
    if (!todos && si) return 1;
    return -1;
  };
  int r = criterio(lotes.Dias_Lactancia_SiNo(i), [&] {
    const int d = animal.DíasLactancia();
    return lotes.Dias_Lactancia_Desde(i) <= d && d <= lotes.Dias_Lactancia_Hasta(i);
  });
  if (r < 0)
    r = criterio(lotes.Produccion_SiNo(i), [&] {
      const float p = animal.ÚltimoControlLecheGral();
      return lotes.Produccion_Desde(i) <= p && p <= lotes.Produccion_Hasta(i);
    });
  if (r < 0)
    r = criterio(lotes.Cantidad_Partos_SiNo(i), [&] {
      const int n = animal.CantidadPartos();
      return lotes.Cantidad_Partos_Desde(i) <= n && n <= lotes.Cantidad_Partos_Hasta(i);
    });
  if (r < 0)
    r = criterio(lotes.Estado_Reproductivo_SiNo(i), [&] {
      const QString estado = animal.EstadoReproductivo();
      const QString mapeado =
          (estado == QLatin1String("D") || estado == QLatin1String("P")) ? QStringLiteral("P") : QStringLiteral("V");
      return mapeado == lotes.Estado_Reproductivo(i);
    });
  if (r >= 0) return r == 1;
  return todos && alguno;
}

// The lot of the animal under the definition, with `hoy` the day the
// pre-calving window is measured from.
template <class Animal>
QString Lote_De(const CLoteo& definicion, Animal& animal, const vb::Date& hoy) {
  if (definicion.Lote_Preparto_SiNo) {
    const qint64 parto = static_cast<qint64>(std::floor(animal.FechaProbablePróximoParto().serial));
    if (parto > 0) {
      const qint64 d = parto - static_cast<qint64>(std::floor(hoy.serial));
      if (d <= definicion.Dias_Preparto && d >= -14) return definicion.Id_Lote_Preparto;
    }
  }
  if (animal.EsTernera()) return kTerneras;
  if (animal.EsVaquillona()) return kVaquillonas;
  if (!animal.EstaEnLactancia()) return kSecas;
  const CLotes& lotes = definicion.Lote;
  for (int i = 1; i <= lotes.Cantidad(); ++i) {
    if (Cumple_Lote(lotes, i, animal)) return lotes.Id_Lote(i);
  }
  return definicion.Id_Lote_Restante;
}

}  // namespace loteo

namespace CL_Funciones {

// The lot of the animal at the node's cursor under the definition, the
// pre-calving window measured from today's date.
QString Calcular_Lote_Animal(CLoteo& Loteo, CDAnimales& Animal);

}  // namespace CL_Funciones
