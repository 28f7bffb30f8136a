/*
 * Carries a fixed report from the choice of farm to the viewer. Elegir_Tambo moves the cursors of
 * the global data tree to the chosen farm, and Abrir_Tambo adds the header lines. Queries built
 * afterwards take no farm argument: they hang from the same tree root, so the cursors must stay
 * where they were put. A query can then wait in the run's queue, be run with the others and be
 * fetched by key, until Presentar releases the queue and shows the viewer.
 */
#include "corvanel/reports/fixed/marco_listado.h"

#include <cmath>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/controls/screen_pointer.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/frmConsulta2.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "corvanel/shared/impresora.h"

namespace Listados_Fijos {

namespace {

// Turns a missing tree into a raised error 91 instead of a null dereference, so callers can use
// the reference without a test.
CDObjeto& Raiz() {
  if (!ObjetoDatoGlobal) vb::Raise(91);
  return *ObjetoDatoGlobal;
}

}  // namespace

// A false subrayado leaves the line's underline as it is; it does not clear it.
void Linea_Encabezado(frmListado_Fijo& visor, int i, const QString& texto, int x, int y, int tamano,
                      bool subrayado) {
  auto linea = visor.Encabezado(i);
  linea->setTexto(texto);
  if (x >= 0) linea->setX(x);
  linea->setY(y);
  linea->setFontSize(tamano);
  if (subrayado) linea->setFontUnderline(true);
}

std::optional<Ambito_Tambo> Elegir_Tambo(Corrida_Listado& corrida, int modoTiempo) {
  // F2: one farm (the tree's date is today whatever dates are asked).
  frmML_Abrir_Listado& dialogo = corrida.Dialogo();
  dialogo.setModoTiempo(modoTiempo);
  dialogo.setSuministroDatos(QStringLiteral("Tambos"));
  dialogo.exec();
  if (!dialogo.Aceptado) return std::nullopt;

  // F3.
  controls::SetScreenPointer(Qt::WaitCursor);
  CDObjeto& raiz = Raiz();
  raiz.setFecha(vb::Today());

  // F4: down the tree, each search with its message.
  const Seleccion_Tambo& sel = *dialogo.Seleccion;
  Ambito_Tambo a;
  a.Entidad = &raiz.Entidad();
  // Each list is taken from the one above only after that one's search has placed its cursor, so
  // the levels must go from the top down. A failed search leaves the new date and the cursors
  // already moved as they are.
  if (!a.Entidad->Buscar(sel.N_Entidad(), true)) return std::nullopt;
  a.Productor = &a.Entidad->Productor();
  if (!a.Productor->Buscar(sel.N_Productor(), true)) return std::nullopt;
  a.Establecimiento = &a.Productor->Establecimiento();
  if (!a.Establecimiento->Buscar(sel.NombreEst(), true)) return std::nullopt;
  a.Tambo = &a.Establecimiento->Tambo();
  if (!a.Tambo->Buscar(sel.N_Tambo(), true)) return std::nullopt;

  // F5.
  a.Loteo = a.Tambo->RealizaLoteo();

  // F6: the scope, before anything touches the viewer's grid.
  frmListado_Fijo& visor = corrida.Visor();
  visor.Origen = QStringLiteral("Tambo");
  visor.N_Entidad = a.Entidad->Número().toInt();
  visor.N_Productor = a.Productor->Número().toInt();
  visor.N_Tambo = a.Tambo->Número();
  return a;
}

std::optional<Ambito_Tambo> Abrir_Tambo(Corrida_Listado& corrida, bool fechaEmision, int modoTiempo) {
  const std::optional<Ambito_Tambo> a = Elegir_Tambo(corrida, modoTiempo);
  // Without a farm no header line is written.
  if (!a) return a;
  // F7: the common header lines.
  frmListado_Fijo& visor = corrida.Visor();
  // Starts the title 2500 units left of the page's middle: a width of 11900 gives 5950 - 2500 =
  // 3450. With no printer there is no width to ask for, and -1 leaves X unset.
  const int x0 = Hay_Impresora ? static_cast<int>(std::nearbyint(Impresion::Printer().ScaleWidth() / 2 - 2500)) : -1;
  Linea_Encabezado(visor, 0, visor.Nombre, x0, 400, 14, true);
  Linea_Encabezado(visor, 1, MLenguaje::Tambo_Mayuscula() + QStringLiteral(": ") + a->Tambo->NúmeroCompleto(), 0, 1200);
  Linea_Encabezado(visor, 2, QStringLiteral("Establecimiento: ") + a->Establecimiento->NombreEst(), 0, 1600);
  Linea_Encabezado(visor, 3, QStringLiteral("Productor: ") + a->Productor->Nombre(), 0, 2000);
  // Shares the height 1200 with the farm's line, further to the right.
  if (fechaEmision)
    Linea_Encabezado(visor, 4, QStringLiteral("Fecha de emision: ") + vb::ShortDateText(vb::Today()), 6500, 1200);
  return a;
}

void Preparar_Consulta(CCConsulta& consulta, CDObjeto& raiz, const QString& tabla, const QString& orden) {
  consulta.setObjetoDato(&raiz);
  consulta.setTablaConsulta(tabla);
  consulta.setUltimoAgrupamiento(QStringLiteral("Tambos"));
  if (!orden.isEmpty()) consulta.setCampoOrdenacion(orden);
  // The new filter is empty, so the first Condicion fills place 0.
  consulta.setFiltro(std::make_shared<CCFiltro>());
}

std::shared_ptr<CCConsulta> Consulta_Tambo(Corrida_Listado& corrida, const QString& tabla, const QString& orden) {
  auto consulta = corrida.Nueva_Consulta();
  Preparar_Consulta(*consulta, Raiz(), tabla, orden);
  return consulta;
}

// The table name comes from the query, so Preparar_Consulta must have run before. The value goes
// only into the field that matches its kind.
void Condicion(CCConsulta& consulta, const QString& campo, const QString& operador, Tipo_Valor tipo,
               const QVariant& valor, const QString& union_) {
  CCFiltro& filtro = consulta.Filtro();
  const int lugar = filtro.CantidadExpresiones();
  // Places 0, 1 and 2 are usable; a fourth condition raises error 9 before anything is written.
  if (lugar >= 3) vb::Raise(9);
  Expresion& e = *filtro.ExpresionCompartida(lugar);
  e.Nombre_Tabla = consulta.TablaConsulta();
  e.Nombre_Campo_1 = campo;
  e.Operador = operador;
  e.Tipo_Elemento_2 = tipo;
  switch (tipo) {
    case kCampo: e.Nombre_Campo_2 = valor.toString(); break;
    case kTexto: e.Texto = valor.toString(); break;
    case kNumero: e.Número = valor.toFloat(); break;
    case kSi_No: e.Si_No = valor.toBool(); break;
    case kDias: e.Días = valor.toInt(); break;
  }
  // The first condition has none before it, so its union_ is ignored.
  if (lugar > 0) e.Condición_Con_Anterior = union_;
}

QString Encolar(Corrida_Listado& corrida, std::shared_ptr<CCConsulta> consulta, const QString& clave) {
  frmConsulta2& cola = corrida.Cola();
  // The number counts queries queued with a key of their own too: after "lact" alone, a query
  // without a key becomes "M2".
  const QString k = clave.isEmpty() ? QStringLiteral("M") + QString::number(cola.Cons.Count() + 1) : clave;
  cola.Cons.Add(std::move(consulta), k);
  return k;
}

void Realizar_Cola(Corrida_Listado& corrida) { corrida.Cola().RealizarConsulta(); }

std::shared_ptr<CCConsulta> Resultado_Cola(Corrida_Listado& corrida, const QString& clave) {
  return corrida.Cola().Cons.Item<CCConsulta>(clave);
}

// The callback reads the current row and must not move the cursor, since the loop itself advances
// it.
void Recorrer(CCConsulta& consulta, const std::function<void(CCConsulta&)>& fila) {
  if (consulta.Cantidad() == 0) return;
  consulta.MoveFirst();
  while (!consulta.Eof()) {
    fila(consulta);
    consulta.MoveNext();
  }
}

void Presentar(Corrida_Listado& corrida) {
  // Reports that ran their query directly have no queue to release.
  if (corrida.Hay_Cola()) corrida.Cola().LiberarReferencias();
  corrida.Visor().PresentarListado();
}

}  // namespace Listados_Fijos
