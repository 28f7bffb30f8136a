#pragma once
// The small window shown while the root of the data tree is released.

#include <QDialog>
#include <functional>

class QLabel;

// Shown modally; it runs `soltar` (the release) as soon as it is up and
// closes itself. When no farm's records were loaded the release is quick and
// the window stays out of sight.
class frmMensaje_Descarga_Memoria : public QDialog {
  Q_OBJECT

 public:
  explicit frmMensaje_Descarga_Memoria(std::function<void()> soltar, QWidget* parent = nullptr);

  // The notice for CL_Rutinas::Gancho_Aviso_Liberar_Memoria.
  static void Mostrar(const std::function<void()>& soltar);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Liberar();

  std::function<void()> soltar_;
  QLabel* lblTexto_;
  bool liberado_ = false;
};
