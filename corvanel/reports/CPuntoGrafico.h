#pragma once
// One point of the fixed chart window: its label and its value.

#include <QString>

class CPuntoGrafico {
 public:
  QString Etiqueta;
  float Valor = 0;
};
