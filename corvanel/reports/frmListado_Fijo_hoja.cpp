// The report viewer against the paper: the report's printed width and the
// printer's printable width, fitting the columns to the paper, and fitting
// each cell's text to its column.

#include <QAction>
#include <QFrame>
#include <QLabel>

#include "common/controls/flex_grid.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/shared/impresora.h"
#include "corvanel/reports/listado_fijo_calculos.h"

using controls::FlexGrid;

// Adds up the column widths, converts them to printed centimetres and shows the result beside the
// printable width. With Solo_Medir the fit button and ajustar_Grilla are left alone: after a fit
// the report no longer exceeds the paper, and the full run would switch the fit mode off.
void frmListado_Fijo::Calcular_Ancho_Impresion(bool Solo_Medir) {
  Cargar();
  FlexGrid& g = *grilla_;
  double suma = 0;
  // Negative widths count as zero, so they do not take anything from the sum.
  for (int c = 0; c < g.Cols(); ++c) suma += std::max(0, g.ColWidth(c));
  ancho_Listado = Listado_Fijo::Ancho_Impreso(suma, factor_Impresion);
  const QString lineaListado = QStringLiteral("Ancho listado: ") + vb::CStr(ancho_Listado);
  QPalette paleta = picAncho_->palette();
  if (Hay_Impresora) {
    ancho_Imprimible = Listado_Fijo::Centimetros(Impresion::Printer().ScaleWidth());
    lblAncho_->setText(QStringLiteral("Ancho área imprimible: ") + vb::CStr(ancho_Imprimible) +
                       QStringLiteral("\r\n") + lineaListado);
    // Pale red warns that the report is wider than the paper; otherwise the tooltip colour is
    // used.
    paleta.setColor(QPalette::Window, ancho_Listado > ancho_Imprimible ? QColor(0xFF, 0xC0, 0xC0)
                                                                       : paleta.color(QPalette::ToolTipBase));
  } else {
    lblAncho_->setText(QStringLiteral("No hay impresoras\r\n") + lineaListado);
  }
  picAncho_->setPalette(paleta);
  if (Solo_Medir) return;
  if (Hay_Impresora && ancho_Listado > ancho_Imprimible) {
    botones_[9]->setEnabled(true);
  } else {
    botones_[9]->setEnabled(false);
    Pulsar(9, false);
    ajustar_Grilla = false;
  }
}

// Records size and family of every cell's font, by row and then column, for Ajustar_Texto_Columnas
// to restore. It takes the fonts as they are at that moment, so it belongs before any reduction.
void frmListado_Fijo::Guardar_Fuentes_Celdas() {
  Cargar();
  FlexGrid& g = *grilla_;
  Cursor_Ocupado(true);
  Tamanos_Fuente.assign(g.Rows(), std::vector<float>(g.Cols(), 0));
  Nombres_Fuente.assign(g.Rows(), std::vector<QString>(g.Cols()));
  for (int c = 0; c < g.Cols(); ++c)
    for (int r = 0; r < g.Rows(); ++r) {
      const QFont f = g.CellData(r, c).font;
      Tamanos_Fuente[r][c] = static_cast<float>(f.pointSizeF());
      Nombres_Fuente[r][c] = f.family();
    }
  Fuentes_Guardadas = true;
  Cursor_Ocupado(false);
}

// Reduces the font of each cell until its text fits the column. With Restaurar each cell starts
// from its saved font, so text can grow back after a column widens; without it fonts only get
// smaller. When ajustar_Texto is off, the saved fonts are put back and nothing is measured.
void frmListado_Fijo::Ajustar_Texto_Columnas(bool Restaurar) {
  Cargar();
  if (Aplicando_Visibilidad) return;
  FlexGrid& g = *grilla_;
  Cursor_Ocupado(true);
  const bool visible = g.Visible();
  g.setVisible(false);
  // Looks up a cell's saved font. It returns false when none were saved or the cell lies outside
  // the saved table, and such a cell keeps its present font.
  const auto guardada = [&](int r, int c, float& tamano, QString& nombre) {
    if (!Fuentes_Guardadas || static_cast<size_t>(r) >= Tamanos_Fuente.size() ||
        static_cast<size_t>(c) >= Tamanos_Fuente[r].size())
      return false;
    tamano = Tamanos_Fuente[r][c];
    nombre = Nombres_Fuente[r][c];
    return true;
  };
  const auto restaurar = [&](int r, int c) {
    float tamano;
    QString nombre;
    if (!guardada(r, c, tamano, nombre)) return;
    if (g.CellFontSize() != tamano) g.setCellFontSize(tamano);
    if (g.CellFontName() != nombre) g.setCellFontName(nombre);
  };
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) {
      // The font setters below act on the grid's current cell, so the cell has to be selected
      // first.
      g.setRow(r);
      g.setCol(c);
      if (!ajustar_Texto) {
        restaurar(r, c);
        continue;
      }
      if (Restaurar) restaurar(r, c);
      QFont fuente = g.CellData(r, c).font;
      int espacio = g.ColWidth(c);
      // A hidden column has no width to measure against. Its full width comes from
      // Anchos_Sin_Ajuste while the grid is fitted to the sheet, and from ColData otherwise.
      if (espacio < 1) {
        espacio = ajustar_Grilla && static_cast<size_t>(c) < Anchos_Sin_Ajuste.size() ? Anchos_Sin_Ajuste[c]
                                                                                      : g.ColData(c);
      }
      espacio -= 60;
      const QString texto = g.TextMatrix(r, c);
      // Rows with merging are skipped, as their text may run over several columns.
      if (g.MergeRow(r) || Ancho_Texto(fuente, texto) < espacio) continue;
      float tamano = g.CellFontSize();
      QString nombre = g.CellFontName();
      // Ends when the text fits or when Reducir_Fuente has no further step. The local font is what
      // gets measured, so it must follow every change made to the cell.
      while (Ancho_Texto(fuente, texto) >= espacio) {
        const QString antes = nombre;
        if (!Listado_Fijo::Reducir_Fuente(tamano, nombre)) break;
        if (nombre != antes) {
          g.setCellFontName(nombre);
          fuente.setFamily(nombre);
        }
        g.setCellFontSize(tamano);
        // Qt does not accept a point size of zero or less.
        fuente.setPointSizeF(tamano > 0 ? tamano : 1);
      }
    }
  g.setVisible(visible);
  Guardar_En_Ajustes([&](dao::Recordset& rs) { rs.SetValue(QStringLiteral("Ajustar_Texto_A_Columna"), ajustar_Texto); });
  Cursor_Ocupado(false);
}

// Scales the visible columns to the printable width. The present widths become the ones
// Restaurar_Anchos_Grilla puts back, so a grid already fitted must be restored before it is fitted
// again.
void frmListado_Fijo::Ajustar_Grilla_Hoja() {
  Cargar();
  FlexGrid& g = *grilla_;
  Anchos_Sin_Ajuste.assign(g.Cols(), 0);
  double total = 0;
  for (int c = 0; c < g.Cols(); ++c) {
    // A hidden column adds nothing to the total, but its ColData width is kept for the text
    // fitting.
    if (g.ColWidth(c) <= 0) {
      Anchos_Sin_Ajuste[c] = g.ColData(c);
    } else {
      Anchos_Sin_Ajuste[c] = g.ColWidth(c);
      total += g.ColWidth(c) / Listado_Fijo::kTwips_Por_Cm;
    }
  }
  total *= factor_Impresion;
  const double factor = Listado_Fijo::Factor_Ajuste(ancho_Imprimible, total);
  // Scales from the recorded widths, each rounded to a whole number: a factor of 0.8 turns 1500
  // into 1200. Hidden columns stay hidden.
  for (int c = 0; c < g.Cols(); ++c)
    if (g.ColWidth(c) > 0) g.setColWidth(c, vb::CLng(factor * Anchos_Sin_Ajuste[c]));
  Calcular_Ancho_Impresion(true);
  if (ajustar_Texto) Ajustar_Texto_Columnas(false);
}

// Columns hidden since the fit stay hidden. The text is fitted again from the saved fonts, because
// the columns may now be wider.
void frmListado_Fijo::Restaurar_Anchos_Grilla() {
  Cargar();
  FlexGrid& g = *grilla_;
  for (int c = 0; c < g.Cols() && static_cast<size_t>(c) < Anchos_Sin_Ajuste.size(); ++c)
    if (g.ColWidth(c) > 0) g.setColWidth(c, Anchos_Sin_Ajuste[c]);
  Calcular_Ancho_Impresion(true);
  if (ajustar_Texto) Ajustar_Texto_Columnas(true);
}

// Stores the flag as it stands, so the caller sets ajustar_Grilla first.
void frmListado_Fijo::Guardar_Ajuste_Grilla() {
  Guardar_En_Ajustes([&](dao::Recordset& rs) { rs.SetValue(QStringLiteral("Ajustar_Grilla_A_Hoja"), ajustar_Grilla); });
}
