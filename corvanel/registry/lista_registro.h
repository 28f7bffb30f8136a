#pragma once
// What the three lists of the registry (entities, producers, farms) share:
// a grid whose selected row they paint themselves in the highlight colours
// and remember by its index, sorting by a click on a heading (the column is
// remembered for later fills), the grids' pop-up menu on a right click, the
// keys that select the first row or close the window, modal windows opened
// with the hourglass and followed by an activation of the list, and the
// shared result sets of the context opened again when the list closes.
//
// Flags keep the grid's own events out while the list fills the grid
// (`Llenando_Grilla`), while it selects a row (`Seleccionando`), while the
// pointer is over the heading band (`Mouse_En_Encabezado`, the top 200
// twips) and while a grid is printed (`Imprimiendo`).

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "common/controls/control_support.h"

class QLabel;

namespace controls {
class FlexGrid;
}
namespace dao {
class Recordset;
}
namespace Corvanelo {
class CommandButton;
}

namespace Registro {

// The system colours of a selected row.
inline constexpr controls::OleColor kColor_Resaltado = 0x8000000D;
inline constexpr controls::OleColor kColor_Texto_Resaltado = 0x8000000E;

class Lista_Registro : public QDialog {
  Q_OBJECT

 public:
  // The row painted as selected; 0 when none.
  int Fila_Seleccionada() const { return filaSeleccionada_; }
  // The column the rows are sorted by.
  int Columna_Orden() const { return columnaOrden_; }

  // The column a click at `x` twips from the grid's left edge falls in,
  // for columns of the given widths: a boundary belongs to the column on
  // its left; a column of width 0 is never chosen.
  static int Columna_En(const std::vector<int>& anchos, double x);

  // Runs on every activation of the list: on its first showing and after
  // each window it opened modally has closed.
  virtual void Form_Activate() = 0;

  // Selects the row of the current entity, producer or farm and scrolls it
  // to the top; nothing when the list is empty.
  virtual void Seleccionar_Corriente();

 protected:
  // One column of the grid: heading, width in twips, alignment of its cells.
  struct Columna {
    QString Titulo;
    int Ancho = 0;
    int Alineacion = 0;
  };

  // The level the list shows: its shared result set, number field, current
  // number, rows flag and opener.
  struct Nivel_Lista {
    dao::Recordset* Conjunto;
    const char* Campo;
    int* Corriente;
    bool* Hay;
    std::function<void()> Abrir;
  };

  // Width the grid grows by for its vertical scroll bar.
  static constexpr int kBarra_Vertical = 240;
  // Distance between the lefts of neighbouring buttons of the lists.
  static constexpr int kPaso_Botones = 1680;

  Lista_Registro(const QString& nombre, const Nivel_Lista& nivel, QWidget* parent);

  // Runs the window's `accion` at each click of the button, its errors
  // going to the central reporter.
  template <class Ventana>
  void Al_Pulsar(Corvanelo::CommandButton* boton, void (Ventana::*accion)()) {
    Conectar_Click(boton, [this, accion] { (static_cast<Ventana*>(this)->*accion)(); });
  }
  void Conectar_Click(Corvanelo::CommandButton* boton, const std::function<void()>& accion);

  // The graphical close button, with its tool tip.
  Corvanelo::CommandButton* Boton_Cerrar(QWidget* padre, int left, int top, const QString& ayuda);
  // The strip of buttons at the bottom of a list window `ancho` by `alto`
  // twips: `picButtons`, 660 high, with the first button at 360,
  // "&Eliminar" at 2040 and "&Modificar Datos" at 3720 (1335 by 350, the
  // last two disabled) and the close button 2000 twips left of the right
  // edge.
  struct Botonera {
    QWidget* picButtons;
    Corvanelo::CommandButton* primero;
    Corvanelo::CommandButton* cmdEliminar;
    Corvanelo::CommandButton* cmdModificar;
    Corvanelo::CommandButton* cmdCerrar;
  };
  Botonera Crear_Botonera(int ancho, int alto, const QString& nombrePrimero, const QString& textoPrimero,
                          const QString& ayudaCerrar);
  // Names the current entity in the label ("Entidad: " and its name), or
  // hides the label for the default entity; whether it shows.
  static bool Mostrar_Entidad(QLabel* etiqueta);

  // Connects the grid's events; called once the grid is made.
  void Usar_Grilla(controls::FlexGrid* grilla);
  // A further grid over its own level (a list with one grid per tab). The
  // events of each grid act on that grid and its level; the fills and
  // selections the window runs act on the grid chosen last.
  void Agregar_Grilla(controls::FlexGrid* grilla, const Nivel_Lista& nivel);
  void Elegir_Grilla(controls::FlexGrid* grilla);
  // The number of the person or thing shown in data row `fila`; by default
  // the number written in its first cell.
  virtual int Numero_Fila(int fila) const;
  // Whether a click on the headings sorts the rows (True unless the window
  // says otherwise).
  bool Ordenar_Con_Encabezado = true;
  // The last column a click on the headings sorts by: a click further right
  // sorts by it; -1: every column.
  int Ultima_Columna_Orden = -1;
  // The text colour of a cell of a row that is not selected.
  virtual controls::OleColor Color_Texto_Normal(int fila, int columna) const;
  // True while the grid's selection events are to be left alone (besides
  // the list's own flags).
  virtual bool Seleccion_Suspendida() const { return false; }
  // The shared result sets opened again when the list closes; by default
  // those of the current entity, producer and farm.
  virtual void Reabrir_Conjuntos();
  controls::FlexGrid& Grilla() const { return *grilla_; }

  // Step of every fill: 2 rows, 1 fixed, cleared; widths, width of the
  // grid (their sum), headings centred, cell alignments.
  void Preparar_Grilla(const std::vector<Columna>& columnas);
  // Runs a fill of the grid under the retry convention, with the hourglass,
  // `Llenando_Grilla` set and the grid hidden while `paso` runs; `paso`
  // shows the grid again and answers false when the list is to close (its
  // entity or producer is gone). On giving up, the list's result set is
  // opened again and the list closes.
  void Llenar_Grilla(const std::function<bool()>& paso);
  // Writes the cells of data row `fila` (1 on), adding rows as needed. A
  // text wider than its column widens the column to show it whole, and the
  // grid with it up to Ancho_Maximo_Grilla less a vertical scroll bar (or
  // the grid's width, when that is more); a
  // grid whose columns no longer fit shows a horizontal scroll bar.
  void Escribir_Fila(int fila, const QStringList& celdas);
  // The widest the grid may grow, in twips: by default the window's width
  // less a margin on either side.
  virtual int Ancho_Maximo_Grilla() const;
  static constexpr int kMargen_Grilla = 120;
  // Sorts every data row by `Columna_Orden` (numbers as numbers), leaving
  // the current row on the headings and no row selected.
  void Ordenar();
  // Selects the row whose number cell holds `numero` and scrolls it to the
  // top; nothing when no row holds it.
  void Seleccionar_Numero(int numero);

  // The select routine: paints the grid's current row and makes its number
  // current, positioning the result set on it (3167 when it is gone there),
  // then Seleccion_Hecha. Errors follow the retry convention; on giving up,
  // Seleccion_Abandonada opens the result set again and refills the list.
  void Seleccionar_Fila();
  virtual void Seleccion_Hecha() = 0;
  void Seleccion_Abandonada();
  // The list's fill (Mostrar_*).
  virtual void Llenar() = 0;

  // Key preview: what the list does with a key before its controls see it;
  // true when the key is used up. By default Up, Down and Alt+S select the
  // first row when none is and put the focus on the grid; Esc closes.
  virtual bool Tecla_Previa(int codigo, int shift);
  // Up, Down and Alt+S.
  static bool Es_Tecla_De_Grilla(int codigo, int shift);
  void Ir_A_Grilla();

  // Shows a window of the list modally with the hourglass, then runs the
  // activation of the list.
  void Mostrar_Modal(QDialog& ventana);
  // The same for a window opened by a call.
  void Abrir_Con_Espera(const std::function<void()>& abrir);

  // The end of an activation: the first one selects nothing, every later
  // one the current row; the grid shows and the pointer is normal again.
  void Terminar_Activacion();

  // Closes the list; before it is shown, as soon as it is.
  void Cerrar();
  // Whether the list has closed (or is to close as soon as it is shown).
  bool Cerrada() const { return cerrada_; }

  void done(int resultado) override;
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

  bool Llenando_Grilla = false;
  bool Seleccionando = false;
  bool Mouse_En_Encabezado = false;
  bool Primera_Activacion = true;
  int filaSeleccionada_ = 0;
  int columnaOrden_ = 1;

 private:
  void Pintar_Fila(int fila, controls::OleColor fondo, controls::OleColor texto);
  void Grilla_MouseDown(short boton, float x, float y);
  void Ordenar_Por_Encabezado(float x);

  Nivel_Lista nivel_;
  controls::FlexGrid* grilla_ = nullptr;
  std::vector<std::pair<controls::FlexGrid*, Nivel_Lista>> grillas_;
  std::vector<int> anchos_;
  bool cerrada_ = false;
  bool mostrada_ = false;
};

}  // namespace Registro
