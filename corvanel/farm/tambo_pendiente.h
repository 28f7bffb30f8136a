#pragma once
// The register that the farm editor opens over itself and that comes with
// its own work: the current producer's semen tanks (frmTermos). It shows the
// register modally with the entry numbered `actual` selected (none when
// empty), lets the user add, change or delete entries, and hands back the
// number of the entry selected when the register closes (none when no entry
// is). Until the register is there the call shows nothing and hands back
// nothing (tambo_pendiente.cpp); the editor then keeps its own choice.

#include <QtGlobal>
#include <optional>

class QWidget;

namespace Tambo_Pendiente {

std::optional<qint32> Elegir_Termo(QWidget* duenio, std::optional<qint32> actual);

}  // namespace Tambo_Pendiente
