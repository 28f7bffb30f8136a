/*
 * Runs one walk behind a progress window. Consultar creates a window for each run, hands the walk
 * and its progress reader to the base class and blocks in Ejecutar. While the walk runs, a 100 ms
 * timer reads the progress and decides whether the window should come into view.
 */
#include "corvanel/reports/frmConsulta.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "common/controls/clipped_texts.h"

frmConsulta::frmConsulta(QWidget* parent)
    : Ventana_Consulta(QStringLiteral("frmConsulta"), parent), timerPosicionamiento_(new QTimer(this)) {
  timerPosicionamiento_->setObjectName(QStringLiteral("TimerPosicionamiento"));
  timerPosicionamiento_->setInterval(100);
  connect(timerPosicionamiento_, &QTimer::timeout, this, &frmConsulta::TimerPosicionamiento_Timer);
  // Closing the window also ends the positioning timer, which would otherwise keep firing.
  connect(this, &QDialog::finished, timerPosicionamiento_, &QTimer::stop);
  Agregar_Indicador(&Mostrando);
}

void frmConsulta::Inicializar(CDObjeto* raiz, std::function<void()> recorrido, std::function<int()> progreso) {
  if (raiz) lblTexto()->setText(Texto_Consulta(*raiz));
  controls::FitClippedTexts(*this);  // a long farm name shows whole
  pgbProgreso()->setValue(0);
  Fijar_Carga(std::move(recorrido));
  Fijar_Avance(std::move(progreso));
}

void frmConsulta::Consultar(CDObjeto* raiz, std::function<void()> recorrido, std::function<int()> progreso,
                            bool* indicador) {
  frmConsulta ventana;
  ventana.Inicializar(raiz, std::move(recorrido), std::move(progreso));
  if (indicador) ventana.Agregar_Indicador(indicador);
  ventana.Ejecutar();
}

void frmConsulta::Mostrar_Progreso(int porcentaje) { pgbProgreso()->setValue(std::clamp(porcentaje, 0, 100)); }

void frmConsulta::TimerPosicionamiento_Timer() {
  // Before the walk starts there is no progress worth judging, so the timer just waits.
  if (!Cargando()) return;
  const int porcentaje = Leer_Avance();
  if (Posicionar_Si_Temprano(porcentaje, 100, 0.2) || Fallo_Avance()) timerPosicionamiento_->stop();
}

void frmConsulta::showEvent(QShowEvent* event) {
  Ventana_Consulta::showEvent(event);
  // A window already positioned needs no further timing.
  if (!timerPosicionamiento_->isActive() && !Posicionada()) timerPosicionamiento_->start();
}
