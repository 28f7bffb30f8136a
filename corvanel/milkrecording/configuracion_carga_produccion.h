#pragma once
// The three user settings of the production entry window, kept in the
// settings store's section "Config Carga Produccion", and what follows from
// them without a window: the analysis column colours, the somatic-cell box
// length and width of each entry mode, and the conversion of the
// somatic-cell cells already typed when the entry mode changes.
//
// Somatic cells are typed as a count (mode 0, "Por su valor de recuento")
// or as a grade of the table (any other mode, "Por tabla").

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "common/controls/control_support.h"

namespace Config_Carga_Produccion {

inline constexpr char kSeccion[] = "Config Carga Produccion";

// The production window's public settings, with the defaults of a missing
// section: grades, soft colours, event buttons.
struct Configuracion {
  qint16 Modo_Carga_Cel_Som = 1;
  qint16 Color_Columna = 1;
  bool Permitir_Cargar_Eventos = true;
};

// Reads the section: "Modo_Carga_Cel_Som" and "Color_Columna" as whole
// numbers (kept as read, also outside their range), "Permitir_Cargar_Eventos"
// true when its number is not 0. A missing value takes its default.
Configuracion Leer_Configuracion();
// Writes the three values as the texts of their numbers ("1" or "0" for the
// event buttons).
void Guardar_Configuracion(const Configuracion& valores);

// The colours of the analysis columns (0x00BBGGRR values; the window
// background system colour for "Sin colores").
struct Colores_Columnas {
  controls::OleColor Grasa = 0;
  controls::OleColor Proteinas = 0;
  controls::OleColor Lactosa = 0;
  controls::OleColor Cel_Som = 0;
};
// The colours of `Color_Columna` 0, 1 or 2; none for another value (the
// window keeps the colours it has).
std::optional<Colores_Columnas> Colores_De(qint16 Color_Columna);

// Whether the somatic-cell values are typed as grades in that mode.
inline bool Es_Por_Grado(qint16 Modo_Carga_Cel_Som) { return Modo_Carga_Cel_Som != 0; }
// Characters a somatic-cell box takes: 2 for grades, 7 for counts.
inline int Largo_Celda_Cel_Som(qint16 Modo_Carga_Cel_Som) { return Es_Por_Grado(Modo_Carga_Cel_Som) ? 2 : 7; }
// Width of a somatic-cell box in twips: 500 for grades, 735 for counts.
inline int Ancho_Celda_Cel_Som(qint16 Modo_Carga_Cel_Som) { return Es_Por_Grado(Modo_Carga_Cel_Som) ? 500 : 735; }

// Whether applying the settings converts the somatic-cell cells: the
// columns are in use (the farm analyses somatic cells or the control has
// stored values) and the mode the cells are written in differs from the
// current one.
bool Hay_Cambio_Modo(bool Usa_Cel_Som, qint16 Modo_Cel_Som_Anterior, qint16 Modo_Carga_Cel_Som);

// One somatic-cell cell written in `Modo_Cel_Som_Anterior`, turned into the
// other mode: its text read as a number and made whole becomes a grade when
// it held a count and the grade's representative count when it held a
// grade. An empty cell, and a value without a counterpart (a grade outside
// 3 to 35, a count outside 130000 to 2300000), keep their text.
QString Convertir_Celda_Cel_Som(const QString& texto, qint16 Modo_Cel_Som_Anterior);

}  // namespace Config_Carga_Produccion
