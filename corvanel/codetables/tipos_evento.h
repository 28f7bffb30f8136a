#pragma once
// The built-in vocabulary of events: the event types, the code tables that
// type their details and the comment table of each type, filled into the
// process-wide catalogues (Tipos_Evento, Tablas_Codigos, Tablas_Comentarios)
// from the codes stored in the table Tablas of the working database
// (Base_Datos), and the codes hidden on the current farm.
//
// The event types and the tables are built once per process; later calls
// only reload the codes. A build that fails part-way is completed by the
// next call. None of these routines handles an error: a failing read of the
// database goes to the caller, the catalogues as far as they were filled.

namespace CL_Rutinas {

// Builds the event types, the code tables and the comment tables and loads
// their codes (first call), or reloads the codes of both code catalogues
// (later calls). The cursor of Tipos_Evento rests on the last type after the
// build and is left where it was by a reload. Every code is visible
// afterwards until Marcar_Tipificaciones_Ocultas runs.
void Cargar_Tipos_Evento();

// Builds the code tables of Tablas_Codigos and loads their codes (first
// call), or only reloads the codes (later calls).
void Cargar_Tablas();

// Loads the codes of every table of Tablas_Codigos; with `Recargar` the code
// lists are emptied first. The catalogue's cursor ends past its last table.
void Cargar_Tipificaciones(bool Recargar);

// With `Recargar` False adds one comment table per event type (number: the
// type's code plus 100; name: "Comentarios evento " and the type's name);
// with True empties their code lists. Then loads their codes. The cursor of
// Tipos_Evento and its end flag are as before the call.
void Cargar_Tablas_Comentarios(bool Recargar);

// Sets the Oculta flag of every code of both catalogues from the codes
// hidden on the current farm (N_Entidad_Corriente, N_Productor_Corriente,
// N_Tambo_Corriente). Both catalogues' cursors end past their last table.
void Marcar_Tipificaciones_Ocultas();

// Empties Tipos_Evento, Tablas_Codigos and Tablas_Comentarios, so that the
// next Cargar_Tipos_Evento or Cargar_Tablas builds them again as at the
// process's start.
void Vaciar_Tipos_Evento();

}  // namespace CL_Rutinas
