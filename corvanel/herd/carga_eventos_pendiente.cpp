// The windows of carga_eventos_pendiente.h that are not there yet.

#include "corvanel/herd/carga_eventos_pendiente.h"

namespace Carga_Eventos_Pendiente {

// Filled by the animal browser.
QString Seleccionar_Animal(QWidget*, const QString&) { return {}; }
void Mostrar_Animales(QWidget*) {}
void Mostrar_Eventos_Animal(QWidget*) {}

// Filled by the semen stock.
QString Seleccionar_Toro(QWidget*, qint16, bool, const QString&) { return {}; }

void Descargar_Ventanas() {}

}  // namespace Carga_Eventos_Pendiente
