#pragma once
// The arithmetic and the texts of the report viewer (frmListado_Fijo), kept
// apart from the window: names without their "_LP", column keys and
// headings, the visibility string, the stored row order, the printed width
// of a report and its fitting to the paper, the steps that shrink a cell's
// font, the caption, and the farm draft's names and last column.
//
// Widths are in twips; the printed measures in centimetres, 566.929 twips to
// the centimetre.

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace controls {
class FlexGrid;
}

namespace Listado_Fijo {

inline constexpr double kTwips_Por_Cm = 566.929;
// The printed width of a grid divided by its width on the screen.
inline constexpr float kFactor_Impresion = 1.134545f;
// The stored row order's "none", and its form of "descending by column 0".
inline constexpr int kSin_Orden = 999;
inline constexpr int kDescendente_Columna_0 = -1000;
// The font a shrinking cell takes below 8.25 points.
inline constexpr char kFuente_Chica[] = "Small Fonts";

// The block width the block rules use: 0, which would divide by zero,
// counts as -1 (an ordinary grid).
inline int Ancho_Bloque(qint32 numeroDeColumnasDistintas) {
  return numeroDeColumnasDistintas == 0 ? -1 : numeroDeColumnasDistintas;
}

// The name without a trailing "_LP" (compared exactly); any other name as
// it is.
QString Sin_LP(const QString& nombre);

// The key under which a column's width and alignment are stored: its number
// when the report keys its columns by number (`porNumero`), else its heading
// (row 0, or rows 0 and 1 joined with nothing between when the grid has
// another number of fixed rows than 1).
QString Clave_Columna(const controls::FlexGrid& grilla, int columna, bool porNumero);
// The heading the texts about the order show: row 0, or rows 0 and 1 joined
// by one blank when the grid has another number of fixed rows than 1.
QString Titulo_Columna(const controls::FlexGrid& grilla, int columna);

// Whether the visibility string hides column `columna`: with
// `columnasVariables` its character columna + 1, else (columns from 1 on)
// its character columna; only "0" hides.
bool Columna_Oculta(const QString& visibilidad, int columna, bool columnasVariables);
// Whether it hides row `fila` (character fila, rows from 1 on).
bool Fila_Oculta(const QString& visibilidad, int fila);

// The stored row order: a column and a direction; none for Null, Empty
// or 999.
struct Orden {
  int columna = 0;
  bool descendente = false;
};
std::optional<Orden> Leer_Orden(const QVariant& valor);
int Valor_Orden(int columna, bool descendente);

// The printed width in centimetres of columns totalling `twips` on the
// screen, truncated to two decimals.
float Ancho_Impreso(double twips, float factor = kFactor_Impresion);
// A width in twips in centimetres, truncated to two decimals.
float Centimetros(double twips);
// The factor that scales the visible columns, `cmImpresos` printed
// centimetres, to the printable width less 0.2 cm (1 without a width).
double Factor_Ajuste(float anchoImprimible, double cmImpresos);
// Whether a first presentation fits the report to the paper: the paper is
// narrower than the report, but wider than 70 % of it.
bool Ajuste_Inicial(float anchoListado, float anchoImprimible);

// One step of shrinking a cell's font of `tamano` points named `nombre`;
// false, with nothing changed, when the size is 1 or less.
bool Reducir_Fuente(float& tamano, QString& nombre);

// The width of the farm draft's last column: the printable width less the
// others (`cmOtras` on the screen), at least 2000 twips; 2400 without a
// printer.
int Ancho_Ultima_Columna_Borrador(bool hayImpresora, double cmImprimible, double cmOtras);
// Whether the report's name marks a farm draft when it is printed.
bool Es_Borrador(const QString& nombre, const QString& tamboMayuscula);
// Whether the name is the farm draft's fixed report.
bool Es_Borrador_Fijo(const QString& nombre, qint32 nListadoPersonal);

// The caption of the window.
QString Titulo_Ventana(const QString& nombre, const QString& origenCompleto, qint32 nListadoPersonal);

// The number of heading covers of a block layout of `columnas` columns in
// blocks of `n`: (columnas / n − 1) made whole, halves to even.
int Cantidad_Tapas(int columnas, int n);

// The visibility string of checks, one character each.
QString Cadena_Marcas(const std::vector<bool>& marcas);

// The alignment of a search highlight's text for a column alignment code
// and the cell's text: 0 left, 1 centre, 2 right.
int Alineacion_Resalte(int codigo, const QString& texto);

}  // namespace Listado_Fijo
