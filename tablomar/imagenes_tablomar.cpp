#include "tablomar/imagenes_tablomar.h"

#include <QPainter>
#include <QPainterPath>

namespace imagenes_tablomar {
namespace {

constexpr int kLado = 32;

// A drum of three stacked discs, the usual sign of a database.
void Tambor(QPainter& p) {
  const QColor cuerpo(70, 110, 170), tapa(120, 160, 215), borde(30, 50, 90);
  p.setPen(QPen(borde, 1));
  const QRectF caja(6, 5, 20, 22);
  QPainterPath lado;
  lado.moveTo(caja.left(), caja.top() + 3);
  lado.lineTo(caja.left(), caja.bottom() - 3);
  lado.arcTo(QRectF(caja.left(), caja.bottom() - 6, caja.width(), 6), 180, 180);
  lado.lineTo(caja.right(), caja.top() + 3);
  lado.closeSubpath();
  p.setBrush(cuerpo);
  p.drawPath(lado);
  p.setBrush(Qt::NoBrush);
  for (double y : {caja.top() + 8.0, caja.top() + 15.0})
    p.drawArc(QRectF(caja.left(), y - 3, caja.width(), 6), 180 * 16, 180 * 16);
  p.setBrush(tapa);
  p.drawEllipse(QRectF(caja.left(), caja.top(), caja.width(), 6));
}

QPixmap Lienzo() {
  QPixmap imagen(kLado, kLado);
  imagen.fill(Qt::transparent);
  return imagen;
}

}  // namespace

QPixmap Imagen_Libreria() {
  QPixmap imagen = Lienzo();
  QPainter p(&imagen);
  p.setRenderHint(QPainter::Antialiasing);
  Tambor(p);
  // A check mark: the structure in line.
  p.setPen(QPen(QColor(20, 140, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(17, 23), QPointF(21, 28), QPointF(29, 17)}));
  return imagen;
}

QPixmap Imagen_Animacion(int numero) {
  QPixmap imagen = Lienzo();
  QPainter p(&imagen);
  p.setRenderHint(QPainter::Antialiasing);
  Tambor(p);
  // An arrow a third of the way further round at each picture.
  const int inicio = 90 - (numero - 1) * 120;
  p.setPen(QPen(QColor(220, 120, 0), 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF circulo(2, 2, 28, 28);
  p.drawArc(circulo, inicio * 16, -100 * 16);
  return imagen;
}

}  // namespace imagenes_tablomar
