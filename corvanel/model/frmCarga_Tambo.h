#pragma once
// The window a farm's load runs behind: "Cargando datos tambo 005 - 0012 -
// 03    Establecimiento: ..." with a progress bar that its timer fills from
// the farm list's PorcentajeCarga. It starts the fill when it is shown and
// closes itself when the fill has ended, also when it failed.

#include "common/controls/carga_con_progreso.h"

class CDTambos;
class QLabel;
class QProgressBar;

class frmCarga_Tambo : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  explicit frmCarga_Tambo(QWidget* parent = nullptr);
  ~frmCarga_Tambo() override;

  // Prepares the window for the load of the row under the cursor of
  // `tambo`: its text, the bar at 0, the progress timer armed.
  void Setear(CDTambos& tambo);

  QLabel* lblTexto() const { return lblTexto_; }
  QProgressBar* pgbProgreso() const { return pgbProgreso_; }

 protected:
  void Mostrar_Progreso(int porcentaje) override;

 private:
  QLabel* lblTexto_;
  QProgressBar* pgbProgreso_;
  CDTambos* tambo_ = nullptr;
};
