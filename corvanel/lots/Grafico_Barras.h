#pragma once
// A simple vertical bar chart: one raised coloured bar per value, the value
// written above it and a caption under it, on a strip that scrolls sideways
// when it is wider than the control. A click on a bar, its value or its
// caption raises VerDetalles with the bar's index. The control sets its own
// height (2375 twips, 2630 with its scroll bar).

#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

#include "corvanel/lots/calculos_loteo.h"

class QScrollBar;

class Grafico_Barras : public QWidget {
  Q_OBJECT

 public:
  explicit Grafico_Barras(QWidget* parent = nullptr);

  int CantidadValores() const { return escala_.Cantidad(); }
  void setCantidadValores(int n);
  QString Etiqueta(int i) const;
  void setEtiqueta(int i, const QString& texto);
  QString ToolTipTextBarra(int i) const;
  void setToolTipTextBarra(int i, const QString& texto);
  int MousePointerBarra(int i) const;
  void setMousePointerBarra(int i, int puntero);
  float ValorCantidad(int i) const { return escala_.Valor(i); }
  void setValorCantidad(int i, float v);
  void MostrarIzquierda();

  // The places of bar `i`'s parts on the strip, in twips.
  QRectF Barra(int i) const;
  QRectF Valor(int i) const;
  QRectF Rotulo(int i) const;
  // The bar whose part lies under a point of the control (pixels); -1.
  int Barra_En(const QPoint& punto) const;
  int Desplazamiento() const;
  // Places the scroll bar and sets the control's height for its width; run
  // on every resize, and by a host that resized it while hidden.
  void Ajustar();

  QScrollBar* hs = nullptr;

 signals:
  void VerDetalles(int indice);

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;
  void mouseMoveEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;
  bool event(QEvent* evento) override;

 private:
  struct Rotulos {
    QString etiqueta = QStringLiteral("Etiqueta");
    QString tooltip;
    int puntero = 0;
  };
  const Rotulos& Datos(int i) const;
  Rotulos& Datos(int i);
  int Ancho_Interior() const { return CantidadValores() * loteo::kPasoBarra; }

  loteo::Escala_Barras escala_;
  std::vector<Rotulos> rotulos_;
};
