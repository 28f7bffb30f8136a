/*
 * Lets the user pick a bull, either by a text search in the register or from the stock of one
 * tank, both shown in the same list. The opener sets the options and calls Mostrar, which loads
 * once, resets the choice and runs the window; the answer is left in Toro_Seleccionado, empty when
 * no bull was taken. The two place buttons drive everything else: checking one refills or empties
 * the list and rearranges the controls. Reads of the tables go through Con_Reintentos, which
 * closes the window when it gives up. programatico_ mutes the selection handler while the code
 * itself changes the list.
 */
#include "corvanel/semen/frmSeleccionar_Toro.h"

#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

#include "common/controls/clipped_texts.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/locale_settings.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "common/util/ubicacion_ventana.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/semen/stock_semen.h"

using Busqueda_Toros::Criterio;
using Medidas_Twips::Height;
using Medidas_Twips::Top;
using Medidas_Twips::Width;

namespace {

// Serves as the object name and, together with kEstado, as the key under which the window's place
// is read and saved.
const QString kNombre = QStringLiteral("frmSeleccionar_Toro");
const QString kEstado = QStringLiteral("Estado_Ventana_");
// What the design's window sizes count beyond the client area: the caption
// and the borders.
constexpr double kMarcoAlto = 450;
// Taken off when a design size is turned into a client size and added again in Acomodar_Controles:
// the least width of 7545 gives a client width of 7425, and the least height of 3700 gives 3250.
constexpr double kMarcoAncho = 120;
constexpr double kAnchoMinimo = 7545;
constexpr double kAltoMinimo = 3700;
constexpr double kAltoDisenado = 6600;
constexpr int kEtiqueta = Qt::UserRole;       // a stock row's straws
constexpr int kMarcador = Qt::UserRole + 1;   // the "no match" row

// The hourglass while a list fills, the ordinary pointer afterwards.
struct Reloj_Arena {
  // Tied to the object's life, so the ordinary pointer comes back on every way out of the method,
  // early returns included.
  Reloj_Arena() { controls::SetScreenPointer(Qt::WaitCursor); }
  ~Reloj_Arena() { controls::SetScreenPointer(Qt::ArrowCursor); }
};

}  // namespace

// Only builds and wires the controls; the tables are opened later in Cargar. That leaves the
// opener time to set options such as No_Stock, Botón_Salir and Termo_Trabajo after construction.
frmSeleccionar_Toro::frmSeleccionar_Toro(QWidget* parent) : QDialog(parent) {
  setObjectName(kNombre);
  setWindowTitle(QStringLiteral("SELECCIONAR TORO"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(platform::TwipsToPixelsX(kAnchoMinimo - kMarcoAncho), platform::TwipsToPixelsY(kAltoMinimo - kMarcoAlto));
  resize(platform::TwipsToPixelsX(9195), platform::TwipsToPixelsY(kAltoDisenado));

  using namespace Medidas_Twips;
  Frame_Lugar = Control<Corvanelo::Frame>(this, QStringLiteral("Frame_Lugar"), 120, 60, 2300, 1035);
  Frame_Lugar->setCaption(QStringLiteral("Lugar de selección"));
  optDesde_Padron = Control_Con_Texto<QRadioButton>(Frame_Lugar, QStringLiteral("optDesde_Padron"),
                                                    QStringLiteral("Desde pa&drón"), 150, 300, 2000, 285);
  optDesde_Stock = Control_Con_Texto<QRadioButton>(Frame_Lugar, QStringLiteral("optDesde_Stock"),
                                                   QStringLiteral("Desde &stock"), 150, 640, 2000, 285);

  Contenedor_Busqueda = Control<QWidget>(this, QStringLiteral("Contenedor_Busqueda"), 2520, 60, 4800, 1100);
  lblTexto = Etiqueta(Contenedor_Busqueda, QStringLiteral("lblTexto"), QStringLiteral("&Texto de búsqueda:"), 0, 120,
                      2400, 255);
  txtTexto_Busqueda = Control<QLineEdit>(Contenedor_Busqueda, QStringLiteral("txtTexto_Busqueda"), 0, 420, 2400, 330);
  txtTexto_Busqueda->setMaxLength(35);
  lblTexto->setBuddy(txtTexto_Busqueda);
  Frame_Criterio = Control<Corvanelo::Frame>(Contenedor_Busqueda, QStringLiteral("Frame_Criterio"), 2520, 0, 2250, 1035);
  Frame_Criterio->setCaption(QStringLiteral("Criterio de búsqueda"));
  optQue_Contenga = Control_Con_Texto<QRadioButton>(Frame_Criterio, QStringLiteral("optQue_Contenga"),
                                                    QStringLiteral("Que con&tenga"), 150, 240, 2000, 255);
  optQue_Comience = Control_Con_Texto<QRadioButton>(Frame_Criterio, QStringLiteral("optQue_Comience"),
                                                    QStringLiteral("Que c&omience"), 150, 480, 2000, 255);
  optQue_Sea_Igual = Control_Con_Texto<QRadioButton>(Frame_Criterio, QStringLiteral("optQue_Sea_Igual"),
                                                     QStringLiteral("Que sea &igual"), 150, 720, 2000, 255);
  optQue_Contenga->setChecked(true);

  lblTermo = Etiqueta(this, QStringLiteral("lblTermo"), {}, 2520, 120, 4700, 500);
  lblTermo->setWordWrap(true);
  lblTermo->setVisible(false);
  Mostrar_Stock_0 = Control_Con_Texto<QCheckBox>(this, QStringLiteral("Mostrar_Stock_0"),
                                                 QStringLiteral("Mostrar aunque no haya"), 2520, 700, 2800, 285);
  Mostrar_Stock_0->setVisible(false);

  List_Toros = Control<QTreeWidget>(this, QStringLiteral("List_Toros"), 15, 1230, 9000, 3000);
  List_Toros->setColumnCount(Busqueda_Toros::kColumnas);
  List_Toros->setHeaderLabels({Usar_HBA ? QStringLiteral("HBA") : QStringLiteral("ID"), QStringLiteral("RP      "),
                               QStringLiteral("Nombre"), QStringLiteral("Apodo"), QStringLiteral("Fecha Nac."), {}, {}, {}});
  List_Toros->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  List_Toros->headerItem()->setTextAlignment(4, Qt::AlignCenter);
  List_Toros->setRootIsDecorated(false);
  List_Toros->setUniformRowHeights(true);
  List_Toros->setSelectionMode(QAbstractItemView::SingleSelection);
  List_Toros->setContextMenuPolicy(Qt::CustomContextMenu);
  List_Toros->header()->setSectionsClickable(true);
  List_Toros->header()->setSortIndicatorShown(false);
  const int anchos[] = {1100, 1300, 3000, 1300, 1300};
  for (int c = 0; c < 5; ++c) List_Toros->setColumnWidth(c, platform::TwipsToPixelsX(anchos[c]));
  // The columns from 5 on hold sort keys and are not for reading; Ordenar turns a click on a
  // visible heading into one of them.
  for (int c = 5; c < Busqueda_Toros::kColumnas; ++c) List_Toros->setColumnHidden(c, true);

  Barra_Progreso = Control<QProgressBar>(this, QStringLiteral("Barra_Progreso"), 120, 0, 2800, 255);
  // Thirteen steps: with 250 of 1000 rows read, Buscar_Toros sets 3.25 cut down to 3.
  Barra_Progreso->setRange(0, 13);
  Barra_Progreso->setTextVisible(false);
  Barra_Progreso->setVisible(false);

  cmdBuscar = Boton(this, QStringLiteral("cmdBuscar"), QStringLiteral("&Buscar"), 0, 0, 1215, 400);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 0, 0, 1215, 400);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 0, 0, 1215, 400);
  // Enter must not press a button by itself; eventFilter and keyPressEvent decide what it does.
  for (auto* b : {cmdBuscar, cmdAceptar, cmdCancelar}) b->setAutoDefault(false);
  cmdBuscar->setEnabled(false);

  Barra_Estado = new QStatusBar(this);
  Barra_Estado->setObjectName(QStringLiteral("Barra_Estado"));
  Barra_Estado->setSizeGripEnabled(false);
  panelEstado_ = new QLabel(Barra_Estado);
  panelEstado_->setObjectName(QStringLiteral("Panel1"));
  Barra_Estado->addWidget(panelEstado_, 1);

  // The filter sees the keys before the line edit does, which lets it turn letters into capitals
  // and keep Enter for the search.
  txtTexto_Busqueda->installEventFilter(this);
  // Any change to a text that is not blank enables the button again; Buscar_Toros disables it when
  // done, so the button does not repeat a finished search on an unchanged text.
  connect(txtTexto_Busqueda, &QLineEdit::textChanged, this,
          [this](const QString& t) { cmdBuscar->setEnabled(!t.trimmed().isEmpty()); });
  connect(cmdBuscar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar_Toro::Buscar_Toros);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar_Toro::Aceptar);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar_Toro::Cancelar);
  // toggled also fires when Cargar checks the button in code, and that is how the first list gets
  // filled. The criterion buttons below use clicked, which answers to the user only.
  connect(optDesde_Padron, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Elegir_Padron();
  });
  connect(optDesde_Stock, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Elegir_Stock();
  });
  connect(optQue_Contenga, &QRadioButton::clicked, this, [this] { Elegir_Criterio(Criterio::Contenga); });
  connect(optQue_Comience, &QRadioButton::clicked, this, [this] { Elegir_Criterio(Criterio::Comience); });
  connect(optQue_Sea_Igual, &QRadioButton::clicked, this, [this] { Elegir_Criterio(Criterio::Igual); });
  connect(Mostrar_Stock_0, &QCheckBox::clicked, this, &frmSeleccionar_Toro::Cargar_Stock);
  connect(List_Toros, &QTreeWidget::itemSelectionChanged, this, &frmSeleccionar_Toro::Fila_Elegida);
  connect(List_Toros, &QTreeWidget::itemDoubleClicked, this, &frmSeleccionar_Toro::Aceptar);
  connect(List_Toros->header(), &QHeaderView::sectionClicked, this, &frmSeleccionar_Toro::Ordenar);
  connect(List_Toros, &QWidget::customContextMenuRequested, this, [this] { Funciones::Mostrar_Menu_Grilla(this); });
}

frmSeleccionar_Toro::~frmSeleccionar_Toro() = default;

// --- Load and showing ---------------------------------------------------------------

void frmSeleccionar_Toro::Mostrar() {
  // Loading happens on the first call only. Later calls keep the list and the place, and Activar
  // clears just the previous choice.
  if (!cargado_) Cargar();
  // Loading may have given up; Toro_Seleccionado is then already empty and the window is not run
  // at all.
  if (descargado_) return;
  Activar();
  exec();
}

void frmSeleccionar_Toro::Cargar() {
  cargado_ = true;
  // While this is set, applying the stored place does not save it again and Elegir_Padron leaves
  // the focus alone.
  cargando_ = true;
  const double anchoPantalla = platform::PixelsToTwipsX(QGuiApplication::primaryScreen()->availableGeometry().width());
  const double altoPantalla = platform::PixelsToTwipsY(QGuiApplication::primaryScreen()->availableGeometry().height());
  const double ancho = kAnchoMinimo - kMarcoAncho, alto = kAltoDisenado;
  // The fallback place is the centre of the screen. On one 1920 pixels wide at 96 dpi, which is
  // 28800 twips, the left edge is 14400 - 3712.5 = 10687.5.
  const Rutinas::Ubicacion_Ventana ubicacion = Rutinas::Leer_Ubicacion_Ventana(
      kNombre, kEstado, {{anchoPantalla / 2 - ancho / 2, altoPantalla / 2 - alto / 2, ancho, alto}, 0});
  Rutinas::Aplicar_Ubicacion_Ventana(this, ubicacion);

  // Without the stock there is no place to choose, so the register is forced whatever the opener
  // had set.
  if (No_Stock) {
    Frame_Lugar->setVisible(false);
    Buscar_En_Padrón = true;
  }
  if (Botón_Salir) {
    cmdAceptar->setCaption(QStringLiteral("S&alir"));
    setWindowTitle(QStringLiteral("CONSULTA DE TOROS"));
    Frame_Lugar->setCaption(QStringLiteral("Lugar de consulta"));
    cmdCancelar->setVisible(false);
  }
  // When only consulting, this button is the way out and works from the start; otherwise it waits
  // until Fila_Elegida sees the user pick a row.
  cmdAceptar->setEnabled(Botón_Salir);
  // Zero means the opener named no tank, and the current farm's tank is used.
  if (Termo_Trabajo == 0) Termo_Trabajo = CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo")));
  const bool abiertos = Con_Reintentos([this] {
    CL_Rutinas::Abrir_Termos();
    CL_Rutinas::Abrir_Stock_Semen(Termo_Trabajo);
    // Emptied inside the step, so a repeated attempt or a tank that is not found leaves no old
    // caption behind.
    lblTermo->clear();
    if (Hay_Termos) {
      Rs_Termos.FindFirst(QStringLiteral("[N_Termo] = ?"), {Termo_Trabajo});
      if (!Rs_Termos.NoMatch())
        lblTermo->setText(QStringLiteral("Stock de termo '") + CL_Rutinas::Campo_Texto(Rs_Termos.Value(QStringLiteral("Termo"))) +
                          QStringLiteral("' del Productor '") +
                          CL_Rutinas::Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))) + u'\'');
    }
  });
  // Con_Reintentos has already set descargado_ and cleared cargando_, so there is nothing left to
  // undo here.
  if (!abiertos) return;
  // Checking the button runs Elegir_Padron or Elegir_Stock through toggled. It has to follow the
  // opening above, because the stock list is read from Rs_Stock_Semen.
  if (Buscar_En_Padrón) optDesde_Padron->setChecked(true);
  else optDesde_Stock->setChecked(true);
  List_Toros->setColumnHidden(3, true);
  txtTexto_Busqueda->setToolTip(QStringLiteral("Busca en HBA, RP y Nombre"));
  primeraActivacion_ = true;
  cargando_ = false;
}

// Runs before each showing. Emptying the result first means that closing the window by its caption
// button, which passes through neither Aceptar nor Cancelar, returns no bull.
void frmSeleccionar_Toro::Activar() {
  Toro_Seleccionado.clear();
  ultimoHBA_.clear();
  hayToroElegido_ = false;
  if (En_Lugar_Stock()) {
    Seleccionar_HBA(HBA_Búsqueda);
    List_Toros->setFocus();
  } else {
    txtTexto_Busqueda->selectAll();
    txtTexto_Busqueda->setFocus();
  }
  if (primeraActivacion_ && List_Toros->topLevelItemCount() > 0) {
    List_Toros->scrollToTop();
    primeraActivacion_ = false;
  }
}

bool frmSeleccionar_Toro::En_Lugar_Stock() const { return optDesde_Stock->isChecked(); }

Criterio frmSeleccionar_Toro::Criterio_Elegido() const {
  if (optQue_Comience->isChecked()) return Criterio::Comience;
  if (optQue_Sea_Igual->isChecked()) return Criterio::Igual;
  return Criterio::Contenga;
}

// Runs the step, again if need be, and tells whether it was completed. As a step can run more than
// once, it must begin from a clean state, and on false the caller must return without touching the
// list further.
bool frmSeleccionar_Toro::Con_Reintentos(const std::function<void()>& paso) {
  Funciones::Reintentos reintentos;
  if (reintentos.Ejecutar(paso)) return true;
  // The window closes with no bull; the stock is read afresh for the opener.
  try {
    CL_Rutinas::Abrir_Stock_Semen(Termo_Trabajo);
  } catch (const vb::RuntimeError&) {
  }
  descargado_ = true;
  Toro_Seleccionado.clear();
  cargando_ = false;
  // During the first load the window is not yet running, so there is nothing to close; Mostrar
  // reads descargado_ instead.
  if (isVisible()) done(QDialog::Rejected);
  return false;
}

// --- Places ---------------------------------------------------------------------------

void frmSeleccionar_Toro::Elegir_Padron() {
  // The stock rows would make no sense as a search result, so the register starts with an empty
  // list until the user searches.
  List_Toros->clear();
  Mostrar_Lugar();
  if (!cargando_) txtTexto_Busqueda->setFocus();
  // With no remembered mode, Elegir_Criterio takes a click on any of the three options as new and
  // searches.
  modoBusqueda_.clear();
  txtTexto_Busqueda->selectAll();
  lblTermo->setVisible(false);
  Fijar_Estado({});
}

void frmSeleccionar_Toro::Elegir_Stock() {
  // Comes before the loading so that the check box and the list are in their stock places when the
  // rows arrive.
  Mostrar_Lugar();
  Cargar_Stock();
  lblTermo->setVisible(true);
  // A name longer than the caption's line widens the window.
  controls::FitClippedTexts(*this);
}

void frmSeleccionar_Toro::Mostrar_Lugar() {
  const bool stock = En_Lugar_Stock();
  Contenedor_Busqueda->setVisible(!stock);
  cmdBuscar->setVisible(!stock);
  Mostrar_Stock_0->setVisible(stock);
  Acomodar_Controles();
}

void frmSeleccionar_Toro::Acomodar_Controles() {
  // The offsets below are measured on the outer size, so the frame is added back. With a client
  // area of 7425 by 6600 twips in the register place, the list gets a height of 7050 - 1230 - 1360
  // = 4460 and the buttons a top of 5740.
  const double alto = platform::PixelsToTwipsY(height()) + kMarcoAlto;
  const double ancho = platform::PixelsToTwipsX(width()) + kMarcoAncho;
  const double anchoInterior = platform::PixelsToTwipsX(width());
  cmdAceptar->setVisible(false);
  cmdCancelar->setVisible(false);
  double arriba = 1230;
  if (En_Lugar_Stock()) {
    // The tank's caption takes the window's width and the lines its long
    // names need; the check box and the list stand below it.
    Medidas_Twips::setWidth(lblTermo, std::max(4700.0, anchoInterior - Medidas_Twips::Left(lblTermo) - 120));
    // The height is asked for after the width is set, because the number of wrapped lines depends
    // on it.
    lblTermo->resize(lblTermo->width(),
                     std::max(platform::TwipsToPixelsY(500), lblTermo->heightForWidth(lblTermo->width())));
    Medidas_Twips::setTop(Mostrar_Stock_0, std::max(700.0, Top(lblTermo) + Height(lblTermo) + 60));
    // The list begins below whichever ends lower. With a short caption the frame ends at 60 + 1035
    // = 1095 and the check box at 700 + 285 = 985, so the list starts at 1215.
    arriba = std::max(Top(Frame_Lugar) + Height(Frame_Lugar), Top(Mostrar_Stock_0) + Height(Mostrar_Stock_0)) + 120;
  }
  Medidas_Twips::setTop(List_Toros, arriba);
  Medidas_Twips::setHeight(List_Toros, std::max(300.0, alto - arriba - 1360));
  Medidas_Twips::setWidth(List_Toros, ancho - 150);
  const double botones = alto - 1310;
  for (auto* b : {cmdBuscar, cmdAceptar, cmdCancelar}) Medidas_Twips::setTop(b, botones);
  // Placed from right to left, each button measured from the one before, so the order matters.
  // Cancelar is placed even when it stays hidden, which keeps the other two where they are.
  Medidas_Twips::setLeft(cmdCancelar, anchoInterior - Width(cmdCancelar) - 400);
  Medidas_Twips::setLeft(cmdAceptar, Medidas_Twips::Left(cmdCancelar) - Width(cmdAceptar) - 400);
  Medidas_Twips::setLeft(cmdBuscar, Medidas_Twips::Left(cmdAceptar) - Width(cmdBuscar) - 400);
  Medidas_Twips::setTop(Barra_Progreso, botones + 70);
  const int altoEstado = platform::TwipsToPixelsY(315);
  Barra_Estado->setGeometry(0, height() - altoEstado, width(), altoEstado);
  cmdAceptar->setVisible(true);
  // This method hid both buttons at its start, so the consulting mode has to be respected again
  // here.
  if (!Botón_Salir) cmdCancelar->setVisible(true);
}

// --- Lists ----------------------------------------------------------------------------

void frmSeleccionar_Toro::Agregar_Fila(const Busqueda_Toros::Fila& fila, const QVariant& etiqueta) {
  QStringList columnas;
  for (const QString& c : fila.Columnas) columnas << c;
  auto* item = new QTreeWidgetItem(columnas);
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(4, Qt::AlignCenter);
  if (etiqueta.isValid()) item->setData(0, kEtiqueta, etiqueta);
  // The tree now owns the item and deletes it on clear; the code therefore remembers a bull by its
  // number in ultimoHBA_ and not by a pointer.
  List_Toros->addTopLevelItem(item);
}

void frmSeleccionar_Toro::Reordenar() {
  // A negative column means no order is in force, and the rows stay as they were added.
  if (columnaOrden_ >= 0) List_Toros->sortItems(columnaOrden_, orden_);
}

void frmSeleccionar_Toro::Buscar_Toros() {
  const QString s = txtTexto_Busqueda->text();
  const Criterio criterio = Criterio_Elegido();
  // Tested before anything is cleared, so a refused text leaves the previous result on the screen.
  if (!Busqueda_Toros::Texto_Buscable(s, criterio)) return;
  const Reloj_Arena ocupado;
  Fijar_Estado({});
  modoBusqueda_ = Busqueda_Toros::Codigo(criterio);
  // Clearing a list with a selected row fires the selection signal, which must not be taken for a
  // choice of the user.
  programatico_ = true;
  List_Toros->clear();
  programatico_ = false;
  hayToroElegido_ = false;
  Busqueda_Toros::Resultado r;
  const bool hecho = Con_Reintentos([&] {
    // The nicknames of the tank's bulls.
    QHash<qint32, QString> apodos;
    // The recordset is tested before it is walked, since the register can be searched without any
    // stock. When a bull occurs twice, its first nickname is kept.
    if (!Rs_Stock_Semen.IsNothing() && Hay_Stock_Semen) {
      for (Rs_Stock_Semen.MoveFirst(); !Rs_Stock_Semen.Eof(); Rs_Stock_Semen.MoveNext()) {
        const qint32 hba = CL_Rutinas::Campo_Long(Rs_Stock_Semen.Value(QStringLiteral("HBA_Toro")));
        if (!apodos.contains(hba)) apodos.insert(hba, CL_Rutinas::Campo_Texto(Rs_Stock_Semen.Value(QStringLiteral("Apodo"))));
      }
    }
    r = Busqueda_Toros::Buscar(s, criterio, apodos, [this](int filas, qint64 total) {
      // Small searches show no bar, and the limit also keeps the division below away from a total
      // of zero.
      if (total > 100) {
        Barra_Progreso->setVisible(true);
        Barra_Progreso->setValue(static_cast<int>(static_cast<double>(filas) / static_cast<double>(total) * 13));
      }
    });
  });
  Barra_Progreso->setValue(0);
  Barra_Progreso->setVisible(false);
  if (!hecho) return;
  programatico_ = true;
  for (const Busqueda_Toros::Fila& fila : r.Filas) Agregar_Fila(fila);
  Reordenar();
  programatico_ = false;
  Fijar_Estado(Busqueda_Toros::Estado_Busqueda(r));
  ultimoHBA_.clear();
  // A single match is chosen for the user. Since the handler is muted, the flag and the remembered
  // number are set here by hand.
  if (List_Toros->topLevelItemCount() == 1) {
    QTreeWidgetItem* unico = List_Toros->topLevelItem(0);
    programatico_ = true;
    List_Toros->setCurrentItem(unico);
    unico->setSelected(true);
    programatico_ = false;
    hayToroElegido_ = true;
    ultimoHBA_ = unico->text(0);
  } else if (List_Toros->topLevelItemCount() == 0) {
    auto* marcador = new QTreeWidgetItem(QStringList{QStringLiteral(" "), {}, QStringLiteral("No se encontró coincidencia")});
    // Removing the selectable flag is not enough, as the row can still become the current one;
    // Aceptar looks for this mark before it takes a bull.
    marcador->setData(0, kMarcador, true);
    // Only a message: it cannot be chosen as a bull.
    marcador->setFlags(Qt::ItemIsEnabled);
    List_Toros->addTopLevelItem(marcador);
  }
  cmdBuscar->setEnabled(false);
}

void frmSeleccionar_Toro::Cargar_Stock() {
  const bool todos = Mostrar_Stock_0->isChecked();
  hayToroElegido_ = false;
  programatico_ = true;
  List_Toros->clear();
  programatico_ = false;
  // The old rows are gone by now, so a tank without stock shows an empty list.
  if (!Hay_Stock_Semen || Rs_Stock_Semen.IsNothing()) return;
  const Reloj_Arena ocupado;
  std::vector<std::pair<Busqueda_Toros::Fila, qint32>> filas;
  const bool hecho = Con_Reintentos([&] {
    // A repeated attempt would otherwise add the rows of the broken one a second time.
    filas.clear();
    for (Rs_Stock_Semen.MoveFirst(); !Rs_Stock_Semen.Eof(); Rs_Stock_Semen.MoveNext()) {
      const qint32 cantidad = CL_Rutinas::Campo_Long(Rs_Stock_Semen.Value(QStringLiteral("Cantidad_Stock")));
      // Bulls with no straws left are shown only when the check box asks for them.
      if (cantidad <= 0 && !todos) continue;
      const qint32 hba = CL_Rutinas::Campo_Long(Rs_Stock_Semen.Value(QStringLiteral("HBA_Toro")));
      const CL_Funciones::Datos_Toro toro = CL_Funciones::Buscar_Toro(hba);
      // The stock can hold a bull the register does not know; its name then comes from
      // Nombre_Toro.
      Busqueda_Toros::Fila fila =
          Busqueda_Toros::Fila_Toro(hba, toro.RP, toro.Existe ? toro.Nombre : CL_Funciones::Nombre_Toro(hba),
                                    CL_Rutinas::Campo_Texto(Rs_Stock_Semen.Value(QStringLiteral("Apodo"))), {});
      fila.Columnas[4] = toro.Fecha_Nac;
      // The date is turned round so that sorting as text follows the calendar: with a day-first
      // pattern, 03/02/2019 becomes "20190203". A bull without a birth date gets an empty key.
      fila.Columnas[7] = toro.Fecha_Nac.isEmpty()
                             ? QString()
                             : QDate::fromString(toro.Fecha_Nac, platform::ShortDatePattern()).toString(QStringLiteral("yyyyMMdd"));
      filas.emplace_back(std::move(fila), cantidad);
    }
  });
  if (!hecho) return;
  programatico_ = true;
  // The list is touched only after the whole reading succeeded, so it does not show half a tank.
  // The count goes along as the row's tag for Mostrar_Pajuelas.
  for (const auto& [fila, cantidad] : filas) Agregar_Fila(fila, cantidad);
  Reordenar();
  programatico_ = false;
  const int n = List_Toros->topLevelItemCount();
  Fijar_Estado(n == 1 ? QStringLiteral("1 toro") : QString::number(n) + QStringLiteral(" toros"));
  // Carries the choice over: a bull picked in the register is looked for in the stock when the
  // user changes place.
  if (!ultimoHBA_.isEmpty()) Seleccionar_HBA(ultimoHBA_);
}

// Selects the first row that fits the text, and does by hand what the muted Fila_Elegida would do:
// it sets the flag and shows the straws. Blank text or no fitting row selects nothing.
void frmSeleccionar_Toro::Seleccionar_HBA(const QString& texto) {
  const QString buscado = texto.trimmed();
  programatico_ = true;
  if (!buscado.isEmpty()) {
    for (int i = 0; i < List_Toros->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = List_Toros->topLevelItem(i);
      if (!item->text(0).startsWith(buscado)) continue;
      List_Toros->scrollToItem(item);
      List_Toros->setCurrentItem(item);
      item->setSelected(true);
      programatico_ = false;
      hayToroElegido_ = true;
      Mostrar_Pajuelas(item);
      return;
    }
  }
  if (List_Toros->topLevelItemCount() > 0) {
    // Gives the arrow keys a starting row without selecting it, so no bull counts as chosen.
    List_Toros->setCurrentItem(List_Toros->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  }
  programatico_ = false;
}

void frmSeleccionar_Toro::Mostrar_Pajuelas(QTreeWidgetItem* item) {
  Fijar_Estado(QString::number(item->data(0, kEtiqueta).toInt()) + QStringLiteral(" pajuelas"));
}

void frmSeleccionar_Toro::Fila_Elegida() {
  // Changes made by the code itself are ignored; whoever sets programatico_ also keeps
  // hayToroElegido_ right.
  if (programatico_) return;
  const QList<QTreeWidgetItem*> elegidas = List_Toros->selectedItems();
  if (elegidas.isEmpty()) return;
  QTreeWidgetItem* item = elegidas.first();
  hayToroElegido_ = true;
  // Only a pick in the register is remembered in ultimoHBA_; in the stock the status bar shows the
  // straws instead.
  if (En_Lugar_Stock()) Mostrar_Pajuelas(item);
  else ultimoHBA_ = item->text(0);
  if (!Botón_Salir && List_Toros->currentItem()) cmdAceptar->setEnabled(true);
}

void frmSeleccionar_Toro::Ordenar(int columna) {
  int clave = columna;
  // HBA, RP and birth date are sorted by their hidden keys, the other columns by what they show.
  if (columna == 0) clave = 5;
  else if (columna == 1) clave = 6;
  else if (columna == 4) clave = 7;
  // Compared with the key, not with the heading clicked. Two clicks on the birth date give key 7
  // ascending and then descending; a click on the name after that starts ascending again.
  if (clave == columnaOrden_) {
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  } else {
    columnaOrden_ = clave;
    orden_ = Qt::AscendingOrder;
  }
  Reordenar();
}

void frmSeleccionar_Toro::Elegir_Criterio(Busqueda_Toros::Criterio criterio) {
  // Clicking the criterion of the last search again does nothing; another one repeats the search
  // at once if there is a text.
  if (modoBusqueda_ == Busqueda_Toros::Codigo(criterio)) return;
  txtTexto_Busqueda->setText(txtTexto_Busqueda->text().trimmed());
  if (!txtTexto_Busqueda->text().isEmpty()) Buscar_Toros();
}

// --- Accept and cancel ---------------------------------------------------------------

void frmSeleccionar_Toro::Aceptar() {
  QTreeWidgetItem* actual = List_Toros->currentItem();
  // All three tests are needed: a row can be current without having been chosen, the list can be
  // empty, and the current row can be the message for no match.
  if (hayToroElegido_ && actual && !actual->data(0, kMarcador).toBool()) {
    Toro_Seleccionado = actual->text(0);
    actual->setSelected(false);
  }
  // The window closes as accepted even when no bull was chosen, so the opener has to look at
  // Toro_Seleccionado and not just at the result.
  done(QDialog::Accepted);
}

void frmSeleccionar_Toro::Cancelar() {
  if (hayToroElegido_ && List_Toros->currentItem()) List_Toros->currentItem()->setSelected(false);
  Toro_Seleccionado.clear();
  done(QDialog::Rejected);
}

QString frmSeleccionar_Toro::Estado() const { return panelEstado_->text(); }

void frmSeleccionar_Toro::Fijar_Estado(const QString& texto) { panelEstado_->setText(texto); }

// --- Keys, size and place -------------------------------------------------------------

bool frmSeleccionar_Toro::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == txtTexto_Busqueda && evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->key() == Qt::Key_Escape) {
      Cancelar();
      return true;
    }
    // Enter in the search box searches. Returning true keeps the key from keyPressEvent, which
    // would accept and close the window.
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
      const bool habiaSeleccion = txtTexto_Busqueda->hasSelectedText();
      txtTexto_Busqueda->setText(txtTexto_Busqueda->text().trimmed());
      if (!txtTexto_Busqueda->text().isEmpty()) Buscar_Toros();
      if (habiaSeleccion) txtTexto_Busqueda->setCursorPosition(txtTexto_Busqueda->text().length());
      txtTexto_Busqueda->setFocus();
      return true;
    }
    const QString texto = tecla->text();
    // An apostrophe is swallowed and does not get into the search text.
    if (texto == QLatin1String("'")) return true;
    // A typed small letter goes in as its capital, replacing any selected text. Digits, capitals
    // and control keys do not meet the test and take the ordinary way.
    if (texto.size() == 1 && texto.at(0).isPrint() && texto != texto.toUpper()) {
      txtTexto_Busqueda->insert(texto.toUpper());
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// Reached from the controls outside the search box. Escape goes to Cancelar instead of QDialog's
// own handling, so the result is emptied as well.
void frmSeleccionar_Toro::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Aceptar();
      return;
    case Qt::Key_Escape:
      Cancelar();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void frmSeleccionar_Toro::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only a size given to the visible window in its normal state is saved here; the sizes set while
  // loading, maximised or minimised are left out.
  if (!isMaximized() && !isMinimized() && !cargando_ && isVisible()) Guardar_Ubicacion();
  // Runs on every change of size, saved or not, since the controls are placed by hand and no
  // layout moves them.
  Acomodar_Controles();
}

void frmSeleccionar_Toro::hideEvent(QHideEvent* event) {
  // Catches a window that was moved but not resized. Before loading is complete nothing is saved,
  // so the stored place is not overwritten by a provisional one.
  if (cargado_ && !cargando_) Guardar_Ubicacion();
  QDialog::hideEvent(event);
}

void frmSeleccionar_Toro::Guardar_Ubicacion() {
  Rutinas::Guardar_Ubicacion_Ventana(kNombre, kEstado, Rutinas::Ubicacion_Actual(this));
}
