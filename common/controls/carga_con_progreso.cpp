/*
 * Runs a long load inside a modal dialog's event loop while a second timer reads and shows its
 * percentage. Ejecutar starts the action timer and enters the loop; Accion runs the load there,
 * and Terminar undoes the flags and pointer and ends the loop. The load shares the thread with the
 * dialog, so progress moves only when it lets events run, as Ceder does. Errors are held in error_
 * until the loop has ended, then thrown to Ejecutar's caller.
 */
#include "common/controls/carga_con_progreso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QTimer>

#include "common/util/rutinas.h"

namespace controls {

Carga_Con_Progreso::Carga_Con_Progreso(QWidget* parent)
    : QDialog(parent), timerAccion_(new QTimer(this)), timerProgreso_(new QTimer(this)) {
  timerAccion_->setObjectName(QStringLiteral("Timer_Accion"));
  timerProgreso_->setObjectName(QStringLiteral("Timer_Progreso"));
  Fijar_Intervalos(1, 300);
  connect(timerAccion_, &QTimer::timeout, this, &Carga_Con_Progreso::Accion);
  connect(timerProgreso_, &QTimer::timeout, this, &Carga_Con_Progreso::Leer_Progreso);
}

Carga_Con_Progreso::~Carga_Con_Progreso() {
  // Destroyed while loading (it should not be): the flags and the pointer
  // still come back.
  if (cargando_ || punteroPuesto_) {
    for (bool* indicador : indicadores_) *indicador = false;
    if (punteroPuesto_) QApplication::restoreOverrideCursor();
  }
}

void Carga_Con_Progreso::Fijar_Carga(std::function<void()> carga) { carga_ = std::move(carga); }
void Carga_Con_Progreso::Fijar_Avance(std::function<int()> avance) { avance_ = std::move(avance); }
// Only the address is kept, so the flag must outlive the dialog's runs.
void Carga_Con_Progreso::Agregar_Indicador(bool* indicador) { indicadores_.push_back(indicador); }
void Carga_Con_Progreso::Fijar_Puntero_Ocupado(bool ocupado) { punteroOcupado_ = ocupado; }

void Carga_Con_Progreso::Fijar_Intervalos(int accionMs, int progresoMs) {
  timerAccion_->setInterval(accionMs);
  timerProgreso_->setInterval(progresoMs);
}

void Carga_Con_Progreso::Ejecutar() {
  terminada_ = false;
  falloAvance_ = false;
  error_ = nullptr;
  // Override cursors stack in Qt, so punteroPuesto_ pairs each one set with a single restore.
  if (punteroOcupado_ && !punteroPuesto_) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    punteroPuesto_ = true;
  }
  timerAccion_->start();
  exec();
  if (!terminada_) Terminar();  // the loop ended some other way
  if (error_) {
    std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
  }
}

void Carga_Con_Progreso::Accion() {
  // The timer repeats: left running, it would fire again whenever the load lets events run.
  timerAccion_->stop();
  if (cargando_) return;
  cargando_ = true;
  for (bool* indicador : indicadores_) *indicador = true;
  timerProgreso_->start();
  try {
    if (carga_) carga_();
  } catch (...) {
    // The load's own error comes first; one kept from reading the
    // percentage follows from what the load did with it.
    error_ = std::current_exception();
  }
  Terminar();
}

void Carga_Con_Progreso::Terminar() {
  timerAccion_->stop();
  timerProgreso_->stop();
  for (bool* indicador : indicadores_) *indicador = false;
  cargando_ = false;
  if (punteroPuesto_) {
    QApplication::restoreOverrideCursor();
    punteroPuesto_ = false;
  }
  // Set before done(), because reject() and closeEvent() refuse to close while it is false.
  terminada_ = true;
  done(QDialog::Accepted);
}

void Carga_Con_Progreso::Leer_Progreso() {
  if (!avance_ || falloAvance_) return;
  const int porcentaje = Leer_Avance();
  // The reading just made may have failed, and its -1 must not be shown as a percentage.
  if (falloAvance_) return;
  porcentaje_ = porcentaje;
  Mostrar_Progreso(porcentaje_);
  emit Progreso(porcentaje_);
}

int Carga_Con_Progreso::Leer_Avance() {
  if (!avance_ || falloAvance_) return falloAvance_ ? -1 : 0;
  try {
    return avance_();
  } catch (...) {
    // Events are running inside the load here: the error cannot unwind
    // through them, so it waits for the load to return.
    falloAvance_ = true;
    if (!error_) error_ = std::current_exception();
    timerProgreso_->stop();
    return -1;
  }
}

void Carga_Con_Progreso::Mostrar_Progreso(int) {}

void Carga_Con_Progreso::Esperar_Fuera_De_Pantalla() {
  Rutinas::Geometria_Twips g = Rutinas::Geometria_Formulario(this);
  // Puts the right edge 100 units left of the origin: a width of 3000 gives a Left of -3100.
  g.Left = -g.Width - 100;
  Rutinas::Aplicar_Geometria(this, g);
}

// Decides once, at the first value above 1: with a limit of 0.5, 2 of 10 places the window and 8
// of 10 leaves it where it is. Both return true, so true does not mean it was moved.
bool Carga_Con_Progreso::Posicionar_Si_Temprano(double valor, double maximo, double limite) {
  if (posicionada_) return true;
  if (valor <= 1) return false;
  if (maximo > 0 && valor / maximo < limite) Rutinas::Posicionar_Formulario_Progreso(this, true);
  posicionada_ = true;
  return true;
}

// The window closes itself; Esc and the window manager cannot close it.
void Carga_Con_Progreso::reject() {
  if (terminada_) QDialog::reject();
}

void Carga_Con_Progreso::closeEvent(QCloseEvent* event) {
  if (terminada_) QDialog::closeEvent(event);
  else event->ignore();
}

void Carga_Con_Progreso::Ceder() {
  static QElapsedTimer ultima;
  if (ultima.isValid() && ultima.elapsed() < Intervalo_Ceder_Ms) return;
  QCoreApplication::processEvents();
  // Restarted after the events ran, so the time they took does not count towards the next
  // interval.
  ultima.start();
}

}  // namespace controls
