// The report viewer's column tools: the width adjustment mode (the user
// drags the heading borders; changed widths are stored for the report and
// scope, and in a block layout a change repeats in every block), and the
// alignment tool (the next column clicked is aligned and the alignment
// stored for the report in every scope).

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "common/controls/flex_grid.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/listado_fijo_calculos.h"

using controls::FlexGrid;
namespace MT = Medidas_Twips;

namespace {

// Width in twips of the column Boton_7 appends to the right while widths are being adjusted.
// Terminar_Ajuste takes it away again by lowering Cols by one, so it has to stay the last column
// for as long as the mode lasts.
constexpr int kAncho_Columna_Agregada = 5000;

QString Espacios(int n) { return QString(n, QLatin1Char(' ')); }

}  // namespace

// Remembers which buttons are enabled. It must run before a tool disables them, because
// Restaurar_Estado_Botones can only give back what was recorded here. Index 0 is skipped in both
// methods.
void frmListado_Fijo::Guardar_Estado_Botones() {
  tags_.assign(botones_.size(), false);
  for (size_t i = 1; i < botones_.size(); ++i) tags_[i] = botones_[i]->isEnabled();
}

// Stops at the shorter of the two lists, so a call before any state was saved changes nothing.
void frmListado_Fijo::Restaurar_Estado_Botones() {
  for (size_t i = 1; i < botones_.size() && i < tags_.size(); ++i) botones_[i]->setEnabled(tags_[i]);
}

// Buttons 11, 12 and 13 are left, centre and right, in the order of kIdle.
void frmListado_Fijo::Restablecer_Botones_Alineacion() {
  static const char* const kIdle[] = {"Ordenar columna a la izquierda", "Ordenar columna al centro",
                                      "Ordenar columna a la derecha"};
  for (int i = 0; i < 3; ++i) {
    Pulsar(11 + i, false);
    botones_[11 + i]->setToolTip(QString::fromUtf8(kIdle[i]));
  }
}

// Highest index of the block covers, or -1 without blocks. It counts on the added column being
// present: 12 report columns in blocks of 4 give Cols() = 13 and 12 / 4 - 1 = 2, so covers 0 to 2.
int frmListado_Fijo::Tapas_B() const {
  const int n = N();
  return n > 0 ? vb::CLng(static_cast<double>(grilla_->Cols() - 1) / n - 1) : -1;
}

// Puts one cover on the left edge of the column that follows each block. Covers are created on
// demand and reused, so a repeated call only moves them to the current widths.
void frmListado_Fijo::Mostrar_Tapas_Columnas() {
  FlexGrid& g = *grilla_;
  const int n = N();
  Cargar_Tapas(Tapas_B());
  for (int i = 0; i <= Tapas_B(); ++i) {
    // With blocks of 4 and 13 columns the covers stand at columns 4, 8 and 12, the last being the
    // added column. The limit keeps a rounded-up count from addressing a column past the end.
    const int columna = std::min((i + 1) * n, g.Cols() - 1);
    const int alto = g.RowHeight(0) + 15;
    MT::Ubicar(tapas_[i], g.Left() + g.ColPos(columna), g.Top() + 30, 60, alto);
    // The bottom line follows the height of the heading row, which may differ from the height the
    // cover was created with. A cover 225 high puts it at 195, the place Cargar_Tapas gives it.
    if (auto* linea3 = tapas_[i]->findChild<QFrame*>(QStringLiteral("Line3")))
      MT::Ubicar(linea3, 0, alto - 15 - 15, 60, 15);
    tapas_[i]->raise();
    tapas_[i]->setVisible(true);
  }
}

// Creates the covers still lacking up to index `hasta` and leaves the existing ones alone; -1
// creates nothing. The window is their Qt parent and deletes them.
void frmListado_Fijo::Cargar_Tapas(int hasta) {
  while (static_cast<int>(tapas_.size()) <= hasta) {
    auto* tapa = new QFrame(this);
    tapa->setObjectName(QStringLiteral("picTapaColumna"));
    tapa->setProperty("Index", static_cast<int>(tapas_.size()));
    MT::Ubicar(tapa, 0, 0, 60, 225);
    tapa->setAutoFillBackground(true);
    tapa->setVisible(false);
    // The heading's border drawn again across the cover: a dark line, a
    // white one under it, and the bottom line.
    const struct {
      const char* nombre;
      const char* color;
      double arriba;
    } lineas[] = {{"Line1", "gray", 0}, {"Line2", "white", 15}, {"Line3", "black", 195}};
    for (const auto& l : lineas) {
      auto* linea = new QFrame(tapa);
      linea->setObjectName(QLatin1String(l.nombre));
      linea->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(l.color)));
      MT::Ubicar(linea, 0, l.arriba, 60, 15);
      linea->setVisible(true);
    }
    tapas_.push_back(tapa);
  }
}

// Must run while the added column still exists, since Tapas_B counts from Cols(). The second limit
// covers the case of fewer covers created than counted.
void frmListado_Fijo::Ocultar_Tapas_Columnas() {
  for (int i = 0; i <= Tapas_B() && static_cast<size_t>(i) < tapas_.size(); ++i) tapas_[i]->setVisible(false);
}

// Switches the width adjustment mode on, or ends it through Terminar_Ajuste when it is already on.
void frmListado_Fijo::Boton_7() {
  FlexGrid& g = *grilla_;
  // Fitting to the sheet is undone first, so that the widths recorded below are the report's own
  // and not the reduced ones. The flag is cleared before Restaurar_Anchos_Grilla because the text
  // fitting it may start reads that flag.
  if (ajustar_Grilla) {
    Pulsar(9, false);
    ajustar_Grilla = false;
    Restaurar_Anchos_Grilla();
    Guardar_Ajuste_Grilla();
  }
  if (!ajustando_Columnas) {
    Mostrar_Fila_Titulos();
    Guardar_Estado_Botones();
    // Only this button and the search ones stay usable. Their earlier state was saved just above,
    // so these two steps cannot change places.
    for (size_t i = 1; i < botones_.size(); ++i)
      if (i != 7 && !botones_[i]->toolTip().startsWith(QStringLiteral("Buscar"))) botones_[i]->setEnabled(false);
    // The starting widths are taken before the extra column is added, so they hold the report's
    // columns only.
    Anchos_Iniciales.clear();
    for (int c = 0; c < g.Cols(); ++c) Anchos_Iniciales.push_back(g.ColWidth(c));
    // N() is -1 when the columns form no blocks; then there is nothing to repeat and the timer
    // stays off. Otherwise Anchos_Bloque is the baseline each tick compares with.
    if (N() != -1) {
      Anchos_Bloque = Anchos_Iniciales;
      timer_->start();
    }
    ajustando_Columnas = true;
    for (QWidget* l : linea_) l->setVisible(false);
    g.setAllowUserResizing(FlexGrid::flexResizeColumns);
    g.setCols(g.Cols() + 1);
    // Comes after the column is added because Tapas_B takes the last column as the added one.
    if (g.FixedRows() == 2 && ColumnasVariables) Mostrar_Tapas_Columnas();
    g.setColWidth(g.Cols() - 1, kAncho_Columna_Agregada);
    Pulsar(7, true);
    const QString primera = QStringLiteral(
        "Dirija el mouse hacia los encabezados de columnas entre dos columnas, presione el mouse cuando el puntero "
        "del mouse cambie de flecha a una doble flecha horizontal.");
    // With blocks of one column a single drag sets the width of every column, so this text does
    // not ask to repeat the step for the others.
    if (N() == 1) {
      lblMensaje_->setText(Espacios(4) + primera + Espacios(25) +
                           QStringLiteral("LLeve la columna al ancho deseado y luego suelte el mouse.") + Espacios(30) +
                           QStringLiteral("Cuando haya terminado de ajustar las columnas presione sobre una celda "
                                          "normal o nuevamente en el botón de ajuste."));
    } else {
      lblMensaje_->setText(Espacios(4) + primera + Espacios(25) +
                           QStringLiteral("LLeve la columna al ancho deseado y luego suelte el mouse. Repita esto con "
                                          "todas las columnas que desea ajustar.") +
                           Espacios(57) +
                           QStringLiteral("Cuando haya terminado de ajustar todas las columnas presione sobre una "
                                          "celda normal o nuevamente en el botón de ajuste."));
    }
    const int alto = 900;
    MT::Ubicar(picMensaje_, 120, MT::Height(this) - MT::Height(estado_) - alto - 60, MT::Width(this) - 240, alto);
    MT::Ubicar(lblMensaje_, 60, 30, MT::Width(this) - 360, alto - 60);
    picMensaje_->raise();
    picMensaje_->setVisible(true);
    picAncho_->setVisible(false);
    g.setToolTip(QString());
  } else {
    Terminar_Ajuste(false);
  }
  // Pending events are handled before the grid is centred.
  QApplication::processEvents();
  Centrar_Grilla();
}

void frmListado_Fijo::Terminar_Ajuste_Columnas_Click() { Terminar_Ajuste(true); }

// Ends the mode from the button, from a click on the grid or from its own slot. Outside the mode
// it returns at once; otherwise it would remove a real column.
void frmListado_Fijo::Terminar_Ajuste(bool) {
  if (!ajustando_Columnas) return;
  FlexGrid& g = *grilla_;
  Ocultar_Fila_Titulos_Vacia();
  Restaurar_Estado_Botones();
  ajustando_Columnas = false;
  // The covers are hidden before the column count drops, as Tapas_B would otherwise give a
  // different last index.
  if (g.FixedRows() == 2 && ColumnasVariables) Ocultar_Tapas_Columnas();
  // The timer stops before the extra column goes, because its handler always leaves the last
  // column out as the added one.
  timer_->stop();
  g.setCols(g.Cols() - 1);
  // The starting widths are cleared only after this call, so they are still there while the new
  // widths are applied.
  Aplicar_Anchos_Columnas(false);
  Anchos_Iniciales.clear();
  Anchos_Bloque.clear();
}

// Notices a dragged border by comparing each width with the one last seen, and copies a change to
// the same column of every block. Returning for n below 1 also keeps the remainder below from
// dividing by zero.
void frmListado_Fijo::TimerAjusteColumnas_Timer() {
  FlexGrid& g = *grilla_;
  const int n = N();
  if (n < 1) return;
  const int ultima = g.Cols() - 2;  // the added column apart
  if (static_cast<int>(Anchos_Bloque.size()) <= ultima) Anchos_Bloque.resize(ultima + 1, 0);
  bool cambio = false;
  for (int i = 0; i <= ultima; ++i) {
    const int w = g.ColWidth(i);
    if (w == Anchos_Bloque[i]) continue;
    // Columns a whole number of blocks apart take the same width: with n = 3, a change in column 4
    // reaches columns 1, 4 and 7. The baseline is updated with them, so the copies are not taken
    // for new changes.
    for (int j = 0; j <= ultima; ++j)
      if (std::abs(j - i) % n == 0) {
        g.setColWidth(j, w);
        Anchos_Bloque[j] = w;
      }
    cambio = true;
  }
  if (cambio && g.FixedRows() == 2 && ColumnasVariables) Mostrar_Tapas_Columnas();
}

// Starts the tool for `modo` 1, 2 or 3 (left, centre, right), whose buttons are 11 to 13. Pressing
// the active button again cancels; pressing another of the three changes the alignment without
// leaving the tool.
void frmListado_Fijo::Boton_Alineacion(int modo) {
  const int boton = 10 + modo;
  if (modo_Alineacion == modo) {
    Restaurar_Estado_Botones();
    Restablecer_Botones_Alineacion();
    grilla_->setToolTip(QString());
    modo_Alineacion = 0;
    return;
  }
  Restablecer_Botones_Alineacion();
  // Saved only when coming from the idle state. When changing from one alignment to another the
  // buttons are already disabled, and saving then would lose their real state.
  if (modo_Alineacion == 0) Guardar_Estado_Botones();
  for (size_t i = 1; i < botones_.size(); ++i)
    if ((i < 11 || i > 13) && !botones_[i]->toolTip().startsWith(QStringLiteral("Buscar")))
      botones_[i]->setEnabled(false);
  modo_Alineacion = modo;
  Pulsar(boton, true);
  botones_[boton]->setToolTip(QStringLiteral("Haga click sobre la columna que desea alinear"));
  static const char* const kGrilla[] = {"Haga click sobre la columna que desea alinear a la izquierda",
                                        "Haga click sobre la columna que desea  alinear al centro",
                                        "Haga click sobre la columna que desea alinear a la derecha"};
  grilla_->setToolTip(QString::fromUtf8(kGrilla[modo - 1]));
}

// Aligns the clicked column and ends the tool. A column outside the grid aligns nothing, but the
// buttons, the tooltip and the mode are still reset.
void frmListado_Fijo::Alinear_Columna(int columna) {
  Cargar();
  FlexGrid& g = *grilla_;
  if (modo_Alineacion >= 1 && modo_Alineacion <= 3 && columna >= 0 && columna < g.Cols()) {
    static constexpr int kCodigos[] = {FlexGrid::flexAlignLeftCenter, FlexGrid::flexAlignCenterCenter,
                                       FlexGrid::flexAlignRightCenter};
    const int codigo = kCodigos[modo_Alineacion - 1];
    const int n = N();
    std::vector<int> columnas;
    if (n == -1) {
      columnas.push_back(columna);
    } else {
      // In a block layout the same column of every block is aligned: with n = 4 a click on column
      // 6 starts at 6 % 4 = 2 and takes 2, 6, 10 and so on.
      for (int c = columna % n; c < g.Cols(); c += n) columnas.push_back(c);
    }
    for (int c : columnas) g.setColAlignment(c, codigo);
    // The stored number is the grid's alignment code plus one, so whatever reads it back has to
    // subtract one.
    Guardar_Por_Columna(Rs_Columnas, columnas, QStringLiteral("Alineacion"), [codigo](int) { return QVariant(codigo + 1); },
                        false);
  }
  Restablecer_Botones_Alineacion();
  Restaurar_Estado_Botones();
  g.setToolTip(QString());
  modo_Alineacion = 0;
}
