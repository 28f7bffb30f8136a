/*
 * Paints the finished chart image and lays over it the lines and frames that the chart object
 * currently holds. The overlays are read from the chart at paint time and never become part of the
 * image. Their coordinates are in twips and are divided down to pixels as they are drawn.
 */
#include "corvanel/herd/animalcard/lienzo_grafico.h"

#include <QPainter>

#include "common/controls/control_support.h"
#include "corvanel/herd/animalcard/grafico_lactancia.h"

namespace {
constexpr double kTwips = Lista_Dibujo::kTwips_Por_Pixel;
}

// Keeps a reference to the chart, which must therefore outlive this widget.
Lienzo_Grafico::Lienzo_Grafico(const Grafico_Lactancia& grafico, QWidget* parent) : QWidget(parent), grafico_(grafico) {}

void Lienzo_Grafico::setImagen(const QImage& imagen) {
  imagen_ = imagen;
  update();
}

void Lienzo_Grafico::paintEvent(QPaintEvent*) {
  QPainter pintor(this);
  pintor.drawImage(0, 0, imagen_);
  const QColor fondo = controls::ToQColor(grafico_.BackColor());
  auto caja = [&](double left, double top, double ancho, double alto) {
    pintor.drawRect(QRectF(left / kTwips, top / kTwips, ancho / kTwips, alto / kTwips));
  };
  auto linea = [&](double x1, double y1, double x2, double y2) {
    pintor.drawLine(QPointF(x1 / kTwips, y1 / kTwips), QPointF(x2 / kTwips, y2 / kTwips));
  };
  for (const Etiqueta_Valor& e : grafico_.Etiquetas_Valor) {
    if (!e.Visible) continue;
    pintor.setPen(controls::ToQColor(e.BorderColor));
    // Filling with the chart's background hides the curves under the frame. The leader line is
    // drawn first so that the box covers the part that runs beneath it.
    pintor.setBrush(fondo);
    linea(e.X1, e.Y1, e.X2, e.Y2);
    caja(e.Marco_Left, e.Marco_Top, e.Marco_Width, e.Marco_Height);
  }
  // The placed text labels: line, box over the chart's background, and
  // the dot at the point the text describes.
  for (const Etiqueta_Texto_Barra& e : grafico_.Etiquetas_Texto_Barra) {
    if (!e.Visible) continue;
    const QColor color = controls::ToQColor(e.Color);
    pintor.setPen(color);
    linea(e.X1, e.Y1, e.X2, e.Y2);
    pintor.setBrush(fondo);
    caja(e.Marco_Left, e.Marco_Top, e.Marco_Width, e.Marco_Height);
    pintor.setBrush(color);
    // 30 twips make a dot 2 pixels wide.
    caja(e.Punto_Left, e.Punto_Top, 30, 30);
  }
  const auto& m = grafico_.Linea_Medicion;
  if (m.Visible) {
    const QColor color = controls::ToQColor(m.Color);
    pintor.setPen(color);
    pintor.setBrush(color);
    linea(m.X1, m.Y1, m.X2, m.Y2);
    // Each end gets a filled square of 60 twips (4 pixels), centred on it.
    for (const QPointF& extremo : {QPointF(m.X1, m.Y1), QPointF(m.X2, m.Y2)}) caja(extremo.x() - 30, extremo.y() - 30, 60, 60);
  }
}
