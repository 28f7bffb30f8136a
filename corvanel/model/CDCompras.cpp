#include "corvanel/model/CDCompras.h"

#include "corvanel/model/CDSemen.h"

QVariant CDCompras::ValorDeCampo(const QString& nombre) {
  const auto es = [&](const char* campo) { return arbol::MismoNombre(nombre, QString::fromUtf8(campo)); };
  if (es("HBAToro")) return HBAToro();
  if (es("NFactura")) return NFactura();
  if (es("CentroInseminación")) return CentroInseminación();
  if (es("CantidadComprada")) return CantidadComprada();
  if (es("FechaFactura")) return QVariant::fromValue(FechaFactura());
  if (es("FechaAlta")) return QVariant::fromValue(FechaAlta());
  return {};
}
