#pragma once
// The frame every fixed report follows inside a run (Corrida_Listado):
//
//   F1  the report sets the viewer's name and early layout fields on
//       corrida.Visor() (Nombre, NumeroDeColumnasDistintas …);
//   F2–F7 Abrir_Tambo: the report-opening dialog asks for one farm, the
//       tree's date becomes today and its cursors stand on that farm, the
//       viewer gets its scope and header lines 0 to 3 (4 on request);
//   F8  queries over the farm: Consulta_Tambo, Condicion, then either
//       Consultar at once or Encolar … Realizar_Cola; Recorrer reads them;
//   F9  the grid is written by current cell and Text (celdas_listado.h);
//   F11, F10 Presentar lets the queue go and shows the viewer modally.
//
// Every step raises what the tree and the query engine raise; the run's
// end (Ejecutar_Listado) deals with it.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class CCConsulta;
class CDEntidades;
class CDObjeto;
class CDEstablecimientos;
class CDProductores;
class CDTambos;
class Corrida_Listado;
class frmListado_Fijo;

namespace Listados_Fijos {

// The chosen farm and the lists above it, their cursors on it.
struct Ambito_Tambo {
  CDEntidades* Entidad = nullptr;
  CDProductores* Productor = nullptr;
  CDEstablecimientos* Establecimiento = nullptr;
  CDTambos* Tambo = nullptr;
  // The farm makes lots (RealizaLoteo): its reports show each animal's lot.
  bool Loteo = false;
};

// F2 to F6: the farm asked for, found in the tree at today's date, and the
// viewer's scope. None when the dialog was cancelled or a search of the
// scope failed (its message already shown): the report ends without a
// viewer. `modoTiempo` is the dialog's time mode (0: data at today's date,
// 3: two dates, which the report reads from the dialog afterwards).
std::optional<Ambito_Tambo> Elegir_Tambo(Corrida_Listado& corrida, int modoTiempo = 0);

// Elegir_Tambo, then F7: the common header lines 0 to 3; `fechaEmision`
// adds header line 4, "Fecha de emision: " and today.
std::optional<Ambito_Tambo> Abrir_Tambo(Corrida_Listado& corrida, bool fechaEmision, int modoTiempo = 0);

// Header line `i` of the viewer: text, position in printer twips (X < 0
// leaves it unset), size in points and underline.
void Linea_Encabezado(frmListado_Fijo& visor, int i, const QString& texto, int x, int y, int tamano = 12,
                      bool subrayado = false);

// A new query of the run over table `tabla` of the farm Abrir_Tambo chose,
// sorted by `orden` (empty: the table's default). It becomes the run's
// current query.
std::shared_ptr<CCConsulta> Consulta_Tambo(Corrida_Listado& corrida, const QString& tabla = QStringLiteral("Animales"),
                                           const QString& orden = {});

// Sets a query up over table `tabla` of the farm the tree's cursors stand
// on: root, table, scope "Tambos", sort field (when given) and a new filter.
void Preparar_Consulta(CCConsulta& consulta, CDObjeto& raiz, const QString& tabla, const QString& orden = {});

// Kinds of the right-hand side of a condition.
enum Tipo_Valor { kCampo = 0, kTexto = 1, kNumero = 2, kSi_No = 3, kDias = 4 };
// Appends a condition to the query's filter, at its next free place (up to
// three), on the query's table: `campo` `operador` `valor` of kind `tipo`
// (a field name, a text, a number, a yes/no, or today plus a number of
// days), joined to the one before by `union` ("Y" or "O").
void Condicion(CCConsulta& consulta, const QString& campo, const QString& operador, Tipo_Valor tipo,
               const QVariant& valor, const QString& union_ = QStringLiteral("Y"));

// Adds the query to the run's queue under `clave`, or when none is given
// under "M" and its number in the queue ("M1", "M2" …); returns the key.
QString Encolar(Corrida_Listado& corrida, std::shared_ptr<CCConsulta> consulta, const QString& clave = {});
// Runs every queued query behind the queue window's one bar.
void Realizar_Cola(Corrida_Listado& corrida);
// A queued query by its key, once run.
std::shared_ptr<CCConsulta> Resultado_Cola(Corrida_Listado& corrida, const QString& clave);

// Reads the result: nothing when it has no row, else `fila` on each row
// from the first on.
void Recorrer(CCConsulta& consulta, const std::function<void(CCConsulta&)>& fila);

// F11 and F10: the queue, when the report used one, lets its queries go
// (their rows are in the grid by now); then the viewer shows modally until
// the user closes it.
void Presentar(Corrida_Listado& corrida);

}  // namespace Listados_Fijos
