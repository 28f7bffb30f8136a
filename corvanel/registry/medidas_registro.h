#pragma once
// Places and sizes of the registry windows' controls in twips, over their
// pixel geometry, and the small builders those windows share.

#include <QString>
#include <QWidget>

#include "common/controls/command_button.h"
#include "common/platform/units.h"

namespace medidas_registro {

inline void Ubicar(QWidget* c, double left, double top, double width, double height) {
  c->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}
inline void Tamano(QWidget* c, double width, double height) {
  c->setFixedSize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

// A named control of type T on `padre`, placed in twips.
template <class T>
T* Control(QWidget* padre, const char* nombre, double left, double top, double width, double height) {
  auto* c = new T(padre);
  c->setObjectName(QString::fromUtf8(nombre));
  Ubicar(c, left, top, width, height);
  return c;
}

inline Corvanelo::CommandButton* Boton(QWidget* padre, const char* nombre, const QString& texto, double left,
                                       double top, double width, double height) {
  auto* b = Control<Corvanelo::CommandButton>(padre, nombre, left, top, width, height);
  b->setCaption(texto);
  return b;
}

}  // namespace medidas_registro
