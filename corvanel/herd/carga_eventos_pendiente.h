#pragma once
// The windows that the event entry window opens over itself and that come
// with their own work: the animal picker, the animal list, the animal's
// list of events and the bull picker. Each is one call that
// shows the window modally with the inputs given and hands back what the
// user chose. The animal list and the animal's list of events are not there
// yet: those two calls show nothing (carga_eventos_pendiente.cpp).

#include <QString>
#include <QtGlobal>

class QWidget;

namespace Carga_Eventos_Pendiente {

// The animal picker on the animal of `RP_Busqueda`: the RP chosen, empty
// after a cancel.
QString Seleccionar_Animal(QWidget* duenio, const QString& RP_Busqueda);

// The animal list (its events button hidden); RP_Corriente holds the animal
// last selected when it returns.
void Mostrar_Animales(QWidget* duenio);

// The current animal's list of events, as seen from event entry.
void Mostrar_Eventos_Animal(QWidget* duenio);

// Tells the animal's list of events that an event was deleted from it, so
// that it shows its last event at its next redraw.
void Avisar_Cambio_Cantidad_Eventos();

// The bull picker: the tank `Termo`, the bull register when `No_Stock`,
// `HBA_Busqueda` preselected. The bull's HBA or ID, empty after a cancel.
QString Seleccionar_Toro(QWidget* duenio, qint16 Termo, bool No_Stock, const QString& HBA_Busqueda);

// Unloads the picker and list windows above when the entry unloads.
void Descargar_Ventanas();

}  // namespace Carga_Eventos_Pendiente
