#pragma once
// The texts of report cells and the table of a report's columns.
//
// Cell kinds: a text as it is; a date in the user's short-date pattern
// (Formato_Fecha_Corta), the zero date leaving the cell empty; a whole
// number, empty at 0 or below; an amount (a Single), written only above 0
// with the user's decimal separator.
//
// A column table lists a report's columns in order, each with its heading,
// the query attribute it shows and its cell kind; a column whose condition
// is false is left out. It asks the query for its attributes and writes
// the heading row and each row into the grid by current cell and Text, as
// the grid steps of the frame say.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class CCConsulta;
namespace controls {
class FlexGrid;
}

namespace Listados_Fijos {

enum class Celda { Texto, Fecha, Entero, Importe };

QString Texto_Celda(Celda tipo, const QVariant& valor);
// A date of the tree in the system's short date form (a header line's
// date); empty for no date (Empty, Null, an empty text, the zero date).
QString Fecha_Sistema(const QVariant& valor);
QString Celda_Fecha(const QVariant& valor);
QString Celda_Entero(const QVariant& valor);
QString Celda_Importe(const QVariant& valor);

// Writes `texto` at (fila, col) by making it the current cell.
void Escribir_Celda(controls::FlexGrid& grilla, int fila, int col, const QString& texto);

struct Columna_Listado {
  QString Titulo;
  QString Atributo;  // empty: the column's cells stay empty
  Celda Tipo = Celda::Texto;
};

class Tabla_Columnas {
 public:
  // Adds a column when `condicion` holds.
  Tabla_Columnas& Agregar(const QString& titulo, const QString& atributo, Celda tipo = Celda::Texto,
                          bool condicion = true);
  int Cantidad() const { return static_cast<int>(columnas_.size()); }
  const std::vector<Columna_Listado>& Columnas() const { return columnas_; }
  // The grid column of the first column with that heading; -1 when none.
  int Indice(const QString& titulo) const;
  QStringList Titulos() const;

  // Asks the query once for each distinct attribute.
  void Pedir_Atributos(CCConsulta& consulta) const;
  // The row under the query's cursor as texts.
  QStringList Fila(CCConsulta& consulta) const;

  // The one heading row of an ordinary report: Cols 1, Rows 1, then each
  // heading written at row 0, widening the grid one column at a time.
  void Escribir_Titulos(controls::FlexGrid& grilla) const;
  // Appends the row under the query's cursor (Rows + 1, written at the new
  // last row). Returns that row.
  int Agregar_Fila(controls::FlexGrid& grilla, CCConsulta& consulta) const;
  // Appends every row of the query (none when it has none), all in one go
  // as Agregar_Fila would leave them one by one: each column's place in the
  // query found once, a date's or an amount's text made once per value.
  void Agregar_Filas(controls::FlexGrid& grilla, CCConsulta& consulta) const;

 private:
  std::vector<Columna_Listado> columnas_;
};

// Appends a row of texts (Rows + 1, written at the new last row from column
// `desde` on). Returns that row.
int Agregar_Fila(controls::FlexGrid& grilla, const QStringList& textos, int desde = 0);

}  // namespace Listados_Fijos
