#pragma once
// A simple line chart of labelled values: a report adds its points in
// order, sets the caption and the two axis titles and shows the window
// modally; the chart is drawn in the white area and around it, and the
// window is closed from its second toolbar (or its close box).

#include <QDialog>
#include <QString>
#include <vector>

#include "corvanel/reports/CPuntoGrafico.h"
#include "corvanel/reports/trazado_grafico.h"

class QToolBar;

class frmGrafico_Fijo : public QDialog {
  Q_OBJECT

 public:
  explicit frmGrafico_Fijo(QWidget* parent = nullptr);

  // Appends a copy of the point: the caller may change its own object
  // afterwards.
  void AgregarPunto(const CPuntoGrafico& punto);

  QString EtiquetaX;
  QString EtiquetaY;

  // The points added, in order.
  const std::vector<CPuntoGrafico>& Puntos() const { return puntos_; }
  int CantidadPuntos() const { return static_cast<int>(puntos_.size()); }

  // What is drawn now, in twips (see Trazar_Grafico), with the window's
  // font and the area's design place.
  Trazado_Grafico Trazado() const;

  QToolBar* Barra_Herramientas;
  QToolBar* Toolbar2;
  QWidget* picPizarron;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Dibujar_Area();

  std::vector<CPuntoGrafico> puntos_;
};
