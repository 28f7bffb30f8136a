#pragma once
// A farm's row of table Tambos as the farm editor stores it, apart from the
// window: what the editor holds when Aceptar is pressed, the checks of the
// save in their order, the columns written with their values, and the save
// itself.
//
// The circuit, tank and inspector go by their numbers, never by their
// names: two circuits (or tanks) of one name are two choices.
//
// The save writes the farm's row, the names it brings to the look-up lists
// (establishment, province, locality), a new farm's hidden codes and its
// row in the operations log (17 added, 19 changed; after the row), and
// removes the old names nobody uses any more, all in one transaction of
// Base_Datos. Afterwards the farm is the current farm, Rs_Tambos is open on
// it and the data tree has reloaded its general data.

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "corvanel/farm/parametros_tambo.h"

namespace datos_tambo {

// What the editor holds. Texts are the boxes' texts as typed.
struct Tambo_Editado {
  bool modificando = false;
  QString numero;
  QString nombre;
  QString prefijo;
  bool prefijo_obligatorio = false;  // a new farm of country 54
  QString direccion;
  QString provincia;
  QString localidad;
  QString codigo_postal;
  QString telefono;
  bool circuito_visible = false;
  std::optional<qint32> circuito;  // Cod_Circuito of the chosen circuit
  QString hectareas_total;
  QString hectareas_vac_lech;
  int llevar = 2;  // Llevar_Prod_Reprod: 1 reproduction only, 2 with milk recording, 0 neither chosen
  bool borrador_por_nombre = false;
  bool vacas_secas_borrador = true;
  bool servicio_natural = false;
  bool realiza_loteo = true;
  bool stock_semen = false;
  std::optional<qint32> termo;  // N_Termo of the chosen tank
  // The parameter pages: number boxes and their kept values, switches,
  // list positions and the text of the daily milkings.
  parametros_tambo::Campos parametros;
  // The time boxes as shown with their prompt characters ("07:03",
  // "__:__"), after completion; and whether each is shown.
  std::array<QString, 3> horas;
  std::array<bool, 3> hora_visible{true, false, false};
  std::optional<qint32> inspector;  // N_Inspector of the chosen inspector
  bool listado_vap_7 = false;
  bool oficial = false;  // Control_Oficial_Tambo
};

// The editor's pages.
inline constexpr int kPagina_General = 0;
inline constexpr int kPagina_Opciones = 1;
// The parameter pages come two after the defaults window's.
inline constexpr int kDesplazamiento_Parametros = 2;

// The checks of the save, in order: name, prefix (a new farm of country
// 54), circuit (when the list is shown), tank (when stock is kept), the
// required and non-zero parameters, the three orderings; then, for a new
// farm, the number again (empty, taken by a farm of the current producer,
// 0), and the bounds of every parameter box that holds a value. A refusal
// names its message, page and the control to focus ("Circuito" and "Termo"
// when nothing is chosen in them); nothing when every check passes.
std::optional<parametros_tambo::Falla> Verificar(const Tambo_Editado& t);

// The columns of Tambos written and their values, in the order written:
// for a new farm its keys, Fecha_Alta, Cargar_Responsable_SiNo and
// Cargar_Comentario_SiNo first; then the fields of both kinds of farm, each
// only where the row is to take it (an empty prefix, a missing choice of
// farm kind, the draft-sheet options of a reproduction-only farm, the stock
// of a natural-service farm, empty decimal boxes and time boxes that are
// hidden or hold no valid time leave the stored value).
std::vector<std::pair<QString, QVariant>> Columnas(const Tambo_Editado& t);

// Stores the farm (see the top of this file). A changed farm whose row is
// gone raises 3167; errors of the engine go to the caller and nothing is
// written. A change runs `comprobar` first inside the transaction (the
// editor's check of the row as shown).
void Guardar(const Tambo_Editado& t, const std::function<void()>& comprobar = {});

// Hides on the farm every code of the code tables marked to be hidden on new
// farms (Tablas.OcultarEnNuevo).
void Copiar_Tipificaciones_Ocultas(qint32 N_Entidad, qint32 N_Productor, qint32 N_Tambo);

}  // namespace datos_tambo
