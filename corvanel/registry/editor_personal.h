#pragma once
// The editors of the field staff: frmAM_Inspectores and frmAM_Laboratoristas,
// twins over one implementation. Surname and given names, address, province,
// locality, postal code, telephone and (in Argentina) the identity document
// of one person, added (frmPersonal.Modificando_Personal False) or changed
// (True: the person numbered frmPersonal.Inspector_Seleccionado or
// Laboratorista_Seleccionado). Shown modally by the staff list; a save
// fills the list again with the saved person selected.

#include "corvanel/registry/editor_registro.h"
#include "corvanel/registry/personal.h"

class frmPersonal;

namespace Registro {

class Editor_Personal : public Editor_Registro {
  Q_OBJECT

 public:
  void cmdAceptar_Click();

  // The digits the document box holds, without its dots and prompts.
  QString Digitos_Documento() const;

 protected:
  Editor_Personal(frmPersonal& lista, Tipo_Personal tipo);

  void Al_Salir(QWidget* caja) override;
  QWidget* Primer_Foco() const override;
  void Recuperar_Lista() override;
  int Fin_Texto(const QLineEdit* caja) const override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool Inspector() const { return tipo_ == Tipo_Personal::Inspector; }
  QString Palabra() const;
  void Verificar_Apellido();
  bool Verificar_Documento();
  void Mostrar_Encabezado();
  void Guardar_Persona(const QString& nombre);

  frmPersonal& lista_;
  Tipo_Personal tipo_;
  qint32 numero_ = 0;  // the person changed
  qint16 tipoDocGuardado_ = -1;
  double nDocGuardado_ = 0;
  bool documentoRechazado_ = false;
  QLineEdit* Apellido_ = nullptr;
  QLineEdit* Nombre_ = nullptr;
  QComboBox* Tipo_Doc_ = nullptr;
  QLineEdit* N_Doc_ = nullptr;
};

}  // namespace Registro

class frmAM_Inspectores : public Registro::Editor_Personal {
  Q_OBJECT

 public:
  explicit frmAM_Inspectores(frmPersonal& lista) : Editor_Personal(lista, Registro::Tipo_Personal::Inspector) {}
};

class frmAM_Laboratoristas : public Registro::Editor_Personal {
  Q_OBJECT

 public:
  explicit frmAM_Laboratoristas(frmPersonal& lista)
      : Editor_Personal(lista, Registro::Tipo_Personal::Laboratorista) {}
};
