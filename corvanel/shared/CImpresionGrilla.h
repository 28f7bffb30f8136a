#pragma once
// What a grid printout puts on paper: the grid, the listing's title (with
// the date, unless `NoMostrarTítulo`) and the header lines 0, 1, 2, … that
// head the first page. Reading a header line that was never stored creates
// a blank one at that index; the printout reads lines up to the first one
// whose text is empty.

#include <QString>
#include <memory>
#include <vector>

#include "corvanel/shared/cIEncabezadImpresionGrilla.h"

namespace controls {
class FlexGrid;
}

class CImpresionGrilla {
 public:
  QString Título;
  bool NoMostrarTítulo = false;
  controls::FlexGrid* Grilla = nullptr;

  // Header line `Indice` (from 0), created blank on its first reading; a
  // negative index raises error 9.
  std::shared_ptr<cIEncabezadImpresionGrilla> Encabezado(qint32 Indice);
  // Stores `nEncabezado` itself (not a copy) at `Indice`.
  void setEncabezado(qint32 Indice, std::shared_ptr<cIEncabezadImpresionGrilla> nEncabezado);

 private:
  std::vector<std::shared_ptr<cIEncabezadImpresionGrilla>> encabezados_;
};
