#pragma once
// Font and colour attributes of a text, as plain data.

#include <QString>
#include <QVariant>
#include <QtGlobal>

class Fuente {
 public:
  QString Nombre_Fuente;
  qint16 Tamaño = 0;  // whole points
  bool Negrita = false;
  bool Cursiva = false;
  bool Subrayado = false;
  bool Tachado = false;
  qint32 Color = 0;
  qint32 ColorFondo = 0;
  QVariant Tag;
};
