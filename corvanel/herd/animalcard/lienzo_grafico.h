#pragma once
// The chart picture on the card: the chart's image, with the leader lines
// and frames of its value labels and of the placed text labels, and the
// measuring line, drawn over it. The markers and labels
// themselves are child labels, for their tooltips, pointer and clicks.

#include <QImage>
#include <QWidget>

class Grafico_Lactancia;

class Lienzo_Grafico : public QWidget {
  Q_OBJECT

 public:
  Lienzo_Grafico(const Grafico_Lactancia& grafico, QWidget* parent);

  void setImagen(const QImage& imagen);
  const QImage& Imagen() const { return imagen_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Grafico_Lactancia& grafico_;
  QImage imagen_;
};
