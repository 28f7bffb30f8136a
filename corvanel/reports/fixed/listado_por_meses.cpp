// Month-block reports: one query per calendar month, queued and run under one
// progress bar, laid out as independent lists side by side.

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_datetime.h"
#include "common/util/fechas_texto.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"

// Works in two passes over the months: the first queues a query for each, and after the run the
// second fetches the results as "M1", "M2" and so on. The fetch relies on the queue order, so the
// months must be queued in sequence with nothing in between.
void Listados_Fijos::Listado_Por_Meses(Corrida_Listado& corrida, const Meses_Listado& meses) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = meses.nombre;
  visor.NumeroDeColumnasDistintas = 2;
  visor.PermitirOrdenarColumnas = false;
  visor.ColumnasVariables = true;
  const auto ambito = Abrir_Tambo(corrida, true);
  if (!ambito) return;
  // The column needs both the farm's lotting and the report's wish, though the attribute is
  // requested on the report's wish alone.
  const bool conLote = ambito->Loteo && meses.conLote;
  if (conLote) visor.NumeroDeColumnasDistintas += 1;

  const vb::Date hoy = vb::Today();
  for (int k = 1; k <= meses.cantidad; ++k) {
    // DateSerial carries months past 12 into the next year: in November with desde 0, k = 3 gives
    // month 13, which is January. Using day 1 avoids spilling over from a short month.
    const vb::Date primero = vb::DateSerial(vb::Year(hoy), vb::Month(hoy) + meses.desde + k - 1, 1);
    auto consulta = Consulta_Tambo(corrida, QStringLiteral("Animales"), meses.campoFecha);
    Condicion(*consulta, meses.campoMes, QStringLiteral("="), kNumero, vb::Month(primero));
    Condicion(*consulta, meses.campoAnio, QStringLiteral("="), kNumero, vb::Year(primero));
    if (!meses.campoSiNo.isEmpty()) Condicion(*consulta, meses.campoSiNo, QStringLiteral("="), kSi_No, true);
    consulta->AgregarAtributoConsulta(QStringLiteral("RP"));
    if (meses.conLote) consulta->AgregarAtributoConsulta(QStringLiteral("Lote"));
    consulta->AgregarAtributoConsulta(meses.campoFecha);
    Encolar(corrida, consulta);
  }
  Realizar_Cola(corrida);

  Tabla_Columnas bloque;
  bloque.Agregar(QStringLiteral("RP"), QStringLiteral("RP"))
      .Agregar(QStringLiteral("Lote"), QStringLiteral("Lote"), Celda::Texto, conLote)
      .Agregar(QStringLiteral("Fecha"), meses.campoFecha, Celda::Fecha);
  const int c = bloque.Cantidad();

  controls::FlexGrid& g = *visor.grdListado();
  g.setRedraw(false);
  g.setCols(1);
  // A third row exists while two are being fixed and is then dropped, so data starts at row 2.
  g.setRows(3);
  g.setFixedRows(2);
  g.setRows(2);
  g.setFixedCols(0);
  g.setMergeRow(0, true);
  for (int k = 0; k < meses.cantidad; ++k) {
    const QString mes = Funciones::Nombre_Mes_Siguiente(hoy, meses.desde + k);
    for (int j = 0; j < c; ++j) {
      // With three columns per block, the last column of the second month is 1 * 3 + 2 = 5. Column
      // 0 already exists, so the grid grows from the second column on.
      const int col = k * c + j;
      if (col > 0) g.setCols(g.Cols() + 1);
      Escribir_Celda(g, 0, col, mes);
      Escribir_Celda(g, 1, col, bloque.Columnas()[static_cast<size_t>(j)].Titulo);
    }
  }

  controls::SetScreenPointer(Qt::WaitCursor);
  for (int k = 1; k <= meses.cantidad; ++k) {
    auto consulta = Resultado_Cola(corrida, QStringLiteral("M") + QString::number(k));
    int r = 2;
    Recorrer(*consulta, [&](CCConsulta& q) {
      // Rows are added only when this month is longer than those before it; shorter blocks leave
      // their lower cells unwritten.
      if (g.Rows() < r + 1) g.setRows(r + 1);
      const QStringList textos = bloque.Fila(q);
      for (int j = 0; j < c; ++j) Escribir_Celda(g, r, (k - 1) * c + j, textos.value(j));
      ++r;
    });
  }
  g.setRedraw(true);
  Presentar(corrida);
}
