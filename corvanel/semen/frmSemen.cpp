/*
 * Builds the semen window in code, fills its two grids from the tank's purchases and stock, and
 * passes the user's selection to modal editors. The constructor wires the controls and calls
 * Cargar, which settles the tank; each show event then queues Activar, which reopens the
 * recordsets and refills the tab on view. A grid click ends in Seleccionar_Compra or
 * Seleccionar_Stock, which store the keys the commands hand on; a refill forgets them. The methods
 * share cargando_: while code fills, sorts or paints a grid it is true, and the handlers of tab
 * and selection changes do nothing.
 */
#include "corvanel/semen/frmSemen.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/semen/compras_semen.h"
#include "corvanel/semen/frmAM_Compras_Semen.h"
#include "corvanel/semen/frmModif_Stock_Semen.h"
#include "corvanel/semen/frmSeleccionar_Termo.h"
#include "corvanel/semen/frmSeleccionar_Toro.h"
#include "corvanel/semen/grillas_semen.h"
#include "corvanel/semen/stock_semen.h"
#include "corvanel/semen/termos_productor.h"

namespace {

// The caption beside the list of farms a tank supplies.
constexpr int kAncho_Rotulo_Tambos = 3060;
// The designed widths of the window and its tabs, and the purchases' buttons
// and status bar.
constexpr int kAncho_Ventana = 9690;
constexpr int kAncho_Pestanas = 9330;
constexpr int kIzquierda_Botones_Compras = 7680;
constexpr int kAncho_Barra_Compras = 9060;

using controls::FlexGrid;
// OLE colours keep red in the low byte: 255 is pure red, and 0x80C0FF is red 255, green 192, blue
// 128, a light orange.
constexpr controls::OleColor kRojo = 255;
constexpr controls::OleColor kNaranja = 0x80C0FF;
// Twips. The first five add up to 7500, the designed width of the grid; the last three columns
// have no width and serve Ordenar_Compras as sort keys.
constexpr int kAnchosCompras[] = {1500, 1500, 1500, 1500, 1500, 0, 0, 0};
// These add up to 8800; with the 240 added for a scroll bar they give 9040, the designed width of
// the stock grid.
constexpr int kAnchosStock[] = {1100, 1100, 1420, 1500, 3680};
// Rows, the title included, that a grid takes without extra width for its scroll bar: 18 rows add
// nothing, 19 add 240 twips.
constexpr int kFilasSinBarra = 18;

controls::OleColor Color(QPalette::ColorRole rol) {
  const QColor c = QPalette().color(rol);
  return controls::Rgb(c.red(), c.green(), c.blue());
}

// Colours every cell of a grid row.
void Pintar_Fila(FlexGrid* grilla, int fila, controls::OleColor fondo, controls::OleColor texto) {
  // The cell colour setters act on the grid's current cell, so painting has to move it. The column
  // is put back but the row is not: afterwards the current row is `fila`. Callers that paint while
  // the user can click hold cargando_, or the move would count as a selection.
  const int col = grilla->Col();
  grilla->setRow(fila);
  for (int c = 0; c < grilla->Cols(); ++c) {
    grilla->setCol(c);
    grilla->setCellBackColor(fondo);
    grilla->setCellForeColor(texto);
  }
  grilla->setCol(col);
}

// Both grids take the title of their bull column from here, so the two tabs agree on it.
QString Titulo_Toro() { return Usar_HBA ? QStringLiteral("HBA") : QStringLiteral("ID. Toro"); }

}  // namespace

frmSemen::frmSemen(QWidget* parent, bool trabajandoConTambos)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Trabajando_Con_Tambos(trabajandoConTambos) {
  setObjectName(QStringLiteral("frmSemen"));
  setWindowTitle(QStringLiteral("SEMEN - COMPRAS - STOCK"));
  // The designed size; at 15 twips a pixel it is 646 by 496. Ensanchar_Compras and the fitting of
  // texts in Activar may widen the window later from code, though the user cannot resize it.
  setFixedSize(platform::TwipsToPixelsX(kAncho_Ventana), platform::TwipsToPixelsY(7440));
  move(0, 0);

  lblTermo = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTermo"), QStringLiteral("Termo"), 120, 90, 9300, 285);
  QFont negrita = lblTermo->font();
  negrita.setBold(true);
  negrita.setPointSizeF(9.75);
  lblTermo->setFont(negrita);
  lblTermo->setStyleSheet(QStringLiteral("color: #0000C0;"));

  SSTab1 = Medidas_Twips::Control<QTabWidget>(this, QStringLiteral("SSTab1"), 120, 420, kAncho_Pestanas, 5280);
  const QVector<QWidget*> paginas = Medidas_Twips::Paginas(SSTab1, {"&Compras", "&Stock"});
  QWidget* compras = paginas[0];
  QWidget* stock = paginas[1];

  Grilla_Compras_I = Medidas_Twips::Control<FlexGrid>(compras, QStringLiteral("Grilla_Compras_I"), 60, 60, 7500, 4200);
  Grilla_Compras_I->setScrollBars(FlexGrid::flexScrollBarVertical);
  Grilla_Compras_I->setToolTip(QStringLiteral("Para Anular o Modificar seleccione una factura"));
  cmdNueva = Medidas_Twips::Boton(compras, QStringLiteral("cmdNueva"), QStringLiteral("&Ingresar Factura"), kIzquierda_Botones_Compras, 60, 1590, 495);
  cmdAnular = Medidas_Twips::Boton(compras, QStringLiteral("cmdAnular"), QStringLiteral("&Anular"), kIzquierda_Botones_Compras, 660, 1590, 495);
  cmdModificar =
      Medidas_Twips::Boton(compras, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar Datos"), kIzquierda_Botones_Compras, 1260, 1590, 495);
  Barra_Estado0 = Medidas_Twips::Etiqueta(compras, QStringLiteral("Barra_Estado0"), QString(), 60, 4320, kAncho_Barra_Compras, 285);
  Barra_Estado0->setFrameShape(QFrame::Panel);
  Barra_Estado0->setFrameShadow(QFrame::Sunken);

  Grilla_Stock_I = Medidas_Twips::Control<FlexGrid>(stock, QStringLiteral("Grilla_Stock_I"), 60, 60, 9040, 3840);
  Grilla_Stock_I->setScrollBars(FlexGrid::flexScrollBarVertical);
  Grilla_Stock_I->setToolTip(QStringLiteral("Para Actualizar o Cambiar Apodo seleccione un Toro"));
  Mostrar_Stock_0 = Medidas_Twips::Control_Con_Texto<QCheckBox>(stock, QStringLiteral("Mostrar_Stock_0"),
                                                               QStringLiteral("Mostrar aunque no haya"), 60, 3960, 2500, 285);
  cmdModificar_Stock =
      Medidas_Twips::Boton(stock, QStringLiteral("cmdModificar_Stock"), QStringLiteral("&Modificar"), 7680, 3960, 1560, 350);
  Barra_Estado1_Pajuelas = Medidas_Twips::Etiqueta(stock, QStringLiteral("Barra_Estado1_Pajuelas"), QString(), 60, 4320, 3000, 285);
  Barra_Estado1_Toros = Medidas_Twips::Etiqueta(stock, QStringLiteral("Barra_Estado1_Toros"), QString(), 3120, 4320, 3000, 285);
  Barra_Estado2 = Medidas_Twips::Etiqueta(stock, QStringLiteral("Barra_Estado2"), QString(), 6180, 4320, 3000, 285);
  for (QLabel* barra : {Barra_Estado1_Pajuelas, Barra_Estado1_Toros, Barra_Estado2}) {
    barra->setFrameShape(QFrame::Panel);
    barra->setFrameShadow(QFrame::Sunken);
  }
  Barra_Estado2->setVisible(false);

  lblTambos = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTambos"), QString(), 60, 6000, kAncho_Rotulo_Tambos, 285);
  lblTambos->setAlignment(Qt::AlignCenter);
  List_Tambos = Medidas_Twips::Control<QListWidget>(this, QStringLiteral("List_Tambos"), 3180, 5790, 4200, 645);
  List_Tambos->setStyleSheet(QStringLiteral("QListWidget { background: #E0E0E0; }"));
  cmdConsultar_Toros =
      Medidas_Twips::Boton(this, QStringLiteral("cmdConsultar_Toros"), QStringLiteral("C&onsultar Toros"), 7440, 5790, 1560, 645);
  cmdCerrar = Medidas_Twips::Boton(this, QStringLiteral("cmdCerrar"), QString(), 9060, 5790, 450, 645);
  cmdCerrar->setToolTipText(QStringLiteral("Salir"));
  cmdCerrar->setCaption(QStringLiteral("X"));

  connect(cmdNueva, &Corvanelo::CommandButton::Click, this, &frmSemen::cmdNueva_Click);
  connect(cmdModificar, &Corvanelo::CommandButton::Click, this, &frmSemen::cmdModificar_Click);
  connect(cmdAnular, &Corvanelo::CommandButton::Click, this, &frmSemen::cmdAnular_Click);
  connect(cmdModificar_Stock, &Corvanelo::CommandButton::Click, this, &frmSemen::cmdModificar_Stock_Click);
  connect(cmdConsultar_Toros, &Corvanelo::CommandButton::Click, this, &frmSemen::cmdConsultar_Toros_Click);
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, &QDialog::close);
  // Toggling refills the grid, so the selected bull is dropped and its button disabled. Unlike the
  // handlers below, this one does not look at cargando_.
  connect(Mostrar_Stock_0, &QCheckBox::toggled, this, [this] { Mostrar_Stock_Semen(); });
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int pestana) {
    if (!cargando_) Cambiar_Pestana(pestana);
  });
  // The list is for reading only: a selection is cleared as soon as it is made. Clearing signals
  // once more, but clearing an empty selection changes nothing, so the exchange ends there.
  connect(List_Tambos, &QListWidget::itemSelectionChanged, List_Tambos, &QListWidget::clearSelection);
  connect(Grilla_Compras_I, &FlexGrid::SelChange, this, [this] {
    if (!cargando_) Seleccionar_Compra(Grilla_Compras_I->Row());
  });
  connect(Grilla_Stock_I, &FlexGrid::SelChange, this, [this] {
    if (!cargando_) Seleccionar_Stock(Grilla_Stock_I->Row());
  });
  connect(Grilla_Stock_I, &FlexGrid::MouseDown, this, [this](short boton, short, float, float) {
    if (boton == 2) Funciones::Mostrar_Menu_Grilla(this, QStringLiteral("SSTab1"));
  });
  connect(Grilla_Compras_I, &FlexGrid::MouseDown, this, [this](short boton, short, float x, float y) {
    if (boton == 2) {
      Funciones::Mostrar_Menu_Grilla(this, QStringLiteral("SSTab1"));
      return;
    }
    // The titles lie in the top 200 twips; a click below them is left to the selection. The loop
    // adds up column widths until it passes x: with five columns of 1500, x = 3200 is beyond 1500
    // and 3000 but within 4500, so column 2 is sorted. A click to the right of the last title
    // counts as column 4.
    if (y > 200) return;
    int borde = 0;
    for (int c = 0; c < 5; ++c) {
      borde += Grilla_Compras_I->ColWidth(c);
      if (x <= borde || c == 4) {
        Ordenar_Compras(c);
        return;
      }
    }
  });
  // Comes last because Cargar writes to the controls created above. The grids stay unfilled until
  // the window is shown and Activar runs.
  Cargar();
}

frmSemen::~frmSemen() {
  // The flag is static, shared by all semen windows, so a window that goes away must not leave it
  // set.
  Modificando_Compra = false;
  // The picker is also a Qt child of this window. Deleting it here takes it off the list of
  // children, so QDialog's destructor does not delete it again; a null pointer, when the bulls
  // were never consulted, is harmless.
  delete picker_;
}

// Settles which tank the window works on. The current farm's tank is the starting value; when
// there are several tanks and the window was not opened from the farm list, the user chooses one,
// and leaving the selector without accepting keeps the farm's. Termo_Corriente must be final
// before Mostrar_Tambos_Termo and Activar use it.
void frmSemen::Cargar() {
  cargando_ = true;
  Modificando_Compra = false;
  columnaOrden_ = 5;
  CL_Rutinas::Abrir_Termos();
  Termo_Corriente = static_cast<qint16>(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
  if (Hay_Termos && Rs_Termos.RecordCount() > 1 && !Trabajando_Con_Tambos) {
    frmSeleccionar_Termo selector(this);
    selector.exec();
    if (selector.Aceptado) Termo_Corriente = selector.Termo_Elegido;
  }
  const QString productor = Termos_Productor::Nombre_Productor();
  const std::vector<Registro::Entrada_Nombre> termos = Termos_Productor::Entradas();
  // Stays false when no entry of the producer carries the number in Termo_Corriente; the caption
  // then says that no tank is registered instead of naming one.
  bool hay = false;
  for (const Registro::Entrada_Nombre& t : termos) {
    if (t.Numero != Termo_Corriente) continue;
    hay = true;
    lblTermo->setText(QStringLiteral("Termo: '") + t.Nombre + QStringLiteral("' del productor ") + productor);
  }
  if (!hay)
    lblTermo->setText(QStringLiteral("Al productor ") + productor + QStringLiteral("no se le ha dado de alta ningún termo"));
  CL_Rutinas::Abrir_Toros();
  Mostrar_Tambos_Termo();
  // Still under cargando_: moving to the stock tab signals a tab change, which would otherwise
  // fill the grid before Activar has opened the stock for this tank.
  SSTab1->setCurrentIndex(Trabajando_Con_Tambos ? 1 : 0);
  cargando_ = false;
}

void frmSemen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A zero timer runs Activar from the event loop, once the show event is over, so that widths are
  // measured on a window already laid out. With `this` as context, the call is dropped if the
  // window is destroyed first.
  QTimer::singleShot(0, this, [this] { Activar(); });
}

// Brings the window up to date, at showing and after an editor closes. The recordsets are reopened
// before the refill, which would otherwise list the rows from before the edit; the texts are
// fitted last, since the refill changes the status texts and may widen the window.
void frmSemen::Activar() {
  CL_Rutinas::Abrir_Compras_Semen(Termo_Corriente);
  CL_Rutinas::Abrir_Stock_Semen(Termo_Corriente);
  Cambiar_Pestana(SSTab1->currentIndex());
  // Long names of the tank, producer and farms show whole: the window widens
  // for them up to the screen; a text the screen cannot hold leaves the
  // window as it is and ends in "…".
  Acortar_Si_No_Cabe(lblTermo);
  controls::FitClippedTexts(*this);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Gives the purchases grid the room its columns lack. Example: columns of 600 pixels in a viewport
// of 496 make `falta` 104; if the designed window, its frame and those 104 fit the screen, grid,
// buttons, status bar, tab and window all gain 104. The grid must come fresh from the width set in
// Mostrar_Compras_Semen, or a second call would add to the first.
void frmSemen::Ensanchar_Compras() {
  FlexGrid* g = Grilla_Compras_I;
  // The columns as the grid draws them, each to the nearest pixel, against
  // the grid at its designed width.
  int columnas = 0;
  for (int c = 0; c < g->Cols(); ++c) columnas += platform::TwipsToPixelsX(g->ColWidth(c));
  const int falta = columnas - g->viewport()->width();
  const QScreen* pantalla = screen();
  // The borders of the window count against the screen too.
  const int marco = frameGeometry().width() - width();
  const int ventana = platform::TwipsToPixelsX(kAncho_Ventana);
  const bool cabe = pantalla && ventana + marco + falta <= pantalla->availableGeometry().width();
  const int crece = falta > 0 && cabe ? falta : 0;
  // False in one case: columns are missing room and the screen cannot give it (`falta` above 0,
  // `crece` 0). The grid then keeps the scroll bars it has, so the hidden part can still be
  // reached.
  if (falta <= crece) g->setScrollBars(FlexGrid::flexScrollBarVertical);  // the columns fit
  // Buttons, tab and window then stay as they are, even if an earlier fill widened them.
  if (crece == 0) return;
  g->resize(g->width() + crece, g->height());
  for (QWidget* b : {cmdNueva, cmdAnular, cmdModificar})
    b->move(platform::TwipsToPixelsX(kIzquierda_Botones_Compras) + crece, b->y());
  Barra_Estado0->resize(platform::TwipsToPixelsX(kAncho_Barra_Compras) + crece, Barra_Estado0->height());
  // Tab and window never shrink here: they may already be wider because of a longer text
  // elsewhere. The buttons and the status bar, by contrast, are set from their designed measures
  // plus `crece`, so repeated calls do not add up.
  SSTab1->resize(std::max(SSTab1->width(), platform::TwipsToPixelsX(kAncho_Pestanas) + crece), SSTab1->height());
  controls::SetWindowWidth(*this, std::max(width(), ventana + crece));
}

void frmSemen::Acortar_Si_No_Cabe(QLabel* rotulo) {
  // On a later call this is the text as already shortened; if it fits, the return below leaves the
  // tool tip with the whole one.
  const QString texto = rotulo->text();
  const QFontMetrics medidas(rotulo->font());
  if (medidas.horizontalAdvance(texto) + 2 <= controls::WidthAtScreenWidth(*rotulo)) return;
  rotulo->setToolTip(texto);
  rotulo->setText(medidas.elidedText(texto, Qt::ElideRight, rotulo->contentsRect().width() - 2));
}

// Fills just the tab being shown. The other grid may hold old rows meanwhile, but coming back to
// it passes through here and reads it again; the price is that changing tabs drops the selection.
void frmSemen::Cambiar_Pestana(int pestana) {
  const bool compras = pestana == 0;
  cmdNueva->setVisible(compras);
  cmdAnular->setVisible(compras);
  cmdModificar->setVisible(compras);
  cmdModificar_Stock->setVisible(!compras);
  if (compras)
    Mostrar_Compras_Semen();
  else
    Mostrar_Stock_Semen();
}

// Rebuilds the purchases from Rs_Compras_Semen, which must already be open for the tank. The grid
// is hidden meanwhile to avoid flicker, and the selection is forgotten because row numbers and
// invoices may have changed.
void frmSemen::Mostrar_Compras_Semen() {
  cargando_ = true;
  FlexGrid* g = Grilla_Compras_I;
  g->setVisible(false);
  filaSeleccionada_ = 0;
  elegida_ = false;
  factura_.clear();
  centro_.clear();
  const std::vector<Grillas_Semen::Fila_Compra> filas = Grillas_Semen::Filas_Compras(Rs_Compras_Semen);
  // A grid must have more rows than fixed ones, so it gets two before one is fixed as the title.
  g->setRows(2);
  g->setCols(Grillas_Semen::kColumnas_Compras);
  g->setFixedRows(1);
  g->setFixedCols(0);
  g->Clear();
  // With no purchases one blank row remains under the title: 0 items give 2 rows, 3 give 4. The
  // blank row cannot be chosen, as the grid is disabled and Seleccionar_Compra refuses a row
  // without a bull.
  g->setRows(std::max<int>(2, static_cast<int>(filas.size()) + 1));
  int ancho = 0;
  const QString titulos[] = {QStringLiteral("Fecha"), Titulo_Toro(), QStringLiteral("Cantidad"),
                             QStringLiteral("Centro Insem."), QStringLiteral("Nro. Factura.")};
  for (int c = 0; c < Grillas_Semen::kColumnas_Compras; ++c) {
    g->setColWidth(c, kAnchosCompras[c]);
    ancho += kAnchosCompras[c];
    // The columns without width need neither title nor alignment.
    if (c < 5) {
      g->setTextMatrix(0, c, titulos[c]);
      g->setFixedAlignment(c, FlexGrid::flexAlignCenterTop);
      g->setColAlignment(c, FlexGrid::flexAlignCenterTop);
    }
  }
  for (int i = 0; i < static_cast<int>(filas.size()); ++i)
    for (int c = 0; c < Grillas_Semen::kColumnas_Compras; ++c) g->setTextMatrix(i + 1, c, filas[i][c]);
  g->setWidth(ancho + (g->Rows() > kFilasSinBarra ? 240 : 0));
  // A long centre or invoice shows whole: its column widens, and the grid
  // with it where the screen holds the window so widened; else the grid
  // scrolls sideways (it opens at its first column).
  controls::WidenGridColumnsToTexts(*g);
  g->setEnabled(!filas.empty());
  // With Row and RowSel equal the sort covers all rows below the title, and Col names its key.
  // columnaOrden_ outlives the refill, so the order the user last chose is kept.
  g->setRow(0);
  g->setRowSel(0);
  g->setCol(columnaOrden_);
  g->setSort(FlexGrid::flexSortGenericAscending);
  // Leaves the title as the current row, so that a click on any item, the first included, is a
  // change of selection.
  g->setRow(0);
  g->setCol(0);
  g->setLeftCol(0);
  g->setVisible(true);
  Ensanchar_Compras();
  // The tank number 0 lists no purchases and counts those of the tank at
  // the current row of Rs_Termos.
  qint16 termo = Termo_Corriente;
  Barra_Estado0->setText(Grillas_Semen::Texto_Facturas(termo != 0 ? Grillas_Semen::Cantidad_Facturas(filas)
                                                                  : CL_Funciones::Cantidad_Compras_Termo(termo)));
  // Enabled again by Seleccionar_Compra, once there is an invoice to work on.
  cmdAnular->setEnabled(false);
  cmdModificar->setEnabled(false);
  cargando_ = false;
}

// Rebuilds the stock grid in the same steps as the purchases, ordered by the bull column. The
// check box decides whether bulls without straws are included, both in the rows and in the count
// of bulls below.
void frmSemen::Mostrar_Stock_Semen() {
  cargando_ = true;
  FlexGrid* g = Grilla_Stock_I;
  g->setVisible(false);
  filaSeleccionada_ = 0;
  toro_ = 0;
  const std::vector<Grillas_Semen::Fila_Stock> filas = Grillas_Semen::Filas_Stock(Termo_Corriente, Mostrar_Stock_0->isChecked());
  g->setRows(2);
  g->setCols(Grillas_Semen::kColumnas_Stock);
  g->setFixedRows(1);
  g->setFixedCols(0);
  g->Clear();
  g->setRows(std::max<int>(2, static_cast<int>(filas.size()) + 1));
  const QString titulos[] = {Titulo_Toro(), QStringLiteral("RP"), QStringLiteral("Cantidad Stock"), QStringLiteral("Apodo"),
                             QStringLiteral("Nombre")};
  int ancho = 0;
  for (int c = 0; c < Grillas_Semen::kColumnas_Stock; ++c) {
    g->setColWidth(c, kAnchosStock[c]);
    ancho += kAnchosStock[c];
    g->setTextMatrix(0, c, titulos[c]);
    g->setFixedAlignment(c, FlexGrid::flexAlignCenterTop);
    g->setColAlignment(c, c < 3 ? FlexGrid::flexAlignCenterTop : FlexGrid::flexAlignLeftTop);
  }
  for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
    for (int c = 0; c < Grillas_Semen::kColumnas_Stock; ++c) g->setTextMatrix(i + 1, c, filas[i].Columnas[c]);
    // Bulls without straws stand out in red text. Colour 0 is not black here: it gives the cell
    // back the grid's default colour.
    if (filas[i].Cero) Pintar_Fila(g, i + 1, 0, kRojo);
  }
  g->setWidth(ancho + (g->Rows() > kFilasSinBarra ? 240 : 0));
  controls::WidenGridColumnsToTexts(*g);  // long nicknames and names show whole
  g->setEnabled(!filas.empty());
  g->setRow(0);
  g->setRowSel(0);
  g->setCol(0);
  g->setSort(FlexGrid::flexSortGenericAscending);
  g->setRow(0);
  g->setLeftCol(0);
  g->setVisible(true);
  // The counts receive a copy, renewed before the second call, so neither can alter
  // Termo_Corriente or pass a changed number to the other.
  qint16 termo = Termo_Corriente;
  Barra_Estado1_Pajuelas->setText(QString::number(CL_Funciones::Total_Stock_Termo(termo)) + QStringLiteral(" pajuelas"));
  termo = Termo_Corriente;
  Barra_Estado1_Toros->setText(
      QString::number(CL_Funciones::Cantidad_Toros_Termo(termo, Mostrar_Stock_0->isChecked())) + QStringLiteral(" toros"));
  cmdModificar_Stock->setEnabled(false);
  cargando_ = false;
}

// Lists the farms supplied and lays out the caption beside them. Without tanks, or without farms
// for this one, the list is hidden and the caption explains why.
void frmSemen::Mostrar_Tambos_Termo() {
  List_Tambos->clear();
  QStringList enteras;
  const QStringList lineas = Hay_Termos ? Grillas_Semen::Tambos_Termo(Termo_Corriente, &enteras) : QStringList();
  List_Tambos->addItems(lineas);
  if (lineas.isEmpty()) {
    lblTambos->setText(QStringLiteral("Este termo no suministra a ningún ") + MLenguaje::Tambo_Minuscula());
    // Without the list the caption takes its row.
    Medidas_Twips::setWidth(lblTambos, Medidas_Twips::Left(List_Tambos) + Medidas_Twips::Width(List_Tambos) - 60);
    List_Tambos->setVisible(false);
    return;
  }
  List_Tambos->setVisible(true);
  // Undoes the widening that the branch without farms gives the caption.
  Medidas_Twips::setWidth(lblTambos, kAncho_Rotulo_Tambos);
  const int alto = lineas.size() == 1 ? 255 : 645;
  // A one-line list has no room for a sideways scroll bar, which would hide
  // its line: a line longer than the list shows whole in its tool tip, and
  // so does a farm's name the line shortens.
  List_Tambos->setHorizontalScrollBarPolicy(lineas.size() == 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  for (int i = 0; i < List_Tambos->count() && i < enteras.size(); ++i) List_Tambos->item(i)->setToolTip(enteras.at(i));
  lblTambos->setText(lineas.size() == 1 ? QStringLiteral("El termo suministra al ") + MLenguaje::Tambo_Minuscula() + u':'
                                        : QStringLiteral("El termo suministra a los ") + MLenguaje::Tambos_Minuscula() + u':');
  // List and button share their lower edge, here 5790 + 645 = 6435. A single line, 255 high,
  // therefore starts at 6180, and the caption, 285 high, is centred on it at 6180 + 127 - 142 =
  // 6165.
  const int fondo = Medidas_Twips::Top(cmdConsultar_Toros) + Medidas_Twips::Height(cmdConsultar_Toros);
  Medidas_Twips::setHeight(List_Tambos, alto);
  Medidas_Twips::setTop(List_Tambos, fondo - alto);
  Medidas_Twips::setTop(lblTambos, fondo - alto + alto / 2 - Medidas_Twips::Height(lblTambos) / 2);
}

// Repaints every item: those of the chosen invoice highlighted, the others in default colours, so
// no trace of an earlier choice remains. filaSeleccionada_ becomes the first marked row, or 0: for
// an invoice in rows 2 and 5, both are marked and it is 2. Painting moves the current row, so
// callers hold cargando_.
void frmSemen::Marcar_Factura() {
  FlexGrid* g = Grilla_Compras_I;
  const controls::OleColor fondo = Color(QPalette::Highlight), texto = Color(QPalette::HighlightedText);
  filaSeleccionada_ = 0;
  for (int f = 1; f < g->Rows(); ++f) {
    // elegida_ is needed because number and centre may both be empty in a real invoice; comparing
    // texts alone would then mark rows with nothing chosen.
    const bool suya = elegida_ && g->TextMatrix(f, 3) == centro_ && g->TextMatrix(f, 4) == factura_;
    Pintar_Fila(g, f, suya ? fondo : 0, suya ? texto : 0);
    if (suya && filaSeleccionada_ == 0) filaSeleccionada_ = f;
  }
}

void frmSemen::Seleccionar_Compra(int fila) {
  FlexGrid* g = Grilla_Compras_I;
  // An invoice's row always shows its bull; its number or centre may be empty.
  if (fila < 1 || fila >= g->Rows() || g->TextMatrix(fila, 1).isEmpty()) return;
  cargando_ = true;
  elegida_ = true;
  centro_ = g->TextMatrix(fila, 3);
  factura_ = g->TextMatrix(fila, 4);
  Marcar_Factura();
  cargando_ = false;
  cmdAnular->setEnabled(true);
  cmdModificar->setEnabled(true);
}

// Unlike a purchase, a bull is one row, so just the previous row and the new one are repainted. A
// row out of range, the title or the blank row leaves the selection as it was.
void frmSemen::Seleccionar_Stock(int fila) {
  FlexGrid* g = Grilla_Stock_I;
  if (fila < 1 || fila >= g->Rows() || g->TextMatrix(fila, 0).isEmpty()) return;
  cargando_ = true;
  // The previous row gets back the look Mostrar_Stock_Semen gave it: red text when its quantity is
  // 0, default colours otherwise.
  if (filaSeleccionada_ > 0 && filaSeleccionada_ < g->Rows())
    Pintar_Fila(g, filaSeleccionada_, 0, g->TextMatrix(filaSeleccionada_, 2) == QLatin1String("0") ? kRojo : 0);
  const bool cero = g->TextMatrix(fila, 2) == QLatin1String("0");
  // A bull without straws keeps a colour of its own on the highlight, orange instead of red.
  Pintar_Fila(g, fila, Color(QPalette::Highlight), cero ? kNaranja : Color(QPalette::HighlightedText));
  filaSeleccionada_ = fila;
  // Text that is not a number gives 0, which cmdModificar_Stock_Click takes as no bull.
  toro_ = g->TextMatrix(fila, 0).toInt();
  cargando_ = false;
  cmdModificar_Stock->setEnabled(true);
  const QString abreviatura = CL_Funciones::Abreviatura_Toro(Termo_Corriente, toro_);
  Barra_Estado2->setText(abreviatura);
  Barra_Estado2->setVisible(!abreviatura.isEmpty());
}

void frmSemen::Ordenar_Compras(int columnaTitulo) {
  // The sort key for each title: bull and quantity sort on their own columns, while date, centre
  // and invoice number use the zero-width columns 5, 6 and 7.
  static constexpr int kClaves[] = {5, 1, 2, 6, 7};
  FlexGrid* g = Grilla_Compras_I;
  cargando_ = true;
  g->setVisible(false);
  // A column outside 0 to 4 is brought to the nearest end, so the table is never read out of
  // bounds.
  columnaOrden_ = kClaves[std::clamp(columnaTitulo, 0, 4)];
  g->setRow(0);
  g->setRowSel(0);
  g->setCol(columnaOrden_);
  g->setSort(FlexGrid::flexSortGenericAscending);
  // The invoice stays marked, wherever its rows went.
  Marcar_Factura();
  // Marcar_Factura leaves the current row on the last one painted; this returns it to the chosen
  // invoice, or to the title when there is none.
  g->setRow(filaSeleccionada_);
  g->setCol(0);
  g->setLeftCol(0);
  g->setVisible(true);
  cargando_ = false;
}

// No invoice key (nullopt) makes the editor start a new one. The wait pointer covers its
// construction and is taken off before the user works in it. The window is refreshed however the
// editor was closed.
void frmSemen::cmdNueva_Click() {
  Grilla_Compras_I->setRow(0);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmAM_Compras_Semen editor(this, Termo_Corriente, std::nullopt);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  editor.exec();
  Activar();
}

void frmSemen::cmdModificar_Click() {
  if (!elegida_) return;
  Modificando_Compra = true;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  {
    frmAM_Compras_Semen editor(this, Termo_Corriente, std::pair{factura_, centro_});
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    editor.exec();
  }
  Modificando_Compra = false;
  Activar();
}

void frmSemen::cmdAnular_Click() {
  if (!elegida_) return;
  // "No" is the default button, so a stray Enter does not delete the invoice.
  if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar la factura ") + factura_ + u'?',
                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
    return;
  Compras_Semen::Anular(Termo_Corriente, factura_, centro_);
  // Reopened before the refill, which reads its rows from Rs_Compras_Semen.
  CL_Rutinas::Abrir_Compras_Semen(Termo_Corriente);
  Mostrar_Compras_Semen();
}

void frmSemen::cmdModificar_Stock_Click() {
  if (toro_ == 0) return;
  frmModif_Stock_Semen editor(this, Termo_Corriente, toro_);
  editor.exec();
  Activar();
}

void frmSemen::cmdConsultar_Toros_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // The picker is created at the first use and kept until this window closes, so its search is
  // still there next time. Its settings are given once because it applies them at its first
  // showing; HBA_Búsqueda counts at each showing and is cleared every time. Nothing is read back,
  // as the user only browses.
  if (!picker_) {
    picker_ = new frmSeleccionar_Toro(this);
    picker_->Termo_Trabajo = Termo_Corriente;
    picker_->Buscar_En_Padrón = true;
    picker_->Botón_Salir = true;
  }
  picker_->HBA_Búsqueda.clear();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  picker_->Mostrar();
}

// Escape closes the window the same way as the X button. Ctrl+Tab alternates the tabs, (0 + 1) % 2
// = 1 and (1 + 1) % 2 = 0, and the tab change refills the grid shown.
void frmSemen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
    SSTab1->setCurrentIndex((SSTab1->currentIndex() + 1) % 2);
    return;
  }
  QDialog::keyPressEvent(event);
}

namespace Semen {

// Returns when the window is closed. The tank selector, if needed, appears while the window is
// being constructed, hence before it is shown.
void Mostrar_frmSemen(QWidget* duenio, bool Trabajando_Con_Tambos) {
  frmSemen ventana(duenio, Trabajando_Con_Tambos);
  ventana.exec();
}

}  // namespace Semen
