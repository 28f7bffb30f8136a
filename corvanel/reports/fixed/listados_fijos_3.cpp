// The third link of the fixed-report chain: the event history of a farm's
// animals, the heifers to calve, the production of the cows in milk and
// the two cow lists.

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/util/globales.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/cuerpos_listados.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/produccion_extendido.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"
#include "corvanel/reports/fixed/reportes_tercer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"

namespace Listados_Fijos {

// Keys are compared whole, so the order of the tests does not matter: "Vacas" never catches
// "VacasExtendido". Both cow lists share one function and differ only in its flag. The key
// "Producción" must match with its accent. A key with no branch here is handed on unchanged, with
// the same run, to the next link.
void Generar_Listado_Fijo_3(const QString& clave, Corrida_Listado& corrida) {
  if (clave == QStringLiteral("VacasExtendido"))
    Vacas(corrida, true);
  else if (clave == QStringLiteral("Vacas"))
    Vacas(corrida, false);
  else if (clave == QString::fromUtf8("Producción"))
    Listado_Produccion(corrida, false);
  else if (clave == QStringLiteral("VaquillonasAParir"))
    Vaquillonas_A_Parir(corrida);
  else if (clave == QStringLiteral("Eventos"))
    Eventos_Animales(corrida);
  else
    Generar_Listado_Fijo_4(clave, corrida);
}

// Consults at once instead of queueing, so the caller gets a query already run. It asks for the RP
// alone, sorted by RP. The query covers the farm under the tree's cursors, so Abrir_Tambo must
// have succeeded first.
std::shared_ptr<CCConsulta> Animales_Por_RP(Corrida_Listado& corrida) {
  auto consulta = Consulta_Tambo(corrida, QStringLiteral("Animales"), QStringLiteral("RP"));
  consulta->AgregarAtributoConsulta(QStringLiteral("RP"));
  controls::SetScreenPointer(Qt::WaitCursor);
  consulta->Consultar();
  return consulta;
}

void Eventos_Animales(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Eventos");
  visor.SinEncabezados = true;
  visor.PermitirOrdenarColumnas = false;
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, true);
  // No farm means the dialog was cancelled or a search failed; returning here skips the query and
  // Presentar, so no viewer opens.
  if (!ambito) return;
  CDTambos& tambo = *ambito->Tambo;
  const auto columnas = Cuerpos_Listados::Leer_Columnas_Eventos(tambo);

  auto consulta = Animales_Por_RP(corrida);

  controls::FlexGrid& g = *visor.grdListado();
  // Drawing stays off while the rows are written and has to be back on before Presentar shows the
  // grid.
  g.setRedraw(false);
  Cuerpos_Listados::Eventos_Animales(g, *consulta, tambo.Animal(), columnas);
  g.setRedraw(true);
  Presentar(corrida);
}

// Runs no query itself: it describes the list to Listado_Por_Meses, which gets the probable
// calving date together with its separate month and year fields, and the yes/no field that keeps
// the list to heifers.
void Vaquillonas_A_Parir(Corrida_Listado& corrida) {
  Meses_Listado meses;
  meses.nombre = QStringLiteral("Listado de vaquillonas a parir");
  meses.campoFecha = QString::fromUtf8("FechaProbablePróximoParto");
  meses.campoMes = QString::fromUtf8("MesFechaProbablePróximoParto");
  meses.campoAnio = QString::fromUtf8("AñoFechaProbablePróximoParto");
  meses.desde = 0;
  meses.cantidad = 4;
  meses.campoSiNo = QStringLiteral("EsVaquillona");
  meses.conLote = false;
  Listado_Por_Meses(corrida, meses);
}

// Gathers the farm's switches into plain values, so that Columnas_Vacas can choose columns without
// touching the tree. The farm's cursor must already stand on the chosen farm. Usar_HBA is the
// exception: it is a global setting, not one of the farm's.
Ajustes_Vacas Leer_Ajustes_Vacas(CDTambos& tambo) {
  Ajustes_Vacas a;
  a.loteo = tambo.RealizaLoteo();
  a.stockSemen = tambo.LLevaStockSemen();
  a.servicioNatural = tambo.HaceServicioNatural();
  a.usarHBA = Usar_HBA;
  // Every value except 1 turns the production columns on.
  a.produccion = tambo.LlevaProdReprod() != 1;
  a.grasa = tambo.LlevaAnálisisGrasa();
  a.proteinas = tambo.LlevaAnálisisProteínas();
  a.lactosa = tambo.LlevaAnálisisLactosa();
  a.celulas = tambo.LlevaAnálisisCelulasSomaticas();
  a.ordenes = tambo.CantidadOrdenes();
  return a;
}

// Describes the columns of all the cow lists in one table, so a column shared by several lists is
// written once. At most one of r and x is true; with both false it is the plain list. The same
// table later tells the queries which attributes to ask for and the grid what to write.
Tabla_Columnas Columnas_Vacas(const Ajustes_Vacas& a, Lista_Vacas lista) {
  const auto s = [](const char* t) { return QString::fromUtf8(t); };
  const bool r = lista == Lista_Vacas::Rechazo, x = lista == Lista_Vacas::Extendido, p = a.produccion;
  // Natural service wins over the HBA setting. That setting changes the title only: without
  // natural service the field is HBAToroUltimoServicio under either title, shown as a whole
  // number.
  const QString toro = a.servicioNatural ? s("Toro") : a.usarHBA ? s("HBA toro") : s("id. Toro");
  Tabla_Columnas t;
  // Each call gives title, field, kind of cell and, last, the condition for having the column;
  // calls without a condition apply to every list. For example, with production on and two
  // milkings a day, the extended list has "Leche UC 1º", "Leche UC 2º" and "Leche UC tot.", while
  // the plain list has only the total.
  t.Agregar(s("RP"), s("RP"))
      .Agregar(s("Lote"), s("Lote"), Celda::Texto, a.loteo)
      .Agregar(s("Nombre"), s("Nombre"))
      .Agregar(s("Fecha rechazo"), s("FechaIndicaciónRechazo"), Celda::Fecha, r)
      .Agregar(s("Causa"), s("CausaRechazo"), Celda::Texto, r)
      .Agregar(s("Últ. parto"), s("FechaÚltimoParto"), Celda::Fecha)
      .Agregar(s("Sexo"), s("SexoCríaÚltimoParto"), Celda::Texto, !r)
      .Agregar(s("Nro. Parto"), s("CantidadPartos"), Celda::Entero)
      .Agregar(s("Últ. servicio"), s("FechaUltimoServicio"), Celda::Fecha)
      .Agregar(s("Días Últ. Serv."), s("DiasUltimoServicio"), Celda::Entero, x)
      .Agregar(s("toro"), s("ApodoToroUltimoServicio"), Celda::Texto, !r && a.stockSemen)
      .Agregar(toro, a.servicioNatural ? s("NombreToroUltimoServicio") : s("HBAToroUltimoServicio"),
               a.servicioNatural ? Celda::Texto : Celda::Entero, !r)
      .Agregar(s("N. Serv."), s("CantidadServicios"))
      .Agregar(s("P/V"), s("EstadoReproductivo"))
      .Agregar(s("Leche UC 1º"), s("ÚltimoControlLeche1Ord"), Celda::Importe, p && x)
      .Agregar(s("Leche UC 2º"), s("ÚltimoControlLeche2Ord"), Celda::Importe, p && x && a.ordenes >= 2)
      .Agregar(s("Leche UC 3º"), s("ÚltimoControlLeche3Ord"), Celda::Importe, p && x && a.ordenes == 3)
      .Agregar(s("Leche UC tot."), s("ÚltimoControlLecheGral"), Celda::Importe, p)
      .Agregar(s("% Grasa UC tot."), s("ÚltimoControlPorcentajeGrasaGral"), Celda::Importe, p && a.grasa)
      .Agregar(s("Kg Grasa UC tot."), s("ÚltimoControlKilosGrasaGral"), Celda::Importe, p && x && a.grasa)
      .Agregar(s("% prot. UC tot."), s("ÚltimoControlPorcentajeProteínasGral"), Celda::Importe, p && a.proteinas)
      .Agregar(s("Kg prot. UC tot."), s("ÚltimoControlKilosProteínasGral"), Celda::Importe, p && x && a.proteinas)
      .Agregar(s("% lact. UC tot."), s("ÚltimoControlPorcentajeLactosaGral"), Celda::Importe, p && a.lactosa)
      .Agregar(s("Kg lact. UC tot."), s("ÚltimoControlKilosLactosaGral"), Celda::Importe, p && x && a.lactosa)
      .Agregar(s("CS UC"), s("ÚltimoControlRecuentoCelular"), Celda::Importe, p && a.celulas)
      .Agregar(s("DL"), s("DíasLactancia"), Celda::Importe, p)
      .Agregar(s("Leche lact."), s("LecheLactanciaCompleta"), Celda::Importe, p)
      .Agregar(s("Grasa lact."), s("GrasaLactanciaCompleta"), Celda::Importe, p && a.grasa)
      .Agregar(s("Prot. lact."), s("ProteinasLactanciaCompleta"), Celda::Importe, p && a.proteinas)
      .Agregar(s("Leche 305d"), s("LecheA305dias"), Celda::Importe, p && x)
      .Agregar(s("Grasa 305d"), s("GrasaA305dias"), Celda::Importe, p && x && a.grasa)
      .Agregar(s("Prot. 305d"), s("ProteinasA305dias"), Celda::Importe, p && x && a.proteinas)
      .Agregar(s("Leche 365d"), s("LecheA365dias"), Celda::Importe, p && x)
      .Agregar(s("Grasa 365d"), s("GrasaA365dias"), Celda::Importe, p && x && a.grasa)
      .Agregar(s("Prot. 365d"), s("ProteinasA365dias"), Celda::Importe, p && x && a.proteinas)
      .Agregar(s("Procedencia"), s("Origen"));
  return t;
}

// Puts two results into one grid: the cows in milk under the titles, then a heading row, then the
// dry cows. Both queries must already have run and must have been asked for the attributes of this
// same column table.
void Grilla_Vacas(controls::FlexGrid& g, const Tabla_Columnas& columnas, CCConsulta& enLactancia,
                  CCConsulta& secas) {
  g.setRedraw(false);
  columnas.Escribir_Titulos(g);
  controls::SetScreenPointer(Qt::WaitCursor);
  columnas.Agregar_Filas(g, enLactancia);
  // Makes room for two blank rows and the heading. With 41 rows the grid grows to 44, rows 41 and
  // 42 stay blank and fila is 43, since rows count from 0.
  g.setRows(g.Rows() + 3);
  const int fila = g.Rows() - 1;
  g.setRow(fila);
  // A merged row joins neighbouring cells that hold equal text, which is why the loop writes the
  // same words in every column from 1 on. Column 0 is left out.
  g.setMergeRow(fila, true);
  for (int c = 1; c < g.Cols(); ++c) {
    g.setCol(c);
    g.setCellFontBold(true);
    g.setCellFontSize(12);
    g.setText(QStringLiteral("Vacas Secas"));
  }
  controls::SetScreenPointer(Qt::WaitCursor);
  columnas.Agregar_Filas(g, secas);
  g.setRedraw(true);
}

// Serves both cow lists; the flag only picks the set of columns. Two queries are queued under
// their own keys, run together and then written one below the other in a single grid.
void Vacas(Corrida_Listado& corrida, bool extendido) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Listado de Vacas");
  visor.PermitirOrdenarColumnas = false;
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, true);
  if (!ambito) return;
  const Tabla_Columnas columnas =
      Columnas_Vacas(Leer_Ajustes_Vacas(*ambito->Tambo), extendido ? Lista_Vacas::Extendido : Lista_Vacas::Vacas);

  auto lact = Consulta_Tambo(corrida);
  // No table is named, so the query reads "Animales", the default of Consulta_Tambo.
  Condicion(*lact, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, true);
  columnas.Pedir_Atributos(*lact);
  Encolar(corrida, lact, QStringLiteral("lact"));
  auto secas = Consulta_Tambo(corrida);
  // Being out of milk is not enough to be a dry cow: without this condition, animals that are not
  // cows would be listed too. The next condition is joined to it by the default "Y", so both must
  // hold.
  Condicion(*secas, QStringLiteral("EsVaca"), QStringLiteral("="), kSi_No, true);
  Condicion(*secas, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, false);
  columnas.Pedir_Atributos(*secas);
  Encolar(corrida, secas, QStringLiteral("secas"));
  {
    // The queries read of each cow's events only her current lactation's
    // and those that place her in the herd.
    const CDTambos::CargaParaListadoVacas carga(*ambito->Tambo);
    // Has to stay inside the block: carga lives until the closing brace, so it covers the running
    // of the queries and is gone before the grid is written.
    Realizar_Cola(corrida);
  }

  // The keys must be the ones given to Encolar above. The rows are copied to the grid before
  // Presentar, which releases the queue's queries.
  Grilla_Vacas(*visor.grdListado(), columnas, *Resultado_Cola(corrida, QStringLiteral("lact")),
               *Resultado_Cola(corrida, QStringLiteral("secas")));
  Presentar(corrida);
}

}  // namespace Listados_Fijos
