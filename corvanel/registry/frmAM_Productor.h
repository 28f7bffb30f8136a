#pragma once
// The producer editor: number, surname and given names, address, province,
// locality, postal code and telephone of one producer of the current
// entity, added (frmProductores.Modificando_Productor False) or changed
// (True: the current row of Rs_Productores). Shown modally by the producers
// list; a save makes the producer current.

#include "corvanel/registry/editor_registro.h"

class frmProductores;

class frmAM_Productor : public Registro::Editor_Registro {
  Q_OBJECT

 public:
  explicit frmAM_Productor(frmProductores& lista);

  void cmdAceptar_Click();

 protected:
  void Al_Salir(QWidget* caja) override;
  QWidget* Primer_Foco() const override;
  void Recuperar_Lista() override;

 private:
  void Verificar_Apellido();
  void Mostrar_Encabezado();

  frmProductores& lista_;
  QLineEdit* Apellido_ = nullptr;
  QLineEdit* Nombre_ = nullptr;
};
