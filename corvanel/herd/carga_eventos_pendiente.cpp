// The windows of carga_eventos_pendiente.h that are not there yet.

#include "corvanel/herd/carga_eventos_pendiente.h"

namespace Carga_Eventos_Pendiente {

// Filled by the animal browser.
QString Seleccionar_Animal(QWidget*, const QString&) { return {}; }
void Mostrar_Animales(QWidget*) {}
void Mostrar_Eventos_Animal(QWidget*) {}

// Filled by the semen stock.
QString Seleccionar_Toro(QWidget*, qint16, bool, const QString&) { return {}; }

// Filled by the per-farm registers.
bool Toros_Servicio_Natural(QWidget*, qint32&) { return false; }
std::optional<int> Editar_Responsables(QWidget*, std::optional<int>) { return std::nullopt; }
std::optional<int> Editar_Inseminadores(QWidget*, std::optional<int>) { return std::nullopt; }

void Descargar_Ventanas() {}

}  // namespace Carga_Eventos_Pendiente
