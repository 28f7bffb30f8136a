#pragma once
// The modal window that is up while an export converts its rows: its
// showing starts the conversion, its timer shows the progress and an
// estimate of the time left and closes it when the last row is reached or
// the export was cancelled, and its button cancels.

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "common/controls/command_button.h"
#include "trasvasa/progress_estimate.h"

namespace Trasvasa {

class frmExportador_Base;

class frmMensaje_Espera : public QDialog {
  Q_OBJECT

 public:
  explicit frmMensaje_Espera(frmExportador_Base* principal);

  void Timer_Progreso_Timer();
  void cmdCancelar_Click();

  QLabel* lblTexto;
  QProgressBar* pgbProgreso;
  QLabel* lblMensajeAbajo;
  QLabel* lblTiempo;
  Trasvasa::CommandButton* cmdCancelar;
  QTimer* Timer_Progreso;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Form_Activate();
  void Cerrar();

  frmExportador_Base* principal_;
  ProgressEstimate estimacion_;
  QElapsedTimer reloj_;
  bool activada_ = false;
  bool cerrando_ = false;
};

}  // namespace Trasvasa
