/*
 * Holds farms and makes or loads each one's lists only when they are first asked for. The list
 * accessors pass through Cargadas, which loads the row under the cursor once and returns its
 * lists; Invalidar clears the mark, so the next access loads again. Semen is kept apart, in the
 * parent's tank list, and found by the farm's tank number. Conditions and table names are routed
 * to the matching list, and the last-control readers share one template.
 */
#include "corvanel/model/CDTambos.h"

#include "common/platform/vb_format.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTermos.h"
#include "corvanel/model/Expresion.h"
#include "corvanel/model/guarda_arbol.h"

void CDTambos::AddNew() {
  AgregarFila();
  Inicializar_Indicadores();
}

// The lists of row `fila`, made empty and linked to this list the first
// time they are asked for: an organisation of thousands of farms loads
// without building records nobody reads.
ColeccionesTambo& CDTambos::ColeccionesDeFila(int fila) {
  std::unique_ptr<ColeccionesTambo>& c = colecciones_[fila];
  if (!c) {
    c = std::make_unique<ColeccionesTambo>();
    // The record has to be in its column first, because EnlazarColecciones fills it through
    // colecciones_[fila].
    EnlazarColecciones(fila);
  }
  return *c;
}

// New empty lists for row `fila`, linked to this list.
void CDTambos::EnlazarColecciones(int fila) {
  ColeccionesTambo& c = *colecciones_[fila];
  c.Animal = std::make_unique<CDAnimales>();
  c.Animal->setParent(this, fila);
  c.Control = std::make_unique<CDControles>();
  c.Control->setParent(this, fila);
  c.Responsable = std::make_unique<CDResponsables>();
  c.Responsable->setParent(this);
  c.Inseminador = std::make_unique<CDInseminadores>();
  c.Inseminador->setParent(this);
  c.ToroServicioNatural = std::make_unique<CDTorosServicioNatural>();
  c.ToroServicioNatural->setParent(this);
  c.Lote = std::make_unique<CDLotes>();
  c.Lote->setParent(this);
  c.Producción = std::make_unique<CDProduccion>();
  c.Producción->setParent(this, fila);
}

void CDTambos::SoltarColecciones(ColeccionesTambo& c) {
  c.Animal->setParent(nullptr);
  c.Animal->LiberarReferencias();
  c.Control->setParent(nullptr);
  c.Responsable->setParent(nullptr);
  c.Inseminador->setParent(nullptr);
  c.ToroServicioNatural->setParent(nullptr);
  c.Lote->setParent(nullptr);
  c.Producción->setParent(nullptr);
}

void CDTambos::Renovar_Colecciones() {
  // The old lists are unlinked first, because linking new ones destroys them; whoever holds a
  // Vigilada to one then gets error 91. A row whose lists were never made is skipped, as
  // ColeccionesDeFila will make them when needed.
  if (colecciones_[cursor_]) {
    SoltarColecciones(*colecciones_[cursor_]);
    EnlazarColecciones(cursor_);
  }
  CDProductores* productores = parent_ ? parent_->Parent() : nullptr;
  if (productores) productores->InvalidarOrigenesAnimales(0);
}

void CDTambos::InvalidarHijos(int fila) {
  if (!colecciones_[fila]) return;  // nothing counted yet
  ColeccionesTambo& c = *colecciones_[fila];
  c.Animal->InvalidarCantidad();
  c.Control->InvalidarCantidad();
}

void CDTambos::LiberarHijos(int fila) {
  SoltarApartado();
  if (colecciones_[fila]) SoltarColecciones(*colecciones_[fila]);
}

ColeccionesTambo& CDTambos::Cargadas() {
  // The mark is set before the load so that a list accessor called during it for the same row does
  // not start it again. The lists are fetched afterwards, so the reference is to whatever lists
  // the load left.
  if (!datosCargados_[cursor_]) {
    datosCargados_[cursor_] = true;
    Abrir_Datos_Tambo();
  }
  return ColeccionesDeFila(cursor_);
}

CDAnimales& CDTambos::Animal() { return *Cargadas().Animal; }
CDControles& CDTambos::Control() { return *Cargadas().Control; }
CDResponsables& CDTambos::Responsable() { return *Cargadas().Responsable; }
CDInseminadores& CDTambos::Inseminador() { return *Cargadas().Inseminador; }
CDTorosServicioNatural& CDTambos::ToroServicioNatural() { return *Cargadas().ToroServicioNatural; }
CDLotes& CDTambos::Lote() { return *Cargadas().Lote; }

void CDTambos::setMostrarAnimalesDescartados(bool nValor) {
  // The new value is stored before Animal() is called, because that call may load the farm; the
  // count is then marked to be taken again.
  mostrarDescartados_[cursor_] = nValor;
  Animal().InvalidarCantidad();
}

void CDTambos::setIgnorarFechasDeAltaDeAnimales(bool nValor) {
  ignorarFechasAlta_[cursor_] = nValor;
  Animal().InvalidarCantidad();
}

QString CDTambos::NúmeroCompleto() const {
  const AjustesTambo& a = Ajustes();
  return vb::Format(static_cast<double>(a.NEntidad), Formato_Entidad) + QStringLiteral(" - ") +
         vb::Format(static_cast<double>(a.NProductor), Formato_Productor) + QStringLiteral(" - ") +
         vb::Format(static_cast<double>(Número()), Formato_Tambo);
}

QString CDTambos::NombreInspector() {
  if (!raiz_) return {};
  CDInspectores& inspectores = raiz_->Inspector();
  // Nombre reads the row the search has just found, so it is asked only after a hit; an unknown
  // inspector gives an empty text.
  return inspectores.Buscar(Ajustes().NúmeroInspector, false) ? inspectores.Nombre() : QString();
}

bool CDTambos::Buscar(int nNTambo, bool Mensaje) {
  if (BuscarFila([&](int fila) { return numero_[fila] == nNTambo; })) return true;
  if (Mensaje) MensajeNoExistia(QStringLiteral("El ") + MLenguaje::Tambo_Minuscula() + u' ' + QString::number(nNTambo));
  return false;
}

void CDTambos::setParent(CDEstablecimientos* nValor) {
  parent_ = nValor;
  // The root is copied now, not followed later: the owner needs its own root before this call, and
  // a null owner clears it.
  TomarRaizDe(nValor);
}

void CDTambos::Invalidar(int nNTambo) {
  // A positive number moves the cursor to that farm; 0 or less means the farm already under the
  // cursor. An unknown number clears no mark.
  if (nNTambo > 0 && !Buscar(nNTambo)) return;
  if (!EnFila()) return;
  datosCargados_[cursor_] = false;
  if (Ajustes().LLevaStockSemen && parent_) parent_->Termo().Invalidar(Ajustes().NTermo);
  Inicializar_Indicadores();
  // The reference dates follow the reloaded records, also at the same date.
  nFechaTasas21Dias_[cursor_] = -1;
}

CDSemen& CDTambos::Semen() {
  CDTermos& termos = parent_->Termo();
  // Either way the tank list ends on this farm's tank: an unknown number gets a new row with an
  // empty name. The farm list must be linked to its parent by now.
  if (!termos.Buscar(Ajustes().NTermo)) {
    termos.AddNew();
    termos.setNTermo(Ajustes().NTermo);
    termos.setNombreTermo(QString());
  }
  return termos.Semen();
}

bool CDTambos::CumpleExpresión(const Expresion& nExpresión) {
  const QString& tabla = nExpresión.Nombre_Tabla;
  auto es = [&](const char* nombre) { return arbol::MismoNombre(tabla, QString::fromUtf8(nombre)); };
  if (es("Tambos")) return FilaCumpleExpresión(nExpresión);
  // Events are judged through the animals, and services through the semen list; one matching row
  // below is enough for the farm to meet the condition. AlgunoCumple moves that list's cursor and
  // leaves it on the match. A table name outside these groups gives false, not an error.
  if (es("Animales") || es("Eventos")) return arbol::AlgunoCumple(Animal(), nExpresión);
  if (es("Controles")) return arbol::AlgunoCumple(Control(), nExpresión);
  if (es("Semen") || es("Compras Semen") || es("Servicios")) return arbol::AlgunoCumple(Semen(), nExpresión);
  return false;
}

CDTabla* CDTambos::ListaDeTabla(const QString& nombreTabla) {
  // Without a current farm there is no list to choose, and the accessors would raise error 9.
  if (!EnFila()) return nullptr;
  if (arbol::MismoNombre(nombreTabla, QStringLiteral("Animales"))) return &Animal();
  if (arbol::MismoNombre(nombreTabla, QStringLiteral("Controles"))) return &Control();
  if (arbol::MismoNombre(nombreTabla, QStringLiteral("Lotes"))) return &Lote();
  if (arbol::MismoNombre(nombreTabla, QStringLiteral("Producciones"))) return &Producción();
  return nullptr;
}

// --- Last control ------------------------------------------------------------------

template <class Leer>
auto CDTambos::UltimoControl(Leer leer, decltype(leer(std::declval<CDControles&>())) sinControles) {
  CDControles& controles = Control();
  // Made before MoveLast moves the control list's cursor, and alive until `leer` has returned.
  arbol::CursorGuardado<CDControles> cursor(controles);
  if (controles.Cantidad() <= 0) return sinControles;
  controles.MoveLast();
  return leer(controles);
}

namespace {

// The text of the zero time in the long time form.
QString HoraCero() { return QStringLiteral("00:00:00"); }

}  // namespace

// Like the other hour readers, it gives 00:00:00 for a farm without controls, and may first load
// the farm through Control().
QString CDTambos::HoraInicio1OrdeñeUltControl() {
  return UltimoControl([](CDControles& c) { return c.HoraInicio1Ordeñe(); }, HoraCero());
}
QString CDTambos::HoraInicio2OrdeñeUltControl() {
  return UltimoControl([](CDControles& c) { return c.HoraInicio2Ordeñe(); }, HoraCero());
}
QString CDTambos::HoraInicio3OrdeñeUltControl() {
  return UltimoControl([](CDControles& c) { return c.HoraInicio3Ordeñe(); }, HoraCero());
}
QString CDTambos::HoraFin1OrdeñeUltControl() {
  return UltimoControl([](CDControles& c) { return c.HoraFin1Ordeñe(); }, HoraCero());
}
QString CDTambos::HoraFin2OrdeñeUltControl() {
  return UltimoControl([](CDControles& c) { return c.HoraFin2Ordeñe(); }, HoraCero());
}
QString CDTambos::HoraFin3OrdeñeUltControl() {
  return UltimoControl([](CDControles& c) { return c.HoraFin3Ordeñe(); }, HoraCero());
}
QString CDTambos::NombreInspectorUltimoControl() {
  return UltimoControl([](CDControles& c) { return c.NombreInspector(); }, QString());
}
// Without controls the answer is 0, not an error.
int CDTambos::CantidadOrdenesUltimoControl() {
  return UltimoControl([](CDControles& c) { return c.CantidadOrdenes(); }, 0);
}
