/*
 * Builds the sorted animal list and finds an animal in it. Armar_Listado_Animales picks a filter
 * for the view, packs the RPs that pass it and their keys into the first columns, then sorts just
 * those. Buscar_Animal_En_Listado scans the result and leaves the position in
 * Indice_Listado_Animales; a rebuild doesn't touch that index, so search again afterwards.
 */
#include "corvanel/herd/listado_animales.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/util/cl_funciones.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/herd/eventos_en_memoria.h"

void Tabla_Listado_Animales::Recrear(qint32 columnas) {
  rp_.assign(static_cast<size_t>(std::max<qint32>(columnas, 0)), QString());
  clave_.assign(rp_.size(), QString());
}

const QString& Tabla_Listado_Animales::operator()(int fila, qint32 columna) const {
  if ((fila != kFila_RP && fila != kFila_Clave) || columna < 0 || columna >= Columnas())
    vb::Raise(vb::err::SubscriptOutOfRange);
  return (fila == kFila_RP ? rp_ : clave_)[static_cast<size_t>(columna)];
}

QString& Tabla_Listado_Animales::operator()(int fila, qint32 columna) {
  // Goes through the const overload so both share one range check; casting const away is valid
  // because this object is not const here.
  return const_cast<QString&>(std::as_const(*this)(fila, columna));
}

void Tabla_Listado_Animales::Ordenar(qint32 cantidad) {
  const size_t n = static_cast<size_t>(std::clamp<qint32>(cantidad, 0, Columnas()));
  // Sorts column numbers rather than the columns, so RP and key move together: keys B, A give the
  // order 1, 0.
  std::vector<size_t> orden(n);
  std::iota(orden.begin(), orden.end(), size_t{0});
  // Keys compare by character code; a stable sort leaves equal keys in
  // their order, as an exchange sort of adjacent columns does.
  std::stable_sort(orden.begin(), orden.end(), [this](size_t a, size_t b) { return clave_[a] < clave_[b]; });
  // Separate vectors are needed because writing in place would overwrite columns still to be read.
  std::vector<QString> rp(n), clave(n);
  for (size_t i = 0; i < n; ++i) {
    rp[i] = std::move(rp_[orden[i]]);
    clave[i] = std::move(clave_[orden[i]]);
  }
  std::move(rp.begin(), rp.end(), rp_.begin());
  std::move(clave.begin(), clave.end(), clave_.begin());
}

namespace CL_Rutinas {

void Armar_Listado_Animales() {
  Cantidad_Listado_Sin_Bajas = 0;
  Cantidad_Listado_En_Lactancia = 0;
  const qint32 cantidad = Cantidad_Animales_En_Memoria;
  if (cantidad <= 0) {
    Listado_Animales.Recrear(0);
    return;
  }
  Listado_Animales.Recrear(cantidad);

  // Stays empty for an unknown view, which skips the loop below and leaves both counts at 0.
  std::function<bool(QString)> incluir;
  switch (Vista_Listado_Animales) {
    case 0:
      incluir = [](QString) { return true; };
      break;
    case 1:
      incluir = [](QString rp) {
        qint32 tipo = 0;
        return !CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo);
      };
      break;
    case 2:
      // Each state as of one day, read once from the clock.
      incluir = [hoy = vb::Today()](QString rp) {
        // The answer comes back in the shared En_Lactancia_Animal, so it must be read before the
        // next animal is calculated.
        Calcular_Estado_Animal_En_Memoria(rp, hoy);
        return En_Lactancia_Animal != 0;
      };
      break;
    default:
      break;
  }

  qint32 listados = 0;
  if (incluir) {
    for (qint32 i = 0; i < cantidad; ++i) {
      const QString& rp = Animales_En_Memoria[static_cast<size_t>(i)].RP;
      if (!incluir(rp)) continue;
      Listado_Animales(Tabla_Listado_Animales::kFila_RP, listados) = rp;
      Listado_Animales(Tabla_Listado_Animales::kFila_Clave, listados) = CL_Funciones::Clave_Orden_RP(rp);
      ++listados;
    }
  }
  if (Vista_Listado_Animales == 1) Cantidad_Listado_Sin_Bajas = listados;
  if (Vista_Listado_Animales == 2) Cantidad_Listado_En_Lactancia = listados;
  // Sorting the unused columns too would bring their empty keys to the front.
  Listado_Animales.Ordenar(listados);
}

void Buscar_Animal_En_Listado(const QString& RP) {
  Indice_Listado_Animales = -1;
  // The cache and the list can differ in size until the next rebuild; the smaller bound keeps the
  // index valid.
  const qint32 columnas = std::min(Cantidad_Animales_En_Memoria, Listado_Animales.Columnas());
  for (qint32 i = 0; i < columnas; ++i) {
    const QString& rp = Listado_Animales(Tabla_Listado_Animales::kFila_RP, i);
    if (!rp.isEmpty() && rp == RP) {
      Indice_Listado_Animales = i;
      return;
    }
  }
}

}  // namespace CL_Rutinas
