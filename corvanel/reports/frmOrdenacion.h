#pragma once
// The window a query's sort of 51 rows or more runs behind: "Ordenando
// datos..." in view at once, centred, for the whole sort, closed as soon as
// the sort returns. The flag it is given is up while the sort runs (the
// sort yields to the message loop while it is up).

#include <functional>

#include "common/controls/carga_con_progreso.h"

class QLabel;

class frmOrdenacion : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  explicit frmOrdenacion(QWidget* parent = nullptr);

  // Runs the sort behind a new window shown modally and returns when it
  // ended; an error of the sort is raised again here after the window
  // closed.
  static void Ordenar(std::function<void()> orden, bool* indicador = nullptr);

  // Up while the sort runs.
  bool Mostrado = false;

  QLabel* lblTexto() const { return lblTexto_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* lblTexto_;
};
