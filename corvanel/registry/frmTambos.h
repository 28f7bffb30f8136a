#pragma once
// The farms of the current producer. Choosing a row makes its farm current
// (with its options Tambo_Lleva_Produccion, Tambo_Servicio_Natural and
// Tambo_Stock_Semen); from here the windows that work on one farm are
// opened (animals, semen stock, lots, persons responsible, inseminators or
// natural-service bulls), farms are added and edited (frmAM_Tambo) and
// deleted. Where several producers are worked with and the list is not
// opened from the producers list, a list of the entity's producers switches
// the current producer. Shown modally; when it closes the shared result sets
// of the context are opened again.

#include "corvanel/registry/lista_registro.h"

class QLabel;
class QListWidget;

namespace Corvanelo {
class CommandButton;
}

class frmTambos : public Registro::Lista_Registro {
  Q_OBJECT

 public:
  // `Trabajando_Con_Productores`: opened from the producers list, which
  // shows only the selected producer's farms (no producer list here).
  explicit frmTambos(QWidget* parent = nullptr, bool Trabajando_Con_Productores = false);

  const bool Trabajando_Con_Productores;
  // True while the farm editor edits the selected farm; the editor reads it
  // and sets it back to False when it closes.
  bool Modificando_Tambo = false;

  // Fills the grid from Rs_Tambos and selects the current farm; closes the
  // list when the current entity or producer is gone.
  void Mostrar_Tambos();
  void Form_Activate() override;

  // The producer switch: the entry `indice` of the producer list.
  void List_Productores_Click(int indice);

  void cmdNuevo_Click();
  void cmdModificar_Click();
  void Eliminar_Tambo();
  void cmdAnimales_Click();
  void cmdStock_Semen_Click();
  void cmdLoteo_Click();
  void cmdResponsables_Click();
  void cmdInseminadores_O_Toros_Servicio_Natural_Click();

 protected:
  void Seleccion_Hecha() override;
  void Llenar() override { Mostrar_Tambos(); }
  bool Tecla_Previa(int codigo, int shift) override;
  void resizeEvent(QResizeEvent* event) override;
  // The room the screen gives the grid: the window takes its width from the
  // grid, so the grid's room does not follow the window's width (each
  // activation would widen both again).
  int Ancho_Maximo_Grilla() const override;

 private:
  void Cargar_Productores();
  void Ajustar_Modo_Trabajo();
  // Whether the current entity and producer are still in their result sets
  // (which stand on them); `avisar` tells the user when one is gone.
  bool Contexto_Presente(bool avisar);

  QLabel* lblEntidad_ = nullptr;
  QLabel* lblProductor_ = nullptr;
  QWidget* picContenedor_ = nullptr;
  QLabel* lblProductores_ = nullptr;
  QListWidget* List_Productores_ = nullptr;
  QWidget* picBotones_ = nullptr;
  Corvanelo::CommandButton* cmdAnimales_ = nullptr;
  Corvanelo::CommandButton* cmdStock_Semen_ = nullptr;
  Corvanelo::CommandButton* cmdLoteo_ = nullptr;
  Corvanelo::CommandButton* cmdResponsables_ = nullptr;
  Corvanelo::CommandButton* cmdInseminadores_ = nullptr;
  QWidget* picButtons_ = nullptr;
  Corvanelo::CommandButton* cmdNuevo_ = nullptr;
  Corvanelo::CommandButton* cmdModificar_ = nullptr;
  Corvanelo::CommandButton* cmdEliminar_ = nullptr;
  Corvanelo::CommandButton* cmdCerrar_ = nullptr;
  int indiceProductorAnterior_ = 0;
};
