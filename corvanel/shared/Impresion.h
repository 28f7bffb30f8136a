#pragma once
// The print module: grids with a title block, header lines, repeated fixed
// rows and page numbers; list views as boxed tables; running text with word
// wrap. Everything goes to the program's printer object (Printer()),
// positions and sizes in twips.
//
// Grid printing reads every cell without moving the grid's current cell;
// while it runs, `Imprimiendo` is True and the grid is hidden, and both, the
// grid's current cell and the mouse pointer are put back however it ends.

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/controls/control_support.h"
#include "corvanel/shared/impresora.h"

class CImpresionGrilla;
class QTreeWidget;
class QTextEdit;
class QPlainTextEdit;

namespace controls {
class FlexGrid;
}

namespace Impresion {

// Geometry of the latest table (grid or list): row height, left edge and
// width, in twips.
inline qint32 Alto_Fila = 0;
inline qint16 Izquierda_Tabla = 0;
inline qint16 Ancho_Tabla = 0;

// --- Grids.

// The rows of one page of a grid printout (grid rows, fixed rows apart).
struct Pagina_Grilla {
  int primera = 0;
  int ultima = 0;  // below `primera` when the page holds none
};
struct Plan_Grilla {
  std::vector<Pagina_Grilla> paginas;
  bool numerada = false;  // the rows fill the first page: pages carry numbers
};

// The paging row height: row 1's scaled height, or row 2's when that is
// below 50 twips; when both are hidden or missing, the first row from 1 on
// that shows; at least 1.
qint32 Alto_Paginado(const controls::FlexGrid& grilla, double escala);
// The pages of a grid of `filas` rows (`fijas` fixed) whose first page's
// table starts at `arriba`, with rows down to `limite` (B) and a paging row
// height `alto` (H). Every page takes a row at least.
Plan_Grilla Planificar_Grilla(int filas, int fijas, double limite, double arriba, qint32 alto);

// Prints the job's grid and ends the document. `Escala` scales column
// widths, row heights and the grid's font sizes (1 when missing); a missing
// line switch is True when the grid shows no grid lines. A printer failure
// (error 482) ends the print silently.
void Imprimir_Grilla(CImpresionGrilla& Trabajo, std::optional<double> Escala = std::nullopt,
                     std::optional<bool> SinLineasHorizontales = std::nullopt,
                     std::optional<bool> SinLineasVerticales = std::nullopt);
// The table block of one page, its top at `YInicio`: the fixed rows, then
// rows `PrimeraFila` to `UltimaFila`. Returns the y below it.
qint32 Imprimir_Pagina_Grilla(controls::FlexGrid& grilla, qint32 AnchoTotal, int PrimeraFila, int UltimaFila,
                              qint32 YInicio, double Escala, bool SinLineasHorizontales, bool SinLineasVerticales);
// Rows `PrimeraFila` to `UltimaFila` with their top at `YActual`, which
// returns the y below them; `ColorFondo` fills cells without a colour.
void Imprimir_Filas_Grilla(controls::FlexGrid& grilla, qint32 XIzquierda, qint32 AnchoTotal, int PrimeraFila,
                           int UltimaFila, qint32& YActual, double Escala, controls::OleColor ColorFondo,
                           bool SinLineasHorizontales, bool SinLineasVerticales);

// --- List views (a QTreeWidget with a header: columns from its header
// item, items from its top-level items).

struct Datos_Impresion_Lista {
  QString Titulo;
  std::array<QString, 11> Lineas;  // subtitle lines up to the first empty one
  QTreeWidget* Lista = nullptr;
};

// The date, the title and the subtitles, then the list as a boxed table
// with its header row on every page; the document is ended.
void Imprimir_Lista(Datos_Impresion_Lista& Datos);
// The table of items `Desde` to `Hasta` (from 1) with its top at `Y`.
void Imprimir_Pagina_Lista(QTreeWidget& Lista, int Desde, int Hasta, qint32 Y);

// --- Running text, from the current position in the current font; the
// caller ends the document.

// The text word by word between `margenIzquierdo` and `margenDerecho`
// twips from the right edge (500 when missing), breaking lines and pages;
// the page number goes at the foot. With `quedarEnLinea` the lines do not
// end.
void Imprimir_Texto(const QString& texto, qint32 margenIzquierdo, bool quedarEnLinea,
                    std::optional<qint32> margenDerecho = std::nullopt);
// Each line of a text box, from X 1000.
void Imprimir_TextBox(const QString& textoCaja, qint32 margenIzquierdo, qint32 margenDerecho);
// One word; when it wraps, its leading blanks go from `palabra` too. A word
// ending in a carriage return ends its printed line.
void Imprimir_Palabra(QString& palabra, qint32 margenIzquierdo, qint32 margenDerecho);

}  // namespace Impresion
