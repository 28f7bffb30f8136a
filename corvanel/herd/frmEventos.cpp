/*
 * Shows one animal's header, its event rows and its calculated figures, and lets an event be
 * opened for modification. The RP box is the hub: the stepper, the picker and the activation put
 * an RP in it, and its textChanged runs RP_Change, which positions the shared Rs_Animales and
 * redraws through Mostrar_Todo_Animal. That method needs Rs_Animales to stand on the animal, since
 * the events are opened from the current record. Clicking a row marks it and sets
 * N_Evento_Seleccionado, which cmdModificar_Click hands to the entry window before reloading what
 * changed.
 */
#include "corvanel/herd/frmEventos.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/controls/up_down.h"
#include "common/dao/network_wait.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/filas_eventos.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/base/ventanas_ui.h"

using controls::OleColor;
using Medidas_Twips::Etiqueta;
using Medidas_Twips::Ubicar;
using Registro::Proteger;

namespace {

// Colours are in OLE form, with blue in the high byte and red in the low one: 0x00C00000 is a blue
// and 0x000000FF is red. A value starting with 0x80 is an index into the system colours, so those
// two follow the user's theme.
constexpr OleColor kAzul_Oscuro = 0x00C00000;
constexpr OleColor kRojo = 0x000000FF;
constexpr OleColor kNegro = 0x00000000;
constexpr OleColor kTitulo_Activo = 0x80000002;
constexpr OleColor kTexto_Resaltado = 0x8000000E;
constexpr OleColor kCeleste = 0x00FFFF80;
// In twips. The content keeps this width and is centred, while the bottom strip keeps its height
// and stretches across the window.
constexpr double kAncho_Contenedor = 9705;
constexpr double kAlto_Abajo = 1065;

QLabel* Etiqueta_Negrita(QWidget* padre, const QString& nombre, const QString& texto, double left, double top,
                         double ancho, OleColor color) {
  QLabel* e = Etiqueta(padre, nombre, texto, left, top, ancho, 255);
  // Works on a copy of the label's own font, so family and size stay as inherited and just the
  // weight changes.
  QFont letra = e->font();
  letra.setBold(true);
  e->setFont(letra);
  frmEventos::Color_Texto(e, color);
  return e;
}

QString RP_Animal_Corriente() { return CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))); }

// IsNothing comes first so that the other calls are not made on a result set that was never
// opened. A negative AbsolutePosition means there is no current record even when neither end is
// reported.
bool Hay_Animal_Corriente() {
  return !Rs_Animales.IsNothing() && !Rs_Animales.Eof() && !Rs_Animales.Bof() && Rs_Animales.AbsolutePosition() >= 0;
}

}  // namespace

frmEventos::frmEventos(frmAnimales* lista, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      lista_(lista) {
  setObjectName(QStringLiteral("frmEventos"));
  setWindowTitle(QStringLiteral("EVENTOS ANIMAL"));
  Registro::Usar_Letra_Pequena(this);
  Crear_Controles();
  // Load.
  Saltar_Activacion = false;
  // Comes after Crear_Controles, because fitting the window to the screen can resize it and
  // resizeEvent moves picAbajo, cmdCerrar and picContenedor.
  Rutinas::Ajustar_Formulario_Pantalla(this, true);
}

frmEventos::~frmEventos() {
  // The entry window is created by the first modification and kept for later ones, so it lives
  // until here. Its flags are cleared while the object still exists.
  if (carga_) {
    carga_->Desde_frmEventos = false;
    carga_->Desde_frmCarga_Produccion = false;
    carga_.reset();
  }
}

// Mouse tracking is switched on because Qt otherwise sends MouseMove only with a button held, and
// the hints in Pista depend on plain movement. The signals are connected at the end, so the texts
// and ranges set while building do not run handlers that use controls still to be created.
void frmEventos::Crear_Controles() {
  setMouseTracking(true);
  picContenedor = Medidas_Twips::Control<QWidget>(this, QStringLiteral("picContenedor"), 0, 0, kAncho_Contenedor, 7000);
  picContenedor->setMouseTracking(true);
  picContenedor->installEventFilter(this);

  Contenedor_Datos = Medidas_Twips::Control<QWidget>(picContenedor, QStringLiteral("Contenedor_Datos"), 480, 180, 5565, 735);
  lblNombre = Etiqueta(Contenedor_Datos, QStringLiteral("lblNombre"), QString(), 1770, 0, 2070, 255);
  lblMadre = Etiqueta(Contenedor_Datos, QStringLiteral("lblMadre"), QString(), 3870, 0, 1695, 255);
  lblFecha_Nacimiento = Etiqueta(Contenedor_Datos, QStringLiteral("lblFecha_Nacimiento"), QString(), 0, 420, 1740, 255);
  lblRC_HBA = Etiqueta(Contenedor_Datos, QStringLiteral("lblRC_HBA"), QString(), 1770, 420, 2070, 255);
  lblHBA_Padre = Etiqueta(Contenedor_Datos, QStringLiteral("lblHBA_Padre"), QString(), 3870, 420, 1695, 255);

  Text1 = Medidas_Twips::Control<QLineEdit>(picContenedor, QStringLiteral("Text1"), 480, 180, 345, 255);
  Text1->setText(QStringLiteral("RP:"));
  Text1->setReadOnly(true);
  Text1->setFrame(false);
  Text1->setStyleSheet(QStringLiteral("background: palette(button)"));
  // The caption passes the focus on.
  Text1->setFocusPolicy(Qt::NoFocus);
  RP = Medidas_Twips::Control<QLineEdit>(picContenedor, QStringLiteral("RP"), 840, 100, 650, 315);
  RP->setMaxLength(5);
  RP->installEventFilter(this);
  UpDown1 = Medidas_Twips::Control<Corvanelo::UpDown>(picContenedor, QStringLiteral("UpDown1"), 1500, 100, 255, 315);
  // The range stays at 0 to 0 until Form_Activate knows how many animals are listed.
  UpDown1->setMin(0);
  UpDown1->setMax(0);
  // The arrows are watched one by one so that eventFilter can return the focus to the RP box when
  // they are used.
  UpDown1->FlechaArriba()->installEventFilter(this);
  UpDown1->FlechaAbajo()->installEventFilter(this);
  Seleccionar_Animal =
      Medidas_Twips::Boton(picContenedor, QStringLiteral("Seleccionar_Animal"), QStringLiteral("..."), 1830, 110, 300, 300);
  Seleccionar_Animal->setToolTipText(QStringLiteral("Seleccionar Animal (F6)"));

  lblPartos_Inicio = Etiqueta(picContenedor, QStringLiteral("lblPartos_Inicio"), QString(), 6150, 180, 1800, 255);
  lblPartos_Inicio->hide();
  Barra_Estado = Medidas_Twips::Control<QStatusBar>(picContenedor, QStringLiteral("Barra_Estado"), 6090, 480, 3255, 375);
  Barra_Estado->setSizeGripEnabled(false);
  Barra_Estado->hide();

  Frame_Titulo = Medidas_Twips::Control<Corvanelo::Frame>(picContenedor, QStringLiteral("Frame_Titulo"), 240, 870, 9135, 435);
  Frame_Titulo->setMouseTracking(true);
  Frame_Titulo->installEventFilter(this);
  lblCantidad = Etiqueta_Negrita(Frame_Titulo, QStringLiteral("lblCantidad"), QStringLiteral("Fecha"), 240, 180, 870, kAzul_Oscuro);
  lblHBA = Etiqueta_Negrita(Frame_Titulo, QStringLiteral("lblHBA"), QStringLiteral("Evento"), 1290, 180, 870, kAzul_Oscuro);
  // The labels cover part of the frame and receive the mouse themselves, so the frame's filter
  // alone would miss movement over them.
  for (QLabel* e : {lblCantidad, lblHBA}) {
    e->setAlignment(Qt::AlignCenter);
    e->setMouseTracking(true);
    e->installEventFilter(this);
  }
  lblAuxiliar = Etiqueta_Negrita(Frame_Titulo, QStringLiteral("lblAuxiliar"), QString(), 3840, 165, 4500, kRojo);
  lblAuxiliar->hide();

  Crear_Filas_Area();
  // The column headers lie over the top of the rows frame.
  Frame_Titulo->raise();

  picAbajo = Medidas_Twips::Control<QWidget>(this, QStringLiteral("picAbajo"), 0, 0, kAncho_Contenedor, kAlto_Abajo);
  Contenedor_Datos_Calculados =
      Medidas_Twips::Control<QWidget>(picAbajo, QStringLiteral("Contenedor_Datos_Calculados"), 270, 0, 5985, 915);
  Contenedor_Datos_Calculados->setAutoFillBackground(true);
  QPalette fondo = Contenedor_Datos_Calculados->palette();
  fondo.setColor(QPalette::Window, controls::ToQColor(controls::SystemColor::WindowBackground));
  Contenedor_Datos_Calculados->setPalette(fondo);
  // The last column, at 4200, is wider than the others: 1785 twips against 1380.
  const auto dato = [this](const char* nombre, double left, double top) {
    return Etiqueta(Contenedor_Datos_Calculados, QLatin1String(nombre), QString(), left, top, left == 4200 ? 1785 : 1380, 255);
  };
  lblPartos = dato("lblPartos", 60, 30);
  lblLactancia = dato("lblLactancia", 1440, 30);
  lblServicios = dato("lblServicios", 2820, 30);
  lblPren_Vacia = dato("lblPren_Vacia", 4200, 30);
  lblIPP = dato("lblIPP", 60, 330);
  lblIPPs = dato("lblIPPs", 1440, 330);
  lblIPPc = dato("lblIPPc", 2820, 330);
  lblDias_Gestacion = dato("lblDias_Gestacion", 4200, 330);
  lblIPC = dato("lblIPC", 60, 630);
  lblUltimoServicio = dato("lblUltimoServicio", 1440, 630);
  // Its right-hand neighbour stays empty: the date has room there.
  Medidas_Twips::setWidth(lblUltimoServicio, 2700);
  lblPartoProbable = dato("lblPartoProbable", 4200, 630);

  cmdModificar = Medidas_Twips::Boton(picAbajo, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar"), 6300, 210, 1335, 350);
  // Enabled by Evento_Click once a row is marked.
  cmdModificar->setEnabled(false);
  cmdCerrar = Medidas_Twips::Boton(picAbajo, QStringLiteral("cmdCerrar"), QString(), 7920, 150, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  cmdCerrar->setToolTipText(QStringLiteral("Salir de Carga"));

  using B = Corvanelo::CommandButton;
  connect(cmdCerrar, &B::Click, this, [this] { reject(); });
  connect(cmdModificar, &B::Click, this, [this] { Proteger([this] { cmdModificar_Click(); }); });
  connect(Seleccionar_Animal, &B::Click, this, [this] { Proteger([this] { Seleccionar_Animal_Click(); }); });
  connect(UpDown1, &Corvanelo::UpDown::Change, this, [this] { Proteger([this] { UpDown1_Change(); }); });
  connect(RP, &QLineEdit::textChanged, this, [this] { Proteger([this] { RP_Change(); }); });
  connect(Scroll_Eventos, &QScrollBar::valueChanged, this, [this](int v) { Scroll_Eventos_Change(v); });
}

// ---- Layout.

void frmEventos::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const double ancho = Medidas_Twips::Width(this);
  const double alto = Medidas_Twips::Height(this);
  // The strip is placed from the bottom edge and the content centred above it: a window 12705 wide
  // gives a left edge of (12705 - 9705) / 2 = 1500. The height is held at 0 or more, since a
  // window lower than the strip would give a negative one.
  Ubicar(picAbajo, 0, alto - kAlto_Abajo, ancho, kAlto_Abajo);
  Medidas_Twips::setLeft(cmdCerrar, ancho - 2000);
  Ubicar(picContenedor, (ancho - kAncho_Contenedor) / 2, 0, kAncho_Contenedor, std::max(alto - kAlto_Abajo, 0.0));
  Proteger([this] {
    // Without a current animal the geometry is all there is to do. Otherwise the events are opened
    // again and the rows drawn for the new size.
    if (!Hay_Animal_Corriente()) return;
    CL_Rutinas::Abrir_Eventos_Animal(RP_Animal_Corriente());
    Dibujar_Eventos();
  });
}

// ---- The animal.

void frmEventos::Mostrar_Todo_Animal() {
  // Uses the current record of Rs_Animales, so callers position it first. There are three
  // outcomes: no events, a discarded animal, or a normal one, and only the last shows the
  // calculated figures.
  CL_Rutinas::Abrir_Eventos_Animal(RP_Animal_Corriente());
  Mostrar_Encabezado();
  bool hayEventos = false;
  if (Hay_Eventos_Animal) {
    // A row counts as an event only if it meets this criterion. An animal whose rows all fail it
    // is presented as having none.
    Rs_Eventos_Animal.FindFirst(QLatin1String(Codigo_Evento::kCriterio_No_Alta));
    hayEventos = !Rs_Eventos_Animal.NoMatch();
  }
  bool descartado = false;
  if (!hayEventos) {
    Contenedor_Datos_Calculados->hide();
    Color_Texto(lblAuxiliar, kNegro);
    lblAuxiliar->setText(QStringLiteral("No registra eventos"));
    lblAuxiliar->show();
    if (!filas_.empty()) filas_[0].Linea_Lactancia->hide();
    // Height 0 takes the rows out of sight without destroying them, so filas_ can be used again
    // for the next animal.
    Medidas_Twips::setHeight(Contenedor_Eventos, 0);
    Medidas_Twips::setHeight(Frame_Eventos, Alto_Frame_Eventos());
    Scroll_Eventos->hide();
  } else {
    // Both variables are there just for the call; the result alone decides here.
    QString rp;
    qint32 tipo = 0;
    descartado = CL_Funciones::Tiene_Muerte_O_Venta(rp, tipo);
    if (descartado) {
      Color_Texto(lblAuxiliar, kRojo);
      lblAuxiliar->setText(QStringLiteral("DESCARTADO"));
      lblAuxiliar->show();
      Contenedor_Datos_Calculados->hide();
    } else {
      // Shown again explicitly, because the animal seen before may have hidden the panel.
      Contenedor_Datos_Calculados->show();
    }
    Dibujar_Eventos();
  }
  // A discarded animal gets no figures. One without events does have its labels filled, although
  // the panel is hidden, so they do not keep the previous animal's values.
  if (!descartado) Mostrar_Datos_Calculados();
}

void frmEventos::Mostrar_Encabezado() {
  const filas_eventos::Encabezado e = filas_eventos::Leer_Encabezado();
  lblPartos_Inicio->setText(e.Partos_Inicio);
  lblPartos_Inicio->setVisible(e.Hay_Partos_Inicio);
  lblNombre->setText(e.Nombre);
  lblFecha_Nacimiento->setText(e.Fecha_Nacimiento);
  lblRC_HBA->setText(e.RC_HBA);
  lblMadre->setText(e.Madre);
  lblHBA_Padre->setText(e.HBA_Padre);
  // Limpiar_Animal hides this panel, so every successful display has to bring it back.
  Contenedor_Datos->show();
}

void frmEventos::Mostrar_Datos_Calculados() {
  const Textos_Estado_Animal t = CL_Funciones::Resumen_Estado_Animal();
  lblPartos->setText(t.Partos);
  lblLactancia->setText(t.Dias_Lactancia);
  lblServicios->setText(t.Servicios);
  lblPren_Vacia->setText(t.Tacto);
  lblIPP->setText(t.IPP);
  // The second row reads IPP, IPPc, IPPs from left to right.
  lblIPPs->setText(t.IPPc);
  lblIPPc->setText(t.IPPs);
  lblDias_Gestacion->setText(t.Dias_Gestacion);
  lblIPC->setText(t.IPC);
  lblUltimoServicio->setText(t.Ultimo_Servicio);
  lblPartoProbable->setText(t.Parto_Probable);
}

// Hides the animal without touching Rs_Animales or the label texts, which the next
// Mostrar_Todo_Animal overwrites. filas_ may still be empty, hence the test before using its first
// row.
void frmEventos::Limpiar_Animal() {
  Contenedor_Datos->hide();
  lblPartos_Inicio->hide();
  Medidas_Twips::setHeight(Contenedor_Eventos, 0);
  Contenedor_Datos_Calculados->hide();
  if (!filas_.empty()) filas_[0].Linea_Lactancia->hide();
}

// ---- The RP box, the stepper and the picker.

void frmEventos::RP_Change() {
  // Runs on each change of the text, typed or set by code. The notice and the marked event belong
  // to the animal shown before, so both are withdrawn before the new text is judged.
  lblAuxiliar->hide();
  cmdModificar->setEnabled(false);
  const QString texto = RP->text();
  if (!CL_Funciones::RP_Valido(texto)) {
    Limpiar_Animal();
    return;
  }
  // Updated only after the validity test, so an invalid text leaves the last valid RP here.
  RP_Corriente = texto;
  CL_Rutinas::Buscar_Animal_En_Listado(texto);
  // Moves the stepper to the same animal, so that the next arrow press goes to its neighbour. An
  // index above the stepper's range is skipped: with a maximum of 49, index 60 leaves it where it
  // was. The new value may run UpDown1_Change, which writes that column's RP to the box.
  if (Indice_Listado_Animales >= 0 && UpDown1->Max() >= Indice_Listado_Animales)
    UpDown1->setValue(Indice_Listado_Animales);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {texto});
  if (Rs_Animales.NoMatch() && !texto.isEmpty())
    Limpiar_Animal();
  else
    Mostrar_Todo_Animal();
}

void frmEventos::UpDown1_Change() {
  // The value is a column of Listado_Animales. With 40 columns, 0 to 39 give an RP, and -1 or 40
  // empty the box instead of reading outside the table.
  const int i = UpDown1->Value();
  controls::SetStoredText(RP, i >= 0 && i < Listado_Animales.Columnas()
                                  ? Listado_Animales(Tabla_Listado_Animales::kFila_RP, i)
                                  : QString());
  // Leaves the cursor after the last character, so typing continues the RP.
  RP->setCursorPosition(RP->text().size());
}

void frmEventos::Seleccionar_Animal_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // The picker is a shared instance, so it is given the current RP before each use. exec() blocks
  // until it closes, and an empty selection leaves the box unchanged.
  frmSeleccionar_Animal& picker = frmSeleccionar_Animal::Instancia();
  picker.RP_Búsqueda = RP->text();
  picker.exec();
  if (!picker.Animal_Seleccionado.isEmpty()) controls::SetStoredText(RP, picker.Animal_Seleccionado);
  // Closing the picker activates this window again. The flag makes Form_Activate return at once,
  // where it would otherwise put the RP of the current record back in the box and move the focus.
  Saltar_Activacion = true;
  RP->setFocus();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Activation.

bool frmEventos::event(QEvent* e) {
  // The handlers run before QDialog::event, and the event is still passed on so that Qt does its
  // own part.
  if (e->type() == QEvent::WindowActivate) {
    // Work the user did not start (dao::UnaskedWork).
    const dao::UnaskedWork sin_pedir;
    Proteger([this] { Form_Activate(); });
  }
  if (e->type() == QEvent::WindowDeactivate) Form_Deactivate();
  // A skip asked for while the window was shown does not outlive it.
  if (e->type() == QEvent::Hide && !isVisible()) Saltar_Activacion = false;
  return QDialog::event(e);
}

void frmEventos::Form_Activate() {
  // cmdModificar_Click disables the window while it reopens the result sets; an activation in that
  // interval must not read them. The test precedes the skip flag, so such an activation does not
  // use it up.
  if (!isEnabled()) return;
  if (Saltar_Activacion) {
    Saltar_Activacion = false;
    return;
  }
  UpDown1->setMin(0);
  // The maximum is the last index and not the count: 120 animals give 0 to 119. Which count
  // applies depends on the view in use, so it is worked out at each activation.
  UpDown1->setMax(Vista_Listado_Animales == 0 ? Cantidad_Animales_En_Memoria - 1 : Cantidad_Listado_Sin_Bajas - 1);
  // AbsolutePosition is -1 when there is no current record. Going to the first one gives the box
  // an RP to show, provided there are records at all.
  if (!Rs_Animales.IsNothing() && Rs_Animales.RecordCount() > 0 && Rs_Animales.AbsolutePosition() == -1)
    Rs_Animales.MoveFirst();
  if (Hay_Animal_Corriente()) controls::SetStoredText(RP, RP_Animal_Corriente());
  // Opened from the event entry, the window is for looking at one animal: the ways to change
  // animal or modify an event are removed. Frame_Eventos is shown here because Form_Deactivate
  // hides it in this mode.
  if (Desde_Carga_Eventos) {
    cmdModificar->hide();
    UpDown1->hide();
    Seleccionar_Animal->hide();
    RP->setEnabled(false);
    Frame_Eventos->show();
  } else {
    RP->setFocus();
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmEventos::Form_Deactivate() {
  if (Desde_Carga_Eventos)
    Frame_Eventos->hide();
  else if (lista_)
    lista_->Grilla_Animales->setVisible(true);
}

// ---- Rows: selection, hints, modification.

void frmEventos::Colorear_Fila(int fila, OleColor fondo, OleColor fechaEvento, OleColor titulos, OleColor valores) {
  // fila must be a valid index of filas_; the callers check it. Fondo always records the colour
  // just painted, which Evento_Click reads to know what to restore later.
  Fila_Ventana& f = filas_[static_cast<size_t>(fila)];
  QPalette p = f.Evento->palette();
  p.setColor(QPalette::Window, controls::ToQColor(fondo));
  f.Evento->setPalette(p);
  f.Fondo = fondo;
  Color_Texto(f.lblFecha, fechaEvento);
  Color_Texto(f.lblEvento, fechaEvento);
  for (QLabel* e : f.lblTitulo_Tabla) Color_Texto(e, titulos);
  for (QLabel* e : f.lblTipificacion) Color_Texto(e, valores);
}

void frmEventos::Desmarcar_Evento() {
  // The mark may be negative when there is none, or lie beyond the rows now present, and then
  // there is nothing to repaint. Evento_Marcado_ itself is not changed; Evento_Click replaces it
  // afterwards.
  if (Evento_Marcado_ < 0 || Evento_Marcado_ >= static_cast<int>(filas_.size())) return;
  const OleColor texto = controls::SystemColor::ButtonText;
  Colorear_Fila(Evento_Marcado_, Color_Evento_Marcado, texto, kAzul_Oscuro, texto);
}

void frmEventos::Abandonar() {
  // The way out once an action has failed for good: the animals are reopened, then the window
  // closes.
  Proteger([] { CL_Rutinas::Abrir_Animales(false, false); });
  reject();
}

void frmEventos::Evento_Click(int fila) {
  // Rows cannot be marked when the window was opened from the event entry, and a click on the
  // marked row changes nothing. N_Evento_Fila_ gives the event number behind each row, so a row
  // without an entry there is ignored.
  if (Desde_Carga_Eventos || fila == Evento_Marcado_ || fila < 0 || fila >= static_cast<int>(N_Evento_Fila_.size()))
    return;
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    QWidget* fondo = filas_[static_cast<size_t>(fila)].Evento;
    fondo->hide();
    // The event is looked up again because it may have been deleted since the rows were drawn.
    // Raising RecordDeleted turns that into an ordinary data error, handled by reintentos.
    Rs_Eventos_Animal.FindFirst(QStringLiteral("[N_Evento] = ?"), {N_Evento_Fila_[static_cast<size_t>(fila)]});
    if (Rs_Eventos_Animal.NoMatch()) vb::Raise(vb::err::RecordDeleted);
    N_Evento_Seleccionado = CL_Rutinas::Campo_Long(Rs_Eventos_Animal.Value(QStringLiteral("N_Evento")));
    // The old row is restored before Color_Evento_Marcado is overwritten. With row 2 marked and
    // row 5 clicked, row 2 gets its saved colour back and then row 5's is saved; the other way
    // round, row 2 would be painted in row 5's colour.
    Desmarcar_Evento();
    Color_Evento_Marcado = filas_[static_cast<size_t>(fila)].Fondo;
    Colorear_Fila(fila, kTitulo_Activo, kTexto_Resaltado, kCeleste, kTexto_Resaltado);
    Evento_Marcado_ = fila;
    cmdModificar->setEnabled(true);
    fondo->show();
  });
  if (!hecho) Abandonar();
}

void frmEventos::Evento_DblClick(int fila) {
  // The first press of a double click has already gone through Evento_Click, so the row is marked
  // and fila is not needed. isHidden() covers the mode where Form_Activate has hidden the button.
  if (cmdModificar->isEnabled() && !cmdModificar->isHidden()) cmdModificar_Click();
}

void frmEventos::cmdModificar_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // Taken before anything else, because the entry window and the reloads can move Rs_Animales, and
  // this RP is the way back to the animal.
  const QString rp = RP_Animal_Corriente();
  // Created on the first use and reused, so the fields below are set afresh for each modification.
  if (!carga_) carga_ = std::make_unique<frmCarga_Eventos>(true, false, lista_ ? static_cast<QWidget*>(lista_) : parentWidget());
  frmCarga_Eventos& carga = *carga_;
  carga.Desde_frmEventos = true;
  carga.Presentar_Evento = true;
  carga.RP->clear();
  carga.RP_Desde_Eventos = RP->text();
  carga.N_Evento_Desde_Eventos = N_Evento_Seleccionado;
  if (lista_) lista_->frmCarga_Eventos_Cargado = true;
  // Cleared before exec(), so a value left from an earlier modification cannot influence the
  // redraw.
  Cambio_Cantidad_Eventos = false;
  Modificando = true;
  carga.Evento_Eliminado_Desde_Eventos = false;
  carga.exec();
  // A delete made from here: the rows scroll to the newest event.
  if (carga.Evento_Eliminado_Desde_Eventos) Cambio_Cantidad_Eventos = true;
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
  // Keeps Form_Activate from working on the result sets while they are being reopened.
  setEnabled(false);
  // Noted now because both flags are cleared as their reload is done, and the repositioning below
  // still needs to know whether one took place.
  const bool recargar = carga.uActualizarAnimales || carga.uActualizarEventos;
  if (carga.uActualizarAnimales) {
    CL_Rutinas::Abrir_Animales(true, true);
    carga.uActualizarAnimales = false;
  }
  if (carga.uActualizarEventos) {
    CL_Rutinas::Abrir_Eventos(true, true);
    carga.uActualizarEventos = false;
  }
  // A reopened result set starts on its first row: back to the animal.
  if (recargar) Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
  setEnabled(true);
  // Redraws even when no reload was asked for. Modificando stays true until this is done, and the
  // button is disabled afterwards because the earlier mark no longer stands for a choice by the
  // user.
  Mostrar_Todo_Animal();
  cmdModificar->setEnabled(false);
  Modificando = false;
  if (lista_) lista_->Hubo_Cambios = true;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// The status bar's hint for what the pointer rests on.
void frmEventos::Pista(QObject* objeto) {
  // Row widgets carry their row number in the Fila property and, for titles and values, their
  // position in Columna. A widget without Fila belongs to no row, so the hint is removed.
  const QVariant filaProp = objeto->property("Fila");
  if (!filaProp.isValid()) {
    Barra_Estado->hide();
    return;
  }
  const int r = filaProp.toInt();
  if (r < 0 || r >= static_cast<int>(filas_.size())) return;
  Fila_Ventana& f = filas_[static_cast<size_t>(r)];
  // -1 stands for a row widget that has no column, such as its background, and skips both tooltip
  // cases.
  const int k = objeto->property("Columna").isValid() ? objeto->property("Columna").toInt() : -1;
  if (k >= 0 && objeto == f.lblTipificacion[static_cast<size_t>(k)] &&
      f.lblTitulo_Tabla[static_cast<size_t>(k)]->text().contains(QLatin1String("Toro"))) {
    // Datos_Toro goes to the first column alone; in the others an empty text clears any tooltip.
    // With k = 0 and a title containing "Toro", resting on the value shows the bull's data and
    // leaves the status bar as it was.
    f.lblTipificacion[static_cast<size_t>(k)]->setToolTip(k == 0 ? f.Datos_Toro : QString());
    return;
  }
  if (k >= 0 && objeto == f.lblTitulo_Tabla[static_cast<size_t>(k)] &&
      f.lblTitulo_Tabla[static_cast<size_t>(k)]->text() == QLatin1String("HBA Toro")) {
    f.lblTitulo_Tabla[static_cast<size_t>(k)]->setToolTip(k == 0 ? f.Datos_Toro : QString());
    return;
  }
  if (!f.Responsable.isEmpty()) {
    Barra_Estado->showMessage(QStringLiteral("Responsable: ") + f.Responsable);
    Barra_Estado->show();
  } else {
    Barra_Estado->hide();
  }
}

bool frmEventos::eventFilter(QObject* objeto, QEvent* e) {
  // The filters are installed while the controls are being created, and the code below uses
  // UpDown1. cmdCerrar is created after it, so its presence shows that UpDown1 exists.
  if (!cmdCerrar) return QDialog::eventFilter(objeto, e);  // still being built
  if (objeto == RP && e->type() == QEvent::KeyPress) {
    const short ascii = controls::KeyAscii(*static_cast<QKeyEvent*>(e));
    // Keys that give no character, such as the arrows, and backspace (8) go straight to the box.
    // So does typing over a selection, since the check works from the whole text and a cursor
    // position; RP_Change still validates the outcome.
    if (ascii == 0 || ascii == 8 || RP->hasSelectedText()) return false;
    qint16 clave = ascii;
    // Tecla_RP can refuse the key, which is then swallowed by returning true, or replace it
    // through clave.
    if (!CL_Funciones::Tecla_RP(clave, RP->text(), static_cast<qint16>(RP->cursorPosition()))) return true;
    if (clave != ascii) {
      // The replacement is inserted by hand and the original key swallowed, or both would appear:
      // if 97 came back as 65, "A" goes in and "a" is dropped. Going through unsigned char keeps
      // the code between 0 and 255.
      RP->insert(QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(clave)))));
      return true;
    }
    return false;
  }
  if (objeto == RP && e->type() == QEvent::FocusIn) RP->setCursorPosition(RP->text().size());
  // Both press and release give the focus back, so the user can go on typing after using the
  // arrows.
  if ((objeto == UpDown1->FlechaArriba() || objeto == UpDown1->FlechaAbajo()) &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease))
    RP->setFocus();
  const QVariant fila = objeto->property("Fila");
  if (fila.isValid() && e->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    // The event is not consumed here, so the widget still receives the press that precedes a
    // double click.
    Proteger([this, r = fila.toInt()] { Evento_Click(r); });
  }
  if (fila.isValid() && e->type() == QEvent::MouseButtonDblClick) {
    Proteger([this, r = fila.toInt()] { Evento_DblClick(r); });
    return true;
  }
  // Movement over the RP box is left out, so passing across it does not change the hint.
  if (e->type() == QEvent::MouseMove && objeto != RP) Pista(objeto);
  return QDialog::eventFilter(objeto, e);
}
