#pragma once
// What a grid shows, for tests that compare two showings.

#include <QStringList>

#include "common/controls/flex_grid.h"

namespace testing_support {

// The cells of every row below the fixed ones, a line per row ("a|b|c").
inline QStringList Celdas(const controls::FlexGrid& grilla) {
  QStringList filas;
  for (int r = grilla.FixedRows(); r < grilla.Rows(); ++r) {
    QStringList fila;
    for (int c = 0; c < grilla.Cols(); ++c) fila << grilla.TextMatrix(r, c);
    filas << fila.join(u'|');
  }
  return filas;
}

}  // namespace testing_support
