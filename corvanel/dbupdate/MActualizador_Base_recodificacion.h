#pragma once
// The recoding of the events and code tables of databases older than 1.13
// into the current coding, on MActualizador_Base::Base_A_Actualizar.

namespace MActualizador_Base {

// All the steps, in their order. Rows that the older coding gave new codes
// in no order of their own (death reasons of sales, user diagnoses) are
// visited by Codigo.
void Recodificar_Eventos_Y_Tablas();

}  // namespace MActualizador_Base
