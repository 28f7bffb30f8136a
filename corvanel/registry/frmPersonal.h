#pragma once
// The field staff list: inspectors on tab 0, laboratory technicians on tab
// 1, each in its own grid ordered by name. From here persons are added and
// changed (frmAM_Inspectores, frmAM_Laboratoristas) and deleted, or hidden
// when a milk-recording control names them; a deleted inspector is first
// taken off the farms that name it.
//
// Shown modally by the main window, or as a chooser by the farm editor and
// the control editor (Registro::Elegir_Personal). Each grid row carries its
// person's number (RowData); the selection, the editors and the chooser go
// by that number, never by the name.

#include <optional>

#include "corvanel/registry/lista_registro.h"
#include "corvanel/registry/personal.h"

class QTabWidget;

namespace Corvanelo {
class CommandButton;
}

class frmPersonal : public Registro::Lista_Registro {
  Q_OBJECT

 public:
  explicit frmPersonal(QWidget* parent = nullptr);

  // Opened as the inspectors' or technicians' chooser: with no person of
  // that kind the first activation opens its editor at once.
  bool Cargar_Inpector = false;
  bool Cargar_Laboratorista = false;
  // The numbers of the persons selected; 0 while none was.
  int Inspector_Seleccionado = 0;
  int Laboratorista_Seleccionado = 0;
  // True while "&Modificar Datos" runs an editor; the editor sets it back.
  bool Modificando_Personal = false;
  // "I" while the inspectors' tab shows, "L" while the technicians' does.
  QString Personal = QStringLiteral("I");

  // Fill the grids from Rs_Inspectores and Rs_Laboratoristas as they are.
  void Mostrar_Inspectores();
  void Mostrar_Laboratoristas();
  void Mostrar(Registro::Tipo_Personal tipo);

  void Form_Activate() override;
  void cmdAgregar_Click();
  void cmdEliminar_Click();
  void cmdModificar_Click();

  // Makes the row of the person numbered `numero` current in the kind's
  // grid, which selects it as a click would; nothing when no row has it.
  void Seleccionar_Persona(Registro::Tipo_Personal tipo, int numero);
  // The number of the person in the current row of the kind's grid; none
  // when the current row is the headings.
  std::optional<qint32> Numero_Actual(Registro::Tipo_Personal tipo) const;
  // Makes the kind's tab current; `solo` hides the other tab.
  void Mostrar_Pestania(Registro::Tipo_Personal tipo, bool solo);

  QTabWidget* SSTab1 = nullptr;
  controls::FlexGrid* Grilla_Inspectores = nullptr;
  controls::FlexGrid* Grilla_Laboratoristas = nullptr;

 protected:
  void Seleccion_Hecha() override;
  void Llenar() override;
  int Numero_Fila(int fila) const override;
  void Reabrir_Conjuntos() override;
  bool Tecla_Previa(int codigo, int shift) override;
  void resizeEvent(QResizeEvent* event) override;
  int Ancho_Maximo_Grilla() const override;

 private:
  Registro::Tipo_Personal Tipo_Actual() const;
  controls::FlexGrid* Grilla_De(Registro::Tipo_Personal tipo) const;
  void SSTab1_Click(int pestania);
  void Abrir_Editor();
  void Ordenar_Tabulacion();
  // Widens the window to its grids (after a fill).
  void Ajustar_Ancho();

  QWidget* picButtons_ = nullptr;
  Corvanelo::CommandButton* cmdAgregar_ = nullptr;
  Corvanelo::CommandButton* cmdEliminar_ = nullptr;
  Corvanelo::CommandButton* cmdModificar_ = nullptr;
  Corvanelo::CommandButton* cmdCerrar_ = nullptr;
  bool cargando_ = true;
  int anchoTab_ = 0;  // twips
};

namespace Registro {

// The staff list opened modally as a chooser over `duenio` (the farm
// editor's inspector button, the control editor's inspector and technician
// buttons): the flag of the kind set, its tab current (`solo_su_pestania`
// hides the other, as the control editor wants), the person numbered
// `actual` selected when listed. Returns the number of the person whose row
// is current when the user closes the list; none when no row is.
std::optional<qint32> Elegir_Personal(QWidget* duenio, Tipo_Personal tipo, qint32 actual, bool solo_su_pestania);

}  // namespace Registro
