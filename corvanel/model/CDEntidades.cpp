/*
 * Keeps the entities as rows that each own a producer list, which AddNew creates and links to this
 * table; conditions, count resets and release are passed on to that list.
 */
#include "corvanel/model/CDEntidades.h"

#include "common/platform/vb_error.h"
#include "corvanel/model/Expresion.h"

CDEntidades::CDEntidades() : ConNumeroYDomicilio(true) {}

CDEntidades::~CDEntidades() = default;

void CDEntidades::AddNew() {
  const int fila = AgregarFila();
  productor_[fila] = std::make_unique<CDProductores>();
  productor_[fila]->setParent(this);
}

bool CDEntidades::Buscar(int nNEntidad, bool Mensaje) {
  if (BuscarFila([&](int fila) { return numero_[fila] == nNEntidad; })) return true;
  if (Mensaje) MensajeNoExistia(QStringLiteral("La entidad ") + QString::number(nNEntidad));
  return false;
}

bool CDEntidades::CumpleExpresión(const Expresion& nExpresión) {
  if (arbol::MismoNombre(nExpresión.Nombre_Tabla, QStringLiteral("Entidad"))) return false;
  return arbol::AlgunoCumple(Productor(), nExpresión);
}

int CDEntidades::NúmeroDeDueño(const CDProductores& lista) const {
  for (int fila = 1; fila <= Filas(); ++fila) {
    // Compares addresses over all rows, without moving the cursor or looking at the date. A list
    // that no row owns raises the error below.
    if (productor_[fila].get() == &lista) return numero_[fila];
  }
  vb::Raise(vb::err::ObjectVariableNotSet);
}

void CDEntidades::InvalidarHijos(int fila) { productor_[fila]->InvalidarCantidad(); }

void CDEntidades::LiberarHijos(int fila) {
  productor_[fila]->setParent(nullptr);
  productor_[fila]->LiberarReferencias();
}
