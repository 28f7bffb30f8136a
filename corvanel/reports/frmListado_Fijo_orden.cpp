// The report viewer's row order and the grid's mouse events: a click on a
// heading orders the rows by that column (identifications by their sort
// key, dates as dates, the rest by the grid's generic order), the order is
// stored per report and scope, and the mouse is shared with the column
// tools, the pop-up menu and the search highlight. Also the farm draft's
// printed order.

#include <QFrame>
#include <QStatusBar>

#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/shared/impresora.h"
#include "corvanel/reports/listado_fijo_calculos.h"
#include "corvanel/reports/orden_borrador.h"

using controls::FlexGrid;

namespace {

// Shown while a custom sort runs; the earlier pointer is put back afterwards.
constexpr int kFlechaYReloj = 13;
// Shown over a heading that can be clicked to order the rows.
constexpr int kPunteroPropio = 99;

}  // namespace

// Orders the rows by the grid's current column, which the caller must have set.
// Tipo_Columna_Ordenada picks the comparison: 1 for identifications, 0 for dates, -1 for the
// grid's generic order. The status bar and, in reports that are not user-defined, the first
// heading line then tell the order.
void frmListado_Fijo::Ordenar_Por_Columna() {
  Cargar();
  if (!PermitirOrdenarColumnas) return;
  FlexGrid& g = *grilla_;
  Cursor_Ocupado(true);
  g.setRow(0);
  Tipo_Columna_Ordenada = -1;
  const int columna = g.Col();
  bool ordenar = true;
  if (N_ListadoPersonal < 1) {
    if (g.TextMatrix(0, columna).left(2) == QStringLiteral("RP")) {
      Tipo_Columna_Ordenada = 1;
    } else if (g.FixedRows() < g.Rows()) {
      g.setRow(g.FixedRows());
      const QString texto = g.TextMatrix(g.FixedRows(), columna);
      // The first data row decides for the whole column. Text that also reads as a number is left
      // to the generic order.
      if (vb::IsDate(texto) && !vb::IsNumeric(texto)) Tipo_Columna_Ordenada = 0;
    }
  } else {
    bool hallada = false;
    if (!Rs_Campos_Listado_Personal.IsNothing()) {
      // Columns count from 0 in the grid and from 1 in IdCampos.
      Rs_Campos_Listado_Personal.FindFirst(QStringLiteral("Id = ?"), {IdCampos(columna + 1)});
      hallada = !Rs_Campos_Listado_Personal.NoMatch();
    }
    if (!hallada) {
      vb::MsgBox(QStringLiteral("No se encontró datos para efectuar ordenación"), vb::vbExclamation);
      ordenar = false;
    } else if (Rs_Campos_Listado_Personal.Value(QStringLiteral("NombreCampo")).toString().left(2).toUpper() ==
               QStringLiteral("RP")) {
      Tipo_Columna_Ordenada = 1;
    } else if (vb::ReadLong(Rs_Campos_Listado_Personal.Value(QStringLiteral("Tipo"))).value == 3) {
      Tipo_Columna_Ordenada = 0;
    }
  }
  // Ordering the same column again reverses it, and another column starts ascending. The first
  // order keeps the direction already set. This has to come before the sort, which uses the
  // direction, and before columna_Ordenada is replaced below.
  if (Ya_Ordenado) orden_Descendente = columna == columna_Ordenada ? !orden_Descendente : false;

  if (ordenar) {
    g.setRow(g.Row());
    g.setCol(columna);
    if (Tipo_Columna_Ordenada >= 0) {
      const int puntero = g.MousePointer();
      g.setMousePointer(kFlechaYReloj);
      // The custom sort takes its comparisons from grdListado_Compare, which applies the direction
      // itself; the generic sort needs a separate code for each direction.
      g.setSort(FlexGrid::flexSortCustom);
      g.setMousePointer(puntero);
    } else {
      g.setSort(orden_Descendente ? FlexGrid::flexSortGenericDescending : FlexGrid::flexSortGenericAscending);
    }
  }
  columna_Ordenada = columna;
  Ya_Ordenado = true;

  const QString titulo = Listado_Fijo::Titulo_Columna(g, columna);
  estado_->showMessage((Mensaje_Inicial.isEmpty() ? QStringLiteral("   ") : Mensaje_Inicial + QStringLiteral("   - ")) +
                       QStringLiteral("Listado ordenado por ") + titulo +
                       (orden_Descendente ? QStringLiteral(" (Descendente)") : QString()));

  if (N_ListadoPersonal == 0) {
    auto linea = Encabezado(0);
    linea->setTexto(Sin_LP(Nombre) + QStringLiteral(" (ordenado por ") + titulo +
                    (orden_Descendente ? QStringLiteral(" - Descendente)") : QStringLiteral(")")));
    if (Hay_Impresora) {
      // The auxiliary window is given the line's font only to measure the text.
      frmAux& aux = frmAux::Instancia();
      QFont fuente(linea->FontName());
      fuente.setPointSizeF(linea->FontSize() > 0 ? linea->FontSize() : 1);
      fuente.setBold(linea->FontBold());
      fuente.setItalic(linea->FontItalic());
      fuente.setUnderline(linea->FontUnderline());
      aux.setFont(fuente);
      // Centres the line and moves it 500 to the left: a printable width of 11000 and a text of
      // 3000 give 5500 - 1500 - 500 = 3500.
      linea->setX(vb::CLng(Impresion::Printer().ScaleWidth() / 2 - aux.TextWidth(linea->Texto()) / 2 - 500));
    } else {
      linea->setX(0);
    }
  }
  Cursor_Ocupado(false);
}

// Column and direction are packed into one number. The column is read from the grid, so this must
// run before the current column changes.
void frmListado_Fijo::Guardar_Columna_Ordenacion() {
  const int valor = Listado_Fijo::Valor_Orden(grilla_->Col(), orden_Descendente);
  Guardar_En_Ajustes([valor](dao::Recordset& rs) { rs.SetValue(QStringLiteral("ColumnaOrdenacion"), valor); });
}

// Gives -1, 0 or 1 for two rows of the current column. For descending order the texts are swapped
// beforehand, so both comparisons below are written for ascending order only.
void frmListado_Fijo::grdListado_Compare(int row1, int row2, int& cmp) {
  FlexGrid& g = *grilla_;
  const int c = g.Col();
  QString a = g.TextMatrix(row1, c);
  QString b = g.TextMatrix(row2, c);
  if (orden_Descendente) std::swap(a, b);
  if (Tipo_Columna_Ordenada == 1) {
    // Identifications are compared by their sort key and not by the text shown.
    const QString ka = CL_Funciones::Clave_Orden_RP(a);
    const QString kb = CL_Funciones::Clave_Orden_RP(b);
    cmp = ka < kb ? -1 : ka > kb ? 1 : 0;
    return;
  }
  // Dates: an empty cell, and one that reads as no date, count as day 0.
  const auto dia = [](const QString& t) { return vb::IsDate(t) ? vb::CDate(t).serial : 0.0; };
  const double da = dia(a);
  const double db = dia(b);
  cmp = da < db ? -1 : da > db ? 1 : 0;
}

// The order of the checks shares the mouse out: width adjustment ignores the press, so dragging a
// border never sorts; the alignment tool takes any button; then the right button opens the menu,
// and only a press on the heading orders the rows.
void frmListado_Fijo::grdListado_MouseDown(short button, short, float x, float y) {
  FlexGrid& g = *grilla_;
  if (ajustando_Columnas) return;
  if (modo_Alineacion != 0) {
    Alinear_Columna(g.MouseCol());
    return;
  }
  if (button == 2) {
    Funciones::Mostrar_Menu_Grilla(this);
    return;
  }
  picResalte_->setVisible(false);
  if (!PermitirOrdenarColumnas || y > Alto_Encabezado) return;
  g.setVisible(false);
  const bool mezcla = g.Rows() > 0 && g.MergeRow(0);
  if (g.Rows() > 0) g.setMergeRow(0, false);
  // Takes the first column whose right edge lies beyond x, or the last column if there is none.
  // With widths 1000 and 1500, x = 1200 passes the edge at 1000 and stops at 2500, column 1.
  int columna = g.Cols() - 1;
  for (int c = 0; c < g.Cols(); ++c)
    if (g.ColPos(c) + g.ColWidth(c) > x) {
      columna = c;
      break;
    }
  g.setCol(columna);
  if (g.Rows() > 0) g.setMergeRow(0, mezcla);
  // Both calls work on the current column set above, and the second stores the direction the first
  // has just decided.
  Ordenar_Por_Columna();
  Guardar_Columna_Ordenacion();
  g.setVisible(true);
}

void frmListado_Fijo::grdListado_MouseMove(short, short, float, float y) {
  FlexGrid& g = *grilla_;
  if (ajustando_Columnas) {
    g.setMousePointer(0);
    return;
  }
  // Leaves the tooltip Boton_Alineacion has set for the tool.
  if (modo_Alineacion != 0) return;
  picAncho_->setVisible(false);
  if (y >= Alto_Encabezado || !PermitirOrdenarColumnas || g.MouseCol() < 0) {
    g.setMousePointer(0);
    g.setToolTip(QString());
    return;
  }
  g.setMousePointer(kPunteroPropio);
  const int c = g.MouseCol();
  QString texto = QStringLiteral("ordenar por ") + Listado_Fijo::Titulo_Columna(g, c);
  // Names the direction the next click would give, so it is the reverse of the present one.
  if (Ya_Ordenado && c == columna_Ordenada)
    texto += orden_Descendente ? QStringLiteral(" (ascendente)") : QStringLiteral(" (descendente)");
  g.setToolTip(texto);
}

// A click on the grid is the other way to finish adjusting widths, as the message shown by Boton_7
// explains.
void frmListado_Fijo::grdListado_Click() {
  if (ajustando_Columnas) Terminar_Ajuste(true);
  picResalte_->setVisible(false);
}

void frmListado_Fijo::grdListado_Scroll() { picResalte_->setVisible(false); }

// Sends the identifications in column 0 in the order the rows have on screen, from row 1 on, so
// any ordering the user applied becomes the draft's order.
void frmListado_Fijo::Guardar_Orden_Borrador() {
  Cargar();
  FlexGrid& g = *grilla_;
  QStringList rps;
  for (int r = 1; r < g.Rows(); ++r) rps << g.TextMatrix(r, 0);
  // The farm is the viewer's own scope, the farm the report was made for.
  Funciones::Reintentos reintentos;
  reintentos.Ejecutar([&] { Orden_Borrador::Guardar(Base_Datos, N_Entidad, N_Productor, N_Tambo, rps); });
}
