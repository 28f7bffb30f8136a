#pragma once
// The central reporter for an error that ends a report and not the program.

#include <QtGlobal>

#include "common/platform/vb_error.h"

namespace Funciones {

// As Informar_Error (informar_error.h), but the message of an unexpected
// error lacks " -- Se detendrá el Programa - Llame al soporte técnico"; the
// log row and the answers are the same.
qint16 Informar_Error_Listado(const vb::RuntimeError& error);

}  // namespace Funciones
