#include "corvanel/model/guarda_arbol.h"

#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace arbol {

FechaProvisoria::FechaProvisoria(CDObjeto* raiz, const vb::Date& fecha)
    : raiz_(raiz), anterior_(raiz ? raiz->Fecha() : vb::Date{}) {
  if (raiz_) raiz_->setFecha(fecha);
}

FechaProvisoria::~FechaProvisoria() {
  if (!raiz_) return;
  try {
    raiz_->setFecha(anterior_);
  } catch (...) {
    // Setting a date the root already had cannot fail.
  }
}

DescartadosProvisorio::DescartadosProvisorio(CDTambos& tambos, int fila, bool valor)
    : tambos_(tambos), fila_(fila), anterior_(tambos.MostrarAnimalesDescartadosDeFila(fila)) {
  tambos_.setMostrarAnimalesDescartadosDeFila(fila_, valor);
}

DescartadosProvisorio::~DescartadosProvisorio() {
  try {
    tambos_.setMostrarAnimalesDescartadosDeFila(fila_, anterior_);
  } catch (...) {
    // The row existed when the guard was made; nothing to do.
  }
}

}  // namespace arbol
