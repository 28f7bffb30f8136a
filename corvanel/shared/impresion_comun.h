#pragma once
// Small pieces shared by the print routines.

#include <QString>

#include "common/platform/vb_values.h"
#include "corvanel/shared/impresora.h"

namespace controls {
class FlexGrid;
}

namespace Impresion {

// While a print or an export reads a grid: the grid not drawn again (it
// keeps showing what it showed, also behind a dialog the job opens), the
// hourglass shown and, for a print, `Imprimiendo` True. However the work
// ends, the grid's drawing and current cell, the flag and the pointer are
// put back.
class Guarda_Grilla {
 public:
  Guarda_Grilla(controls::FlexGrid& grilla, bool imprimiendo);
  ~Guarda_Grilla();
  Guarda_Grilla(const Guarda_Grilla&) = delete;
  Guarda_Grilla& operator=(const Guarda_Grilla&) = delete;

 private:
  controls::FlexGrid& grilla_;
  int fila_, columna_;
  bool pintando_, imprimiendo_;
};

// To a whole number, halves to the even neighbour.
inline qint32 Redondear(double valor) { return vb::CLng(valor); }

// Arial 10, not bold, italic or underlined: the page numbers' font.
inline void Fuente_Arial_10(Impresora& p) {
  p.setFontName(QStringLiteral("Arial"));
  p.setFontSize(10);
  p.setFontBold(false);
  p.setFontItalic(false);
  p.setFontUnderline(false);
}

}  // namespace Impresion
