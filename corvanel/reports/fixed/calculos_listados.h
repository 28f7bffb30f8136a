#pragma once
// The arithmetic and the texts of the herd reports of the last links of the
// fixed-report chain, kept apart from the windows and the data tree so that
// a test or a benchmark can run them alone: the events entered between two
// dates, the responsible person's text of an event, the window of controls
// of the somatic-cell list with its per-control values and the row's
// average.

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/platform/vb_date.h"

namespace Calculos_Listados {

// --- Events entered between two dates -----------------------------------------

// The code of an animal's registration, never listed among the entered
// events.
inline constexpr int kCodigoAlta = 100;
// Whether an event entered on `fechaAlta` with code `codigo` is listed for
// the range `desde` to `hasta`, both days included (a time of day counts
// with its day).
bool Evento_Cargado(const vb::Date& fechaAlta, int codigo, const vb::Date& desde, const vb::Date& hasta);

// The text of an event's person responsible: on a natural-service farm the
// name alone; otherwise, with an inseminator (number above 0), the name,
// " - Ins.: " and the inseminator's name.
QString Texto_Responsable(bool servicioNatural, const QString& responsable, int nInseminador,
                          const QString& inseminador);

// --- Somatic cells of the last controls -------------------------------------------

// The first day of the twelve months that end today: `hoy` a calendar year
// back (29/02 gives 28/02), as a whole day.
vb::Date Inicio_Doce_Meses(const vb::Date& hoy);

// The controls the list shows: positions (from 1, in date order) of the
// newest and the oldest, among `fechas`, the dates of the controls dated
// on or before today in ascending order. None when no control lies in the
// window (the newest must be later than the start day).
struct Ventana_Controles {
  int mas_nuevo = 0;
  int mas_viejo = 0;
  int Cantidad() const { return mas_nuevo - mas_viejo + 1; }
};
std::optional<Ventana_Controles> Controles_A_Listar(const std::vector<vb::Date>& fechas, const vb::Date& inicio);

// The heading of a control's column: two-digit day, month and year joined by
// the date separator of the short-date pattern ("05/06/24").
QString Titulo_Control(const vb::Date& fecha);

// Whether a control dated `fecha` falls in the cow's current lactation: on
// or after her last calving and, when she was dried off (`secado` not the
// zero date), on or before that day. Whole days compare.
bool En_Lactancia_Actual(const vb::Date& fecha, const vb::Date& parto, const vb::Date& secado);

// A cow's value at one control from the counts of its three milkings: each
// made whole (halves to even, as a Long); those above 0 count; their mean
// made whole (halves to even). None when no milking counts.
std::optional<int> Celulas_Del_Control(const std::array<double, 3>& celulas);

// The average of a row: the whole part of `suma` / `cantidad`; none when no
// control gave a value.
std::optional<long long> Promedio_Fila(long long suma, int cantidad);

}  // namespace Calculos_Listados
