// The second link of the chain of fixed reports: heifers for palpation,
// repeat breeders, reproductive parameters, the inspector's visit sheet,
// the lactation curve, the controls summary, the lotting list and the lot
// changes. Any other key goes on, unchanged, to the third link. The run
// (Corrida_Listado) ends every way out of a report.

#include <QStatusBar>
#include <memory>
#include <vector>

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/reports/fixed/curva_lactancia.h"
#include "corvanel/reports/fixed/hoja_celdas.h"
#include "corvanel/reports/fixed/hoja_visitas.h"
#include "corvanel/reports/fixed/listado_lotes.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/parametros_reproductivos.h"
#include "corvanel/reports/fixed/resumen_controles.h"
#include "corvanel/reports/frmGrafico_Fijo.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"

namespace Listados_Fijos {

namespace {

// Also handed as a callback to the two sheet builders that take one, so they can set the busy
// pointer themselves.
void Ocupado() { controls::SetScreenPointer(Qt::WaitCursor); }

// A list of one query over the farm's animals: those meeting the yes/no
// attribute `condicion`, with the columns of `columnas`.
void Lista_Simple(Corrida_Listado& corrida, const QString& condicion, const Tabla_Columnas& columnas,
                  const QStringList& atributos, const std::function<void(controls::FlexGrid&)>& despues = {}) {
  // The query runs before the grid is touched. `atributos` says what is fetched and `columnas`
  // what is shown of it, so an attribute may be fetched for a column that is left out.
  auto consulta = Consulta_Tambo(corrida);
  Condicion(*consulta, condicion, QStringLiteral("="), kSi_No, true);
  for (const QString& a : atributos) consulta->AgregarAtributoConsulta(a);
  Ocupado();
  consulta->Consultar();
  controls::FlexGrid& g = *corrida.Visor().grdListado();
  columnas.Escribir_Titulos(g);
  // Called between titles and rows, when the columns exist but no data has been written yet.
  if (despues) despues(g);
  Ocupado();
  columnas.Agregar_Filas(g, *consulta);
}

void Vaquillonas_Tacto(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Listado de vaquillonas para tacto");
  visor.NumeroDeColumnasDistintas = -1;
  // Without an opened farm the report ends here, before any query; the surrounding run does the
  // cleaning up.
  if (!Abrir_Tambo(corrida, true)) return;
  visor.PermitirOrdenarColumnas = true;
  Tabla_Columnas t;
  // "Resultado" is tied to no attribute.
  t.Agregar(QStringLiteral("RP"), QStringLiteral("RP"))
      .Agregar(QStringLiteral("Nombre"), QStringLiteral("Nombre"))
      .Agregar(QStringLiteral("Condición"), QStringLiteral("DescripciónCondiciónTactoVaquillonaGral"))
      .Agregar(QStringLiteral("Resultado"), QString());
  // The alignment is set on column 2, "Condición"; the index holds because no column before it is
  // optional.
  Lista_Simple(corrida, QStringLiteral("EnCondiciónTactoVaquillonaGral"), t,
               {QStringLiteral("RP"), QStringLiteral("Nombre"), QStringLiteral("DescripciónCondiciónTactoVaquillonaGral")},
               [](controls::FlexGrid& g) { g.setColAlignment(2, 1); });
  Presentar(corrida);
}

void Vacas_Repetidoras(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Listado de vacas repetidoras");
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, true);
  if (!ambito) return;
  CDTambos& tambo = *ambito->Tambo;
  // These three farm settings decide the columns. A farm with lotting and natural service but no
  // semen stock gets seven: RP, Lote, Nombre, Fecha parto, Último servicio, Nº and Toro.
  const bool loteo = tambo.RealizaLoteo(), semen = tambo.LLevaStockSemen(), natural = tambo.HaceServicioNatural();
  visor.PermitirOrdenarColumnas = true;
  Tabla_Columnas t;
  t.Agregar(QStringLiteral("RP"), QStringLiteral("RP"))
      .Agregar(QStringLiteral("Lote"), QStringLiteral("Lote"), Celda::Texto, loteo)
      .Agregar(QStringLiteral("Nombre"), QStringLiteral("Nombre"))
      .Agregar(QStringLiteral("Fecha parto"), QStringLiteral("FechaÚltimoParto"), Celda::Fecha)
      .Agregar(QStringLiteral("Último servicio"), QStringLiteral("FechaUltimoServicio"), Celda::Fecha)
      .Agregar(QStringLiteral("Nº"), QStringLiteral("CantidadServicios"))
      .Agregar(QStringLiteral("toro"), QStringLiteral("ApodoToroUltimoServicio"), Celda::Texto, semen)
      .Agregar(Usar_HBA ? QStringLiteral("HBA toro") : QStringLiteral("id. Toro"),
               QStringLiteral("HBAToroUltimoServicio"), Celda::Entero, !natural)
      .Agregar(natural ? QStringLiteral("Toro") : QStringLiteral("Nombre toro"),
               QStringLiteral("NombreToroUltimoServicio"));
  // The full attribute list is requested whichever columns are shown, so the settings affect the
  // layout and not the query.
  Lista_Simple(corrida, QStringLiteral("EsRepetidora"), t,
               {QStringLiteral("RP"), QStringLiteral("Lote"), QStringLiteral("Nombre"),
                QStringLiteral("FechaÚltimoParto"), QStringLiteral("FechaUltimoServicio"),
                QStringLiteral("CantidadServicios"), QStringLiteral("HBAToroUltimoServicio"),
                QStringLiteral("NombreToroUltimoServicio"), QStringLiteral("ApodoToroUltimoServicio")});
  // The number is only displayed here; which animals are listed is decided by the attribute
  // EsRepetidora.
  visor.stbMensaje()->showMessage(QStringLiteral("Se considera repetidora con ") + vb::CStr(tambo.VacaRepetidora()) +
                                  QStringLiteral(" servicios"));
  Presentar(corrida);
}

void Parametros(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Parámetros reproductivos");
  visor.NumeroDeColumnasDistintas = -1;
  if (!Abrir_Tambo(corrida, true)) return;
  visor.PersonalizarFilas = true;
  // Construir gets the global data object and not the scope returned by Abrir_Tambo, so it must
  // stay behind the check that a farm was opened. The sheet is complete before the grid is
  // written.
  const Hoja_Celdas hoja = Parametros_Reproductivos::Construir(*ObjetoDatoGlobal, &Ocupado);
  Volcar_Hoja(hoja, *visor.grdListado());
  Presentar(corrida);
}

void Hoja_De_Visitas(Corrida_Listado& corrida) {
  // Asked before the viewer is fetched, so cancelling leaves nothing of the report prepared. No
  // farm is opened, since the sheet shows a fixed example.
  const std::optional<QString> inspector = Hoja_Visitas::Elegir_Inspector(corrida.Principal());
  if (!inspector) return;
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("HojaVisitas");
  visor.NumeroDeColumnasDistintas = -1;
  Ocupado();
  // The chosen name reaches the report through the viewer and is not part of the sheet.
  visor.Origen = *inspector;
  visor.PermitirOrdenarColumnas = true;
  Volcar_Hoja(Hoja_Visitas::Construir(), *visor.grdListado());
  Presentar(corrida);
}

void Curva_Lactancia_Animal(Corrida_Listado& corrida) {
  frmML_Abrir_Listado& dialogo = corrida.Dialogo();
  // The dialog has to be told its mode and data source before exec, which blocks until the user
  // closes it.
  dialogo.setModoTiempo(0);
  dialogo.setSuministroDatos(QStringLiteral("Animales"));
  dialogo.exec();
  if (!dialogo.Aceptado) return;
  // The selection is read only after acceptance.
  const QString rp = dialogo.Seleccion->RP();
  frmGrafico_Fijo& grafico = corrida.Grafico();
  grafico.setWindowTitle(QStringLiteral("Curva de lactancia"));
  grafico.EtiquetaX = QStringLiteral("Mes");
  grafico.EtiquetaY = QStringLiteral("Kilos");
  // The identification text is the sole input of the curve; no milk record of the animal is read.
  // The points must be added before exec shows the chart.
  for (const CPuntoGrafico& punto : Curva_Lactancia::Puntos(rp)) grafico.AgregarPunto(punto);
  grafico.exec();
}

void Resumen_De_Controles(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Resumen de controles");
  const auto ambito = Abrir_Tambo(corrida, true);
  if (!ambito) return;
  visor.PersonalizarFilas = true;
  visor.NumeroDeColumnasDistintas = 2;
  visor.Lineas = {2, 4};
  // An absent sheet means there is nothing to list: the user gets a message and the viewer is not
  // presented.
  const std::optional<Hoja_Celdas> hoja = Resumen_Controles::Construir(*ambito->Tambo, &Ocupado);
  if (!hoja) {
    vb::MsgBox(QStringLiteral("No hay controles para listar"), vb::vbOKOnly);
    return;
  }
  Volcar_Hoja(*hoja, *visor.grdListado());
  Presentar(corrida);
}

// The lotting list and the lot changes: one query of the farm's lots, one
// query per lot queued and run together, then the sheet.
void Por_Lotes(Corrida_Listado& corrida, Listado_Lotes::Tipo tipo) {
  using Listado_Lotes::Tipo;
  // Goes from the lots to their animals and then to the sheet: read the lots, queue one query for
  // each, run the queue, attach the results and build. Both kinds take the same path and differ in
  // title, query, layout and what happens when no animal is listed.
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = tipo == Tipo::Loteo ? QStringLiteral("Listado de loteo") : QStringLiteral("Listado de cambios de lote");
  visor.NumeroDeColumnasDistintas = -1;
  visor.SinEncabezados = true;
  visor.PermitirOrdenarColumnas = false;
  const auto ambito = Abrir_Tambo(corrida, false);
  if (!ambito) return;
  CDTambos& tambo = *ambito->Tambo;
  const auto aviso = [&](const char* final) {
    vb::MsgBox(QStringLiteral("El ") + MLenguaje::Tambo_Minuscula() + QStringLiteral(" ") + vb::CStr(tambo.Número()) +
                   QStringLiteral(" - Establecimiento: ") + ambito->Establecimiento->NombreEst() +
                   QString::fromUtf8(final),
               vb::vbInformation | vb::vbOKOnly);
  };
  // Both checks come before any query. A farm that does no lotting is told so first, and one that
  // does but has no last date gets the second message; aviso returns void, so each return also
  // ends the report.
  if (!tambo.RealizaLoteo()) return aviso(" no realiza loteo");
  if (tambo.FechaÚltimoLoteo().IsZero()) return aviso(" no ha definido el loteo");
  // The earlier date may be zero, which Construir takes as no previous run.
  const vb::Date ultimo = tambo.FechaÚltimoLoteo(), anteUltimo = tambo.FechaAnteÚltimoLoteo();
  visor.PermitirOrdenarColumnas = false;
  Linea_Encabezado(visor, 4, QStringLiteral("Fecha del loteo: ") + vb::CStr(ultimo), 6500, 1200);
  Linea_Encabezado(visor, 5, QStringLiteral("Fecha de emision: ") + vb::ShortDateText(vb::Today()), 6500, 1600);

  Ocupado();
  auto consultaLotes = Consulta_Tambo(corrida, QStringLiteral("Lotes"));
  consultaLotes->AgregarAtributoConsulta(QStringLiteral("*"));
  consultaLotes->setMostrarProgreso(false);
  consultaLotes->Consultar();
  // The lots are copied out of the query with empty animal lists, which are filled once the queue
  // has run.
  std::vector<Listado_Lotes::Lote> lotes;
  Recorrer(*consultaLotes, [&](CCConsulta& q) {
    lotes.push_back({vb::CStr(q.Valor(QStringLiteral("Id_Lote"))), vb::CStr(q.Valor(QStringLiteral("Descripción"))), {}});
  });
  // With no lots the queue is not run, and Construir receives an empty list.
  if (!lotes.empty()) {
    // The lot id is the key under which a result is fetched again, so ids must be distinct within
    // the farm. Reading back in the order of `lotes` keeps the lots as the first query gave them.
    for (const Listado_Lotes::Lote& lote : lotes)
      Encolar(corrida, Listado_Lotes::Consulta_Animales(tipo, *ObjetoDatoGlobal, lote.Id_Lote), lote.Id_Lote);
    Realizar_Cola(corrida);
    for (Listado_Lotes::Lote& lote : lotes)
      lote.animales = Listado_Lotes::Leer_Animales(tipo, *Resultado_Cola(corrida, lote.Id_Lote));
  }
  const Listado_Lotes::Resultado r = Listado_Lotes::Construir(tipo, lotes, ultimo, anteUltimo);
  // The count decides here, not the sheet, because lots without moved animals still produce
  // headings and totals. The lotting list has no such test and is presented even when empty.
  if (tipo == Tipo::Cambios && r.listados < 1) {
    vb::MsgBox(QStringLiteral("Ningún animal cambió de lote"), vb::vbOKOnly);
    return;
  }
  Volcar_Hoja(r.hoja, *visor.grdListado());
  Presentar(corrida);
}

}  // namespace

// Compares the key exactly and starts at most one report. An unmatched key is passed on with the
// same run, so later links use the same windows and main window lock.
void Generar_Listado_Fijo_2(const QString& clave, Corrida_Listado& corrida) {
  if (clave == QStringLiteral("VaquillonasTacto")) {
    Vaquillonas_Tacto(corrida);
  } else if (clave == QStringLiteral("VacasRepetidoras")) {
    Vacas_Repetidoras(corrida);
  } else if (clave == QStringLiteral("Parametros_Reproductivos")) {
    Parametros(corrida);
  } else if (clave == QStringLiteral("HojadeVisitas")) {
    Hoja_De_Visitas(corrida);
  } else if (clave == QStringLiteral("CurvaLactanciaAnimal")) {
    Curva_Lactancia_Animal(corrida);
  } else if (clave == QStringLiteral("ResumenDeControles")) {
    Resumen_De_Controles(corrida);
  } else if (clave == QStringLiteral("ListadoLoteo")) {
    Por_Lotes(corrida, Listado_Lotes::Tipo::Loteo);
  } else if (clave == QStringLiteral("CambiosDeLote")) {
    Por_Lotes(corrida, Listado_Lotes::Tipo::Cambios);
  } else {
    Generar_Listado_Fijo_3(clave, corrida);
  }
}

}  // namespace Listados_Fijos
