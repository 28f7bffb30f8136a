#include "corvanel/model/CDProductores.h"

#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/Expresion.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"

namespace {

CDProductores::LectorOrigenes& Lector() {
  static CDProductores::LectorOrigenes lector;
  return lector;
}

}  // namespace

CDProductores::CDProductores() : ConNumeroYDomicilio(true) {}

CDProductores::~CDProductores() = default;

void CDProductores::setLectorOrigenes(LectorOrigenes lector) { Lector() = std::move(lector); }

void CDProductores::AddNew() {
  const int fila = AgregarFila();
  establecimiento_[fila] = std::make_unique<CDEstablecimientos>();
  establecimiento_[fila]->setParent(this);
  // The origin list stays unlinked until InvalidarOrigenesAnimales renews it.
  origenAnimales_[fila] = std::make_unique<CDOrigenesAnimales>();
}

bool CDProductores::Buscar(int nNProductor, bool Mensaje) {
  if (BuscarFila([&](int fila) { return numero_[fila] == nNProductor; })) return true;
  if (Mensaje) MensajeNoExistia(QStringLiteral("El productor ") + QString::number(nNProductor));
  return false;
}

bool CDProductores::CumpleExpresión(const Expresion& nExpresión) {
  if (arbol::MismoNombre(nExpresión.Nombre_Tabla, QStringLiteral("Productor"))) return false;
  return arbol::AlgunoCumple(Establecimiento(), nExpresión);
}

arbol::Vigilada<CDOrigenesAnimales> CDProductores::OrigenAnimales() {
  const int fila = cursor_;
  if (!origenesLeidos_[fila]) LeerOrigenes(fila);
  return arbol::Vigilada<CDOrigenesAnimales>(origenAnimales_[fila]->ReferenciaVigilada());
}

// Reads the origins of the row: its producer number and the number of the
// entity whose row owns this table. Every row is converted before any is
// added, and the row counts as read only when the whole reading succeeded;
// a failed reading leaves the list as it was and is tried again next time.
void CDProductores::LeerOrigenes(int fila) {
  if (!parent_) vb::Raise(vb::err::ObjectVariableNotSet);
  const int nEntidad = parent_->NúmeroDeDueño(*this);
  const int nProductor = numero_[fila];
  std::vector<FilaOrigenAnimal> filas;
  if (Lector()) filas = Lector()(nEntidad, nProductor);

  std::vector<std::pair<int, QString>> origenes;
  origenes.reserve(filas.size());
  for (const FilaOrigenAnimal& f : filas) {
    const int codigo = vb::IsNull(f.Cod_Origen) ? 0 : arbol::VarianteALong(f.Cod_Origen);
    const QString descripcion = vb::IsNull(f.Descripcion) ? QString() : f.Descripcion.toString();
    origenes.emplace_back(codigo, descripcion);
  }
  CDOrigenesAnimales& lista = *origenAnimales_[fila];
  for (const auto& [codigo, descripcion] : origenes) {
    lista.AddNew();
    lista.setCod_Origen(QString::number(codigo));
    lista.setDescripción(descripcion);
  }
  origenesLeidos_[fila] = true;
}

void CDProductores::InvalidarOrigenesAnimales(int nNProductor) {
  if (nNProductor > 0 && !Buscar(nNProductor, false)) return;
  if (!EnFila()) return;
  origenAnimales_[cursor_]->setParent(nullptr);
  origenAnimales_[cursor_] = std::make_unique<CDOrigenesAnimales>();
  origenAnimales_[cursor_]->setParent(this);
  origenesLeidos_[cursor_] = false;
}

void CDProductores::setParent(CDEntidades* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

void CDProductores::InvalidarHijos(int fila) { establecimiento_[fila]->InvalidarCantidad(); }

void CDProductores::LiberarHijos(int fila) {
  establecimiento_[fila]->setParent(nullptr);
  establecimiento_[fila]->LiberarReferencias();
  origenAnimales_[fila]->setParent(nullptr);
}
