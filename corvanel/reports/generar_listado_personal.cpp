/*
 * Turns a stored report definition into a filled grid in the report viewer. Generar looks the
 * report up and starts the run; Ejecutar then asks for the farm, writes the header lines, copies
 * the conditions into the query's filter, adds the columns to the query and the grid together,
 * runs the query and fills the cells. Conditions and columns must be in the query before
 * Consultar, and the grid's columns must keep the order of `mostradas`. Two expected errors are
 * turned into a message once the run is over.
 */
#include "corvanel/reports/generar_listado_personal.h"

#include <optional>

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/shared/impresora.h"
#include "corvanel/reports/listado_fijo_calculos.h"
#include "corvanel/reports/listados_personales.h"

namespace Listado_Personal {

namespace {

namespace LP = Listados_Personales;

// The report's column and condition rows stay open while the viewer shows
// the report, and are let go however the run ends.
struct Conjuntos_Del_Listado {
  ~Conjuntos_Del_Listado() {
    Rs_Expresiones_Listado_Personal = dao::Recordset();
    Rs_Campos_Listado_Personal = dao::Recordset();
  }
};

// Raises the query's own error for a stored field name the catalogue of the
// animals no longer has.
void Comprobar_Campo(const QString& nombre, const std::vector<CDCampo>& catalogo) {
  // Names match without regard to case, so a stored "PESO" finds "Peso" in the catalogue.
  for (const CDCampo& c : catalogo)
    if (c.Nombre.compare(nombre, Qt::CaseInsensitive) == 0) return;
  vb::Raise(567, QStringLiteral("El atributo ") + nombre + QStringLiteral(" no existe"));
}

void Ejecutar(qint32 n, Corrida_Listado& corrida) {
  // Declared first so that it covers each later way out: the return without a farm, an error, and
  // the normal end after the viewer has been shown.
  const Conjuntos_Del_Listado conjuntos;
  const LP::Definicion d = LP::Leer(n);
  CL_Rutinas::Seleccionar_Impresora();

  const std::optional<Listados_Fijos::Ambito_Tambo> ambito = Listados_Fijos::Elegir_Tambo(corrida);
  // Without a farm the run ends quietly, before the viewer or the query is touched.
  if (!ambito) return;
  CDObjeto& raiz = *ObjetoDatoGlobal;
  CDProductores& productores = *ambito->Productor;
  CDEstablecimientos& establecimientos = *ambito->Establecimiento;
  CDTambos& tambo = *ambito->Tambo;

  frmListado_Fijo& visor = corrida.Visor();
  visor.Nombre = d.Nombre + QStringLiteral("_LP");
  // The print code takes a number above 0 as the sign to print the viewer's header lines instead
  // of a title; the "_LP" added to the name is what Sin_LP is there to strip.
  visor.N_ListadoPersonal = n;
  visor.NumeroDeColumnasDistintas = -1;
  // What this farm does and records; Columna_Mostrada decides from it which columns the report
  // shows here.
  LP::Opciones_Tambo opciones;
  opciones.RealizaLoteo = ambito->Loteo;
  opciones.LLevaStockSemen = tambo.LLevaStockSemen();
  opciones.HaceServicioNatural = tambo.HaceServicioNatural();
  opciones.LlevaAnalisisGrasa = tambo.LlevaAnálisisGrasa();
  opciones.LlevaAnalisisProteinas = tambo.LlevaAnálisisProteínas();
  opciones.LlevaAnalisisLactosa = tambo.LlevaAnálisisLactosa();
  opciones.LlevaAnalisisCelulas = tambo.LlevaAnálisisCelulasSomaticas();
  opciones.CantidadOrdenes = tambo.CantidadOrdenes();
  visor.PermitirOrdenarColumnas = true;

  LP::Datos_Tambo datos;
  datos.Palabra = MLenguaje::Tambo_Mayuscula();
  datos.Tambo = tambo.NúmeroCompleto();
  datos.Establecimiento = establecimientos.NombreEst();
  datos.Productor = productores.Nombre();
  datos.Ultimo_Control = vb::CStr(tambo.Valor(QStringLiteral("ÚltimoControlFechaControl")));
  datos.Hoy = vb::ShortDateText(vb::Today());
  // Half the page width less 2500: a width of 12000 gives 3500. Without a printer the field keeps
  // its initial value.
  if (Hay_Impresora) datos.X_Titulo = vb::CLng(Impresion::Printer().ScaleWidth() / 2 - 2500);
  const bool borrador = Listado_Fijo::Es_Borrador(visor.Nombre, MLenguaje::Tambo_Mayuscula());
  const std::vector<LP::Linea_Encabezado> lineas = LP::Encabezado(d, borrador, datos);
  // Header lines are numbered from 0 without gaps, because the print code reads them in order and
  // stops at the first one without text. An X of -1 means that the line has no position of its own
  // and keeps the viewer's.
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    auto e = visor.Encabezado(static_cast<qint32>(i));
    e->setTexto(lineas[i].Texto);
    if (lineas[i].X != -1) e->setX(lineas[i].X);
    e->setY(lineas[i].Y);
    e->setFontSize(lineas[i].FontSize);
    if (lineas[i].Subrayado) e->setFontUnderline(true);
  }

  // Every stored field is checked before the query runs.
  const std::vector<CDCampo> catalogo = raiz.Campos(QStringLiteral("Animales"));
  CCConsulta& consulta = *Listados_Fijos::Consulta_Tambo(corrida);
  CCFiltro* filtro = &consulta.Filtro();
  CL_Rutinas::Abrir_Expresiones_Listado_Personal(n);
  // A condition without a table is unused and skipped, but the others keep their places: with the
  // second one blank, conditions 1 and 3 go to slots 0 and 2. The first has no predecessor, so its
  // connector is left alone.
  for (int k = 1; k <= 3; ++k) {
    const Expresion& e = d.Condiciones[static_cast<std::size_t>(k - 1)];
    if (e.Nombre_Tabla.isEmpty()) continue;
    Comprobar_Campo(e.Nombre_Campo_1, catalogo);
    Expresion& x = *filtro->ExpresionCompartida(k - 1);
    if (k > 1) x.Condición_Con_Anterior = e.Condición_Con_Anterior;
    x.Nombre_Tabla = e.Nombre_Tabla;
    x.Nombre_Campo_1 = e.Nombre_Campo_1;
    x.Operador = e.Operador;
    x.Tipo_Elemento_2 = e.Tipo_Elemento_2;
    x.Si_No = e.Si_No;
    x.Texto = e.Texto;
    x.Número = e.Número;
    x.Días = e.Días;
  }

  CL_Rutinas::Abrir_Campos_Listado_Personal(n);
  controls::FlexGrid& g = *visor.grdListado();
  // Leaves one column and the fixed heading row alone, so that data rows are appended from row 1.
  // There are two rows while the heading is being fixed, and the second is dropped afterwards.
  g.setCols(1);
  g.setRows(2);
  g.setFixedCols(0);
  g.setFixedRows(1);
  g.setRows(1);
  LP::Dar_Aspecto_Grilla(g, d.General);
  if (d.Columnas.empty()) vb::Raise(LP::kSin_Campos, QStringLiteral("No hay campos en el listado"));

  std::vector<const LP::Columna*> mostradas;
  // A column's own look, its size in whole points, worked out once.
  std::vector<LP::Aspecto> aspectos;
  for (const LP::Columna& c : d.Columnas) {
    // Skipped before the field check, so a column that does not apply to this farm cannot stop the
    // report, even if its field is gone from the catalogue.
    if (!LP::Columna_Mostrada(c.Campo.TipoOpciones, opciones)) continue;
    Comprobar_Campo(c.Campo.Nombre, catalogo);
    consulta.AgregarAtributoConsulta(c.Campo.Nombre);
    // The first shown column uses the one the grid already has and each later one adds its own:
    // three shown columns end as grid columns 0, 1 and 2.
    if (!mostradas.empty()) g.setCols(g.Cols() + 1);
    g.setTextMatrix(0, g.Cols() - 1, c.Campo.EtiquetaColumna);
    // Points into `d`, which stays unchanged until the function ends. `mostradas`, `aspectos` and
    // the grid's columns share one index, so all three must grow together.
    mostradas.push_back(&c);
    aspectos.push_back(LP::De_Fuente(LP::A_Fuente(c.Propio)));
  }

  controls::SetScreenPointer(Qt::WaitCursor);
  consulta.Consultar();
  // An empty result skips the filling, and the viewer shows the headings alone.
  if (consulta.Cantidad() > 0) {
    for (consulta.MoveFirst(); !consulta.Eof(); consulta.MoveNext()) {
      g.setRows(g.Rows() + 1);
      // Look and text go to the current cell, so row and column must be set before either is
      // written.
      g.setRow(g.Rows() - 1);
      for (std::size_t k = 0; k < mostradas.size(); ++k) {
        const LP::Columna& c = *mostradas[k];
        g.setCol(static_cast<int>(k));
        // The column ids are recorded once, with the first data row. The viewer counts them from 1
        // while the grid counts from 0: grid column 0 is id place 1.
        if (g.Row() == 1) visor.setIdCampos(static_cast<qint32>(k + 1), c.Id);
        if (c.Personalizada) LP::Dar_Aspecto_Celda(g, aspectos[k]);
        g.setText(LP::Texto_Celda(c.Campo.Tipo, consulta.Valor(c.Campo.Nombre), c.Campo.ValorNulo));
      }
    }
  }
  controls::SetScreenPointer(Qt::ArrowCursor);
  visor.PresentarListado();
}

}  // namespace

void Generar(qint32 N_Listado, QWidget* menu) {
  // The list of reports is opened at first need and stays open for later calls.
  if (Rs_Listados_Personales.IsNothing()) CL_Rutinas::Abrir_Listados_Personales();
  Rs_Listados_Personales.FindFirst(QStringLiteral("N_listado = ?"), {N_Listado});
  if (Rs_Listados_Personales.NoMatch()) {
    vb::MsgBox(LP::Texto_No_Encontrado(), vb::vbOKOnly);
    return;
  }
  // A report without columns and a stored field the catalogue no longer
  // has end the run with their own message; any other error is shown and
  // logged by the run, and the program goes on.
  std::optional<QString> aviso;
  // The two expected errors are caught inside the callback, so for Ejecutar_Listado the run ends
  // normally; the rest are thrown on to it. The text is kept in `aviso` and shown after the run
  // has returned.
  Ejecutar_Listado(menu, [&](Corrida_Listado& corrida) {
    try {
      Ejecutar(N_Listado, corrida);
    } catch (const vb::RuntimeError& e) {
      if (e.Number() != 567 && e.Number() != LP::kSin_Campos) throw;
      aviso = e.Description();
    }
  });
  if (aviso) vb::MsgBox(*aviso, vb::vbExclamation);
}

}  // namespace Listado_Personal
