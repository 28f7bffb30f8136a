/*
 * Looks circuits up by code in two ways: a walk that moves the cursor row by row, and a row search
 * that can report a miss in a message.
 */
#include "corvanel/model/CDCircuitos.h"

QString CDCircuitos::NombreCircuito(const QVariant& nCodCircuito) {
  const int codigo = arbol::VarianteALong(nCodCircuito);
  if (Cantidad() <= 0) return QString();
  for (MoveFirst(); !Eof(); MoveNext()) {
    if (codCircuito_[cursor_] == codigo) return nombreCircuito_[cursor_];
  }
  return QString();
}

bool CDCircuitos::Buscar(int nCodCircuito, bool Mensaje) {
  // The test reads the column by row number, not through cursor_.
  if (BuscarFila([&](int fila) { return codCircuito_[fila] == nCodCircuito; })) return true;
  if (Mensaje) {
    MostrarMensaje(QStringLiteral("El circuito") + QString::number(nCodCircuito) + QStringLiteral(" no existe"));
  }
  return false;
}
