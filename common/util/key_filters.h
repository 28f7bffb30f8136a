#pragma once
// Key filters of the entry windows and the signal that every refusal of a
// typed key or of an entered value goes through.

namespace Funciones {

// Signals that a key or a value was refused. It has no visible or audible
// effect; every refusal calls it so that one place can change that.
void Senal_Error();

}  // namespace Funciones
