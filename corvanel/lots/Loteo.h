#pragma once
// The editor of a lotting definition: the strip of the optional
// pre-calving lot, the list of lot rows (each a Lote) with a delete button
// beside each and an add button below the last, and the strip of the
// remaining lot, in a panel that scrolls when the rows do not fit. It checks
// the definition, tells its host of every change through Change, and stores
// and loads the farm's definitions through the lotting engine.

#include <QWidget>
#include <optional>
#include <vector>

#include "corvanel/lots/CLoteo.h"
#include "corvanel/lots/definicion_loteo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class Lote;
namespace Corvanelo {
class CommandButton;
}

class Loteo : public QWidget {
  Q_OBJECT

 public:
  explicit Loteo(QWidget* parent = nullptr);
  ~Loteo() override;

  // True when the definition on screen is incomplete or wrong; with
  // `Enfocar` the first problem is shown and the focus goes to it.
  bool Falta_Ingresar_Datos(bool Enfocar = false);
  bool Barra_Esta_Visible() const { return barraEnUso_; }

  // Stores the screen as the current farm's current definition (at the farm
  // row of Rs_Tambos); false when the days were refused.
  bool Guardar();
  void CargarLoteo(int nCodLoteo);
  int CodLoteo() const { return definiciones_.CodLoteo(); }
  // The definition on screen; null (after its message) when incomplete.
  // The same object serves until the next Change.
  CLoteo* Datos_Loteo();
  int CantidadLotes();
  QString Id_Lote(int indice);
  bool HayLotePreparto() const;

  // The definition on screen as the engine takes it.
  loteo::Pantalla_Loteo Pantalla() const;

  // Rows and their state.
  int Cantidad_Filas() const { return static_cast<int>(filas_.size()); }
  bool En_Uso(int i) const;
  void Mostrar_Lote(int i);
  void Ocultar_Lote(int i);
  void Agregar_Lote();
  void Acomodar_Lotes();

  QScrollBar* vs = nullptr;
  QWidget* picExterior = nullptr;
  QWidget* picInterior = nullptr;
  QWidget* picLotePreparto = nullptr;
  QCheckBox* chkLotePreparto = nullptr;
  QLabel* lblIdlotePreparto = nullptr;
  QLineEdit* txtIdLotePreparto = nullptr;
  QWidget* picDíasPreparto = nullptr;
  QLineEdit* txtDíasPreparto = nullptr;
  QWidget* picLoteRestante = nullptr;
  QLineEdit* txtIdLoteRestante = nullptr;
  Corvanelo::CommandButton* cmdAgregarLote[2] = {};
  std::vector<Lote*> filas_;
  std::vector<Corvanelo::CommandButton*> cmdEliminarLote;

 signals:
  void Change();

 protected:
  void resizeEvent(QResizeEvent* evento) override;

 private:
  void Avisar_Cambio();
  void Preparto_Cambiado();
  void Cargar_Fila(int i);
  void Orden_Tabulacion();
  void Dimensionar();
  void Ajustar_Barra();
  void Foco_Cambiado(QWidget* nuevo);
  void Hacer_Visible(int arriba, int alto);
  void Saltar(int i);

  loteo::Definiciones_Loteo definiciones_;
  bool cargando_ = false;
  bool barraEnUso_ = false;
  std::optional<CLoteo> cacheLoteo_;
  std::optional<QStringList> cacheNombres_;
};
