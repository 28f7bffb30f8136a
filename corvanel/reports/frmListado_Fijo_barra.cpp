// The report viewer's controls and toolbar: print, search with its
// highlight, visible columns or rows, text and paper fitting, copy, export,
// field information, and the width hint.

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmLF_Conf_Col_Fil.h"
#include "corvanel/reports/listado_fijo_calculos.h"

using controls::FlexGrid;
namespace MT = Medidas_Twips;

namespace {

// Builds the viewer's controls and carries out its toolbar commands. A click ends in one switch by
// button number, which either calls a step directly or flips a fitting mode, sets the button to
// match and refits the grid. Button numbers are also the indexes of botones_, whose element 0
// stays null, so numbering, tooltips, pictures and the switch have to change together. Choosing
// what is visible takes two steps: an offer lists the items with their present checks, and
// accepting them stores a string of marks and applies it to the grid.
constexpr int kBotones = 18;

// The tooltips of the toolbar's buttons; separators have none.
const char* Tooltip(int indice) {
  switch (indice) {
    case 1: return "Imprimir";
    case 3: return "Buscar (F7)";
    case 5: return "Columnas visibles";
    case 7: return "Ajustar ancho de columnas";
    case 8: return "Autoajustar tamaño del texto a la columna";
    case 9: return "Autoajustar grilla al ancho del papel";
    case 11: return "Alinear columna a la izquierda";
    case 12: return "Alinear columna al centro";
    case 13: return "Alinear columna a la derecha";
    case 15: return "Copiar listado al portapapeles";
    case 16: return "Guardar como archivo de Excel";
    case 18: return "Ver información sobre el campo de la columna";
    default: return nullptr;
  }
}

// The numbers without a tooltip, 2, 4, 6, 10, 14 and 17, are the separators, so dropping a tooltip
// turns that button into a separator.
bool Separador(int indice) { return Tooltip(indice) == nullptr; }

// The pictures of the buttons, drawn on 24 × 24 pixels.
QIcon Dibujo(int indice) {
  QPixmap p(24, 24);
  p.fill(Qt::transparent);
  QPainter d(&p);
  d.setRenderHint(QPainter::Antialiasing);
  d.setPen(QPen(Qt::black, 1.5));
  // Four text lines, 16 and 10 pixels long by turns, at heights 5, 9.5, 14 and 18.5. Centred, a
  // short line runs from x = 12 - 5 = 7 to 17; aligned right, from 10 to 20.
  const auto renglones = [&](int alineacion) {
    for (int i = 0; i < 4; ++i) {
      const double largo = i % 2 ? 10 : 16;
      const double x = alineacion == 0 ? 4 : alineacion == 1 ? 12 - largo / 2 : 20 - largo;
      d.drawLine(QPointF(x, 5 + i * 4.5), QPointF(x + largo, 5 + i * 4.5));
    }
  };
  // A level double arrow from x1 to x2.
  const auto flechas = [&](double x1, double x2) {
    d.drawLine(QPointF(x1, 12), QPointF(x2, 12));
    for (double dy : {-3.0, 3.0}) {
      d.drawLine(QPointF(x1, 12), QPointF(x1 + 3, 12 + dy));
      d.drawLine(QPointF(x2, 12), QPointF(x2 - 3, 12 + dy));
    }
  };
  switch (indice) {
    case 1:  // printer
      d.setBrush(Qt::white);
      d.drawRect(QRectF(7, 3, 10, 7));
      d.setBrush(QColor(160, 160, 160));
      d.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
      d.setBrush(Qt::white);
      d.drawRect(QRectF(7, 15, 10, 6));
      break;
    case 3:  // magnifying glass
      d.setPen(QPen(Qt::black, 2));
      d.setBrush(QColor(200, 230, 255));
      d.drawEllipse(QRectF(3, 3, 12, 12));
      d.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap));
      d.drawLine(QPointF(14, 14), QPointF(20, 20));
      break;
    case 5:  // spectacles
      d.setPen(QPen(Qt::black, 1.8));
      d.setBrush(QColor(200, 230, 255));
      d.drawEllipse(QRectF(2, 9, 8, 7));
      d.drawEllipse(QRectF(14, 9, 8, 7));
      // Qt counts arc angles in sixteenths of a degree: the bridge starts at 20 degrees and spans
      // 140, ending at 160.
      d.drawArc(QRectF(9, 10, 6, 5), 20 * 16, 140 * 16);
      d.drawLine(QPointF(2, 12), QPointF(1, 8));
      d.drawLine(QPointF(22, 12), QPointF(23, 8));
      break;
    case 7:  // column border with arrows
      d.drawLine(QPointF(12, 3), QPointF(12, 21));
      flechas(3, 21);
      break;
    case 8: {  // a large and a small letter
      QFont f = QApplication::font();
      f.setBold(true);
      f.setPixelSize(15);
      d.setFont(f);
      d.drawText(QRectF(1, 2, 14, 20), Qt::AlignCenter, QStringLiteral("A"));
      f.setPixelSize(9);
      d.setFont(f);
      d.drawText(QRectF(13, 8, 10, 14), Qt::AlignCenter, QStringLiteral("a"));
      break;
    }
    case 9:  // a page with arrows to its edges
      d.setBrush(Qt::white);
      d.drawRect(QRectF(4, 2, 16, 20));
      flechas(6, 18);
      break;
    case 11: renglones(0); break;
    case 12: renglones(1); break;
    case 13: renglones(2); break;
    case 15:  // two sheets
      d.setBrush(Qt::white);
      d.drawRect(QRectF(3, 3, 11, 14));
      d.drawRect(QRectF(9, 7, 11, 14));
      break;
    case 16: {  // a green sheet with an X
      d.setBrush(QColor(30, 120, 60));
      d.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
      d.setPen(QPen(Qt::white, 2.5));
      d.drawLine(QPointF(8, 8), QPointF(16, 16));
      d.drawLine(QPointF(16, 8), QPointF(8, 16));
      break;
    }
    case 18: {  // information
      d.setBrush(QColor(40, 90, 200));
      d.setPen(Qt::NoPen);
      d.drawEllipse(QRectF(2, 2, 20, 20));
      QFont f = QApplication::font();
      f.setBold(true);
      f.setPixelSize(15);
      d.setFont(f);
      d.setPen(Qt::white);
      d.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("i"));
      break;
    }
    case 0: {  // leaving: an open door
      d.setBrush(QColor(150, 100, 50));
      d.drawRect(QRectF(5, 2, 12, 20));
      d.setBrush(Qt::white);
      d.drawEllipse(QRectF(13, 11, 2.5, 2.5));
      break;
    }
    default: break;
  }
  return QIcon(p);
}

// Makes a hidden frame with a label in it. The label comes back through `etiqueta`, a reference to
// the caller's pointer, and both belong to their Qt parents, so they need no delete of their own.
QFrame* Panel(QWidget* padre, const char* nombre, QLabel*& etiqueta, const char* nombreEtiqueta) {
  auto* panel = new QFrame(padre);
  panel->setObjectName(QLatin1String(nombre));
  panel->setVisible(false);
  etiqueta = new QLabel(panel);
  etiqueta->setObjectName(QLatin1String(nombreEtiqueta));
  return panel;
}

}  // namespace

// The order matters: the bar must have its buttons and its size before the grid and the width hint
// are placed under it, because both read its height.
void frmListado_Fijo::Crear_Controles() {
  barra_ = new QToolBar(this);
  barra_->setObjectName(QStringLiteral("Barra_Herramientas"));
  barra_->setIconSize(QSize(24, 24));
  barra_->setMovable(false);
  barra_->setMouseTracking(true);
  barra_->installEventFilter(this);
  botones_.assign(kBotones + 1, nullptr);
  for (int i = 1; i <= kBotones; ++i) {
    QAction* a = Separador(i) ? barra_->addSeparator() : barra_->addAction(Dibujo(i), QString());
    a->setObjectName(QStringLiteral("Boton%1").arg(i));
    if (!Separador(i)) {
      a->setToolTip(QString::fromUtf8(Tooltip(i)));
      a->setText(a->toolTip());
    }
    if (i == 7 || i == 8 || i == 9 || (i >= 11 && i <= 13)) a->setCheckable(true);
    botones_[i] = a;
    if (Separador(i)) continue;
    // Qt flips a checkable action before it emits triggered, and `marcado` is the new state. Click
    // button 8 while it is up: true arrives, the button is put back to false, and the command then
    // presses it according to ajustar_Texto. setChecked does not emit triggered, so this does not
    // call itself.
    connect(a, &QAction::triggered, this, [this, a, i](bool marcado) {
      // The pressed state is the window's to set.
      if (a->isCheckable()) a->setChecked(!marcado);
      Barra_Herramientas_ButtonClick(i);
    });
    // The tool buttons cover the bar and receive the mouse moves over them, so each needs
    // tracking, to get moves with no button held, and this window's filter.
    if (QWidget* w = barra_->widgetForAction(a)) w->setMouseTracking(true), w->installEventFilter(this);
  }
  botones_[9]->setEnabled(false);
  barra_->adjustSize();

  barra2_ = new QToolBar(barra_);
  barra2_->setObjectName(QStringLiteral("Toolbar2"));
  barra2_->setIconSize(QSize(24, 24));
  barra2_->setMovable(false);
  salir_ = barra2_->addAction(Dibujo(0), QStringLiteral("Salir"));
  salir_->setToolTip(QStringLiteral("Salir"));
  connect(salir_, &QAction::triggered, this, &frmListado_Fijo::Toolbar2_ButtonClick);
  barra2_->adjustSize();

  grilla_ = new FlexGrid(this);
  grilla_->setObjectName(QStringLiteral("grdListado"));
  grilla_->setRows(2);
  grilla_->setCols(2);
  grilla_->setScrollBars(FlexGrid::flexScrollBarBoth);
  grilla_->setSelectionMode(FlexGrid::flexSelectionFree);
  grilla_->setAllowUserResizing(FlexGrid::flexResizeNone);
  grilla_->setMergeCells(FlexGrid::flexMergeFree);
  grilla_->installEventFilter(this);
  // Just under the bar: its height in twips plus 60. This reads the size that adjustSize gave the
  // bar above.
  grilla_->setTop(vb::CLng(platform::PixelsToTwipsY(barra_->height())) + 60);
  connect(grilla_, &FlexGrid::MouseDown, this, &frmListado_Fijo::grdListado_MouseDown);
  connect(grilla_, &FlexGrid::MouseMove, this, &frmListado_Fijo::grdListado_MouseMove);
  connect(grilla_, &FlexGrid::Click, this, &frmListado_Fijo::grdListado_Click);
  connect(grilla_, &FlexGrid::Scroll, this, &frmListado_Fijo::grdListado_Scroll);
  connect(grilla_, &FlexGrid::Compare, this, &frmListado_Fijo::grdListado_Compare);

  estado_ = new QStatusBar(this);
  estado_->setObjectName(QStringLiteral("stbMensaje"));
  estado_->setSizeGripEnabled(false);

  auto* linea0 = new QWidget(this);
  linea0->setObjectName(QStringLiteral("Linea"));
  linea0->setProperty("Index", 0);
  linea0->setStyleSheet(QStringLiteral("background-color: black;"));
  linea0->setVisible(false);
  linea_.push_back(linea0);

  Cargar_Tapas(0);

  picAncho_ = Panel(this, "picAncho", lblAncho_, "lblAncho");
  picAncho_->setFrameShape(QFrame::Box);
  picAncho_->setAutoFillBackground(true);
  MT::Ubicar(picAncho_, 2400, MT::Height(barra_) + 30, 3000, 520);
  MT::Ubicar(lblAncho_, 60, 30, 2880, 460);

  picResalte_ = Panel(this, "picResalte", lblResalte_, "lblResalte");
  picResalte_->setStyleSheet(QStringLiteral("background-color: palette(highlight);"));
  lblResalte_->setStyleSheet(QStringLiteral("background: transparent; color: palette(highlighted-text);"));

  picMensaje_ = Panel(this, "picMensajeAjusteColumnas", lblMensaje_, "lblMensajeAjusteColumnas");
  picMensaje_->setFrameShape(QFrame::Box);
  picMensaje_->setAutoFillBackground(true);
  QPalette paleta = picMensaje_->palette();
  paleta.setColor(QPalette::Window, paleta.color(QPalette::ToolTipBase));
  picMensaje_->setPalette(paleta);
  lblMensaje_->setWordWrap(true);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TimerAjusteColumnas"));
  timer_->setInterval(5);
  connect(timer_, &QTimer::timeout, this, &frmListado_Fijo::TimerAjusteColumnas_Timer);
}

void frmListado_Fijo::Pulsar(int indice, bool pulsado) { botones_[indice]->setChecked(pulsado); }

bool frmListado_Fijo::Pulsado(int indice) { return botones_[indice]->isChecked(); }

void frmListado_Fijo::Barra_Herramientas_ButtonClick(int indice) {
  Cargar();
  switch (indice) {
    case 1: Imprimir(); break;
    case 3: Buscar_En_Grilla(); break;
    case 5: Columnas_Filas(); break;
    case 7: Boton_7(); break;
    case 8:
      ajustar_Texto = !ajustar_Texto;
      // The fonts are kept once, and before the fitting that can change them; kept any later,
      // fitted sizes would be taken for the ones to go back to.
      if (!Fuentes_Guardadas) Guardar_Fuentes_Celdas();
      Ajustar_Texto_Columnas(false);
      Pulsar(8, ajustar_Texto);
      break;
    case 9:
      if (ajustar_Grilla) {
        ajustar_Grilla = false;
        Pulsar(9, false);
        Restaurar_Anchos_Grilla();
      } else {
        ajustar_Grilla = true;
        Pulsar(9, true);
        Ajustar_Grilla_Hoja();
      }
      Guardar_Ajuste_Grilla();
      break;
    case 11: Boton_Alineacion(1); break;
    case 12: Boton_Alineacion(2); break;
    case 13: Boton_Alineacion(3); break;
    case 15: frmAux::Instancia().mnuCopiar_Click(this); break;
    case 16: frmAux::Instancia().mnuExportar_Click(this); break;
    case 18: Mostrar_Info_Campos(); break;
    default: break;
  }
}

// `x` is in twips from the left edge of the bar, the same origin as the buttons' positions. The
// comparisons are strict, so a pointer exactly on a border is not over that button, and a button
// not on show never matches.
void frmListado_Fijo::Barra_Herramientas_MouseMove(float x) {
  const auto entre = [&](int indice) {
    QWidget* w = barra_->widgetForAction(botones_[indice]);
    if (!w || !w->isVisible()) return false;
    const double izquierda = platform::PixelsToTwipsX(w->x());
    const double derecha = izquierda + platform::PixelsToTwipsX(w->width());
    return x > izquierda && x < derecha;
  };
  // The hint belongs to button 7 only until it is pressed, but to button 9 in both states.
  picAncho_->setVisible((entre(7) && !Pulsado(7)) || entre(9));
  if (picAncho_->isVisible()) picAncho_->raise();
}

void frmListado_Fijo::Toolbar2_ButtonClick() { close(); }

void frmListado_Fijo::Buscar_En_Grilla() {
  Cargar();
  if (!frmAux::Instancia().Busqueda(this)) {
    picResalte_->setVisible(false);
    return;
  }
  FlexGrid& g = *grilla_;
  // The highlight is a child of the window, not of the grid, so the cell's position needs the
  // grid's own position in the window and its frame added.
  const QPoint origen = g.mapTo(this, QPoint(0, 0)) + QPoint(g.frameWidth(), g.frameWidth());
  const int x = origen.x() + platform::TwipsToPixelsX(g.CellLeft());
  const int y = origen.y() + platform::TwipsToPixelsY(g.CellTop());
  const int ancho = platform::TwipsToPixelsX(g.CellWidth());
  const int alto = platform::TwipsToPixelsY(g.CellHeight());
  lblResalte_->setGeometry(0, 0, ancho, alto);
  picResalte_->setGeometry(x, y, ancho, alto);
  const FlexGrid::CellInfo celda = g.CellData(g.Row(), g.Col());
  lblResalte_->setText(celda.text);
  QFont f = celda.font;
  f.setBold(false);
  lblResalte_->setFont(f);
  static constexpr Qt::Alignment kAlineaciones[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  // Alineacion_Resalte picks from the table above, so its result has to be 0, 1 or 2: left, centre
  // or right.
  lblResalte_->setAlignment(kAlineaciones[Listado_Fijo::Alineacion_Resalte(g.ColAlignment(g.Col()), celda.text)] |
                            Qt::AlignVCenter);
  picResalte_->raise();
  picResalte_->setVisible(true);
}

void frmListado_Fijo::Imprimir() {
  // Yes fits the grid to the paper and stores that, No prints it at its present width, and Cancel
  // leaves before anything changes.
  if (ancho_Listado > ancho_Imprimible) {
    QString pregunta = QStringLiteral(
        "El ancho del listado es mayor al ancho del area imprimible de la impresora, ¿desea autoajustar el amcho "
        "de las columnas?");
    if (botones_[5]->isVisible())
      pregunta += QStringLiteral(
          "\r\n\r\n(Otra cosa que puede hacer es cancelar ahora y presionar en el ícono que aparece como un par de "
          "anteojos para poder seleccionar cuales columnas mostrar y cuales no)");
    const int respuesta = vb::MsgBox(pregunta, vb::vbYesNoCancel);
    if (respuesta == vb::vbCancel) return;
    if (respuesta == vb::vbYes) {
      // Set, not toggled as in button 9's command, so a fit already on stays on and is done again.
      ajustar_Grilla = true;
      Pulsar(9, true);
      Ajustar_Grilla_Hoja();
      Guardar_Ajuste_Grilla();
      // Lets pending repaints of the refitted grid run before it is printed.
      QApplication::processEvents();
    }
  }
  frmAux& aux = frmAux::Instancia();
  aux.EscalaImpresión = factor_Impresion;
  aux.Imprimir_Click(this);
  if (Listado_Fijo::Es_Borrador(Nombre, MLenguaje::Tambo_Mayuscula())) Guardar_Orden_Borrador();
}

// ---------------------------------------------------------------- visible columns or rows

frmListado_Fijo::Oferta frmListado_Fijo::Ofrecer_Columnas_Filas() {
  Cargar();
  FlexGrid& g = *grilla_;
  Oferta o;
  // The grid is hidden while its current cell is moved and its cells are read, and gets back the
  // state it came with, so a hidden grid stays hidden.
  const bool visible = g.Visible();
  g.setVisible(false);
  if (PersonalizarFilas) {
    g.setCol(0);
    for (int r = 1; r < g.Rows(); ++r) {
      const FlexGrid::CellInfo celda = g.CellData(r, 0);
      // Titles, which are underlined, and blank rows are not offered; Aplicar_Filas_Visibles
      // decides about them from the rows around them.
      if (celda.font.underline() || celda.text.trimmed().isEmpty()) continue;
      o.items << celda.text;
      o.marcas.push_back(g.RowHeight(r) > 0);
      o.filas.push_back(r);
    }
  } else {
    g.setRow(0);
    const int n = N();
    const auto agregar = [&](const QString& texto, int columna) {
      o.items << texto;
      o.marcas.push_back(g.ColWidth(columna) > 0);
      // For a column report `filas` holds column numbers, despite its name.
      o.filas.push_back(columna);
    };
    // Without two fixed rows and a block size the columns are offered by number, counted from 1:
    // grid column 0 is "Columna 1".
    if (ColumnasVariables && (g.FixedRows() != 2 || n == -1)) {
      for (int c = 0; c < g.Cols(); ++c) agregar(QStringLiteral("Columna ") + QString::number(c + 1), c);
    } else if (ColumnasVariables) {
      // One block is offered for all of them. With n = 3 and 9 columns there are three items, and
      // each stands for three grid columns.
      for (int c = 0; c < std::min(n, g.Cols()); ++c) agregar(g.TextMatrix(1, c), c);
    } else if (g.FixedRows() == 1) {
      const bool loteo = Nombre == QStringLiteral("Listado de cambios de lote") ||
                         Nombre == QStringLiteral("Listado de loteo");
      for (int c = 1; c < g.Cols(); ++c) {
        // These two reports take their names from grid row 3; a column with no text there, or a
        // grid without that row, is offered as a separator.
        QString texto = loteo ? (g.Rows() > 3 ? g.TextMatrix(3, c) : QString()) : g.TextMatrix(0, c);
        if (loteo && texto.isEmpty()) texto = QStringLiteral("Columna de separación");
        agregar(texto, c);
      }
    } else {
      for (int c = 1; c < g.Cols(); ++c)
        agregar(g.TextMatrix(0, c) + QStringLiteral(" ") + (g.Rows() > 1 ? g.TextMatrix(1, c) : QString()), c);
    }
  }
  g.setVisible(visible);
  return o;
}

void frmListado_Fijo::Columnas_Filas() {
  const Oferta o = Ofrecer_Columnas_Filas();
  std::vector<bool> marcas = o.marcas;
  if (frmLF_Conf_Col_Fil::Configurar(
          this, PersonalizarFilas ? QStringLiteral("Configuración filas") : QStringLiteral("Configuración columnas"),
          PersonalizarFilas ? QStringLiteral("Filas que desea ver:") : QStringLiteral("Columnas que desea ver:"),
          o.items, marcas)) {
    Aceptar_Columnas_Filas(marcas);
  } else {
    Centrar_Grilla();
  }
}

void frmListado_Fijo::Aceptar_Columnas_Filas(const std::vector<bool>& marcas) {
  Cargar();
  FlexGrid& g = *grilla_;
  // An item with no mark counts as checked.
  const auto marca = [&](size_t k) { return k < marcas.size() ? marcas[k] : true; };
  if (PersonalizarFilas) {
    // The offer is made again to learn which grid row each mark belongs to, which holds as long as
    // the grid has not changed since the dialog.
    const Oferta o = Ofrecer_Columnas_Filas();
    // One mark per grid row from row 1, and rows that were not offered stay true. If rows 2 and 4
    // of four were offered and only row 4 was unchecked, the marks are true, true, true, false.
    std::vector<bool> filas(std::max(0, g.Rows() - 1), true);
    for (size_t k = 0; k < o.filas.size(); ++k) filas[o.filas[k] - 1] = marca(k);
    const QString cadena = Listado_Fijo::Cadena_Marcas(filas);
    Guardar_En_Ajustes([&](dao::Recordset& rs) { rs.SetValue(QStringLiteral("CualesColFilSeMuestran"), cadena); });
    Aplicar_Filas_Visibles();
    g.setVisible(true);
    Centrar_Grilla();
    return;
  }
  g.setVisible(false);
  const int n = N();
  std::vector<bool> columnas;
  if (ColumnasVariables) {
    const bool bloques = g.FixedRows() == 2 && n != -1;
    // In blocks of 3, columns 0, 3 and 6 share mark 0; without blocks each column has its own.
    for (int c = 0; c < g.Cols(); ++c) columnas.push_back(marca(bloques ? c % n : c));
  } else {
    // Column 0 was not offered, so the marks begin at column 1, whose item is 0.
    for (int c = 1; c < g.Cols(); ++c) columnas.push_back(marca(c - 1));
  }
  const QString cadena = Listado_Fijo::Cadena_Marcas(columnas);
  Guardar_En_Ajustes([&](dao::Recordset& rs) { rs.SetValue(QStringLiteral("CualesColFilSeMuestran"), cadena); });

  Aplicando_Visibilidad = true;
  // Widths must be back at their unfitted values first: Aplicar_Anchos_Columnas copies widths
  // above 0 into ColData, and fitted ones would replace the remembered widths.
  if (ajustar_Grilla) Restaurar_Anchos_Grilla();
  Aplicar_Anchos_Columnas(true);
  Aplicando_Visibilidad = false;
  if (ajustar_Grilla) {
    // Asked once the new widths are in. With button 9 disabled the fit cannot stay on, so it is
    // switched off and stored as off, and text fitting, if on, is done again on the plain widths.
    if (botones_[9]->isEnabled()) {
      Ajustar_Grilla_Hoja();
    } else {
      Pulsar(9, false);
      ajustar_Grilla = false;
      Guardar_Ajuste_Grilla();
      if (ajustar_Texto) Ajustar_Texto_Columnas(false);
    }
  }
  Rutinas::Colorear_Celdas_Grilla(g, true);
  g.setVisible(true);
  Centrar_Grilla();
}
