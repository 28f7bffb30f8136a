/*
 * Lists the natural-service bulls in a grid, with the dead and sold ones when the check box asks
 * for them, and lets the user add, edit, delete or mark them as dead or sold. Toro_Corriente
 * carries the choice between grid, commands and caller, and 0 means none. The check box, a
 * deletion and a death mark first reopen the result set with Abrir_Por_Casilla and then refill the
 * grid, which turns the buttons off until Seleccion_Hecha sets them for a chosen bull. Ajustar
 * lays out the window after a fill and, through a one-shot timer, after a resize.
 */
#include "corvanel/registry/frmTorosServicioNatural.h"

#include <QCheckBox>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/grid_medidas.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "common/util/ubicacion_ventana.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmAM_Toro_Servicio_Natural.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/registry/registros_tambo.h"

using controls::FlexGrid;
namespace MT = Medidas_Twips;

namespace {

// Columns count from 0. Column 3 has width 0 and carries the bull's number, by which rows are
// found; column 5 exists only while dead and sold bulls are shown. Moving a column means changing
// the fill and these together.
constexpr int kColumna_Toro = 3;
constexpr int kColumna_Muerto = 5;
// An OLE colour keeps red in its low byte, so 255 is full red.
constexpr controls::OleColor kRojo = 255;
constexpr int kAlto_Botones = 660;
constexpr int kAlto_Barra = 300;
constexpr int kAncho_Barra = 2400;
const QString kPosiciones = QStringLiteral("Posiciones Pantallas");
const QString kClave_Estado = QStringLiteral("Estado_Ventana_");

// In twips, and 0 when Qt knows no screen for the window.
double Ancho_Pantalla(const QWidget* w) {
  const QScreen* s = w->screen();
  return s ? platform::PixelsToTwipsX(s->geometry().width()) : 0;
}
double Alto_Pantalla(const QWidget* w) {
  const QScreen* s = w->screen();
  return s ? platform::PixelsToTwipsY(s->geometry().height()) : 0;
}

}  // namespace

// The base class reopens the set through Abrir_Por_Casilla, so its reopenings follow the check box
// too. The function must not run before the check box has been created, since it asks for its
// state.
frmTorosServicioNatural::frmTorosServicioNatural(QWidget* parent, bool desdeEventos)
    : Lista_Registro(QStringLiteral("frmTorosServicioNatural"),
                     {&Rs_Toros_Servicio_Natural, "N_Toro", &Toro_Corriente, &Hay_Toros_Servicio_Natural,
                      [this] { Abrir_Por_Casilla(); }},
                     parent),
      uDesde_frmCarga_Eventos(desdeEventos) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setWindowTitle(QStringLiteral("TOROS"));
  setSizeGripEnabled(true);
  columnaOrden_ = 0;
  Ultima_Columna_Orden = 4;

  lblTambo_ = Registro::Etiqueta(this, QStringLiteral("lblTambo"), QStringLiteral("Tambo:"), 120, 120, 3000, 300);
  grdToros_ = MT::Control<FlexGrid>(this, QStringLiteral("grdToros"), 120, 480, 5000, 2000);
  grdToros_->setToolTip(QStringLiteral("Para Eliminar o Modificar seleccione un toro"));
  Usar_Grilla(grdToros_);
  chkMostrar_Muertos_Y_Vendidos_ = MT::Control_Con_Texto<QCheckBox>(
      this, QStringLiteral("chkMostrar_Muertos_Y_Vendidos"), QStringLiteral("M&ostrar muertos y vendidos"), 120, 2600,
      2600, kAlto_Barra);
  Barra_Estado_ = MT::Control<QStatusBar>(this, QStringLiteral("Barra_Estado"), 2720, 2600, kAncho_Barra, kAlto_Barra);
  Barra_Estado_->setSizeGripEnabled(false);

  picButtons_ = new QWidget(this);
  picButtons_->setObjectName(QStringLiteral("picButtons"));
  MT::Ubicar(picButtons_, 0, 3570 - kAlto_Botones, 5400, kAlto_Botones);
  cmdNuevo_ = Registro::Boton(picButtons_, QStringLiteral("cmdNuevo"), QStringLiteral("&Nuevo"), 120, 120, 1335, 350);
  cmdEliminar_ =
      Registro::Boton(picButtons_, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), 1560, 120, 1335, 350);
  cmdModificar_ = Registro::Boton(picButtons_, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar Datos"),
                                  3000, 120, 1335, 350);
  cmdMuerte_O_Venta_ = Registro::Boton(picButtons_, QStringLiteral("cmdMuerte_O_Venta"),
                                       QStringLiteral("Muerte o &venta"), 4440, 120, 1335, 350);
  cmdCerrar_ = Boton_Cerrar(picButtons_, 6000, 60, QStringLiteral("Cerrar Toros"));
  cmdCerrar_->setMaskColor(12566463);
  cmdCerrar_->setUseMaskColor(true);
  for (auto* b : {cmdEliminar_, cmdModificar_, cmdMuerte_O_Venta_}) b->setEnabled(false);
  Al_Pulsar(cmdNuevo_, &frmTorosServicioNatural::cmdNuevo_Click);
  Al_Pulsar(cmdEliminar_, &frmTorosServicioNatural::cmdEliminar_Click);
  Al_Pulsar(cmdModificar_, &frmTorosServicioNatural::cmdModificar_Click);
  Al_Pulsar(cmdMuerte_O_Venta_, &frmTorosServicioNatural::cmdMuerte_O_Venta_Click);
  // clicked comes only from the user's action, not from a setChecked in code.
  connect(chkMostrar_Muertos_Y_Vendidos_, &QCheckBox::clicked, this,
          [this] { Registro::Proteger([this] { chkMostrar_Muertos_Y_Vendidos_Click(); }); });
  // Each resize event starts the timer anew, so a run of them while the user drags the border ends
  // in one Ajustar. That also keeps Ajustar, which may resize the window itself, out of the event
  // handler.
  tmrResize_.setSingleShot(true);
  tmrResize_.setInterval(1);
  connect(&tmrResize_, &QTimer::timeout, this, [this] { Ajustar(); });

  // Load.
  nombreVentana_ = uDesde_frmCarga_Eventos ? QStringLiteral("frmTorosServicioNatural_Dca")
                                           : QStringLiteral("frmTorosServicioNatural_Dfm");
  Rutinas::Ubicacion_Ventana predeterminada;
  // Used when nothing is saved yet: 8000 by 7000 twips, centred by taking half of each from the
  // middle of the screen.
  predeterminada.geometria.Width = 8000;
  predeterminada.geometria.Height = 7000;
  predeterminada.geometria.Left = Ancho_Pantalla(this) / 2 - 4000;
  predeterminada.geometria.Top = Alto_Pantalla(this) / 2 - 3500;
  Rutinas::Aplicar_Ubicacion_Ventana(this,
                                     Rutinas::Leer_Ubicacion_Ventana(nombreVentana_, kClave_Estado, predeterminada));
  lblTambo_->setVisible(false);
  // The farm label is hidden, so the grid moves up from 480 into its place.
  MT::setTop(grdToros_, 100);
  Registro::Proteger([this] {
    // The check box starts unticked, so the first opening leaves out dead and sold bulls.
    CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
    Modificando_Toro = false;
    if (!Llenando_Grilla) Mostrar_Toros_Servicio_Natural();
    // With no bull to list and a mode above 2, the window goes straight on to entering one, unless
    // the fill has closed it.
    if (!Cerrada() && !Hay_Toros_Servicio_Natural && Usar_Programa_Para > 2) cmdNuevo_Click();
  });
}

bool frmTorosServicioNatural::Mostrar_Muertos() const { return chkMostrar_Muertos_Y_Vendidos_->isChecked(); }

void frmTorosServicioNatural::Abrir_Por_Casilla() {
  // Editing overrides the check box: the bull in the editor may be dead or sold, and the narrower
  // set would not hold it.
  CL_Rutinas::Abrir_Toros_Servicio_Natural(Editando_Toro || Mostrar_Muertos());
}

int frmTorosServicioNatural::Numero_Fila(int fila) const {
  return static_cast<int>(vb::Val(Grilla().TextMatrix(fila, kColumna_Toro)));
}

// Unlike Abrir_Por_Casilla, this ignores both the check box and Editando_Toro.
void frmTorosServicioNatural::Reabrir_Conjuntos() { CL_Rutinas::Abrir_Toros_Servicio_Natural(false); }

controls::OleColor frmTorosServicioNatural::Color_Texto_Normal(int fila, int columna) const {
  // Compares with the text the fill writes, so "Si" has to stay the same in both places.
  if (columna == kColumna_Muerto && Grilla().TextMatrix(fila, columna) == QLatin1String("Si")) return kRojo;
  return controls::SystemColor::WindowText;
}

void frmTorosServicioNatural::Mostrar_Toros_Servicio_Natural() {
  Llenar_Grilla([this] {
    FlexGrid& g = *grdToros_;
    // Read once, so that the number of columns and the cells of each row agree.
    const bool muertos = Mostrar_Muertos();
    Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
    if (Rs_Entidades.NoMatch()) return false;
    filaSeleccionada_ = 0;
    // From event entry the name column is narrower, 3000 instead of 4000. The column without
    // heading is the one that holds the number.
    std::vector<Columna> columnas{{QStringLiteral("Nombre"), uDesde_frmCarga_Eventos ? 3000 : 4000, FlexGrid::flexAlignLeftTop},
                                  {QStringLiteral("RP"), 900, FlexGrid::flexAlignCenterTop},
                                  {QStringLiteral("Fecha nacimiento"), 1500, FlexGrid::flexAlignCenterTop},
                                  {QString(), 0, FlexGrid::flexAlignLeftTop},
                                  {QStringLiteral("Servicios"), 900, FlexGrid::flexAlignCenterTop}};
    // Appended last so that the positions of the other columns do not depend on the check box.
    if (muertos) columnas.push_back({QStringLiteral("Muerto o vendido"), 1500, FlexGrid::flexAlignCenterTop});
    Preparar_Grilla(columnas);
    if (!Hay_Toros_Servicio_Natural) {
      g.setEnabled(false);
      Barra_Estado_->showMessage(QStringLiteral("No hay Toros"));
    } else {
      g.setEnabled(true);
      int fila = 0;
      for (const Registro::Fila_Toro& t : Registro::Filas_Toros()) {
        ++fila;
        QStringList celdas{t.Nombre, t.RP, t.Fecha_Nacimiento, QString::number(t.N_Toro), QString::number(t.Servicios)};
        if (muertos) celdas << (t.Muerto_O_Vendido ? QStringLiteral("Si") : QStringLiteral("No"));
        Escribir_Fila(fila, celdas);
        if (muertos && t.Muerto_O_Vendido) {
          // The colour goes to the current cell, so row and column have to be moved there first.
          g.setRow(fila);
          g.setCol(kColumna_Muerto);
          g.setCellForeColor(kRojo);
        }
      }
      // Runs after the rows are written, because the number of rows decides whether room for a
      // scroll bar is needed.
      Ajustar();
      // Rows() includes the heading: 2 rows give "1 Toro", 6 rows give "5 Toros".
      Barra_Estado_->showMessage(g.Rows() == 2 ? QStringLiteral("1 Toro")
                                               : QString::number(g.Rows() - 1) + QStringLiteral(" Toros"));
    }
    Rs_Toros_Servicio_Natural.FindFirst(QStringLiteral("[N_Toro] = ?"), {Toro_Corriente});
    Ordenar();
    g.setVisible(true);
    // A fresh fill has no chosen bull yet; Seleccion_Hecha turns the buttons on again.
    for (auto* b : {cmdEliminar_, cmdModificar_, cmdMuerte_O_Venta_}) b->setEnabled(false);
    return true;
  });
}

void frmTorosServicioNatural::Seleccion_Hecha() {
  // A bull that events refer to cannot be deleted, but it can still be edited or marked as dead or
  // sold.
  cmdEliminar_->setEnabled(!Registro::Toro_En_Eventos(Toro_Corriente));
  cmdModificar_->setEnabled(true);
  cmdMuerte_O_Venta_->setEnabled(true);
}

void frmTorosServicioNatural::Seleccionar_Corriente() {
  if (!Hay_Toros_Servicio_Natural) return;
  // Looks in the grid and not in the result set. The empty test matters because an empty cell
  // reads as number 0, which would match a Toro_Corriente of 0.
  for (int r = 1; r < Grilla().Rows(); ++r)
    if (!Grilla().TextMatrix(r, kColumna_Toro).isEmpty() && Numero_Fila(r) == Toro_Corriente) {
      Seleccionar_Numero(Toro_Corriente);
      return;
    }
  // The current bull is not listed, for instance a dead one after the box was unticked, so the
  // choice is dropped.
  Toro_Corriente = 0;
}

void frmTorosServicioNatural::Form_Activate() {
  grdToros_->setVisible(false);
  Seleccionar_Fila();
  // While a bull is being edited the set has to be the wide one before the grid is filled from it.
  if (Editando_Toro) Abrir_Por_Casilla();
  Mostrar_Toros_Servicio_Natural();
  if (Cerrada()) return;
  // The fill made the grid visible again, so it is hidden once more before the activation is
  // finished.
  grdToros_->setVisible(false);
  Terminar_Activacion();
}

// Also moves the set: when it returns true, Rs_Toros_Servicio_Natural stands on that bull.
bool frmTorosServicioNatural::Toro_Listado(qint32 N_Toro) {
  Rs_Toros_Servicio_Natural.FindFirst(QStringLiteral("N_Toro = ?"), {N_Toro});
  return !Rs_Toros_Servicio_Natural.NoMatch();
}

void frmTorosServicioNatural::Mostrar_Editor() {
  // The editor holds a reference to this window and lives only for this call, until the modal show
  // ends.
  frmAM_Toro_Servicio_Natural editor(*this);
  Mostrar_Modal(editor);
}

void frmTorosServicioNatural::cmdNuevo_Click() {
  Modificando_Toro = false;
  Editando_Toro = true;
  // Row 0 is the heading, so no bull appears selected while a new one is entered.
  grdToros_->setRow(0);
  grdToros_->setRowSel(0);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  CL_Rutinas::Abrir_Toros_Servicio_Natural(true);
  // Set before the editor opens, so the caller is told of a change even when the editor is left
  // without saving.
  uHubo_Modificacion = true;
  Mostrar_Editor();
  // The set is searched again after the editor, so a number it does not hold is not passed on as
  // the choice.
  if (!Toro_Listado(Toro_Corriente)) Toro_Corriente = 0;
  Editando_Toro = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmTorosServicioNatural::cmdModificar_Click() {
  Modificando_Toro = true;
  Editando_Toro = true;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  CL_Rutinas::Abrir_Toros_Servicio_Natural(true);
  if (!Toro_Listado(Toro_Corriente)) {
    vb::MsgBox(QStringLiteral("No se encontró el toro"), vb::vbOKOnly | vb::vbExclamation);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    return;
  }
  uHubo_Modificacion = true;
  Mostrar_Editor();
  if (!Toro_Listado(Toro_Corriente)) Toro_Corriente = 0;
  Modificando_Toro = false;
  Editando_Toro = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmTorosServicioNatural::cmdMuerte_O_Venta_Click() {
  Registro::Datos_Toro toro;
  try {
    // Reads the bull anew, since another user may have deleted it since the grid was filled. Only
    // that error gets the message here; others go on to the caller.
    toro = Registro::Toro_Guardado(Toro_Corriente);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::RecordDeleted) throw;
    vb::MsgBox(QStringLiteral("No se encontró el toro"), vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  // The same command works both ways: the stored state decides whether the user is asked to
  // restore the bull or to write it off.
  const QString pregunta =
      toro.Muerto_O_Vendido
          ? QStringLiteral("¿Desea restablecer el toro '") + toro.Nombre +
                QStringLiteral("' despues de haber sido dado de baja como muerto o vendido?")
          : QStringLiteral("¿Desea anotar el toro '") + toro.Nombre + QStringLiteral("' como muerto o vendido?");
  if (vb::MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion) != vb::vbYes) return;
  try {
    Registro::Cambiar_Muerte_O_Venta(Toro_Corriente);
  } catch (const vb::RuntimeError& e) {
    // The bull can still vanish while the question is open, and the change reports that with an
    // error number of its own.
    if (e.Number() != Registro::kError_Toro_No_Encontrado) throw;
    vb::MsgBox(QStringLiteral("No se encontró el toro"), vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  uHubo_Modificacion = true;
  // The set is reopened before the fill: with the box unticked, a bull just marked as dead drops
  // out of the list.
  Abrir_Por_Casilla();
  Mostrar_Toros_Servicio_Natural();
}

void frmTorosServicioNatural::cmdEliminar_Click() {
  QString nombre;
  Funciones::Reintentos reintentos;
  // The name is read from the stored record for the question; giving up here ends the command
  // before anything is deleted.
  if (!reintentos.Ejecutar([&] { nombre = Registro::Toro_Guardado(Toro_Corriente).Nombre; })) {
    Seleccion_Abandonada();
    return;
  }
  if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar el Toro ") + nombre + QStringLiteral("?"),
                 vb::vbYesNo | vb::vbDefaultButton2) != vb::vbYes)
    return;
  uHubo_Modificacion = true;
  const bool hecho = reintentos.Ejecutar([&] {
    Registro::Eliminar_Toro(Toro_Corriente);
    Abrir_Por_Casilla();
    Mostrar_Toros_Servicio_Natural();
  });
  if (!hecho) Seleccion_Abandonada();
}

void frmTorosServicioNatural::chkMostrar_Muertos_Y_Vendidos_Click() {
  Abrir_Por_Casilla();
  Mostrar_Toros_Servicio_Natural();
}

void frmTorosServicioNatural::Ajustar() {
  FlexGrid& g = *grdToros_;
  double ancho = MT::Width(this);
  double alto = MT::Height(this);
  double anchoGrilla = Funciones::Ancho_Total_Columnas(g);
  // The height never falls below 660 + 2000 = 2660 twips, which keeps room for the grid above the
  // buttons.
  if (kAlto_Botones + 2000 > alto) alto = kAlto_Botones + 2000;
  const double topBotones = alto - kAlto_Botones;
  // With a height of 7000 and the grid at 100, the strip starts at 6340 and the grid gets 6340 -
  // 100 - 100 - 300 = 5840. The status bar then fits between the two.
  MT::setHeight(&g, topBotones - MT::Top(&g) - 100 - kAlto_Barra);
  // Asked only after the height is set, since the height decides whether all rows fit.
  if (Funciones::Necesita_Barra_Vertical(g)) anchoGrilla += 240;
  const double finMuerte = MT::Left(cmdMuerte_O_Venta_) + MT::Width(cmdMuerte_O_Venta_);
  // The width only grows here: first to hold the buttons, then the grid. Columns of 7300 with a
  // scroll bar need 7300 + 240 + 300 = 7840 twips.
  if (MT::Width(cmdCerrar_) + finMuerte + 300 > ancho) ancho = MT::Width(cmdCerrar_) + finMuerte + 300;
  if (anchoGrilla + 300 > ancho) ancho = anchoGrilla + 300;
  if (ancho != MT::Width(this) || alto != MT::Height(this))
    resize(platform::TwipsToPixelsX(ancho), platform::TwipsToPixelsY(alto));
  MT::Ubicar(picButtons_, 0, topBotones, ancho, kAlto_Botones);
  MT::setWidth(&g, anchoGrilla);
  // Centres the close button between the end of the last command button and the right edge.
  MT::setLeft(cmdCerrar_, (finMuerte + ancho) / 2 - MT::Width(cmdCerrar_) / 2);
  MT::setLeft(&g, ancho / 2 - anchoGrilla / 2);
  // The resize above may have started the timer through resizeEvent; the layout for that size is
  // being done now, so the pending run is dropped.
  tmrResize_.stop();
  // Not during construction, when the window is still hidden, and not with the size of a maximized
  // window.
  if (!isMaximized() && !isMinimized() && isVisible()) Guardar_Ubicacion(false);
  const double topBarra = MT::Top(&g) + MT::Height(&g) + 30;
  MT::Ubicar(Barra_Estado_, MT::Left(&g) + anchoGrilla - kAncho_Barra, topBarra, kAncho_Barra, kAlto_Barra);
  MT::setTop(chkMostrar_Muertos_Y_Vendidos_, topBarra);
  MT::setLeft(chkMostrar_Muertos_Y_Vendidos_, MT::Left(&g));
  const int marcada = Mostrar_Muertos() ? 1 : 0;
  // Showing or hiding dead bulls changes the grid's width. The window is centred only when the box
  // has changed and the right edge passes the screen, so a place the user chose is otherwise kept.
  if (marcada != Mostrar_Anterior && platform::PixelsToTwipsX(x()) + ancho > Ancho_Pantalla(this))
    move(platform::TwipsToPixelsX(Ancho_Pantalla(this) / 2 - ancho / 2), y());
  Mostrar_Anterior = marcada;
}

void frmTorosServicioNatural::Guardar_Ubicacion(bool alCerrar) {
  const Rutinas::Ubicacion_Ventana u = Rutinas::Ubicacion_Actual(this);
  // State 0 stores place and size. Another state stores its number alone, and only on closing, so
  // the last saved geometry stays for the next normal opening.
  if (u.estado == 0) {
    Rutinas::Guardar_Ubicacion_Ventana(nombreVentana_, kClave_Estado, u);
  } else if (alCerrar) {
    vb::SaveSetting(kPosiciones, kClave_Estado + nombreVentana_, QString::number(u.estado));
  }
}

void frmTorosServicioNatural::resizeEvent(QResizeEvent* event) {
  Lista_Registro::resizeEvent(event);
  // Resize events can arrive before the strip has been created. The strip follows the window at
  // once, and the rest waits for the timer.
  if (picButtons_) MT::Ubicar(picButtons_, 0, MT::Height(this) - kAlto_Botones, MT::Width(this), kAlto_Botones);
  tmrResize_.start();
}

void frmTorosServicioNatural::done(int resultado) {
  // Saved before the base class closes the window, because afterwards it is no longer visible.
  if (isVisible()) Guardar_Ubicacion(true);
  Lista_Registro::done(resultado);
}

namespace Registro {

void Mostrar_frmTorosServicioNatural(QWidget* duenio) {
  frmTorosServicioNatural ventana(duenio);
  ventana.exec();
}

Eleccion_Toro Elegir_Toro_Servicio_Natural(QWidget* duenio, qint32 toro) {
  frmTorosServicioNatural ventana(duenio, true);
  ventana.uHubo_Modificacion = false;
  // Starts with no choice. A number that the filled grid lacks is set back to 0 by
  // Seleccionar_Corriente, so the caller does not get an unlisted bull from it.
  ventana.Toro_Corriente = 0;
  if (toro != 0) {
    ventana.Toro_Corriente = toro;
    Proteger([&] { ventana.Seleccionar_Corriente(); });
  }
  ventana.exec();
  // exec returns when the window closes, but the object still lives here, so its last choice can
  // be read.
  return {ventana.Toro_Corriente, ventana.uHubo_Modificacion};
}

}  // namespace Registro
