#pragma once
// A lotting definition: the optional pre-calving lot, the lots of the list
// and the lot of the remaining animals.

#include <QString>

#include "corvanel/lots/CLotes.h"

class CLoteo {
 public:
  bool Lote_Preparto_SiNo = false;
  QString Id_Lote_Preparto;
  int Dias_Preparto = 0;
  QString Id_Lote_Restante;
  CLotes Lote;
};
