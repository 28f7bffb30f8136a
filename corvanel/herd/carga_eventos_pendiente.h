#pragma once
// The windows that the event entry window opens over itself and that come
// with their own work: the animal picker, the animal list, the animal's
// list of events, the bull picker, the natural-service bull list and the
// registers of responsible persons and inseminators. Each is one call that
// shows the window modally with the inputs given and hands back what the
// user chose. Until those windows are there the calls show nothing and hand
// back nothing (carga_eventos_pendiente.cpp); the entry keeps its values.

#include <QString>
#include <QtGlobal>
#include <optional>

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

// The bull picker: the tank `Termo`, the bull register when `No_Stock`,
// `HBA_Busqueda` preselected. The bull's HBA or ID, empty after a cancel.
QString Seleccionar_Toro(QWidget* duenio, qint16 Termo, bool No_Stock, const QString& HBA_Busqueda);

// The farm's natural-service bulls with `Toro_Corriente` selected (0: none);
// it holds the bull selected when the list closes. True when the list of
// bulls changed.
bool Toros_Servicio_Natural(QWidget* duenio, qint32& Toro_Corriente);

// The registers of responsible persons and of inseminators, with the entry
// at `posicion` of their sorted list selected (none when empty): the
// position selected when the register closes, none when none is.
std::optional<int> Editar_Responsables(QWidget* duenio, std::optional<int> posicion);
std::optional<int> Editar_Inseminadores(QWidget* duenio, std::optional<int> posicion);

// Unloads the picker and list windows above when the entry unloads.
void Descargar_Ventanas();

}  // namespace Carga_Eventos_Pendiente
