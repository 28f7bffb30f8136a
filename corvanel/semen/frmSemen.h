#pragma once
// The semen window of one tank of the current producer: on one tab the
// items of the purchase invoices booked into the tank, on the other its
// stock of straws per bull, below them the farms the tank supplies. Its
// commands enter, change and cancel invoices, change a bull's stock data
// and consult the bull register.
//
// A selection in the purchases grid marks every row of its invoice (same
// number and centre) and hands that invoice to the editor; one in the stock
// grid hands its bull. Sorting on a column title keeps the selected invoice
// marked.

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QCheckBox;
class QLabel;
class QListWidget;
class QTabWidget;
class frmSeleccionar_Toro;

namespace controls {
class FlexGrid;
}
namespace Corvanelo {
class CommandButton;
}

class frmSemen : public QDialog {
  Q_OBJECT

 public:
  explicit frmSemen(QWidget* parent = nullptr, bool Trabajando_Con_Tambos = false);
  ~frmSemen() override;

  // The tank shown.
  qint16 Termo_Corriente = 0;
  bool Trabajando_Con_Tambos = false;
  // True only while the purchase editor changes an invoice of an open
  // semen window; false at every other time.
  static inline bool Modificando_Compra = false;

  void Mostrar_Compras_Semen();
  void Mostrar_Stock_Semen();

  // The commands.
  void cmdNueva_Click();
  void cmdModificar_Click();
  void cmdAnular_Click();
  void cmdModificar_Stock_Click();
  void cmdConsultar_Toros_Click();

  // The invoice (number, centre) and bull of the selections; empty / 0
  // without one.
  QString Factura_Seleccionada() const { return factura_; }
  QString Centro_Seleccionado() const { return centro_; }
  qint32 Toro_Seleccionado() const { return toro_; }

  // Selects a grid row as the user does.
  void Seleccionar_Compra(int fila);
  void Seleccionar_Stock(int fila);
  // Sorts the purchases on a column title (its column of the grid, 0 to 4).
  void Ordenar_Compras(int columnaTitulo);

  QLabel* lblTermo = nullptr;
  QTabWidget* SSTab1 = nullptr;
  controls::FlexGrid* Grilla_Compras_I = nullptr;
  controls::FlexGrid* Grilla_Stock_I = nullptr;
  Corvanelo::CommandButton* cmdNueva = nullptr;
  Corvanelo::CommandButton* cmdAnular = nullptr;
  Corvanelo::CommandButton* cmdModificar = nullptr;
  Corvanelo::CommandButton* cmdModificar_Stock = nullptr;
  Corvanelo::CommandButton* cmdConsultar_Toros = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  QCheckBox* Mostrar_Stock_0 = nullptr;
  QLabel* Barra_Estado0 = nullptr;
  QLabel* Barra_Estado1_Pajuelas = nullptr;
  QLabel* Barra_Estado1_Toros = nullptr;
  QLabel* Barra_Estado2 = nullptr;
  QLabel* lblTambos = nullptr;
  QListWidget* List_Tambos = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Cargar();
  void Activar();
  void Cambiar_Pestana(int pestana);
  // A caption wider than the screen ends in "…" at its width, whole in its
  // tool tip.
  void Acortar_Si_No_Cabe(QLabel* rotulo);
  // The purchases' columns wider than their grid: the grid, its tab and the
  // window widen by as much where the screen holds the window so widened
  // (else the grid scrolls sideways).
  void Ensanchar_Compras();
  void Mostrar_Tambos_Termo();
  void Marcar_Factura();

  bool cargando_ = false;
  int columnaOrden_ = 5;
  int filaSeleccionada_ = 0;
  // The invoice chosen: its number and centre as the grid shows them (a
  // Null one empty).
  bool elegida_ = false;
  QString factura_, centro_;
  qint32 toro_ = 0;
  frmSeleccionar_Toro* picker_ = nullptr;
};

namespace Semen {

// The window modally over `duenio`; from the farm list
// (`Trabajando_Con_Tambos`) on the stock tab of the current farm's tank.
void Mostrar_frmSemen(QWidget* duenio, bool Trabajando_Con_Tambos);

}  // namespace Semen
