/*
 * Prints a grid on the shared printer object: the title block and header lines go first, the rows
 * are split into pages by the height left below them, and each page repeats the fixed rows above
 * its share of the others. Imprimir_Grilla runs the job, Planificar_Grilla works out the pages by
 * arithmetic alone, Imprimir_Pagina_Grilla draws one table block and Imprimir_Filas_Grilla its
 * cells. The y position goes down by reference and comes back as the return value, and the last
 * one places the closing line. Font, position and line width are printer state, so each step
 * starts from what the one before left set.
 */
#include "corvanel/shared/Impresion.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "common/controls/flex_grid.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/shared/frmImprimiendo.h"
#include "corvanel/shared/impresion_comun.h"

using controls::FlexGrid;
using controls::OleColor;

namespace Impresion {

namespace {

constexpr OleColor kGris_Claro = 0xF0F0F0;
constexpr OleColor kBlanco = 0xFFFFFF;
constexpr OleColor kNegro = 0;
constexpr int kMargen_Encabezado = 1000;  // left margin of header lines; top of later pages

// Answers 0 for a row the grid does not have, so that Alto_Paginado can ask for rows 1 and 2 of a
// shorter grid.
int Alto_Fila_Grilla(const FlexGrid& grilla, int fila) {
  return fila >= 0 && fila < grilla.Rows() ? grilla.RowHeight(fila) : 0;
}

// Moves the current position and changes the font; the caller must set both again before printing
// anything else.
void Numero_Pagina(Impresora& p, double x, double y) {
  p.setCurrentX(x);
  p.setCurrentY(y);
  Fuente_Arial_10(p);
  p.Print_Numero(p.Page());
}

}  // namespace

qint32 Alto_Paginado(const FlexGrid& grilla, double escala) {
  qint32 alto = Redondear(escala * Alto_Fila_Grilla(grilla, 1));
  if (alto < 50) alto = Redondear(escala * Alto_Fila_Grilla(grilla, 2));
  for (int fila = 1; alto < 1 && fila < grilla.Rows(); ++fila) alto = Redondear(escala * grilla.RowHeight(fila));
  return alto < 1 ? 1 : alto;
}

// For example, limit 14000, top 2000, row height 300, 100 rows and 1 fixed: (14000 - 2000 - 300) /
// 300 = 39 is the last row index of the first page, and later pages hold floor(12700 / 300) = 42
// rows, which gives pages 1-39, 40-81 and 82-99.
Plan_Grilla Planificar_Grilla(int filas, int fijas, double limite, double arriba, qint32 alto) {
  Plan_Grilla plan;
  // Keeps the divisions below from dividing by zero.
  if (alto < 1) alto = 1;
  // The first page takes a row at least, and so does every later page.
  qint32 ultima = static_cast<qint32>(std::floor((limite - arriba - alto) / alto));
  if (ultima < fijas) ultima = fijas;
  // The comparison is strict: a grid whose last row is exactly `ultima` stays on one page but is
  // still numbered.
  if (filas - 1 < ultima) {
    ultima = filas - 1;
  } else {
    plan.numerada = true;
  }
  // With nothing but fixed rows, `ultima` is fijas - 1 here, so the page is empty and only the
  // fixed rows are drawn.
  plan.paginas.push_back({fijas, ultima});
  qint32 por_pagina = static_cast<qint32>(std::floor((limite - kMargen_Encabezado - alto) / alto));
  if (por_pagina < 1) por_pagina = 1;
  // `por_pagina` is at least 1, so `ultima` grows on each turn and the loop ends.
  while (filas > ultima + 1) {
    const int primera = ultima + 1;
    ultima = ultima + por_pagina;
    if (filas - 1 < ultima) ultima = filas - 1;
    plan.paginas.push_back({primera, ultima});
  }
  return plan;
}

void Imprimir_Grilla(CImpresionGrilla& Trabajo, std::optional<double> Escala,
                     std::optional<bool> SinLineasHorizontales, std::optional<bool> SinLineasVerticales) {
  if (!Trabajo.Grilla)
    throw vb::RuntimeError(vb::err::ObjectVariableNotSet, vb::ErrorDescription(vb::err::ObjectVariableNotSet));
  FlexGrid& grilla = *Trabajo.Grilla;
  const double escala = Escala.value_or(1.0);
  // Declared outside the try block, so it is still alive in the catch below and is destroyed on a
  // rethrow too.
  Guarda_Grilla guarda(grilla, true);
  try {
    Impresora& p = Printer();
    p.setTitulo_Documento(Trabajo.NoMostrarTítulo ? Trabajo.Encabezado(0)->Texto() : Trabajo.Título);
    Alto_Fila = Alto_Paginado(grilla, escala);
    const qint32 H = Alto_Fila;
    p.setFontTransparent(true);
    const bool sin_lineas = grilla.GridLines() == FlexGrid::flexGridNone;
    const bool sinH = SinLineasHorizontales.value_or(sin_lineas);
    const bool sinV = SinLineasVerticales.value_or(sin_lineas);

    qint32 W = 0;
    // Rounds at each column, not once at the end, to stay in step with the x steps of
    // Imprimir_Filas_Grilla. Three columns of 1001 at scale 0.75 give 3 x 751 = 2253, where
    // rounding the sum would give 2252 and leave the right border off the cells.
    for (int c = 0; c < grilla.Cols(); ++c) W = Redondear(escala * grilla.ColWidth(c) + W);

    // The rows may go down to 1800 above the foot of the paper or 100 above the foot of the
    // printable area, whichever is higher up.
    double B = p.Height() - 1800;
    if (p.ScaleTop() + p.ScaleHeight() - 100 < B) B = Redondear(p.ScaleTop() + p.ScaleHeight() - 100);

    if (!Trabajo.NoMostrarTítulo) {
      p.setFontName(QStringLiteral("Arial"));
      p.setFontSize(10);
      p.setFontTransparent(true);
      p.setCurrentY(1600);
      p.setCurrentX(p.ScaleWidth() - 2500);
      // The date is printed before the title although it stands lower, so that header lines
      // without a Y of their own go on from the title.
      p.Print(QStringLiteral("Fecha: ") + vb::ShortDateText(vb::Today()));
      p.setCurrentY(1000);
      p.setFontSize(14);
      p.setFontUnderline(true);
      p.setCurrentX(p.ScaleWidth() / 2 - p.TextWidth(Trabajo.Título) / 2);
      p.Print(Trabajo.Título);
      p.Print_Linea_Vacia();
    }

    qint32 y_mayor = 0;
    bool hay_y = false;
    // An empty text is the only end of this loop, so Encabezado must answer one for the index
    // after the last line.
    for (qint32 i = 0;; ++i) {
      const auto linea = Trabajo.Encabezado(i);
      if (linea->Texto().isEmpty()) break;
      p.setFontName(linea->FontName());
      p.setFontSize(linea->FontSize());
      p.setFontBold(linea->FontBold());
      p.setFontItalic(linea->FontItalic());
      p.setFontUnderline(linea->FontUnderline());
      // A negative X means no position of its own; otherwise X counts from the margin, so 500
      // prints at 1500. A negative Y lets the line follow the current position.
      p.setCurrentX(linea->X() >= 0 ? linea->X() + kMargen_Encabezado : kMargen_Encabezado);
      if (linea->Y() >= 0) {
        p.setCurrentY(linea->Y());
        if (linea->Y() > y_mayor) y_mayor = linea->Y();
        hay_y = true;
      }
      p.Print(linea->Texto());
    }
    // The last line printed need not be the lowest one, so the table is placed from the greatest Y
    // given, one row height below it.
    if (hay_y) p.setCurrentY(static_cast<double>(y_mayor) + H);
    p.Print_Linea_Vacia();
    p.Print_Linea_Vacia();
    // Read only after everything above the table is printed, since the first page's row count
    // depends on it.
    const qint32 arriba = Redondear(p.CurrentY());

    const Plan_Grilla plan = Planificar_Grilla(grilla.Rows(), grilla.FixedRows(), B, arriba, H);
    double F = 0;
    if (plan.numerada) {
      // One text line plus 50 above the printable foot, but never closer than 1000 to the foot of
      // the paper. The first page gets its number here, before its table; imprimir_pagina stamps
      // the later ones.
      F = Redondear(p.ScaleTop() + p.ScaleHeight() - p.TextHeight(QStringLiteral("A")) - 50);
      if (p.Height() - F < 1000) F = p.Height() - 1000;
      Numero_Pagina(p, p.ScaleWidth() - 1000, F);
    }
    qint32 E = 0;
    // `numero` counts from 1. The first page goes on below the title block on the sheet already
    // begun; the others start a new sheet at 1000.
    const auto imprimir_pagina = [&](int numero) {
      const size_t n = static_cast<size_t>(numero - 1);
      const Pagina_Grilla& pagina = plan.paginas[n];
      if (n > 0) p.NewPage();
      E = Imprimir_Pagina_Grilla(grilla, W, pagina.primera, pagina.ultima, n == 0 ? arriba : kMargen_Encabezado,
                                 escala, sinH, sinV);
      if (n > 0) Numero_Pagina(p, p.ScaleWidth() - 1000, F);
    };
    // A print of several pages shows how far it got.
    frmImprimiendo::Imprimir(static_cast<int>(plan.paginas.size()), imprimir_pagina);

    p.setDrawWidth(3);
    // The same formula as XL in Imprimir_Pagina_Grilla, so the closing line meets the side
    // borders. It goes under the last page only.
    const double x = Redondear(p.ScaleWidth() / 2 - W / 2.0);
    p.Line(x, E, x + W, E, kNegro);
    p.setDrawWidth(1);
    p.EndDoc();
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::PrinterError) throw;
  }
}

qint32 Imprimir_Pagina_Grilla(FlexGrid& grilla, qint32 AnchoTotal, int PrimeraFila, int UltimaFila, qint32 YInicio,
                              double Escala, bool SinLineasHorizontales, bool SinLineasVerticales) {
  Impresora& p = Printer();
  // The cells set their own size, bold, italic and underline but not the font name, so it must be
  // set here on each page; Numero_Pagina changes it in between.
  p.setFontName(grilla.FontName());
  p.setFontBold(false);
  p.setFontSize(grilla.FontSize() * Escala);
  const qint32 XL = Redondear(p.ScaleWidth() / 2 - AnchoTotal / 2.0);
  // `y` is passed by reference to both calls below, so the page's rows start where the fixed rows
  // end.
  qint32 y = YInicio;
  const int fijas = grilla.FixedRows();
  if (fijas > 0)
    Imprimir_Filas_Grilla(grilla, XL, AnchoTotal, 0, fijas - 1, y, Escala, kGris_Claro, SinLineasHorizontales,
                          SinLineasVerticales);
  Imprimir_Filas_Grilla(grilla, XL, AnchoTotal, PrimeraFila, UltimaFila, y, Escala, grilla.BackColor(),
                        SinLineasHorizontales, SinLineasVerticales);
  // The frame is drawn after the cells, whose fills would otherwise cover it.
  if (fijas != 0) {
    std::vector<qint32> pies;  // foot of each fixed row, from YInicio
    qint32 suma = 0;
    for (int f = 0; f < fijas; ++f) {
      suma = Redondear(Escala * grilla.RowHeight(f) + suma);
      pies.push_back(suma);
    }
    p.Box(XL, YInicio, static_cast<double>(XL) + AnchoTotal, static_cast<double>(YInicio) + suma, kNegro, false);
    if (fijas >= 2 && grilla.MergeRow(0)) {
      // The last fixed row is left out, as the box already draws its foot: three rows of 300 get
      // lines at 300 and 600, and the box closes at 900.
      for (int f = 0; f + 1 < fijas; ++f) {
        const double pie = static_cast<double>(YInicio) + pies[static_cast<size_t>(f)];
        p.Line(XL, pie, static_cast<double>(XL) + AnchoTotal, pie, kNegro);
      }
    }
  }
  p.setDrawWidth(3);
  p.Line(XL, YInicio, XL, y, kNegro);
  p.Line(static_cast<double>(XL) + AnchoTotal, YInicio, static_cast<double>(XL) + AnchoTotal, y, kNegro);
  p.setDrawWidth(1);
  return y;
}

void Imprimir_Filas_Grilla(FlexGrid& grilla, qint32 XIzquierda, qint32 AnchoTotal, int PrimeraFila, int UltimaFila,
                           qint32& YActual, double Escala, OleColor ColorFondo, bool SinLineasHorizontales,
                           bool SinLineasVerticales) {
  Impresora& p = Printer();
  const int n = grilla.Cols();
  const bool combinar_filas = grilla.MergeCells() != 0;
  qint32 y = YActual;
  for (int r = PrimeraFila; r <= UltimaFila; ++r) {
    // A hidden row takes no height, so `y` stays where it is.
    if (grilla.RowHeight(r) < 1) continue;
    const qint32 h = Redondear(Escala * grilla.RowHeight(r));
    qint32 x = 0;
    for (int c = 0; c < n; ++c) {
      const qint32 w = Redondear(Escala * grilla.ColWidth(c));
      if (w < 1) continue;
      const FlexGrid::CellInfo celda = grilla.CellData(r, c);
      const QString& t = celda.text;
      bool cubierta = false;
      qint32 cw = w;
      qint32 ch = h;
      // A run of equal texts prints as one cell from its first column: with "A", "A", "B" at 1000
      // each, column 0 is drawn 2000 wide, column 1 is covered and column 2 stands alone. Empty
      // texts count as equal too. A hidden left neighbour printed nothing, so it covers nothing.
      if (grilla.MergeRow(r) && combinar_filas) {
        cubierta = c > 0 && grilla.TextMatrix(r, c - 1) == t && grilla.ColWidth(c - 1) > 0;
        if (!cubierta)
          for (int j = c + 1; j < n && grilla.TextMatrix(r, j) == t; ++j)
            cw = Redondear(Escala * grilla.ColWidth(j) + cw);
      }
      // The same downwards, but without asking MergeCells. The run stops at `UltimaFila`, so a
      // merged cell does not grow below the block being printed.
      if (!cubierta && grilla.MergeCol(c)) {
        cubierta = r > 0 && grilla.TextMatrix(r - 1, c) == t && grilla.RowHeight(r - 1) > 0;
        if (!cubierta)
          for (int j = r + 1; j <= UltimaFila && grilla.TextMatrix(j, c) == t; ++j)
            ch = Redondear(Escala * grilla.RowHeight(j) + ch);
      }
      if (!cubierta) {
        const double x0 = static_cast<double>(XIzquierda) + x;
        const OleColor relleno = celda.backColor != 0 ? celda.backColor : ColorFondo;
        // The fill comes before the lines and the text, which it would hide; white is left to the
        // paper.
        if (relleno != kBlanco) p.Box(x0, y, x0 + cw, static_cast<double>(y) + ch, relleno, true);
        if (!SinLineasVerticales) {
          p.Line(x0, y, x0, static_cast<double>(y) + ch, kNegro);
          p.Line(x0 + cw, y, x0 + cw, static_cast<double>(y) + ch, kNegro);
        }
        if (!SinLineasHorizontales) {
          p.Line(x0, y, x0 + cw, y, kNegro);
          // A cell printed in the row below draws its black top line at this same height.
          p.Line(x0, static_cast<double>(y) + ch, x0 + cw, static_cast<double>(y) + ch, grilla.GridColor());
        }
        p.setForeColor(celda.foreColor);
        p.setFontBold(celda.font.bold());
        p.setFontItalic(celda.font.italic());
        p.setFontUnderline(celda.font.underline());
        // Each cell at its own size (as a fitting of the letters to the
        // columns left it). A value is never cut while smaller letters can
        // hold it (a grid scaled to the paper narrows its columns, not its
        // letters): as the viewer's text fitting, one point less at a
        // time, down to 1; the other cells keep their size. A column
        // narrower than its margins takes narrower ones.
        const qint32 izquierda = std::min<qint32>(100, cw / 8);
        const qint32 derecha = std::min<qint32>(120, cw / 8);
        // For a cell 1200 wide with margin 100 and 15 twips per pixel this is 1100 / 15, rounded
        // to 73 pixels.
        const int sitio = Redondear((cw - izquierda) / p.TwipsPerPixelX());
        double tamano = celda.font.pointSizeF() * Escala;
        p.setFontSize(tamano);
        // The width is measured in the font now set, so each try sets the size first. From 8.5
        // points it goes 7.5, 6.5 and so on to 1.5 and then 1; what is still too wide there is
        // left to Recortar.
        while (tamano > 1 && !t.isEmpty() && p.Ancho_Pixeles(t) >= sitio) {
          tamano = std::max(1.0, tamano - 1);
          p.setFontSize(tamano);
        }
        const QString texto = p.Recortar(t, sitio);
        p.setCurrentY(y + ch / 2.0 - p.TextHeight(texto) / 2);
        // The cell's own alignment wins, then the fixed or the column alignment. When that leaves
        // the general one, numbers go right (7) and other texts left (1).
        int alineacion = celda.alignment != 0 ? celda.alignment
                         : r < grilla.FixedRows() ? grilla.FixedAlignment(c)
                                                  : grilla.ColAlignment(c);
        if (alineacion == FlexGrid::flexAlignGeneral) alineacion = vb::IsNumeric(texto) ? 7 : 1;
        // Codes up to 2 print left, 7 right and the others centred; the vertical place is the
        // middle for all of them.
        if (alineacion <= 2) {
          p.setCurrentX(x0 + izquierda);
        } else if (alineacion == 7) {
          p.setCurrentX(x0 + cw - p.TwipsPerPixelX() * p.Ancho_Pixeles(texto) - derecha);
        } else {
          p.setCurrentX(x0 + cw / 2.0 - p.TwipsPerPixelX() * p.Ancho_Pixeles(texto) / 2);
        }
        p.Print(texto);
      }
      // Advances by the column's own width, for covered cells too, and not by the merged width
      // `cw`.
      x += w;
    }
    y += h;
  }
  YActual = y;
  p.setForeColor(grilla.ForeColor());
}

}  // namespace Impresion
