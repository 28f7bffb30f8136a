/*
 * Runs the animal card: a modal window whose RP box decides which animal its pages show. Typing,
 * the up-down arrows and the animal picker all end in RP_Change, which finds the animal in the
 * shared Rs_Animales, positions the in-memory list on it and refreshes the page in front. The
 * chart is costlier, so two timers put off its building until the text has settled. Slots that do
 * real work run inside Manejar, which turns exceptions into messages. Construir must finish before
 * Form_Load, which fills the controls and fires their signals.
 */
#include "corvanel/herd/animalcard/frmFichaAnimal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <optional>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/up_down.h"
#include "common/dao/network_wait.h"
#include "common/platform/dialogs.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/herd/animalcard/ajustes_grafico.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/shared/frmAux.h"

using Medidas_Twips::Etiqueta;
using Medidas_Twips::Ubicar;

namespace {

constexpr double kAncho_Ventana = 9525;
constexpr double kAlto_Ventana = 6200;
constexpr double kArriba_Ventana = 2565;


}  // namespace

// Loading runs inside Manejar, so a runtime error while opening data is reported to the user and
// the constructor still completes.
frmFichaAnimal::frmFichaAnimal(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFichaAnimal"));
  Construir();
  Manejar([this] { Form_Load(); });
}

// Qt deletes the window's children after this window's own members are
// gone, and a child may still signal then (the page tabs tell of a change
// of page as their pages go): nothing of that reaches this window.
frmFichaAnimal::~frmFichaAnimal() {
  for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
}

// The card lives on the stack for the length of exec. When Form_Load found no animals it has
// already said so and set Cerrar_Al_Activar, so the window is not shown at all.
void frmFichaAnimal::Mostrar(QWidget* duenio) {
  frmFichaAnimal ficha(duenio);
  if (!ficha.Cerrar_Al_Activar) ficha.exec();
}

// Runs f and reports what it throws, because Qt does not support exceptions leaving a slot or an
// event handler. Exceptions of other types are not caught here.
template <class F>
void frmFichaAnimal::Manejar(F&& f) {
  // Work that fails may have left the wait cursor on, so the pointer is restored before the
  // message appears.
  const auto puntero = [this] {
    unsetCursor();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  };
  qint16 respuesta = 0;
  try {
    f();
    return;
  } catch (const vb::RuntimeError& error) {
    puntero();
    respuesta = Funciones::Informar_Error(error);
  } catch (const std::exception& error) {
    puntero();
    respuesta = Funciones::Informar_Error(vb::err::InvalidProcedureCall, QString::fromLocal8Bit(error.what()));
  }
  // Reached after an error only, since success returns above. Answers from kRespuesta_Terminar
  // upwards end the program; lower ones leave the window running.
  if (respuesta >= Funciones::kRespuesta_Terminar) Funciones::Terminar_Programa();
}

// A non-template entrance to Manejar, whose body is in this source file and so cannot be
// instantiated from others.
void frmFichaAnimal::Manejar_Accion(const std::function<void()>& f) { Manejar(f); }

// ---- Construction.

void frmFichaAnimal::Construir() {
  setWindowTitle(QStringLiteral("Ficha"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Medidas_Twips::Tamano(this, kAncho_Ventana, kAlto_Ventana);

  txtLabelRP = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtLabelRP"), 120, 120, 420, 315);
  txtLabelRP->setText(QStringLiteral("RP:"));
  txtLabelRP->setReadOnly(true);
  txtLabelRP->setFrame(false);
  txtLabelRP->setFocusPolicy(Qt::NoFocus);
  RP = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("RP"), 540, 120, 1100, 315);
  // Lets eventFilter see focus and keys before the line edit does, which is where the RP character
  // rules are applied.
  RP->installEventFilter(this);
  Seleccionar_Animal = Medidas_Twips::Boton(this, QStringLiteral("Seleccionar_Animal"), QStringLiteral("..."), 1680,
                                            120, 330, 315);
  Seleccionar_Animal->setToolTipText(QStringLiteral("Seleccionar Animal (F6)"));
  UpDown1 = Medidas_Twips::Control<Corvanelo::UpDown>(this, QStringLiteral("UpDown1"), 2040, 120, 255, 315);
  // The value is a zero-based column of Listado_Animales; Form_Load sets the upper limit from
  // Maximo_UpDown.
  UpDown1->setMin(0);
  UpDown1->setIncrement(1);
  lblNombreAnimal = Etiqueta(this, QStringLiteral("lblNombreAnimal"), QString(), 2400, 150, 4000, 285);
  QFont negrita = lblNombreAnimal->font();
  negrita.setBold(true);
  lblNombreAnimal->setFont(negrita);

  tbr1 = Medidas_Twips::Control<QToolBar>(this, QStringLiteral("tbr1"), 6600, 90, 1480, 390);
  tbr1->setIconSize(QSize(16, 16));
  tbr1->setMovable(false);
  tbr1->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; }"));
  const struct {
    QStyle::StandardPixmap icono;
    const char* ayuda;
  } botones[] = {{QStyle::SP_FileDialogDetailedView, "Imprimir"},
                 {QStyle::SP_DialogSaveButton, "Copiar al portapapeles"},
                 {QStyle::SP_FileDialogContentsView, "Configuración"},
                 {QStyle::SP_MessageBoxInformation, "Referencias de eventos"},
                 {QStyle::SP_DriveFDIcon, "Guardar como archivo de Excel"}};
  // Buttons are numbered from 1 in their object names and in tbr1_ButtonClick, but from 0 in
  // Botones_tbr1, which Poner_Toolbar and Form_Load index.
  for (int i = 0; i < 5; ++i) {
    QAction* a = tbr1->addAction(style()->standardIcon(botones[i].icono), QString());
    a->setToolTip(QString::fromUtf8(botones[i].ayuda));
    a->setObjectName(QStringLiteral("Button%1").arg(i + 1));
    connect(a, &QAction::triggered, this, [this, i] { Manejar([this, i] { tbr1_ButtonClick(i + 1); }); });
    Botones_tbr1.push_back(a);
  }
  cmdCerrar = Medidas_Twips::Boton(this, QStringLiteral("cmdCerrar"), QString(), 8940, 90, 420, 390);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  cmdCerrar->setToolTipText(QStringLiteral("Cerrar"));

  sst1 = Medidas_Twips::Control<QTabWidget>(this, QStringLiteral("sst1"), 120, 570, 9285, 5520);
  const QVector<QWidget*> paginas =
      Medidas_Twips::Paginas(sst1, {"&Datos", "&Gráfico", "&Eventos", "C&ontroles", "&Imagen"});
  Construir_Datos(paginas[kDatos]);
  Construir_Grafico(paginas[kGrafico]);
  Construir_Medicion();
  Construir_Eventos(paginas[kEventos]);
  grdProduccion = Medidas_Twips::Control<controls::FlexGrid>(paginas[kControles], QStringLiteral("grdProduccion"),
                                                             120, 120, 6000, 4700);
  grdProduccion->setFixedCols(0);

  tmrCambioRP1 = new QTimer(this);
  tmrCambioRP1->setObjectName(QStringLiteral("tmrCambioRP1"));
  // RP_Change restarts this timer at each animal it finds, so it runs out 501 ms after the last
  // one. It then starts tmrCambioRP2, which builds the chart 10 ms later.
  tmrCambioRP1->setInterval(501);
  tmrCambioRP1->setSingleShot(true);
  tmrCambioRP2 = new QTimer(this);
  tmrCambioRP2->setObjectName(QStringLiteral("tmrCambioRP2"));
  tmrCambioRP2->setInterval(10);
  tmrCambioRP2->setSingleShot(true);

  connect(RP, &QLineEdit::textChanged, this, [this] { Manejar([this] { RP_Change(); }); });
  connect(tmrCambioRP1, &QTimer::timeout, this, [this] { Manejar([this] { tmrCambioRP1_Timer(); }); });
  connect(tmrCambioRP2, &QTimer::timeout, this, [this] { Manejar([this] { tmrCambioRP2_Timer(); }); });
  connect(Seleccionar_Animal, &Corvanelo::CommandButton::Click, this,
          [this] { Manejar([this] { Seleccionar_Animal_Click(); }); });
  connect(UpDown1, &Corvanelo::UpDown::Change, this, [this] { Manejar([this] { UpDown1_Change(); }); });
  // Releasing an arrow ends the run through the listing, so the chart can be built without the
  // long wait; see UpDown1_MouseUp.
  for (QToolButton* flecha : {UpDown1->FlechaArriba(), UpDown1->FlechaAbajo()})
    connect(flecha, &QToolButton::released, this, [this] { Manejar([this] { UpDown1_MouseUp(); }); });
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, [this] { cmdCerrar_Click(); });
  connect(sst1, &QTabWidget::currentChanged, this, [this] { Manejar([this] { sst1_Click(); }); });
  connect(grdEventos, &controls::FlexGrid::RowColChange, this, [this] { Manejar([this] { grdEventos_RowColChange(); }); });
  for (controls::FlexGrid* grilla : {grdEventos, grdProduccion})
    connect(grilla, &controls::FlexGrid::MouseDown, this, [this](short boton, short, float, float) {
      if (boton == 2) Manejar([this] { Funciones::Mostrar_Menu_Grilla(this, QStringLiteral("sst1")); });
    });
  connect(grdProduccion, &controls::FlexGrid::Click, this, [this] { grdProduccion_Click(); });
  // The chart object calls back into the window for the event marks, so that drawing stays with
  // the code that holds the controls.
  Grafico.Dibujar_Eventos_Grafico = [this] { Dibujar_Eventos_Grafico(); };
}

void frmFichaAnimal::Construir_Datos(QWidget* p) {
  // Each row carries the address of the member pointer that receives its value label, so one loop
  // both lays out the rows and fills the members. A row added here needs such a member.
  const struct {
    const char* nombre;
    const char* texto;
    QLabel** valor;
    const char* nombreValor;
  } filas[] = {{"lblNombre", "Nombre:", &lblNombre2, "lblNombre2"},
               {"lblFecha_Nacimiento", "Fecha de Nacimiento:", &lblFecha_Nacimiento2, "lblFecha_Nacimiento2"},
               {"lblRaza", "Raza:", &lblRaza2, "lblRaza2"},
               {"lblCategoria", "Categoría:", &lblCategoria2, "lblCategoria2"},
               {"lblSeccion", "Sección:", &lblSeccion2, "lblSeccion2"},
               {"lblRC", "RC:", &lblRC2, "lblRC2"},
               {"lblHBA", "HBA:", &lblHBA2, "lblHBA2"},
               {"lblProcedencia", "Procedencia:", &lblProcedencia2, "lblProcedencia2"}};
  // The eight rows are 450 apart, so the last one lies at 300 + 7 * 450 = 3450.
  double arriba = 300;
  for (const auto& f : filas) {
    Etiqueta(p, QString::fromLatin1(f.nombre), QString::fromUtf8(f.texto), 60, arriba, 2100, 285)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *f.valor = Etiqueta(p, QString::fromLatin1(f.nombreValor), QString(), 2250, arriba, 3000, 285);
    arriba += 450;
  }
  Frame_Madre = Medidas_Twips::Control<Corvanelo::Frame>(p, QStringLiteral("Frame_Madre"), 5350, 200, 3700, 1700);
  Frame_Madre->setCaption(QStringLiteral("Madre"));
  Frame_Padre = Medidas_Twips::Control<Corvanelo::Frame>(p, QStringLiteral("Frame_Padre"), 5350, 2100, 3700, 1250);
  Frame_Padre->setCaption(QStringLiteral("Padre"));
  // Adds a caption and an empty value label to a frame and returns the value label. The positions
  // are relative to the frame, which is why both frames start at 350.
  auto fila = [](QWidget* marco, const char* nombre, const char* texto, const char* nombreValor, double top) {
    Etiqueta(marco, QString::fromLatin1(nombre), QString::fromUtf8(texto), 150, top, 700, 285)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Etiqueta(marco, QString::fromLatin1(nombreValor), QString(), 950, top, 2700, 285);
  };
  lblRP_Madre2 = fila(Frame_Madre, "lblRP_Madre", "RP:", "lblRP_Madre2", 350);
  lblRC_Madre2 = fila(Frame_Madre, "lblRC_Madre", "RC:", "lblRC_Madre2", 800);
  lblHBA_Madre2 = fila(Frame_Madre, "lblHBA_Madre", "HBA:", "lblHBA_Madre2", 1250);
  lblRP_Padre2 = fila(Frame_Padre, "lblRP_Padre", "RP:", "lblRP_Padre2", 350);
  lblHBA_Padre2 = fila(Frame_Padre, "lblHBA_Padre", "HBA:", "lblHBA_Padre2", 800);
}

void frmFichaAnimal::Construir_Eventos(QWidget* p) {
  grdEventos = Medidas_Twips::Control<controls::FlexGrid>(p, QStringLiteral("grdEventos"), 120, 120, 4300, 4700);
  imgFlecha = Medidas_Twips::Control<QLabel>(p, QStringLiteral("imgFlecha"), 0, 0, 300, 300);
  imgFlecha->setPixmap(style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(16, 16));
  imgFlecha->hide();
  // The first caption and value are added to both vectors together, so index 0 names a matching
  // pair; both start hidden.
  lblEtiquetaDetalleEvento.push_back(
      Etiqueta(p, QStringLiteral("lblEtiquetaDetalleEvento"), QStringLiteral("Etiqueta:"), 4800, 150, 1700, 285));
  lblValorDetalleEvento.push_back(
      Etiqueta(p, QStringLiteral("lblValorDetalleEvento"), QStringLiteral("Valor"), 6550, 150, 2550, 285));
  lblEtiquetaDetalleEvento[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblEtiquetaDetalleEvento[0]->hide();
  lblValorDetalleEvento[0]->hide();
}

// ---- Load, activation and closing.

void frmFichaAnimal::Form_Load() {
  Botones_tbr1[0]->setEnabled(Hay_Impresora);
  Primera_Activacion = true;
  // The pages show the farm's current animal as soon as one is in front: a
  // walk over the animals (a digest, the lots' distribution) may have left
  // them past the last.
  if (Rs_Animales.IsNothing()) CL_Rutinas::Abrir_Animales(false, false);
  if (Hay_Animales && Rs_Animales.AbsolutePosition() < 0) Rs_Animales.MoveFirst();
  // Hay_Animal is true at this point because the name label is still empty rather than kNo_Existe,
  // so changing to this page fills it at once.
  sst1->setCurrentIndex(kEventos);
  // Form_Activate refuses a saved page that is hidden here and falls back to the chart.
  sst1->setTabVisible(kImagen, false);
  sst1->setTabVisible(kControles, Tambo_Lleva_Produccion);
  // The defaults go in first, and the stored configuration is then loaded over them.
  Grafico.Ajustes = Ajustes_Grafico_Predeterminados();
  Config_Ficha::Cargar_Ajustes_Grafico(Grafico.Ajustes);
  Grafico.Ancho_Contenedor_Grafico = std::round(Medidas_Twips::Width(picContenedor));
  UpDown1->setMax(Maximo_UpDown());
  Grafico.Fecha_Origen_Grafico = 0;
  move(x(), platform::TwipsToPixelsY(kArriba_Ventana));
  Rutinas::Centrar_Formulario(this, true, false);
  if (Hay_Animales) {
    if (Rs_Controles.IsNothing()) CL_Rutinas::Abrir_Controles();
    CL_Rutinas::Abrir_Inseminadores();
    if (Tambo_Stock_Semen) CL_Rutinas::Abrir_Stock_Semen(CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
    CL_Rutinas::Abrir_Origenes_Animales();
    CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
    CL_Rutinas::Abrir_Responsables();
    Aplicar_Colores_Grafico();
    // Fires RP_Change, which positions the in-memory list and starts tmrCambioRP1.
    RP->setText(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))));
    // The long wait is meant for typing. It must be stopped before the direct call, because
    // tmrCambioRP2_Timer builds nothing while the first timer is active.
    tmrCambioRP1->stop();
    tmrCambioRP2->start();
    tmrCambioRP2_Timer();
  } else {
    vb::MsgBox(QStringLiteral("No hay animales"), vb::vbOKOnly);
    // Read by Mostrar, which then skips exec, and by Form_Activate, which closes the window should
    // it be shown.
    Cerrar_Al_Activar = true;
  }
}

void frmFichaAnimal::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // The first activation, also where the window system does not report one.
  QTimer::singleShot(0, this, [this] {
    if (Primera_Activacion || Cerrar_Al_Activar) Manejar([this] { Form_Activate(); });
  });
}

// Handles activation and the window's own keys. A key pressed in a child arrives here when the
// child does not take it.
bool frmFichaAnimal::event(QEvent* evento) {
  if (evento->type() == QEvent::WindowActivate) {
    // Made active again: work the user did not start (dao::UnaskedWork).
    std::optional<dao::UnaskedWork> sin_pedir;
    // The object lives to the end of this function, so it covers Form_Activate. The first
    // activation is left out because the user asked for it by opening the card.
    if (!Primera_Activacion) sin_pedir.emplace();
    Manejar([this] { Form_Activate(); });
  } else if (evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Escape ends a measurement if one is active and is otherwise swallowed; passed on to QDialog
    // it would close the card.
    if (tecla->key() == Qt::Key_Escape) {
      if (Medicion_Activa) Manejar([this] { Ocultar_Medicion(); });
      return true;
    }
    if (tecla->key() == Qt::Key_F6) {
      Manejar([this] { Seleccionar_Animal_Click(); });
      return true;
    }
  }
  return QDialog::event(evento);
}

// Runs at each activation, but picks the starting page just once. Later activations return the
// focus to the RP box.
void frmFichaAnimal::Form_Activate() {
  if (!isVisible()) return;
  if (Cerrar_Al_Activar) {
    close();
    return;
  }
  if (Primera_Activacion) {
    int pagina = Config_Ficha::Leer_Pagina_Guardada();
    // Covers a saved number outside the tabs and a page this farm does not show, such as
    // kControles without production.
    if (pagina < 0 || pagina >= sst1->count() || !sst1->isTabVisible(pagina)) pagina = kGrafico;
    // Cleared before the page change, which can run a chart build or show a message; an activation
    // arriving meanwhile would otherwise choose the page again.
    Primera_Activacion = false;
    sst1->setCurrentIndex(pagina);
  }
  RP->setFocus();
  sst1->show();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmFichaAnimal::closeEvent(QCloseEvent* evento) {
  // Inside Manejar, so failing to save the page is reported but does not keep the window from
  // closing.
  Manejar([this] { Config_Ficha::Guardar_Pagina(static_cast<qint16>(sst1->currentIndex())); });
  // Both timers are stopped before processEvents below, which could otherwise deliver a timeout
  // and build a chart for a window that is closing.
  tmrCambioRP1->stop();
  tmrCambioRP2->stop();
  hide();
  QCoreApplication::processEvents();
  evento->accept();
}

void frmFichaAnimal::cmdCerrar_Click() { close(); }

// ---- The RP box.

bool frmFichaAnimal::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == pic && pic_Evento(evento)) return true;
  if (Etiqueta_Evento(objeto, evento)) return true;
  if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
    // Many images and labels share one object name; the Index property tells which of them was
    // clicked.
    const int indice = objeto->property("Index").toInt();
    if (objeto->objectName() == QLatin1String("imgEvento")) {
      Manejar([this, indice] { imgEvento_Click(indice); });
      return true;
    }
    if (objeto->objectName() == QLatin1String("lblValorProduccion")) {
      Manejar([this, indice] { lblValorProduccion_Click(indice); });
      return true;
    }
  }
  if (objeto == stb1 && evento->type() == QEvent::MouseMove) Limpiar_Barra_Estado();
  if (objeto == RP && evento->type() == QEvent::FocusIn) {
    // The first time the box gets the focus its whole text is selected, ready to be overtyped.
    // Later, as when the window is activated again, the caret goes to the end so that typing adds
    // to the text.
    if (!RP_Tuvo_Foco) {
      RP->selectAll();
      RP_Tuvo_Foco = true;
    } else {
      // Deferred because this filter runs before the line edit handles the focus itself, and a
      // selection made there would undo the change.
      QTimer::singleShot(0, RP, [this] { RP->deselect(); RP->end(false); });
    }
  } else if (objeto == RP && evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Editing and control keys go straight to the line edit; Tecla_RP judges printable characters
    // only.
    if (tecla->key() == Qt::Key_Backspace || tecla->text().isEmpty() || tecla->text().at(0).unicode() < 32)
      return false;
    qint16 ascii = static_cast<qint16>(tecla->text().at(0).unicode());
    // Tecla_RP may replace the character as well as refuse it, so ascii is compared with the typed
    // one below.
    const bool vale = CL_Funciones::Tecla_RP(ascii, RP->text(), static_cast<qint16>(RP->cursorPosition()));
    // A refused key is dropped unless text is selected, in which case the line edit receives it as
    // typed.
    if (!vale && !RP->hasSelectedText()) return true;
    if (vale && QChar(ascii) != tecla->text().at(0)) {
      // The replaced character is inserted in place of the typed one; insert also overwrites a
      // selection, as typing would. Returning true stops the original key from being added too.
      RP->insert(QString(QChar(ascii)));
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// A negative index becomes a very large size_t, so the single comparison covers both ends and
// yields an empty text.
QString frmFichaAnimal::RP_Animal_Actual() const {
  const auto i = static_cast<size_t>(Indice_Animal_En_Memoria);
  return i < Animales_En_Memoria.size() ? Animales_En_Memoria[i].RP : QString();
}

// The name label doubles as the flag for a missing animal. An animal without a name leaves it
// empty and still counts, so code must not write kNo_Existe there for other purposes.
bool frmFichaAnimal::Hay_Animal() const { return lblNombreAnimal->text() != QLatin1String(kNo_Existe); }

int frmFichaAnimal::Pagina_Actual() const { return sst1->currentIndex(); }

// Assumes the text names no animal until the search succeeds. On success it shows the name,
// positions the shared list, refreshes the page and starts the wait for the chart; otherwise the
// page is emptied.
void frmFichaAnimal::RP_Change() {
  lblNombreAnimal->setText(QString::fromLatin1(kNo_Existe));
  const QString texto = RP->text();
  bool encontrado = false;
  if (!texto.isEmpty() && !Rs_Animales.IsNothing()) {
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {texto});
    encontrado = !Rs_Animales.NoMatch();
    // No animal: the result set goes back to the card's animal.
    if (!encontrado && !RP_Animal_Actual().isEmpty())
      Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP_Animal_Actual()});
  }
  if (encontrado) {
    // The RP as the record holds it, rather than as typed, is used from here on.
    const QString guardado = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
    lblNombreAnimal->clear();
    RP_Corriente = guardado;
    lblNombreAnimal->setText(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("Nombre_Animal"))));
    // Has to come before the pages are filled, because RP_Animal_Actual reads the in-memory
    // position.
    CL_Rutinas::Posicionar_Animal_En_Memoria(guardado);
    switch (Pagina_Actual()) {
      case kDatos: Mostrar_Datos_Generales(); break;
      // The old chart is removed at once, since it belongs to another animal; the new one comes
      // from the timers started below.
      case kGrafico: Limpiar_Grafico(); break;
      case kEventos: Mostrar_Eventos(); break;
      case kControles: Mostrar_Produccion(); break;
      default: break;
    }
    // Each animal found starts the wait afresh, so passing quickly through several builds one
    // chart, for the last.
    tmrCambioRP1->stop();
    tmrCambioRP1->start();
  }
  Vaciar_Pagina_Sin_Animal();
}

// ---- The deferred chart build.

void frmFichaAnimal::tmrCambioRP1_Timer() {
  tmrCambioRP2->start();
  tmrCambioRP1->stop();
}

// Builds the chart when its page is in front, it shows another animal and no wait is pending. It
// is also called directly by Form_Load and sst1_Click, so it must remain harmless when there is
// nothing to do.
void frmFichaAnimal::tmrCambioRP2_Timer() {
  if (Pagina_Actual() == kGrafico && RP_Graficado != RP_Animal_Actual() && !tmrCambioRP1->isActive()) {
    if (!CL_Funciones::RP_Valido(RP->text()) || !Hay_Animal()) {
      // A text that names no animal builds no chart.
      Limpiar_Grafico();
      if (!Hay_Animal()) Mostrar_Pagina_Sin_Animal_Grafico();
    } else {
      CL_Rutinas::Buscar_Animal_En_Listado(RP_Animal_Actual());
      // Brings the arrows to the animal's place in the current listing. An animal outside the
      // listing gives -1 and leaves them where they were.
      if (Indice_Listado_Animales != -1 && Indice_Listado_Animales <= UpDown1->Max() &&
          UpDown1->Value() != Indice_Listado_Animales) {
        UpDown1->setValue(Indice_Listado_Animales);
        // Writes to the RP box only when the text differs, so bringing the arrows into line does
        // not start another round of changes.
        UpDown1_Change();
      }
      Armar_Grafico();
    }
  }
  tmrCambioRP2->stop();
}

// ---- Other ways of changing the animal.

void frmFichaAnimal::Seleccionar_Animal_Click() {
  setCursor(Qt::WaitCursor);
  frmSeleccionar_Animal& selector = frmSeleccionar_Animal::Instancia();
  selector.RP_Búsqueda = RP->text();
  selector.exec();
  if (!selector.Animal_Seleccionado.isEmpty()) {
    // The animal the box already names is shown again as any pick is: the
    // shared current animal follows the box.
    if (RP->text() == selector.Animal_Seleccionado)
      RP_Change();
    else
      RP->setText(selector.Animal_Seleccionado);
    // A pick is a finished choice, so the chart skips the 501 ms meant for typing.
    tmrCambioRP1->stop();
    tmrCambioRP2->start();
  }
  RP->setFocus();
  unsetCursor();
}

// The highest zero-based position in the listing now in view: 120 animals give 119. An empty
// listing and an unknown view both give 0.
qint32 frmFichaAnimal::Maximo_UpDown() const {
  qint32 cantidad = 0;
  switch (Vista_Listado_Animales) {
    case 0: cantidad = Cantidad_Animales_En_Memoria; break;
    case 1: cantidad = Cantidad_Listado_Sin_Bajas; break;
    case 2: cantidad = Cantidad_Listado_En_Lactancia; break;
    default: break;
  }
  return cantidad > 0 ? cantidad - 1 : 0;
}

void frmFichaAnimal::UpDown1_Change() {
  const qint32 valor = UpDown1->Value();
  // The arrows can stand at 0 with an empty listing, so the position is checked against the table
  // before it is read.
  if (valor < 0 || valor >= Listado_Animales.Columnas()) return;
  const QString rp = Listado_Animales(Tabla_Listado_Animales::kFila_RP, valor);
  if (rp.isEmpty()) return;
  // Setting the text is what changes the animal; all the rest follows from RP_Change.
  if (RP->text() != rp) RP->setText(rp);
  RP->end(false);
}

void frmFichaAnimal::UpDown1_MouseUp() {
  tmrCambioRP1->stop();
  tmrCambioRP2->start();
  RP->setFocus();
}

// ---- Pages and toolbar.

void frmFichaAnimal::Poner_Toolbar(int pagina) {
  if (pagina == kDatos) {
    for (QAction* a : Botones_tbr1) a->setVisible(false);
    tbr1->hide();
    return;
  }
  const bool grafico = pagina == kGrafico;
  for (int i = 0; i < 5; ++i)
    Botones_tbr1[static_cast<size_t>(i)]->setVisible(i < 2 || (grafico ? i < 4 : i == 4));
  Medidas_Twips::setWidth(tbr1, grafico ? 1480 : 1140);
  tbr1->show();
}

// Fills the page that has come to the front, since RP_Change refreshes just the visible one. For
// the chart, tmrCambioRP2_Timer keeps the existing drawing if it already belongs to this animal.
void frmFichaAnimal::sst1_Click() {
  const int pagina = Pagina_Actual();
  Poner_Toolbar(pagina);
  // With no animal named the page is only emptied.
  if (Hay_Animal()) {
    switch (pagina) {
      case kDatos: Mostrar_Datos_Generales(); break;
      case kGrafico: tmrCambioRP2_Timer(); break;
      case kEventos: Mostrar_Eventos(); break;
      case kControles: Mostrar_Produccion(); break;
      default: break;
    }
  } else if (pagina == kGrafico) {
    // Without an animal a pending build is dropped, and the call below puts the message in the
    // chart's place.
    tmrCambioRP2->stop();
  }
  Vaciar_Pagina_Sin_Animal();
  // A measurement belongs to the chart as it was in front, so changing pages ends it.
  if (Medicion_Activa) Ocultar_Medicion();
}

void frmFichaAnimal::tbr1_ButtonClick(int boton) {
  // Converts the button number to the zero-based menu index, so button 5 gives 4. Numbers outside
  // 1 to 5 act as the first button.
  mnuAux_Click(boton >= 1 && boton <= 5 ? boton - 1 : 0);
}

// Does nothing while an animal is named, so callers need no test of their own. Otherwise it
// empties the page in front; the rest are dealt with when they are opened.
void frmFichaAnimal::Vaciar_Pagina_Sin_Animal() {
  if (Hay_Animal()) return;
  switch (Pagina_Actual()) {
    case kDatos:
      for (QLabel* l : {lblNombre2, lblFecha_Nacimiento2, lblRaza2, lblCategoria2, lblSeccion2, lblRC2, lblHBA2,
                        lblProcedencia2, lblRC_Madre2, lblHBA_Madre2, lblRP_Madre2, lblRP_Padre2, lblHBA_Padre2})
        l->clear();
      // The RP remembered for a page is cleared along with its contents, so it does not claim an
      // animal that is no longer shown.
      RP_Datos_Mostrados.clear();
      break;
    case kGrafico: Mostrar_Pagina_Sin_Animal_Grafico(); break;
    case kEventos:
      grdEventos->Clear();
      Limpiar_Detalle_Evento();
      RP_Eventos_Mostrados.clear();
      break;
    case kControles:
      grdProduccion->Clear();
      RP_Produccion_Mostrada.clear();
      break;
    default: break;
  }
}

void frmFichaAnimal::Mostrar_Pagina_Sin_Animal_Grafico() {
  // The old drawing is cleared before the message is written, and Mostrar_Grafico then brings the
  // result to the screen.
  Limpiar_Grafico();
  Grafico.Mensaje_En_Grafico(QString::fromLatin1(kNo_Existe));
  Mostrar_Grafico();
}

void frmFichaAnimal::Limpiar_Barra_Estado() {
  for (QLabel* panel : Paneles_stb1) panel->clear();
}
