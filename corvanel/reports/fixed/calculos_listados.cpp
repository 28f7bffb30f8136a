/*
 * Works out which events, controls and cell counts the herd reports show, and with what texts. For
 * the cell list the functions form a chain: the start day picks the window of controls, each
 * control is tested against the cow's lactation, its milkings become one value and the values one
 * average. Nothing is kept between calls, and an empty optional means there is nothing to show.
 */
#include "corvanel/reports/fixed/calculos_listados.h"

#include "common/platform/locale_settings.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"

namespace Calculos_Listados {

bool Evento_Cargado(const vb::Date& fechaAlta, int codigo, const vb::Date& desde, const vb::Date& hasta) {
  // Dropping the time keeps an event entered at 18:00 on the last day inside the range.
  const double dia = vb::Int(fechaAlta.serial);
  return dia >= vb::Int(desde.serial) && dia <= vb::Int(hasta.serial) && codigo != kCodigoAlta;
}

QString Texto_Responsable(bool servicioNatural, const QString& responsable, int nInseminador,
                          const QString& inseminador) {
  if (!servicioNatural && nInseminador > 0) return responsable + QStringLiteral(" - Ins.: ") + inseminador;
  return responsable;
}

vb::Date Inicio_Doce_Meses(const vb::Date& hoy) {
  return vb::Date(vb::Int(vb::DateAdd(QStringLiteral("m"), -12, hoy).serial));
}

std::optional<Ventana_Controles> Controles_A_Listar(const std::vector<vb::Date>& fechas, const vb::Date& inicio) {
  if (fechas.empty()) return std::nullopt;
  auto dia = [&](int posicion) { return vb::Int(fechas[static_cast<std::size_t>(posicion - 1)].serial); };
  const int ultimo = static_cast<int>(fechas.size());
  Ventana_Controles v;
  // From the last control back while the controls lie in the window.
  for (int p = ultimo;; --p) {
    if (dia(p) < inicio.serial) break;
    v.mas_viejo = p;
    if (p <= 1) break;
  }
  // A lone control dated on the start day gives oldest 1 and newest 0, a difference of -1, hence
  // no window.
  v.mas_nuevo = dia(ultimo) > inicio.serial ? ultimo : 0;
  if (v.mas_viejo == 0 || v.mas_nuevo - v.mas_viejo < 0) return std::nullopt;
  return v;
}

QString Titulo_Control(const vb::Date& fecha) {
  const QChar s = platform::DateSeparator();
  return vb::Format(fecha, QStringLiteral("dd")) + s + vb::Format(fecha, QStringLiteral("mm")) + s +
         vb::Format(fecha, QStringLiteral("yy"));
}

bool En_Lactancia_Actual(const vb::Date& fecha, const vb::Date& parto, const vb::Date& secado) {
  const double d = vb::Int(fecha.serial);
  if (d < vb::Int(parto.serial)) return false;
  return secado.IsZero() || d <= vb::Int(secado.serial);
}

std::optional<int> Celulas_Del_Control(const std::array<double, 3>& celulas) {
  long long suma = 0;
  int cuenta = 0;
  // Milkings at 0 do not dilute the mean: 300000, 0 and 0 give 300000.
  for (const double c : celulas) {
    // Counts run to hundreds of thousands: made whole as Longs, never as
    // 16-bit Integers, which would overflow.
    const qint32 v = vb::CLng(c);
    if (v > 0) {
      suma += v;
      ++cuenta;
    }
  }
  if (cuenta == 0) return std::nullopt;
  return vb::CLng(static_cast<double>(suma) / cuenta);
}

std::optional<long long> Promedio_Fila(long long suma, int cantidad) {
  if (cantidad <= 0) return std::nullopt;
  // Cut, not rounded: 500001 over 2 gives 250000.
  return static_cast<long long>(vb::Int(static_cast<double>(suma) / cantidad));
}

}  // namespace Calculos_Listados
