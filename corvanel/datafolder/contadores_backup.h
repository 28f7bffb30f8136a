#pragma once
// The backup reminder's counters: every change of animals, events, control
// production rows and controls is counted in the settings store (section
// Aviso_Backup), from the last backup or restore on; the main window weighs
// them to decide whether to remind the user. Values are decimal text; one
// that is no number reads 0.

#include <QString>

namespace Aviso_Backup {

inline const QString kSeccion = QStringLiteral("Aviso_Backup");
// The counters, by kind 1 to 4.
inline const QString kAnimales = QStringLiteral("Cantidad_Operaciones_Animales");
inline const QString kEventos = QStringLiteral("Cantidad_Operaciones_Eventos");
inline const QString kDatosProduccion = QStringLiteral("Cantidad_Operaciones_DatosProduccion");
inline const QString kControlesNuevos = QStringLiteral("Cantidad_Operaciones_ControlesNuevos");
// The custom frequency's weights and limit, written by
// frmPersonalizacion_Aviso_Backup.
inline const QString kPersonalizadoAnimales = QStringLiteral("Valor_Personalizado_Animales");
inline const QString kPersonalizadoEventos = QStringLiteral("Valor_Personalizado_Eventos");
inline const QString kPersonalizadoProduccion = QStringLiteral("Valor_Personalizado_Produccion");
inline const QString kPersonalizadoLimite = QStringLiteral("Valor_Personalizado_Limite");

// The counter of a kind (1 animals, 2 events, 3 production rows, 4 new
// controls); empty for any other kind.
QString Clave_Contador(int tipo);

}  // namespace Aviso_Backup

namespace CL_Rutinas {

// Adds 1 to the counter of `tipo` (1 to 4), once per change after it was
// written; any other kind does nothing.
void Contar_Operacion_Backup(int tipo);

// Writes "0" to the four counters: after a successful backup or a restore.
void Reiniciar_Contadores_Backup();

}  // namespace CL_Rutinas
