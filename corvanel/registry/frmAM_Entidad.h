#pragma once
// The entity editor: number, name, address, province, locality, postal code
// and telephone of one entity, added (frmEntidades.Modificando_Entidad
// False) or changed (True: the current row of Rs_Entidades). Shown modally
// by the entities list; a save makes the entity current.

#include "corvanel/registry/editor_registro.h"

class frmEntidades;

class frmAM_Entidad : public Registro::Editor_Registro {
  Q_OBJECT

 public:
  explicit frmAM_Entidad(frmEntidades& lista);

  void cmdAceptar_Click();

 protected:
  void Al_Salir(QWidget* caja) override;
  QWidget* Primer_Foco() const override;
  void Recuperar_Lista() override;

 private:
  void Verificar_Nombre();

  frmEntidades& lista_;
  QLineEdit* Nombre_ = nullptr;
  bool controlOficial_ = false;  // the entity's official recording, kept as it was
};
