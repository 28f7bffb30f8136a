#pragma once
// The small window the bull-register import runs behind: "Actualizando
// padrón de toros..." with a progress bar, and one line "Error en archivo
// de toros" in its list for every row of the file that was skipped. It
// starts the import when it is shown and closes itself when the import has
// ended, also when it failed; it offers no way to close it meanwhile.

#include <QString>

#include "common/controls/carga_con_progreso.h"
#include "corvanel/semen/padron_toros.h"

class QLabel;
class QListWidget;
class QProgressBar;

namespace dao {
class Database;
}

class frmMensaje : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  explicit frmMensaje(QWidget* parent = nullptr);
  ~frmMensaje() override;

  // 2: import. Set by the opener before the window is shown.
  qint16 Tipo_Mensaje = 2;

  // Imports the file `ruta` into `base` behind the window; returns once the
  // window has closed. An error of the import is raised again here.
  Padron_Toros::Resultado Importar(const QString& ruta, dao::Database& base);

  QLabel* lblMensaje() const { return lblMensaje_; }
  QProgressBar* Barra_Progreso() const { return barra_; }
  QListWidget* lstErrores() const { return lstErrores_; }

 private:
  QLabel* lblMensaje_;
  QProgressBar* barra_;
  QListWidget* lstErrores_;
};
