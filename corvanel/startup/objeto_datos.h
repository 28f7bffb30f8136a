#pragma once
// The root of the in-memory data tree, one at a time: created at the end of
// each session load and anew when master data change, released at the
// session unload.

#include <QDialog>
#include <memory>

#include "corvanel/model/CDObjeto.h"

class QLabel;

// The current root of the data tree; empty before the first session load
// and after the session unload.
inline std::unique_ptr<CDObjeto> ObjetoDatoGlobal;

namespace CL_Rutinas {

// Releases the current root behind the "Liberando memoria..." window and puts
// a new one in its place, which reads the general data again.
void Crear_Objeto_Datos();
// Releases the current root, if any: `directamente` without a window,
// otherwise behind the "Liberando memoria..." window.
void Liberar_Objeto_Datos(bool directamente);

}  // namespace CL_Rutinas

// The small window shown while the root is released. Shown modally; it
// releases the root as soon as it is up and closes itself. When no farm's
// records were loaded the release is quick and the window stays out of sight.
class frmMensaje_Descarga_Memoria : public QDialog {
  Q_OBJECT

 public:
  explicit frmMensaje_Descarga_Memoria(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Liberar();

  QLabel* lblTexto_;
  bool liberado_ = false;
};
