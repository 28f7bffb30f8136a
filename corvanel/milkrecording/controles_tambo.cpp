/*
 * Compares a date with the farm's other test days. Both checks take their list from Otros, which
 * queries the database on each call and reduces the dates to whole days, so times of day never
 * count.
 */
#include "corvanel/milkrecording/controles_tambo.h"

#include <vector>

#include "common/platform/vb_values.h"
#include "corvanel/base/conjuntos.h"

namespace Controles_Tambo {
namespace {

qint64 Dia(const vb::Date& d) { return static_cast<qint64>(vb::Int(d.serial)); }

// The whole days of the farm's other test days, in date order.
std::vector<qint64> Otros(std::optional<vb::Date> excluido) {
  dao::Recordset rs =
      conjuntos::Abrir(QStringLiteral("SELECT Fecha_Control FROM Controles WHERE N_Entidad = ? AND N_Productor = ? "
                                      "AND N_Tambo = ? ORDER BY Fecha_Control"),
                       conjuntos::EPT());
  std::vector<qint64> dias;
  for (; !rs.Eof(); rs.MoveNext()) {
    const qint64 d = Dia(CL_Rutinas::Campo_Fecha(rs.Value(0)));
    if (excluido && d == Dia(*excluido)) continue;
    dias.push_back(d);
  }
  return dias;
}

}  // namespace

std::optional<vb::Date> Control_Cercano(const vb::Date& fecha, std::optional<vb::Date> excluido) {
  const qint64 d = Dia(fecha);
  const std::vector<qint64> dias = Otros(excluido);
  for (qint64 otro : dias)
    if (otro >= d) {
      // The list is ascending, so the first day found here is the nearest and the search can stop.
      // For day 1000, a test day on 1024 is returned (999 < 1000), while 1025 is far enough.
      if (otro - 25 < d) return vb::Date(static_cast<double>(otro));
      break;
    }
  for (auto it = dias.rbegin(); it != dias.rend(); ++it)
    if (*it <= d) {
      // The same limit looking back: for day 1000, 976 is too near and 975 is not.
      if (*it + 25 > d) return vb::Date(static_cast<double>(*it));
      break;
    }
  return std::nullopt;
}

bool Fecha_Ocupada(const vb::Date& fecha, std::optional<vb::Date> excluido) {
  const qint64 d = Dia(fecha);
  for (qint64 otro : Otros(excluido))
    if (otro == d) return true;
  return false;
}

}  // namespace Controles_Tambo
