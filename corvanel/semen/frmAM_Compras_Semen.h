#pragma once
// The entry of a semen purchase invoice for one tank, or the change of one
// already booked: its number, date and insemination centre and up to 20
// items of straws per bull. Two item rows show at first; reaching the last
// row adds the next one, up to 20. F7 in an item's box, or its button,
// opens the bull picker for that item (from anywhere else in the window,
// for the first item without a bull); Enter moves on as Tab does, Up and
// Down move between the items. Aceptar checks and saves the invoice
// (compras_semen.h).

#include <QDialog>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "corvanel/semen/compras_semen.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;
class QScrollBar;
namespace controls {
class FocusCheck;
class MaskedDateBox;
}  // namespace controls
namespace Corvanelo {
class CommandButton;
}

class frmAM_Compras_Semen : public QDialog {
  Q_OBJECT

 public:
  // A new invoice of tank `N_Termo`, or the change of the invoice
  // (number, centre) of that tank.
  frmAM_Compras_Semen(QWidget* parent, qint16 N_Termo, std::optional<std::pair<QString, QString>> factura);
  ~frmAM_Compras_Semen() override;

  static constexpr int kItems = 20;

  void cmdAceptar_Click();
  // The bull picker for item `fila`.
  void Elegir_Toro(int fila);
  // Adds item row `n` after the rows loaded; false when it is not the next
  // row or the window already holds 20.
  bool Agregar_Item(int n);
  // The item rows' scroll bar, shown once a row box gets the focus while
  // nine rows or more are loaded.
  QScrollBar* Scroll_Items() const;

  QLabel* lblTermo = nullptr;
  QLineEdit* txtNumero_Factura = nullptr;
  controls::MaskedDateBox* Fecha_Factura = nullptr;
  QComboBox* Centro_Inseminacion = nullptr;
  // The rows loaded, in order.
  std::vector<QLineEdit*> txtCantidad;
  std::vector<QLineEdit*> txtHBA;
  std::vector<Corvanelo::CommandButton*> cmdSeleccionar_Toro;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Cargar_Factura(const QString& numero, const QString& centro);
  Compras_Semen::Factura Factura_Ingresada() const;
  void txtNumero_Factura_LostFocus();
  void Fecha_Factura_LostFocus();
  void Centro_Inseminacion_LostFocus();
  bool Centro_Inseminacion_KeyPress(QKeyEvent* tecla);
  QString Revisar_HBA(int fila);
  bool Tecla_Ventana(QObject* objeto, const QKeyEvent& tecla);
  // The item row of a quantity or bull box (`hba` tells which); -1 for
  // another control.
  int Fila_De(const QObject* caja, bool* hba = nullptr) const;
  // A row box got the focus: the next row is added when it is the last,
  // the scroll bar shows from nine rows, and the row is scrolled into view.
  void Fila_Enfocada(int fila, bool hba);
  // F7 anywhere in the window.
  void Tecla_F7();

  static constexpr int kNinguna = 100;
  int fila_validando_hba_ = kNinguna;  // the bull box whose check is under way
  std::array<bool, kItems> foco_boton_toro_{};

  qint16 termo_;
  std::optional<Compras_Semen::Factura_Anterior> anterior_;
  controls::FocusCheck* chequeo_ = nullptr;
  QScrollArea* fraItems_ = nullptr;
  QWidget* contenedor_ = nullptr;
  bool nueva_ = true;                  // a new invoice, not a change
  bool centro_desplegado_ = false;     // the centre's list has dropped down
};
