#pragma once
// The natural-service bulls of the current farm with their count of
// services in the farm's events: from here bulls are added and changed
// (frmAM_Toro_Servicio_Natural), marked dead or sold or restored, and
// deleted while no event of the farm names them. The list is sorted by a
// click on a heading and shows the dead and sold bulls on request. The
// window fits itself to its grid (it only grows) and keeps its place and
// size, separately for event entry ("_Dca") and every other use ("_Dfm").
//
// Event entry opens it to choose the bull of a natural service and reads
// Toro_Corriente and uHubo_Modificacion when it has closed.

#include <QTimer>

#include "corvanel/registry/lista_registro.h"

class QCheckBox;
class QStatusBar;

class frmTorosServicioNatural : public Registro::Lista_Registro {
  Q_OBJECT

 public:
  // `uDesde_frmCarga_Eventos`: opened by event entry.
  explicit frmTorosServicioNatural(QWidget* parent = nullptr, bool uDesde_frmCarga_Eventos = false);

  // N_Toro of the current bull; 0 = none.
  qint32 Toro_Corriente = 0;
  // True while the editor changes the current bull, False while it adds one.
  bool Modificando_Toro = false;
  const bool uDesde_frmCarga_Eventos;
  // Set by every command that changed (or may have changed) a bull.
  bool uHubo_Modificacion = false;
  // True while the grid is exported; its selection events are left alone.
  bool uExportandoGrilla = false;

  // Fills the list from Rs_Toros_Servicio_Natural as it is now; no row is
  // selected afterwards and the three row commands are disabled.
  void Mostrar_Toros_Servicio_Natural();
  // Selects the row of Toro_Corriente and scrolls it to the top; when it is
  // not listed, Toro_Corriente becomes 0.
  void Seleccionar_Corriente() override;
  void Form_Activate() override;

  void cmdNuevo_Click();
  void cmdModificar_Click();
  void cmdMuerte_O_Venta_Click();
  void cmdEliminar_Click();
  void chkMostrar_Muertos_Y_Vendidos_Click();

  // The fitting of the window to its grid (tmrResize).
  void Ajustar();

  // The key suffix of the window's place.
  const QString& Nombre_Ventana() const { return nombreVentana_; }

 protected:
  void Seleccion_Hecha() override;
  void Llenar() override { Mostrar_Toros_Servicio_Natural(); }
  int Numero_Fila(int fila) const override;
  void Reabrir_Conjuntos() override;
  controls::OleColor Color_Texto_Normal(int fila, int columna) const override;
  bool Seleccion_Suspendida() const override { return uExportandoGrilla; }
  void resizeEvent(QResizeEvent* event) override;
  void done(int resultado) override;

 private:
  // Opens Rs_Toros_Servicio_Natural as the check box says (all bulls while
  // the editor is up).
  void Abrir_Por_Casilla();
  bool Mostrar_Muertos() const;
  void Mostrar_Editor();
  bool Toro_Listado(qint32 N_Toro);
  void Guardar_Ubicacion(bool alCerrar);

  QString nombreVentana_;
  bool Editando_Toro = false;
  int Mostrar_Anterior = 0;

  controls::FlexGrid* grdToros_ = nullptr;
  QCheckBox* chkMostrar_Muertos_Y_Vendidos_ = nullptr;
  QStatusBar* Barra_Estado_ = nullptr;
  QLabel* lblTambo_ = nullptr;
  QWidget* picButtons_ = nullptr;
  Corvanelo::CommandButton* cmdNuevo_ = nullptr;
  Corvanelo::CommandButton* cmdEliminar_ = nullptr;
  Corvanelo::CommandButton* cmdModificar_ = nullptr;
  Corvanelo::CommandButton* cmdMuerte_O_Venta_ = nullptr;
  Corvanelo::CommandButton* cmdCerrar_ = nullptr;
  QTimer tmrResize_;
};

namespace Registro {

// Upkeep from the farms list and the main window: shows the window modally
// over `duenio`.
void Mostrar_frmTorosServicioNatural(QWidget* duenio);

// What event entry reads back when the list has closed.
struct Eleccion_Toro {
  qint32 Toro_Corriente = 0;       // the bull chosen; 0 = none
  bool uHubo_Modificacion = false;  // bulls were added, changed, marked or deleted
};
// Event entry's picker: shows the window modally over `duenio` with the
// bull `toro` as the current one (0: none chosen; a bull that is not
// listed counts as none) and returns the bull current when it closed and
// whether anything changed.
Eleccion_Toro Elegir_Toro_Servicio_Natural(QWidget* duenio, qint32 toro);

}  // namespace Registro
