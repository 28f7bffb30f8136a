/*
 * Builds and runs the dialog in which events of an animal are entered: a list of event types, the
 * animal, date and bull, the tables and people that go with the event, and a history grid. The
 * constructor creates the controls, connects them, installs the event filter and then runs Cargar,
 * each step needing the one before. Keys go through eventFilter to Tecla_Ventana, and field exits
 * through check_ to the LostFocus handlers; Omitir_Validacion marks the exits that need no check.
 * Descargar does its work once, whether a close or the destructor calls it.
 */
#include "corvanel/herd/frmCarga_Eventos.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <utility>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/focus_check.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/dao/network_wait.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/selectores_carga_eventos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmConf_Carga_Eventos.h"
#include "corvanel/herd/frmEventos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/shared/frmAux.h"

using namespace Medidas_Twips;

namespace {

QString L(const char* texto) { return QString::fromUtf8(texto); }

// A caption 255 twips high, 17 pixels at 96 dots per inch, set against the right edge by default
// so that it ends next to its field.
QLabel* Rotulo(QWidget* padre, const QString& nombre, const QString& texto, double left, double top, double ancho,
               Qt::Alignment alineacion = Qt::AlignRight | Qt::AlignVCenter) {
  QLabel* e = Medidas_Twips::Etiqueta(padre, nombre, texto, left, top, ancho, 255);
  e->setAlignment(alineacion);
  return e;
}

// An engraved twin: the same caption one pixel right and below, in the 3-D
// highlight colour, shown while its caption is disabled.
QLabel* Gemela(QLabel* rotulo, const QString& nombre) {
  // Text, place and alignment are copied at the moment of the call; a caption moved or reworded
  // afterwards does not carry its twin along.
  auto* g = new QLabel(rotulo->text(), rotulo->parentWidget());
  g->setObjectName(nombre);
  g->setGeometry(rotulo->geometry().translated(1, 1));
  g->setAlignment(rotulo->alignment());
  QPalette p = g->palette();
  p.setColor(QPalette::WindowText, p.color(QPalette::Light));
  g->setPalette(p);
  g->hide();
  // Behind its caption, so that the caption's own letters cover it and the highlight shows at
  // their lower right edge.
  g->lower();
  return g;
}

QCheckBox* Caja_Mantener(QWidget* padre, const QString& nombre, const QString& ayuda, double left, double top) {
  auto* c = Medidas_Twips::Control<QCheckBox>(padre, nombre, left, top, 300, 255);
  c->setToolTip(ayuda);
  return c;
}

QComboBox* Lista(QWidget* padre, const QString& nombre, double left, double top, double ancho) {
  auto* l = Medidas_Twips::Control<QComboBox>(padre, nombre, left, top, ancho, 315);
  l->setMaxVisibleItems(12);
  return l;
}

Corvanelo::CommandButton* Boton_Chico(QWidget* padre, const QString& nombre, const QString& ayuda, double left,
                                      double top) {
  auto* b = Medidas_Twips::Boton(padre, nombre, QStringLiteral("..."), left, top, 300, 300);
  b->setToolTipText(ayuda);
  return b;
}

QWidget* Linea(QWidget* padre, const QString& nombre, double left, double top, double ancho) {
  auto* f = new QFrame(padre);
  f->setObjectName(nombre);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  Ubicar(f, left, top, ancho, 30);
  return f;
}

// Window size in twips without the history, 590 by 428 pixels at 96 dots per inch.
// Aplicar_Configuracion returns to it through Ancho_Inicial and Alto_Inicial.
constexpr double kAncho = 8850;
constexpr double kAlto = 6420;

}  // namespace

// ---- Construction.

frmCarga_Eventos::frmCarga_Eventos(bool desdeEventos, bool desdeProduccion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Desde_frmEventos(desdeEventos),
      Desde_frmCarga_Produccion(desdeProduccion) {
  setObjectName(QStringLiteral("frmCarga_Eventos"));
  setWindowTitle(QStringLiteral("CARGA DE EVENTOS"));
  check_ = new controls::FocusCheck(this);
  Crear_Controles();
  Conectar();
  // After the controls are made and before Cargar: a widget created later would not pass its keys
  // and focus through eventFilter.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  Cargar();
}

frmCarga_Eventos::~frmCarga_Eventos() {
  // For a window destroyed without a real close, as closeEvent may merely hide it when another
  // window opened it.
  if (!descargada_) Descargar();
}

// Finds a control by the object name given in Crear_Controles or Crear_Principal; null when there
// is none with that name.
QWidget* frmCarga_Eventos::Control(const QString& nombre) const { return findChild<QWidget*>(nombre); }

void frmCarga_Eventos::Crear_Controles() {
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  txtEvento = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtEvento"), 120, 120, 1500, 285);
  txtEvento->setText(QStringLiteral("Evento:"));
  // A read-only box rather than a label, so it can receive the focus; eventFilter then passes it
  // on.
  txtEvento->setReadOnly(true);
  txtEvento->setFrame(false);
  // As wide as the room left of the animal's captions allows, so that the
  // longest event name shows whole.
  lstEvento = Medidas_Twips::Control<QListWidget>(this, QStringLiteral("lstEvento"), 60, 420, 1680, 4100);
  lstEvento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lblFecha_Del_Dia = Rotulo(this, QStringLiteral("lblFecha_Del_Dia"), L("Fecha del día:"), 120, 4620, 1500,
                            Qt::AlignCenter);
  Label_Fecha = Rotulo(this, QStringLiteral("Label_Fecha"), QStringLiteral("Fecha"), 420, 4900, 900, Qt::AlignCenter);
  Label_Fecha->setFrameShape(QFrame::Panel);
  Label_Fecha->setFrameShadow(QFrame::Sunken);
  // One shot per start: 200 ms after an activation it lets Timer_Foco_Timer note the focused box.
  Timer_Foco = new QTimer(this);
  Timer_Foco->setInterval(200);
  Timer_Foco->setSingleShot(true);

  // The animal, date and bull.
  Contenedor_Animal = new QWidget(this);
  Contenedor_Animal->setObjectName(QStringLiteral("Contenedor_Animal"));
  Ubicar(Contenedor_Animal, 1700, 120, 3700, 1300);
  lstEvento->raise();  // over the container's empty left edge
  QWidget* a = Contenedor_Animal;
  lblRP = Rotulo(a, QStringLiteral("lblRP"), QStringLiteral("R&P:"), 0, 60, 1550);
  RP = Medidas_Twips::Control<QLineEdit>(a, QStringLiteral("RP"), 1600, 0, 750, 315);
  RP->setMaxLength(5);
  lblRP->setBuddy(RP);
  Seleccionar_Animal = Boton_Chico(a, QStringLiteral("Seleccionar_Animal"), QStringLiteral("Seleccionar Animal (F6)"),
                                   2400, 0);
  chkM_RP = Caja_Mantener(a, QStringLiteral("chkM_RP"), QStringLiteral("Mantener el RP"), 2790, 30);
  lblFecha_Evento = Rotulo(a, QStringLiteral("lblFecha_Evento"), QStringLiteral("&Fecha del Evento:"), 0, 480, 1550);
  txtFecha_Evento = Medidas_Twips::Control<controls::MaskedDateBox>(a, QStringLiteral("txtFecha_Evento"), 1600, 420,
                                                                     950, 315);
  lblFecha_Evento->setBuddy(txtFecha_Evento);
  chkM_Fecha_Evento = Caja_Mantener(a, QStringLiteral("chkM_Fecha_Evento"), QStringLiteral("Mantener la fecha"), 2600,
                                    450);
  lblHBA_Toro = Rotulo(a, QStringLiteral("lblHBA_Toro"), QStringLiteral("&HBA Toro:"), 0, 900, 1550);
  HBA_Toro = Medidas_Twips::Control<QLineEdit>(a, QStringLiteral("HBA_Toro"), 1600, 840, 900, 315);
  HBA_Toro->setMaxLength(15);
  // Both lists lie where HBA_Toro is and start hidden. Aplicar_Configuracion points cmbHba_Toro at
  // one of them: the closed second list for natural service, otherwise the editable first.
  cmbcomboHba_Toro1 = Lista(a, QStringLiteral("cmbcomboHba_Toro1"), 1600, 840, 1200);
  cmbcomboHba_Toro1->setEditable(true);
  // A name typed by the user stays in the edit part and is not added to the list.
  cmbcomboHba_Toro1->setInsertPolicy(QComboBox::NoInsert);
  cmbcomboHba_Toro2 = Lista(a, QStringLiteral("cmbcomboHba_Toro2"), 1600, 840, 1200);
  cmbcomboHba_Toro1->hide();
  cmbcomboHba_Toro2->hide();
  lblHBA_Toro->setBuddy(HBA_Toro);
  picSeleccionar_Toro = new QWidget(a);
  picSeleccionar_Toro->setObjectName(QStringLiteral("picSeleccionar_Toro"));
  Ubicar(picSeleccionar_Toro, 2550, 840, 330, 330);
  Seleccionar_Toro = Boton_Chico(picSeleccionar_Toro, QStringLiteral("Seleccionar_Toro"),
                                 QStringLiteral("Seleccionar Toro (F7)"), 0, 0);
  chkM_HBA_Toro = Caja_Mantener(a, QStringLiteral("chkM_HBA_Toro"), QStringLiteral("Mantener el HBA"), 2940, 870);
  lblApodo = Rotulo(a, QStringLiteral("lblApodo"), QString(), 1600, 1170, 1900, Qt::AlignLeft | Qt::AlignVCenter);
  if (!Usar_HBA) {
    lblHBA_Toro->setText(QStringLiteral("&Toro:"));
    chkM_HBA_Toro->setToolTip(QStringLiteral("Mantener el valor"));
  }

  // The history.
  lblHistoria = Rotulo(this, QStringLiteral("lblHistoria"), QStringLiteral("H i s t o r i a"), 5400, 60, 4100,
                       Qt::AlignCenter);
  Contenedor_Historia = new QWidget(this);
  Contenedor_Historia->setObjectName(QStringLiteral("Contenedor_Historia"));
  Ubicar(Contenedor_Historia, 5400, 330, 4130, 1740);
  Grilla_Historia = Medidas_Twips::Control<controls::FlexGrid>(Contenedor_Historia, QStringLiteral("Grilla_Historia"),
                                                               0, 0, 4130, 1350);
  chkModificar = Control_Con_Texto<QCheckBox>(Contenedor_Historia, QStringLiteral("chkModificar"),
                                              QStringLiteral("Mo&dificar"), 0, 1420, 1150, 285);
  chkModificar->setToolTip(QStringLiteral("Pulse para modicar un evento anterior"));
  chkModificar->hide();
  Barra_Estado = new QStatusBar(Contenedor_Historia);
  Barra_Estado->setObjectName(QStringLiteral("Barra_Estado"));
  Barra_Estado->setSizeGripEnabled(false);
  Ubicar(Barra_Estado, 1200, 1400, 1500, 315);
  Barra_Estado->hide();
  cmdMas_Datos = Medidas_Twips::Boton(Contenedor_Historia, QStringLiteral("cmdMas_Datos"), QStringLiteral("&Más Datos"),
                                      2800, 1380, 1300, 345);
  cmdMas_Datos->setEnabled(false);

  Crear_Principal();

  cmdCerrar = Medidas_Twips::Boton(this, QStringLiteral("cmdCerrar"), QStringLiteral("Salir"), 7700, 6240, 1300, 360);
  cmdCerrar->setToolTipText(QStringLiteral("Salir de Carga"));
}

// The rows are worked out from one another in twips. The five tables start at 300 and go down by
// 390 to 1860, the comment lies at 2310, the person in charge at 2700, the inseminator at 3090 and
// the buttons at 3540. A sixth table row would push the inseminator into the buttons.
void frmCarga_Eventos::Crear_Principal() {
  Contenedor_Principal = new QWidget(this);
  Contenedor_Principal->setObjectName(QStringLiteral("Contenedor_Principal"));
  Ubicar(Contenedor_Principal, 1700, 2100, 7800, 4050);
  QWidget* p = Contenedor_Principal;
  lblEvento = Rotulo(p, QStringLiteral("lblEvento"), QStringLiteral("Evento: "), 0, 0, 4000,
                     Qt::AlignLeft | Qt::AlignVCenter);
  lblEvento->hide();
  constexpr double kFila = 390;
  for (int i = 0; i < 5; ++i) {
    const double top = 300 + i * kFila;
    lblTabla[i] = Rotulo(p, QStringLiteral("lblTabla(%1)").arg(i), QStringLiteral("Tabla %1:").arg(i + 1), 0, top + 30,
                         2150);
    // The twin does not follow the caption's state by itself: whoever enables or disables the
    // caption has to hide or show the twin, as Habilitar_Responsable does for the person in
    // charge.
    lblTabla2[i] = Gemela(lblTabla[i], QStringLiteral("lblTabla2(%1)").arg(i));
    cmbTabla[i] = Lista(p, QStringLiteral("cmbTabla(%1)").arg(i), 2200, top, 2600);
    lblTabla[i]->setBuddy(cmbTabla[i]);
    chkM_Tabla[i] = Caja_Mantener(p, QStringLiteral("chkM_Tabla(%1)").arg(i), L("Mantener selección de tabla"), 4850,
                                  top + 30);
    cmdEditarTabla[i] = Boton_Chico(p, QStringLiteral("cmdEditarTabla(%1)").arg(i), QStringLiteral("Editar tabla"), 5190,
                                    top);
  }
  const double topC = 300 + 5 * kFila + 60;
  Line1[0] = Linea(p, QStringLiteral("Line1(0)"), 0, topC - 45, 5400);
  Line1[1] = Linea(p, QStringLiteral("Line1(1)"), 0, topC - 30, 5400);
  lblTablaComentarios = Rotulo(p, QStringLiteral("lblTablaComentarios"), QStringLiteral("Comentario:"), 0, topC + 30,
                               2150);
  lblTablaComentarios2 = Gemela(lblTablaComentarios, QStringLiteral("lblTablaComentarios2"));
  cmbTablaComentarios = Lista(p, QStringLiteral("cmbTablaComentarios"), 2200, topC, 2600);
  chkM_TablaComentarios = Caja_Mantener(p, QStringLiteral("chkM_TablaComentarios"), QStringLiteral("Mantener comentario"),
                                        4850, topC + 30);
  cmdEditarTablaComentarios = Boton_Chico(p, QStringLiteral("cmdEditarTablaComentarios"), QStringLiteral("Editar tabla"),
                                          5190, topC);
  const double topR = topC + kFila;
  Line2[0] = Linea(p, QStringLiteral("Line2(0)"), 0, topR - 45, 5400);
  Line2[1] = Linea(p, QStringLiteral("Line2(1)"), 0, topR - 30, 5400);
  lblSeleccionResponsable = Rotulo(p, QStringLiteral("lblSeleccionResponsable"), QStringLiteral("Responsable:"), 0,
                                   topR + 30, 2150);
  lblSeleccionResponsable2 = Gemela(lblSeleccionResponsable, QStringLiteral("lblSeleccionResponsable2"));
  cmbSeleccionResponsable = Lista(p, QStringLiteral("cmbSeleccionResponsable"), 2200, topR, 2600);
  chkM_SeleccionResponsable = Caja_Mantener(p, QStringLiteral("chkM_SeleccionResponsable"),
                                            L("Mantener responsable de la acción"), 4850, topR + 30);
  cmdEditarResponsables = Boton_Chico(p, QStringLiteral("cmdEditarResponsables"),
                                      QStringLiteral("Editar responsables de acciones"), 5190, topR);
  const double topI = topR + kFila;
  lblSeleccionInseminador = Rotulo(p, QStringLiteral("lblSeleccionInseminador"), QStringLiteral("Inseminador:"), 0,
                                   topI + 30, 2150);
  cmbSeleccionInseminador = Lista(p, QStringLiteral("cmbSeleccionInseminador"), 2200, topI, 2600);
  chkM_SeleccionInseminador = Caja_Mantener(p, QStringLiteral("chkM_SeleccionInseminador"),
                                            L("Mantener selección de inseminador"), 4850, topI + 30);
  cmdEditarInseminadores = Boton_Chico(p, QStringLiteral("cmdEditarInseminadores"), QStringLiteral("Editar inseminadores"),
                                       5190, topI);
  lblSeleccionResponsable->setBuddy(cmbSeleccionResponsable);
  lblTablaComentarios->setBuddy(cmbTablaComentarios);
  lblSeleccionInseminador->setBuddy(cmbSeleccionInseminador);
  for (QWidget* w : std::initializer_list<QWidget*>{lblSeleccionInseminador, cmbSeleccionInseminador,
                                                     chkM_SeleccionInseminador, cmdEditarInseminadores})
    w->hide();

  for (int i = 0; i < 2; ++i) {
    const double top = 300 + i * kFila;
    // Captions sit at even indexes and their twins at the odd ones after them: RP_Cria[1] has its
    // caption in lblRP_Cria[2] and the twin in lblRP_Cria[3].
    lblRP_Cria[2 * i] = Rotulo(p, QStringLiteral("lblRP_Cria(%1)").arg(2 * i), L("&RP Cría:"), 5500, top + 30, 1100);
    lblRP_Cria[2 * i + 1] = Gemela(lblRP_Cria[2 * i], QStringLiteral("lblRP_Cria(%1)").arg(2 * i + 1));
    RP_Cria[i] = Medidas_Twips::Control<QLineEdit>(p, QStringLiteral("RP_Cria(%1)").arg(i), 6650, top, 800, 315);
    RP_Cria[i]->setMaxLength(5);
    lblRP_Cria[2 * i]->setBuddy(RP_Cria[i]);
    RP_Cria[i]->hide();
    lblRP_Cria[2 * i]->hide();
  }
  for (int i = 0; i < 2; ++i) {
    // The same words twice, 20 twips apart, with the second in dark red over the first, which
    // reads as a shadow.
    lblModificacion[i] = Rotulo(p, QStringLiteral("lblModificacion(%1)").arg(i), L("Modificación de evento"), 5500,
                                1300 + i * 20, 2200, Qt::AlignCenter);
    QFont f = lblModificacion[i]->font();
    f.setBold(true);
    lblModificacion[i]->setFont(f);
    lblModificacion[i]->hide();
  }
  QPalette rojo = lblModificacion[1]->palette();
  rojo.setColor(QPalette::WindowText, Qt::darkRed);
  lblModificacion[1]->setPalette(rojo);

  const double topB = 3540;
  cmdAceptar = Medidas_Twips::Boton(p, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 0, topB, 1150, 380);
  cmdBorrar = Medidas_Twips::Boton(p, QStringLiteral("cmdBorrar"), QStringLiteral("&Borrar Datos"), 1250, topB, 1250, 380);
  cmdEliminar = Medidas_Twips::Boton(p, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), 2600, topB, 1150, 380);
  cmdEliminar->hide();
  cmdConfiguracion = Medidas_Twips::Boton(p, QStringLiteral("cmdConfiguracion"), QStringLiteral("Con&figuración..."),
                                          3850, topB, 1400, 380);
  cmdConfiguracion->setToolTipText(QStringLiteral("Configurar parámetros sobre la funcionalidad de la pantalla"));
  cmdGeneralAnimales = Medidas_Twips::Boton(p, QStringLiteral("cmdGeneralAnimales"), QStringLiteral("&General Animales"),
                                            5350, topB, 1500, 380);
  cmdGeneralAnimales->setToolTipText(QStringLiteral("Va directo a la pantalla de 'Animales'"));
  // Stays disabled until Habilitar_Aceptar finds an animal, a date and an event type.
  cmdAceptar->setEnabled(false);
}

// The boxes that Conectar and Aplicar_Configuracion go through in a loop. chkM_RP is not among
// them, so both handle it separately.
std::vector<QCheckBox*> frmCarga_Eventos::Cajas_Mantener() const {
  std::vector<QCheckBox*> c{chkM_Fecha_Evento, chkM_HBA_Toro};
  for (QCheckBox* t : chkM_Tabla) c.push_back(t);
  c.push_back(chkM_TablaComentarios);
  c.push_back(chkM_SeleccionResponsable);
  c.push_back(chkM_SeleccionInseminador);
  return c;
}

bool frmCarga_Eventos::Modo_Stock() const { return Tambo_Stock_Semen; }
bool frmCarga_Eventos::Modo_Natural() const { return Tambo_Servicio_Natural; }

// ---- Signals to handlers.

void frmCarga_Eventos::Conectar() {
  using B = Corvanelo::CommandButton;
  // currentRowChanged comes for mouse, keys and code alike; code that must not start
  // lstEvento_Click blocks the signals, as Cargar_Lista_Eventos does.
  connect(lstEvento, &QListWidget::currentRowChanged, this, [this] { lstEvento_Click(); });
  for (int i = 0; i < 5; ++i) {
    // Also runs when a list is emptied by setCurrentIndex(-1), so cmbTabla_Click has to cope with
    // no selection.
    connect(cmbTabla[i], &QComboBox::currentIndexChanged, this, [this, i] {
      cmbTabla_Click(i);
    });
    connect(cmdEditarTabla[i], &B::Click, this, [this, i] { cmdEditarTabla_Click(i); });
  }
  connect(cmbTablaComentarios, &QComboBox::currentIndexChanged, this, [this] {
    cmbTablaComentarios_Click();
  });
  connect(cmbSeleccionResponsable, &QComboBox::currentIndexChanged, this, [this] {
    cmbSeleccionResponsable_Click();
  });
  connect(cmbSeleccionInseminador, &QComboBox::currentIndexChanged, this, [this] {
    cmbSeleccionInseminador_Click();
  });
  for (QCheckBox* c : Cajas_Mantener()) connect(c, &QCheckBox::toggled, this, [this, c] { chkM_Click(c); });
  connect(chkM_RP, &QCheckBox::toggled, this, [this] { chkM_Click(chkM_RP); });
  connect(RP, &QLineEdit::textChanged, this, [this] { RP_Change(); });
  connect(txtFecha_Evento, &QLineEdit::textChanged, this, [this] { Habilitar_Aceptar(); });
  connect(txtFecha_Evento, &controls::MaskedDateBox::KeyPress, this, [this](short& k) {
    // 13 is Enter. Setting k to 0 tells the date box that the key is used up.
    if (k == 13) {
      Pasar_Foco();
      k = 0;
    }
  });
  connect(HBA_Toro, &QLineEdit::textChanged, this, [this] { HBA_Toro_Change(); });
  for (QLineEdit* c : RP_Cria) connect(c, &QLineEdit::textChanged, this, [this] { Habilitar_Aceptar(); });
  for (QComboBox* c : {cmbcomboHba_Toro1, cmbcomboHba_Toro2}) {
    // Both lists are connected once, while cmbHba_Toro is set later from the settings; the
    // comparison ignores the list not in use. Choosing an entry and typing a text arrive by
    // separate signals.
    connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
      if (c == cmbHba_Toro) cmbHba_Toro_Change();
    });
    connect(c, &QComboBox::editTextChanged, this, [this, c] {
      if (c == cmbHba_Toro) cmbHba_Toro_Change();
    });
  }
  for (QWidget* w : std::initializer_list<QWidget*>{RP, txtFecha_Evento, HBA_Toro, cmbcomboHba_Toro1,
                                                     cmbcomboHba_Toro2, lstEvento, RP_Cria[0], RP_Cria[1]})
    check_->Watch(w);
  connect(check_, &controls::FocusCheck::LostFocus, this, [this](QWidget* w) {
    if (w == RP) RP_LostFocus();
    else if (w == txtFecha_Evento) txtFecha_Evento_LostFocus();
    else if (w == HBA_Toro) HBA_Toro_LostFocus();
    else if (w == lstEvento) lstEvento_LostFocus();
    else if (w == cmbHba_Toro) cmbHba_Toro_LostFocus();
    else if (w == RP_Cria[0]) RP_Cria_LostFocus(0);
    else if (w == RP_Cria[1]) RP_Cria_LostFocus(1);
  });
  connect(Grilla_Historia, &controls::FlexGrid::RowColChange, this, [this] {
    // Filling the grid or showing an event moves the current cell from code; those moves must not
    // count as a choice of the user.
    if (!Mostrando_Evento && !Llenando_Historia) Grilla_Historia_SelChange();
  });
  connect(Grilla_Historia, &controls::FlexGrid::SelChange, this, [this] { Grilla_Historia_SelChange(); });
  connect(chkModificar, &QCheckBox::toggled, this, [this] { chkModificar_Click(); });
  connect(Seleccionar_Animal, &B::Click, this, [this] { Seleccionar_Animal_Click(); });
  connect(Seleccionar_Animal, &B::MouseDown, this, [this] { Presionado_Seleccionar_Animal = true; });
  connect(Seleccionar_Toro, &B::Click, this, [this] { Seleccionar_Toro_Click(); });
  connect(cmdMas_Datos, &B::Click, this, [this] { cmdMas_Datos_Click(); });
  connect(cmdGeneralAnimales, &B::Click, this, [this] { cmdGeneralAnimales_Click(); });
  connect(cmdEditarResponsables, &B::Click, this, [this] { cmdEditarResponsables_Click(); });
  connect(cmdEditarInseminadores, &B::Click, this, [this] { cmdEditarInseminadores_Click(); });
  connect(cmdEditarTablaComentarios, &B::Click, this, [this] { cmdEditarTablaComentarios_Click(); });
  connect(cmdAceptar, &B::MouseDown, this, [this] { Presionado_Aceptar = true; });
  connect(cmdAceptar, &B::LostFocus, this, [this] { Presionado_Aceptar = false; });
  connect(cmdAceptar, &B::Click, this, [this] {
    // A set Guardado_Por_Toro uses up one click without saving and is dropped, so the next click
    // reaches cmdAceptar_Click.
    if (Guardado_Por_Toro) {
      Guardado_Por_Toro = false;
      return;
    }
    cmdAceptar_Click();
  });
  connect(cmdEliminar, &B::Click, this, [this] { cmdEliminar_Click(); });
  connect(cmdBorrar, &B::Click, this, [this] { cmdBorrar_Click(); });
  connect(cmdConfiguracion, &B::Click, this, [this] { cmdConfiguracion_Click(); });
  connect(cmdCerrar, &B::Click, this, [this] { cmdCerrar_Click(); });
  // The commands that need no check of the field being left.
  for (B* b : {cmdBorrar, cmdConfiguracion, cmdGeneralAnimales, cmdMas_Datos}) {
    // GotFocus covers arrival by keyboard and MouseDown the press itself. LostFocus restores the
    // checks, so the flag does not stay up for the next field.
    connect(b, &B::GotFocus, this, [this] { Omitir_Validacion = true; });
    connect(b, &B::MouseDown, this, [this] { Omitir_Validacion = true; });
    connect(b, &B::LostFocus, this, [this] { Omitir_Validacion = false; });
  }
  connect(cmdCerrar, &B::MouseDown, this, [this] { Omitir_Validacion = true; });
  for (auto* b : {Seleccionar_Toro}) {
    auto marcar = [this] {
      // Going from RP to the bull selection keeps the check of the RP; coming from another box it
      // is skipped.
      if (Control_Foco != RP) Omitir_Validacion = true;
    };
    connect(b, &B::GotFocus, this, marcar);
    connect(b, &B::MouseDown, this, marcar);
    connect(b, &B::LostFocus, this, [this] { Omitir_Validacion = false; });
  }
  connect(Timer_Foco, &QTimer::timeout, this, [this] { Timer_Foco_Timer(); });
}

// ---- Load.

void frmCarga_Eventos::Cargar() {
  // Runs from the constructor, and its order counts: the settings are read before
  // Aplicar_Configuracion uses them, the semen stock is opened before the list of bulls is filled
  // from it, and the first lstEvento_Click comes after the layout.
  Ancho_Inicial = kAncho;
  Alto_Inicial = kAlto;
  Primera_Activacion = true;
  Llenando_Historia = Modificando_Evento = Omitir_Validacion = false;
  Lista_En_Click = -1;
  Texto_Evento_Desde_Animal = false;
  const int tipos = Tipos_Evento().Cantidad();
  // Six remembered positions per event type, with -1 for none. There is one row more than types:
  // 12 types give indexes 0 to 12.
  std::array<int, 6> menos{-1, -1, -1, -1, -1, -1};
  Posiciones_Mantenidas.assign(static_cast<size_t>(tipos) + 1, menos);
  Mantener_Por_Evento.assign(static_cast<size_t>(tipos) + 1, std::array<int, 6>{});
  Animales_Modificados = QStringList{QString()};
  CL_Rutinas::Abrir_Tipificaciones_Ocultas();
  CL_Rutinas::Abrir_Eventos(false, false);
  Cargar_Responsables();
  Cargar_Inseminadores();
  Configurar_Grilla_Historia();
  Cargar_Lista_Eventos();
  Leer_Configuracion_Carga();
  // With HBA in use and no semen stock the box takes 6 characters; in the other cases it holds up
  // to 15.
  HBA_Toro->setMaxLength(Usar_HBA && !Tambo_Stock_Semen ? 6 : 15);
  if (Tambo_Servicio_Natural) CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
  if (Tambo_Stock_Semen && !Rs_Tambos.IsNothing() && !Rs_Tambos.Eof()) {
    const auto termo = CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo")));
    CL_Rutinas::Abrir_Stock_Semen(termo);
    CL_Rutinas::Abrir_Termos();
    // A N_Termo without a record is reported below but does not stop the load.
    bool hallado = false;
    if (!Rs_Termos.IsNothing()) {
      Rs_Termos.FindFirst(QStringLiteral("N_Termo = ?"), {termo});
      hallado = !Rs_Termos.NoMatch();
    }
    if (!hallado) vb::MsgBox(QStringLiteral("No se encontró el termo & ") + QString::number(termo), vb::vbOKOnly);
  }
  if (Desde_frmEventos) {
    // Overrides the setting just read, so it has to come after Leer_Configuracion_Carga and before
    // Aplicar_Configuracion.
    Historia_SiNo = false;
    cmdCerrar->hide();
  }
  Aplicar_Configuracion();
  lstEvento_Click();
  // One row is the fixed header alone, so the history starts empty.
  Grilla_Historia->setRows(1);
  if (Desde_frmCarga_Produccion) cmdGeneralAnimales->hide();
  if (!RP_Corriente.isEmpty()) {
    controls::SetStoredText(RP, RP_Corriente);
    RP->selectAll();
  }
}

void frmCarga_Eventos::Leer_Configuracion_Carga() {
  // Copies the stored settings into the members that the window works with. Cargar may then change
  // Historia_SiNo, and Form_Activate PermitirMantenerDatos, for this window alone.
  const carga_eventos::Configuracion c = carga_eventos::Leer_Configuracion();
  Historia_SiNo = c.Historia_SiNo;
  Permitir_Modificar_Eventos_SiNo = c.Permitir_Modificar_Eventos_SiNo;
  Editar_Tablas_SiNo = c.Editar_Tablas_SiNo;
  PermitirMantenerDatos = c.PermitirMantenerDatos;
  Modo_Mantener_Datos = c.Modo_Mantener_Datos;
  Mostrar_Mensaje_Rechazo = c.Mostrar_Mensaje_Rechazo;
  if (!Tambo_Stock_Semen) lblApodo->hide();
  Avisar_Stock_Toro = c.Avisar_Stock_Toro;
  Cargar_Comentario_SiNo = c.Cargar_Comentario_SiNo;
  Cargar_Responsable_SiNo = c.Cargar_Responsable_SiNo;
}

namespace {
// In twips. The last column has no width: it holds the event number, which Buscar_Fila_Evento
// reads back.
constexpr int kAnchos_Historia[] = {900, 1600, 1600, 0};
}

void frmCarga_Eventos::Configurar_Grilla_Historia() {
  Grilla_Historia->setCols(4);
  Grilla_Historia->setFixedRows(1);
  Grilla_Historia->setFixedCols(0);
  for (int c = 0; c < 4; ++c) Grilla_Historia->setColWidth(c, kAnchos_Historia[c]);
  for (int c = 0; c < 3; ++c) Grilla_Historia->setFixedAlignment(c, 1);
  Grilla_Historia->setScrollBars(controls::FlexGrid::flexScrollBarVertical);
  Grilla_Historia->setRow(0);
}

void frmCarga_Eventos::Ajustar_Columnas_Historia() {
  // Starts from the designed widths again, or columns widened for one animal's texts would stay
  // wide for the next.
  for (int c = 0; c < 4; ++c) Grilla_Historia->setColWidth(c, kAnchos_Historia[c]);
  controls::WidenGridColumnsToTexts(*Grilla_Historia);
}

void frmCarga_Eventos::Cargar_Lista_Eventos() {
  // Without the block, a change of row during the filling would run lstEvento_Click on a
  // half-built list. The row is set to -1 before the signals return, so the window starts with no
  // type chosen.
  lstEvento->blockSignals(true);
  lstEvento->clear();
  CEventos& tipos = Tipos_Evento();
  const int n = tipos.Cantidad();
  for (int s = 0; s < n; ++s) {
    tipos.BuscarSituacion(s);
    auto* item = new QListWidgetItem(tipos.Nombre());
    // The code travels with the row, so a row can be turned into its event type without relying on
    // the name.
    item->setData(Qt::UserRole, tipos.Cod_Evento());
    lstEvento->insertItem(tipos.Situacion(), item);
  }
  lstEvento->setCurrentRow(-1);
  lstEvento->blockSignals(false);
  // The list has no room to grow: a name wider in the letters of this
  // system than in the designed ones ("Indicación especial") takes smaller
  // letters.
  controls::ShrinkLettersToFit(*lstEvento);
}

// Column 3 holds the number as text, and row 0 is the header. A missing event is thrown as an
// error instead of returned as a row, so callers need a catch, as Form_Activate has.
int frmCarga_Eventos::Buscar_Fila_Evento(qint32 N_Evento) {
  for (int f = 1; f < Grilla_Historia->Rows(); ++f)
    if (static_cast<qint32>(vb::Val(Grilla_Historia->TextMatrix(f, 3))) == N_Evento) return f;
  throw vb::RuntimeError(377, QStringLiteral("No se encontró el evento"));
}

void frmCarga_Eventos::Habilitar_Aceptar() {
  // Four conditions at once: an RP, a readable date, no event being shown, and a chosen type.
  // Typing in the date calls this; code that ends Mostrando_Evento has to call it too, or the
  // button keeps its old state.
  cmdAceptar->setEnabled(!RP->text().isEmpty() && txtFecha_Evento->Date().has_value() && !Mostrando_Evento &&
                         lstEvento->currentRow() >= 0);
}

void frmCarga_Eventos::Pasar_Foco() { focusNextChild(); }

void frmCarga_Eventos::Habilitar_Responsable() {
  // Nothing is disabled here. Without people in charge on record the list keeps the state it had,
  // while the edit buttons depend on Editar_Tablas_SiNo alone, so a first person can still be
  // entered.
  if (Hay_Responsables) {
    cmbSeleccionResponsable->setEnabled(true);
    chkM_SeleccionResponsable->setEnabled(true);
    lblSeleccionResponsable->setEnabled(true);
    lblSeleccionResponsable2->hide();
  }
  if (Editar_Tablas_SiNo) {
    cmdEditarTablaComentarios->setEnabled(true);
    cmdEditarResponsables->setEnabled(true);
  }
}

// ---- Layout for the settings and the farm.

void frmCarga_Eventos::Aplicar_Configuracion() {
  // K is whether the keep boxes are offered: the setting allows them and no stored event is being
  // modified.
  const bool K = PermitirMantenerDatos && !Modificando_Evento;
  if (Historia_SiNo) {
    // The history needs a larger window: 9600 twips are 640 pixels at 96 dots per inch, against
    // 590 without it.
    setFixedSize(platform::TwipsToPixelsX(9600), platform::TwipsToPixelsY(7300));
  } else {
    setFixedSize(platform::TwipsToPixelsX(Ancho_Inicial), platform::TwipsToPixelsY(Alto_Inicial));
  }
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  Contenedor_Historia->setVisible(Historia_SiNo);
  lblHistoria->setVisible(Historia_SiNo);
  setLeft(Contenedor_Animal, Historia_SiNo ? 1700 : 2700);
  setTop(Contenedor_Principal, Historia_SiNo ? 2100 : 1560);
  setTop(cmdCerrar, Historia_SiNo ? 6240 : 5700);
  setLeft(cmdCerrar, Historia_SiNo ? 7700 : 7140);

  chkM_RP->setVisible(K);
  chkM_Fecha_Evento->setVisible(K);
  // isHidden gives the state of HBA_Toro itself even before the window is shown; its keep box and
  // the inseminator's follow it.
  chkM_HBA_Toro->setVisible(K && !HBA_Toro->isHidden());
  chkM_SeleccionInseminador->setVisible(K && !HBA_Toro->isHidden());
  if (lstEvento->currentRow() >= 0) {
    for (int i = 0; i < 5; ++i) {
      // Tag "1" marks a table in use for the chosen event type. Its keep box and edit button
      // follow, the button not for tables that Tabla_Evento_Fija reports as fixed.
      const bool uso = cmbTabla[i]->property("Tag").toString() == QLatin1String("1");
      cmdEditarTabla[i]->setVisible(uso && Editar_Tablas_SiNo && !Tabla_Evento_Fija(i));
      chkM_Tabla[i]->setVisible(uso && K);
    }
  }
  if (!PermitirMantenerDatos) {
    // Takes the ticks off, except that of the person in charge; a tick removed here runs
    // chkM_Click through toggled.
    for (QCheckBox* c : Cajas_Mantener())
      if (c != chkM_SeleccionResponsable) c->setChecked(false);
  }
  cmdEditarInseminadores->setVisible(!Modificando_Evento && Editar_Tablas_SiNo && !HBA_Toro->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{cmbTablaComentarios, lblTablaComentarios})
    w->setVisible(Cargar_Comentario_SiNo);
  lblTablaComentarios2->setVisible(Cargar_Comentario_SiNo && !lblTablaComentarios->isEnabled());
  cmdEditarTablaComentarios->setVisible(Cargar_Comentario_SiNo && !Modificando_Evento && Editar_Tablas_SiNo);
  chkM_TablaComentarios->setVisible(Cargar_Comentario_SiNo && K);
  // A hidden list must not keep a choice the user can no longer see, so it is emptied.
  if (!Cargar_Comentario_SiNo) cmbTablaComentarios->setCurrentIndex(-1);
  for (QWidget* w : std::initializer_list<QWidget*>{cmbSeleccionResponsable, lblSeleccionResponsable})
    w->setVisible(Cargar_Responsable_SiNo);
  lblSeleccionResponsable2->setVisible(Cargar_Responsable_SiNo && !lblSeleccionResponsable->isEnabled());
  cmdEditarResponsables->setVisible(Cargar_Responsable_SiNo && !Modificando_Evento && Editar_Tablas_SiNo);
  chkM_SeleccionResponsable->setVisible(Cargar_Responsable_SiNo && K);
  if (!Cargar_Responsable_SiNo) cmbSeleccionResponsable->setCurrentIndex(-1);
  // Line2 parts the comment from the person in charge and makes sense with both; Line1 parts the
  // tables from whichever of the two is shown.
  for (QWidget* l : Line2) l->setVisible(Cargar_Comentario_SiNo && Cargar_Responsable_SiNo);
  for (QWidget* l : Line1) l->setVisible(Cargar_Comentario_SiNo || Cargar_Responsable_SiNo);
  if (lstEvento->currentRow() >= 0) Habilitar_Responsable();
  RP_Change();

  // Chosen before the filling below. The handlers compare with this pointer, so the list not in
  // use is ignored.
  cmbHba_Toro = Tambo_Servicio_Natural ? cmbcomboHba_Toro2 : cmbcomboHba_Toro1;
  if (Tambo_Stock_Semen) {
    // The list is 1200 wide and ends at 2800, while HBA_Toro is 900 wide and ends at 2500, so the
    // button and the keep box stand 300 further right.
    setLeft(picSeleccionar_Toro, 2850);
    setLeft(chkM_HBA_Toro, 3240);
    lblHBA_Toro->setText(QStringLiteral("&Toro"));
    // Clearing, filling and restoring the text would otherwise run cmbHba_Toro_Change along the
    // way. The block lasts to the end of this branch.
    QSignalBlocker bloqueo(cmbHba_Toro);
    cmbHba_Toro->clear();
    if (!Rs_Stock_Semen.IsNothing() && Rs_Stock_Semen.RecordCount() > 0) {
      for (Rs_Stock_Semen.MoveFirst(); !Rs_Stock_Semen.Eof(); Rs_Stock_Semen.MoveNext()) {
        const QString apodo = CL_Rutinas::Campo_Texto(Rs_Stock_Semen.Value(QStringLiteral("Apodo"))).trimmed();
        // A bull without a nickname is listed by its HBA number.
        cmbHba_Toro->addItem(apodo.isEmpty()
                                 ? QString::number(CL_Rutinas::Campo_Long(Rs_Stock_Semen.Value(QStringLiteral("HBA_Toro"))))
                                 : apodo);
      }
    }
    // Adding the first item to an empty list selects it, so the selection is undone and the text
    // of HBA_Toro put back.
    cmbHba_Toro->setCurrentIndex(-1);
    cmbHba_Toro->setEditText(HBA_Toro->text());
  } else if (Tambo_Servicio_Natural) {
    setLeft(picSeleccionar_Toro, 2850);
    setLeft(chkM_HBA_Toro, 3240);
    Llenar_Toros_Servicio_Natural();
    lblHBA_Toro->setText(QStringLiteral("&Toro"));
  } else {
    setLeft(picSeleccionar_Toro, 2550);
    setLeft(chkM_HBA_Toro, 2940);
  }
}

// ---- Activation, the focus timer and keys.

bool frmCarga_Eventos::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    // A focus given while the window was inactive (a refusal's, after its
    // message) is where the window comes back to.
    if (focusWidget() != foco_al_salir_) conservar_foco_ = true;
    Form_Activate();
  }
  if (e->type() == QEvent::WindowDeactivate) {
    // A message box is no window of the program, nor are the wait window
    // and the messages of a wait on the network: coming back from them the
    // focus stays where the code that showed them put it (the box the user
    // typed in keeps its caret).
    conservar_foco_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr ||
                      dao::NetworkWait::OperationUnderWay();
    // Compared at the next activation: a different focused widget by then means that the focus was
    // moved while the window was inactive.
    foco_al_salir_ = focusWidget();
    Form_Deactivate();
  }
  return QDialog::event(e);
}

void frmCarga_Eventos::Form_Activate() {
  // Read and dropped in one step, so it holds for a single activation.
  const bool conservar = std::exchange(conservar_foco_, false);
  if (Primera_Activacion) {
    Primera_Activacion = false;
  } else if (Control_Foco && !conservar) {
    Control_Foco->setFocus();
  }
  // Shows one event for the events window. The steps go from the RP to the modify mode and then to
  // the row in the grid; Presentar_Evento is dropped at once so that a later activation does not
  // repeat them.
  if (Desde_frmEventos && Presentar_Evento) {
    Presentar_Evento = false;
    PermitirMantenerDatos = false;
    Tag_RP.clear();
    controls::SetStoredText(RP, RP_Desde_Eventos);
    chkModificar->setChecked(true);
    RP->setEnabled(false);
    Seleccionar_Animal->hide();
    // From the header the next setRow is a real change of row, since events start at row 1. If the
    // event is not found, the grid stays here and the error is shown.
    Grilla_Historia->setRow(0);
    try {
      Grilla_Historia->setRow(Buscar_Fila_Evento(N_Evento_Desde_Eventos));
    } catch (const vb::RuntimeError& error) {
      Mostrar_Error(error);
    }
  }
  Timer_Foco->start();
  // Set again at each activation, so a window left open past midnight shows the new day once the
  // user comes back to it.
  Label_Fecha->setText(QStringLiteral(" ") + vb::Format(vb::Today(), QStringLiteral("dd/mm/yy")) +
                       QStringLiteral(" "));
  lblFecha_Del_Dia->move(Label_Fecha->geometry().center().x() - lblFecha_Del_Dia->width() / 2, lblFecha_Del_Dia->y());
}

void frmCarga_Eventos::Form_Deactivate() { Timer_Foco->stop(); }

void frmCarga_Eventos::Timer_Foco_Timer() {
  // Buttons are not noted, so after a press on one Control_Foco still names the box the user came
  // from. Form_Activate returns the focus there, and the handlers of the bull button in Conectar
  // ask for it.
  QWidget* w = QApplication::focusWidget();
  if (w && isAncestorOf(w) &&
      (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)))
    Control_Foco = w;
}

bool frmCarga_Eventos::eventFilter(QObject* objeto, QEvent* e) {
  // Returning true ends the key here; a key that Tecla_Ventana does not use goes on to the widget.
  if (e->type() == QEvent::KeyPress && Tecla_Ventana(objeto, static_cast<QKeyEvent*>(e))) return true;
  if (e->type() == QEvent::FocusIn) {
    // The caption box passes the focus on, unless it moved elsewhere meanwhile.
    if (objeto == txtEvento) QTimer::singleShot(0, this, [this] {
      if (txtEvento->hasFocus()) Pasar_Foco();
    });
    // A box's GotFocus runs as the focus moves to it, not as its window is
    // made active again (a message or the wait window gone): the caret stays
    // where the user left it, so what the user types next, or typed during
    // a wait, adds to the box instead of replacing what it holds.
    if (controls::FocusMoved(static_cast<QFocusEvent*>(e))) {
      if (objeto == RP) RP_GotFocus();
      if (objeto == txtFecha_Evento) txtFecha_Evento_GotFocus();
      if (objeto == RP_Cria[0]) RP_Cria_GotFocus(0);
      if (objeto == RP_Cria[1]) RP_Cria_GotFocus(1);
      if (objeto == HBA_Toro || (objeto == cmbHba_Toro && !Modo_Natural())) HBA_Toro_GotFocus();
    }
    // These two check boxes silence the checks as the command buttons do, but a QCheckBox has no
    // GotFocus, LostFocus or MouseDown signal, so their events are watched here.
    if (objeto == chkM_RP || objeto == chkModificar) Omitir_Validacion = true;
  }
  if (e->type() == QEvent::FocusOut && (objeto == chkM_RP || objeto == chkModificar)) Omitir_Validacion = false;
  if (e->type() == QEvent::MouseButtonPress && (objeto == chkM_RP || objeto == chkModificar))
    Omitir_Validacion = true;
  if (e->type() == QEvent::MouseButtonRelease) {
    // The filter sees the release before the check box does. With a delay of zero chkM_MouseUp
    // runs once the box has taken its new state.
    if (auto* c = qobject_cast<QCheckBox*>(objeto); c && c != chkModificar && c->objectName().startsWith(QLatin1String("chkM_")))
      QTimer::singleShot(0, this, [this, c] { chkM_MouseUp(c); });
  }
  // The mouse events of a scroll area go to its viewport, so a comparison with the grid itself
  // would not match.
  if (e->type() == QEvent::MouseButtonPress && objeto == Grilla_Historia->viewport() &&
      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    Funciones::Mostrar_Menu_Grilla(this, QStringLiteral("Contenedor_Historia"));
    return true;
  }
  return QDialog::eventFilter(objeto, e);
}

// Returns true for a key that is used up. Function keys and Escape come first, then Enter, then
// the character filters of the boxes, so those filters do not have to deal with Enter.
bool frmCarga_Eventos::Tecla_Ventana(QObject* objeto, QKeyEvent* tecla) {
  const int k = tecla->key();
  if (k == Qt::Key_F6) {
    Seleccionar_Animal_Click();
    return true;
  }
  if (k == Qt::Key_F7) {
    // The selection takes the focus away from a box whose value may be unfinished; the flag is up
    // just for the call.
    Omitir_Validacion = true;
    Seleccionar_Toro_Click();
    Omitir_Validacion = false;
    return true;
  }
  // With chkModificar ticked, both the C of Cancelar and the D of Modificar leave the
  // modification.
  if (tecla->modifiers() == Qt::AltModifier && (k == Qt::Key_C || k == Qt::Key_D) && !chkModificar->isHidden() &&
      chkModificar->isChecked()) {
    chkModificar->setChecked(false);
    return true;
  }
  if (k == Qt::Key_Escape) {
    // Escape leaves a modification and is swallowed in the other case too, since QDialog would
    // close the window on it.
    if (Modificando_Evento) chkModificar->setChecked(false);
    return true;
  }
  if (k == Qt::Key_F4) {
    // F4 repeats the last value of the box it is pressed in. An empty last date leaves the date as
    // it is, and the last bull goes into HBA_Toro even when the key is pressed in the list.
    if (objeto == RP) controls::SetStoredText(RP, Ultimo_RP);
    if (objeto == txtFecha_Evento && !Ultima_Fecha.isEmpty()) txtFecha_Evento->SetText(Ultima_Fecha);
    if (objeto == HBA_Toro || objeto == cmbHba_Toro || (cmbHba_Toro && objeto == cmbHba_Toro->lineEdit()))
      HBA_Toro->setText(Ultimo_Toro);
    return objeto == RP || objeto == txtFecha_Evento || objeto == HBA_Toro;
  }
  if (k == Qt::Key_F3 && objeto == txtFecha_Evento) {
    txtFecha_Evento->Clear();
    return true;
  }
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (objeto == RP || objeto == txtFecha_Evento) {
      Pasar_Foco();
      return true;
    }
    if (objeto == lstEvento) {
      // Enter on a list without a choice takes the first type before moving on.
      if (lstEvento->currentRow() < 0 && lstEvento->count() > 0) lstEvento->setCurrentRow(0);
      Pasar_Foco();
      return true;
    }
    if (qobject_cast<QComboBox*>(objeto) || qobject_cast<QCheckBox*>(objeto) || qobject_cast<QLineEdit*>(objeto)) {
      Pasar_Foco();
      return true;
    }
  }
  // Backspace and a selection bypass the filter, as do control characters below 32. Tecla_RP may
  // also replace the character through ascii; the replacement is inserted by hand, since the event
  // still carries the typed one.
  if (objeto == RP && !tecla->text().isEmpty() && k != Qt::Key_Backspace && !RP->hasSelectedText()) {
    qint16 ascii = static_cast<qint16>(tecla->text().at(0).unicode());
    if (ascii >= 32 && !CL_Funciones::Tecla_RP(ascii, RP->text(), static_cast<qint16>(RP->cursorPosition()))) {
      Funciones::Senal_Error();
      return true;
    }
    if (ascii >= 32 && QChar(ascii) != tecla->text().at(0)) {
      RP->insert(QString(QChar(ascii)));
      return true;
    }
  }
  if (objeto == RP_Cria[0] || objeto == RP_Cria[1]) return RP_Cria_KeyPress(objeto == RP_Cria[0] ? 0 : 1, tecla);
  if ((objeto == HBA_Toro || (cmbHba_Toro && objeto == cmbHba_Toro->lineEdit())) && !tecla->text().isEmpty() &&
      tecla->text().at(0).unicode() >= 32)
    return Filtrar_Tecla_Toro(objeto == HBA_Toro ? HBA_Toro : cmbHba_Toro->lineEdit(), tecla);
  if (qobject_cast<QComboBox*>(objeto) && (k == Qt::Key_Down || k == Qt::Key_Up)) {
    auto* c = static_cast<QComboBox*>(objeto);
    if (c->isEditable()) return false;
    // Down does not reach the last entry: in a list of 5 it stops at index 3. With nothing chosen
    // in a list of two or more, either arrow takes the first entry.
    if (k == Qt::Key_Down && c->currentIndex() == c->count() - 2) return true;
    if (c->currentIndex() < 0 && c->count() > 0) {
      c->setCurrentIndex(0);
      return true;
    }
  }
  return false;
}

// ---- Clearing, settings and closing.

void frmCarga_Eventos::cmdBorrar_Click() {
  // Opened from the events window there is nothing to clear: the button puts the window away
  // without destroying it.
  if (Desde_frmEventos) {
    hide();
    return;
  }
  // The caption doubles as the state: "&Cancelar" means that a stored event is being modified.
  // Rewording the button without changing this test would make it clear the form instead of
  // cancelling.
  if (cmdBorrar->text() != QLatin1String("&Cancelar")) {
    txtFecha_Evento->Clear();
    for (QComboBox* c : cmbTabla) c->setCurrentIndex(-1);
    for (QComboBox* c : {cmbTablaComentarios, cmbSeleccionResponsable, cmbSeleccionInseminador})
      c->setCurrentIndex(-1);
    for (QLineEdit* c : RP_Cria)
      if (!c->isHidden()) c->clear();
    if (!HBA_Toro->isHidden()) HBA_Toro->clear();
    if (cmbHba_Toro && !cmbHba_Toro->isHidden()) cmbHba_Toro->setCurrentIndex(-1);
    RP->setFocus();
  } else {
    // Unticking emits toggled, which runs chkModificar_Click; the cancelling is done there.
    chkModificar->setChecked(false);
  }
}

void frmCarga_Eventos::cmdConfiguracion_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  {
    // Gets this window by reference as well as by parent. The inner block ends the dialog's life
    // before the pointer is set back.
    frmConf_Carga_Eventos conf(*this, this);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    conf.exec();
    if (conf.Aceptado) {
      Aplicar_Configuracion();
      if (conf.uHuboCambiosTablaTambos) Hubo_Cambios_Tambos = true;
    }
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmCarga_Eventos::cmdCerrar_Click() { close(); }

void frmCarga_Eventos::closeEvent(QCloseEvent* e) {
  // When the events window opened this one, closing hides it and ignores the event, so the object
  // stays for the next use. For the production window that holds just while this window is active;
  // otherwise it is really unloaded.
  if (Desde_frmEventos || (Desde_frmCarga_Produccion && isActiveWindow())) {
    if (Desde_frmCarga_Produccion) chkModificar->setChecked(false);
    hide();
    e->ignore();
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Descargar();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  QDialog::closeEvent(e);
}

// The shared result sets and the event cache rebuilt for what was written.
void frmCarga_Eventos::Recargar_Conjuntos() {
  // Each flag is dropped after its reload, so a second call does nothing until something is
  // written again.
  if (uActualizarAnimales) {
    CL_Rutinas::Abrir_Animales(true, true);
    uActualizarAnimales = false;
  }
  if (uActualizarEventos) {
    CL_Rutinas::Abrir_Eventos(true, true);
    uActualizarEventos = false;
  }
}

// The real unload, whoever opened the window.
void frmCarga_Eventos::Descargar_Ya() {
  Descargar();
  done(QDialog::Rejected);
}

void frmCarga_Eventos::Descargar() {
  if (descargada_) return;
  // Set before the work, so that a second call, from the destructor or from an event during the
  // unload, returns at once.
  descargada_ = true;
  Recargar_Conjuntos();
  Posiciones_Mantenidas.clear();
  Selectores_Carga_Eventos::Descargar_Ventanas();
  eventos.reset();
  Rs_Termos = {};
  Rs_Stock_Semen = {};
  Rs_Eventos = {};
  if (tablas) {
    tablas->Descargar();
    tablas.reset();
  }
  // Reloads the general data if the settings dialog changed the farms' table, and just when the
  // global object exists.
  if (Hubo_Cambios_Tambos && ObjetoDatoGlobal) ObjetoDatoGlobal->RecargarDatosGenerales();
}

// An event that cannot be found or shown: its error with its text; the
// window stays as it is.
void frmCarga_Eventos::Mostrar_Error(const vb::RuntimeError& error) {
  QString texto = error.Description();
  // The text comes from the first that has one: the description, the source, the standard text of
  // the number. Error 5432 takes its source even when it has a description.
  if (texto.isEmpty() || error.Number() == 5432) texto = error.Source();
  if (texto.isEmpty()) texto = vb::ErrorDescription(error.Number());
  vb::MsgBox(QStringLiteral("Error %1: %2").arg(error.Number()).arg(texto), vb::vbCritical);
}

