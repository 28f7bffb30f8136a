// List views on paper: a page header with the date, the title and the
// subtitles, then the items as a boxed, centred table whose header row
// repeats on every page.

#include <QHeaderView>
#include <QTreeWidget>
#include <cmath>
#include <utility>
#include <vector>

#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/shared/frmImprimiendo.h"
#include "corvanel/shared/impresion_comun.h"

namespace Impresion {

namespace {

constexpr controls::OleColor kGris_Claro = 0xF0F0F0;
constexpr controls::OleColor kNegro = 0;
// Fixed whatever the list's font is; the paging and the drawing must both use it, or the rows
// would not fit the pages planned.
constexpr int kAlto_Fila_Lista = 300;

// A column as the list shows it on screen, in twips.
struct Columna_Lista {
  QString titulo;
  double izquierda = 0;
  double ancho = 0;
  // Taken from the header item and used for the items of the column as well.
  int alineacion = 0;  // 0 left, 1 right, 2 centre
};

// Positions and widths are still unscaled here; Imprimir_Pagina_Lista applies its factor to them.
std::vector<Columna_Lista> Columnas(const QTreeWidget& lista) {
  std::vector<Columna_Lista> columnas;
  const QHeaderView* encabezado = lista.header();
  const QTreeWidgetItem* titulos = lista.headerItem();
  for (int i = 0; i < lista.columnCount(); ++i) {
    Columna_Lista c;
    c.titulo = titulos ? titulos->text(i) : QString();
    c.izquierda = platform::PixelsToTwipsX(encabezado->sectionPosition(i));
    // A hidden column gets width 0, which ends the run of printed columns in
    // Imprimir_Pagina_Lista.
    c.ancho = encabezado->isSectionHidden(i) ? 0 : platform::PixelsToTwipsX(encabezado->sectionSize(i));
    const int alineado = titulos ? titulos->textAlignment(i) : 0;
    c.alineacion = (alineado & Qt::AlignRight) ? 1 : (alineado & Qt::AlignHCenter) ? 2 : 0;
    columnas.push_back(c);
  }
  return columnas;
}

// `item` counts from 1 and the widget from 0; an item that does not exist gives an empty text.
QString Texto_Item(const QTreeWidget& lista, int item, int columna) {
  const QTreeWidgetItem* fila = lista.topLevelItem(item - 1);
  return fila ? fila->text(columna) : QString();
}

// Places `texto` in column `c` of a table whose left edge is `x0`.
void Ubicar(Impresora& p, const Columna_Lista& c, double factor, double x0, const QString& texto) {
  // The text must be cut to the column and the font set before this, as both change its measured
  // width. A column at 1000, 2000 wide, with factor 1.2 and x0 500 has its right edge at 4100, its
  // centre at 2900 and its left-aligned text at 1760.
  switch (c.alineacion) {
    case 1: p.setCurrentX((c.izquierda + c.ancho) * factor + x0 - p.TextWidth(texto)); break;
    case 2:
      p.setCurrentX(c.izquierda * factor + x0 + c.ancho * factor / 2 -
                    p.TwipsPerPixelX() * p.Ancho_Pixeles(texto) / 2);
      break;
    default: p.setCurrentX(c.izquierda * factor + x0 + 60); break;
  }
}

}  // namespace

void Imprimir_Lista(Datos_Impresion_Lista& Datos) {
  // `Datos.Lista` must be set: it is dereferenced without a check.
  QTreeWidget& lista = *Datos.Lista;
  Impresora& p = Printer();
  p.setTitulo_Documento(Datos.Titulo);
  Alto_Fila = kAlto_Fila_Lista;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // The destructor puts the arrow pointer back on every way out, exceptions included.
  struct Puntero {
    ~Puntero() { Pantalla::Fijar_Puntero(Qt::ArrowCursor); }
  } puntero;

  p.setFontName(QStringLiteral("Arial"));
  p.setFontSize(10);
  p.setFontTransparent(true);
  p.setCurrentY(1000);
  p.setCurrentX(p.ScaleWidth() - 2000);
  p.Print(vb::ShortDateText(vb::Today()));
  // Set again because printing the date moved the position; date and title share the line at 1000.
  p.setCurrentY(1000);
  p.setCurrentX(1000);
  p.setFontSize(14);
  p.setFontUnderline(true);
  p.Print(Datos.Titulo);
  p.Print_Linea_Vacia();
  p.setFontSize(12);
  p.setFontUnderline(false);
  for (const QString& linea : Datos.Lineas) {
    if (linea.isEmpty()) break;
    p.setCurrentX(1000);
    p.Print(linea);
  }
  p.Print_Linea_Vacia();
  p.Print_Linea_Vacia();
  qint32 arriba = Redondear(p.CurrentY());

  const int n = lista.topLevelItemCount();
  // Index from 0 of the last item that fits. With a printable height of 15000 and the table at
  // 2400, (15000 - 2400 - 600 - 300) / 300 = 39, so 40 items; with the header row they end at
  // 14700, where the page number stands.
  int ultima = static_cast<int>(std::floor((p.ScaleHeight() - arriba - 600 - Alto_Fila) / Alto_Fila));
  if (ultima < -1) ultima = -1;  // not even a row fits: the header row alone
  // A list that fills the first page exactly is numbered too, even though no second page follows.
  const bool numerada = ultima <= n - 1;
  // For an empty list this gives -1 and so the range 1 to 0, which prints the header row alone.
  if (!numerada) ultima = n - 1;
  // The items of each page, from 1: the first page's, then every later
  // page takes an item at least.
  std::vector<std::pair<int, int>> paginas{{1, ultima + 1}};
  int por_pagina = static_cast<int>(std::floor((p.ScaleHeight() - 1000 - 600 - Alto_Fila) / Alto_Fila)) + 1;
  if (por_pagina < 1) por_pagina = 1;
  // Continuing the example with 100 items, later pages hold floor(13100 / 300) + 1 = 44, so the
  // ranges are 1-40, 41-84 and 85-100. The stored numbers are one above the indexes, as Texto_Item
  // expects.
  while (ultima < n - 1) {
    const int desde = ultima + 1;
    ultima = std::min(ultima + por_pagina, n - 1);
    paginas.emplace_back(desde + 1, ultima + 1);
  }
  // Prints the number of the sheet now open, so it has to run before the next NewPage.
  const auto numero_pagina = [&p] {
    p.setCurrentX(p.ScaleWidth() - 1000);
    p.setCurrentY(p.ScaleHeight() - 300);
    p.Print_Numero(p.Page());
  };
  double fin = 0;
  // A print of several pages shows how far it got.
  frmImprimiendo::Imprimir(static_cast<int>(paginas.size()), [&](int numero) {
    const auto [desde, hasta] = paginas[static_cast<size_t>(numero - 1)];
    if (numero > 1) {
      p.NewPage();
    } else if (numerada) {
      numero_pagina();
    }
    Imprimir_Pagina_Lista(lista, desde, hasta, numero == 1 ? arriba : 1000);
    // Taken before numero_pagina moves the position to the foot of the sheet.
    fin = p.CurrentY();
    if (numero > 1) numero_pagina();
  });
  p.setCurrentY(fin);
  p.setDrawWidth(3);
  // Izquierda_Tabla and Ancho_Tabla are those the last Imprimir_Pagina_Lista call left, so this
  // line matches that table.
  p.Line(Izquierda_Tabla, fin, static_cast<double>(Izquierda_Tabla) + Ancho_Tabla, fin, kNegro);
  p.setDrawWidth(1);
  p.EndDoc();
}

void Imprimir_Pagina_Lista(QTreeWidget& Lista, int Desde, int Hasta, qint32 Y) {
  Impresora& p = Printer();
  const QFont fuente = Lista.font();
  // Qt answers -1 for a font sized in pixels; 8 points stand in for it, which also keeps the
  // division below valid.
  const double puntos = fuente.pointSizeF() > 0 ? fuente.pointSizeF() : 8;
  p.setFontName(fuente.family());
  p.setFontSize(puntos + 1);
  // Columns widen a little more than the letters grow: at 8 points the text prints at 9, while the
  // columns are scaled by 10 / 8 = 1.25.
  const float factor = static_cast<float>((puntos + 2) / puntos);
  Alto_Fila = kAlto_Fila_Lista;
  const int filas = Hasta - Desde + 1;
  p.setDrawWidth(2);

  // The columns printed end before the first one narrower than 30 twips.
  const std::vector<Columna_Lista> columnas = Columnas(Lista);
  size_t impresas = 0;
  while (impresas < columnas.size() && columnas[impresas].ancho >= 30) ++impresas;
  // The right edge of the last printed column, scaled: a column at 3000, 1500 wide, with factor
  // 1.25 gives 5625.
  Ancho_Tabla = impresas == 0 ? 0
                              : static_cast<qint16>(Redondear((columnas[impresas - 1].izquierda +
                                                               columnas[impresas - 1].ancho) * factor));
  Izquierda_Tabla = static_cast<qint16>(Redondear(p.ScaleWidth() / 2 - Ancho_Tabla / 2.0));
  const double x0 = Izquierda_Tabla;

  // Filled before the titles are printed, which it would otherwise cover.
  p.Box(x0, Y, x0 + Ancho_Tabla, static_cast<double>(Y) + Alto_Fila, kGris_Claro, true);
  for (size_t i = 0; i < impresas; ++i) {
    const Columna_Lista& c = columnas[i];
    // A column of exactly 30 counts in the table's width but prints no text.
    if (c.ancho <= 30) continue;
    p.setCurrentY(static_cast<double>(Y) + 50);
    QString texto = p.Recortar(c.titulo, Redondear((c.ancho * factor - 10) / p.TwipsPerPixelX()));
    Ubicar(p, c, factor, x0, texto);
    p.Print(texto);
    for (int j = Desde; j <= Hasta; ++j) {
      // Row 0 of the table is the header, so item `Desde` goes one row below `Y`: with `Y` 1000
      // its text starts at 1350. The height is set for each cell, as the loop runs down one column
      // at a time.
      p.setCurrentY(static_cast<double>(Y) + (j - Desde + 1) * Alto_Fila + 50);
      texto = p.Recortar(Texto_Item(Lista, j, static_cast<int>(i)),
                         Redondear((c.ancho * factor - 100) / p.TwipsPerPixelX()));
      Ubicar(p, c, factor, x0, texto);
      p.Print(texto);
    }
  }

  // One row more than the items, for the header.
  const double alto = static_cast<double>(filas + 1) * Alto_Fila;
  p.setDrawWidth(2);
  p.Line(x0, static_cast<double>(Y) + Alto_Fila, x0 + Ancho_Tabla, static_cast<double>(Y) + Alto_Fila, kNegro);
  p.setDrawWidth(1);
  // This thin foot closes each page's table; the thick one comes from Imprimir_Lista, after the
  // last page.
  p.Line(x0, Y + alto + 1, x0 + Ancho_Tabla, Y + alto + 1, kNegro);
  p.setDrawWidth(3);
  p.Line(x0, Y, x0 + Ancho_Tabla, Y, kNegro);
  p.Line(x0, Y, x0, Y + alto, kNegro);
  p.Line(x0 + Ancho_Tabla, Y, x0 + Ancho_Tabla, Y + alto, kNegro);
  p.setDrawWidth(1);
}

}  // namespace Impresion
