#pragma once
// A report's grid as plain data: its size, its fixed rows and columns, the
// cells in the order a report writes them (each with its text and the few
// cell attributes the reports set), the column alignments and the rows
// marked for merging. The reports compute a sheet without any window; one
// writer then puts it into the viewer's grid cell by cell.

#include <QString>
#include <optional>
#include <vector>

namespace controls {
class FlexGrid;
}

struct Celda_Hoja {
  // What the cell's colours are taken from when it is written.
  enum class Color {
    Normal,        // as the grid has them
    Texto_Oculto,  // text drawn in the grid's background colour
    Fondo_Fijo,    // background of the grid's fixed cells
  };
  int fila = 0;
  int col = 0;
  QString texto;
  bool subrayado = false;
  bool negrita = false;
  int alineacion = -1;  // the cell's alignment; -1 leaves it as it is
  Color color = Color::Normal;
};

struct Hoja_Celdas {
  int filas = 2;
  int cols = 2;
  std::optional<int> filasFijas;
  std::optional<int> colsFijas;
  std::optional<int> lineas;  // GridLines
  std::vector<Celda_Hoja> celdas;
  std::vector<int> filasCombinadas;
  std::vector<std::pair<int, int>> alineacionColumnas;  // column, alignment

  Celda_Hoja& Poner(int fila, int col, const QString& texto);
  Celda_Hoja& Subrayada(int fila, int col, const QString& texto);
  // The same text, attributes and colour in every column of the row.
  void Fila_Entera(int fila, const QString& texto, bool negrita = false,
                   Celda_Hoja::Color color = Celda_Hoja::Color::Normal);
  void Combinar(int fila) { filasCombinadas.push_back(fila); }

  // The text last written into that cell; empty when none was.
  QString Texto(int fila, int col) const;
  // The cell last written there, or none.
  const Celda_Hoja* Celda(int fila, int col) const;
};

// Writes the sheet into the grid: its size and fixed parts first (rows made
// large enough for every cell), then each cell by current row and column,
// then the final row count, the merged rows and column alignments.
void Volcar_Hoja(const Hoja_Celdas& hoja, controls::FlexGrid& grilla);

namespace vb {
struct Date;
}

// A date as "dd/mm/yy", the parts separated by the separator of the
// short-date pattern.
QString Texto_Fecha_dd_mm_yy(const vb::Date& fecha);
