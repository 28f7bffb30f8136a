#pragma once
// The producers of the current entity: number, name, address, locality and
// number of farms. Selecting a row makes its producer current at once; from
// here producers are added and changed (frmAM_Productor) and deleted when
// they have no farm, and the selected producer's farms (frmTambos) and tanks
// are opened. Shown modally by the main window; when it closes the shared
// result sets of the context are opened again.

#include "corvanel/registry/lista_registro.h"

class QLabel;

namespace Corvanelo {
class CommandButton;
}

class frmProductores : public Registro::Lista_Registro {
  Q_OBJECT

 public:
  explicit frmProductores(QWidget* parent = nullptr);

  // True while "&Modificar Datos" runs the editor; the editor reads it and
  // sets it back to False when it closes.
  bool Modificando_Productor = false;

  // Fills the grid from Rs_Productores; closes the list when the current
  // entity is no longer in Rs_Entidades.
  void Mostrar_Productores();
  void Form_Activate() override;

  void cmdNuevo_Click();
  void cmdModificar_Click();
  void cmdEliminar_Click();
  void cmdTambos_Click();
  void cmdTermos_Click();

 protected:
  void Seleccion_Hecha() override;
  void Llenar() override { Mostrar_Productores(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Ajustar_Botones();

  QLabel* lblEntidad_ = nullptr;
  QLabel* Barra_Estado_ = nullptr;
  QWidget* picButtons_ = nullptr;
  Corvanelo::CommandButton* cmdTambos_ = nullptr;
  Corvanelo::CommandButton* cmdTermos_ = nullptr;
  Corvanelo::CommandButton* cmdNuevo_ = nullptr;
  Corvanelo::CommandButton* cmdEliminar_ = nullptr;
  Corvanelo::CommandButton* cmdModificar_ = nullptr;
  Corvanelo::CommandButton* cmdCerrar_ = nullptr;
};
