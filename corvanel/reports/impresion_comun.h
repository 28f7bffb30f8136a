#pragma once
// Small pieces shared by the print routines.

#include <QString>

#include "common/platform/vb_values.h"
#include "corvanel/reports/impresora.h"

namespace Impresion {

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
