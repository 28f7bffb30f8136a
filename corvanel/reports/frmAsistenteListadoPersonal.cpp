/*
 * Builds the five-step dialog that defines a personal listing: its fields, filter, column labels,
 * look, and name with print options. The constructor only creates widgets and wires signals;
 * Form_Load fills them once, from exec or from the first showEvent, and uModificando must have its
 * value by then because it decides the layout. Fields travel between the two lists as 1-based
 * indices into uCamposDisponibles, kept in the items' Qt::UserRole and read back through Copia.
 * Changes of step end in sstPasos_Click, which sets the buttons and refills the grids of the step
 * entered. SiguienteUsado and the count of chosen fields together decide whether the listing may
 * be finished.
 */
#include "corvanel/reports/frmAsistenteListadoPersonal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "common/controls/common_dialog_control.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/reports/condiciones_listado.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/reports/listados_personales.h"

using namespace Medidas_Twips;

namespace {

// The window's inner size and the strip of buttons below the steps.
constexpr double kAncho = 8580;
// The pages end at 4560 and the buttons start at 4650, which leaves a gap of 90. With a button
// height of 375 they end at 5025, 105 above the bottom edge at 5130. Form_Load adds the same strip
// to all of these when the tabs show, so change them together.
constexpr double kAlto_Pasos = 4560;
constexpr double kArriba_Botones = 4650;
constexpr double kAlto = 5130;

// The font is copied, changed and set back because a widget's font cannot be altered in place.
QLabel* Subrayada(QWidget* p, const QString& nombre, const QString& texto, double l, double t, double w, double h) {
  QLabel* e = Etiqueta(p, nombre, texto, l, t, w, h);
  QFont f = e->font();
  f.setUnderline(true);
  e->setFont(f);
  return e;
}

// The text wraps inside a box of fixed height, so a longer text needs a larger h or its last lines
// are cut off. Top alignment keeps short texts against the title line instead of centred in the
// box.
QLabel* Texto_Largo(QWidget* p, const QString& nombre, const QString& texto, double l, double t, double w, double h) {
  QLabel* e = Etiqueta(p, nombre, texto, l, t, w, h);
  e->setWordWrap(true);
  e->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return e;
}

}  // namespace

// Creates the pages, the buttons and the connections without reading any data. The catalogue and
// the listing being modified are left to Form_Load, since the caller sets the public fields after
// construction.
frmAsistenteListadoPersonal::frmAsistenteListadoPersonal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAsistenteListadoPersonal"));
  setWindowTitle(QStringLiteral("Asistente definición de listado personal"));
  Tamano(this, kAncho, kAlto);
  sstPasos = Control<QTabWidget>(this, QStringLiteral("sstPasos"), 0, 0, kAncho, kAlto_Pasos);
  sstPasos->setDocumentMode(true);
  // The order of these titles fixes the step numbers, 0 to 4, that setPaso and sstPasos_Click
  // compare with. A page inserted in the middle would shift those numbers and the
  // picContenedorPaso indices below.
  for (QWidget* p :
       Paginas(sstPasos, {"Campos", "Filtro", "Etiquetas columnas", "Atributos de diseño", "Nombre y opciones"})) {
    p->setObjectName(QStringLiteral("picContenedorPaso"));
    picContenedorPaso.push_back(p);
  }
  Crear_Paso_Campos(picContenedorPaso[0]);
  Crear_Paso_Filtro(picContenedorPaso[1]);
  Crear_Paso_Etiquetas(picContenedorPaso[2]);
  Crear_Paso_Atributos(picContenedorPaso[3]);
  Crear_Paso_Nombre(picContenedorPaso[4]);

  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 3420, kArriba_Botones, 1215, 375);
  cmdAtras = Boton(this, QStringLiteral("cmdAtras"), QStringLiteral("< &Atrás"), 4740, kArriba_Botones, 1215, 375);
  cmdSiguiente =
      Boton(this, QStringLiteral("cmdSiguiente"), QStringLiteral("Sigui&ente >"), 5980, kArriba_Botones, 1215, 375);
  cmdTerminar = Boton(this, QStringLiteral("cmdTerminar"), QStringLiteral("&Terminar"), 7260, kArriba_Botones, 1215, 375);
  // Cancelar is the one button usable from the start; the others wait for fields to be chosen.
  for (auto* b : {cmdAtras, cmdSiguiente, cmdTerminar}) b->setEnabled(false);
  dlg1 = new Corvanelo::CommonDialogEx(this);
  dlg1->setObjectName(QStringLiteral("dlg1"));
  dlg1->hide();

  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdCancelar_Click);
  connect(cmdAtras, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdAtras_Click);
  connect(cmdSiguiente, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdSiguiente_Click);
  connect(cmdTerminar, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdTerminar_Click);
  // Connected last on purpose: QTabWidget emits currentChanged when its first page is added, and
  // sstPasos_Click uses buttons and lists that did not exist at that point.
  connect(sstPasos, &QTabWidget::currentChanged, this, &frmAsistenteListadoPersonal::sstPasos_Click);
}

frmAsistenteListadoPersonal::~frmAsistenteListadoPersonal() = default;

// Lays out the step with the two lists. The available list works by selection, the chosen list by
// its current row, and the handlers of both follow that difference.
void frmAsistenteListadoPersonal::Crear_Paso_Campos(QWidget* p) {
  Texto_Largo(p, QStringLiteral("lblTituloPaso0"),
              QStringLiteral("Seleccione los campos que en el listado representarán las columnas, y su posición de "
                             "presentación"),
              120, 60, 7400, 450);
  QLabel* rotulo = Etiqueta(p, QStringLiteral("Label1"), QStringLiteral("Ca&tegoría de campos:"), 120, 540, 3300, 255);
  cmbCategoria = Control<QComboBox>(p, QStringLiteral("cmbCategoria"), 120, 780, 3300, 330);
  // The & in a QLabel acts as a shortcut only when the label has a buddy, which then receives the
  // focus.
  rotulo->setBuddy(cmbCategoria);
  rotulo = Etiqueta(p, QStringLiteral("Label2"), QStringLiteral("Campos disponi&bles:"), 120, 1170, 3300, 255);
  lstCamposDisponibles = Control<QListWidget>(p, QStringLiteral("lstCamposDisponibles"), 120, 1410, 3300, 1500);
  rotulo->setBuddy(lstCamposDisponibles);
  // Several fields can be marked at once, and AgregarCamposSeleccionados moves them together. The
  // chosen list keeps the default single selection.
  lstCamposDisponibles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cmdSeleccionarTodosDisponibles = Boton(p, QStringLiteral("cmdSeleccionarTodosDisponibles"),
                                         QStringLiteral("S&eleccionar todos^"), 120, 2940, 2400, 330);
  cmdDeseleccionarTodosDisponibles = Boton(p, QStringLiteral("cmdDeseleccionarTodosDisponibles"),
                                           QStringLiteral("&Deseleccionar todos^"), 120, 3300, 2400, 330);
  cmdAgregar = Boton(p, QStringLiteral("cmdAgregar"), QStringLiteral(">"), 3540, 1500, 540, 400);
  cmdQuitar_1 = Boton(p, QStringLiteral("cmdQuitar_1"), QStringLiteral("<"), 3540, 2000, 540, 400);
  cmdQuitar_Todos = Boton(p, QStringLiteral("cmdQuitar_Todos"), QStringLiteral("<<"), 3540, 2500, 540, 400);
  rotulo = Etiqueta(p, QStringLiteral("Label3"), QStringLiteral("Campos &seleccionados:"), 4200, 1170, 3300, 255);
  lstCamposSeleccionados = Control<QListWidget>(p, QStringLiteral("lstCamposSeleccionados"), 4200, 1410, 3300, 1500);
  rotulo->setBuddy(lstCamposSeleccionados);
  Texto_Largo(p, QStringLiteral("Label4"), QStringLiteral("Posición de la columna"), 7560, 1170, 1000, 660);
  cmdCampoSeleccionadoArriba = Boton(p, QStringLiteral("cmdCampoSeleccionadoArriba"), QStringLiteral("↑"), 7800, 1860, 540, 400);
  cmdCampoSeleccionadoAbajo = Boton(p, QStringLiteral("cmdCampoSeleccionadoAbajo"), QStringLiteral("↓"), 7800, 2340, 540, 400);
  cmdImprimir = Boton(p, QStringLiteral("cmdImprimir"), QStringLiteral("Imprimir"), 7560, 660, 960, 400);
  cmdImprimir->setToolTipText(QStringLiteral("Imprimir todos los campos disponibles y sus descripciones"));
  Texto_Largo(p, QStringLiteral("lblNota"),
              QStringLiteral("Nota: se sugiere siempre incluir la identificación del animal RP y/o Nombre (de la "
                             "categoría Datos generales)"),
              4200, 2940, 4300, 660);
  Subrayada(p, QStringLiteral("Label5"), QStringLiteral("Descripción del campo:"), 120, 3660, 3300, 255);
  txtDescripcionCampo = Control<QPlainTextEdit>(p, QStringLiteral("txtDescripcionCampo"), 120, 3900, 8400, 600);
  txtDescripcionCampo->setReadOnly(true);
  txtDescripcionCampo->setBackgroundRole(QPalette::Button);
  QPalette pal = txtDescripcionCampo->palette();
  // A text edit paints its background with the Base role, so that role takes the button colour to
  // make the box look read-only.
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  txtDescripcionCampo->setPalette(pal);
  // Stays hidden until MostrarDescripcionCampo has a field to describe.
  txtDescripcionCampo->hide();
  for (auto* b : {cmdAgregar, cmdQuitar_1, cmdQuitar_Todos, cmdCampoSeleccionadoArriba, cmdCampoSeleccionadoAbajo})
    b->setEnabled(false);

  // activated answers to the user's choice and not to setCurrentIndex, so filling the combo in
  // CargarCategoriasCampos does not load any fields.
  connect(cmbCategoria, qOverload<int>(&QComboBox::activated), this, &frmAsistenteListadoPersonal::cmbCategoria_Click);
  connect(lstCamposDisponibles, &QListWidget::itemSelectionChanged, this,
          &frmAsistenteListadoPersonal::lstCamposDisponibles_Click);
  // currentRowChanged also fires when code moves the row. Adding and moving fields rely on this to
  // refresh the arrows, the remove button and the description.
  connect(lstCamposSeleccionados, &QListWidget::currentRowChanged, this,
          &frmAsistenteListadoPersonal::lstCamposSeleccionados_Click);
  connect(cmdAgregar, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdAgregar_Click);
  connect(cmdQuitar_1, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdQuitar_1_Click);
  connect(cmdQuitar_Todos, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdQuitar_Todos_Click);
  connect(cmdCampoSeleccionadoArriba, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdCampoSeleccionadoArriba_Click);
  connect(cmdCampoSeleccionadoAbajo, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdCampoSeleccionadoAbajo_Click);
  connect(cmdSeleccionarTodosDisponibles, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdSeleccionarTodosDisponibles_Click);
  connect(cmdDeseleccionarTodosDisponibles, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdDeseleccionarTodosDisponibles_Click);
  connect(cmdImprimir, &Corvanelo::CommandButton::Click, this, &frmAsistenteListadoPersonal::cmdImprimir_Click);
}

// Lays out the step that lists the filter conditions, with the Y and O buttons that join them.
void frmAsistenteListadoPersonal::Crear_Paso_Filtro(QWidget* p) {
  Texto_Largo(p, QStringLiteral("lblTituloPaso1"),
              QStringLiteral("Si desea que en el listado aparezcan sólo los animales que cumplan ciertas condiciones, "
                             "agréguelas aquí; si no, pase al paso siguiente."),
              120, 90, 8300, 450);
  lstCondiciones = Control<QListWidget>(p, QStringLiteral("lstCondiciones"), 120, 660, 5400, 2400);
  // The list starts with one line that stands for no filter, so a count of one here does not mean
  // that there is a condition.
  lstCondiciones->addItem(QString::fromUtf8(Condiciones_Listado::kSin_Filtro));
  cmdAgregarCondicion = Boton(p, QStringLiteral("cmdAgregarCondicion"), QStringLiteral("&Agregar condición"), 5700, 660,
                              2700, 375);
  cmdBorrarExpresionSeleccionada = Boton(p, QStringLiteral("cmdBorrarExpresionSeleccionada"),
                                         QStringLiteral("&Borrar seleccionada"), 5700, 1140, 2700, 375);
  cmdBorrarExpresionSeleccionada->setEnabled(false);
  FraY_O = Control<Corvanelo::Frame>(p, QStringLiteral("FraY_O"), 5700, 1680, 2700, 1000);
  FraY_O->setCaption(QStringLiteral("Operador entre condiciones"));
  // The two are plain checkable buttons without a button group, so Qt does not make them exclude
  // each other; whatever keeps them in step has to be done in their Click handlers.
  chk_Y = Control_Con_Texto<QPushButton>(FraY_O, QStringLiteral("chk_Y"), QStringLiteral("Y"), 300, 360, 900, 450);
  chk_O = Control_Con_Texto<QPushButton>(FraY_O, QStringLiteral("chk_O"), QStringLiteral("O"), 1500, 360, 900, 450);
  for (QPushButton* b : {chk_Y, chk_O}) {
    b->setCheckable(true);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  // The frame starts hidden together with the explanation below it.
  FraY_O->hide();
  lblDescripcionOperadorEntreCondiciones =
      Texto_Largo(p, QStringLiteral("lblDescripcionOperadorEntreCondiciones"), {}, 120, 3240, 8300, 700);
  lblDescripcionOperadorEntreCondiciones->hide();
  connect(lstCondiciones, &QListWidget::itemClicked, this, &frmAsistenteListadoPersonal::lstCondiciones_Click);
  connect(cmdAgregarCondicion, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdAgregarCondicion_Click);
  connect(cmdBorrarExpresionSeleccionada, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdBorrarExpresionSeleccionada_Click);
  // clicked is not emitted by setChecked, so code can set either button without running these
  // handlers again.
  connect(chk_Y, &QPushButton::clicked, this, &frmAsistenteListadoPersonal::chk_Y_Click);
  connect(chk_O, &QPushButton::clicked, this, &frmAsistenteListadoPersonal::chk_O_Click);
}

// Lays out the grid of column labels and the single line edit used to type in it. The grid starts
// with its heading row alone, and CargarGrillaEtiquetas runs on entering step 2 or 3.
void frmAsistenteListadoPersonal::Crear_Paso_Etiquetas(QWidget* p) {
  Texto_Largo(p, QStringLiteral("lblTituloPaso2"),
              QStringLiteral("En esta grilla se presentan los nombres de los campos y las etiquetas de las columnas "
                             "sugeridas. Las etiquetas de columna representan el texto que se colocará en los "
                             "encabezados de cada columna del listado. Ud. puede cambiar cualquier etiqueta de columna "
                             "segun prefiera."),
              120, 60, 8300, 900);
  grdEtiquetasColumna = Control<controls::FlexGrid>(p, QStringLiteral("grdEtiquetasColumna"), 120, 990, 7300, 3400);
  grdEtiquetasColumna->setRows(1);
  grdEtiquetasColumna->setCols(3);
  txt_grdEtiquetasColumna = Control<QLineEdit>(p, QStringLiteral("txt_grdEtiquetasColumna"), 0, 0, 1000, 255);
  // Without a frame the editor can sit over a cell and look like part of the grid.
  txt_grdEtiquetasColumna->setFrame(false);
  txt_grdEtiquetasColumna->hide();
  // The filter sees the keys before the editor does, which lets the arrows change row and a paste
  // be taken over by Pegar_Etiquetas.
  txt_grdEtiquetasColumna->installEventFilter(this);
  // A change of cell and a scroll share one handler, because both can change where the current
  // cell lies on the screen.
  connect(grdEtiquetasColumna, &controls::FlexGrid::RowColChange, this,
          &frmAsistenteListadoPersonal::grdEtiquetasColumna_RowColChange);
  connect(grdEtiquetasColumna, &controls::FlexGrid::Scroll, this,
          &frmAsistenteListadoPersonal::grdEtiquetasColumna_RowColChange);
  // textChanged fires for text set by code as well as for typing, so the handler also runs when
  // the editor is loaded with another label.
  connect(txt_grdEtiquetasColumna, &QLineEdit::textChanged, this,
          &frmAsistenteListadoPersonal::txt_grdEtiquetasColumna_Change);
}

// Lays out the general font and background colour, and below them the grid where a single column
// is picked to be personalised.
void frmAsistenteListadoPersonal::Crear_Paso_Atributos(QWidget* p) {
  Texto_Largo(p, QStringLiteral("lblTituloPaso3"),
              QStringLiteral("Puede cambiar los atributos de fuente, color del texto y color de fondo general de todo el "
                             "listado y/o personalizar estos atributos para cada columna en particular."),
              120, 90, 8300, 450);
  Subrayada(p, QStringLiteral("Label6"), QStringLiteral("Atributos generales del listado:"), 120, 660, 4000, 255);
  Etiqueta(p, QStringLiteral("Label7"), QStringLiteral("Fuente:"), 120, 1020, 1500, 255);
  lblNombreFuente = Etiqueta(p, QStringLiteral("lblNombreFuente"), {}, 1680, 960, 5000, 330);
  lblNombreFuente->setFrameShape(QFrame::Box);
  // A label does not paint its own background by default; without this the white set below, and
  // the colour sample of lblColorFondo, would not be seen.
  lblNombreFuente->setAutoFillBackground(true);
  QPalette blanco = lblNombreFuente->palette();
  blanco.setColor(QPalette::Window, Qt::white);
  lblNombreFuente->setPalette(blanco);
  cmdSeleccionarFuente = Boton(p, QStringLiteral("cmdSeleccionarFuente"), QStringLiteral("..."), 6750, 960, 375, 330);
  cmdSeleccionarFuente->setToolTipText(QStringLiteral("Seleccionar fuente"));
  Etiqueta(p, QStringLiteral("Label8"), QStringLiteral("Color de fondo:"), 120, 1440, 1500, 255);
  lblColorFondo = Etiqueta(p, QStringLiteral("lblColorFondo"), {}, 1680, 1380, 5000, 330);
  lblColorFondo->setFrameShape(QFrame::Box);
  lblColorFondo->setAutoFillBackground(true);
  cmdSeleccionarColorFondo =
      Boton(p, QStringLiteral("cmdSeleccionarColorFondo"), QStringLiteral("..."), 6750, 1380, 375, 330);
  cmdSeleccionarColorFondo->setToolTipText(QStringLiteral("Seleccionar color"));
  Etiqueta(p, QStringLiteral("Label9"), QStringLiteral("Haga click sobre la columna que desea personalizar"), 120, 1920,
           8300, 255);
  grdAtributos = Control<controls::FlexGrid>(p, QStringLiteral("grdAtributos"), 120, 2190, 8300, 1100);
  // Two rows with one of them fixed leave a single row under the headings. It starts with one
  // column.
  grdAtributos->setRows(2);
  grdAtributos->setCols(1);
  grdAtributos->setFixedCols(0);
  grdAtributos->setFixedRows(1);
  grdAtributos->setFontName(QStringLiteral("MS Sans Serif"));
  grdAtributos->setFontSize(8.25F);
  // eventFilter turns a double click on either label into a press of the button beside it.
  lblNombreFuente->installEventFilter(this);
  lblColorFondo->installEventFilter(this);
  connect(cmdSeleccionarFuente, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdSeleccionarFuente_Click);
  connect(cmdSeleccionarColorFondo, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdSeleccionarColorFondo_Click);
  connect(grdAtributos, &controls::FlexGrid::Click, this, &frmAsistenteListadoPersonal::grdAtributos_Click);
}

// Lays out the last step: the listing's name, which is required, and the print options.
void frmAsistenteListadoPersonal::Crear_Paso_Nombre(QWidget* p) {
  QLabel* rotulo = nullptr;
  Texto_Largo(p, QStringLiteral("lblTituloPaso4"),
              QStringLiteral("Es necesario que le coloque un nombre al listado con el cual se lo identificará."), 120,
              90, 8300, 255);
  rotulo = Etiqueta(p, QStringLiteral("Label10"), QStringLiteral("No&mbre del listado:"), 120, 480, 3000, 255);
  txtNombreListado = Control<QLineEdit>(p, QStringLiteral("txtNombreListado"), 120, 720, 5400, 330);
  rotulo->setBuddy(txtNombreListado);
  txtNombreListado->setMaxLength(255);
  FraOpcionesDeImpresion = Control<Corvanelo::Frame>(p, QStringLiteral("FraOpcionesDeImpresion"), 120, 1200, 8300, 2025);
  FraOpcionesDeImpresion->setCaption(QStringLiteral("&Opciones de impresión"));
  rotulo = Etiqueta(FraOpcionesDeImpresion, QStringLiteral("Label11"), QStringLiteral("Tít&ulo del listado:"), 180, 330, 3000, 255);
  txtTituloListado = Control<QLineEdit>(FraOpcionesDeImpresion, QStringLiteral("txtTituloListado"), 180, 570, 5220, 330);
  rotulo->setBuddy(txtTituloListado);
  txtTituloListado->setMaxLength(255);
  Etiqueta(FraOpcionesDeImpresion, QStringLiteral("Label12"),
           QStringLiteral("(Si lo deja en blanco no se imprimirá un título)"), 180, 930, 7900, 255);
  chkImprimirFecha = Control_Con_Texto<QCheckBox>(FraOpcionesDeImpresion, QStringLiteral("chkImprimirFecha"),
                                                  QStringLiteral("Imprimir la &fecha"), 180, 1260, 4000, 300);
  chkImprimirFecha->setChecked(true);
  // The caption is left empty because its last word comes from MLenguaje, and Form_Load sets it.
  chkIdentificarTambo = Control_Con_Texto<QCheckBox>(FraOpcionesDeImpresion, QStringLiteral("chkIdentificarTambo"), {},
                                                     180, 1620, 4000, 300);
  chkIdentificarTambo->setChecked(true);
  lblNotaBorrador = Texto_Largo(p, QStringLiteral("lblNotaBorrador"), {}, 120, 3480, 7400, 480);
  cmdExplicacionBorrador = Boton(p, QStringLiteral("cmdExplicacionBorrador"), QStringLiteral("?"), 7680, 3480, 480, 420);
  cmdExplicacionBorrador->setToolTipText(QStringLiteral("Ver instrucciones"));
  // A key pressed in the title marks it as the user's own, which eventFilter records in
  // tituloPropio_.
  txtTituloListado->installEventFilter(this);
  connect(txtNombreListado, &QLineEdit::textChanged, this, &frmAsistenteListadoPersonal::txtNombreListado_Change);
  connect(cmdExplicacionBorrador, &Corvanelo::CommandButton::Click, this,
          &frmAsistenteListadoPersonal::cmdExplicacionBorrador_Click);
}

// ---------------------------------------------------------------- load and steps

void frmAsistenteListadoPersonal::Form_Load() {
  // Both exec and showEvent call this, so the flag makes the second call do nothing. It is set
  // before the loading starts, which means that a load that fails is not tried again on the same
  // dialog.
  if (cargado_) return;
  cargado_ = true;
  // The table name has to be set before the categories and the catalogue are loaded, as both are
  // asked for by uTabla.
  uTabla = QStringLiteral("Animales");
  const QString w = MLenguaje::Tambo_Minuscula();
  lblNotaBorrador->setText(QStringLiteral("Nota: Si Ud. quiere usar el listado como Borrador de ") + w +
                           QStringLiteral(", presione el siguiente botón para leer instrucciones."));
  // The draft note and its help button appear only when there is a global data object and it
  // reports production for some tambo.
  const bool produccion = ObjetoDatoGlobal && ObjetoDatoGlobal->AlgunTamboLLevaProduccion();
  lblNotaBorrador->setVisible(produccion);
  cmdExplicacionBorrador->setVisible(produccion);
  chkIdentificarTambo->setText(QStringLiteral("&Identificar el ") + w);
  PrimeraActivacion = true;
  // Without a printer the list of fields cannot be printed, so its button is off for the life of
  // the dialog.
  cmdImprimir->setEnabled(Hay_Impresora);
  CargarCategoriasCampos();
  CargarCatalogoCampos();
  if (!uModificando) {
    // A new design walks the steps with Atrás and Siguiente only.
    sstPasos->tabBar()->hide();
  } else {
    // When modifying, the user may finish without walking the steps, so Siguiente counts as
    // already used. From then on the finish button depends on the number of fields alone.
    SiguienteUsado = true;
    // The visible tab bar takes its height from the pages, so window, tab widget and buttons all
    // grow by the same strip. With a bar of 330 the strip is 420: the window becomes 5550 high,
    // the steps end at 4980 and the buttons start at 5070, with the gap of 90 kept.
    const double franja = Height(sstPasos->tabBar()) + 90;
    Tamano(this, kAncho, kAlto + franja);
    setHeight(sstPasos, kAlto_Pasos + franja);
    cmdTerminar->setCaption(QStringLiteral("&Aceptar"));
    // The order matters: Cancelar takes the place of Terminar at 7260 before Terminar moves to
    // that of Siguiente at 5980. The other way round both would end at 5980.
    setLeft(cmdCancelar, Left(cmdTerminar));
    setLeft(cmdTerminar, Left(cmdSiguiente));
    setTop(cmdCancelar, kArriba_Botones + franja);
    setTop(cmdTerminar, kArriba_Botones + franja);
    cmdSiguiente->hide();
    cmdAtras->hide();
    cmdTerminar->setEnabled(true);
    // Comes after the catalogue has been copied, because the stored fields are matched with it by
    // name through Indice_Campo.
    CargarListado();
  }
  Rutinas::Centrar_Formulario(this);
}

// Loads before the window opens, so that a failure can be caught here. Thrown from showEvent
// instead, the exception would have to pass through Qt's event handling, which does not support
// it.
int frmAsistenteListadoPersonal::exec() {
  try {
    Form_Load();
  } catch (const vb::RuntimeError& e) {
    // The report to modify is gone (or cannot be read): said, and the
    // window is not shown.
    vb::MsgBox(e.Description(), vb::vbOKOnly);
    // The caller gets the same result as from Cancelar.
    return QDialog::Rejected;
  }
  return QDialog::exec();
}

// After exec the Form_Load call does nothing; it serves a dialog opened with show. The rest runs
// on the first showing alone, so a dialog hidden and shown again keeps its step.
void frmAsistenteListadoPersonal::showEvent(QShowEvent* event) {
  Form_Load();
  QDialog::showEvent(event);
  if (!PrimeraActivacion) return;
  PrimeraActivacion = false;
  controls::SetScreenPointer(Qt::ArrowCursor);  // busy from the hand-over to here
  setPaso(0);
  // These come after setPaso, whose sstPasos_Click may have set the same buttons by its own rules.
  cmdSiguiente->setEnabled(false);
  cmdAtras->setEnabled(false);
}

int frmAsistenteListadoPersonal::Paso() const { return sstPasos->currentIndex(); }

// Goes to a step and makes sure that its entry code runs. QTabWidget emits nothing when the index
// does not change, so in that case the handler is called directly.
void frmAsistenteListadoPersonal::setPaso(int paso) {
  if (sstPasos->currentIndex() == paso)
    sstPasos_Click();
  else
    sstPasos->setCurrentIndex(paso);
}

// Runs on entering a step, by button, by tab or from setPaso. The button rules apply to a new
// design; when modifying, Atrás and Siguiente are hidden and the finish button keeps its Aceptar
// caption.
void frmAsistenteListadoPersonal::sstPasos_Click() {
  const int paso = Paso();
  if (!uModificando) {
    if (paso == 4) {
      cmdTerminar->setCaption(QStringLiteral("&Guardar"));
      cmdSiguiente->setEnabled(false);
    } else {
      // A listing needs at least two fields: with one chosen the count test gives false, with two
      // it gives true. Botones_Por_Cantidad and cmdAgregar_Click keep the same limit.
      cmdSiguiente->setEnabled(lstCamposSeleccionados->count() > 1);
      // Once a name has been typed the button says Guardar on the earlier steps too.
      cmdTerminar->setCaption(txtNombreListado->text().isEmpty() ? QStringLiteral("&Terminar")
                                                                 : QStringLiteral("&Guardar"));
    }
    cmdAtras->setEnabled(paso != 0);
  }
  if (paso == 2) CargarGrillaEtiquetas();
  if (paso == 3) {
    // The labels are loaded here as well because a visible tab bar lets the user reach step 3
    // without passing through step 2. They go first, before the attributes grid.
    CargarGrillaEtiquetas();
    CargarGrillaAtributos();
  }
  if (paso == 4) txtNombreListado->setFocus();
}

// The last index is count - 1, that is 4, so no step lies beyond it. The first use also unlocks
// Terminar, which is sound since Siguiente is enabled only with two or more fields chosen.
void frmAsistenteListadoPersonal::cmdSiguiente_Click() {
  if (Paso() < sstPasos->count() - 1) setPaso(Paso() + 1);
  SiguienteUsado = true;
  cmdTerminar->setEnabled(true);
  cmdAtras->setEnabled(true);
}

void frmAsistenteListadoPersonal::cmdAtras_Click() {
  if (Paso() > 0) setPaso(Paso() - 1);
}

void frmAsistenteListadoPersonal::cmdCancelar_Click() { reject(); }

// ---------------------------------------------------------------- fields

void frmAsistenteListadoPersonal::CargarCategoriasCampos() {
  cmbCategoria->clear();
  if (!ObjetoDatoGlobal) return;
  // The item data holds the category number, which CargarCamposDisponibles and QuitarCampo compare
  // with each field's category.
  for (const CDCategoriaCampos& c : ObjetoDatoGlobal->CategoriasCampos(uTabla)) cmbCategoria->addItem(c.Descripcion, c.Numero);
  // A combo box selects its first item by itself when it is filled; -1 undoes that, so the
  // available list stays empty until the user picks a category.
  cmbCategoria->setCurrentIndex(-1);
}

// Copies the catalogue of uTabla. List items refer to fields by position in this copy, so it must
// not be reordered or refilled while the chosen list has items.
void frmAsistenteListadoPersonal::CargarCatalogoCampos() {
  uCamposDisponibles.clear();
  if (ObjetoDatoGlobal) {
    // The loop variable is a copy, so clearing Tag leaves the source's field untouched.
    for (CDCampo c : ObjetoDatoGlobal->Campos(uTabla)) {
      c.Tag.clear();
      uCamposDisponibles.push_back(c);
    }
  }
  lstCamposDisponibles->clear();
}

// Refills the available list with the fields of the current category that are not chosen yet. The
// chosen ones are recognised by their user-facing name, so fields that share such a name count as
// one here.
void frmAsistenteListadoPersonal::CargarCamposDisponibles() {
  lstCamposDisponibles->clear();
  if (cmbCategoria->currentIndex() < 0) return;
  const int categoria = cmbCategoria->currentData().toInt();
  QStringList elegidos;
  for (int i = 0; i < lstCamposSeleccionados->count(); ++i) elegidos << lstCamposSeleccionados->item(i)->text();
  // Indices start at 1 because 0 means no field in Indice_Campo and MostrarDescripcionCampo. Going
  // upwards leaves the list in catalogue order, which QuitarCampo depends on to find a field's
  // place.
  for (int i = 1; i <= static_cast<int>(uCamposDisponibles.size()); ++i) {
    const CDCampo& c = Copia(i);
    if (c.Categoría != categoria || elegidos.contains(c.NombreParaUsuario)) continue;
    auto* item = new QListWidgetItem(c.NombreParaUsuario, lstCamposDisponibles);
    item->setData(Qt::UserRole, i);
  }
}

// Moves one available field to just after the current row of the chosen list and makes it current.
// With row 1 current it goes to row 2 and the next to row 3, so a batch keeps its order. A
// position outside the list does nothing.
void frmAsistenteListadoPersonal::AgregarCampo(int posicion) {
  QListWidgetItem* origen = lstCamposDisponibles->takeItem(posicion);
  if (!origen) return;
  const int destino = lstCamposSeleccionados->currentRow() + 1;  // 0 at the top when none is selected
  auto* item = new QListWidgetItem(origen->text());
  item->setData(Qt::UserRole, origen->data(Qt::UserRole));
  // takeItem hands the item over to the caller, so it is freed here, once its text and index have
  // been copied.
  delete origen;
  lstCamposSeleccionados->insertItem(destino, item);
  lstCamposSeleccionados->setCurrentRow(destino);
}

// Moves all the marked fields in list order. AgregarCampo removes the row, so the next one slides
// into the same position and i must not advance. With A and B marked out of A, B, C, both are
// taken at 0; C is then found unmarked and i goes to 1, which ends the loop.
void frmAsistenteListadoPersonal::AgregarCamposSeleccionados() {
  int i = 0;
  while (i < lstCamposDisponibles->count()) {
    while (i < lstCamposDisponibles->count() && lstCamposDisponibles->item(i)->isSelected()) AgregarCampo(i);
    ++i;
  }
}

// Takes a field out of the chosen list and puts it back among the available ones if its category
// is the one on display. Otherwise it reappears when that category is next loaded.
void frmAsistenteListadoPersonal::QuitarCampo(int posicion) {
  QListWidgetItem* item = lstCamposSeleccionados->item(posicion);
  if (!item) return;
  const int indice = item->data(Qt::UserRole).toInt();
  if (cmbCategoria->currentIndex() >= 0 && Copia(indice).Categoría == cmbCategoria->currentData().toInt()) {
    // The place is before the first item with a greater index, or at the end if there is none.
    // With 2, 5 and 9 listed, field 7 goes to row 2, before 9, which restores the catalogue order.
    int lugar = lstCamposDisponibles->count();
    for (int i = 0; i < lstCamposDisponibles->count(); ++i) {
      if (lstCamposDisponibles->item(i)->data(Qt::UserRole).toInt() > indice) {
        lugar = i;
        break;
      }
    }
    auto* vuelta = new QListWidgetItem(item->text());
    vuelta->setData(Qt::UserRole, indice);
    lstCamposDisponibles->insertItem(lugar, vuelta);
    // NoUpdate moves the current row without marking it, so the returned field is not selected and
    // cmdAgregar is not enabled on its account.
    lstCamposDisponibles->setCurrentRow(lugar, QItemSelectionModel::NoUpdate);
  }
  // Must stay after the block above, which still reads the item's text.
  delete lstCamposSeleccionados->takeItem(posicion);
  Botones_Por_Cantidad();
}

// Applies the limit of two fields after a removal. Terminar also needs Siguiente to have been
// used, which Form_Load takes as given when modifying.
void frmAsistenteListadoPersonal::Botones_Por_Cantidad() {
  const bool dos = lstCamposSeleccionados->count() >= 2;
  cmdSiguiente->setEnabled(dos && !uModificando);
  cmdTerminar->setEnabled(dos && SiguienteUsado);
}

// Shows the description of a catalogue field; 0 or less hides the box, which is how callers clear
// it.
void frmAsistenteListadoPersonal::MostrarDescripcionCampo(int indice) {
  if (indice <= 0) {
    txtDescripcionCampo->hide();
    return;
  }
  const CDCampo& c = Copia(indice);
  txtDescripcionCampo->setPlainText(c.NombreParaUsuario + QStringLiteral(": ") + c.Descripción + QStringLiteral("."));
  // The document of a QPlainTextEdit gives its height in lines and not in pixels, which is why it
  // can be compared with 3 below.
  txtDescripcionCampo->show();
  // The scroll bar only shows for descriptions of more than three lines.
  txtDescripcionCampo->setVerticalScrollBarPolicy(txtDescripcionCampo->document()->size().height() > 3
                                                       ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
}

// Finds a field by its internal name, with an exact, case-sensitive match. The first match wins,
// and 0 means that the catalogue has none.
int frmAsistenteListadoPersonal::Indice_Campo(const QString& nombre) const {
  for (int i = 1; i <= static_cast<int>(uCamposDisponibles.size()); ++i)
    if (Copia(i).Nombre == nombre) return i;
  return 0;
}

QString frmAsistenteListadoPersonal::Nombre_Usuario_O_Guardado(const QString& nombre) const {
  const int indice = Indice_Campo(nombre);
  // A field the catalogue no longer has: its stored name.
  return indice == 0 ? nombre : Copia(indice).NombreParaUsuario;
}

// The refill leaves nothing selected, so the description of the former category's field is hidden
// and the add button turned off.
void frmAsistenteListadoPersonal::cmbCategoria_Click() {
  CargarCamposDisponibles();
  MostrarDescripcionCampo(0);
  cmdAgregar->setEnabled(false);
}

void frmAsistenteListadoPersonal::lstCamposDisponibles_Click() {
  QListWidgetItem* item = lstCamposDisponibles->currentItem();
  // A Ctrl+click can unmark an item and still leave it current, so a current item alone does not
  // change the description.
  if (item && item->isSelected()) MostrarDescripcionCampo(item->data(Qt::UserRole).toInt());
  cmdAgregar->setEnabled(!lstCamposDisponibles->selectedItems().isEmpty());
}

// Sets the buttons from the current row. With three fields, row 0 can only go down and row 2 only
// up; at -1 nothing can be moved or removed.
void frmAsistenteListadoPersonal::lstCamposSeleccionados_Click() {
  const int fila = lstCamposSeleccionados->currentRow();
  const int n = lstCamposSeleccionados->count();
  cmdQuitar_1->setEnabled(fila >= 0);
  // Here the remove-all button is only turned off; cmdAgregar_Click turns it on.
  if (n == 0) cmdQuitar_Todos->setEnabled(false);
  cmdCampoSeleccionadoArriba->setEnabled(fila > 0);
  cmdCampoSeleccionadoAbajo->setEnabled(fila >= 0 && fila < n - 1);
  MostrarDescripcionCampo(fila >= 0 ? lstCamposSeleccionados->item(fila)->data(Qt::UserRole).toInt() : 0);
}

void frmAsistenteListadoPersonal::cmdAgregar_Click() {
  AgregarCamposSeleccionados();
  cmdAgregar->setEnabled(false);
  cmdQuitar_Todos->setEnabled(true);
  // Adding cannot lower the count, so the buttons are only considered from two fields on;
  // Botones_Por_Cantidad handles the way back.
  if (lstCamposSeleccionados->count() > 1) {
    cmdSiguiente->setEnabled(!uModificando);
    cmdTerminar->setEnabled(SiguienteUsado);
  }
  CamposModificados = true;
}

// Removes the current field and stays on the same row, where the next field now lies. Removing row
// 1 of three leaves two, and row 1 is still valid. Removing row 2 leaves no such row, and the list
// ends with none current.
void frmAsistenteListadoPersonal::cmdQuitar_1_Click() {
  const int fila = lstCamposSeleccionados->currentRow();
  if (fila < 0) return;
  QuitarCampo(fila);
  const int n = lstCamposSeleccionados->count();
  if (fila < n) {
    lstCamposSeleccionados->setCurrentRow(fila);
  } else {
    cmdQuitar_1->setEnabled(false);
    if (n == 0) {
      cmdQuitar_Todos->setEnabled(false);
      MostrarDescripcionCampo(0);
    }
  }
  if (lstCamposSeleccionados->currentRow() < 0 || fila >= n) {
    // Qt makes a neighbour current when the current row is taken out, so the selection is cleared
    // explicitly. The next field added then goes to the top, as AgregarCampo inserts at
    // currentRow() + 1.
    lstCamposSeleccionados->setCurrentRow(-1);
    cmdCampoSeleccionadoArriba->setEnabled(false);
    cmdCampoSeleccionadoAbajo->setEnabled(false);
    MostrarDescripcionCampo(0);
  }
  CamposModificados = true;
}

void frmAsistenteListadoPersonal::cmdQuitar_Todos_Click() {
  // Goes from the last row to the first, so a removal does not shift the rows still to be visited.
  // QuitarCampo also updates Siguiente and Terminar, which end disabled.
  for (int i = lstCamposSeleccionados->count() - 1; i >= 0; --i) QuitarCampo(i);
  for (auto* b : {cmdQuitar_1, cmdQuitar_Todos, cmdCampoSeleccionadoArriba, cmdCampoSeleccionadoAbajo})
    b->setEnabled(false);
  MostrarDescripcionCampo(0);
  CamposModificados = true;
}

// Swaps the field with the one above by taking out its item and inserting the same item one row
// higher, so its index goes with it. Row 0 and no row do nothing.
void frmAsistenteListadoPersonal::cmdCampoSeleccionadoArriba_Click() {
  const int fila = lstCamposSeleccionados->currentRow();
  if (fila < 1) return;
  QListWidgetItem* item = lstCamposSeleccionados->takeItem(fila);
  lstCamposSeleccionados->insertItem(fila - 1, item);
  // Taking the item out made another row current. Following the moved field allows repeated
  // presses, and the signal refreshes the arrows.
  lstCamposSeleccionados->setCurrentRow(fila - 1);
  CamposModificados = true;
}

void frmAsistenteListadoPersonal::cmdCampoSeleccionadoAbajo_Click() {
  const int fila = lstCamposSeleccionados->currentRow();
  if (fila < 0 || fila >= lstCamposSeleccionados->count() - 1) return;
  QListWidgetItem* item = lstCamposSeleccionados->takeItem(fila);
  // The list is one shorter at this point, so fila + 1 lands just after the former neighbour. For
  // row 0 of three, the item goes to row 1 of the remaining two.
  lstCamposSeleccionados->insertItem(fila + 1, item);
  lstCamposSeleccionados->setCurrentRow(fila + 1);
  CamposModificados = true;
}

// Marks everything on display except the blank-column fields, recognised by their internal name.
// Those are unmarked even if the user had marked them, and can still be chosen by hand afterwards.
void frmAsistenteListadoPersonal::cmdSeleccionarTodosDisponibles_Click() {
  for (int i = 0; i < lstCamposDisponibles->count(); ++i) {
    QListWidgetItem* item = lstCamposDisponibles->item(i);
    item->setSelected(!Copia(item->data(Qt::UserRole).toInt()).Nombre.contains(QStringLiteral("ColumnaEnBlanco")));
  }
}

// Clearing the selection emits itemSelectionChanged, whose handler turns off cmdAgregar.
void frmAsistenteListadoPersonal::cmdDeseleccionarTodosDisponibles_Click() { lstCamposDisponibles->clearSelection(); }

// Prints the whole catalogue, after a confirmation, with the fields grouped under their
// categories.
void frmAsistenteListadoPersonal::cmdImprimir_Click() {
  if (vb::MsgBox(QStringLiteral("¿Imprimir todos los campos disponibles y sus descripciones?"),
                       vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
    return;
  Listados_Personales::Imprimir([this](Impresion::Impresora& p) {
    p.setCurrentY(800);
    p.setCurrentX(1000);
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(16);
    p.setFontUnderline(true);
    p.setFontBold(false);
    Impresion::Imprimir_Texto(QStringLiteral("Campos disponibles por sus categorías"), 1000, false);
    // Read from the data object and not from uCamposDisponibles, once, before the loop over the
    // categories.
    const std::vector<CDCampo> campos = ObjetoDatoGlobal->Campos(uTabla);
    for (const CDCategoriaCampos& cat : ObjetoDatoGlobal->CategoriasCampos(uTabla)) {
      p.setFontSize(14);
      p.setFontUnderline(true);
      Impresion::Imprimir_Texto(QString(), 1000, false);
      p.setCurrentX(2000);
      Impresion::Imprimir_Texto(QStringLiteral("Categoría: ") + cat.Descripcion + QStringLiteral("."), 1000, false);
      Impresion::Imprimir_Texto(QString(), 1000, false);
      p.setFontUnderline(false);
      // All the fields are walked again for every category, so within a category they come out in
      // catalogue order, whether or not they are already chosen.
      for (const CDCampo& c : campos) {
        if (c.Categoría != cat.Numero) continue;
        p.setCurrentX(1000);
        p.setFontSize(12);
        p.setFontBold(true);
        Impresion::Imprimir_Texto(c.NombreParaUsuario + QStringLiteral(": "), 1000, true);
        p.setFontBold(false);
        Impresion::Imprimir_Texto(c.Descripción + QStringLiteral("."), 1000, false);
        Impresion::Imprimir_Texto(QString(), 1000, false);
      }
    }
  });
}

// ---------------------------------------------------------------- name step

void frmAsistenteListadoPersonal::cmdExplicacionBorrador_Click() {
  // The word comes from the same source as the note in Form_Load, so the message and the note
  // agree. It is also part of the text that the message asks for in the listing's name.
  const QString w = MLenguaje::Tambo_Minuscula();
  vb::MsgBox(
      QStringLiteral("Para que un listado sea considerado por el programa como borrador de ") + w +
          QStringLiteral(", en su nombre debe contener la cadena 'Borrador de ") + w +
          QStringLiteral("' y el primer campo del listado, o sea la primera columna debe ser RP.\r\nEsto se debe a que "
                         "cuando se imprime un borrador, el programa guarda los datos de como se imprimió en cuanto al "
                         "orden de los animales, para que luego cuando se cargue el diruvar erezido éstos aparezcan "
                         "exactamente en el mismo orden simplificando la tarea del operador. Al contener el nombre la "
                         "cadena de texto 'Borrador de ") +
          w +
          QStringLiteral("', entonces el programa lo reconoce como borrador y guarda los datos. Como se mencionó "
                         "anteriormente otro requesito es que el primer campo se RP. Notará que al colocar el nombre con "
                         "ese texto la sección de opciones de impresión se deshabilita, esto es debido a que se usarán "
                         "los encabezados correspondientes al Borrador de ") +
          w + QStringLiteral("."),
      vb::vbInformation);
}

// Serves the four widgets that install this dialog as their filter. Returning true consumes the
// event; otherwise it goes on to the widget as usual.
bool frmAsistenteListadoPersonal::eventFilter(QObject* objeto, QEvent* evento) {
  // Any key counts, and the event is not consumed, so the title still receives it. Text set by
  // code does not come this way and leaves the flag alone.
  if (objeto == txtTituloListado && evento->type() == QEvent::KeyPress) tituloPropio_ = true;
  if (objeto == lblNombreFuente && evento->type() == QEvent::MouseButtonDblClick) {
    cmdSeleccionarFuente_Click();
    return true;
  }
  if (objeto == lblColorFondo && evento->type() == QEvent::MouseButtonDblClick) {
    cmdSeleccionarColorFondo_Click();
    return true;
  }
  if (objeto == txt_grdEtiquetasColumna && evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->matches(QKeySequence::Paste) || (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier)) {
      // When Pegar_Etiquetas returns false, the key goes on to the editor, which pastes the text
      // in the normal way.
      if (Pegar_Etiquetas(QApplication::clipboard() ? QApplication::clipboard()->text() : QString())) return true;
    }
    const int fila = grdEtiquetasColumna->Row();
    const int pos = txt_grdEtiquetasColumna->cursorPosition();
    const int largo = txt_grdEtiquetasColumna->text().size();
    switch (k->key()) {
      // The side arrows leave the label only from its ends. In a label of three letters, Left
      // changes row at position 0 and Right at position 3; in between they move the cursor. In an
      // empty label both change row at once.
      case Qt::Key_Left:
        if (pos == 0) return Mover_Etiqueta(fila - 1);
        break;
      case Qt::Key_Right:
        if (pos == largo) return Mover_Etiqueta(fila + 1);
        break;
      // A line edit has no lines to move between, so Up and Down change row from any cursor
      // position.
      case Qt::Key_Up: return Mover_Etiqueta(fila - 1);
      case Qt::Key_Down: return Mover_Etiqueta(fila + 1);
      default: break;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// Moves to column 1 of another row. Row 0 holds the headings, so with four rows the valid ones are
// 1 to 3.
bool frmAsistenteListadoPersonal::Mover_Etiqueta(int fila) {
  if (fila >= 1 && fila < grdEtiquetasColumna->Rows()) {
    grdEtiquetasColumna->setRow(fila);
    grdEtiquetasColumna->setCol(1);
  }
  // True even when there is no row to go to, so that an arrow at the first or last label is
  // consumed and does not reach the editor.
  return true;
}
