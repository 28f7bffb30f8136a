// Cows for pregnancy check: the cows of one farm that meet a palpation
// condition today, by RP, with the conditions that hold and an empty column
// for the result.

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"

void Listados_Fijos::Vacas_Tacto(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Listado de vacas para tacto");
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, true);
  // Ends the report before any query is made, and without Presentar.
  if (!ambito) return;
  visor.PermitirOrdenarColumnas = true;

  auto consulta = Consulta_Tambo(corrida, QStringLiteral("Animales"), QStringLiteral("RP"));
  Condicion(*consulta, QStringLiteral("EnCondiciónTactoVacaGral"), QStringLiteral("="), kSi_No, true);
  // Lote is asked for on every farm, although its column is shown only where lots are made; each
  // field named in the column table below has to be in this list.
  for (const char* campo : {"RP", "Lote", "Nombre", "EstadoEnLactanciaOSeca", "DescripciónCondiciónTactoVacaGral"})
    consulta->AgregarAtributoConsulta(QString::fromUtf8(campo));
  controls::SetScreenPointer(Qt::WaitCursor);
  consulta->Consultar();

  Tabla_Columnas columnas;
  columnas.Agregar(QStringLiteral("RP"), QStringLiteral("RP"))
      .Agregar(QStringLiteral("Lote"), QStringLiteral("Lote"), Celda::Texto, ambito->Loteo)
      .Agregar(QStringLiteral("Nombre"), QStringLiteral("Nombre"))
      .Agregar(QStringLiteral("Estado"), QStringLiteral("EstadoEnLactanciaOSeca"))
      .Agregar(QStringLiteral("Condición"), QStringLiteral("DescripciónCondiciónTactoVacaGral"))
      .Agregar(QStringLiteral("Resultado"), QString());
  controls::FlexGrid& g = *visor.grdListado();
  // Drawing stays off until the rows are in, so the grid is not repainted for each one.
  g.setRedraw(false);
  columnas.Escribir_Titulos(g);
  // Set once the headings are written, and found by heading because the position moves: Condición
  // is the fifth column when Lote is shown and the fourth when it is not.
  g.setColAlignment(columnas.Indice(QStringLiteral("Condición")), 1);
  controls::SetScreenPointer(Qt::WaitCursor);
  columnas.Agregar_Filas(g, *consulta);
  g.setRedraw(true);
  Presentar(corrida);
}
