/*
 * Collects rows from the tree of lists under objetoDato_ into one flat block of values, then sorts
 * and reads that block without going back to the lists. The table must be chosen before its
 * columns are added, since choosing it loads the catalogue they are checked against. Consultar
 * fixes the columns, sorted by name, and hands over to the scope methods, which walk down level by
 * level by moving the current row of each list until ConsultarLista copies the matching rows. The
 * values stay where they were stored; sorting permutes orden_ alone, and posicion_ counts places
 * in it from 1.
 */
#include "corvanel/model/CCConsulta.h"

#include <QCollatorSortKey>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "common/controls/carga_con_progreso.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDSemen.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/orden_rapido.h"

namespace {

constexpr int kErrorTablaVacia = 345;
constexpr int kErrorAtributo = 567;
constexpr int kErrorConsulta = 365;

// A column that is computed here, not read from a list: ConsultarLista fills it with whether the
// row meets the highlight filter.
const QString& Resaltado() {
  static const QString nombre = QStringLiteral("resaltado");
  return nombre;
}

// The exact comparison is tried first and settles the usual case; only a mismatch pays for the
// comparison that ignores case.
bool Mismo(const QString& a, const char* b) {
  const QLatin1String nombre(b);
  return a == nombre || QString::compare(a, nombre, Qt::CaseInsensitive) == 0;
}

// The column list is both sorted and searched with this comparison. The two must agree, or the
// binary search in Columna misses names that are there.
int CompararNombres(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive);
}

// A fresh, empty list of the table's class, asked only for its catalogue.
std::unique_ptr<CDTabla> Sonda(const QString& tabla) {
  if (Mismo(tabla, "Entidades")) return std::make_unique<CDEntidades>();
  if (Mismo(tabla, "Productores")) return std::make_unique<CDProductores>();
  if (Mismo(tabla, "Establecimientos")) return std::make_unique<CDEstablecimientos>();
  if (Mismo(tabla, "Tambos")) return std::make_unique<CDTambos>();
  if (Mismo(tabla, "Animales")) return std::make_unique<CDAnimales>();
  if (Mismo(tabla, "Eventos")) return std::make_unique<CDEventos>();
  if (Mismo(tabla, "Controles")) return std::make_unique<CDControles>();
  if (Mismo(tabla, "Semen")) return std::make_unique<CDSemen>();
  if (Mismo(tabla, "Compras Semen")) return std::make_unique<CDCompras>();
  if (Mismo(tabla, "Servicios")) return std::make_unique<CDServicios>();
  if (Mismo(tabla, "Lotes")) return std::make_unique<CDLotes>();
  return nullptr;
}

// A scope written as its name or its number.
bool EsAgrupamiento(const QString& agrupamiento, const char* nombre, const char* numero) {
  // The number is compared whole, so "1" does not match "10" or "11".
  return Mismo(agrupamiento, nombre) || agrupamiento == QLatin1String(numero);
}

}  // namespace

// --- Setting up -----------------------------------------------------------------------

CCConsulta::CCConsulta() = default;

CCConsulta::~CCConsulta() = default;

// The filter is made at the first request, so callers and ConsultarLista can use the reference
// without testing for null.
CCFiltro& CCConsulta::Filtro() {
  if (!filtro_) filtro_ = std::make_shared<CCFiltro>();
  return *filtro_;
}

CCFiltro& CCConsulta::Resalte() {
  if (!resalte_) resalte_ = std::make_shared<CCFiltro>();
  return *resalte_;
}

// Gives the column a table is sorted by until another is chosen, or an empty name for an unknown
// table. Consultar also adds this column to every explicit selection.
QString CCConsulta::CampoOrdenacionPredeterminado(const QString& tabla) {
  static const std::pair<const char*, const char*> kPredeterminados[] = {
      {"Entidades", "Nombre"},        {"Productores", "Nombre"}, {"Establecimientos", "NombreEst"},
      {"Tambos", "Número"},           {"Animales", "RP"},        {"Eventos", "FechaEvento"},
      {"Controles", "FechaControl"},  {"Semen", "HBAToro"},      {"Compras Semen", "FechaFactura"},
      {"Servicios", "FechaServicio"}, {"Lotes", "N_Lote"}};
  for (const auto& [nombre, campo] : kPredeterminados) {
    if (Mismo(tabla, nombre)) return QString::fromUtf8(campo);
  }
  return {};
}

void CCConsulta::setTablaConsulta(const QString& nValor) {
  tablaConsulta_ = nValor;
  // Error 345 without a data object, since the catalogue is read through it. The columns and the
  // sort column are still untouched at this point.
  if (!objetoDato_) vb::Raise(kErrorTablaVacia, QStringLiteral("La tabla esta vacia"));
  // Columns chosen for an earlier table are not cleared yet; the first AgregarAtributoConsulta
  // after this drops them. The sort column goes back to the default, so a different one has to be
  // set after the table.
  columnasIniciadas_ = false;
  campoOrdenacion_ = CampoOrdenacionPredeterminado(nValor);
  // Only the names of the catalogue are read: the columns it offers.
  try {
    catalogo_ = objetoDato_->NombresCampos(nValor);
  } catch (const vb::RuntimeError&) {
    // When the data object cannot give the names, an empty list of the table's class is asked
    // instead. An unknown table has no such class and keeps the previous catalogue.
    try {
      if (std::unique_ptr<CDTabla> sonda = Sonda(nValor)) catalogo_ = NombresDeCampos(sonda->Campos());
    } catch (const vb::RuntimeError&) {
      // A class without a catalogue: the catalogue stays as it was.
    }
  }
}

bool CCConsulta::ExisteAtributo(const QString& nombre) const {
  // A linear scan, because the catalogue keeps the order its source gave it and is not sorted like
  // columnas_.
  return std::any_of(catalogo_.begin(), catalogo_.end(),
                     [&](const QString& campo) { return CompararNombres(campo, nombre) == 0; });
}

void CCConsulta::AgregarAtributoConsulta(const QString& nombre) {
  // "*" adds no name: it sets a flag that makes Consultar take the whole catalogue, whatever names
  // were added one by one.
  if (nombre.trimmed() == QLatin1String("*")) {
    todosLosCampos_ = true;
    return;
  }
  if (!ExisteAtributo(nombre)) {
    vb::Raise(kErrorAtributo, QStringLiteral("El atributo ") + nombre + QStringLiteral(" no existe"));
  }
  // The first name after a choice of table replaces the old list, later ones extend it. A name is
  // appended at the end, which breaks the sorted order, so OrdenarAtributos must run before the
  // next search.
  if (!columnasIniciadas_) columnas_.clear();
  columnas_.push_back(nombre);
  columnasIniciadas_ = true;
}

void CCConsulta::CargarTodosLosAtributos() {
  columnas_.clear();
  // The highlight column is not looked up in the catalogue, so it is put in by hand before
  // everything is sorted together.
  columnas_.push_back(Resaltado());
  columnas_.insert(columnas_.end(), catalogo_.begin(), catalogo_.end());
  OrdenarAtributos();
}

void CCConsulta::OrdenarAtributos() {
  // The sort takes inclusive bounds; an empty list would give it 0 to -1.
  if (columnas_.empty()) return;
  arbol::OrdenRapido(
      0, static_cast<int>(columnas_.size()) - 1,
      [&](int a, int b) {
        return CompararNombres(columnas_[static_cast<std::size_t>(a)],
                               columnas_[static_cast<std::size_t>(b)]);
      },
      [&](int a, int b) {
        std::swap(columnas_[static_cast<std::size_t>(a)], columnas_[static_cast<std::size_t>(b)]);
      },
      [] {});
}

// A binary search that holds only while columnas_ is sorted by CompararNombres. With "Nombre",
// "resaltado", "RP" and the name "rp", the middle is 1 and "rp" sorts after "resaltado", so the
// search goes on at 2 and finds it there.
std::optional<int> CCConsulta::Columna(const QString& nombre) const {
  int primera = 0;
  int ultima = static_cast<int>(columnas_.size()) - 1;
  while (primera <= ultima) {
    const int medio = primera + (ultima - primera) / 2;
    const int c = CompararNombres(nombre, columnas_[static_cast<std::size_t>(medio)]);
    if (c == 0) return medio;
    if (c < 0) {
      ultima = medio - 1;
    } else {
      primera = medio + 1;
    }
  }
  return std::nullopt;
}

bool CCConsulta::BuscarColumna(const QString& nombre) {
  const std::optional<int> columna = Columna(nombre);
  // A miss leaves columnaActual_ on the column found before, so callers must test the result
  // before using it.
  if (columna) columnaActual_ = *columna;
  return columna.has_value();
}

int CCConsulta::IndiceColumna(const QString& nombre) const {
  const std::optional<int> columna = Columna(nombre);
  // A column added after the last Consultar can lie beyond the width of the stored rows; it counts
  // as not found, because no row has a value for it.
  return columna && static_cast<std::size_t>(*columna) < ancho_ ? *columna : -1;
}

const QVariant& CCConsulta::ValorEn(int columna) const {
  // Rows count from 1 and columns from 0. Unlike Valor, a bad column raises an error here instead
  // of showing a message, and no name is searched, which suits loops over IndiceColumna results.
  if (posicion_ < 1 || posicion_ > Cantidad() || columna < 0 || static_cast<std::size_t>(columna) >= ancho_)
    vb::Raise(vb::err::SubscriptOutOfRange);
  return Celda(posicion_, columna);
}

// --- Running ---------------------------------------------------------------------------

void CCConsulta::Consultar() {
  valores_.clear();
  orden_.clear();
  // Position 0 lies before the first row: reading a value raises an error until MoveFirst or
  // MoveNext is called. The field indices are dropped too, since the columns may have changed.
  posicion_ = 0;
  indicesResueltos_ = false;

  if (!columnasIniciadas_ || todosLosCampos_) {
    CargarTodosLosAtributos();
  } else {
    OrdenarAtributos();
    // The sort column has to be among the stored ones, because OrdenarConsulta reads its keys from
    // the stored values. Each name added here lands at the end, hence the new sort before each
    // further search.
    if (!BuscarColumna(campoOrdenacion_)) AgregarAtributoConsulta(campoOrdenacion_);
    const QString predeterminado = CampoOrdenacionPredeterminado(tablaConsulta_);
    // When both names are the same the column is already in. Otherwise the default joins as well:
    // Animales sorted by another column still carries RP.
    if (CompararNombres(predeterminado, campoOrdenacion_) != 0) {
      OrdenarAtributos();
      if (!BuscarColumna(predeterminado)) AgregarAtributoConsulta(predeterminado);
    }
    OrdenarAtributos();
    // Pushed directly, because AgregarAtributoConsulta takes only names of the catalogue.
    if (!BuscarColumna(Resaltado())) columnas_.push_back(Resaltado());
    OrdenarAtributos();
  }
  BuscarColumna(Resaltado());
  // Taken after the last sort, as every insertion can shift the positions. From here the width is
  // fixed: it is the step from one row to the next in valores_, and columns added later do not
  // change it.
  columnaResaltado_ = columnaActual_;
  ancho_ = columnas_.size();

  // The total that ProgresoConsulta measures against. Scopes above the tambo set it again for each
  // tambo they visit.
  if (CDTambos* tambo = TamboActual()) {
    if (EsTabla("Controles")) cantidadInicial_ = tambo->Control().Cantidad();
    if (EsTabla("Animales")) cantidadInicial_ = tambo->Animal().Cantidad();
  }

  // A scope covers what lies under the current rows of the lists above it, so those must be
  // positioned beforehand; only the first scope walks all entities. A scope that matches no name
  // or number collects nothing and gives an empty result.
  const QString& a = ultimoAgrupamiento_;
  if (EsAgrupamiento(a, "Todas las Entidades", "0")) {
    ConsultarTodasLasEntidades();
  } else if (EsAgrupamiento(a, "Entidades", "1")) {
    ConsultarEntidad();
  } else if (EsAgrupamiento(a, "Productores", "2")) {
    ConsultarProductor();
  } else if (EsAgrupamiento(a, "Establecimientos", "3")) {
    ConsultarEstablecimiento();
  } else if (EsAgrupamiento(a, "Tambos", "4") || EsAgrupamiento(a, "Animales", "5") ||
             EsAgrupamiento(a, "Controles", "6") || EsAgrupamiento(a, "Eventos", "7")) {
    ConsultarTambo(a);
  } else if (EsAgrupamiento(a, "Semen", "8")) {
    ConsultarSemen();
  } else if (EsAgrupamiento(a, "Compras Semen", "9")) {
    ConsultarComprasSemen();
  } else if (EsAgrupamiento(a, "Servicios", "10")) {
    ConsultarServicios();
  } else if (EsAgrupamiento(a, "Lotes", "11")) {
    ConsultarLotes();
  }
  ceder_ = false;

  // A long result is left to the progress hook when there is one and progress is wanted; in all
  // other cases the sort runs here.
  if (Cantidad() > kFilasSinVentana && mostrarProgreso_ && Gancho_Ordenacion_Con_Progreso) {
    Gancho_Ordenacion_Con_Progreso(*this);
  } else {
    OrdenarConsulta();
  }
}

bool CCConsulta::EsTabla(const char* nombre) const {
  return Mismo(tablaConsulta_, nombre);
}

// Each level is reached through the current row of the level above, so the checks must run from
// the top down. The first level without a current row ends the search with nullptr.
CDTambos* CCConsulta::TamboActual() const {
  if (!objetoDato_) return nullptr;
  CDEntidades& entidades = objetoDato_->Entidad();
  if (!entidades.HayFilaActual()) return nullptr;
  CDProductores& productores = entidades.Productor();
  if (!productores.HayFilaActual()) return nullptr;
  CDEstablecimientos& establecimientos = productores.Establecimiento();
  if (!establecimientos.HayFilaActual()) return nullptr;
  CDTambos& tambos = establecimientos.Tambo();
  return tambos.HayFilaActual() ? &tambos : nullptr;
}

// Unlike TamboActual this does not check for current rows: the scope methods have positioned the
// parents by the time it is called. Each level is asked for only when the table lies at it or
// below it.
CDTabla* CCConsulta::ListaDeTabla() const {
  CDEntidades& entidades = objetoDato_->Entidad();
  if (EsTabla("Entidades")) return &entidades;
  if (EsTabla("Productores")) return &entidades.Productor();
  CDProductores& productores = entidades.Productor();
  if (EsTabla("Establecimientos")) return &productores.Establecimiento();
  CDTambos& tambos = productores.Establecimiento().Tambo();
  if (EsTabla("Tambos")) return &tambos;
  if (EsTabla("Animales")) return &tambos.Animal();
  if (EsTabla("Eventos")) return &tambos.Animal().Evento();
  if (EsTabla("Controles")) return &tambos.Control();
  if (EsTabla("Lotes")) return &tambos.Lote();
  if (EsTabla("Semen")) return &tambos.Semen();
  if (EsTabla("Compras Semen")) return &tambos.Semen().Compra();
  if (EsTabla("Servicios")) return &tambos.Semen().Servicio();
  return nullptr;
}

// Called after each row of a walk, kept or not, so a filter that rejects nearly everything still
// lets the progress display run.
void CCConsulta::Ceder() const {
  if (consultaMostrando_ || ceder_) controls::Carga_Con_Progreso::Ceder();
}

namespace {

// Runs `paso` on every row of a list's walk.
template <class Lista, class Paso>
void Recorrer(Lista& lista, Paso&& paso) {
  // An empty list is not touched at all. The step works on the current row and must not move this
  // same list, or the walk would skip rows or end early.
  if (lista.Cantidad() <= 0) return;
  for (lista.MoveFirst(); !lista.Eof(); lista.MoveNext()) paso();
}

}  // namespace

// Appends to the result without clearing it, as one query may call it many times, for instance
// once per animal for its events.
void CCConsulta::ConsultarLista() {
  CDTabla* lista = ListaDeTabla();
  if (!lista || lista->Cantidad() <= 0) return;
  // Field indices are resolved on the first list that has rows and reused for the later ones,
  // which belong to the same table. This spares a search by name for each value. The highlight
  // column is left unknown, since no list holds it.
  if (!indicesResueltos_) {
    indicesColumnas_.assign(columnas_.size(), CDTabla::kCampoDesconocido);
    for (std::size_t i = 0; i < columnas_.size(); ++i) {
      if (static_cast<int>(i) != columnaResaltado_) indicesColumnas_[i] = lista->IndiceCampo(columnas_[i]);
    }
    indicesResueltos_ = true;
  }
  CCFiltro& filtro = Filtro();
  CCFiltro& resalte = Resalte();
  const bool conResalte = resalte.CantidadExpresiones() > 0;
  // Each filter's join is read at its first judgement of this walk.
  std::optional<FiltroPreparado> filtroPreparado, resaltePreparado;
  const std::size_t ancho = ancho_;
  const std::size_t resaltado = static_cast<std::size_t>(columnaResaltado_);
  for (lista->MoveFirst(); !lista->Eof(); lista->MoveNext()) {
    if (!filtroPreparado) filtroPreparado = Preparar(filtro);
    if (Cumple(*filtroPreparado, *lista)) {
      bool resaltada = false;
      if (conResalte) {
        if (!resaltePreparado) resaltePreparado = Preparar(resalte);
        resaltada = Cumple(*resaltePreparado, *lista);
      }
      const std::size_t inicio = valores_.size();
      for (std::size_t i = 0; i < ancho; ++i) {
        if (i == resaltado) {
          valores_.emplace_back(resaltada);
          continue;
        }
        // A name the list does not know reads as Valor reads it, which may
        // name the Atributo in its error.
        if (indicesColumnas_[i] == CDTabla::kCampoDesconocido) lista->setAtributo(columnas_[i]);
        valores_.push_back(lista->ValorCampo(indicesColumnas_[i]));
      }
      // Stores the number of the new row, counted from 0: with 4 columns and 8 values already
      // stored, the row gets number 2. The division is exact because each row adds exactly ancho_
      // values.
      orden_.push_back(static_cast<int>(inicio / ancho));
    }
    Ceder();
  }
}

CCConsulta::FiltroPreparado CCConsulta::Preparar(CCFiltro& filtro) {
  const int n = filtro.CantidadExpresiones();
  FiltroPreparado p;
  if (n == 0) return p;
  auto es = [](Expresion& e, const char* conector) { return Mismo(e.Condición_Con_Anterior, conector); };
  if (n == 3 && es(filtro.Expresion2(), "y") && es(filtro.Expresion3(), "o"))
    filtro.IntercambiarSegundaYTercera();
  // The expressions are taken after the possible exchange above, so their places match the
  // connectors read next.
  for (int lugar = 0; lugar < 3; ++lugar) p.e[lugar] = filtro.ExpresionCompartida(lugar);
  const bool y2 = es(filtro.Expresion2(), "y");
  if (n == 1) {
    p.u = Union::Una;
  } else if (n == 2) {
    // With two expressions, any connector other than "y" counts as "o".
    p.u = y2 ? Union::DosY : Union::DosO;
  } else if (y2 && es(filtro.Expresion3(), "y")) {
    p.u = Union::TresY;
  } else if (es(filtro.Expresion3(), "o")) {
    p.u = Union::TresO;
  } else {
    // Reached by "o" followed by "y": the second and third bind together. If the first fails, the
    // row passes only when both others hold.
    p.u = Union::UnaOLasOtrasDos;
  }
  return p;
}

bool CCConsulta::Cumple(const FiltroPreparado& filtro, CDTabla& lista) {
  // The expressions are wrapped so that each is evaluated only when the result still depends on
  // it, and only those the union uses are dereferenced.
  auto a = [&] { return lista.CumpleExpresión(*filtro.e[0]); };
  auto b = [&] { return lista.CumpleExpresión(*filtro.e[1]); };
  auto c = [&] { return lista.CumpleExpresión(*filtro.e[2]); };
  switch (filtro.u) {
    case Union::Ninguna:
      return true;
    case Union::Una:
      return a();
    case Union::DosY:
      return a() && b();
    case Union::DosO:
      return a() || b();
    case Union::TresY:
      return a() && b() && c();
    case Union::TresO:
      return a() || b() || c();
    case Union::UnaOLasOtrasDos:
      break;
  }
  return a() || (b() && c());
}

// --- Scopes ---------------------------------------------------------------------------

void CCConsulta::ConsultarTodasLasEntidades() {
  // The pattern of the upper scopes: collect when the table is at this level, otherwise visit each
  // row and let the next scope work under it. The lists walked this way do not return to the row
  // they were on.
  if (EsTabla("Entidades")) return ConsultarLista();
  Recorrer(objetoDato_->Entidad(), [&] { ConsultarEntidad(); });
}

// Despite the plural name of its scope, this covers the producers of the current entity only; the
// walk over all entities calls it once for each.
void CCConsulta::ConsultarEntidad() {
  if (EsTabla("Productores")) return ConsultarLista();
  Recorrer(objetoDato_->Entidad().Productor(), [&] { ConsultarProductor(); });
}

void CCConsulta::ConsultarProductor() {
  if (EsTabla("Establecimientos")) return ConsultarLista();
  Recorrer(objetoDato_->Entidad().Productor().Establecimiento(), [&] { ConsultarEstablecimiento(); });
}

void CCConsulta::ConsultarEstablecimiento() {
  if (EsTabla("Tambos")) return ConsultarLista();
  CDTambos& tambos = objetoDato_->Entidad().Productor().Establecimiento().Tambo();
  if (tambos.Cantidad() <= 0) return;
  cantidadInicial_ = 0;
  Recorrer(tambos, [&] {
    if (EsTabla("Animales") || EsTabla("Controles")) {
      // The total is that of the tambo being visited, so the progress starts again with each one
      // instead of running over the whole establishment.
      cantidadInicial_ = EsTabla("Controles") ? tambos.Control().Cantidad() : tambos.Animal().Cantidad();
      ConsultarConVentana();
    } else if (EsTabla("Lotes")) {
      ConsultarLotes();
    } else {
      ConsultarSemen();
    }
  });
}

void CCConsulta::ConsultarTambo(const QString& agrupamiento) {
  // With progress wanted, the hook takes over and the table alone decides what is read; the checks
  // of scope against table below apply only without it.
  if (mostrarProgreso_) return ConsultarConVentana();
  const bool tambos = EsAgrupamiento(agrupamiento, "Tambos", "4");
  const bool animales = EsAgrupamiento(agrupamiento, "Animales", "5");
  const bool controles = EsAgrupamiento(agrupamiento, "Controles", "6");
  if ((tambos || controles) && EsTabla("Controles")) {
    ceder_ = seMuestraProgresoGral_;
    ConsultarControles();
  } else if (((tambos || animales) && (EsTabla("Eventos") || EsTabla("Animales"))) ||
             (!tambos && !animales && !controles)) {
    // The scope Eventos comes here for any table, and ConsultarAnimales then collects only for
    // Animales and Eventos. The scope Animales with the table Controles fits no branch and ends in
    // error 365.
    ceder_ = seMuestraProgresoGral_;
    ConsultarAnimales();
  } else if (tambos && EsTabla("Lotes")) {
    ConsultarLotes();
  } else {
    vb::Raise(kErrorConsulta, QStringLiteral("Error"));
  }
}

void CCConsulta::ConsultarConVentana() {
  // Without a hook the current tambo is read in place, and ceder_ decides whether the walk yields
  // after each row.
  if (Gancho_Consulta_Con_Progreso) return Gancho_Consulta_Con_Progreso(*this);
  ceder_ = seMuestraProgresoGral_;
  ConsultarTamboActual();
}

// Chooses by table alone, whatever the scope; a table that is not read per tambo raises error 365.
void CCConsulta::ConsultarTamboActual() {
  if (EsTabla("Controles")) return ConsultarControles();
  if (EsTabla("Eventos") || EsTabla("Animales")) return ConsultarAnimales();
  if (EsTabla("Lotes")) return ConsultarLotes();
  vb::Raise(kErrorConsulta, QStringLiteral("Error"));
}

void CCConsulta::ConsultarAnimales() {
  if (EsTabla("Animales")) return ConsultarLista();
  CDTambos* tambo = TamboActual();
  if (!tambo) return;
  // The events hang from the current animal, so the animals are walked and each one's events are
  // collected as a separate list.
  Recorrer(tambo->Animal(), [&] {
    if (EsTabla("Eventos")) ConsultarLista();
  });
}

void CCConsulta::ConsultarControles() {
  // With any other table this scope collects nothing and raises no error. The scopes for lots,
  // purchases and services below behave the same way.
  if (EsTabla("Controles")) ConsultarLista();
}

void CCConsulta::ConsultarLotes() {
  if (EsTabla("Lotes")) ConsultarLista();
}

void CCConsulta::ConsultarSemen() {
  if (EsTabla("Semen")) return ConsultarLista();
  CDTambos* tambo = TamboActual();
  if (!tambo) return;
  // Purchases and services belong to the current semen row, so they are gathered one semen at a
  // time. Called directly as scopes, their methods cover just that one row.
  Recorrer(tambo->Semen(), [&] {
    if (EsTabla("Compras Semen")) {
      ConsultarComprasSemen();
    } else {
      ConsultarServicios();
    }
  });
}

void CCConsulta::ConsultarComprasSemen() {
  if (EsTabla("Compras Semen")) ConsultarLista();
}

void CCConsulta::ConsultarServicios() {
  if (EsTabla("Servicios")) ConsultarLista();
}

// --- The result -------------------------------------------------------------------------

void CCConsulta::MoveFirst() {
  posicion_ = 1;
  ActualizarEOF();
}

void CCConsulta::MoveNext() {
  // Right after Consultar the position is 0, so a first MoveNext reaches row 1. Nothing holds the
  // position back at the end; beyond the last row, Valor raises an error.
  ++posicion_;
  ActualizarEOF();
}

QVariant CCConsulta::Valor(const std::optional<QString>& nombre) {
  // The name is remembered, so later calls without one read the same column while the position
  // moves on.
  if (nombre) atributo_ = *nombre;
  if (!BuscarColumna(atributo_) || static_cast<std::size_t>(columnaActual_) >= ancho_) {
    // An unknown column shows a message and gives an invalid value, whereas a bad position raises
    // an error.
    vb::MsgBox(QStringLiteral("El Atributo ") + atributo_ + QStringLiteral(" no existe"), vb::vbOKOnly);
    return {};
  }
  if (posicion_ < 1 || posicion_ > Cantidad()) vb::Raise(vb::err::SubscriptOutOfRange);
  return Celda(posicion_, columnaActual_);
}

int CCConsulta::ProgresoConsulta() {
  CDTambos* tambo = TamboActual();
  if (!tambo) return 0;
  int valor = 0;
  if (EsTabla("Controles")) {
    const int p = tambo->Control().Posición();
    // The division is done in floating point: the third of 8 rows gives 12.5 * 3 = 37.5, hence 37.
    // With integers, 100 / 300 would stay at 0 throughout.
    if (p > 0 && cantidadInicial_ > 0) valor = static_cast<int>(std::floor(100.0 / cantidadInicial_ * p));
  } else if (EsTabla("Animales") || EsTabla("Eventos")) {
    const int p = tambo->Animal().Posición();
    if (p > 0 && cantidadInicial_ > 0) valor = static_cast<int>(std::floor(100.0 / cantidadInicial_ * p));
    // With nothing to count and the tambo no longer loading, the progress is reported as complete.
    if (!objetoDato_->CargandoTambo() && cantidadInicial_ == 0) valor = 100;
  }
  return std::min(valor, 100);
}

void CCConsulta::LiberarReferencias() {
  // The stored result can still be read and sorted afterwards, as it does not depend on the lists.
  // A new query needs a data object again.
  objetoDato_ = nullptr;
}

// --- Ordering ---------------------------------------------------------------------------

struct CCConsulta::ClaveOrden {
  // A key is worked out once per row before sorting, so that conversions and collation are not
  // repeated at each comparison.
  enum Clase { Nula, Vacia, Numero, Texto };
  Clase clase = Vacia;
  double numero = 0;
  // Set for texts and for empty values, the two classes that can end up in a text comparison;
  // absent for Null and numbers.
  std::optional<QCollatorSortKey> texto;

  static ClaveOrden De(const QVariant& valor, bool esRP) {
    ClaveOrden c;
    if (vb::IsNull(valor)) {
      // Null is tested first, so a missing RP keeps its place at the end instead of becoming an
      // empty text.
      c.clase = Nula;
    } else if (esRP) {
      c.clase = Texto;
      c.texto =
          vb::TextSortKey(CL_Funciones::Clave_Orden_RP(vb::IsEmpty(valor) ? QString() : vb::CStr(valor)));
    } else if (vb::IsEmpty(valor)) {
      c.clase = Vacia;
      c.texto = vb::TextSortKey(QString());
    } else if (valor.typeId() == QMetaType::QString) {
      c.clase = Texto;
      c.texto = vb::TextSortKey(valor.toString());
    } else if (valor.typeId() == QMetaType::Float) {
      c.clase = Numero;
      c.numero = *static_cast<const float*>(valor.constData());
    } else if (valor.typeId() == QMetaType::Int) {
      c.clase = Numero;
      c.numero = *static_cast<const int*>(valor.constData());
    } else {
      c.clase = Numero;
      c.numero = vb::CDbl(valor);  // dates, yes/no and numbers; 13 for anything else
    }
    return c;
  }

  // As the program compares values: an empty value is 0 beside a number and
  // "" beside a text, a number sorts before a text. Null keys are handled by
  // the caller.
  static int Comparar(const ClaveOrden& a, const ClaveOrden& b) {
    if (a.clase == Vacia && b.clase == Vacia) return 0;
    // An empty value takes the class of its partner. Beside -5 it counts as 0 and sorts after it;
    // beside a text it counts as "" and is compared by its collation key.
    const Clase ca = a.clase == Vacia ? (b.clase == Texto ? Texto : Numero) : a.clase;
    const Clase cb = b.clase == Vacia ? (a.clase == Texto ? Texto : Numero) : b.clase;
    if (ca == Numero && cb == Numero) return (a.numero > b.numero) - (a.numero < b.numero);
    if (ca == Texto && cb == Texto) {
      const int c = a.texto->compare(*b.texto);
      return (c > 0) - (c < 0);
    }
    return ca == Numero ? -1 : 1;
  }
};

// Sorts the places from `primera` to `ultima`, both included and counted from 1; without `ultima`
// it goes to the last row. Repeating it with another column or direction needs no new query.
void CCConsulta::OrdenarConsulta(int primera, std::optional<int> ultima) {
  const int lo = primera;
  const int hi = ultima.value_or(Cantidad());
  if (!BuscarColumna(campoOrdenacion_) || static_cast<std::size_t>(columnaActual_) >= ancho_) {
    // The rows stay in the order they were collected.
    vb::MsgBox(QStringLiteral("El Atributo ") + campoOrdenacion_ + QStringLiteral(" no existe"),
               vb::vbOKOnly);
    return;
  }
  if (hi - lo < 1) return;
  const std::size_t columna = static_cast<std::size_t>(columnaActual_);
  // Any column whose name starts with "RP", in either case, is sorted by the key of Clave_Orden_RP
  // instead of by its plain value.
  const bool esRP = columnas_[columna].left(2).compare(QLatin1String("RP"), Qt::CaseInsensitive) == 0;
  // Places lo..hi of the result, with one key per row made once.
  std::vector<ClaveOrden> claves;
  claves.reserve(static_cast<std::size_t>(hi - lo + 1));
  for (int f = lo; f <= hi; ++f) claves.push_back(ClaveOrden::De(Celda(f, columnaActual_), esRP));
  // Two offsets are in play: place f has its key at f - lo but its row number at f - 1. They
  // coincide only when sorting starts at place 1.
  auto clave = [&](int f) -> const ClaveOrden& { return claves[static_cast<std::size_t>(f - lo)]; };
  const bool descendente = descendente_;
  arbol::OrdenRapido(
      lo, hi,
      [&](int a, int b) {
        const ClaveOrden& ka = clave(a);
        const ClaveOrden& kb = clave(b);
        // Null values go after every other value, whatever the direction.
        int c = (ka.clase == ClaveOrden::Nula) - (kb.clase == ClaveOrden::Nula);
        if (c == 0 && ka.clase != ClaveOrden::Nula) {
          c = ClaveOrden::Comparar(ka, kb);
          // The sign is turned before the tie-break below, so rows with equal values keep their
          // collected order in descending sorts too.
          if (descendente) c = -c;
        }
        if (c != 0) return c;
        // Rows with equal values keep the order they were collected in, so
        // that no two rows compare equal: a column of few values (yes/no, a
        // category) then partitions as evenly as one of distinct values.
        const int ra = orden_[static_cast<std::size_t>(a - 1)];
        const int rb = orden_[static_cast<std::size_t>(b - 1)];
        return (ra > rb) - (ra < rb);
      },
      [&](int a, int b) {
        if (a == b) return;
        // Row number and key must move together; otherwise later comparisons would judge a row by
        // the key of another.
        std::swap(orden_[static_cast<std::size_t>(a - 1)], orden_[static_cast<std::size_t>(b - 1)]);
        std::swap(claves[static_cast<std::size_t>(a - lo)], claves[static_cast<std::size_t>(b - lo)]);
      },
      [&] {
        // Runs while the range is still partly sorted, so code that gets control here must not
        // rely on the order of the rows.
        if (ordenacionMostrada_) controls::Carga_Con_Progreso::Ceder();
      });
}
