/*
 * Fills a two-row sheet by index from literals and forwards the question for the inspector to a
 * hook. The two functions share no state: the report asks for the inspector first and builds the
 * sheet once a name has come back.
 */
#include "corvanel/reports/fixed/hoja_visitas.h"

#include "corvanel/base/mlenguaje.h"

Hoja_Celdas Hoja_Visitas::Construir() {
  Hoja_Celdas h;
  h.cols = 9;
  h.filas = 2;
  const QString lugar = MLenguaje::Lugar_Tambo();
  const QString titulos[] = {QStringLiteral("Productor"),
                             QStringLiteral("Te. Productor"),
                             QStringLiteral("NºTambo"),
                             QStringLiteral("Dirección") + lugar,
                             QStringLiteral("Te.") + lugar,
                             QStringLiteral("Fecha Tentativa"),
                             QStringLiteral("Hora 1º Control"),
                             QStringLiteral("Hora 2º Control"),
                             QStringLiteral("Zona")};
  const QString ejemplo[] = {QStringLiteral("ALVAREDO, Marta Inés"), QStringLiteral("4823619"),
                             QStringLiteral("160 - 21 - 01"),        QStringLiteral("Los Aromos 1450"),
                             QStringLiteral("4823619"),              QStringLiteral("20/01/2000"),
                             QStringLiteral("06:15"),                QStringLiteral("17:30"),
                             QStringLiteral("Sur")};
  // Both arrays and h.cols must stay at nine entries in the same order; a new column changes all
  // three and both loop bounds.
  for (int c = 0; c < 9; ++c) h.Poner(0, c, titulos[c]);
  for (int c = 0; c < 9; ++c) h.Poner(1, c, ejemplo[c]);
  return h;
}

std::optional<QString> Hoja_Visitas::Elegir_Inspector(QWidget* duenio) {
  // Calling an empty std::function would throw, so an unset hook is answered like a cancelled
  // choice.
  if (!Gancho_Elegir_Inspector) return std::nullopt;
  return Gancho_Elegir_Inspector(duenio);
}
