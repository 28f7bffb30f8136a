/*
 * Builds the data tree's root, loads it and steers it. Construction links the lists first, because
 * the load steps fill lists that must already exist. Each load or reload holds its database
 * connections through a local guard and lets them go on exit. The as-of date, the cursors and the
 * current table are shared state: a selection works by moving the cursors, and the invalidations
 * then act on the row where they stopped.
 */
#include "corvanel/model/CDObjeto.h"

#include <QDate>
#include <algorithm>
#include <array>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "corvanel/model/frmCarga_Tambo.h"
#include "corvanel/model/frmCarga_Termo.h"

namespace {

// Puts a list into a field of the root (a new one when asked, or when the
// field is empty) and links it to the root.
template <class Lista>
void Vincular(std::unique_ptr<Lista>& campo, CDObjeto* raiz, bool nueva = false) {
  // A replaced list is destroyed here, so pointers or references taken to it before a reload no
  // longer hold.
  if (nueva || !campo) campo = std::make_unique<Lista>();
  campo->setRaiz(raiz);
}

}  // namespace

CDObjeto::CDObjeto(SinCargar, Fuentes fuentes) : fuentes_(std::move(fuentes)) { Enlazar(); }

// Delegating first means the lists are linked before Cargar_Datos fills them. It also makes the
// object count as constructed, so its destructor runs if the load throws.
CDObjeto::CDObjeto(Fuentes fuentes) : CDObjeto(SinCargar{}, std::move(fuentes)) {
  Cargar_Datos();
  hayTambosCargados_ = false;
  respuestaProduccion_ = 0;
}

// Defined here because the header only declares the two progress windows, and destroying their
// unique_ptr needs the complete types.
CDObjeto::~CDObjeto() = default;

frmCarga_Tambo& CDObjeto::frmCarga() {
  if (!frmCarga_) frmCarga_ = std::make_unique<frmCarga_Tambo>();
  return *frmCarga_;
}

frmCarga_Termo& CDObjeto::frmCargaTermo() {
  if (!frmCargaTermo_) frmCargaTermo_ = std::make_unique<frmCarga_Termo>();
  return *frmCargaTermo_;
}

CDEntidades& CDObjeto::Entidad() { return *entidad_; }
CDInspectores& CDObjeto::Inspector() { return *inspector_; }
CDLaboratoristas& CDObjeto::Laboratorista() { return *laboratorista_; }
CDTablas& CDObjeto::Tabla() { return *tabla_; }
CDTablas& CDObjeto::TablaComentarios() { return *tablaComentarios_; }
CDCircuitos& CDObjeto::Circuito() { return *circuito_; }

void CDObjeto::Enlazar() {
  Vincular(entidad_, this);
  Vincular(circuito_, this);
  Vincular(inspector_, this);
  Vincular(laboratorista_, this);
  Vincular(tabla_, this);
  Vincular(tablaComentarios_, this);
}

// --- As-of date -----------------------------------------------------------

void CDObjeto::setFecha(const vb::Date& nValor) {
  // Compared before fecha_ is overwritten, so setting the same date again keeps the cached count.
  if (nValor != fecha_) entidad_->InvalidarCantidad();
  fecha_ = nValor;
  auto numero = std::find(fechas_.begin(), fechas_.end(), nValor);
  if (numero == fechas_.end()) {
    fechas_.push_back(nValor);
    numero = fechas_.end() - 1;
  }
  // The number is the position in fechas_ plus 2. The first date sits at position 0 and gets 2, a
  // different second one gets 3, and setting the first again finds position 0 and gives 2. Dates
  // are not removed from the list, so a number keeps its date.
  nFecha_ = static_cast<int>(numero - fechas_.begin()) + 2;
}

void CDObjeto::setFecha(const QVariant& nValor) { setFecha(arbol::VarianteAFecha(nValor)); }

// --- Current table --------------------------------------------------------

void CDObjeto::setTablaActual(const QString& nValor) {
  static const std::array<QString, 9> kNombres = {
      QStringLiteral("Entidades"), QStringLiteral("Productores"), QStringLiteral("Establecimientos"),
      QStringLiteral("Tambos"),    QStringLiteral("Animales"),    QStringLiteral("Controles"),
      QStringLiteral("Eventos"),   QStringLiteral("Producciones"), QStringLiteral("Lotes")};
  const auto nombre = std::find_if(kNombres.begin(), kNombres.end(),
                                   [&](const QString& n) { return arbol::MismoNombre(n, nValor); });
  // Raised before anything is assigned, so a wrong name leaves the previous table and its list in
  // place.
  if (nombre == kNombres.end()) vb::Raise(arbol::kErrorTablaNoValida, QStringLiteral("No es una tabla valida"));

  // "Eventos" chooses no list: the one chosen before stays current.
  if (*nombre != QLatin1String("Eventos")) {
    CDTabla* nodo = nullptr;
    if (*nombre == QLatin1String("Entidades")) {
      nodo = &Entidad();
    } else if (*nombre == QLatin1String("Productores")) {
      nodo = &Entidad().Productor();
    } else if (*nombre == QLatin1String("Establecimientos")) {
      nodo = &Entidad().Productor().Establecimiento();
    } else if (*nombre == QLatin1String("Tambos")) {
      nodo = &Entidad().Productor().Establecimiento().Tambo();
    } else {
      // The names left here are Animales, Controles, Producciones and Lotes, which the farm list
      // resolves itself.
      nodo = Entidad().Productor().Establecimiento().Tambo().ListaDeTabla(*nombre);
    }
    // Holds a watched reference instead of a plain pointer; NodoTablaActual checks both the
    // reference and the pointer inside it.
    nodoTablaActual_ = nodo ? nodo->ReferenciaVigilada() : nullptr;
  }
  tablaActual_ = nValor;
}

CDTabla* CDObjeto::NodoTablaActual() const { return nodoTablaActual_ ? *nodoTablaActual_ : nullptr; }

QVariant CDObjeto::Valor(const QString& nAtributo) {
  CDTabla* nodo = NodoTablaActual();
  if (!nodo) vb::Raise(vb::err::ObjectVariableNotSet);
  return nodo->Valor(nAtributo);
}

// --- Selection and invalidation ---------------------------------------------

template <class Lista, class Clave>
bool CDObjeto::Seleccionar(int nNEntidad, int nNProductor, Lista& (CDEstablecimientos::*lista)() const,
                           Clave clave, int buscado) {
  CDEntidades& entidades = Entidad();
  // Each level must be found before the next is read, since the producers are taken from the
  // entity row under the cursor, and the establishments from the producer row.
  if (!entidades.Buscar(nNEntidad, false)) return false;
  CDProductores& productores = entidades.Productor();
  if (!productores.Buscar(nNProductor, false)) return false;
  CDEstablecimientos& establecimientos = productores.Establecimiento();
  if (establecimientos.Cantidad() <= 0) return false;
  for (establecimientos.MoveFirst(); !establecimientos.Eof(); establecimientos.MoveNext()) {
    Lista& hijos = (establecimientos.*lista)();
    if (hijos.Cantidad() <= 0) continue;
    for (hijos.MoveFirst(); !hijos.Eof(); hijos.MoveNext()) {
      // Returning from inside both loops leaves the establishment and child cursors on the match,
      // which the invalidations rely on.
      if ((hijos.*clave)() == buscado) return true;
    }
  }
  return false;
}

bool CDObjeto::SeleccionarTambo(int nNEntidad, int nNProductor, int nNTambo) {
  return Seleccionar(nNEntidad, nNProductor, &CDEstablecimientos::Tambo, &CDTambos::Número, nNTambo);
}

bool CDObjeto::SeleccionarTermo(int nNEntidad, int nNProductor, int nNTermo) {
  return Seleccionar(nNEntidad, nNProductor, &CDEstablecimientos::Termo, &CDTermos::NTermo, nNTermo);
}

void CDObjeto::InvalidarTambo(int nNEntidad, int nNProductor, int nNTambo) {
  // Set before the search, because the lists are searched as of this date. It stays today
  // afterwards, even when the farm is not found.
  setFecha(vb::Today());
  if (SeleccionarTambo(nNEntidad, nNProductor, nNTambo)) {
    // Reaches the farm through the cursors that SeleccionarTambo has just placed, so nothing may
    // move them in between.
    Entidad().Productor().Establecimiento().Tambo().Invalidar(0);
  }
}

void CDObjeto::InvalidarTermo(int nNEntidad, int nNProductor, int nNTermo) {
  if (SeleccionarTermo(nNEntidad, nNProductor, nNTermo)) {
    Entidad().Productor().Establecimiento().Termo().Invalidar(0);
  }
}

// --- Loads and reloads ------------------------------------------------------

class CDObjeto::ConexionesDeCarga {
 public:
  explicit ConexionesDeCarga(CDObjeto& raiz) : raiz_(raiz) {}
  // Runs on normal exit and when a load step throws, so a failed load does not keep the
  // connections. Each load declares the guard before opening anything.
  ~ConexionesDeCarga() {
    raiz_.SoltarBaseDatos();
    raiz_.SoltarBaseToros();
  }
  ConexionesDeCarga(const ConexionesDeCarga&) = delete;
  ConexionesDeCarga& operator=(const ConexionesDeCarga&) = delete;

 private:
  CDObjeto& raiz_;
};

void CDObjeto::Cargar_Datos() {
  const ConexionesDeCarga conexiones(*this);
  AbrirBaseDatos();
  AbrirBaseToros();
  CargarDatosGenerales();
  CargarTablas();
  CargarPersonal();
  CargarCircuitos();
  // T_Aux_Toros is a member, so it outlives the guard that lets the register connection go at the
  // end of this load.
  AbrirTablaToros();
}

void CDObjeto::RecargarToros() {
  const ConexionesDeCarga conexiones(*this);
  AbrirBaseDatos();
  AbrirBaseToros();
  AbrirTablaToros();
}

void CDObjeto::RecargarDatosGenerales() {
  // Clears the root link of every list, including the staff, circuits and code tables that stay.
  // Enlazar below restores those links, so it must follow this call.
  LiberarReferencias();
  // The old organisation goes as a whole; the list TablaActual chose went
  // with it, so Valor waits for TablaActual to be written again.
  nodoTablaActual_.reset();
  // Only the organisation is forced new; Enlazar finds the other lists present and just links them
  // again.
  Vincular(entidad_, this, true);
  Enlazar();
  hayTambosCargados_ = false;
  respuestaProduccion_ = 0;
  const ConexionesDeCarga conexiones(*this);
  AbrirBaseDatos();
  CargarDatosGenerales();
}

void CDObjeto::RecargarTablas() {
  // Both tables are replaced before reading, so the load appends to empty lists and does not
  // duplicate rows. If it fails, the old rows are already gone.
  Vincular(tabla_, this, true);
  Vincular(tablaComentarios_, this, true);
  const ConexionesDeCarga conexiones(*this);
  AbrirBaseDatos();
  CargarTablas();
}

void CDObjeto::RecargarPersonal() {
  Vincular(inspector_, this, true);
  Vincular(laboratorista_, this, true);
  const ConexionesDeCarga conexiones(*this);
  AbrirBaseDatos();
  CargarPersonal();
}

void CDObjeto::RecargarCircuitos() {
  Vincular(circuito_, this, true);
  const ConexionesDeCarga conexiones(*this);
  AbrirBaseDatos();
  CargarCircuitos();
}

// --- Release ----------------------------------------------------------------

void CDObjeto::LiberarReferencias() {
  entidad_->setRaiz(nullptr);
  inspector_->setRaiz(nullptr);
  laboratorista_->setRaiz(nullptr);
  tabla_->setRaiz(nullptr);
  tablaComentarios_->setRaiz(nullptr);
  circuito_->setRaiz(nullptr);
  // The organisation and the code tables have a release of their own, called once their root link
  // is cleared.
  entidad_->LiberarReferencias();
  tabla_->LiberarReferencias();
  tablaComentarios_->LiberarReferencias();
}
