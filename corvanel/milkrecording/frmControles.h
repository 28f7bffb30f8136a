#pragma once
// The milk-recording controls of the current farm, oldest first: date,
// inspector, laboratory technician, the number of animals with production
// and a mark per analysis the control carries. From the list a control is
// edited in the production entry window, deleted (Ctrl+Delete) or checked
// for loading inconsistencies. The list reads the shared result sets; only
// the inconsistency check reads the data tree.

#include <QDialog>

#include "common/platform/vb_date.h"

class QLabel;

namespace Corvanelo {
class CommandButton;
}
namespace controls {
class FlexGrid;
}

class frmControles : public QDialog {
  Q_OBJECT

 public:
  explicit frmControles(QWidget* parent = nullptr);
  ~frmControles() override;

  // Fills the list afresh from the current rows of Rs_Controles and resets
  // the selection.
  void Mostrar_Controles();

  // Handlers, run from code as a user's action would run them.
  void Grilla_Controles_SelChange();
  void cmdEditar_Click();
  void cmdInconsistencias_Click();
  void Eliminar_Control();
  void Menu_Grilla();
  // Key preview; true when the key is used up.
  bool Tecla_Previa(int codigo, int shift);

  QLabel* lblTambo = nullptr;
  controls::FlexGrid* Grilla_Controles = nullptr;
  QWidget* picButtons = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  Corvanelo::CommandButton* cmdEditar = nullptr;
  Corvanelo::CommandButton* cmdInconsistencias = nullptr;
  QLabel* lblAnalisis[4] = {};     // lblGrasa, lblProt, lblLact, lblCelSom
  QLabel* lblExpAnalisis[4] = {};  // their captions

  int Fila_Seleccionada() const { return Fila_Seleccionada_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void done(int resultado) override;

 private:
  void Llenar();
  void Armar_Titulo();
  void Centrar_Grilla();
  void Pintar_Fila(int fila, bool resaltada);
  vb::Date Fecha_Fila(int fila) const;
  vb::Date Fecha_Seleccionada() const;

  int Fila_Seleccionada_ = 0;
  bool Llenando_Grilla = false;
  bool Seleccionando = false;
  bool Grilla_Llena = false;  // the grid's tag: set once the first fill ended
};
