/*
 * Links the lots to their farm list and root, and reads lot fields by name.
 */
#include "corvanel/model/CDLotes.h"

#include "corvanel/model/CDTambos.h"

void CDLotes::setParent(CDTambos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

QVariant CDLotes::Valor(const QString& nAtributo) {
  // An empty name reads the last field asked for.
  if (!nAtributo.isEmpty()) atributo_ = nAtributo;
  if (atributo_ == QLatin1String("N_Lote")) return N_Lote();
  if (atributo_ == QLatin1String("Id_Lote")) return Id_Lote();
  if (atributo_ == QStringLiteral("Descripción")) return Descripción();
  return {};
}
