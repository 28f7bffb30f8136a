#pragma once
// The central error reporter, the retry convention of every database step,
// and the one way a routine ends the program.
//
// The convention: a failing step is tried again twice, after a short wait;
// the third error goes to Funciones::Informar_Error, whose answer decides:
// below 100 the routine abandons what it was doing and carries on (it
// reopens its result sets and brings its window back to a consistent
// state); 100 or more ends the program through Funciones::Terminar_Programa.
// The count of errors belongs to one call of the routine and is never reset
// within it: once the reporter has been called, a later error of the same
// call goes to it at once. Funciones::Reintentos carries that count.

#include <QString>
#include <QtGlobal>
#include <functional>

#include "common/platform/vb_error.h"

namespace Funciones {

// Answers of the reporter.
inline constexpr qint16 kRespuesta_Registro_Usado = 1;        // 3260
inline constexpr qint16 kRespuesta_Registro_Agregado = 2;     // 3022
inline constexpr qint16 kRespuesta_Registro_Eliminado = 3;    // 3167
inline constexpr qint16 kRespuesta_Conexion_Perdida = 4;      // 3146: the server connection lost under an operation
inline constexpr qint16 kRespuesta_Registro_Cambiado = 5;     // 3197
inline constexpr qint16 kRespuesta_Resultado_Incierto = 6;    // 3155: a save whose outcome the server could not tell
inline constexpr qint16 kRespuesta_Sin_Memoria_Imagen = 150;  // 480
inline constexpr qint16 kRespuesta_Error_Inesperado = 10000;  // any other
inline constexpr qint16 kRespuesta_Terminar = 100;            // an answer from here on ends the program

// Shows the error's message (critical icon, OK only, the program's title)
// and answers what the caller does next: 3260 → 1, 3022 → 2, 3167 → 3,
// 3197 (another user changed the row since it was read) → 5, 480 → 150,
// each with its own message; 3146 (an operation the database
// server did not finish because the connection was lost under it, and is
// back) → 4 and 3155 (a save cut short by a lost connection that may or
// may not be stored) → 6, each with the error's own description, so that
// the program goes on where the user was; any other error shows "Número de
// error: " number " -- " description " -- Se detendrá el Programa - Llame al
// soporte técnico", logs operation 20000 ("Error Nro. " number ": "
// description " Ocurrido en " source, cut to 50 characters by the log) for
// the current entity, producer and farm, and answers 10000. Numbers beyond
// 16 bits are reported as they are, as unexpected errors. An empty
// description is the runtime's own for the number; an empty source is the
// program's name. 3028 (the database server shows another certificate than
// the one recorded for it) and 3029 (the server no longer admits this PC)
// are no unexpected errors: each shows its own description, that the
// program will close, and answers 10000 without the log's row. In work the
// user did not start (dao::UnaskedWork) an error of the network (3146, 3155,
// 3043) shows nothing and answers 4 (3155: 6).
qint16 Informar_Error(int numero, const QString& descripcion = {}, const QString& origen = {});
qint16 Informar_Error(const vb::RuntimeError& error);

// Ends the program in order: an open transaction of the working database is
// rolled back, both databases are closed, the settings store is written out,
// and the process ends at once (no window's unload runs). Every routine that
// ends the program goes through here.
[[noreturn]] void Terminar_Programa(int codigoSalida = 0);

// Run by Terminar_Programa with exit code 0 (an end the user or the program
// chose, not an error's), before the databases close: the session marks
// there that it ended on purpose. Empty: nothing. Returns the previous one.
std::function<void()> Fijar_Fin_Deliberado(std::function<void()> marcar);

// Replaces what Terminar_Programa does (tests throw an exception of their
// own to see the program end); an empty one restores the ending in order.
// When the replacement returns, the program ends in order all the same.
// Returns the previous one.
using Manejador_Terminar = std::function<void(int codigoSalida)>;
Manejador_Terminar Fijar_Manejador_Terminar(Manejador_Terminar manejador);

// Stored values another program damaged (text in a number field, a number
// beyond its field's range, an impossible date: dao::DamagedValue) are read
// as Null, or as their field's default, and the program goes on. Each table
// and field a session reads damaged is reported once, after the event that
// read it: one message naming every table and field read damaged since the
// last one (never one per row), and a row per field in the operations log
// (Cod_Operacion::Dato_Danado) for the current entity and producer.
// Vigilar_Datos_Danados sets the database layer's handler and lets every
// field be reported again (a new session starts).
void Vigilar_Datos_Danados();
// Reports a damaged value of `campo` in `tabla` unless the session did so
// already for that table and field; the report comes when the event loop
// next runs, with the others read by then.
void Informar_Dato_Danado(const QString& tabla, const QString& campo);

// How long the convention waits before trying a failed step again. A step
// that meets a file locked by another user has already waited the
// database's busy timeout before failing.
inline int Espera_Reintento_Ms = 20;

// The retry convention for one call of a routine: create one at the start of
// the call and run each database step through it.
class Reintentos {
 public:
  // Runs `paso`. A run-time error is counted; the first and second error of
  // the call are waited out (Espera_Reintento_Ms) and the step is run again;
  // from the third on the error goes to Informar_Error; 3197 goes there at
  // once (run again, the step would write over the other user's change),
  // and so does 3155 (the step's write may be stored already: run again,
  // it could be stored twice). 3146 is tried again: what it cut short was
  // undone. A step during which the user gave up a wait on the network
  // ("Cancelar", dao::UserCancels) is never run again: its error goes to
  // Informar_Error at once, whatever its number, and Cancelado() holds; so
  // does an error of the network in work the user did not start
  // (dao::UnaskedWork), which tried again would wait on the network again.
  // True when the step
  // went through; false when the caller is to abandon (an answer below 100,
  // kept in Respuesta()). An answer of 100 or more ends the program
  // (Terminar_Programa). Errors that are not run-time errors pass through.
  bool Ejecutar(const std::function<void()>& paso);

  // Errors counted in this call, and the reporter's last answer (0 while it
  // was not called).
  int Errores() const { return errores_; }
  qint16 Respuesta() const { return respuesta_; }
  // Whether the user gave up a step of this call: a routine that starts a
  // step over after abandoning it does not, once this holds.
  bool Cancelado() const { return cancelado_; }

 private:
  int errores_ = 0;
  bool cancelado_ = false;
  qint16 respuesta_ = 0;
};

}  // namespace Funciones
