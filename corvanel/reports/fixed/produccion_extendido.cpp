// Extended production: every cow in milk of one farm, by RP, with her
// production in the farm's last control, her days in milk and her current
// lactation's figures, the columns following the farm's lots, milkings and
// analyses.

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/produccion_extendido.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"

namespace Listados_Fijos {

namespace {

// Every field that the table in Columnas_Produccion can name, asked for whether or not its column
// is shown. Grilla_Produccion reads the results by these names, so a column added to that table
// needs its atributo here too, spelled the same, accents included.
const char* const kAtributos_Produccion[] = {
    "RP", "Lote", "Nombre", "ÚltimoControlLeche1Ord", "ÚltimoControlLeche2Ord", "ÚltimoControlLeche3Ord",
    "ÚltimoControlLecheGral", "ÚltimoControlPorcentajeGrasaGral", "ÚltimoControlKilosGrasaGral",
    "ÚltimoControlPorcentajeProteínasGral", "ÚltimoControlKilosProteínasGral", "ÚltimoControlPorcentajeLactosaGral",
    "ÚltimoControlKilosLactosaGral", "ÚltimoControlRecuentoCelular", "DíasLactancia", "LecheLactanciaCompleta",
    "GrasaLactanciaCompleta", "ProteinasLactanciaCompleta", "LecheA305dias", "GrasaA305dias", "ProteinasA305dias",
    "LecheA365dias", "GrasaA365dias", "ProteinasA365dias"};

}  // namespace

// The two lists run in step: start i and end i form pair i. With ordenes 2, starts 05:00 and 16:00
// and ends 07:00 and 18:00, the result is "Hora: 05:00 - 07:00  y  16:00 - 18:00"; with ordenes 0
// the loop does not run and "Hora: " comes back.
QString Linea_Horas(int ordenes, const QStringList& inicios, const QStringList& fines) {
  if (ordenes < 0 || ordenes > 3) return {};
  QString texto = QStringLiteral("Hora: ");
  bool presente = false;
  QString pares;
  for (int i = 0; i < ordenes; ++i) {
    // value(i) gives an empty string past the end of a list, so a list shorter than ordenes is
    // accepted.
    const QString s = inicios.value(i), e = fines.value(i);
    // One time that is not blank is enough to show every pair: with only the first start recorded
    // out of two milkings, the second pair still appears as a bare dash.
    presente = presente || !s.trimmed().isEmpty() || !e.trimmed().isEmpty();
    if (i > 0) pares += QStringLiteral("  y  ");
    pares += s + QStringLiteral(" - ") + e;
  }
  return presente ? texto + pares : texto;
}

// Filters one fixed table by the farm's settings, keeping its order. Eight columns are
// unconditional; grasa and proteinas add five each, lactosa two, celulas and loteo one each,
// ordenes 2 one and ordenes 3 two. A farm with grasa alone and two milkings gets 8 + 5 + 1 = 14.
// RP is unconditional and first, so the result is never empty, which Grilla_Produccion needs for
// its columnas[0].
std::vector<Columna_Produccion> Columnas_Produccion(const Ajustes_Produccion& a) {
  const auto s = [](const char* t) { return QString::fromUtf8(t); };
  std::vector<Columna_Produccion> todas = {
      {s("RP"), {}, s("RP"), Celda::Texto, true},
      {s("Lote"), {}, s("Lote"), Celda::Texto, a.loteo},
      {s("Nombre"), {}, s("Nombre"), Celda::Texto, true},
      {s("Leche UC"), s("1º Ord."), s("ÚltimoControlLeche1Ord"), Celda::Importe, true},
      {s("Leche UC"), s("2º Ord."), s("ÚltimoControlLeche2Ord"), Celda::Importe, a.ordenes > 1},
      {s("Leche UC"), s("3º Ord."), s("ÚltimoControlLeche3Ord"), Celda::Importe, a.ordenes == 3},
      {s("Leche UC"), s("Total"), s("ÚltimoControlLecheGral"), Celda::Importe, true},
      {s("Total UC"), s("% Grasa"), s("ÚltimoControlPorcentajeGrasaGral"), Celda::Importe, a.grasa},
      {s("Total UC"), s("Kg Grasa"), s("ÚltimoControlKilosGrasaGral"), Celda::Importe, a.grasa},
      {s("Total UC"), s("% Prot."), s("ÚltimoControlPorcentajeProteínasGral"), Celda::Importe, a.proteinas},
      {s("Total UC"), s("Kg Prot."), s("ÚltimoControlKilosProteínasGral"), Celda::Importe, a.proteinas},
      {s("Total UC"), s("% Lact."), s("ÚltimoControlPorcentajeLactosaGral"), Celda::Importe, a.lactosa},
      {s("Total UC"), s("Kg Lact."), s("ÚltimoControlKilosLactosaGral"), Celda::Importe, a.lactosa},
      {s("Cel."), s("Som. UC"), s("ÚltimoControlRecuentoCelular"), Celda::Importe, a.celulas},
      {s("Días"), s("Lact."), s("DíasLactancia"), Celda::Importe, true},
      {s("Leche lact."), s("en curso"), s("LecheLactanciaCompleta"), Celda::Importe, true},
      {s("Grasa lact."), s("en curso"), s("GrasaLactanciaCompleta"), Celda::Importe, a.grasa},
      {s("Prot. lact."), s("en curso"), s("ProteinasLactanciaCompleta"), Celda::Importe, a.proteinas},
      {s("Leche"), s("Acum. 305d"), s("LecheA305dias"), Celda::Importe, true},
      {s("Grasa"), s("Acum. 305d"), s("GrasaA305dias"), Celda::Importe, a.grasa},
      {s("Prot."), s("Acum. 305d"), s("ProteinasA305dias"), Celda::Importe, a.proteinas},
      {s("Leche"), s("Acum. 365d"), s("LecheA365dias"), Celda::Importe, true},
      {s("Grasa"), s("Acum. 365d"), s("GrasaA365dias"), Celda::Importe, a.grasa},
      {s("Prot."), s("Acum. 365d"), s("ProteinasA365dias"), Celda::Importe, a.proteinas}};
  std::vector<Columna_Produccion> columnas;
  // The entries can be moved out because todas is local and not read again.
  for (auto& c : todas)
    if (c.mostrar) columnas.push_back(std::move(c));
  return columnas;
}

// Only sets up the query; the caller runs Consultar afterwards, since the filter and the fields
// must be in place before the rows are read.
void Consulta_Produccion(CCConsulta& consulta) {
  Condicion(consulta, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, true);
  for (const char* campo : kAtributos_Produccion) consulta.AgregarAtributoConsulta(QString::fromUtf8(campo));
}

// Expects a query that has already been run and at least one column. Column c of the grid is
// columnas[c] in the headings and in the data rows alike, so both loops must walk the same vector.
void Grilla_Produccion(controls::FlexGrid& g, const std::vector<Columna_Produccion>& columnas, CCConsulta& consulta) {
  g.setRedraw(false);
  // A third row exists while two rows are made fixed and is dropped afterwards, leaving the
  // headings alone; the first result then lands in row 2.
  g.setCols(1);
  g.setRows(3);
  g.setFixedRows(2);
  g.setRows(2);
  Escribir_Celda(g, 0, 0, columnas[0].arriba);
  for (size_t c = 1; c < columnas.size(); ++c) {
    g.setCols(g.Cols() + 1);
    const int col = static_cast<int>(c);
    Escribir_Celda(g, 0, col, columnas[c].arriba);
    if (!columnas[c].abajo.isEmpty()) Escribir_Celda(g, 1, col, columnas[c].abajo);
  }
  controls::SetScreenPointer(Qt::WaitCursor);
  Recorrer(consulta, [&](CCConsulta& q) {
    g.setRows(g.Rows() + 1);
    const int fila = g.Rows() - 1;
    for (size_t c = 0; c < columnas.size(); ++c)
      Escribir_Celda(g, fila, static_cast<int>(c), Texto_Celda(columnas[c].tipo, q.Valor(columnas[c].atributo)));
  });
  g.setRedraw(true);
}

void Produccion_Extendido(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Listado de Producción");
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, false);
  // Without a farm the report ends here, before any query, and Presentar is not called.
  if (!ambito) return;
  controls::SetScreenPointer(Qt::ArrowCursor);
  visor.PermitirOrdenarColumnas = true;

  CDTambos& tambo = *ambito->Tambo;
  Linea_Encabezado(visor, 4,
                   QStringLiteral("Fecha del control: ") +
                       Fecha_Sistema(tambo.Valor(QStringLiteral("ÚltimoControlFechaControl"))),
                   0, 2400);
  // This line counts the milkings of the last control, while the milk columns further down follow
  // CantidadOrdenes, the daily milkings of the farm, so the two counts may differ.
  Linea_Encabezado(visor, 5,
                   Linea_Horas(tambo.CantidadOrdenesUltimoControl(),
                               {tambo.HoraInicio1OrdeñeUltControl(), tambo.HoraInicio2OrdeñeUltControl(),
                                tambo.HoraInicio3OrdeñeUltControl()},
                               {tambo.HoraFin1OrdeñeUltControl(), tambo.HoraFin2OrdeñeUltControl(),
                                tambo.HoraFin3OrdeñeUltControl()}),
                   0, 2800);
  Linea_Encabezado(visor, 6, QStringLiteral("Inspector: ") + tambo.NombreInspectorUltimoControl(), 0, 3200);

  auto consulta = Consulta_Tambo(corrida);
  Consulta_Produccion(*consulta);
  controls::SetScreenPointer(Qt::WaitCursor);
  consulta->Consultar();

  Ajustes_Produccion a;
  a.loteo = ambito->Loteo;
  a.grasa = tambo.LlevaAnálisisGrasa();
  a.proteinas = tambo.LlevaAnálisisProteínas();
  a.lactosa = tambo.LlevaAnálisisLactosa();
  a.celulas = tambo.LlevaAnálisisCelulasSomaticas();
  a.ordenes = tambo.CantidadOrdenes();
  Grilla_Produccion(*visor.grdListado(), Columnas_Produccion(a), *consulta);
  Presentar(corrida);
}

}  // namespace Listados_Fijos
