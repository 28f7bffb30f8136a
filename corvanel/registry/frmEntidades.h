#pragma once
// The list of entities, the top level of the organisation: number, name and
// the counts of producers and farms of every entity the working mode shows.
// Selecting a row makes its entity current at once; from here entities are
// added and changed (frmAM_Entidad) and deleted when no farm belongs to them.
// Shown modally by the main window; when it closes the shared result sets
// of the context are opened again.

#include "corvanel/registry/lista_registro.h"

class QWidget;

namespace Corvanelo {
class CommandButton;
}

class frmEntidades : public Registro::Lista_Registro {
  Q_OBJECT

 public:
  explicit frmEntidades(QWidget* parent = nullptr);

  // True while "&Modificar Datos" runs the editor; the editor reads it and
  // sets it back to False when it closes.
  bool Modificando_Entidad = false;

  // Fills the grid from Rs_Entidades.
  void Mostrar_Entidades();
  void Form_Activate() override;

  void cmdNueva_Click();
  void cmdEliminar_Click();
  void cmdModificar_Click();

 protected:
  void Seleccion_Hecha() override;
  void Llenar() override { Mostrar_Entidades(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Ajustar_Modo_Trabajo();
  void Centrar_Grilla();

  QWidget* picButtons_ = nullptr;
  Corvanelo::CommandButton* cmdNueva_ = nullptr;
  Corvanelo::CommandButton* cmdEliminar_ = nullptr;
  Corvanelo::CommandButton* cmdModificar_ = nullptr;
  Corvanelo::CommandButton* cmdCerrar_ = nullptr;
};
