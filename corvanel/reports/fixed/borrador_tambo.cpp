// The farm's control draft sheet: the cows in milk (and, when the farm asks,
// the dry cows after a label row), with what the tree knows of each today,
// and empty columns and rows to fill in by hand on the day of a control.

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"

namespace Listados_Fijos {

namespace {

// Every query attribute the column table below may read, asked for whatever the farm's settings.
// The table then picks among them, for instance between the bull's name and the HBA. A column
// added to the table with a new attribute needs its name here as well, since the table is not used
// to ask the query.
const char* const kAtributos_Borrador[] = {
    "RP", "Lote", "Nombre", "FechaÚltimoParto", "SexoCríaÚltimoParto", "FechaUltimoServicio",
    "HBAToroUltimoServicio", "NombreToroUltimoServicio", "ApodoToroUltimoServicio", "ÚltimoControlLecheGral",
    "EstadoReproductivo"};

// Used for the cows in milk and for the dry ones, so that both queries carry the same attributes
// and ordering and one row writer serves them. The caller adds the conditions that tell the two
// groups apart.
std::shared_ptr<CCConsulta> Consulta_Borrador(Corrida_Listado& corrida, bool porNombre) {
  auto consulta = Consulta_Tambo(corrida, QStringLiteral("Animales"), porNombre ? QStringLiteral("Nombre") : QString());
  for (const char* campo : kAtributos_Borrador) consulta->AgregarAtributoConsulta(QString::fromUtf8(campo));
  return consulta;
}

}  // namespace

void Borrador_Tambo(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Borrador de ") + MLenguaje::Tambo_Mayuscula();
  visor.NumeroDeColumnasDistintas = -1;
  // The sheet mixes cows with a label row and blank rows, whose places mean something only in the
  // order written.
  visor.PermitirOrdenarColumnas = false;
  // `ambito` must stay alive to the end, as `tambo` refers to the farm it points to. Without it
  // the function leaves before anything is queued or presented.
  const auto ambito = Abrir_Tambo(corrida, false);
  if (!ambito) return;
  CDTambos& tambo = *ambito->Tambo;
  const bool stock = tambo.LLevaStockSemen();
  const bool natural = tambo.HaceServicioNatural();

  struct Linea {
    const char* texto;
    int x, y;
  };
  const Linea lineas[] = {{"Fecha del control:  ......../......../...........", 0, 2400},
                          {"Hora:  .................................................", 0, 2800},
                          {"Inspector:  ..........................................", 0, 3200},
                          {"Último control: ", 5500, 1200},
                          {"Total de vacas en ordeño:  .....................", 5500, 1600},
                          {"Producción:  ................  litros", 5500, 2000},
                          {"% Grasa:  ................", 5500, 2400},
                          {"Células somáticas:  .....................  cel/ml", 5500, 2800}};
  // Header lines take the numbers 4 to 11. Index 3 is the last control's line, the one that gets a
  // value from the tree, so moving an entry in the list means changing that test too.
  for (int i = 0; i < 8; ++i) {
    QString texto = QString::fromUtf8(lineas[i].texto);
    if (i == 3) texto += Fecha_Sistema(tambo.Valor(QStringLiteral("ÚltimoControlFechaControl")));
    Linea_Encabezado(visor, 4 + i, texto, lineas[i].x, lineas[i].y);
  }
  const bool grasa = tambo.LlevaAnálisisGrasa(), prot = tambo.LlevaAnálisisProteínas(),
             lact = tambo.LlevaAnálisisLactosa(), cel = tambo.LlevaAnálisisCelulasSomaticas();
  // A type of 2 gives an analysis a column after each of the two milkings, any other type one
  // after the second only. With fat at 2 and protein kept at another type, the headings run Leche
  // 1º, Grasa, Leche 2º, Grasa, Prot.
  const bool doble[] = {grasa && tambo.TipoMuestraGrasa() == 2, prot && tambo.TipoMuestraProteínas() == 2,
                        lact && tambo.TipoMuestraLactosa() == 2, cel && tambo.TipoMuestraCelulasSomaticas() == 2};

  const bool porNombre = tambo.BorradorPorNombre();
  const bool secas = tambo.VacasSecasEnBorrador();
  auto enLactancia = Consulta_Borrador(corrida, porNombre);
  Condicion(*enLactancia, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, true);
  Encolar(corrida, enLactancia, QStringLiteral("lact"));
  if (secas) {
    auto vacasSecas = Consulta_Borrador(corrida, porNombre);
    // Not being in lactation would also match animals that are not cows, hence the two conditions
    // together.
    Condicion(*vacasSecas, QStringLiteral("EsVaca"), QStringLiteral("="), kSi_No, true);
    Condicion(*vacasSecas, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, false);
    Encolar(corrida, vacasSecas, QStringLiteral("secas"));
  }
  // Both queries are queued before this call, and their results are fetched afterwards by the same
  // keys, "lact" and "secas".
  Realizar_Cola(corrida);

  const QString analisis[] = {QStringLiteral("Grasa"), QStringLiteral("Prot."), QStringLiteral("Lact"),
                              QStringLiteral("Cel. Som.")};
  // Same order as `analisis` and `doble`, since one index runs through the three.
  const bool lleva[] = {grasa, prot, lact, cel};
  Tabla_Columnas t;
  t.Agregar(QStringLiteral("RP"), QStringLiteral("RP"))
      .Agregar(QStringLiteral("Lote"), QStringLiteral("Lote"), Celda::Texto, ambito->Loteo)
      .Agregar(QStringLiteral("Nombre"), QStringLiteral("Nombre"))
      .Agregar(QStringLiteral("Últ. parto"), QStringLiteral("FechaÚltimoParto"), Celda::Fecha)
      .Agregar(QStringLiteral("Sexo"), QStringLiteral("SexoCríaÚltimoParto"))
      .Agregar(QStringLiteral("Últ. servicio"), QStringLiteral("FechaUltimoServicio"), Celda::Fecha)
      .Agregar(QStringLiteral("toro"), QStringLiteral("ApodoToroUltimoServicio"), Celda::Texto, stock);
  if (natural)
    t.Agregar(QStringLiteral("Toro"), QStringLiteral("NombreToroUltimoServicio"));
  else
    t.Agregar(Usar_HBA ? QStringLiteral("HBA toro") : QStringLiteral("id. Toro"),
              QStringLiteral("HBAToroUltimoServicio"), Celda::Entero);
  t.Agregar(QStringLiteral("P/V"), QStringLiteral("EstadoReproductivo"))
      .Agregar(QStringLiteral("Leche U"), QStringLiteral("ÚltimoControlLecheGral"), Celda::Importe)
      .Agregar(QStringLiteral("Muestra"), QString(), Celda::Texto, grasa || prot || lact || cel)
      .Agregar(QStringLiteral("Leche 1º"), QString());
  for (int a = 0; a < 4; ++a) t.Agregar(analisis[a], QString(), Celda::Texto, doble[a]);
  t.Agregar(QStringLiteral("Leche 2º"), QString());
  for (int a = 0; a < 4; ++a) t.Agregar(analisis[a], QString(), Celda::Texto, lleva[a]);
  t.Agregar(QStringLiteral("Eventos"), QString());

  controls::FlexGrid& g = *visor.grdListado();
  // Drawing stays off while cells are written one by one, and comes back on just before the report
  // is presented.
  g.setRedraw(false);
  g.setRowHeightMin(308);
  t.Escribir_Titulos(g);

  // Lote is the second column added, so it sits at 1 when the farm uses it; -1 matches no column.
  // A column put before it would move this index.
  const int colLote = ambito->Loteo ? 1 : -1;
  // Cells are written here one at a time, not through the table's own row methods, because the RP
  // and Lote cells need their own font, which is set on the current cell.
  const auto escribir_vacas = [&](CCConsulta& consulta) {
    controls::SetScreenPointer(Qt::WaitCursor);
    Recorrer(consulta, [&](CCConsulta& q) {
      g.setRows(g.Rows() + 1);
      g.setRow(g.Rows() - 1);
      for (int c = 0; c < t.Cantidad(); ++c) {
        const Columna_Listado& col = t.Columnas()[static_cast<size_t>(c)];
        // Columns without an attribute are the ones filled in by hand.
        if (col.Atributo.isEmpty()) continue;
        g.setCol(c);
        if (c == 0) {
          g.setCellFontBold(true);
          g.setCellFontSize(13);
        } else if (c == colLote) {
          g.setCellFontSize(10);
        }
        g.setText(Texto_Celda(col.Tipo, q.Valor(col.Atributo)));
      }
    });
  };
  escribir_vacas(*Resultado_Cola(corrida, QStringLiteral("lact")));
  if (secas) {
    // The label goes in the last of three new rows, leaving two blank above it. With 41 rows so
    // far the grid grows to 44, the label is in row 43 and rows 41 and 42 stay empty.
    g.setRows(g.Rows() + 3);
    g.setRow(g.Rows() - 1);
    // The same text in neighbouring cells of a merging row shows as one wide label. Column 9
    // exists under any settings, as the smallest table has 11 columns.
    for (int c = 1; c <= 9; ++c) {
      g.setMergeRow(g.Row(), true);
      g.setCol(c);
      g.setCellFontBold(true);
      g.setCellFontSize(12);
      g.setText(QStringLiteral("Vacas Secas"));
    }
    escribir_vacas(*Resultado_Cola(corrida, QStringLiteral("secas")));
  }
  g.setRows(g.Rows() + 20);
  g.setRedraw(true);
  Presentar(corrida);
}

}  // namespace Listados_Fijos
