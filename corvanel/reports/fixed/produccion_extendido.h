#pragma once
// The parts of the extended production report that run without its window:
// the columns a farm's settings call for, the query's filter and fields,
// the grid's filling, and the milking-times header line.

#include <QString>
#include <QStringList>
#include <vector>

#include "corvanel/reports/fixed/celdas_listado.h"

class CCConsulta;
namespace controls {
class FlexGrid;
}

namespace Listados_Fijos {

struct Ajustes_Produccion {
  bool loteo = false, grasa = false, proteinas = false, lactosa = false, celulas = false;
  int ordenes = 1;  // daily milkings of the farm
};

struct Columna_Produccion {
  QString arriba, abajo;  // headings of rows 0 and 1
  QString atributo;
  Celda tipo;
  bool mostrar;
};

// The columns shown, left to right.
std::vector<Columna_Produccion> Columnas_Produccion(const Ajustes_Produccion& ajustes);
// The cows in milk, with every field the report may show.
void Consulta_Produccion(CCConsulta& consulta);
// Writes the two heading rows and a row per result row.
void Grilla_Produccion(controls::FlexGrid& grilla, const std::vector<Columna_Produccion>& columnas,
                       CCConsulta& consulta);
// "Hora: " and the start and end times of the `ordenes` milkings of the last
// control, pairs joined by "  y  " (only "Hora: " when none is recorded;
// nothing for a count outside 0 to 3).
QString Linea_Horas(int ordenes, const QStringList& inicios, const QStringList& fines);

}  // namespace Listados_Fijos
