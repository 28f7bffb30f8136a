#pragma once
// The registers that the farm editor opens over itself and that come with
// their own work: the milk-recording circuits (frmCircuitos) and the current
// producer's semen tanks (frmTermos). Each is one call: it shows the
// register modally with the entry numbered `actual` selected (none when
// empty), lets the user add, change or delete entries, and hands back the
// number of the entry selected when the register closes (none when no entry
// is). Until the registers are there the calls show nothing and hand back
// nothing (tambo_pendiente.cpp); the editor then keeps its own choice.

#include <QtGlobal>
#include <optional>

class QWidget;

namespace Tambo_Pendiente {

std::optional<qint32> Elegir_Circuito(QWidget* duenio, std::optional<qint32> actual);
std::optional<qint32> Elegir_Termo(QWidget* duenio, std::optional<qint32> actual);

}  // namespace Tambo_Pendiente
