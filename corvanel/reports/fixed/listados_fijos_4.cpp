// The last link of the fixed-report chain: the cows with a cull indication,
// the somatic cells of the last controls and the events entered between two
// dates. A key none of its reports knows ends here without a report.

#include "common/controls/flex_grid.h"
#include "common/controls/ingreso_fecha.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/cuerpos_listados.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/reportes_tercer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"

namespace Listados_Fijos {

void Generar_Listado_Fijo_4(const QString& clave, Corrida_Listado& corrida) {
  if (clave == QStringLiteral("ListadoVacasRechazo"))
    Vacas_Rechazo(corrida);
  else if (clave == QStringLiteral("CelSomUltimosControles"))
    Celulas_Ultimos_Controles(corrida);
  else if (clave == QStringLiteral("EventosCargados"))
    Eventos_Cargados(corrida);
}

void Vacas_Rechazo(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QString::fromUtf8("Listado de vacas con indicación de rechazo");
  visor.PermitirOrdenarColumnas = true;
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, true);
  if (!ambito) return;

  auto consulta = Consulta_Tambo(corrida);
  Condicion(*consulta, QStringLiteral("IndicadaRechazo"), QStringLiteral("="), kSi_No, true);
  const Tabla_Columnas columnas = Columnas_Vacas(Leer_Ajustes_Vacas(*ambito->Tambo), Lista_Vacas::Rechazo);
  columnas.Pedir_Atributos(*consulta);
  consulta->Consultar();

  controls::FlexGrid& g = *visor.grdListado();
  g.setRedraw(false);
  columnas.Escribir_Titulos(g);
  controls::SetScreenPointer(Qt::WaitCursor);
  columnas.Agregar_Filas(g, *consulta);
  g.setRedraw(true);
  Presentar(corrida);
}

void Celulas_Ultimos_Controles(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QString::fromUtf8("Listado de células somáticas últimos controles");
  visor.PermitirOrdenarColumnas = true;
  visor.NumeroDeColumnasDistintas = -1;
  const auto ambito = Abrir_Tambo(corrida, true);
  if (!ambito) return;
  visor.Encabezado(4)->setFontSize(11);

  auto consulta = Consulta_Tambo(corrida);
  Condicion(*consulta, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, true);
  for (const char* campo : {"RP", "Lote", "Nombre", "FechaÚltimoParto", "FechaÚltimoSecado"})
    consulta->AgregarAtributoConsulta(QString::fromUtf8(campo));
  consulta->Consultar();

  controls::FlexGrid& g = *visor.grdListado();
  g.setRedraw(false);
  const bool hay = Cuerpos_Listados::Celulas_Ultimos_Controles(g, *consulta, *ambito->Tambo, vb::Today());
  g.setRedraw(true);
  if (!hay) {
    vb::MsgBox(QStringLiteral("No hay controles para listar"), vb::vbInformation | vb::vbOKOnly);
    return;
  }
  Presentar(corrida);
}

void Eventos_Cargados(Corrida_Listado& corrida) {
  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = QStringLiteral("Eventos Cargados");
  visor.SinEncabezados = true;
  visor.PermitirOrdenarColumnas = true;
  visor.NumeroDeColumnasDistintas = -1;
  frmML_Abrir_Listado& dialogo = corrida.Dialogo();
  dialogo.setWindowTitle(QStringLiteral("Lista eventos cargados desde una fecha hasta otra"));
  const auto ambito = Abrir_Tambo(corrida, true, 3);
  if (!ambito) return;
  const vb::Date desde = dialogo.ifeFecha->Fecha();
  const vb::Date hasta = dialogo.ifeFecha_Hasta->Fecha();
  CDTambos& tambo = *ambito->Tambo;
  const auto columnas = Cuerpos_Listados::Leer_Columnas_Eventos(tambo);

  // The walk shows the sold, dead and culled animals for this report only:
  // the farm hides them again on every way out, also when the report fails.
  struct Descartados_Visibles {
    CDTambos& tambo;
    const int fila;
    ~Descartados_Visibles() { tambo.setMostrarAnimalesDescartadosDeFila(fila, false); }
  } descartados{tambo, tambo.Posición()};
  // Showing them loads the farm's records, which may fail.
  tambo.setMostrarAnimalesDescartados(true);

  auto consulta = Animales_Por_RP(corrida);

  controls::FlexGrid& g = *visor.grdListado();
  g.setRedraw(false);
  Cuerpos_Listados::Eventos_Cargados(g, *consulta, tambo.Animal(), columnas, desde, hasta);
  g.setRedraw(true);
  Presentar(corrida);
}

}  // namespace Listados_Fijos
