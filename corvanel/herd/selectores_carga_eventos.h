#pragma once
// The pickers that the event entry window opens over itself: the animal
// picker and the bull picker. Each is one call that shows the picker
// modally with the inputs given and hands back what the user chose
// (selectores_carga_eventos.cpp).

#include <QString>
#include <QtGlobal>

class QWidget;

namespace Selectores_Carga_Eventos {

// The animal picker on the animal of `RP_Busqueda`: the RP chosen, empty
// after a cancel.
QString Seleccionar_Animal(QWidget* duenio, const QString& RP_Busqueda);

// The bull picker: the tank `Termo`, the bull register when `No_Stock`,
// `HBA_Busqueda` preselected. The bull's HBA or ID, empty after a cancel.
QString Seleccionar_Toro(QWidget* duenio, qint16 Termo, bool No_Stock, const QString& HBA_Busqueda);

// Unloads the pickers above when the entry unloads.
void Descargar_Ventanas();

}  // namespace Selectores_Carga_Eventos
