/*
 * Lets the user browse the code tables and add, change, delete, hide or show their entries.
 * Choosing a table, or for comments a table and an event, sets Tabla; Mostrar_Tipificacion fills
 * the grid from that number, and Procesar_Seleccion turns the row selected into the table and code
 * the commands act on. Two flags keep the program's own grid moves from passing as a user's
 * choice. Changes are noted in Hubo_Cambios2, so that closing reloads the lists held in memory.
 * Event entry keeps one window, hides it between uses and reads the chosen code through Elegir.
 */
#include "corvanel/registry/frmTablas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/frmAM_Tipif_Tabla.h"
#include "corvanel/registry/ganchos_registro.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/registry/tipificaciones.h"
#include "corvanel/shared/frmAux.h"

using controls::FlexGrid;
using controls::OleColor;
using Corvanelo::KVlabel;

namespace {

// Sizes and places in twips.
constexpr int kAncho = 9800;
constexpr int kAlto = 7300;
constexpr int kAncho_Compacto = 9000;
constexpr int kAlto_Compacto = 6400;
// Event entry hides the list of tables, and the controls to its right move left by this much to
// take its place: the grid goes from 3300 to 400.
constexpr int kDesplazamiento_Compacto = 2900;
constexpr int kAlto_Botones = 660;
constexpr int kLeft_Botones = 8290;
constexpr int kAncho_Boton = 1480;
constexpr int kAlto_Boton = 375;
constexpr int kTop_Grilla = 450;
constexpr int kAlto_Grilla = 4200;
constexpr int kAncho_Label_Evento = 1650;
constexpr int kAlto_Label_Evento = 255;
constexpr int kLimite_Derecho_Grilla = 8200;
constexpr int kBarra_Vertical = 240;
// Compared with g.Rows(), so the header row is one of the 18.
constexpr int kFilas_Sin_Barra = 18;
constexpr int kPantalla_Pequena = 640;  // pixels

// Colours.
constexpr OleColor kFondo_Fija = 0x80000018;  // the tool-tip background
constexpr OleColor kResaltado = 0x8000000D;
constexpr OleColor kTexto_Resaltado = 0x8000000E;
// Plain values are in the order blue, green, red, so 0x0000C0 is red and 0xC00000 blue. The values
// above with the top bit set name system colours instead.
constexpr OleColor kRojo_Oscuro = 0x0000C0;   // (192, 0, 0)
constexpr OleColor kVerde_Oscuro = 0x008000;  // (0, 128, 0)
constexpr OleColor kAzul_Oscuro = 0xC00000;   // (0, 0, 192)
constexpr OleColor kVerde_Claro = 0xC0FFC0;   // (192, 255, 192)

constexpr int kEfecto_Elevado = 1;
constexpr int kEfecto_Hundido = 2;

// Grid columns.
constexpr int kCol_Descripcion = 0;
constexpr int kCol_Abreviada = 1;
constexpr int kCol_Oculto = 2;
// Kept at width 0, so the user does not see it. It carries the code that identifies a row, since
// row numbers change when the grid is sorted or filled again.
constexpr int kCol_Codigo = 3;

constexpr int kTabla_Tipo_Parto = 20;
constexpr int kError_Evento = 378;

// These are compared with what controls::KeyCode returns, not with Qt::Key values.
constexpr int kTecla_Enter = 13;
constexpr int kTecla_Escape = 27;
constexpr int kTecla_Arriba = 38;
constexpr int kTecla_Abajo = 40;
constexpr int kTecla_S = 83;
constexpr int kShift_Alt = 4;
constexpr short kBoton_Derecho = 2;

const char kComentarios[] = "Comentarios";
// Also the value of tag_ while no farm is current; Verificar_Tambo tests for it.
const char kTodos[] = "Todos";
// This caption doubles as state: cmdOcultar_Click compares the button's text with it to know
// whether to show or to hide.
const char kMostrar[] = "&Mostrar";
const char kOcultar[] = "&Ocultar";

}  // namespace

frmTablas::frmTablas(bool desdeCargaEventos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Desde_frmCarga_Eventos(desdeCargaEventos) {
  setObjectName(QStringLiteral("frmTablas"));
  // The object has to outlive its closing, because Elegir reads the change flag and the grid after
  // exec returns.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Registro::Usar_Letra_Pequena(this);
  Crear_Controles();

  Registro::Proteger([this] {
    // 1. Tool tips with the farm words.
    cmdMostrar_Todos->setToolTipText(QStringLiteral("Muestra la tipificación seleccionada en todos los ") +
                                     MLenguaje::Tambos_Minuscula());
    cmdOcultar_Todos->setToolTipText(QStringLiteral("Oculta la tipificación seleccionada en todos los ") +
                                     MLenguaje::Tambos_Minuscula());
    cmdOcultar->setToolTipText(QStringLiteral("Oculta para el ") + MLenguaje::Tambo_Minuscula() +
                               QStringLiteral(" actual la tipificación seleccionada"));
    // 2, 3.
    Cantidad_Tipificaciones = 0;
    // Remembers the user's own choice for Mostrar_Ocultos, apart from the box itself, which
    // List_Tablas_Click also changes by program.
    Valor_Mostrar_Ocultos = 1;
    Cargar_Combo_Eventos();
    // 4, 5.
    Disponer();
    // 6 to 8.
    Procesando_Seleccion = Aviso_Evento_Mostrado = Hubo_Cambios2 = false;
    Limpiar_Labels_Evento();
    if (Desde_frmCarga_Eventos) List_Tablas->setVisible(false);
    // 9.
    if (Hay_Tambos) {
      // The farm's name at opening. After a change for all farms it is compared with the current
      // farm to find out whether that one was replaced meanwhile.
      tag_ = CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
      setWindowTitle(QStringLiteral("TABLAS (") + MLenguaje::Tambo_Mayuscula() + QStringLiteral(" Actual: ") + tag_ +
                     QLatin1Char(')'));
    } else {
      tag_ = QString::fromLatin1(kTodos);
      setWindowTitle(QStringLiteral("TABLAS (Todos los ") + MLenguaje::Tambos_Minuscula() + QLatin1Char(')'));
    }
    setProperty("Tag", tag_);
    // 10.
    Cargar_Lista_Tablas();
  });
  // While this is true a failed fill does not call done, since the dialog is still being
  // constructed; from here on it closes the window.
  cargando_ = false;
}

// ---- Building.

void frmTablas::Crear_Controles() {
  using Medidas_Twips::Boton;
  using Medidas_Twips::Control;

  List_Tablas = Control<QListWidget>(this, QStringLiteral("List_Tablas"), 120, 120, 3090, 3900);
  List_Tablas->setToolTip(QStringLiteral("Seleccione tabla"));

  Label_Tabla = Medidas_Twips::Etiqueta(this, QStringLiteral("Label_Tabla"), QString(), 3300, 120, 4900, 285);
  Label_Tabla->setAlignment(Qt::AlignCenter);
  QFont negrita = Label_Tabla->font();
  negrita.setBold(true);
  Label_Tabla->setFont(negrita);

  Grilla_Tipificacion = Control<FlexGrid>(this, QStringLiteral("Grilla_Tipificacion"), 3300, kTop_Grilla, 4800,
                                          kAlto_Grilla);
  Grilla_Tipificacion->setToolTip(QStringLiteral("Para Eliminar, Modificar u Ocultar seleccione una Tipificación"));
  Grilla_Tipificacion->setHighLight(FlexGrid::flexHighlightNever);
  Grilla_Tipificacion->setFocusRect(0);
  Grilla_Tipificacion->setScrollBars(FlexGrid::flexScrollBarVertical);

  Label_Evento = Medidas_Twips::Etiqueta(this, QStringLiteral("Label_Evento"), QStringLiteral("&Evento:"), 120, 4130,
                                         900, 255);
  Label_Evento->setFont(negrita);
  cmbEvento = Control<QComboBox>(this, QStringLiteral("cmbEvento"), 1020, 4080, 2100, 315);
  cmbEvento->setToolTip(QStringLiteral("Seleccione un Evento"));
  Label_Evento->setBuddy(cmbEvento);
  cmbEvento->setVisible(false);
  Label_Evento->setVisible(false);

  const auto boton = [this](const char* nombre, const char* texto, int top, const char* ayuda) {
    Corvanelo::CommandButton* b = Boton(this, QString::fromLatin1(nombre), QString::fromUtf8(texto), kLeft_Botones,
                                        top, kAncho_Boton, kAlto_Boton);
    if (ayuda) b->setToolTipText(QString::fromUtf8(ayuda));
    return b;
  };
  cmdAgregar = boton("cmdAgregar", "&Agregar", 450, "Agrega una tipificación nueva");
  cmdModificar = boton("cmdModificar", "&Modificar", 900, "Para modificar la tipificación seleccionada");
  cmdEliminar = boton("cmdEliminar", "&Eliminar", 1350, "Elimina la tipificación seleccionada");
  cmdOcultar = boton("cmdOcultar", kOcultar, 1800, nullptr);
  cmdOcultar_Todos = boton("cmdOcultar_Todos", "Ocul&tar en todos", 2250, nullptr);
  cmdMostrar_Todos = boton("cmdMostrar_Todos", "Most&rar en todos", 2700, nullptr);
  cmdOcultar_Todos->setEnabled(false);
  cmdMostrar_Todos->setEnabled(false);
  Mostrar_Ocultos = Medidas_Twips::Control_Con_Texto<QCheckBox>(this, QStringLiteral("Mostrar_Ocultos"),
                                                                QStringLiteral("Mo&strar Ocultos"), kLeft_Botones,
                                                                3250, kAncho_Boton, 450);
  Mostrar_Ocultos->setText(
      Medidas_Twips::Texto_En_Lineas(Mostrar_Ocultos, Mostrar_Ocultos->text(), Mostrar_Ocultos->width() - 24));
  // Ticked before its signals are connected, so it does not start a fill while the other controls
  // are still being built.
  Mostrar_Ocultos->setChecked(true);

  lblTablaFija = Control<KVlabel>(this, QStringLiteral("lblTablaFija"), 8380, 3850, 1200, 315);
  lblTablaFija->setSpecialEffect(kEfecto_Elevado);
  lblTablaFija->setForeColor(kVerde_Oscuro);
  lblTablaFija->setTextAlign(2);
  lblTablaFija->setCaption(QStringLiteral("Tabla Fija"));
  lblTablaFija->setVisible(false);

  Frame_Indicadores = Control<Corvanelo::Frame>(this, QStringLiteral("Frame_Indicadores"), 650, 4750,
                                                5 * kAncho_Label_Evento + 240, 1350);
  Frame_Indicadores->setCaption(QStringLiteral("Eventos en que se aplica la tabla"));
  static const char* const kTextos[] = {"Parto",      "Deciduación",       "Servicio",          "Celo",
                                        "Secado",     "Tacto Rectal",      "Post Parto",        "Enfermedad de Ubre",
                                        "C.M.T.",     "Descarte - Muerte", "Rechazo",           "Enfermedad",
                                        "Medicación", "Análisis General",  "Estado Corporal"};
  for (int n = 0; n < static_cast<int>(lblEvento.size()); ++n) {
    // Filled downwards, three labels to a column. Label 7 is in column 2, row 1: left 120 + 2 *
    // 1650 = 3420, top 300 + 330 = 630.
    KVlabel* l = Control<KVlabel>(Frame_Indicadores, QStringLiteral("lblEvento"), 120 + (n / 3) * kAncho_Label_Evento,
                                  300 + (n % 3) * 330, kAncho_Label_Evento - 30, kAlto_Label_Evento);
    l->setProperty("Index", n);
    // A provisional value: Cargar_Combo_Eventos replaces it with the code of the event the label
    // stands for.
    l->setProperty("Tag", QString::number(n));
    l->setCaption(QString::fromUtf8(kTextos[n]));
    l->setTextAlign(2);
    l->setVisible(false);
    connect(l, &KVlabel::Click, this, [this, n] { Registro::Proteger([this, n] { lblEvento_Click(n); }); });
    lblEvento[static_cast<size_t>(n)] = l;
  }

  picButtons = new QWidget(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  cmdCerrar = Boton(picButtons, QStringLiteral("cmdCerrar"), QString(), kAncho - 1400, 90, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  cmdCerrar->setMaskColor(12566463);
  cmdCerrar->setUseMaskColor(true);
  cmdCerrar->setToolTipText(QStringLiteral("Salir de Tablas"));

  const auto al_pulsar = [this](Corvanelo::CommandButton* b, void (frmTablas::*accion)()) {
    connect(b, &Corvanelo::CommandButton::Click, this, [this, accion] { Registro::Proteger([&] { (this->*accion)(); }); });
  };
  al_pulsar(cmdAgregar, &frmTablas::cmdAgregar_Click);
  al_pulsar(cmdModificar, &frmTablas::cmdModificar_Click);
  al_pulsar(cmdEliminar, &frmTablas::cmdEliminar_Click);
  al_pulsar(cmdOcultar, &frmTablas::cmdOcultar_Click);
  al_pulsar(cmdOcultar_Todos, &frmTablas::cmdOcultar_Todos_Click);
  al_pulsar(cmdMostrar_Todos, &frmTablas::cmdMostrar_Todos_Click);
  al_pulsar(cmdCerrar, &frmTablas::cmdCerrar_Click);

  connect(List_Tablas, &QListWidget::currentRowChanged, this, [this](int fila) {
    // A row of -1 means that no table is current, so there is nothing to show.
    if (fila >= 0) Registro::Proteger([this] { List_Tablas_Click(); });
  });
  connect(cmbEvento, &QComboBox::currentIndexChanged, this, [this] { Registro::Proteger([this] { cmbEvento_Click(); }); });
  connect(Mostrar_Ocultos, &QCheckBox::toggled, this, [this] { Registro::Proteger([this] { Mostrar_Ocultos_Click(); }); });
  // toggled also fires when the program changes the box, clicked only when the user does.
  // Recording the choice here keeps the unticking in List_Tablas_Click from being taken for the
  // user's wish.
  connect(Mostrar_Ocultos, &QCheckBox::clicked, this,
          [this] { Valor_Mostrar_Ocultos = Mostrar_Ocultos->isChecked() ? 1 : 0; });
  // If one move raises both signals connected below, the second finds the row equal to
  // Fila_Anterior in Procesar_Seleccion and changes nothing.
  const auto seleccion = [this] {
    if (!Imprimiendo && !Procesando_Seleccion && !Llenando_Grilla) Procesar_Seleccion();
  };
  connect(Grilla_Tipificacion, &FlexGrid::SelChange, this, seleccion);
  connect(Grilla_Tipificacion, &FlexGrid::RowColChange, this, seleccion);
  connect(Grilla_Tipificacion, &FlexGrid::MouseDown, this, [this](short boton, short, float, float) {
    if (boton == kBoton_Derecho) Funciones::Mostrar_Menu_Grilla(this);
  });
}

// Places the window and its controls for either use. The shift is taken from the places given in
// Crear_Controles, so in event entry a second call would move the controls left again.
void frmTablas::Disponer() {
  const auto ubicar = [](QWidget* w, double left, double top) {
    Medidas_Twips::setLeft(w, left);
    Medidas_Twips::setTop(w, top);
  };
  int ancho = kAncho, alto = kAlto;
  if (Desde_frmCarga_Eventos) {
    Desplazamiento = kDesplazamiento_Compacto;
    ancho = kAncho_Compacto;
    alto = kAlto_Compacto;
    ubicar(Frame_Indicadores, 150, 4700);
    Medidas_Twips::Ubicar(picButtons, 0, 850, ancho, kAlto_Botones);
    Medidas_Twips::setLeft(cmdCerrar, 7600);
  } else {
    Desplazamiento = 0;
    Medidas_Twips::Ubicar(picButtons, 0, alto - kAlto_Botones, ancho, kAlto_Botones);
  }
  setFixedSize(platform::TwipsToPixelsX(ancho), platform::TwipsToPixelsY(alto));
  const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
  if (Desde_frmCarga_Eventos) {
    move(pantalla.x() + pantalla.width() / 2 - width() / 2 + platform::TwipsToPixelsX(100),
         pantalla.y() + pantalla.height() / 2 - height() / 2 - platform::TwipsToPixelsY(100));
  } else if (pantalla.width() <= kPantalla_Pequena) {
    setWindowState(Qt::WindowMaximized);
  } else {
    move(pantalla.x() + pantalla.width() / 2 - width() / 2, pantalla.y() + pantalla.height() / 2 - height() / 2);
  }
  // With the shift in force cmdAgregar goes from 8290 to 5390.
  for (QWidget* w : std::initializer_list<QWidget*>{Grilla_Tipificacion, Label_Tabla, cmdAgregar, cmdModificar,
                                                    cmdEliminar, cmdOcultar, Mostrar_Ocultos})
    Medidas_Twips::setLeft(w, Medidas_Twips::Left(w) - Desplazamiento);
  if (Desde_frmCarga_Eventos) {
    // The other 200 twips bring these buttons to 5590. The two buttons for all farms are placed
    // from cmdOcultar after this move, at 5590 + 1700 = 7290, so the order of the steps matters.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAgregar, cmdModificar, cmdEliminar, cmdOcultar})
      Medidas_Twips::setLeft(w, Medidas_Twips::Left(w) + 200);
    ubicar(cmdOcultar_Todos, Medidas_Twips::Left(cmdOcultar) + 1700, Medidas_Twips::Top(cmdOcultar) - 300);
    ubicar(cmdMostrar_Todos, Medidas_Twips::Left(cmdOcultar) + 1700, Medidas_Twips::Top(cmdOcultar) + 300);
  }
}

void frmTablas::Cargar_Combo_Eventos() {
  // The first item inserted becomes current and would run cmbEvento_Click with the list half
  // loaded. Signals stay off until the combo is back to no choice.
  cmbEvento->blockSignals(true);
  cmbEvento->clear();
  CEventos& tipos = Tipos_Evento();
  for (tipos.MoveFirst(); !tipos.Eof(); tipos.MoveNext())
    cmbEvento->insertItem(tipos.Situacion(), tipos.Nombre(), tipos.Cod_Evento());
  cmbEvento->setCurrentIndex(-1);
  cmbEvento->blockSignals(false);
  const int cantidad = tipos.Cantidad();
  // The loop stops at whichever runs out first, events or labels; labels left over keep the
  // invisible state they were built with.
  for (int n = 0; n < cantidad && n < static_cast<int>(lblEvento.size()); ++n) {
    KVlabel* l = lblEvento[static_cast<size_t>(n)];
    const int codigo = tipos.Cod_EventoPorSituacion(n);
    l->setVisible(true);
    l->setProperty("Tag", QString::number(codigo));
    l->setCaption(tipos.NombrePorCod_Evento(codigo, false));
  }
}

void frmTablas::Cargar_Lista_Tablas() {
  CTablas& catalogo = Tablas_Codigos();
  for (catalogo.MoveFirst(); !catalogo.Eof(); catalogo.MoveNext()) {
    auto* item = new QListWidgetItem(catalogo.Tabla()->Nombre, List_Tablas);
    // The table's number travels with the row; Numero_Lista reads it back, so the order of the
    // list does not matter.
    item->setData(Qt::UserRole, catalogo.Tabla()->Numero);
  }
  // The change of current row runs List_Tablas_Click, so the first table is shown without a click.
  if (List_Tablas->count() > 0) List_Tablas->setCurrentRow(0);
}

void frmTablas::Limpiar_Labels_Evento() {
  // Reads the mark on List_Tablas, which therefore has to be updated for the new table before this
  // method is called.
  if (!Comentarios_Seleccionados()) {
    cmbEvento->setVisible(false);
    Label_Evento->setVisible(false);
  }
  for (KVlabel* l : lblEvento) Resaltar_Label(l, false);
}

void frmTablas::Resaltar_Label(KVlabel* l, bool resaltado) {
  const int efecto = resaltado ? kEfecto_Elevado : kEfecto_Hundido;
  const OleColor fondo = resaltado ? kVerde_Claro : controls::SystemColor::ButtonFace;
  // Properties are set when they differ, so clearing leaves alone the labels that are already
  // sunken.
  if (l->SpecialEffect() != efecto) l->setSpecialEffect(efecto);
  if (l->BackColor() != fondo) l->setBackColor(fondo);
}

// ---- State read by the handlers.

bool frmTablas::Comentarios_Seleccionados() const { return List_Tablas->property("Tag").toString() == QLatin1String("1"); }

int frmTablas::Numero_Lista() const {
  const QListWidgetItem* item = List_Tablas->currentItem();
  // -1 stands for no current table, and Tabla_Fija relies on it to skip the catalogue.
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

QString frmTablas::Nombre_Tabla() const {
  const QListWidgetItem* item = List_Tablas->currentItem();
  return item ? item->text() : QString();
}

bool frmTablas::Tabla_Fija() const {
  const int numero = Numero_Lista();
  return numero >= 0 && Tablas_Codigos().TablaFijaPorNumero(numero);
}

// ---- Choosing the table and the event.

void frmTablas::List_Tablas_Click() {
  List_Tablas->setToolTip(QString());
  const int numero = Numero_Lista();
  CTablas& catalogo = Tablas_Codigos();
  // Positions the shared catalogue on this table; the reads of Tabla() just below depend on it.
  catalogo.BuscarTablaPorNumero(numero);
  const bool fija = catalogo.Tabla()->Fija;
  List_Tablas->setProperty("Tag", catalogo.Tabla()->Nombre == QLatin1String(kComentarios) ? QStringLiteral("1")
                                                                                         : QString());
  Limpiar_Labels_Evento();
  cmdAgregar->setEnabled(true);
  Label_Tabla->setText(QStringLiteral("Tabla: ") + Nombre_Tabla());
  CEventos& tipos = Tipos_Evento();
  const QVariantList usan = tipos.EventosQueUsanTabla(numero);
  // Element 0 is passed over: the event codes are read from position 1 on.
  for (int i = 1; i < usan.size(); ++i) {
    const int situacion = tipos.SituacionPorCod_Evento(usan[i].toInt());
    if (situacion < static_cast<int>(lblEvento.size())) Resaltar_Label(lblEvento[static_cast<size_t>(situacion)], true);
  }
  if (!Comentarios_Seleccionados()) {
    // For an ordinary table the number in the list is used as it stands. Comments have a separate
    // number per event, formed by adding the event's code.
    Tabla = numero;
    Mostrar_Tipificacion();
  } else {
    if (!Desde_frmCarga_Eventos) {
      cmbEvento->setVisible(true);
      Label_Evento->setVisible(true);
    }
    const bool elegido = cmbEvento->currentIndex() >= 0;
    if (!elegido) {
      // Without an event there is no table a new comment could go to, so adding waits until
      // cmbEvento_Click enables it.
      cmdAgregar->setEnabled(false);
    } else {
      cmbEvento_Click();
    }
    if (!Aviso_Evento_Mostrado && !Desde_frmCarga_Eventos)
      vb::MsgBox(QStringLiteral("Debe indicar el evento en el cual se aplicará el comentario"),
                 vb::vbInformation | vb::vbOKOnly);
    // Set even when the notice was not shown, so it appears at most once in the life of the
    // window.
    Aviso_Evento_Mostrado = true;
    // With base number b and event code 5 the table is b + 5. With no event chosen Tabla keeps its
    // old value, and Mostrar_Tipificacion leaves the grid empty because of the combo, not because
    // of Tabla.
    if (elegido) Tabla = cmbEvento->currentData().toInt() + numero;
    Mostrar_Tipificacion();
  }
  Mostrar_Ocultos->setEnabled(Comentarios_Seleccionados() || Hay_Tambos);
  if (fija) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAgregar, cmdModificar, cmdEliminar}) w->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOcultar, cmdMostrar_Todos, cmdOcultar_Todos})
      w->setVisible(Cantidad_Tipificaciones > 0);
    lblTablaFija->setVisible(true);
    if (Cantidad_Tipificaciones == 0) {
      // Unticked as a user unticks it: the grid is filled again without
      // the column "Oculto".
      Mostrar_Ocultos->setChecked(false);
      Mostrar_Ocultos->setVisible(false);
      update();
      return;
    }
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAgregar, cmdModificar, cmdEliminar, cmdOcultar,
                                                      cmdMostrar_Todos, cmdOcultar_Todos})
      w->setVisible(true);
    lblTablaFija->setVisible(false);
  }
  Mostrar_Ocultos->setVisible(true);
  // Brings back the user's choice after a table that forced the box off. setChecked emits toggled
  // only on a real change, so the grid is not filled a second time when the box already agrees.
  Mostrar_Ocultos->setChecked(Valor_Mostrar_Ocultos == 1);
  update();
}

bool frmTablas::Seleccionar_Tabla(int numero) {
  for (int i = 0; i < List_Tablas->count(); ++i) {
    if (List_Tablas->item(i)->data(Qt::UserRole).toInt() != numero) continue;
    // Setting the row that is already current emits no signal, so the handler is called directly;
    // otherwise the table would not be read again.
    if (List_Tablas->currentRow() == i)
      List_Tablas_Click();
    else
      List_Tablas->setCurrentRow(i);
    return true;
  }
  return false;
}

void frmTablas::cmbEvento_Click() {
  if (cmbEvento->currentIndex() < 0) return;
  cmbEvento->setToolTip(QString());
  const int codigo = cmbEvento->currentData().toInt();
  // Label and combo call each other: this leads to lblEvento_Click, and from there to
  // Seleccionar_Evento, which sets the combo to the index it already has. No signal follows, and
  // the chain ends there.
  Seleccionar_Label_Evento(codigo);
  cmdAgregar->setEnabled(true);
  Tabla = codigo + Registro::kPrimera_Tabla_Comentarios;
  Mostrar_Tipificacion();
  Label_Tabla->setText(QStringLiteral("Tabla: ") + Nombre_Tabla() + QStringLiteral(", Evento: ") +
                       cmbEvento->currentText());
}

void frmTablas::lblEvento_Click(int indice) {
  // For other tables the labels only indicate where the table applies, so a click on them is
  // ignored.
  if (!Comentarios_Seleccionados()) return;
  Limpiar_Labels_Evento();
  KVlabel* l = lblEvento[static_cast<size_t>(indice)];
  Resaltar_Label(l, true);
  // Setting the combo does the rest: its signal runs cmbEvento_Click, which sets Tabla and fills
  // the grid.
  Seleccionar_Evento(l->property("Tag").toString().toLong());
}

void frmTablas::Seleccionar_Evento(long codigo) {
  const int i = cmbEvento->findData(static_cast<int>(codigo));
  if (i < 0) vb::Raise(kError_Evento, QStringLiteral("no se encontró el evento"));
  cmbEvento->setCurrentIndex(i);
}

void frmTablas::Seleccionar_Label_Evento(long codigo) {
  for (int n = 0; n < static_cast<int>(lblEvento.size()); ++n) {
    if (lblEvento[static_cast<size_t>(n)]->property("Tag").toString().toLong() == codigo) {
      lblEvento_Click(n);
      return;
    }
  }
  // Raised before cmbEvento_Click sets Tabla, so the grid keeps the table it was showing.
  vb::Raise(kError_Evento, QStringLiteral("no se encontró el evento"));
}

// ---- The grid.

void frmTablas::Pintar_Fila(int fila, bool seleccionada) {
  FlexGrid& g = *Grilla_Tipificacion;
  // Row 0 is the header, and a remembered row may lie beyond the end after the grid has shrunk;
  // neither is painted.
  if (fila < 1 || fila >= g.Rows()) return;
  const bool fija = g.RowData(fila) != 0;
  const bool ocultos = Mostrar_Ocultos->isChecked();
  // Cell colours apply to the grid's current cell, so painting moves it. Callers hold
  // Llenando_Grilla or Procesando_Seleccion meanwhile and set the row again afterwards.
  g.setRow(fila);
  for (int c = kCol_Descripcion; c <= kCol_Codigo; ++c) {
    // A row losing the selection skips the cells the user cannot see: the code, and the Oculto
    // cell when that column is closed.
    if (!seleccionada && (c == kCol_Codigo || (c == kCol_Oculto && !ocultos))) continue;
    g.setCol(c);
    if (seleccionada) {
      g.setCellBackColor(fija ? kAzul_Oscuro : kResaltado);
      g.setCellForeColor(kTexto_Resaltado);
    } else {
      g.setCellBackColor(fija ? kFondo_Fija : controls::SystemColor::WindowBackground);
      g.setCellForeColor(c != kCol_Oculto ? controls::SystemColor::WindowText
                         : g.TextMatrix(fila, c) == QLatin1String("Si") ? kRojo_Oscuro
                                                                         : kVerde_Oscuro);
    }
  }
}

// Rebuilds the grid for Tabla from nothing and leaves no row selected. The step handed to Ejecutar
// starts by resetting rows, columns and flags, so it can be run again after stopping half way. If
// it does not succeed, the entities are opened again and the dialog closes, except during
// construction.
void frmTablas::Mostrar_Tipificacion() {
  FlexGrid& g = *Grilla_Tipificacion;
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    setCursor(Qt::WaitCursor);
    // The moves of row and column below would otherwise reach Procesar_Seleccion as if the user
    // had made them.
    Llenando_Grilla = true;
    g.setVisible(false);
    // 0 means that no row is selected; the commands that need an entry return at once on it.
    Fila_Anterior = 0;
    g.setRows(2);
    g.setCols(4);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.Clear();
    const int anchos[] = {2500, 1500, 800, 0};
    for (int c = 0; c < 4; ++c) g.setColWidth(c, anchos[c]);
    // The width follows the open columns: 2500 + 1500 = 4000 twips, 4800 with Oculto, and 240 more
    // when the vertical bar is needed.
    int ancho = anchos[0] + anchos[1];
    g.setRow(0);
    const bool ocultos = Mostrar_Ocultos->isChecked();
    if (ocultos) {
      ancho += g.ColWidth(kCol_Oculto);
      g.setFixedAlignment(kCol_Oculto, FlexGrid::flexAlignCenterCenter);
      g.setTextMatrix(0, kCol_Oculto, QStringLiteral("Oculto"));
      g.setLeft(3300 - Desplazamiento);
      g.setColAlignment(kCol_Oculto, FlexGrid::flexAlignCenterCenter);
    } else {
      g.setColWidth(kCol_Oculto, 0);
      g.setLeft(3700 - Desplazamiento);
    }
    g.setFixedAlignment(kCol_Descripcion, FlexGrid::flexAlignCenterCenter);
    g.setFixedAlignment(kCol_Abreviada, FlexGrid::flexAlignCenterCenter);
    g.setTextMatrix(0, kCol_Descripcion, QStringLiteral("Descripción"));
    g.setTextMatrix(0, kCol_Abreviada, QStringLiteral("Abreviada"));
    g.setColAlignment(kCol_Descripcion, FlexGrid::flexAlignLeftCenter);
    g.setColAlignment(kCol_Abreviada, FlexGrid::flexAlignCenterCenter);
    const std::vector<Registro::Tipificacion> filas = Registro::Leer_Tipificaciones(static_cast<qint16>(Tabla));
    // Nothing to list, or a comment table with no event chosen yet: the grid is disabled and keeps
    // its header alone.
    if ((Comentarios_Seleccionados() && cmbEvento->currentIndex() < 0) || filas.empty()) {
      g.setEnabled(false);
      g.setRows(1);
    } else {
      Cantidad_Tipificaciones = 0;
      g.setEnabled(true);
      int r = 1;
      for (const Registro::Tipificacion& t : filas) {
        // Hidden entries are listed only together with the column that marks them, so without it
        // the user sees just the usable ones.
        if (t.Oculta && !ocultos) continue;
        // Entries whose description starts with '*' are listed but not counted. With "*A", "B" and
        // "C" in the grid the count is 2.
        if (!t.Descripcion.startsWith(QLatin1Char('*'))) ++Cantidad_Tipificaciones;
        // The grid starts with two rows, so the first entry fits and the second one makes it grow
        // to three.
        if (g.Rows() < r + 1) g.setRows(r + 1);
        g.setTextMatrix(r, kCol_Descripcion, t.Descripcion);
        g.setTextMatrix(r, kCol_Abreviada, t.Abreviada);
        if (ocultos) g.setTextMatrix(r, kCol_Oculto, t.Oculta ? QStringLiteral("Si") : QStringLiteral("No"));
        g.setTextMatrix(r, kCol_Codigo, QString::number(t.Codigo));
        g.setRowData(r, t.Fija ? 1 : 0);
        Pintar_Fila(r, false);
        ++r;
      }
      // All the entries were hidden ones and got skipped; the blank row set up at the start is
      // taken away.
      if (r == 1) g.setRows(1);
      if (g.Rows() > kFilas_Sin_Barra) ancho += kBarra_Vertical;
    }
    g.setWidth(ancho);
    g.setLeftCol(0);
    g.setRow(0);
    g.setRowSel(0);
    g.setCol(kCol_Descripcion);
    // With the header and a single entry there is nothing to sort. After this the rows no longer
    // follow the order of filas, so an entry has to be looked up by its code column.
    if (g.Rows() > 2) g.setSort(FlexGrid::flexSortGenericAscending);
    g.setRow(0);
    Fila_Anterior = 0;
    g.setToolTip(Tabla_Fija() ? QString() : QStringLiteral("Para modificar, eliminar u ocultar seleccione una tipificación"));
    g.setVisible(true);
    g.setLeftCol(0);
    Llenando_Grilla = false;
    // No row is selected after a fill; Procesar_Seleccion enables again what the chosen entry
    // allows.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdEliminar, cmdModificar, cmdOcultar, cmdOcultar_Todos,
                                                      cmdMostrar_Todos})
      w->setEnabled(false);
    // With Oculto and the vertical bar the grid runs from 3300 to 3300 + 5040 = 8340, into the
    // buttons at 8290. It is moved back to 8200 - 5040 = 3160 so that it ends at the limit.
    if (g.Left() + g.Width() > kLimite_Derecho_Grilla) g.setLeft(kLimite_Derecho_Grilla - g.Width() - Desplazamiento);
    Medidas_Twips::setLeft(lblTablaFija, g.Left() + g.Width() + (ocultos ? 90 : 180));
    unsetCursor();
  });
  // Repeated outside the step, which may have stopped before its own reset; left true, the flag
  // would make the grid ignore any selection.
  Llenando_Grilla = false;
  if (!hecho) {
    unsetCursor();
    Registro::Proteger([] { CL_Rutinas::Abrir_Entidades(); });
    if (!cargando_) done(QDialog::Rejected);
  }
}

// Makes the grid's current row the selected entry: repaints the old and the new row, positions
// Rs_Tablas on the entry and stores its table, code and fixed mark for the commands. Buttons are
// then enabled by what the entry permits.
void frmTablas::Procesar_Seleccion() {
  FlexGrid& g = *Grilla_Tipificacion;
  g.setToolTip(QString());
  // The last test matters when several signals come for one move: the row is already processed and
  // need not be read again.
  if (g.Row() < 1 || Llenando_Grilla || uExportandoGrilla || g.Row() == Fila_Anterior) return;
  if (Tabla_Fija() && Cantidad_Tipificaciones == 0) return;
  const int fila = g.Row();
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    // Pintar_Fila moves the current cell, which would call this method again from inside itself.
    Procesando_Seleccion = true;
    if (Fila_Anterior != 0) Pintar_Fila(Fila_Anterior, false);
    Pintar_Fila(fila, true);
    g.setRow(fila);
    Fila_Anterior = fila;
    g.setCol(kCol_Descripcion);
    g.setLeftCol(0);
    // The entry is found by its table and code.
    const auto codigo = static_cast<qint16>(g.TextMatrix(fila, kCol_Codigo).toInt());
    // Must come before the three reads below, which take their values from the row where Rs_Tablas
    // now stands.
    Registro::Posicionar_Tipificacion(static_cast<qint16>(Tabla), codigo);
    Tabla_Seleccionada = CL_Rutinas::Campo_Integer(Rs_Tablas.Value(QStringLiteral("Tabla")));
    Código_Seleccionado = CL_Rutinas::Campo_Integer(Rs_Tablas.Value(QStringLiteral("Codigo")));
    fija_Seleccionada_ = CL_Rutinas::Campo_Booleano(Rs_Tablas.Value(QStringLiteral("Fija")));
    Fijar_Boton_Ocultar(Registro::Oculta_En_Tambo(static_cast<qint16>(Tabla_Seleccionada),
                                                  static_cast<qint16>(Código_Seleccionado)));
    cmdEliminar->setEnabled(!fija_Seleccionada_);
    cmdModificar->setEnabled(!fija_Seleccionada_);
    // Entries with a leading '*' can be neither hidden nor shown, whether for one farm or for all.
    if (g.TextMatrix(fila, kCol_Descripcion).startsWith(QLatin1Char('*'))) {
      cmdOcultar->setEnabled(false);
      cmdOcultar_Todos->setEnabled(false);
      cmdMostrar_Todos->setEnabled(false);
    } else {
      // Hiding for the current farm needs a farm; the two buttons for all farms do not.
      cmdOcultar->setEnabled(Hay_Tambos);
      cmdOcultar_Todos->setEnabled(true);
      cmdMostrar_Todos->setEnabled(true);
    }
    Procesando_Seleccion = false;
  });
  if (!hecho) {
    // Cleared before the refill, since the step may have stopped with it set. The refill also
    // drops the selection, so no command acts on an entry that could not be read.
    Procesando_Seleccion = false;
    Registro::Proteger([this] {
      CL_Rutinas::Abrir_Tabla(static_cast<qint16>(Tabla));
      Mostrar_Tipificacion();
    });
  }
}

// Sets the caption that cmdOcultar_Click later reads as the action to take, so caption and stored
// state must change together. For comment tables the tip names no farm.
void frmTablas::Fijar_Boton_Ocultar(bool oculta) {
  const bool comentarios = Tabla >= Registro::kPrimera_Tabla_Comentarios;
  const QString actual = QStringLiteral(" actual la tipificación seleccionada");
  if (oculta) {
    cmdOcultar->setCaption(QString::fromLatin1(kMostrar));
    cmdOcultar->setToolTipText(comentarios ? QStringLiteral("Muestra la tipificación seleccionada")
                                           : QStringLiteral("Muestra para el ") + MLenguaje::Tambo_Minuscula() + actual);
  } else {
    cmdOcultar->setCaption(QString::fromLatin1(kOcultar));
    cmdOcultar->setToolTipText(comentarios ? QStringLiteral("Oculta la tipificación seleccionada")
                                           : QStringLiteral("Oculta para el ") + MLenguaje::Tambo_Minuscula() + actual);
  }
}

bool frmTablas::Seleccionar_Codigo(int codigo) {
  FlexGrid& g = *Grilla_Tipificacion;
  for (int r = 1; r < g.Rows(); ++r) {
    if (g.TextMatrix(r, kCol_Codigo) == QString::number(codigo)) {
      // Moving the row is enough: the grid's signals run Procesar_Seleccion, so the entry ends up
      // selected as if clicked. A hidden entry is not found while hidden ones are left out of the
      // grid.
      g.setRow(r);
      return true;
    }
  }
  return false;
}

std::optional<qint16> frmTablas::Codigo_Elegido() const {
  const FlexGrid& g = *Grilla_Tipificacion;
  if (g.Row() < 1 || g.Row() >= g.Rows()) return std::nullopt;
  // A hidden entry is not handed to event entry as a choice. With the box unticked such entries
  // are not in the grid at all, so the test is needed only when it is ticked.
  if (Mostrar_Ocultos->isChecked() && g.TextMatrix(g.Row(), kCol_Oculto) == QLatin1String("Si")) return std::nullopt;
  return static_cast<qint16>(g.TextMatrix(g.Row(), kCol_Codigo).toInt());
}

void frmTablas::Mostrar_Ocultos_Click() {
  // During construction, before a table has been chosen, there is nothing to fill again.
  if (cargando_ && !isVisible() && Tabla == 0) return;
  const FlexGrid& g = *Grilla_Tipificacion;
  // Taken before the refill, which sets Fila_Anterior back to 0. The code is kept rather than the
  // row, since the same entry may land on another row; if it is hidden and now left out, nothing
  // is selected.
  const QString codigo = Fila_Anterior > 0 ? g.TextMatrix(Fila_Anterior, kCol_Codigo) : QString();
  Mostrar_Tipificacion();
  if (!codigo.isEmpty()) Seleccionar_Codigo(codigo.toInt());
}

// ---- Commands.

void frmTablas::Abrir_Editor() {
  setCursor(Qt::WaitCursor);
  {
    frmAM_Tipif_Tabla editor(*this);
    editor.exec();
  }
  unsetCursor();
  // Set whether or not the editor saved anything, so closing after a visit to it reloads the
  // lists.
  Hubo_Cambios2 = true;
}

void frmTablas::cmdAgregar_Click() {
  Procesando_Seleccion = true;
  Grilla_Tipificacion->setRow(0);
  Grilla_Tipificacion->setRowSel(0);
  Procesando_Seleccion = false;
  if (Numero_Lista() == kTabla_Tipo_Parto)
    vb::MsgBox(QStringLiteral("Al cargar un evento, cualquier dato que se cargue en Tipo de Parto que no sea 'Normal' o "
                              "'Sin inforamción' será considerado un problema de parto."),
               vb::vbInformation | vb::vbOKOnly);
  Modificando = false;
  Abrir_Editor();
}

void frmTablas::cmdModificar_Click() {
  // The buttons are already disabled in these cases; the test covers a direct call too.
  if (fija_Seleccionada_ || Fila_Anterior == 0) return;
  Modificando = true;
  Abrir_Editor();
}

// Runs one step on the data and tells the caller whether to go on. After a failure the table is
// opened and the grid filled again, so the selection is gone; callers return at once on false.
// Steps hand back results through variables they capture by reference.
bool frmTablas::Ejecutar_Cambio(const std::function<void()>& paso) {
  Funciones::Reintentos reintentos;
  if (reintentos.Ejecutar(paso)) return true;
  Registro::Proteger([this] {
    CL_Rutinas::Abrir_Tabla(static_cast<qint16>(Tabla));
    Mostrar_Tipificacion();
  });
  return false;
}

void frmTablas::Cambio_Hecho() {
  Mostrar_Tipificacion();
  Hubo_Cambios2 = true;
}

void frmTablas::cmdEliminar_Click() {
  if (fija_Seleccionada_ || Fila_Anterior == 0) return;
  // Copied at the start, so the check, the question and the deletion concern the same entry even
  // if the members change in between.
  const auto tabla = static_cast<qint16>(Tabla_Seleccionada);
  const auto codigo = static_cast<qint16>(Código_Seleccionado);
  const auto rechazar = [&] {
    // The advice to hide the entry is left out when it is hidden already.
    vb::MsgBox(Registro::Oculta_En_Tambo(tabla, codigo)
                   ? QStringLiteral("No se puede eliminar porque ha sido usado")
                   : QStringLiteral("No se puede eliminar porque ha sido usado, si no quiere que figure en las listas "
                                    "ocúltelo"),
               vb::vbExclamation | vb::vbOKOnly);
  };
  bool usada = false;
  QString descripcion, abreviada;
  // Use is checked before the question, so the user is not asked to confirm a deletion that would
  // then be refused. The texts for the question are read in the same step.
  if (!Ejecutar_Cambio([&] {
        Registro::Posicionar_Tipificacion(tabla, codigo);
        descripcion = CL_Rutinas::Campo_Texto(Rs_Tablas.Value(QStringLiteral("Descripcion")));
        abreviada = CL_Rutinas::Campo_Texto(Rs_Tablas.Value(QStringLiteral("Descrip_Abreviada")));
        usada = Registro::Tipificacion_Usada(tabla, codigo);
      }))
    return;
  if (usada) {
    rechazar();
    return;
  }
  if (vb::MsgBox(QStringLiteral("Confirma que desea eliminar ") + descripcion + QStringLiteral(" (") + abreviada +
                     QLatin1Char(')'),
                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1) != vb::vbYes)
    return;
  bool eliminada = false;
  if (!Ejecutar_Cambio([&] { eliminada = Registro::Eliminar_Tipificacion(tabla, codigo, Nombre_Tabla()); })) return;
  // An event entered meanwhile by another user now carries it.
  if (!eliminada) rechazar();
  // Reached after a refusal as well, so the grid is read again in both cases.
  Cambio_Hecho();
}

void frmTablas::cmdOcultar_Click() {
  // Sends the request to the right scope. Showing a comment, or hiding in a table above
  // kUltima_Tabla_Ocultar_En_Tambo, goes to the commands for all farms, which ask for
  // confirmation; the rest changes the current farm alone and asks nothing.
  const bool mostrar = cmdOcultar->Caption() == QLatin1String(kMostrar);
  if (mostrar && Tabla >= Registro::kPrimera_Tabla_Comentarios) {
    cmdMostrar_Todos_Click();
    return;
  }
  if (!mostrar && Tabla > Registro::kUltima_Tabla_Ocultar_En_Tambo) {
    cmdOcultar_Todos_Click();
    return;
  }
  if (!Hay_Tambos || Fila_Anterior == 0) return;
  const auto tabla = static_cast<qint16>(Tabla_Seleccionada);
  const auto codigo = static_cast<qint16>(Código_Seleccionado);
  if (Ejecutar_Cambio([&] {
        if (mostrar)
          Registro::Mostrar_En_Tambo(tabla, codigo, Nombre_Tabla());
        else
          Registro::Ocultar_En_Tambo(tabla, codigo, Nombre_Tabla());
      }))
    Cambio_Hecho();
}

void frmTablas::cmdOcultar_Todos_Click() { Cambiar_En_Todos(true); }
void frmTablas::cmdMostrar_Todos_Click() { Cambiar_En_Todos(false); }

// Works in three parts: read the entry's texts, ask, then make the change. The question lies
// between two separate calls of Ejecutar_Cambio, so repeating either step would not ask the user
// again.
void frmTablas::Cambiar_En_Todos(bool ocultar) {
  if (Fila_Anterior == 0) return;
  const auto tabla = static_cast<qint16>(Tabla_Seleccionada);
  const auto codigo = static_cast<qint16>(Código_Seleccionado);
  QString textos;
  if (!Ejecutar_Cambio([&] {
        Registro::Posicionar_Tipificacion(tabla, codigo);
        textos = CL_Rutinas::Campo_Texto(Rs_Tablas.Value(QStringLiteral("Descripcion"))) + QStringLiteral(" (") +
                 CL_Rutinas::Campo_Texto(Rs_Tablas.Value(QStringLiteral("Descrip_Abreviada"))) + QLatin1Char(')');
      }))
    return;
  const QString pregunta =
      !ocultar && Tabla >= Registro::kPrimera_Tabla_Comentarios
          ? QStringLiteral("¿Confirma que desea mostrar ") + textos + QLatin1Char('?')
          : (ocultar ? QStringLiteral("¿Confirma que desea ocultar ") : QStringLiteral("¿Confirma que desea mostrar ")) +
                textos + QStringLiteral(" para todos los ") + MLenguaje::Tambos_Minuscula() + QLatin1Char('?');
  if (vb::MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1) != vb::vbYes) return;
  if (!Ejecutar_Cambio([&] {
        if (ocultar)
          Registro::Ocultar_En_Todos(tabla, codigo, Nombre_Tabla());
        else
          Registro::Mostrar_En_Todos(tabla, codigo, Nombre_Tabla());
        // The shared result sets again on the current entity, producer and farm.
        CL_Rutinas::Abrir_Entidades();
        CL_Rutinas::Abrir_Productores();
        CL_Rutinas::Abrir_Tambos();
      }))
    return;
  // Has to follow the reopening above, since it compares tag_ with the farm that is current after
  // it.
  Verificar_Tambo();
  Cambio_Hecho();
}

void frmTablas::Verificar_Tambo() {
  // Opened without a farm, the window has none to lose.
  if (tag_ == QLatin1String(kTodos)) return;
  if (!Hay_Tambos) {
    vb::MsgBox(QStringLiteral("El ") + MLenguaje::Tambo_Minuscula() + QStringLiteral(" ha sido dado de baja por otro usuario"),
               vb::vbCritical | vb::vbOKOnly);
    setWindowTitle(QStringLiteral("TABLAS (Todos los ") + MLenguaje::Tambos_Minuscula() + QLatin1Char(')'));
    // Updated together with the title, so the same loss is not reported again after the next
    // change.
    tag_ = QString::fromLatin1(kTodos);
  } else if (Nombre_Tambo_Corriente != tag_) {
    vb::MsgBox(QStringLiteral("El ") + MLenguaje::Tambo_Minuscula() +
                   QStringLiteral(" fue cambiado porque ha sido dado de baja por otro usuario"),
               vb::vbCritical | vb::vbOKOnly);
    tag_ = Nombre_Tambo_Corriente;
    setWindowTitle(QStringLiteral("TABLAS (") + MLenguaje::Tambo_Mayuscula() + QStringLiteral(" Actual: ") + tag_ +
                   QLatin1Char(')'));
  }
  setProperty("Tag", tag_);
}

// The result code carries no meaning here: Elegir ignores it and reads the grid instead, so
// closing is also how event entry accepts the selected row.
void frmTablas::cmdCerrar_Click() { done(QDialog::Rejected); }

// ---- Keys and showing.

bool frmTablas::eventFilter(QObject* objeto, QEvent* evento) {
  // Lets through whatever is not a key press for a widget of this very window, such as keys typed
  // in another dialog opened over it.
  if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType() ||
      static_cast<QWidget*>(objeto)->window() != this)
    return QDialog::eventFilter(objeto, evento);
  const auto* tecla = static_cast<QKeyEvent*>(evento);
  const int codigo = controls::KeyCode(*tecla);
  const int shift = controls::ShiftCode(tecla->modifiers());
  if (codigo == kTecla_Escape) {
    Registro::Proteger([this] { cmdCerrar_Click(); });
    return true;
  }
  if (codigo == kTecla_Enter && objeto == List_Tablas) {
    // Enter on the list goes on to the next thing to choose: the event when its combo is on
    // screen, otherwise an entry in the grid.
    if (Comentarios_Seleccionados() && cmbEvento->isVisible())
      cmbEvento->setFocus();
    else
      Grilla_Tipificacion->setFocus();
    return true;
  }
  const bool flecha = (codigo == kTecla_Arriba || codigo == kTecla_Abajo) && objeto != List_Tablas;
  if (flecha || (codigo == kTecla_S && shift == kShift_Alt)) {
    FlexGrid& g = *Grilla_Tipificacion;
    // Applies while the grid is still on its header; once a row is current the arrows keep their
    // normal effect.
    if (g.isEnabled() && g.Row() == 0 && g.Rows() > 1) {
      Registro::Proteger([&] { g.setRow(1); });
      g.setFocus();
      // The arrow is used up, or it would move the grid on from row 1 at once. Alt+S passes on,
      // being also the access key of Mostrar_Ocultos.
      return flecha;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmTablas::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done at each showing, so that widgets created since the last one are covered too; taking the
  // filter off first keeps it installed once per widget.
  for (QWidget* w : findChildren<QWidget*>()) {
    w->removeEventFilter(this);
    w->installEventFilter(this);
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Closing.

void frmTablas::done(int resultado) {
  // Elegir clears Hubo_Cambios2 after each use, so the need to rebuild the data object is kept in
  // this second flag until the window is unloaded.
  if (Hubo_Cambios2) Cambios_Pendientes = true;
  // Opened from event entry a close only hides the window.
  if (!Desde_frmCarga_Eventos) Descarga();
  QDialog::done(resultado);
}

// The final close for the window that event entry keeps hidden. It calls QDialog::done directly
// when the window is still showing and then unloads it once, whatever its mode.
void frmTablas::Descargar() {
  if (Hubo_Cambios2) Cambios_Pendientes = true;
  if (isVisible()) QDialog::done(QDialog::Rejected);
  Descarga();
}

void frmTablas::Descarga() {
  // Both done and Descargar lead here, and the reload must not be repeated.
  if (descargada_) return;
  descargada_ = true;
  if (!Cambios_Pendientes) return;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Registro::Proteger([this] {
    // After event entry this is usually false, Elegir having already reloaded the lists it uses;
    // then only the data object is built again.
    if (Hubo_Cambios2) {
      CL_Rutinas::Cargar_Tipificaciones(true);
      CL_Rutinas::Cargar_Tablas_Comentarios(true);
      CL_Rutinas::Marcar_Tipificaciones_Ocultas();
    }
    CL_Rutinas::Crear_Objeto_Datos();
  });
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Event entry.

frmTablas::Eleccion frmTablas::Elegir(bool comentarios) {
  // Blocks until the window is closed. The hidden window keeps its grid, so the selected row can
  // still be read further down.
  exec();
  Eleccion eleccion;
  eleccion.Hubo_Cambios = Hubo_Cambios2;
  if (Hubo_Cambios2) {
    Registro::Proteger([comentarios] {
      // Reloads just the kind of list the caller works with, and marks the hidden entries after
      // loading, as Descarga does.
      if (comentarios)
        CL_Rutinas::Cargar_Tablas_Comentarios(true);
      else
        CL_Rutinas::Cargar_Tipificaciones(true);
      CL_Rutinas::Marcar_Tipificaciones_Ocultas();
    });
    // Makes the next use report its own changes only; done has already noted these in
    // Cambios_Pendientes.
    Hubo_Cambios2 = false;
  }
  eleccion.Codigo = Codigo_Elegido();
  return eleccion;
}

// Positions the window before it is shown. A code that is not in the grid, for instance a hidden
// one with the box unticked, leaves no row selected, and closing then returns no code unless the
// user picks one.
frmTablas::Eleccion frmTablas::Elegir_Tipificacion(int numero, std::optional<qint16> codigo) {
  Registro::Proteger([&] {
    Seleccionar_Tabla(numero);
    if (codigo) Seleccionar_Codigo(*codigo);
  });
  return Elegir(false);
}

frmTablas::Eleccion frmTablas::Elegir_Comentario(int codEvento, std::optional<qint16> codigo) {
  Registro::Proteger([&] {
    // The comments row has to be current before the event is set: lblEvento_Click does nothing
    // until List_Tablas_Click has marked the list as showing comments.
    const QList<QListWidgetItem*> items = List_Tablas->findItems(QString::fromLatin1(kComentarios), Qt::MatchExactly);
    if (!items.isEmpty()) {
      if (List_Tablas->currentItem() == items.first())
        List_Tablas_Click();
      else
        List_Tablas->setCurrentItem(items.first());
    }
    Seleccionar_Evento(codEvento);
    // The caller has fixed the event, so the user is not offered another one.
    cmbEvento->setVisible(false);
    Label_Evento->setVisible(false);
    if (codigo) Seleccionar_Codigo(*codigo);
  });
  return Elegir(true);
}
