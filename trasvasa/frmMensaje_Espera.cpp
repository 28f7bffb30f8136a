/*
 * Runs the conversion of an export inside this dialog's modal loop and reports on it. The first
 * show queues Form_Activate, which calls the main window's Generar_Texto2. The timer reads the row
 * position, the row count and Cancelado from the main window and passes them to the estimate.
 * Cancelling only raises Cancelado; a later tick sees it and closes the window through Cerrar,
 * which an error in the conversion calls too.
 */
#include "trasvasa/frmMensaje_Espera.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "trasvasa/ModuloExportadorBase.h"
#include "trasvasa/frmExportador_Base.h"

namespace Trasvasa {

frmMensaje_Espera::frmMensaje_Espera(frmExportador_Base* principal)
    : QDialog(principal, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), principal_(principal) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("frmMensaje_Espera"));
  setWindowTitle(QStringLiteral("  "));
  setModal(true);
  Tamano(this, 5625, 1410);

  lblTexto = Control_Con_Texto<QLabel>(this, QStringLiteral("lblTexto"), QStringLiteral("Trabajando..."), 120, 60,
                                       5385, 255);
  lblTexto->setAlignment(Qt::AlignCenter);
  pgbProgreso = Control<QProgressBar>(this, QStringLiteral("pgbProgreso"), 120, 360, 5385, 255);
  pgbProgreso->setTextVisible(false);
  lblMensajeAbajo = Control_Con_Texto<QLabel>(this, QStringLiteral("lblMensajeAbajo"),
                                              QStringLiteral("Trabajando..."), 120, 660, 5385, 255);
  lblMensajeAbajo->setAlignment(Qt::AlignCenter);
  lblTiempo = Control<QLabel>(this, QStringLiteral("lblTiempo"), 120, 990, 3900, 255);
  cmdCancelar = Control<Trasvasa::CommandButton>(this, QStringLiteral("cmdCancelar"), 4185, 960, 1320, 375);
  cmdCancelar->setCaption(QStringLiteral("&Cancelar"));
  cmdCancelar->setCursor(Qt::ArrowCursor);
  Timer_Progreso = new QTimer(this);
  Timer_Progreso->setObjectName(QStringLiteral("Timer_Progreso"));
  Timer_Progreso->setInterval(300);

  // Out of sight for a short export; centred on the screen otherwise.
  const QRect pantalla = screen() ? screen()->geometry() : QRect(0, 0, 1280, 1024);
  // With 100 rows or fewer the window is moved left by its own width, but still has to be shown,
  // because showing it is what starts the conversion. From 101 rows on it is centred.
  if (principal_->CantidadRegistros <= 100) {
    move(-width(), 0);
  } else {
    move((pantalla.width() - width()) / 2, (pantalla.height() - height()) / 2);
  }
  pgbProgreso->setRange(0, 100);
  pgbProgreso->setValue(0);
  setCursor(Qt::WaitCursor);
  // Started before the timer, so that the first tick already finds a valid clock to read.
  reloj_.start();
  connect(Timer_Progreso, &QTimer::timeout, this, &frmMensaje_Espera::Timer_Progreso_Timer);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmMensaje_Espera::cmdCancelar_Click);
  Timer_Progreso->start();
}

void frmMensaje_Espera::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get more than one show event; the flag keeps a second one from starting the
  // conversion again.
  if (activada_) return;
  activada_ = true;
  raise();
  // The conversion runs once the window is up, inside its modal loop.
  QTimer::singleShot(0, this, &frmMensaje_Espera::Form_Activate);
}

void frmMensaje_Espera::Form_Activate() {
  try {
    principal_->Generar_Texto2();
  } catch (const vb::RuntimeError& e) {
    // The half-built lines are dropped and the export is marked as cancelled before the error is
    // reported, so nobody takes them for a complete result.
    principal_->Cancelado = true;
    principal_->Lineas.reset();
    Cerrar();
    ModuloExportadorBase::Terminar_Con_Error(e);
  }
}

void frmMensaje_Espera::Timer_Progreso_Timer() {
  const ProgressEstimate::Tick t = estimacion_.OnTick(principal_->NumeroRegistroActual, principal_->CantidadRegistros,
                                                      principal_->Cancelado, reloj_.elapsed() / 1000.0);
  pgbProgreso->setValue(t.percent);
  lblMensajeAbajo->setText(t.count);
  if (t.close) {
    Cerrar();
    return;
  }
  // Without a new estimate the label keeps its last text. At 300 ms a tick the first estimate
  // comes at the fourth tick, after about 1.2 seconds, and then one at every third.
  if (t.time) lblTiempo->setText(*t.time);
}

void frmMensaje_Espera::cmdCancelar_Click() {
  // The second button, No, is the default, so pressing Enter by habit lets the export go on.
  if (vb::MsgBox(QStringLiteral("Cancelar proceso"), vb::vbYesNo | vb::vbDefaultButton2,
                 QString::fromLatin1(kTitulo)) == vb::vbYes)
    principal_->Cancelado = true;
}

void frmMensaje_Espera::Cerrar() {
  unsetCursor();
  Timer_Progreso->stop();
  // Must be set before done(), since closeEvent and reject refuse to close while it is false. The
  // result is Accepted even after a cancel or an error, so the outcome has to be read from
  // Cancelado.
  cerrando_ = true;
  done(QDialog::Accepted);
}

void frmMensaje_Espera::closeEvent(QCloseEvent* event) {
  // No control menu: only the timer closes the window.
  if (!cerrando_) event->ignore();
}

// Escape arrives here through QDialog; ignoring it keeps the key from hiding the window while rows
// are being converted.
void frmMensaje_Espera::reject() {
  if (cerrando_) QDialog::reject();
}

}  // namespace Trasvasa
