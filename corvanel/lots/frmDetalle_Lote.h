#pragma once
// The animals of one lot, or those that pass into one lot, with the figures
// that explain why each belongs there, computed from the data tree at
// today's date. A click on a column's header sorts by it.

#include <QDialog>

class QLabel;
class QShowEvent;
namespace controls {
class FlexGrid;
}
namespace Corvanelo {
class CommandButton;
}

class frmDetalle_Lote : public QDialog {
  Q_OBJECT

 public:
  explicit frmDetalle_Lote(QWidget* parent = nullptr);

  // 1 pre-calving lot, 2 an ordinary lot, 3 the remaining lot, 4 "Secas",
  // 5 "Vaq. (0 partos)", 6 "Terneras", 7 the animals passing into a lot.
  int TipoMuestra = 0;
  bool MuestraLoteoActual = false;
  bool SinTodosLosDetalles = false;
  bool AnimalesNoCambiaronDeLote = false;

  // Headers and widths, the figures of each animal, then sorted by RP; 457
  // for a kind outside 1 to 7.
  void MostrarDetalles();
  // Sorts by the current column: a second sort of the same column turns
  // the order round.
  void Ordenar_Columna();

  controls::FlexGrid* grdDetallesLote = nullptr;
  QWidget* picButtons = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  void showEvent(QShowEvent* evento) override;
  void changeEvent(QEvent* evento) override;

 private:
  void Activar();
  int Columna_Bajo(float x) const;

  int tipoComparacion_ = 1;
  bool ordenDescendente_ = false;
  int ultimaColumna_ = -1;
};
