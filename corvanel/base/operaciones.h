#pragma once
// The operations log: table Operaciones of the working database keeps who
// changed what and when, the start and end of each session and every
// unexpected error. A writer fills a COperacion and hands it to
// CL_Rutinas::Registrar_Operacion, which adds the date, the time and the
// user's name; a failed write never disturbs the operation being logged.

#include <QString>
#include <QtGlobal>

#include "common/dao/recordset.h"

// One entry of the log, as its writer fills it; a new one holds 0 and empty
// texts.
class COperacion {
 public:
  qint16 N_Entidad = 0;
  qint16 N_Productor = 0;
  qint16 N_Tambo = 0;
  qint16 N_Control = 0;
  QString RP;
  qint16 Cod_Oper = 0;
  QString Desc_Oper;
};

// The name of the user running the program (at most 30 characters), or
// "Desconocido"; set at every session load by frmMenu::Leer_Usuario_Windows.
inline QString Usuario_Windows;

// Every row of the log, oldest first ("SELECT * FROM Operaciones Order By
// Nro_Operacion" on Base_Datos), open from the session load until the
// working database is closed; new entries are added through it.
inline dao::Recordset Rs_Operaciones;

// Operation codes. Codes 11 to 50 come in threes of addition, deletion and
// change of one kind of thing (with the exceptions their names show).
namespace Cod_Operacion {
inline constexpr qint16 Alta_Entidad = 11;
inline constexpr qint16 Baja_Entidad = 12;
inline constexpr qint16 Modificacion_Entidad = 13;
inline constexpr qint16 Alta_Productor = 14;
inline constexpr qint16 Baja_Productor = 15;
inline constexpr qint16 Modificacion_Productor = 16;
inline constexpr qint16 Alta_Tambo = 17;
inline constexpr qint16 Baja_Tambo = 18;
inline constexpr qint16 Modificacion_Tambo = 19;
inline constexpr qint16 Alta_Inspector = 20;
// An inspector or laboratory technician deleted, or a technician hidden.
inline constexpr qint16 Baja_Personal = 21;
inline constexpr qint16 Modificacion_Inspector = 22;
inline constexpr qint16 Alta_Circuito = 23;
inline constexpr qint16 Baja_Circuito = 24;
inline constexpr qint16 Modificacion_Circuito = 25;
inline constexpr qint16 Alta_Responsable = 26;
inline constexpr qint16 Baja_Responsable = 27;
inline constexpr qint16 Modificacion_Responsable = 28;
inline constexpr qint16 Alta_Codigo = 29;
inline constexpr qint16 Baja_Codigo = 30;
inline constexpr qint16 Modificacion_Codigo = 31;
inline constexpr qint16 Ocultar_Codigo_Tambo = 32;        // hidden on the current farm, or shown again
inline constexpr qint16 Modificacion_Configuracion = 33;  // one row per general setting
inline constexpr qint16 Modificacion_Parametros_Predeterminados = 34;
inline constexpr qint16 Ocultar_Codigo_Todos = 35;  // shown or hidden on every farm
inline constexpr qint16 Alta_Animal = 36;
inline constexpr qint16 Baja_Animal = 37;
inline constexpr qint16 Modificacion_Animal = 38;
inline constexpr qint16 Alta_Compra_Semen = 39;
inline constexpr qint16 Anulacion_Compra_Semen = 40;
inline constexpr qint16 Modificacion_Compra_Semen = 41;
inline constexpr qint16 Alta_Termo = 42;
inline constexpr qint16 Baja_Termo = 43;
inline constexpr qint16 Modificacion_Termo = 44;
inline constexpr qint16 Alta_Inseminador = 45;
inline constexpr qint16 Baja_Inseminador = 46;
inline constexpr qint16 Modificacion_Inseminador = 47;
inline constexpr qint16 Alta_Toro_Servicio_Natural = 48;
inline constexpr qint16 Baja_Toro_Servicio_Natural = 49;
inline constexpr qint16 Modificacion_Toro_Servicio_Natural = 50;
inline constexpr qint16 Inicio_Sesion = 200;
inline constexpr qint16 Fin_Sesion = 201;
inline constexpr qint16 Sesion_Anterior_Inconclusa = 202;
// A stored value another program damaged was met (the first of the session).
inline constexpr qint16 Dato_Danado = 203;
inline constexpr qint16 Error_Inesperado = 20000;
}  // namespace Cod_Operacion

namespace CL_Rutinas {

// Opens Rs_Operaciones on Base_Datos (replacing the one held). Errors go to
// the caller.
void Abrir_Operaciones();

// Appends one row to the log through Rs_Operaciones: the record's numbers,
// its RP when not empty, today's date, the time, Usuario_Windows, the code
// and the first 50 characters of the description. Never raises: a row that
// cannot be written (the log not open, a lock, a value the column refuses)
// is left out or lacks the values that failed, and the caller goes on.
void Registrar_Operacion(const COperacion& operacion);
// The same for an entry of the current entity and producer (farm 0, no
// control, no RP).
void Registrar_Operacion_Productor(qint16 Cod_Oper, const QString& Desc_Oper);

}  // namespace CL_Rutinas
