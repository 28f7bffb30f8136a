/*
 * Keeps the numbered code tables, each row owning its code list, which points back to the table
 * until the references are released.
 */
#include "corvanel/model/CDTablas.h"

CDTablas::~CDTablas() = default;

void CDTablas::AddNew() {
  const int fila = AgregarFila();
  tipificacion_[fila] = std::make_unique<CDTipificaciones>();
  tipificacion_[fila]->setParent(this);
}

bool CDTablas::Buscar(int nNTabla, bool Mensaje) {
  if (BuscarFila([&](int fila) { return nTabla_[fila] == nNTabla; })) return true;
  if (Mensaje) MensajeNoExistia(QStringLiteral("La tabla") + QString::number(nNTabla));
  return false;
}

void CDTablas::LiberarReferencias() {
  for (int fila = 1; fila <= Filas(); ++fila) {
    cursor_ = fila;
    // The code list holds a plain pointer up, so it is cleared here.
    tipificacion_[fila]->setParent(nullptr);
  }
}
