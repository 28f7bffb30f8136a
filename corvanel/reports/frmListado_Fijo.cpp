// The report viewer: the window and its controls, the caller interface, the
// presentation of a filled report and the window's events.

#include "corvanel/reports/frmListado_Fijo.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/safe_number.h"
#include "common/platform/units.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/reports/frmInfoCamposColumnas_LP.h"
#include "corvanel/reports/listado_fijo_calculos.h"
#include "corvanel/shared/impresora.h"

using controls::FlexGrid;
namespace MT = Medidas_Twips;

namespace {

// The widest column width (twips) a stored layout may give; a wider one is
// read as none.
constexpr int kAncho_Maximo = 100000;

}  // namespace

// Only builds the controls. Opening the stored settings waits for Cargar, so a viewer can be
// created and given its properties before they are read.
frmListado_Fijo::frmListado_Fijo(QWidget* parent) : QDialog(parent) {
  // Initialize.
  factor_Impresion = Listado_Fijo::kFactor_Impresion;
  ajustar_Texto = false;
  Fuentes_Guardadas = false;
  setObjectName(QStringLiteral("frmListado_Fijo"));
  setWindowTitle(QStringLiteral("Listado"));
  setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMouseTracking(true);
  Crear_Controles();
}

frmListado_Fijo::~frmListado_Fijo() = default;

void frmListado_Fijo::Cargar() {
  // Form_Load runs once. The second flag covers the time while it is running: a control accessor
  // reached from inside it calls Cargar again and must return at once instead of starting a second
  // load.
  if (cargado_ || cargando_) return;
  cargando_ = true;
  Form_Load();
  cargado_ = true;
  cargando_ = false;
}

void frmListado_Fijo::Form_Load() {
  // The grid stays hidden from here until Preparar_Presentacion has finished with it.
  grilla_->setVisible(false);
  grilla_->setMouseIcon(frmAux::Instancia().PicMano->pixmap());
  Restablecer_Botones_Alineacion();
  Nombre_Est.clear();
  linea_[0]->setVisible(false);
  Abrir_Ajustes();
  if (!Hay_Impresora) botones_[1]->setEnabled(false);
  // Arms Form_Activate, which does its sizing once and then clears this flag.
  Primera_Activacion = true;
  Mensaje_Inicial = estado_->currentMessage();
}

// ---------------------------------------------------------------- controls

QToolBar* frmListado_Fijo::Barra_Herramientas() {
  // Each accessor loads the window first, so a caller that touches a control before the window is
  // shown finds it in its loaded state. Code inside the class uses the members directly.
  Cargar();
  return barra_;
}
QAction* frmListado_Fijo::Boton(int indice) {
  Cargar();
  return botones_.at(indice);
}
QToolBar* frmListado_Fijo::Toolbar2() {
  Cargar();
  return barra2_;
}
FlexGrid* frmListado_Fijo::grdListado() {
  Cargar();
  return grilla_;
}
QStatusBar* frmListado_Fijo::stbMensaje() {
  Cargar();
  return estado_;
}
QFrame* frmListado_Fijo::picAncho() {
  Cargar();
  return picAncho_;
}
QLabel* frmListado_Fijo::lblAncho() {
  Cargar();
  return lblAncho_;
}
QFrame* frmListado_Fijo::picResalte() {
  Cargar();
  return picResalte_;
}
QLabel* frmListado_Fijo::lblResalte() {
  Cargar();
  return lblResalte_;
}
QFrame* frmListado_Fijo::picMensajeAjusteColumnas() {
  Cargar();
  return picMensaje_;
}
QLabel* frmListado_Fijo::lblMensajeAjusteColumnas() {
  Cargar();
  return lblMensaje_;
}
QTimer* frmListado_Fijo::TimerAjusteColumnas() {
  Cargar();
  return timer_;
}

// ---------------------------------------------------------------- caller interface

std::shared_ptr<cIEncabezadImpresionGrilla> frmListado_Fijo::Encabezado(qint32 i) {
  if (i < 0) i = 0;
  if (static_cast<size_t>(i) >= Encabezados.size()) Encabezados.resize(i + 1);
  auto& linea = Encabezados[i];
  if (!linea) {
    linea = std::make_shared<cIEncabezadImpresionGrilla>();
    Con_Encabezados = true;
  }
  return linea;
}

QString frmListado_Fijo::Sin_LP(const QString& nombre) { return Listado_Fijo::Sin_LP(nombre); }

qint32 frmListado_Fijo::IdCampos(qint32 i) const {
  // Columns count from 1 here while the vector counts from 0; a column outside the stored range
  // has Id 0.
  return i >= 1 && static_cast<size_t>(i) <= Id_Campos_Columnas.size() ? Id_Campos_Columnas[i - 1] : 0;
}

void frmListado_Fijo::setIdCampos(qint32 i, qint32 valor) {
  if (i < 1) return;
  // Skipped columns are filled with 0: setting column 4 to 77 in an empty vector gives 0, 0, 0,
  // 77.
  if (static_cast<size_t>(i) > Id_Campos_Columnas.size()) Id_Campos_Columnas.resize(i, 0);
  Id_Campos_Columnas[i - 1] = valor;
}

// The callers read -1 as a layout without blocks. With any other result the columns repeat in
// blocks of that width, and column j has the same role as column j % N().
int frmListado_Fijo::N() const { return Listado_Fijo::Ancho_Bloque(NumeroDeColumnasDistintas); }

QString frmListado_Fijo::Clave(int c) { return Listado_Fijo::Clave_Columna(*grilla_, c, Clave_Por_Numero()); }

// Origen is compared as exact text; a value that matches none of the cases is shown unchanged.
QString frmListado_Fijo::Texto_Origen_Completo() const {
  if (Origen == QStringLiteral("Entidad"))
    return Origen + QStringLiteral(" ") + vb::Format(QVariant(N_Entidad), Formato_Entidad);
  if (Origen == QStringLiteral("Productor"))
    return Origen + QStringLiteral(" ") + vb::Format(QVariant(N_Entidad), Formato_Entidad) + QStringLiteral("-") +
           vb::Format(QVariant(N_Productor), Formato_Productor);
  if (Origen == QStringLiteral("Establecimiento")) return Origen + QStringLiteral(" ") + Nombre_Est;
  if (Origen == QStringLiteral("Tambo"))
    return CL_Funciones::Descripcion_Tambo(N_Entidad, N_Productor, N_Tambo, Nombre_Est);
  return Origen;
}

// ---------------------------------------------------------------- presentation

void frmListado_Fijo::PresentarListado() {
  Preparar_Presentacion();
  // exec blocks until the window is closed. When the window is already open the call only presents
  // the report again and returns.
  if (!isVisible()) {
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
  }
}

// The steps depend on each other: the sort precedes the measuring, the widths must stand before
// the separator lines are placed, and the fitting to the paper starts from those widths. The grid
// is hidden throughout, so no intermediate state is seen.
void frmListado_Fijo::Preparar_Presentacion() {
  Cargar();
  FlexGrid& g = *grilla_;
  g.setVisible(false);
  botones_[5]->setVisible(!NoPermitirOcultarColumnasNiFilas);
  botones_[18]->setVisible(N_ListadoPersonal > 0);
  OrigenCompleto = Texto_Origen_Completo();

  QString visibilidad;
  // The stored visibility and sort order are used only while PersonalizarFilas is off; otherwise
  // the text handed on to the width step stays empty.
  if (!PersonalizarFilas && Hay_Fila_Ajustes()) {
    Rs_Listado_Origen.MoveFirst();
    visibilidad = Rs_Listado_Origen.Value(QStringLiteral("CualesColFilSeMuestran")).toString();
    if (auto orden = Listado_Fijo::Leer_Orden(Rs_Listado_Origen.Value(QStringLiteral("ColumnaOrdenacion")))) {
      orden_Descendente = orden->descendente;
      // The report may now have fewer columns than when the order was stored, so a column past the
      // end is not sorted by.
      if (orden->columna < g.Cols()) {
        // Ordenar_Por_Columna takes no argument: it is told the column by making it the current
        // one.
        g.setCol(orden->columna);
        Ordenar_Por_Columna();
      }
    }
  }

  g.setRow(0);
  fuenteMedida_ = g.font();
  // Block layouts are measured with this bold copy of the grid's font, so that text shown in bold
  // has room as well.
  fuenteMedida_.setBold(true);
  bool hayAnchosGuardados = false;
  Anchos_Y_Alineaciones(visibilidad, hayAnchosGuardados);

  setWindowTitle(Listado_Fijo::Titulo_Ventana(Nombre, OrigenCompleto, N_ListadoPersonal));
  Dibujar_Lineas();
  if (PersonalizarFilas) Aplicar_Filas_Visibles();

  // First presentation with a printer: a report a little wider than the
  // paper opens fitted to it.
  if (!hayAnchosGuardados && Hay_Impresora) {
    Guardar_En_Ajustes([](dao::Recordset&) {});
    Calcular_Ancho_Impresion(true);
    // The flags are only stored here. The block below reads the settings and does the fitting, so
    // a first opening and a later one take the same path.
    if (Listado_Fijo::Ajuste_Inicial(ancho_Listado, ancho_Imprimible))
      Guardar_En_Ajustes([](dao::Recordset& rs) {
        rs.SetValue(QStringLiteral("Ajustar_Grilla_A_Hoja"), true);
        rs.SetValue(QStringLiteral("Ajustar_Texto_A_Columna"), true);
      });
  }

  bool grillaGuardada = false;
  if (Hay_Fila_Ajustes()) {
    Rs_Listado_Origen.MoveFirst();
    const auto si = [&](const char* campo) {
      const QVariant v = Rs_Listado_Origen.Value(QString::fromLatin1(campo));
      // A null, missing or false value all count as switched off.
      return !vb::IsNull(v) && v.isValid() && v.toBool();
    };
    const bool texto = si("Ajustar_Texto_A_Columna");
    bool ajustarTexto = texto;
    if (si("Ajustar_Grilla_A_Hoja")) {
      grillaGuardada = true;
      Calcular_Ancho_Impresion(true);
      // Only a report wider than the paper is fitted. One that fits has the option turned off
      // instead, and a stored text adjustment is then still carried out by the block further down.
      if (ancho_Listado > ancho_Imprimible) {
        ajustar_Grilla = true;
        Pulsar(9, true);
        if (texto) {
          ajustar_Texto = true;
          Pulsar(8, true);
          // The cell fonts are saved before the fitting starts.
          Guardar_Fuentes_Celdas();
        }
        Ajustar_Grilla_Hoja();
        // The text option has been dealt with together with the grid, so the block below must not
        // apply it a second time.
        ajustarTexto = false;
      } else {
        ajustar_Grilla = false;
        Guardar_Ajuste_Grilla();
      }
    }
    if (ajustarTexto) {
      ajustar_Texto = true;
      Pulsar(8, true);
      Guardar_Fuentes_Celdas();
      Ajustar_Texto_Columnas(false);
    }
  }
  // The argument tells that the stored grid option was on, even when the report turned out to fit
  // and was left alone.
  Calcular_Ancho_Impresion(grillaGuardada);

  Ocultar_Fila_Titulos_Vacia();
  Rutinas::Colorear_Celdas_Grilla(g, false);
  Centrar_Grilla();
  // Every report opens at its first row and column, whatever cell the
  // layout left current.
  if (g.Rows() > g.FixedRows()) g.setTopRow(g.FixedRows());
  if (g.Cols() > g.FixedCols()) g.setLeftCol(g.FixedCols());
  g.setVisible(true);
}

// Gives each column its stored width if there is one, else a measured one, and then its alignment.
// A hidden column has width 0 and keeps its real width in ColData, from where it can be brought
// back. The flag for saved widths is only ever raised here, so the caller has to start it as
// false.
void frmListado_Fijo::Anchos_Y_Alineaciones(const QString& visibilidad, bool& hayAnchosGuardados) {
  FlexGrid& g = *grilla_;
  const int n = N();
  const bool borrador = Listado_Fijo::Es_Borrador_Fijo(Nombre, N_ListadoPersonal);
  const int defecto0 =
      Nombre == QStringLiteral("Borrador de ") + MLenguaje::Tambo_Mayuscula() && N_ListadoPersonal == 0
          ? FlexGrid::flexAlignLeftCenter
          : FlexGrid::flexAlignCenterCenter;
  for (int j = 0; j < g.Cols(); ++j) {
    g.setFixedAlignment(j, FlexGrid::flexAlignCenterCenter);
    const QString clave = Clave(j);
    Rs_Columnas_Origen.FindFirst(QStringLiteral("Id_Columna = ?"), {clave});
    const bool oculta = Listado_Fijo::Columna_Oculta(visibilidad, j, ColumnasVariables);
    if (Rs_Columnas_Origen.NoMatch()) {
      g.setCol(j);
      int s = 0;
      if (n == -1) {
        s = Medir_Columna(j, oculta, visibilidad);
        if (borrador && j == 0) s = 900;
        // The last column of the draft takes what the others leave. Their widths are added up in
        // centimetres, which works because the loop runs from left to right and has already set
        // them; hidden ones count as 0.
        if (borrador && j == g.Cols() - 1 && j > 0) {
          double otras = 0;
          for (int c = 0; c < g.Cols() - 1; ++c) otras += g.ColWidth(c) / Listado_Fijo::kTwips_Por_Cm;
          const double imprimible =
              Hay_Impresora ? Impresion::Printer().ScaleWidth() / Listado_Fijo::kTwips_Por_Cm : 0;
          s = Listado_Fijo::Ancho_Ultima_Columna_Borrador(Hay_Impresora, imprimible, otras);
        }
        if (oculta) {
          g.setColWidth(j, 0);
          g.setColData(j, s);
        } else {
          g.setColWidth(j, s);
        }
      } else if (j < n) {
        // Medir_Columna sets the width in every block by itself, so its result is not needed, and
        // the columns from n on are skipped because the first block has covered them.
        Medir_Columna(j, oculta, visibilidad);
      }
    } else {
      hayAnchosGuardados = true;
      const QVariant a = Rs_Columnas_Origen.Value(QStringLiteral("Ancho"));
      // A stored width that is no width in range is none.
      const int ancho = vb::ReadLong(a, 0, kAncho_Maximo).value;
      const bool bloque = n != -1 && j >= n;
      // Columns of later blocks follow the first block and not their own stored number: with n =
      // 3, column 7 takes the ColData of column 1, which the loop has passed before.
      if (ancho > 0) g.setColData(j, bloque ? g.ColData(j % n) : ancho);
      if (oculta) {
        g.setColWidth(j, 0);
      } else if (ancho > 0) {
        g.setColWidth(j, bloque ? g.ColData(j % n) : ancho);
      }
    }

    // Alignment.
    const int d = j == 0 ? defecto0 : FlexGrid::flexAlignCenterCenter;
    // The first column of a block is 0, 4, 8 and so on for n = 4; without blocks it is column 0
    // alone.
    const bool primeraDeBloque = n == -1 ? j == 0 : j % n == 0;
    const int sinGuardar = PersonalizarFilas && primeraDeBloque ? FlexGrid::flexAlignRightCenter : d;
    // Alignments come from another recordset than the widths, so a column can have one stored
    // without the other.
    Rs_Columnas.FindFirst(QStringLiteral("Id_Columna = ?"), {clave});
    if (!Rs_Columnas.NoMatch()) {
      const QVariant v = Rs_Columnas.Value(QStringLiteral("Alineacion"));
      // A stored alignment that is none of the grid's is none.
      const int alineacion = vb::ReadLong(v, 1, FlexGrid::flexAlignGeneral + 1).value;
      // Alignments are stored one above the grid's constants, which leaves 0 free to mean none: a
      // stored 1 is the constant 0.
      g.setColAlignment(j, alineacion > 0 ? alineacion - 1 : sinGuardar);
    } else if (PersonalizarFilas) {
      g.setColAlignment(j, sinGuardar);
    } else if (g.ColAlignment(j) == FlexGrid::flexAlignGeneral) {
      // Only a column still on the general alignment gets the default, so an alignment chosen
      // while the report was filled is kept.
      g.setColAlignment(j, d);
    }
  }
}

// The content width of column j (twips) without a saved width; a block
// layout gives it to the columns of its position in every block.
int frmListado_Fijo::Medir_Columna(int j, bool oculta, const QString&) {
  FlexGrid& g = *grilla_;
  const int n = N();
  double mayor = 0;
  if (n == -1) {
    // Without blocks the font is that of the first row after row 0 that is not merged, so that a
    // heading does not decide it. A grid of one row starts at row 0, and if every row tried is
    // merged, row 1 or the only row is used.
    int medida = -1;
    for (int r = g.Rows() == 1 ? 0 : 1; r < g.Rows(); ++r)
      if (!g.MergeRow(r)) {
        medida = r;
        break;
      }
    if (medida < 0) medida = std::min(1, g.Rows() - 1);
    const QFont fuente = g.CellData(medida, j).font;
    // Merged rows are passed over, because their text spreads over several columns and would make
    // this one far too wide.
    for (int r = 0; r < g.Rows(); ++r)
      if (!g.MergeRow(r)) mayor = std::max(mayor, Ancho_Texto(fuente, g.TextMatrix(r, j)));
    // This branch only returns the width, with 120 twips of margin; the caller sets it. The block
    // branch below sets the widths itself.
    return vb::CLng(mayor + 120);
  }
  // With two fixed rows, row 0 is left out unless PersonalizarFilas is on, so its text cannot
  // widen the columns.
  const int desde = g.FixedRows() == 2 && !PersonalizarFilas ? 1 : 0;
  // All columns of the same position share the widest text: with n = 3 and j = 1 these are columns
  // 1, 4, 7 and so on.
  for (int d = j; d < g.Cols(); d += n)
    for (int r = desde; r < g.Rows(); ++r) mayor = std::max(mayor, Ancho_Texto(fuenteMedida_, g.TextMatrix(r, d)));
  const int s = vb::CLng(mayor + 90);
  for (int d = j; d < g.Cols(); d += n) {
    if (oculta) {
      g.setColWidth(d, 0);
      g.setColData(d, s);
    } else {
      g.setColWidth(d, s);
    }
  }
  return s;
}

double frmListado_Fijo::Ancho_Texto(const QFont& fuente, const QString& texto) const {
  // An inch has 1440 twips, so at 96 dpi a text of 40 pixels measures 600.
  return QFontMetricsF(fuente, this).horizontalAdvance(texto) * 1440.0 / logicalDpiX();
}

void frmListado_Fijo::Dibujar_Lineas() {
  FlexGrid& g = *grilla_;
  size_t k = 0;
  for (const QVariant& item : Lineas) {
    // An entry that is no number or no column of this grid is passed over without using up a line
    // widget, so k counts only the lines drawn.
    const vb::NumberReading<qint32> columna = vb::ReadLong(item, 0, g.Cols() - 1);
    if (!columna) continue;
    const int c = columna.value;
    // Line widgets are created when first needed and then moved on later calls, which lets this
    // run after every change of layout. The window is their parent and deletes them.
    if (k >= linea_.size()) {
      auto* nueva = new QWidget(this);
      nueva->setObjectName(QStringLiteral("Linea"));
      nueva->setProperty("Index", static_cast<int>(k));
      nueva->setAutoFillBackground(true);
      nueva->setStyleSheet(QStringLiteral("background-color: black;"));
      linea_.push_back(nueva);
      nueva->raise();
    }
    QWidget* l = linea_[k];
    // The line starts below the title row, and the height is held at 0 or more for a grid lower
    // than that row.
    MT::Ubicar(l, g.Left() + g.ColPos(c) + 30, g.Top() + g.RowHeight(0) + 30, 15,
               std::max(0, g.Height() - g.RowHeight(0) - 60));
    l->raise();
    l->setVisible(true);
    ++k;
  }
}

void frmListado_Fijo::Ocultar_Fila_Titulos_Vacia() {
  FlexGrid& g = *grilla_;
  if (g.Rows() < 1) return;
  // The height is kept in RowData before the row can be hidden, since Mostrar_Fila_Titulos
  // restores it from there. One title that is not empty is enough to leave the row visible.
  g.setRowData(0, g.RowHeight(0));
  for (int c = 0; c < g.Cols(); ++c)
    if (!g.TextMatrix(0, c).isEmpty()) return;
  g.setRowHeight(0, 0);
}

void frmListado_Fijo::Mostrar_Fila_Titulos() {
  FlexGrid& g = *grilla_;
  // Height 0 is the mark of a hidden row; a visible one is left as it is.
  if (g.Rows() >= 1 && g.RowHeight(0) == 0) g.setRowHeight(0, g.RowData(0));
}

void frmListado_Fijo::Mostrar_Info_Campos() {
  FlexGrid& g = *grilla_;
  QList<QPair<QString, qint32>> columnas;
  // Grid columns count from 0 and the Ids from 1, hence c + 1.
  for (int c = 0; c < g.Cols(); ++c) columnas << qMakePair(g.TextMatrix(0, c), IdCampos(c + 1));
  frmInfoCamposColumnas_LP::Mostrar(this, Sin_LP(Nombre), columnas);
}

// ---------------------------------------------------------------- layout and events

int frmListado_Fijo::Ancho_Interior() const { return vb::CLng(platform::PixelsToTwipsX(width())); }
int frmListado_Fijo::Alto_Interior() const { return vb::CLng(platform::PixelsToTwipsY(height())); }

void frmListado_Fijo::Centrar_Grilla() {
  // In an interior of 15000 twips a grid 9000 wide starts at 7500 - 4500 = 3000.
  grilla_->setLeft(Ancho_Interior() / 2 - grilla_->Width() / 2);
  // The separator lines go with the grid (hidden while widths are adjusted).
  if (!ajustando_Columnas) Dibujar_Lineas();
}

void frmListado_Fijo::Form_Activate() {
  Cargar();
  // The rest runs once after loading. It needs the real size of the window and therefore waits
  // until it is shown.
  if (!Primera_Activacion) return;
  FlexGrid& g = *grilla_;
  // The sum is kept in 64 bits so that many wide columns cannot overflow it before it is limited.
  // In an interior of 12000, columns of 8000 in all give a grid of 8360, and anything above 11760
  // is cut to that.
  qint64 w = 360;
  for (int c = 0; c < g.Cols(); ++c) w += g.ColWidth(c);
  g.setWidth(static_cast<int>(std::min<qint64>(w, Ancho_Interior() - 240)));
  Alto_Encabezado = g.RowHeight(0) * g.FixedRows();
  const int n = N();
  // Covers are loaded only for a block layout with two fixed rows.
  if (g.FixedRows() == 2 && n != -1) {
    Cargar_Tapas(Listado_Fijo::Cantidad_Tapas(g.Cols(), n));
  }
  Primera_Activacion = false;
  Centrar_Grilla();
  controls::SetScreenPointer(Qt::ArrowCursor);
}

void frmListado_Fijo::Diseno() {
  const int ancho = Ancho_Interior();
  const int alto = Alto_Interior();
  barra_->setGeometry(0, 0, width(), barra_->height());
  estado_->setGeometry(0, height() - estado_->sizeHint().height(), width(), estado_->sizeHint().height());
  // Every paint comes through here, and moving controls causes new paints. Leaving early while the
  // size is unchanged keeps that from going round in circles.
  if (ancho == Ultimo_Ancho && alto == Ultimo_Alto) return;
  barra2_->move(barra_->width() - barra2_->width(), 0);
  const int altoEstado = vb::CLng(platform::PixelsToTwipsY(estado_->height()));
  // The grid gets the height left after 680 twips and the status bar, and 0 in a window too low
  // for that.
  grilla_->setHeight(std::max(0, alto - 680 - altoEstado));
  Ultimo_Ancho = ancho;
  Ultimo_Alto = alto;
  Dibujar_Lineas();
}

void frmListado_Fijo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Diseno sets the grid's height first; Form_Activate then sets its width and centres it.
  Diseno();
  Form_Activate();
}

void frmListado_Fijo::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // A paint before loading is not a reason to load, so the layout simply waits.
  if (cargado_) Diseno();
}

void frmListado_Fijo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!cargado_) return;
  Diseno();
  // Diseno leaves the grid's horizontal place alone, so it is centred again for the new width.
  Centrar_Grilla();
}

void frmListado_Fijo::Form_KeyDown(int keyCode) {
  // The numbers are the key codes that keyPressEvent and eventFilter pass for F7 (118) and A (65).
  if (keyCode == 118) Buscar_En_Grilla();
  if (keyCode == 65) Calcular_Ancho_Impresion(true);
}

void frmListado_Fijo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F7) Form_KeyDown(118);
  if (event->key() == Qt::Key_A) Form_KeyDown(65);
  QDialog::keyPressEvent(event);
}

void frmListado_Fijo::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking is on since the constructor, so this also happens when no button is held down.
  picAncho_->setVisible(false);
  QDialog::mouseMoveEvent(event);
}

void frmListado_Fijo::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

void frmListado_Fijo::Form_Unload() {
  // Closing in the middle of a column adjustment has to end it first: the timer stops, and the
  // grid's last column goes before the widths are applied, so that it takes no part in them.
  if (!ajustando_Columnas) return;
  timer_->stop();
  grilla_->setCols(grilla_->Cols() - 1);
  Aplicar_Anchos_Columnas(false);
  ajustando_Columnas = false;
}

bool frmListado_Fijo::eventFilter(QObject* objeto, QEvent* evento) {
  // The window sees the keys before its grid does.
  if (objeto == grilla_ && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_F7) {
      Form_KeyDown(118);
      // F7 ends here, whereas A goes on to the grid after its work is done.
      return true;
    }
    if (tecla == Qt::Key_A) Form_KeyDown(65);
  }
  if (objeto == barra_ && evento->type() == QEvent::MouseMove)
    Barra_Herramientas_MouseMove(static_cast<float>(
        platform::PixelsToTwipsX(static_cast<QMouseEvent*>(evento)->position().x())));
  return QDialog::eventFilter(objeto, evento);
}

void frmListado_Fijo::Cursor_Ocupado(bool ocupado) {
  if (ocupado) {
    setCursor(Qt::WaitCursor);
  } else {
    // Removes the window's own cursor instead of setting an arrow, so the inherited one applies
    // again.
    unsetCursor();
  }
}
