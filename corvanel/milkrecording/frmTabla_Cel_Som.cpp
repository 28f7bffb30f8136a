/*
 * Shows a fixed two-column table pairing each whole value from 3 to 35 with the figure
 * CL_Funciones::Celulas_Por_Grado returns for it. The constructor does all the filling and layout
 * once, deriving the row count, window size and button position from the constants below. After
 * that the window only reacts: a menu on the grid, the close button, and a filter that moves the
 * focus off the grid.
 */
#include "corvanel/milkrecording/frmTabla_Cel_Som.h"

#include <QEvent>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/shared/frmAux.h"

using controls::FlexGrid;

namespace {
constexpr int kPrimer_Grado = 3, kUltimo_Grado = 35;
// Sizes in twips. The 33 value rows take 33 * 195 = 6435 of the grid's 6825, which leaves 390 for
// the heading row and the border. The grid has no scroll bars, so a wider range of values needs a
// larger kAlto_Grilla too.
constexpr int kAncho_Valor = 500, kAncho_Recuento = 1200, kAlto_Grilla = 6825, kAlto_Fila = 195;
constexpr int kIzquierda_Grilla = 300, kArriba_Grilla = 60;
}  // namespace

frmTabla_Cel_Som::frmTabla_Cel_Som(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmTabla_Cel_Som"));
  setWindowTitle(QStringLiteral("Tabla de conversión de valores"));
  Registro::Usar_Letra_Pequena(this);

  FlexGrid& g = *(Grilla_Tabla_Cel_Som = new FlexGrid(this));
  g.setObjectName(QStringLiteral("Grilla_Tabla_Cel_Som"));
  g.setFontName(QStringLiteral("Times New Roman"));
  g.setCols(2);
  // Both ends count, so there are 35 - 3 + 1 = 33 values, plus the heading row: 34.
  g.setRows(kUltimo_Grado - kPrimer_Grado + 2);
  g.setFixedRows(1);
  g.setFixedCols(0);
  g.setColWidth(0, kAncho_Valor);
  g.setColWidth(1, kAncho_Recuento);
  for (int c = 0; c < 2; ++c) {
    g.setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    g.setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
  }
  g.setTextMatrix(0, 0, QStringLiteral("Valor"));
  g.setTextMatrix(0, 1, QStringLiteral("Recuento"));
  for (int grado = kPrimer_Grado; grado <= kUltimo_Grado; ++grado) {
    // Row 0 is the heading, so value 3 lands in row 1 and value 35 in row 33.
    const int fila = grado - kPrimer_Grado + 1;
    g.setRowHeight(fila, kAlto_Fila);
    g.setTextMatrix(fila, 0, QString::number(grado));
    g.setTextMatrix(fila, 1, QString::number(CL_Funciones::Celulas_Por_Grado(grado)));
  }
  const int anchoGrilla = kAncho_Valor + kAncho_Recuento;
  Medidas_Twips::Ubicar(&g, kIzquierda_Grilla, kArriba_Grilla, anchoGrilla, kAlto_Grilla);
  g.setScrollBars(FlexGrid::flexScrollBarNone);
  g.installEventFilter(this);
  connect(&g, &FlexGrid::MouseDown, this, [this](short boton, short, float, float) {
    if (boton == 2) Registro::Proteger([this] { Funciones::Mostrar_Menu_Grilla(this); });
  });

  // The window: 2.2 times as wide as the grid, the close button 400 twips
  // in from its right edge.
  const int ancho = static_cast<int>(anchoGrilla * 2.2);
  const int alto = kAlto_Grilla + 2 * kArriba_Grilla;
  setFixedSize(platform::TwipsToPixelsX(ancho), platform::TwipsToPixelsY(alto));
  // The grid is 1700 wide, so the window is 3740 and the button starts at 3740 - 400 - 975 = 2365.
  // Its bottom lines up with the grid's, at 6885.
  cmdCerrar = Medidas_Twips::Boton(this, QStringLiteral("cmdCerrar"), QString(), ancho - 400 - 975,
                                   kArriba_Grilla + kAlto_Grilla - 465, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  Rutinas::Centrar_Formulario(this);
  // The shift starts from the x that the centring has just set, so it has to come after it.
  move(x() + platform::TwipsToPixelsX(100), y());
}

// The grid never keeps the focus: it passes it on.
bool frmTabla_Cel_Som::eventFilter(QObject* objeto, QEvent* evento) {
  // The event is not used up: the grid still receives its FocusIn unless the base class filters
  // it.
  if (objeto == Grilla_Tabla_Cel_Som && evento->type() == QEvent::FocusIn) focusNextChild();
  return QDialog::eventFilter(objeto, evento);
}
