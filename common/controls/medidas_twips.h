#pragma once
// Places and sizes of a window's controls in twips, as the windows
// lay them out, over their pixel geometry.

#include <QWidget>

#include "common/platform/units.h"

namespace Medidas_Twips {

inline double Left(const QWidget* c) { return platform::PixelsToTwipsX(c->x()); }
inline double Top(const QWidget* c) { return platform::PixelsToTwipsY(c->y()); }
inline double Width(const QWidget* c) { return platform::PixelsToTwipsX(c->width()); }
inline double Height(const QWidget* c) { return platform::PixelsToTwipsY(c->height()); }

inline void Ubicar(QWidget* c, double left, double top, double width, double height) {
  c->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}
inline void setLeft(QWidget* c, double left) { c->move(platform::TwipsToPixelsX(left), c->y()); }
inline void setTop(QWidget* c, double top) { c->move(c->x(), platform::TwipsToPixelsY(top)); }
inline void setWidth(QWidget* c, double width) { c->resize(platform::TwipsToPixelsX(width), c->height()); }
inline void setHeight(QWidget* c, double height) { c->resize(c->width(), platform::TwipsToPixelsY(height)); }

}  // namespace Medidas_Twips
