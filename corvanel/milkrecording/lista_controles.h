#pragma once
// What the control list decides without its window: which controls are
// old (no count and no marks, grey), which may be checked for loading
// inconsistencies, the analysis colours and marks, and the consistency
// report of one control read from the data tree.

#include <QString>
#include <QtGlobal>
#include <array>
#include <map>
#include <optional>

#include "common/controls/control_support.h"
#include "common/platform/vb_date.h"

class CDObjeto;

namespace Lista_Controles {

// A control is old when it is dated on or before the day 36 calendar months
// before `hoy` (the last day of a shorter month standing in for a day it
// lacks).
bool Es_Antiguo(const vb::Date& fecha, const vb::Date& hoy);
// Its loading may be checked when it is not dated before the same day one
// calendar year before `hoy` (29 February taking 28 February).
bool Se_Puede_Verificar(const vb::Date& fecha, const vb::Date& hoy);

// The four analyses in column order (fat, protein, lactose, somatic cells):
// the grid column, the header, the production field whose first-milking
// value marks the analysis as present, the colour, and the legend text.
struct Analisis {
  int Columna;
  const char* Encabezado;
  const char* Campo;
  controls::OleColor Color;
  const char* Leyenda;
  const char* Campo_Tambo;
};
inline constexpr std::array<Analisis, 4> kAnalisis = {{
    {4, "Gr", "Grasa1", 0x00C0FFFF, "Análisis de grasa butirosa", "Analisis_Grasa_SiNo"},
    {5, "Pr", "Proteina1", 0x00C0FFC0, "Análisis de proteínas", "Analisis_Prot_SiNo"},
    {6, "Lc", "Lactosa1", 0x00C0C0FF, "Análisis de lactosa", "Analisis_Lact_SiNo"},
    {7, "CS", "Cel_Som1", 0x00FFFFC0, "Análisis de células somáticas", "Analisis_Cel_Som_SiNo"},
}};

// What the production of the current farm's controls that are not old at
// `hoy` holds, by the whole day its rows are dated (a control's date made a
// whole day, half to even): its number of rows, and whether some row
// carries the value of each analysis (kAnalisis order). One statement for
// all of them, run again only when the farm's production rows may have been
// written since the last (by this program or another user) or the day moved.
struct Produccion_Control {
  qint64 Filas = 0;
  std::array<bool, 4> Analisis{};
};
std::map<qint32, Produccion_Control> Produccion_Reciente(const vb::Date& hoy);

// The report of the farm's control dated `fecha` as the tree gives it at
// today's date (the tree's as-of date is left at today): its text and its
// count of inconsistencies; none when the tree holds no such control.
std::optional<std::pair<QString, int>> Inconsistencias(CDObjeto& raiz, int N_Entidad, int N_Productor, int N_Tambo,
                                                       const vb::Date& fecha);

// The heading and the text of the inconsistencies window for a control.
QString Titulo_Inconsistencias(const vb::Date& fecha);
QString Texto_Inconsistencias(const QString& informe, int cantidad);

}  // namespace Lista_Controles
