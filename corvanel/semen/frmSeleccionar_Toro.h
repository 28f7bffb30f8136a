#pragma once
// The bull picker: the user finds a bull in the bull register (by a text
// against HBA, RP and name) or in the stock of one tank, and hands its HBA
// back; in the query mode the user only browses.
//
// The opener sets the public members, calls Mostrar (modal) and reads
// Toro_Seleccionado. Accept and cancel only hide the window: it keeps its
// list, text, criterion and place until the opener deletes it. The
// load-time settings (Termo_Trabajo, Buscar_En_Padrón, No_Stock,
// Botón_Salir) act at the first Mostrar; HBA_Búsqueda and the emptying of
// Toro_Seleccionado at every one. The window keeps its place and size in
// "Posiciones Pantallas" (twips). A database error of a fill, after the
// retries, is reported; the window then closes with no bull.

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "corvanel/semen/busqueda_toros.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
namespace Corvanelo {
class CommandButton;
class Frame;
}  // namespace Corvanelo

class frmSeleccionar_Toro : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccionar_Toro(QWidget* parent = nullptr);
  ~frmSeleccionar_Toro() override;

  // Set by the opener.
  QString HBA_Búsqueda;       // the stock row to preselect at every showing
  qint16 Termo_Trabajo = 0;   // the tank of the stock; 0: the current farm's
  bool Buscar_En_Padrón = false;
  bool No_Stock = false;      // register only
  bool Botón_Salir = false;   // query mode
  // The result: the HBA text of the chosen bull, "" for none.
  QString Toro_Seleccionado;

  // Loads the window at its first call, then shows it modally.
  void Mostrar();

  // The register search with the text of the search box and the criterion
  // chosen (Enter in the box, cmdBuscar, a new criterion).
  void Buscar_Toros();
  // Fills the list from the tank's stock.
  void Cargar_Stock();
  // Preselects the first row whose HBA begins with `texto`.
  void Seleccionar_HBA(const QString& texto);
  void Aceptar();
  void Cancelar();
  // The text of the status bar's panel.
  QString Estado() const;
  // Whether the window closed after a failed fill.
  bool Descargado() const { return descargado_; }

  Corvanelo::Frame* Frame_Lugar = nullptr;
  QRadioButton* optDesde_Padron = nullptr;
  QRadioButton* optDesde_Stock = nullptr;
  QWidget* Contenedor_Busqueda = nullptr;
  QLabel* lblTexto = nullptr;
  QLineEdit* txtTexto_Busqueda = nullptr;
  Corvanelo::Frame* Frame_Criterio = nullptr;
  QRadioButton* optQue_Contenga = nullptr;
  QRadioButton* optQue_Comience = nullptr;
  QRadioButton* optQue_Sea_Igual = nullptr;
  QCheckBox* Mostrar_Stock_0 = nullptr;
  QLabel* lblTermo = nullptr;
  QProgressBar* Barra_Progreso = nullptr;
  QTreeWidget* List_Toros = nullptr;
  Corvanelo::CommandButton* cmdBuscar = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  QStatusBar* Barra_Estado = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override { Cancelar(); }

 private:
  void Cargar();
  void Activar();
  void Mostrar_Lugar();
  void Acomodar_Controles();
  void Elegir_Padron();
  void Elegir_Stock();
  void Elegir_Criterio(Busqueda_Toros::Criterio criterio);
  void Fila_Elegida();
  void Ordenar(int columna);
  void Agregar_Fila(const Busqueda_Toros::Fila& fila, const QVariant& etiqueta = {});
  void Reordenar();
  void Fijar_Estado(const QString& texto);
  void Mostrar_Pajuelas(QTreeWidgetItem* item);
  Busqueda_Toros::Criterio Criterio_Elegido() const;
  bool En_Lugar_Stock() const;
  // Runs a fill under the retry convention; false after a failure, when the
  // window has closed.
  bool Con_Reintentos(const std::function<void()>& paso);
  void Guardar_Ubicacion();

  QString modoBusqueda_;
  QString ultimoHBA_;
  bool hayToroElegido_ = false;
  bool cargando_ = false;
  bool cargado_ = false;
  bool primeraActivacion_ = false;
  bool programatico_ = false;
  bool descargado_ = false;
  int columnaOrden_ = -1;
  Qt::SortOrder orden_ = Qt::AscendingOrder;
  QLabel* panelEstado_ = nullptr;
};
