/*
 * Collects cells in the order they are written and replays them onto a grid control. Poner appends
 * without looking for an earlier cell at the same place; Celda searches from the end and
 * Volcar_Hoja replays from the start, so the last text wins in both. Attributes are only turned on
 * during the replay, never reset by a later plain cell.
 */
#include "corvanel/reports/fixed/hoja_celdas.h"

#include <algorithm>

#include "common/controls/flex_grid.h"
#include "common/platform/locale_settings.h"
#include "common/platform/vb_format.h"

Celda_Hoja& Hoja_Celdas::Poner(int fila, int col, const QString& texto) {
  Celda_Hoja c;
  c.fila = fila;
  c.col = col;
  c.texto = texto;
  celdas.push_back(std::move(c));
  // The reference points into the vector, so attributes must be set through it before the next
  // Poner, which may move the cells.
  return celdas.back();
}

Celda_Hoja& Hoja_Celdas::Subrayada(int fila, int col, const QString& texto) {
  Celda_Hoja& c = Poner(fila, col, texto);
  c.subrayado = true;
  return c;
}

void Hoja_Celdas::Fila_Entera(int fila, const QString& texto, bool negrita, Celda_Hoja::Color color) {
  for (int c = 0; c < cols; ++c) {
    Celda_Hoja& celda = Poner(fila, c, texto);
    celda.negrita = negrita;
    celda.color = color;
  }
}

const Celda_Hoja* Hoja_Celdas::Celda(int fila, int col) const {
  for (auto it = celdas.rbegin(); it != celdas.rend(); ++it)
    if (it->fila == fila && it->col == col) return &*it;
  return nullptr;
}

QString Hoja_Celdas::Texto(int fila, int col) const {
  const Celda_Hoja* c = Celda(fila, col);
  return c ? c->texto : QString();
}

void Volcar_Hoja(const Hoja_Celdas& hoja, controls::FlexGrid& grilla) {
  int necesarias = hoja.filas;
  // With filas 2 and a cell in row 5, six rows are made first; the last setRows brings the count
  // back to filas.
  for (const Celda_Hoja& c : hoja.celdas) necesarias = std::max(necesarias, c.fila + 1);
  for (int f : hoja.filasCombinadas) necesarias = std::max(necesarias, f + 1);
  grilla.setRows(necesarias);
  grilla.setCols(hoja.cols);
  // An unset optional leaves the grid's own setting alone.
  if (hoja.colsFijas) grilla.setFixedCols(*hoja.colsFijas);
  if (hoja.lineas) grilla.setGridLines(*hoja.lineas);
  if (hoja.filasFijas) grilla.setFixedRows(*hoja.filasFijas);
  for (const Celda_Hoja& c : hoja.celdas) {
    grilla.setRow(c.fila);
    grilla.setCol(c.col);
    if (c.subrayado) grilla.setCellFontUnderline(true);
    if (c.negrita) grilla.setCellFontBold(true);
    if (c.alineacion >= 0) grilla.setCellAlignment(c.alineacion);
    if (c.color == Celda_Hoja::Color::Texto_Oculto) grilla.setCellForeColor(grilla.BackColor());
    if (c.color == Celda_Hoja::Color::Fondo_Fijo) grilla.setCellBackColor(grilla.BackColorFixed());
    grilla.setText(c.texto);
  }
  for (int f : hoja.filasCombinadas) grilla.setMergeRow(f, true);
  for (const auto& [col, alineacion] : hoja.alineacionColumnas) grilla.setColAlignment(col, alineacion);
  grilla.setRows(hoja.filas);
}

QString Texto_Fecha_dd_mm_yy(const vb::Date& fecha) {
  QChar separador = u'/';
  // The first non-letter is taken: "dd.MM.yyyy" gives "." and a date such as 05.03.24. A pattern
  // of letters alone keeps "/".
  for (const QChar c : platform::ShortDatePattern()) {
    if (!c.isLetter()) {
      separador = c;
      break;
    }
  }
  return vb::Format(fecha, QStringLiteral("dd/mm/yy")).replace(u'/', separador);
}
