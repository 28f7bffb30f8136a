#include "corvanel/model/CDServicios.h"

#include "corvanel/model/CDSemen.h"

QString CDServicios::TextoResultado(int codigo) {
  return codigo == -1 ? QStringLiteral("No hay datos") : QString();
}

QVariant CDServicios::ValorDeCampo(const QString& nombre) {
  const auto es = [&](const char* campo) { return arbol::MismoNombre(nombre, QString::fromUtf8(campo)); };
  if (es("HBAToro")) return HBAToro();
  if (es("FechaServicio")) return QVariant::fromValue(FechaServicio());
  if (es("CodResultado")) return CodResultado();
  if (es("Resultado")) return Resultado();
  if (es("RP")) return RP();
  if (es("NTambo")) return NTambo();
  if (es("FechaAlta")) return QVariant::fromValue(FechaAlta());
  return {};
}
