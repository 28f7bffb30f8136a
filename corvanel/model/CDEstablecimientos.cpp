/*
 * Keeps a producer's establishments as rows that each own a farm list and a tank list. AddNew
 * creates and links both at once, so InvalidarHijos and LiberarHijos can use them without testing
 * for null.
 */
#include "corvanel/model/CDEstablecimientos.h"

#include "corvanel/model/CDProductores.h"
#include "corvanel/model/Expresion.h"

CDEstablecimientos::CDEstablecimientos() : CDTablaConMeses(false) {}

CDEstablecimientos::~CDEstablecimientos() = default;

void CDEstablecimientos::AddNew() {
  const int fila = AgregarFila();
  tambo_[fila] = std::make_unique<CDTambos>();
  tambo_[fila]->setParent(this);
  termo_[fila] = std::make_unique<CDTermos>();
  termo_[fila]->setParent(this);
}

bool CDEstablecimientos::Buscar(const QString& nNombreEst, bool Mensaje) {
  if (BuscarFila([&](int fila) { return arbol::MismoNombre(nombreEst_[fila], nNombreEst); })) return true;
  if (Mensaje) MensajeNoExistia(QStringLiteral("El establecimiento ") + nNombreEst);
  return false;
}

bool CDEstablecimientos::CumpleExpresión(const Expresion& nExpresión) {
  if (arbol::MismoNombre(nExpresión.Nombre_Tabla, QStringLiteral("Establecimiento"))) return false;
  return arbol::AlgunoCumple(Tambo(), nExpresión);
}

void CDEstablecimientos::setParent(CDProductores* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

bool CDEstablecimientos::UbicarOAgregar(const QString& nNombreEst) {
  // Goes over every row by number instead of using Buscar, and moves the cursor only on a match,
  // so loading the same name twice in different letter case gives one row.
  for (int fila = 1; fila <= Filas(); ++fila) {
    if (arbol::MismoNombre(nombreEst_[fila], nNombreEst)) {
      cursor_ = fila;
      return false;
    }
  }
  AddNew();
  // Writes to the row under the cursor, so it relies on AddNew leaving the cursor on the new row.
  setNombreEst(nNombreEst);
  return true;
}

void CDEstablecimientos::InvalidarHijos(int fila) {
  tambo_[fila]->InvalidarCantidad();
  termo_[fila]->InvalidarCantidad();
}

void CDEstablecimientos::LiberarHijos(int fila) {
  tambo_[fila]->setParent(nullptr);
  tambo_[fila]->LiberarReferencias();
  termo_[fila]->setParent(nullptr);
  termo_[fila]->LiberarReferencias();
}
