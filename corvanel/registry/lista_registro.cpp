/*
 * Drives a modal list window around a grid whose selected row is painted by the window itself and
 * kept as an index in filaSeleccionada_. Showing the window queues Form_Activate. A fill runs
 * through Llenar_Grilla, with Preparar_Grilla, Escribir_Fila and Ordenar as its steps. Grid events
 * and keys lead to Seleccionar_Fila, which paints the row, positions the level's shared result set
 * and publishes the number as current. Moving the grid's current cell raises events of its own, so
 * code that moves it sets Seleccionando first. Closing goes through done, which opens the shared
 * result sets again.
 */
#include "corvanel/registry/lista_registro.h"

#include <QFontMetrics>
#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/grid_medidas.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/ganchos_registro.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/shared/frmAux.h"

namespace Registro {
namespace {

constexpr int kAlto_Encabezado = 200;  // twips of the heading band
constexpr short kBoton_Derecho = 2;
// These codes are compared with the key and shift values handed to Tecla_Previa. The shift value
// must equal 4 exactly, so Alt+Shift+S is not taken as Alt+S.
constexpr int kTecla_Arriba = 38;
constexpr int kTecla_Abajo = 40;
constexpr int kTecla_S = 83;
constexpr int kTecla_Escape = 27;
constexpr int kShift_Alt = 4;
const char kEntidad_Por_Defecto[] = "Entidad por defecto";

}  // namespace

Lista_Registro::Lista_Registro(const QString& nombre, const Nivel_Lista& nivel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      nivel_(nivel) {
  setObjectName(nombre);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  Usar_Letra_Pequena(this);
}

// The action is copied into the connection, so the caller's function object may go away. Proteger
// wraps each run, so actions may let their errors escape.
void Lista_Registro::Conectar_Click(Corvanelo::CommandButton* boton, const std::function<void()>& accion) {
  connect(boton, &Corvanelo::CommandButton::Click, this, [accion] { Proteger(accion); });
}

Corvanelo::CommandButton* Lista_Registro::Boton_Cerrar(QWidget* padre, int left, int top, const QString& ayuda) {
  Corvanelo::CommandButton* boton = Boton(padre, QStringLiteral("cmdCerrar"), QString(), left, top, 975, 465);
  boton->setStyle(1);
  boton->setPicture(Imagen_Cerrar());
  boton->setToolTipText(ayuda);
  connect(boton, &Corvanelo::CommandButton::Click, this, [this] { Cerrar(); });
  return boton;
}

Lista_Registro::Botonera Lista_Registro::Crear_Botonera(int ancho, int alto, const QString& nombrePrimero,
                                                       const QString& textoPrimero, const QString& ayudaCerrar) {
  constexpr int kAlto_Botones = 660;
  Botonera b{};
  b.picButtons = new QWidget(this);
  b.picButtons->setObjectName(QStringLiteral("picButtons"));
  // For a window 6000 twips high the strip starts at 5340. With a width of 9000 the close button
  // starts at 7000 and ends at 7975.
  Medidas_Twips::Ubicar(b.picButtons, 0, alto - kAlto_Botones, ancho, kAlto_Botones);
  b.primero = Boton(b.picButtons, nombrePrimero, textoPrimero, 360, 120, 1335, 350);
  b.cmdEliminar = Boton(b.picButtons, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), 2040, 120, 1335, 350);
  b.cmdModificar =
      Boton(b.picButtons, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar Datos"), 3720, 120, 1335, 350);
  b.cmdCerrar = Boton_Cerrar(b.picButtons, ancho - 2000, 0, ayudaCerrar);
  // Both act on a selected row, and a new list has none.
  b.cmdEliminar->setEnabled(false);
  b.cmdModificar->setEnabled(false);
  return b;
}

// Reads the row Rs_Entidades stands on, so the result set has to be on the wanted entity
// beforehand.
bool Lista_Registro::Mostrar_Entidad(QLabel* etiqueta) {
  const QString entidad = CL_Rutinas::Campo_Texto(Rs_Entidades.Value(QStringLiteral("Nombre_Ent")));
  if (entidad == QLatin1String(kEntidad_Por_Defecto)) {
    etiqueta->setVisible(false);
    return false;
  }
  etiqueta->setText(QStringLiteral("Entidad: ") + entidad);
  // A long name takes the room up to the window's right edge.
  const int necesario = QFontMetrics(etiqueta->font()).horizontalAdvance(etiqueta->text()) + 4;
  // Works in pixels and never narrows the label. At x 10 in a parent 300 wide, a label of 100 that
  // needs 350 gets min(350, 282) = 282; the 8 keeps it off the edge.
  if (etiqueta->width() < necesario && etiqueta->parentWidget())
    etiqueta->resize(std::max(etiqueta->width(), std::min(necesario, etiqueta->parentWidget()->width() - etiqueta->x() - 8)),
                     etiqueta->height());
  return true;
}

// Adds up the widths until the sum reaches x. With widths 600, 900 and 400, x = 600 gives column
// 1, since column 0 ends just before its sum; x = 1500 still gives column 1 and 1501 gives column
// 2. An x beyond the total falls in the last column, and an empty vector gives 0.
int Lista_Registro::Columna_En(const std::vector<int>& anchos, double x) {
  double suma = 0;
  const int n = static_cast<int>(anchos.size());
  for (int i = 0; i < n; ++i) {
    suma += anchos[static_cast<size_t>(i)];
    if (i == n - 1) return i;
    const bool dentro = i == 0 ? x < suma : x <= suma;
    if (dentro && anchos[static_cast<size_t>(i)] > 0) return i;
  }
  return 0;
}

void Lista_Registro::Usar_Grilla(controls::FlexGrid* grilla) { Agregar_Grilla(grilla, nivel_); }

void Lista_Registro::Agregar_Grilla(controls::FlexGrid* grilla, const Nivel_Lista& nivel) {
  // The first grid added stays the chosen one until Elegir_Grilla picks another.
  if (!grilla_) grilla_ = grilla;
  grillas_.emplace_back(grilla, nivel);
  // The control's own highlight is off because Pintar_Fila colours the selected row.
  grilla->setHighLight(controls::FlexGrid::flexHighlightNever);
  grilla->setFocusRect(0);
  grilla->setMouseTracking(true);
  grilla->setScrollBars(controls::FlexGrid::flexScrollBarVertical);
  // Each grid's events act on that grid; the chosen one is chosen again after.
  const auto en_grilla = [this, grilla](const std::function<void()>& accion) {
    controls::FlexGrid* antes = grilla_;
    Elegir_Grilla(grilla);
    accion();
    Elegir_Grilla(antes);
  };
  // Pintar_Fila moves the current cell across a whole row; without the Seleccionando test each
  // step would start another selection.
  connect(grilla, &controls::FlexGrid::SelChange, this, [this, en_grilla] {
    if (!Seleccionando) en_grilla([this] { Proteger([this] { Seleccionar_Fila(); }); });
  });
  connect(grilla, &controls::FlexGrid::RowColChange, this, [this, en_grilla] {
    if (!Imprimiendo && !Seleccionando && !Llenando_Grilla && !Mouse_En_Encabezado)
      en_grilla([this] { Proteger([this] { Seleccionar_Fila(); }); });
  });
  // Seleccionar_Fila reads this flag, so a press on a heading sorts without also selecting a row.
  connect(grilla, &controls::FlexGrid::MouseMove, this, [this](short, short, float, float y) {
    Mouse_En_Encabezado = Ordenar_Con_Encabezado && y <= kAlto_Encabezado;
  });
  connect(grilla, &controls::FlexGrid::MouseDown, this, [this, en_grilla](short boton, short, float x, float y) {
    en_grilla([&] { Grilla_MouseDown(boton, x, y); });
  });
}

// Switches the grid and its level together, as Seleccionar_Fila uses both. The selected index,
// sort column and column widths are not switched: the window has one set of them. An unknown grid
// changes nothing.
void Lista_Registro::Elegir_Grilla(controls::FlexGrid* grilla) {
  for (const auto& [g, nivel] : grillas_)
    if (g == grilla) {
      grilla_ = g;
      nivel_ = nivel;
    }
}

// A cell without a leading number reads as 0, which is why Seleccionar_Numero also tests for empty
// text.
int Lista_Registro::Numero_Fila(int fila) const { return static_cast<int>(vb::Val(grilla_->TextMatrix(fila, 0))); }

void Lista_Registro::Reabrir_Conjuntos() {
  CL_Rutinas::Abrir_Entidades();
  CL_Rutinas::Abrir_Productores();
  CL_Rutinas::Abrir_Tambos();
}

void Lista_Registro::Preparar_Grilla(const std::vector<Columna>& columnas) {
  controls::FlexGrid& g = *grilla_;
  g.setRows(2);
  g.setCols(static_cast<int>(columnas.size()));
  g.setFixedRows(1);
  g.setFixedCols(0);
  g.setLeftCol(0);
  g.Clear();
  // The widths are kept beside the grid so that a click on a heading can be mapped to its column;
  // whoever changes a column's width must change both.
  anchos_.clear();
  int ancho = 0;
  for (size_t c = 0; c < columnas.size(); ++c) {
    const int col = static_cast<int>(c);
    g.setColWidth(col, columnas[c].Ancho);
    anchos_.push_back(columnas[c].Ancho);
    ancho += columnas[c].Ancho;
    g.setFixedAlignment(col, controls::FlexGrid::flexAlignCenterTop);
    g.setTextMatrix(0, col, columnas[c].Titulo);
    g.setColAlignment(col, columnas[c].Alineacion);
  }
  g.setWidth(ancho);
  g.setScrollBars(controls::FlexGrid::flexScrollBarVertical);
}

// The flags are reset after Ejecutar, so they also clear when the fill is given up. The step may
// run again on a retry and should therefore build its rows from the start.
void Lista_Registro::Llenar_Grilla(const std::function<bool()>& paso) {
  Funciones::Reintentos reintentos;
  bool sigue = true;
  const bool hecho = reintentos.Ejecutar([&] {
    Pantalla::Fijar_Puntero(Qt::WaitCursor);
    Llenando_Grilla = true;
    grilla_->setVisible(false);
    sigue = paso();
  });
  Llenando_Grilla = false;
  Seleccionando = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // The result set is opened again only after a failure; an answer of false from the step just
  // closes the list.
  if (!hecho) Proteger([this] { nivel_.Abrir(); });
  if (!hecho || !sigue) Cerrar();
}

void Lista_Registro::Escribir_Fila(int fila, const QStringList& celdas) {
  controls::FlexGrid& g = *grilla_;
  if (g.Rows() < fila + 1) g.setRows(fila + 1);
  bool ensanchada = false;
  // Cells beyond the grid's last column are dropped.
  for (int c = 0; c < celdas.size() && c < g.Cols(); ++c) {
    g.setTextMatrix(fila, c, celdas[c]);
    // A longer text widens its column (a hidden one stays hidden).
    const int necesario = controls::GridCellTwips(g, fila, c);
    if (g.ColWidth(c) > 0 && necesario > g.ColWidth(c)) {
      g.setColWidth(c, necesario);
      if (static_cast<size_t>(c) < anchos_.size()) anchos_[static_cast<size_t>(c)] = necesario;
      ensanchada = true;
    }
  }
  if (!ensanchada) return;
  // The grid grows with its columns up to the room the window gives it; past
  // that, the columns scroll.
  const int maximo = std::max(Ancho_Maximo_Grilla() - kBarra_Vertical, g.Width());
  // With a limit of 8520, columns adding up to 8000 make the grid 8000 wide; columns adding up to
  // 9100 leave it at 8520 with both scroll bars.
  const int columnas = Funciones::Ancho_Total_Columnas(g);
  g.setWidth(std::min(columnas, maximo));
  if (columnas > maximo) g.setScrollBars(controls::FlexGrid::flexScrollBarBoth);
}

int Lista_Registro::Ancho_Maximo_Grilla() const {
  // The window's width is in pixels and the grid's in twips: 600 pixels at 15 twips each are 9000,
  // which leaves 8760 after the two margins.
  return static_cast<int>(platform::PixelsToTwipsX(width())) - 2 * kMargen_Grilla;
}

void Lista_Registro::Ordenar() {
  controls::FlexGrid& g = *grilla_;
  // The earlier value is put back rather than false, so a caller that already holds the flag keeps
  // it.
  const bool antes = Seleccionando;
  Seleccionando = true;
  g.setRow(0);
  // The current column is the sort key. A remembered column the grid doesn't have falls back to
  // the first.
  g.setCol(columnaOrden_ < g.Cols() ? columnaOrden_ : 0);
  if (g.Rows() > 2) g.setSort(controls::FlexGrid::flexSortGenericAscending);
  g.setRow(0);
  // Only the index is forgotten; no row is repainted. This therefore belongs after a fill, when
  // the rows carry no highlight.
  filaSeleccionada_ = 0;
  Seleccionando = antes;
}

controls::OleColor Lista_Registro::Color_Texto_Normal(int, int) const { return controls::SystemColor::WindowText; }

// Leaves the current cell in the last column of the row, so callers hold Seleccionando and set the
// position afterwards. WindowText stands for the normal colour and is replaced cell by cell
// through Color_Texto_Normal. The range test covers a remembered row that no longer exists.
void Lista_Registro::Pintar_Fila(int fila, controls::OleColor fondo, controls::OleColor texto) {
  controls::FlexGrid& g = *grilla_;
  if (fila < 1 || fila >= g.Rows()) return;
  g.setRow(fila);
  for (int c = 0; c < g.Cols(); ++c) {
    g.setCol(c);
    g.setCellBackColor(fondo);
    g.setCellForeColor(texto == controls::SystemColor::WindowText ? Color_Texto_Normal(fila, c) : texto);
  }
}

void Lista_Registro::Seleccionar_Fila() {
  controls::FlexGrid& g = *grilla_;
  // Seleccionando is not tested here because Seleccionar_Numero calls this with the flag set.
  if (g.Row() < 1 || Llenando_Grilla || Mouse_En_Encabezado || Seleccion_Suspendida()) return;
  // Repeated events for the same row end here, without another search or another Seleccion_Hecha.
  if (g.Row() == filaSeleccionada_) return;
  const int fila = g.Row();
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    Seleccionando = true;
    if (filaSeleccionada_ != 0)
      Pintar_Fila(filaSeleccionada_, controls::SystemColor::WindowBackground, controls::SystemColor::WindowText);
    Pintar_Fila(fila, kColor_Resaltado, kColor_Texto_Resaltado);
    filaSeleccionada_ = fila;
    g.setRow(fila);
    g.setCol(0);
    const QString campo = QString::fromLatin1(nivel_.Campo);
    // The search leaves the shared result set on the chosen record. A missing record raises an
    // error before the current number changes.
    nivel_.Conjunto->FindFirst(QLatin1Char('[') + campo + QStringLiteral("] = ?"),
                               {Numero_Fila(fila)});
    if (nivel_.Conjunto->NoMatch()) vb::Raise(vb::err::RecordDeleted);
    *nivel_.Corriente = CL_Rutinas::Campo_Long(nivel_.Conjunto->Value(campo));
    // Runs while Seleccionando is still set, so grid moves made in it start no new selection.
    Seleccion_Hecha();
    Seleccionando = false;
  });
  if (!hecho) {
    // Cleared before the refill, which would otherwise start with selection events still shut out.
    Seleccionando = false;
    Seleccion_Abandonada();
  }
}

void Lista_Registro::Seleccion_Abandonada() {
  Proteger([this] {
    nivel_.Abrir();
    Llenar();
  });
}

void Lista_Registro::Seleccionar_Corriente() {
  // The current number counts only while the level's flag says there are rows.
  if (*nivel_.Hay) Seleccionar_Numero(*nivel_.Corriente);
}

void Lista_Registro::Seleccionar_Numero(int numero) {
  controls::FlexGrid& g = *grilla_;
  int encontrada = -1;
  // A blank row reads as number 0, so without the empty test a search for 0 would select it.
  for (int r = 1; r < g.Rows() && encontrada < 0; ++r)
    if (Numero_Fila(r) == numero && !g.TextMatrix(r, 0).isEmpty()) encontrada = r;
  if (encontrada < 0) return;
  // The flag keeps the two moves below from selecting by event; the direct call then selects once.
  Seleccionando = true;
  g.setCol(0);
  g.setRow(encontrada);
  Seleccionar_Fila();
  g.setTopRow(encontrada);
  Seleccionando = false;
}

void Lista_Registro::Grilla_MouseDown(short boton, float x, float y) {
  if (boton == kBoton_Derecho) {
    // Otherwise a right click over the headings would leave the flag set and keep selections out.
    Mouse_En_Encabezado = false;
    Funciones::Mostrar_Menu_Grilla(this);
    return;
  }
  if (!Ordenar_Con_Encabezado || y > kAlto_Encabezado) return;
  Ordenar_Por_Encabezado(x);
}

void Lista_Registro::Ordenar_Por_Encabezado(float x) {
  controls::FlexGrid& g = *grilla_;
  g.setVisible(false);
  // Columns scrolled out of sight to the left take no room.
  std::vector<int> anchos = anchos_;
  // With widths 800, 1200 and 1000 and the grid scrolled to column 1, x = 500 is tested against 0,
  // 1200 and 1000 and gives column 1. Fixed columns keep their width because they do not scroll.
  for (int c = g.FixedCols(); c < g.LeftCol() && c < static_cast<int>(anchos.size()); ++c) anchos[static_cast<size_t>(c)] = 0;
  int columna = Columna_En(anchos, x);
  if (Ultima_Columna_Orden >= 0 && columna > Ultima_Columna_Orden) columna = Ultima_Columna_Orden;
  const bool antes = Seleccionando;
  Seleccionando = true;
  g.setCol(columna);
  // Kept for Ordenar, so the next fill comes out in the same order.
  columnaOrden_ = columna;
  if (g.Rows() > 2) g.setSort(controls::FlexGrid::flexSortGenericAscending);
  // Sorting moves the selected row, so it is found again by its highlight colour. The current row
  // is tried first, then all data rows; if none is painted, the index becomes 0, meaning no
  // selection.
  const auto pintada = [&](int r) { return r >= 1 && g.CellData(r, columna).backColor == kColor_Resaltado; };
  int encontrada = pintada(g.Row()) ? g.Row() : 0;
  for (int r = 1; r < g.Rows() && encontrada == 0; ++r)
    if (pintada(r)) encontrada = r;
  g.setRow(encontrada);
  filaSeleccionada_ = encontrada;
  Seleccionando = antes;
  g.setVisible(true);
}

bool Lista_Registro::Es_Tecla_De_Grilla(int codigo, int shift) {
  return codigo == kTecla_Arriba || codigo == kTecla_Abajo || (codigo == kTecla_S && shift == kShift_Alt);
}

void Lista_Registro::Ir_A_Grilla() {
  controls::FlexGrid& g = *grilla_;
  if (!g.isEnabled()) return;
  if (g.Row() == 0 && g.Rows() > 1) {
    g.setRow(1);
    // If the row change has already selected row 1 through its event, this call ends at the
    // same-row test.
    Seleccionar_Fila();
  }
  g.setFocus();
}

bool Lista_Registro::Tecla_Previa(int codigo, int shift) {
  if (codigo == kTecla_Escape) {
    Cerrar();
    return true;
  }
  if (Es_Tecla_De_Grilla(codigo, shift) && grilla_->isEnabled()) {
    // Read before Ir_A_Grilla, which moves the row. With a row already current the answer is
    // false, and the key goes on to move within the grid.
    const bool primera = grilla_->Row() == 0;
    Ir_A_Grilla();
    return primera;  // the first row is selected: the key has done its work
  }
  return false;
}

void Lista_Registro::Mostrar_Modal(QDialog& ventana) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  ventana.exec();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // The activation is not wrapped in Proteger here, so its errors reach the caller, such as a
  // button's connection.
  if (!cerrada_ && mostrada_) Form_Activate();  // before the first showing, that showing activates
}

void Lista_Registro::Abrir_Con_Espera(const std::function<void()>& abrir) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  abrir();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  if (!cerrada_ && mostrada_) Form_Activate();  // before the first showing, that showing activates
}

void Lista_Registro::Terminar_Activacion() {
  // Consumes the first-time flag, so the first activation leaves every row unselected.
  if (Primera_Activacion)
    Primera_Activacion = false;
  else
    Seleccionar_Corriente();
  grilla_->setVisible(true);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void Lista_Registro::Cerrar() {
  if (mostrada_)
    done(QDialog::Rejected);
  else
    cerrada_ = true;  // closed as soon as it is shown
}

void Lista_Registro::done(int resultado) {
  // Reopens the result sets once per closing: after it, cerrada_ is true and mostrada_ false, so a
  // repeated call skips this. A list closed before showing still passes, because showEvent has set
  // mostrada_ by then. Nothing here resets cerrada_, so a closed list that is shown again closes
  // at once.
  if (!cerrada_ || mostrada_) {
    cerrada_ = true;
    // The shared result sets follow the current context again.
    Proteger([this] { Reabrir_Conjuntos(); });
  }
  mostrada_ = false;
  QDialog::done(resultado);
}

void Lista_Registro::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrada_) return;
  mostrada_ = true;
  // Filters go in at the first showing, over the child widgets that exist then; a widget added
  // later needs its own for key preview.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  if (cerrada_) {
    // Deferred because exec shows the dialog before entering its event loop; done has to run
    // inside that loop to end it.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return;
  }
  QTimer::singleShot(0, this, [this] {
    // Tested again, as the list may have been closed between the showing and the timer.
    if (!cerrada_) Proteger([this] { Form_Activate(); });
  });
}

void Lista_Registro::mouseMoveEvent(QMouseEvent* event) {
  QDialog::mouseMoveEvent(event);
  // Pulls the end of a range selection back to the current row, since the list works with one row
  // at a time.
  if (grilla_) grilla_->setRowSel(grilla_->Row());
}

bool Lista_Registro::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tecla = [this](int codigo, int shift) { return Tecla_Previa(codigo, shift); };
  // Returning true stops the event, so a key the list has used never reaches the control.
  if (Registro::Tecla_Previa_Ventana(this, objeto, evento, tecla)) return true;
  return QDialog::eventFilter(objeto, evento);
}

}  // namespace Registro
