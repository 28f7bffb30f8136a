#include "corvanel/herd/animalcard/lienzo_grafico.h"

#include <QPainter>

#include "common/controls/control_support.h"
#include "corvanel/herd/animalcard/grafico_lactancia.h"

namespace {
constexpr double kTwips = Lista_Dibujo::kTwips_Por_Pixel;
}

Lienzo_Grafico::Lienzo_Grafico(const Grafico_Lactancia& grafico, QWidget* parent) : QWidget(parent), grafico_(grafico) {}

void Lienzo_Grafico::setImagen(const QImage& imagen) {
  imagen_ = imagen;
  update();
}

void Lienzo_Grafico::paintEvent(QPaintEvent*) {
  QPainter pintor(this);
  pintor.drawImage(0, 0, imagen_);
  for (const Etiqueta_Valor& e : grafico_.Etiquetas_Valor) {
    pintor.setPen(controls::ToQColor(e.BorderColor));
    pintor.setBrush(controls::ToQColor(grafico_.BackColor()));
    pintor.drawLine(QPointF(e.X1 / kTwips, e.Y1 / kTwips), QPointF(e.X2 / kTwips, e.Y2 / kTwips));
    pintor.drawRect(QRectF(e.Marco_Left / kTwips, e.Marco_Top / kTwips, e.Marco_Width / kTwips, e.Marco_Height / kTwips));
  }
  const auto& m = grafico_.Linea_Medicion;
  if (m.Visible) {
    const QColor color = controls::ToQColor(m.Color);
    pintor.setPen(color);
    pintor.setBrush(color);
    pintor.drawLine(QPointF(m.X1 / kTwips, m.Y1 / kTwips), QPointF(m.X2 / kTwips, m.Y2 / kTwips));
    for (const QPointF& extremo : {QPointF(m.X1, m.Y1), QPointF(m.X2, m.Y2)})
      pintor.drawRect(QRectF((extremo.x() - 30) / kTwips, (extremo.y() - 30) / kTwips, 60 / kTwips, 60 / kTwips));
  }
}
