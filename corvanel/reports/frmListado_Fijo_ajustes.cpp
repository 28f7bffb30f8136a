// The report viewer's saved settings: the three result sets of this report
// and scope, the writers of the settings row and of the width rows, and the
// re-application of widths, visible columns and visible rows.

#include <QFrame>
#include <QToolBar>

#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/dao/transaction.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/listado_fijo_calculos.h"

using controls::FlexGrid;

// Opens, reads and writes what the viewer remembers about a report, and puts the remembered widths
// and visibility back on the grid. The three result sets opened here stay in members that the
// later steps work on: alignments are found by report name alone, widths and the settings row also
// by scope. Writers share one retry step. The values bound to a query must follow the order of its
// placeholders: a Tambo report binds name, entity, producer and tambo number.
void frmListado_Fijo::Abrir_Ajustes() {
  Rs_Columnas = Base_Datos.OpenRecordset(QStringLiteral("SELECT * FROM ListadoFijoColumnas WHERE Nombre_Listado = ?"),
                                         dao::RecordsetType::Dynaset, {Nombre});
  // The scope: by its numbers (and establishment name) for the four known
  // kinds, whatever kind wrote the row; by the kind itself otherwise.
  QString ambito;
  QVariantList valores{Nombre};
  if (Origen == QStringLiteral("Entidad")) {
    ambito = QStringLiteral(" AND N_Entidad = ?");
    valores << N_Entidad;
  } else if (Origen == QStringLiteral("Productor")) {
    ambito = QStringLiteral(" AND N_Entidad = ? AND N_Productor = ?");
    valores << N_Entidad << N_Productor;
  } else if (Origen == QStringLiteral("Establecimiento")) {
    ambito = QStringLiteral(" AND N_Entidad = ? AND N_Productor = ? AND Nombre_Est = ?");
    valores << N_Entidad << N_Productor << Nombre_Est;
  } else if (Origen == QStringLiteral("Tambo")) {
    ambito = QStringLiteral(" AND N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?");
    valores << N_Entidad << N_Productor << N_Tambo;
  } else {
    ambito = QStringLiteral(" AND Origen = ?");
    valores << Origen;
  }
  Rs_Columnas_Origen = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT * FROM ListadoFijoColumnasOrigen WHERE Nombre_Listado = ?") + ambito,
      dao::RecordsetType::Dynaset, valores);
  Rs_Listado_Origen = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT * FROM ListadosFijosOrigen WHERE Nombre_Listado = ?") + ambito,
      dao::RecordsetType::Dynaset, valores);
}

bool frmListado_Fijo::Hay_Fila_Ajustes() { return Rs_Listado_Origen.RecordCount() > 0; }

QString frmListado_Fijo::Visibilidad() {
  // A report that personalizes rows keeps its row marks in this same field, so it gets an empty
  // text rather than row marks read as column marks.
  if (PersonalizarFilas || !Hay_Fila_Ajustes()) return {};
  Rs_Listado_Origen.MoveFirst();
  return Rs_Listado_Origen.Value(QStringLiteral("CualesColFilSeMuestran")).toString();
}

bool frmListado_Fijo::Con_Reintentos(const std::function<void()>& paso, dao::Recordset& rs) {
  const auto soltar = [&rs] {
    if (rs.GetEditMode() != dao::EditMode::None) rs.CancelUpdate();
  };
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    // An attempt that failed between AddNew or Edit and Update leaves the record in edit mode;
    // without this the next attempt would start on top of it.
    soltar();
    paso();
  });
  if (!hecho) {
    // Given up: the report stays up with the settings as stored.
    try {
      soltar();
      rs.Requery();
    } catch (const vb::RuntimeError&) {
    }
  }
  return hecho;
}

void frmListado_Fijo::Escribir_Ambito(dao::Recordset& rs) const {
  rs.SetValue(QStringLiteral("Nombre_Listado"), Nombre);
  rs.SetValue(QStringLiteral("Origen"), Origen);
  rs.SetValue(QStringLiteral("N_Entidad"), N_Entidad);
  rs.SetValue(QStringLiteral("N_Productor"), N_Productor);
  rs.SetValue(QStringLiteral("Nombre_Est"), Nombre_Est);
  rs.SetValue(QStringLiteral("N_Tambo"), N_Tambo);
}

void frmListado_Fijo::Guardar_Por_Columna(dao::Recordset& rs, const std::vector<int>& columnas, const QString& campo,
                                          const std::function<QVariant(int)>& valor, bool conAmbito) {
  Con_Reintentos(
      [&] {
        // Read again on each attempt, so that FindFirst looks at the rows as they are now and not
        // as a failed attempt left them.
        rs.Requery();
        dao::RunInTransaction(Base_Datos, [&] {
          for (int c : columnas) {
            const QString clave = Clave(c);
            rs.FindFirst(QStringLiteral("Id_Columna = ?"), {clave});
            if (rs.NoMatch()) {
              rs.AddNew();
              if (conAmbito) {
                Escribir_Ambito(rs);
              } else {
                rs.SetValue(QStringLiteral("Nombre_Listado"), Nombre);
              }
              rs.SetValue(QStringLiteral("Id_Columna"), clave);
            } else {
              rs.Edit();
            }
            rs.SetValue(campo, valor(c));
            rs.Update();
          }
        });
      },
      rs);
}

bool frmListado_Fijo::Guardar_En_Ajustes(const std::function<void(dao::Recordset&)>& escribir) {
  Cargar();
  dao::Recordset& rs = Rs_Listado_Origen;
  return Con_Reintentos(
      [&] {
        // A scope saved for the first time gets a full default row before the edit, so `escribir`
        // need only set the fields it changes. Each attempt tests this afresh.
        if (rs.RecordCount() == 0) {
          rs.AddNew();
          Escribir_Ambito(rs);
          rs.SetValue(QStringLiteral("CualesColFilSeMuestran"), QStringLiteral(" "));
          rs.SetValue(QStringLiteral("ColumnaOrdenacion"), Listado_Fijo::kSin_Orden);
          rs.Update();
        }
        rs.MoveFirst();
        rs.Edit();
        escribir(rs);
        rs.Update();
      },
      rs);
}

// ColData keeps the width a column has when shown; ColWidth is the one on screen, 0 while hidden.
// With Solo_Aplicar no width is stored; otherwise those that differ from Anchos_Iniciales are,
// taken from ColData so that a hidden column does not lose its width.
void frmListado_Fijo::Aplicar_Anchos_Columnas(bool Solo_Aplicar) {
  Cargar();
  FlexGrid& g = *grilla_;
  const QString visibilidad = Visibilidad();
  g.setAllowUserResizing(FlexGrid::flexResizeNone);
  picMensaje_->setVisible(false);

  qint64 total = 0;
  std::vector<int> cambiadas;
  for (int c = 0; c < g.Cols(); ++c) {
    const bool igual = !Solo_Aplicar && static_cast<size_t>(c) < Anchos_Iniciales.size() &&
                       g.ColWidth(c) == Anchos_Iniciales[c];
    // A visible column dragged to 40 twips is remembered as 40, then raised to 90 in both places;
    // one dragged to 0 leaves a remembered 1200 alone and comes back at 1200.
    if (g.ColWidth(c) > 0) g.setColData(c, g.ColWidth(c));
    if (!PersonalizarFilas) {
      if (Listado_Fijo::Columna_Oculta(visibilidad, c, ColumnasVariables)) {
        g.setColWidth(c, 0);
      } else if (c != 0 || ColumnasVariables) {
        g.setColWidth(c, std::max<int>(g.ColData(c), 90));
      }
    } else {
      g.setColWidth(c, std::max(g.ColWidth(c), 90));
    }
    total += g.ColWidth(c);
    if (g.ColData(c) < 90) g.setColData(c, 90);
    if (!Solo_Aplicar && !igual) cambiadas.push_back(c);
  }

  if (!cambiadas.empty())
    Guardar_Por_Columna(
        Rs_Columnas_Origen, cambiadas, QStringLiteral("Ancho"), [&g](int c) { return QVariant(g.ColData(c)); }, true);

  // In twips, 360 more than the columns but at most the window's interior less 240. With an
  // interior of 9000, a total of 6000 gives 6360 and one of 12000 gives 8760.
  g.setWidth(static_cast<int>(std::min<qint64>(total + 360, Ancho_Interior() - 240)));
  Dibujar_Lineas();
  Calcular_Ancho_Impresion(false);
  Pulsar(7, false);
  if (ajustar_Texto) Ajustar_Texto_Columnas(true);
  Centrar_Grilla();
}

void frmListado_Fijo::Aplicar_Filas_Visibles() {
  Cargar();
  FlexGrid& g = *grilla_;
  QString visibilidad;
  if (Hay_Fila_Ajustes()) {
    Rs_Listado_Origen.MoveFirst();
    visibilidad = Rs_Listado_Origen.Value(QStringLiteral("CualesColFilSeMuestran")).toString();
  }
  g.setCol(0);
  int ultima = 0;
  QString etiquetaAnterior;
  bool titulo = false;
  for (int r = 1; r < g.Rows(); ++r) {
    const FlexGrid::CellInfo celda = g.CellData(r, 0);
    const QString etiqueta = celda.text;
    const bool vacia = etiqueta.trimmed().isEmpty();
    // A blank row goes when it is the first, or when it follows a collapsed row and the last label
    // kept was empty. Rows hidden here leave `titulo` and `etiquetaAnterior` as they were.
    if (Listado_Fijo::Fila_Oculta(visibilidad, r) ||
        (vacia && (r == 1 || (etiquetaAnterior.isEmpty() && g.RowHeight(r - 1) == 0)))) {
      g.setRowHeight(r, 0);
      continue;
    }
    // A title still pending when a blank row arrives had no item shown, so it is collapsed. With a
    // title in row 1, rows 2 and 3 hidden and an empty row 4, `ultima` is 1: row 1 goes to 0 here
    // and row 4 just below.
    if (vacia && titulo) g.setRowHeight(ultima, 0);
    etiquetaAnterior = etiqueta;
    g.setRowHeight(r, 240);
    g.setRow(r);
    ultima = r;
    if (titulo && etiqueta.isEmpty()) g.setRowHeight(r, 0);
    titulo = celda.font.underline();
  }
  for (int r = 1; r < g.Rows(); ++r) {
    if (g.RowHeight(r) <= 0) continue;
    if (g.TextMatrix(r, 0).trimmed().isEmpty()) g.setRowHeight(r, 0);
    break;
  }
  Rutinas::Restablecer_Colores_Grilla(g);
}
