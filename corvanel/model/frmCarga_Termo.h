#pragma once
// The window a tank's load runs behind: "Cargando datos de inseminación..."
// while the stock and the farms are read, then "Cargando servicios..." with
// a progress bar that its timer fills from the tank list's PorcentajeCarga
// once the number of animals to walk is known. It starts the fill when it
// is shown and closes itself when the fill has ended, also when it failed.
// The root keeps one for all its tank loads.

#include "common/controls/carga_con_progreso.h"

class CDTermos;
class QLabel;
class QProgressBar;

class frmCarga_Termo : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  explicit frmCarga_Termo(QWidget* parent = nullptr);
  ~frmCarga_Termo() override;

  // Prepares the window for the load of the row under the cursor of
  // `termos`: its text, the bar at 0, the percentage not shown yet.
  void Setear(CDTermos& termos);

  // Whether the progress ticks show the percentage: set by the load once it
  // knows the number of animals of the services pass.
  bool Mostrar_Porcentaje_Carga = false;

  QLabel* lblMensaje() const { return lblMensaje_; }
  QProgressBar* pgbProgreso() const { return pgbProgreso_; }

 protected:
  void Mostrar_Progreso(int porcentaje) override;

 private:
  QLabel* lblMensaje_;
  QProgressBar* pgbProgreso_;
  CDTermos* termos_ = nullptr;
};
