/*
 * Shows two staff grids on two tabs and serves both with one set of buttons. The base class works
 * on one current grid at a time, so the code picks it with Elegir_Grilla before acting on a tab or
 * kind. Personal ("I" or "L") decides which editor opens and which kind is deleted; a tab change
 * sets it, and Form_Activate brings the tab back in line with it. Mostrar fills a grid from its
 * recordset and then fits the window to the wider grid. Elegir_Personal runs the same window as a
 * modal chooser.
 */
#include "corvanel/registry/frmPersonal.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/grid_medidas.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/editor_personal.h"
#include "corvanel/base/ventanas_ui.h"

using controls::FlexGrid;
using Registro::Tipo_Personal;

namespace {

constexpr int kAncho = 9690;
constexpr int kAlto = 7290;
constexpr int kAlto_Botones = 660;
constexpr int kAncho_Tab = 9405;
constexpr int kAlto_Tab = 3660;
// The grids' designed width, and the room the tabs' pages and the window
// leave around a grid.
constexpr int kAncho_Grilla = 9000;
// 9690 - 9000 = 690 twips. Ajustar_Ancho adds it to a grid's width and Ancho_Maximo_Grilla takes
// it off the screen's, so both limits agree.
constexpr int kAlrededor_Grilla = kAncho - kAncho_Grilla;
// The window's frame, on either side.
constexpr int kMarco = 60;
constexpr int kTecla_Tab = 9;
constexpr int kShift_Ctrl = 2;

}  // namespace

frmPersonal::frmPersonal(QWidget* parent)
    : Lista_Registro(QStringLiteral("frmPersonal"),
                     {&Rs_Inspectores, "N_Inspector", &Inspector_Seleccionado, &Hay_Inspectores,
                      &CL_Rutinas::Abrir_Inspectores},
                     parent) {
  setWindowTitle(QStringLiteral("PERSONAL"));
  anchoTab_ = kAncho_Tab;
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));
  Ordenar_Con_Encabezado = false;
  columnaOrden_ = 0;

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  Medidas_Twips::Ubicar(SSTab1, 0, 0, kAncho_Tab, kAlto_Tab);
  // Builds a page and its grid. The order of the calls fixes the tab indexes: inspectors first
  // gives them 0, on which Tipo_Actual and Mostrar_Pestania rely.
  const auto grilla = [this](const char* nombre, const QString& pestania, const QString& ayuda) {
    auto* pagina = new QWidget(SSTab1);
    SSTab1->addTab(pagina, pestania);
    auto* g = new FlexGrid(pagina);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setToolTip(ayuda);
    // 135 twips from the tab's left edge and 600 from its top, the tabs included.
    Medidas_Twips::Ubicar(g, 135 - 30, 600 - 390, 9000, 1995);
    return g;
  };
  Grilla_Inspectores = grilla("Grilla_Inspectores", QStringLiteral("&Inspectores"),
                              QStringLiteral("Para Eliminar o Modificar seleccione un Inspector"));
  Grilla_Laboratoristas = grilla("Grilla_Laboratoristas", QStringLiteral("&Laboratoristas"),
                                 QStringLiteral("Para Eliminar o Modificar seleccione un Laboratorista"));
  // The first grid goes with the recordset and fields passed to the base constructor; the second
  // brings its own set, so each grid keeps a separate selected number.
  Usar_Grilla(Grilla_Inspectores);
  Agregar_Grilla(Grilla_Laboratoristas, {&Rs_Laboratoristas, "N_Laboratorista", &Laboratorista_Seleccionado,
                                         &Hay_Laboratoristas, &CL_Rutinas::Abrir_Laboratoristas});

  const Botonera b = Crear_Botonera(kAncho, kAlto, QStringLiteral("cmdAgregar"), QStringLiteral("&Agregar"),
                                    QStringLiteral("Salir de Personal"));
  picButtons_ = b.picButtons;
  cmdAgregar_ = b.primero;
  cmdEliminar_ = b.cmdEliminar;
  cmdModificar_ = b.cmdModificar;
  cmdCerrar_ = b.cmdCerrar;
  cmdCerrar_->setMaskColor(12566463);
  cmdCerrar_->setUseMaskColor(true);
  Al_Pulsar(cmdAgregar_, &frmPersonal::cmdAgregar_Click);
  Al_Pulsar(cmdEliminar_, &frmPersonal::cmdEliminar_Click);
  Al_Pulsar(cmdModificar_, &frmPersonal::cmdModificar_Click);
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int pestania) {
    // Tab changes are ignored until cargando_ is cleared on the constructor's last line, when both
    // recordsets have been opened and the grids filled.
    if (!cargando_) Registro::Proteger([&] { SSTab1_Click(pestania); });
  });

  // Load: placed once its width is known.
  Registro::Proteger([this] {
    // Both recordsets are opened before either fill, because the fills read them as they stand and
    // do not open them.
    CL_Rutinas::Abrir_Laboratoristas();
    CL_Rutinas::Abrir_Inspectores();
    Mostrar_Laboratoristas();
    Mostrar_Inspectores();
  });
  Rutinas::Posicionar_Formulario_Progreso(this, false);
  Personal = QStringLiteral("I");
  Ordenar_Tabulacion();
  cargando_ = false;
}

Tipo_Personal frmPersonal::Tipo_Actual() const {
  return SSTab1->currentIndex() == 0 ? Tipo_Personal::Inspector : Tipo_Personal::Laboratorista;
}

FlexGrid* frmPersonal::Grilla_De(Tipo_Personal tipo) const {
  return tipo == Tipo_Personal::Inspector ? Grilla_Inspectores : Grilla_Laboratoristas;
}

int frmPersonal::Numero_Fila(int fila) const { return Grilla().RowData(fila); }

void frmPersonal::Mostrar_Inspectores() { Mostrar(Tipo_Personal::Inspector); }
void frmPersonal::Mostrar_Laboratoristas() { Mostrar(Tipo_Personal::Laboratorista); }

// A refill asked for by the base names no kind, so the kind is read back from whichever grid is
// current.
void frmPersonal::Llenar() { Mostrar(Grilla_De(Tipo_Personal::Inspector) == &Grilla() ? Tipo_Personal::Inspector
                                                                                      : Tipo_Personal::Laboratorista); }

// Makes the kind's grid current for the fill and gives the earlier one back at the end, so filling
// the tab that is not showing leaves the base's choice of grid alone. A caller that wants the
// filled grid to stay current must choose it afterwards, as SSTab1_Click does.
void frmPersonal::Mostrar(Tipo_Personal tipo) {
  FlexGrid& g = *Grilla_De(tipo);
  FlexGrid* antes = &Grilla();
  Elegir_Grilla(&g);
  const Registro::Clase_Personal& clase = Registro::Clase(tipo);
  Llenar_Grilla([&] {
    filaSeleccionada_ = 0;
    // The document column takes its room from the address, so the total stays at the designed 9000
    // twips: 2500 + 2500 + 2000 + 2000 with the column, 2500 + 4500 + 0 + 2000 without it.
    const bool documento = Codigo_Pais == 54;
    Preparar_Grilla({{QStringLiteral("Nombre"), 2500, FlexGrid::flexAlignLeftTop},
                     {QStringLiteral("Dirección"), documento ? 2500 : 4500, FlexGrid::flexAlignLeftTop},
                     {QStringLiteral("Documento"), documento ? 2000 : 0, FlexGrid::flexAlignCenterTop},
                     {QStringLiteral("Teléfono"), 2000, FlexGrid::flexAlignCenterTop}});
    Seleccionando = true;
    if (!*clase.Hay) {
      g.setEnabled(false);
      g.setRow(0);
    } else {
      g.setEnabled(true);
      const std::vector<Registro::Fila_Personal> filas = Registro::Filas_Personal(tipo);
      int k = 0;
      for (const Registro::Fila_Personal& fila : filas) {
        Escribir_Fila(++k, fila.Celdas);
        // Persons start at row 1, below the headings. The number stored here is what Numero_Fila,
        // Seleccionar_Persona and Numero_Actual read back.
        g.setRowData(k, fila.Numero);
      }
      // A grid widened to a long text holds its frame too, so that its last
      // column shows whole.
      const int columnas = Funciones::Ancho_Total_Columnas(g);
      if (columnas > kAncho_Grilla && !(g.ScrollBars() & FlexGrid::flexScrollBarHorizontal))
        g.setWidth(columnas + static_cast<int>(platform::PixelsToTwipsX(2 * g.frameWidth())));
      // Rows counts the headings too, so from the eighth person on (9 rows) the grid grows by the
      // scroll bar's width and the columns keep theirs.
      if (g.Rows() > 8) g.setWidth(g.Width() + kBarra_Vertical);
      // Headings plus one person: that row is selected on the user's behalf. Both flags are
      // lowered first so that the move counts as a real selection, then raised again for the rest
      // of the fill.
      if (g.Rows() == 2) {
        Llenando_Grilla = false;
        g.setRow(1);
        Seleccionando = false;
        Seleccionar_Fila();
        Llenando_Grilla = true;
        Seleccionando = true;
      } else {
        g.setRow(0);
        g.setRowSel(0);
      }
    }
    g.setCol(0);
    Seleccionando = false;
    filaSeleccionada_ = 0;
    g.setVisible(true);
    // Delete and modify stay available only when a single person is listed, whose row was selected
    // above. With several, they wait until Seleccion_Hecha reports a chosen row.
    if (g.Rows() != 2 || !*clase.Hay || clase.Conjunto->RecordCount() == 0) {
      cmdEliminar_->setEnabled(false);
      cmdModificar_->setEnabled(false);
    }
    return true;
  });
  Elegir_Grilla(antes);
  Ajustar_Ancho();
}

void frmPersonal::Ajustar_Ancho() {
  // As wide as its widest grid, every column of which then shows; a grid
  // the screen cannot hold scrolls instead (Escribir_Fila).
  const int grilla = std::max({kAncho_Grilla, Grilla_Inspectores->Width(), Grilla_Laboratoristas->Width()});
  // The tab grows by as much as the grid exceeds 9000. A grid of 10000 twips gives a tab of 10405
  // and a window of 10690, unless the screen is narrower.
  anchoTab_ = kAncho_Tab + grilla - kAncho_Grilla;
  const int ancho = std::min(platform::TwipsToPixelsX(grilla + kAlrededor_Grilla), Pantalla::Geometria().width());
  if (ancho != width()) controls::SetWindowWidth(*this, ancho);
  // Called even when the window keeps its width, because anchoTab_ may have changed and the tab is
  // sized and centred there.
  resizeEvent(nullptr);
}

void frmPersonal::Seleccion_Hecha() {
  cmdEliminar_->setEnabled(true);
  cmdModificar_->setEnabled(true);
}

// Leaves only the grid that Personal names able to take the focus. Any value other than "L" counts
// as inspectors, as in Abrir_Editor and cmdEliminar_Click.
void frmPersonal::Ordenar_Tabulacion() {
  const bool inspectores = Personal != QLatin1String("L");
  Grilla_Inspectores->setFocusPolicy(inspectores ? Qt::StrongFocus : Qt::NoFocus);
  Grilla_Laboratoristas->setFocusPolicy(inspectores ? Qt::NoFocus : Qt::StrongFocus);
}

void frmPersonal::Form_Activate() {
  Elegir_Grilla(Grilla_De(Tipo_Actual()));
  Seleccionar_Fila();
  const int pestania = Personal != QLatin1String("I") ? 1 : 0;
  // Personal wins over the tab on show. Switching runs SSTab1_Click through the signal, which
  // refills the grid, so the current grid is settled again below.
  if (SSTab1->currentIndex() != pestania) SSTab1->setCurrentIndex(pestania);
  Elegir_Grilla(Grilla_De(Tipo_Actual()));
  Ordenar_Tabulacion();
  // Runs once per window: a chooser opened with nobody of its kind goes straight to adding one.
  // The tab is set first because the editor is picked by Personal, which follows the tab.
  if (Primera_Activacion) {
    Primera_Activacion = false;
    if (Cargar_Inpector && Rs_Inspectores.RecordCount() == 0) {
      SSTab1->setCurrentIndex(0);
      cmdAgregar_Click();
    }
    // The editor run just above may have left the list closed, hence the test before opening
    // another.
    if (Cargar_Laboratorista && !Cerrada() && Rs_Laboratoristas.RecordCount() == 0) {
      SSTab1->setCurrentIndex(1);
      cmdAgregar_Click();
    }
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Personal is set first because Ordenar_Tabulacion reads it. Mostrar hands the current grid back
// to the tab just left, so the new tab's grid has to be chosen after it.
void frmPersonal::SSTab1_Click(int pestania) {
  Personal = pestania == 0 ? QStringLiteral("I") : QStringLiteral("L");
  Mostrar(Tipo_Actual());
  Elegir_Grilla(Grilla_De(Tipo_Actual()));
  Ordenar_Tabulacion();
}

void frmPersonal::Mostrar_Pestania(Tipo_Personal tipo, bool solo) {
  const int pestania = tipo == Tipo_Personal::Inspector ? 0 : 1;
  SSTab1->setCurrentIndex(pestania);
  // The wanted tab is already current here, so the one hidden (1 - 0 = 1, or 1 - 1 = 0) is not the
  // one on show.
  if (solo) SSTab1->setTabVisible(1 - pestania, false);
}

bool frmPersonal::Tecla_Previa(int codigo, int shift) {
  if (codigo == kTecla_Tab && shift == kShift_Ctrl) {
    // The next tab a caller has not hidden.
    int siguiente = SSTab1->currentIndex();
    // Wraps from the last tab to the first and passes over hidden ones. Coming back to the
    // starting tab also ends it: from 0 with tab 1 hidden it tries 1, then 0, and stops.
    do {
      siguiente = siguiente + 1 == SSTab1->count() ? 0 : siguiente + 1;
    } while (!SSTab1->isTabVisible(siguiente) && siguiente != SSTab1->currentIndex());
    SSTab1->setCurrentIndex(siguiente);
    FlexGrid* g = Grilla_De(Tipo_Actual());
    // A grid without persons is disabled by Mostrar and is not given the focus.
    if (g->isEnabled()) g->setFocus();
    return true;
  }
  Elegir_Grilla(Grilla_De(Tipo_Actual()));
  return Lista_Registro::Tecla_Previa(codigo, shift);
}

void frmPersonal::Abrir_Editor() {
  if (Personal != QLatin1String("L")) {
    frmAM_Inspectores editor(*this);
    Mostrar_Modal(editor);
  } else {
    frmAM_Laboratoristas editor(*this);
    Mostrar_Modal(editor);
  }
}

void frmPersonal::cmdAgregar_Click() {
  Seleccionando = true;
  Grilla_Laboratoristas->setRow(0);
  Grilla_Laboratoristas->setRowSel(0);
  Seleccionando = false;
  Abrir_Editor();
}

void frmPersonal::cmdModificar_Click() {
  // Raised before the editor is built, since the editor receives this window and can read the flag
  // from the start.
  Modificando_Personal = true;
  Abrir_Editor();
}

// Looks the person up, asks, and only then deletes. Both database steps go through the same
// Reintentos object; if either fails, the selection is abandoned, while a "no" to a question
// returns with nothing changed.
void frmPersonal::cmdEliminar_Click() {
  const Tipo_Personal tipo = Personal != QLatin1String("L") ? Tipo_Personal::Inspector : Tipo_Personal::Laboratorista;
  const Registro::Clase_Personal& clase = Registro::Clase(tipo);
  const bool inspector = tipo == Tipo_Personal::Inspector;
  // Copied so that the lookup, the questions and the deletion all concern the same person.
  const int numero = inspector ? Inspector_Seleccionado : Laboratorista_Seleccionado;
  Elegir_Grilla(Grilla_De(tipo));
  QString nombre;
  bool enTambos = false;
  Funciones::Reintentos reintentos;
  bool hecho = reintentos.Ejecutar([&] {
    clase.Abrir();
    clase.Conjunto->FindFirst(QLatin1Char('[') + QString::fromLatin1(clase.Campo_Numero) + QStringLiteral("] = ?"),
                              {numero});
    // A person no longer in the recordset becomes an error here, before any field of a missing
    // record is read.
    if (clase.Conjunto->NoMatch()) vb::Raise(vb::err::RecordDeleted);
    nombre = CL_Rutinas::Campo_Texto(clase.Conjunto->Value(Registro::Columna_Personal(tipo, "Nombre")));
    enTambos = inspector && Registro::Inspector_En_Tambos(numero);
  });
  if (hecho) {
    if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar el ") + QString::fromLatin1(clase.Palabra) +
                       QLatin1Char(' ') + nombre + QLatin1Char('?'),
                   vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
      return;
    // Asked only for an inspector still assigned to farms, and only after the first question was
    // answered with yes.
    if (enTambos && vb::MsgBox(QStringLiteral("El inspector ") + nombre + QStringLiteral(" está asignado a ") +
                                   MLenguaje::Tambos_Minuscula() +
                                   QStringLiteral(" actualmente, ¿Aún quiere darlo de baja?"),
                               vb::vbYesNo | vb::vbExclamation) != vb::vbYes)
      return;
    hecho = reintentos.Ejecutar([&] { Registro::Eliminar_Personal(tipo, numero); });
    if (hecho) Mostrar(tipo);
  }
  if (!hecho) Seleccion_Abandonada();
}

void frmPersonal::Seleccionar_Persona(Tipo_Personal tipo, int numero) {
  FlexGrid& g = *Grilla_De(tipo);
  g.setCol(0);
  // Starts below the headings. A row whose name cell is empty is passed over even when its stored
  // number matches; Numero_Actual applies the same test.
  for (int r = 1; r < g.Rows(); ++r)
    if (g.RowData(r) == numero && !g.TextMatrix(r, 0).isEmpty()) {
      g.setRow(r);
      return;
    }
}

std::optional<qint32> frmPersonal::Numero_Actual(Tipo_Personal tipo) const {
  const FlexGrid& g = *Grilla_De(tipo);
  if (g.Row() < 1 || g.TextMatrix(g.Row(), 0).isEmpty()) return std::nullopt;
  return g.RowData(g.Row());
}

void frmPersonal::Reabrir_Conjuntos() {
  CL_Rutinas::Abrir_Laboratoristas();
  CL_Rutinas::Abrir_Inspectores();
}

// A grid widens with its columns, and the window with it, up to the
// screen's width.
int frmPersonal::Ancho_Maximo_Grilla() const {
  // On a screen 15360 twips wide this leaves 15360 - 690 - 120 = 14550 for a grid.
  return static_cast<int>(platform::PixelsToTwipsX(Pantalla::Geometria().width())) - kAlrededor_Grilla - 2 * kMarco;
}

// Ajustar_Ancho passes a null event to redo the layout alone, so the base is called only for a
// real resize.
void frmPersonal::resizeEvent(QResizeEvent* event) {
  if (event) Lista_Registro::resizeEvent(event);
  const double ancho = platform::PixelsToTwipsX(width());
  const double alto = platform::PixelsToTwipsY(height());
  Medidas_Twips::setWidth(picButtons_, std::max<double>(ancho, kAncho));
  Medidas_Twips::setLeft(cmdCerrar_, ancho - 2000);
  Medidas_Twips::setWidth(SSTab1, anchoTab_);
  Medidas_Twips::setLeft(SSTab1, ancho / 2 - anchoTab_ / 2.0);
  // Centres the tab on a point 40% down the area above the buttons. At the designed height: (7290
  // - 660) * 0.4 - 1830 = 822 twips from the top.
  Medidas_Twips::setTop(SSTab1, (alto - kAlto_Botones) * 0.8 / 2 - kAlto_Tab / 2.0);
}

namespace Registro {

std::optional<qint32> Elegir_Personal(QWidget* duenio, Tipo_Personal tipo, qint32 actual, bool solo_su_pestania) {
  frmPersonal lista(duenio);
  const bool inspector = tipo == Tipo_Personal::Inspector;
  (inspector ? lista.Cargar_Inpector : lista.Cargar_Laboratorista) = true;
  // The tab comes before the selection because switching tabs refills the grid, which would drop a
  // row chosen earlier. The kind's flag must also be set before exec, as the first activation
  // reads it.
  lista.Mostrar_Pestania(tipo, solo_su_pestania);
  if (actual > 0) lista.Seleccionar_Persona(tipo, actual);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  lista.exec();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // The row is read after the dialog has ended but while the list still exists, so it is the one
  // the user left current.
  return lista.Numero_Actual(tipo);
}

}  // namespace Registro
