#pragma once
// Names in the program's settings store that more than one part of the
// program reads or writes.

#include <QString>

namespace Claves_Registro {

// Sections ("Posiciones Pantallas" is the window placement's, common/util/ubicacion_ventana).
inline const QString kGeneral = QStringLiteral("General");
inline const QString kInicio = QStringLiteral("Inicio");
inline const QString kInternacional = QStringLiteral("Internacional");

// Inicio/Programa_Corriendo: 1 while a main window is loaded.
inline const QString kProgramaCorriendo = QStringLiteral("Programa_Corriendo");
// Internacional/Pais: the user's country as a dialling code, or
// kPaisSinElegir while none was chosen.
inline const QString kPais = QStringLiteral("Pais");
inline constexpr long kPaisSinElegir = 1000;

}  // namespace Claves_Registro
