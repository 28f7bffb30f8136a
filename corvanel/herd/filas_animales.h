#pragma once
// The cells of the animal list's grid, apart from the window: which
// optional columns the current farm shows and the thirteen cells of the
// animal at the current row of Rs_Animales, from its stored row and its
// state in the event cache as of today.

#include <QString>
#include <QStringList>
#include <array>

#include "common/platform/vb_date.h"

namespace filas_animales {

inline constexpr int kColumnas = 13;
inline constexpr int kCol_RP = 0;
inline constexpr int kCol_Lote = 1;
inline constexpr int kCol_Nombre = 2;
inline constexpr int kCol_Nacimiento = 3;
inline constexpr int kCol_Clave_Nacimiento = 6;
inline constexpr int kCol_Clave_RP = 7;

// Headers and full widths (twips) of the columns; width 0 hides a column.
struct Columna {
  const char* Titulo;
  int Ancho;
};
extern const std::array<Columna, kColumnas> kColumnas_Grilla;

// The width each column takes on the current farm: the optional ones (lot,
// name, RC, dam, sire, origin) shown only when some animal has a value for
// them (one search over Rs_Animales each), the lot when the farm does
// lotting; without animals only the name of the optional ones.
std::array<int, kColumnas> Anchos_Columnas();

// Which of an animal's two lots the rows show (the farm's
// Lote_animales_Actual: 2 the second, the first otherwise).
qint32 Lote_Actual();

// One animal's row.
struct Fila {
  QStringList Celdas;  // kColumnas texts
  bool Descartada = false;  // sold or dead
};
// The row of the animal at the current row of Rs_Animales; its state as of
// `hoy` is computed (Calcular_Estado_Animal_En_Memoria) first.
Fila Fila_Animal_Corriente(const vb::Date& hoy);

// "Vendida" or "Muerta": how a row of a sold or dead animal reads in
// column 3.
bool Es_Descartada(const QString& textoNacimiento);

}  // namespace filas_animales
