/*
 * Drives the window shown while the farm's events are read into memory, by giving the base dialog
 * the load, the progress reading and the positioning check. The load notes the row total first;
 * Avance then measures the position of Rs_Eventos against it, and Mostrar_Progreso writes the
 * result into the label. The window waits off the screen, and a timer of its own decides whether
 * it is brought into view.
 */
#include "corvanel/herd/frmAviso_Carga.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <cmath>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/eventos_en_memoria.h"

using Medidas_Twips::Etiqueta;

frmAviso_Carga::frmAviso_Carga(QWidget* parent)
    : controls::Carga_Con_Progreso(parent), timerPosicionamiento_(new QTimer(this)) {
  setObjectName(QStringLiteral("frmAviso_Carga"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("  "));
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lbl_ = Etiqueta(this, QStringLiteral("lbl"), QStringLiteral("Cargando datos tambo..."), 1260, 300, 1875, 315);
  lblProgreso_ = Etiqueta(this, QStringLiteral("lblProgreso"), {}, 1440, 840, 1275, 315);
  lblProgreso_->hide();

  timerPosicionamiento_->setObjectName(QStringLiteral("TimerPosicionamiento"));
  timerPosicionamiento_->setInterval(100);
  connect(timerPosicionamiento_, &QTimer::timeout, this, &frmAviso_Carga::TimerPosicionamiento_Timer);
  connect(this, &QDialog::finished, timerPosicionamiento_, &QTimer::stop);
  Fijar_Intervalos(1, 300);

  Agregar_Indicador(&Carga_Con_Aviso);
  // The total is taken before the load starts, so each percentage is measured against the same
  // number of rows.
  Fijar_Carga([this] {
    totalEventos_ = Rs_Eventos.RecordCount();
    CL_Rutinas::Cargar_Eventos_En_Memoria();
  });
  Fijar_Avance([this] { return Avance(); });

  // Load: off the screen to the left until the positioning brings it in.
  Esperar_Fuera_De_Pantalla();
  lbl_->setText(QStringLiteral("Cargando datos ") + MLenguaje::Tambo_Minuscula() + QStringLiteral("..."));
}

QString frmAviso_Carga::Texto_Progreso(int porcentaje) {
  return QString::number(porcentaje) + QStringLiteral(" % completado");
}

// The whole percentage of the rows read: the current row's position × 100 /
// the rows at the start; every row once the set is past its end.
int frmAviso_Carga::Avance() const {
  // An empty set gives 0 here, which also keeps the division below from a zero divisor. With 400
  // rows and position 37 the result is 9.25, floored to 9.
  if (totalEventos_ <= 0 || Rs_Eventos.IsNothing()) return 0;
  const qint64 posicion = Rs_Eventos.AbsolutePosition();
  if (posicion < 0) return Rs_Eventos.Eof() ? 100 : 0;
  return static_cast<int>(std::floor(static_cast<double>(posicion) * 100.0 / static_cast<double>(totalEventos_)));
}

void frmAviso_Carga::Mostrar_Progreso(int porcentaje) {
  // At 0 the label is shown but keeps its earlier text.
  if (porcentaje > 0) lblProgreso_->setText(Texto_Progreso(porcentaje));
  lblProgreso_->setVisible(true);
}

void frmAviso_Carga::TimerPosicionamiento_Timer() {
  if (Posicionar_Si_Temprano(Porcentaje(), 100, 0.2)) timerPosicionamiento_->stop();
}

void frmAviso_Carga::showEvent(QShowEvent* event) {
  controls::Carga_Con_Progreso::showEvent(event);
  raise();
  // A second show leaves a running timer at its current tick instead of restarting it.
  if (!timerPosicionamiento_->isActive()) timerPosicionamiento_->start();
}
