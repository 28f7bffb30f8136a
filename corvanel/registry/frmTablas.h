#pragma once
// The code-table window: the tables of Tablas_Codigos on the left, the
// entries of the selected table in a grid sorted by description (column 3,
// never visible, holds each entry's code), the event types that use the
// table, and the entry commands: add and modify (frmAM_Tipif_Tabla), delete,
// hide and show on the current farm or on every farm. The comment table
// ("Comentarios") shows the comments of the event type chosen in cmbEvento
// or by a click on its event label.
//
// Opened modally from the main window (a window of its own, unloaded when
// closed), or by event entry as picker and editor of one table in the
// compact layout (Desde_frmCarga_Eventos): there every close only hides the
// window, and event entry unloads it with Descargar when it unloads itself.
// The unload after any change rebuilds both code catalogues with their
// hidden marks and replaces the data-tree root, once; without a change it
// reloads nothing.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "common/controls/control_support.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace controls {
class FlexGrid;
}
namespace Corvanelo {
class CommandButton;
class Frame;
class KVlabel;
}  // namespace Corvanelo

class frmTablas : public QDialog {
  Q_OBJECT

 public:
  // `desdeCargaEventos` chooses the compact layout of event entry.
  explicit frmTablas(bool desdeCargaEventos = false, QWidget* parent = nullptr);

  // ---- Members read and written by other windows.
  const bool Desde_frmCarga_Eventos;
  // True while the editor is open to modify the selected entry.
  bool Modificando = false;
  // The selected entry's table and code.
  int Tabla_Seleccionada = 0;
  int Código_Seleccionado = 0;
  // The table the grid shows: the list item's number, or for the comment
  // table 100 plus the chosen event's code.
  int Tabla = 0;
  // Something was changed since event entry last read it.
  bool Hubo_Cambios2 = false;
  // True while the grid is exported; the selection ignores the grid meanwhile.
  bool uExportandoGrilla = false;

  // ---- Controls.
  QListWidget* List_Tablas = nullptr;
  QLabel* Label_Tabla = nullptr;
  controls::FlexGrid* Grilla_Tipificacion = nullptr;
  QLabel* Label_Evento = nullptr;
  QComboBox* cmbEvento = nullptr;
  Corvanelo::CommandButton* cmdAgregar = nullptr;
  Corvanelo::CommandButton* cmdEliminar = nullptr;
  Corvanelo::CommandButton* cmdModificar = nullptr;
  Corvanelo::CommandButton* cmdOcultar = nullptr;
  Corvanelo::CommandButton* cmdOcultar_Todos = nullptr;
  Corvanelo::CommandButton* cmdMostrar_Todos = nullptr;
  QCheckBox* Mostrar_Ocultos = nullptr;
  Corvanelo::Frame* Frame_Indicadores = nullptr;
  std::array<Corvanelo::KVlabel*, 15> lblEvento{};
  Corvanelo::KVlabel* lblTablaFija = nullptr;
  QWidget* picButtons = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;

  // ---- Operations.
  // Fills the grid anew with the entries of table `Tabla`.
  void Mostrar_Tipificacion();
  // Chooses the comment table's event in cmbEvento (or by its label); 378
  // "no se encontró el evento" when none has the code.
  void Seleccionar_Evento(long codigo);
  void Seleccionar_Label_Evento(long codigo);
  // Selects the list item of table `numero` (its entries are shown); false
  // when the list has none.
  bool Seleccionar_Tabla(int numero);
  // Makes the grid row of `codigo` current (it is selected as a click
  // would); false when no listed row holds it.
  bool Seleccionar_Codigo(int codigo);
  // The code of the grid's current row, unless none is current or it is
  // listed hidden.
  std::optional<qint16> Codigo_Elegido() const;
  // Whether the comment table is selected.
  bool Comentarios_Seleccionados() const;

  void cmdAgregar_Click();
  void cmdModificar_Click();
  void cmdEliminar_Click();
  void cmdOcultar_Click();
  void cmdOcultar_Todos_Click();
  void cmdMostrar_Todos_Click();
  void cmdCerrar_Click();

  // ---- Use from event entry, which keeps one window for all its openings.
  struct Eleccion {
    std::optional<qint16> Codigo;  // the entry chosen; none when none is or it is listed hidden
    bool Hubo_Cambios = false;     // the table's entries or hidden marks changed
  };
  // Shows the window modally on table `numero` (an event's typification
  // table) with `codigo` preselected when listed. After the show, when
  // something changed, Tablas_Codigos is reloaded with its hidden marks.
  Eleccion Elegir_Tipificacion(int numero, std::optional<qint16> codigo);
  // The same on the comment table of event type `codEvento`, its event
  // selector hidden; Tablas_Comentarios is reloaded after a change.
  Eleccion Elegir_Comentario(int codEvento, std::optional<qint16> codigo);
  // The real unload (event entry's own unload): when anything changed during
  // any opening, the catalogues are rebuilt if still needed and the data
  // tree gets a new root, once. Later calls do nothing.
  void Descargar();

 protected:
  void done(int resultado) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear_Controles();
  void Disponer();
  void Cargar_Combo_Eventos();
  void Cargar_Lista_Tablas();
  void Limpiar_Labels_Evento();
  void Resaltar_Label(Corvanelo::KVlabel* label, bool resaltado);
  void List_Tablas_Click();
  void cmbEvento_Click();
  void lblEvento_Click(int indice);
  void Mostrar_Ocultos_Click();
  void Procesar_Seleccion();
  void Pintar_Fila(int fila, bool seleccionada);
  void Fijar_Boton_Ocultar(bool oculta);
  bool Tabla_Fija() const;
  int Numero_Lista() const;
  QString Nombre_Tabla() const;
  // Runs a command's database work under the retry convention; on giving
  // up the table is reopened and the grid filled again. Whether it went.
  bool Ejecutar_Cambio(const std::function<void()>& paso);
  void Cambio_Hecho();
  void Cambiar_En_Todos(bool ocultar);
  void Verificar_Tambo();
  void Abrir_Editor();
  Eleccion Elegir(bool comentarios);
  void Descarga();

  int Desplazamiento = 0;
  int Fila_Anterior = 0;
  bool Llenando_Grilla = false;
  bool Procesando_Seleccion = false;
  bool Aviso_Evento_Mostrado = false;
  int Valor_Mostrar_Ocultos = 1;
  long Cantidad_Tipificaciones = 0;
  bool Cambios_Pendientes = false;
  bool fija_Seleccionada_ = false;
  bool descargada_ = false;
  bool cargando_ = true;
  QString tag_;  // the farm's name at load, or "Todos"
};
