#pragma once
// The window a print of several pages runs behind: "Imprimiendo página 3 de
// 153", repainted after every page. It waits off the screen and comes into
// view, centred, at its first progress tick when the print is then not yet
// half done, so a short print is never seen. It closes itself when the
// print has ended, also when it failed; the print's error is raised again
// once the window has closed.

#include <QString>
#include <functional>

#include "common/controls/carga_con_progreso.h"

class QLabel;

class frmImprimiendo : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  explicit frmImprimiendo(QWidget* parent = nullptr);

  // Prints pages 1 to `paginas` calling `imprimir_pagina` with each page's
  // number in turn: a print of several pages behind a new window shown
  // modally, returning once the window has closed; a single page without
  // any window.
  static void Imprimir(int paginas, const std::function<void(int)>& imprimir_pagina);

  // "Imprimiendo página 3 de 153".
  static QString Texto(int pagina, int paginas);

  QLabel* lblTexto() const { return lblTexto_; }

 signals:
  // Page `pagina` of `paginas` was printed.
  void Pagina_Impresa(int pagina, int paginas);

 protected:
  void Mostrar_Progreso(int porcentaje) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* lblTexto_;
  int pagina_ = 0;   // the pages printed
  int paginas_ = 0;  // of the whole print
};
