#pragma once
// An animal's reproductive and lactation state, computed from its cached
// events (eventos_en_memoria.h) as of today's date: calvings, sale or death,
// whether it is in milk and for how many days, services since the last
// lactation start, the last palpation diagnosis, days of gestation and the
// intervals from the last lactation start to the first heat, the first
// service and conception.
//
// The results go into the process-wide state variables below, which the
// entry windows read after the computation; every computation starts them
// from their reset values. Day differences are whole days, rounded half to
// even, held in 16-bit integers (a difference beyond them raises 6).
//
// An RP the cache does not hold is computed as an animal without events and
// of unknown age: every variable keeps its reset value.

#include <QString>
#include <QtGlobal>

#include "common/platform/vb_date.h"

// Reset values in brackets.
inline qint16 Partos_Animal = 0;              // calvings (0)
inline bool Vendida_O_Muerta_Animal = false;  // a sale (9) or death (16) event (False)
inline bool Hay_Ultimo_Parto_Animal = false;  // some event starts a lactation (False)
inline vb::Date Fecha_Ultimo_Parto_Animal;    // the last lactation start (zero date)
// 1 in milk, 0 not, -1 undetermined: no cached event and 450 days old or more (-1).
inline qint16 En_Lactancia_Animal = -1;
inline qint16 Dias_Lactancia_Animal = -1;       // days in milk; -1 unknown, -2 dried off (-1)
inline qint16 Servicios_Animal = 0;             // services since the last lactation start (0)
inline vb::Date Fecha_Ultimo_Servicio_Animal;   // the last of them (zero date)
inline qint32 Toro_Ultimo_Servicio_Animal = 0;  // its bull (0)
// The last palpation diagnosis since the last lactation start: a code 1 to 5
// of code table 1 (4 and 5 are pregnant), -1 after an abortion (0).
inline qint16 Tacto_Animal = 0;
inline qint16 Dias_Gestacion_Animal = -1;  // days since the last service when pregnant (-1)
inline qint16 IPP_Animal = -1;             // previous to last lactation start; -2 with only one (-1)
inline qint16 IPPs_Animal = -1;            // last lactation start to the first service; -2 without one (-1)
inline qint16 IPPc_Animal = -1;            // to the first heat or service; -2 when not computed (-1)
inline qint16 IPC_Animal = -1;             // to the last service, when pregnant (-1)

// The status panel of an animal's event list: each field a whole caption.
struct Textos_Estado_Animal {
  QString Partos;
  QString Ultimo_Parto;
  QString Dias_Lactancia;
  QString En_Lactancia;
  QString IPP;
  QString IPPs;
  QString IPPc;
  QString IPC;
  QString Servicios;
  QString Ultimo_Servicio;
  QString Descartado;
  QString Dias_Gestacion;
  QString Tacto;
  QString Toro;
  QString Parto_Probable;
};

namespace CL_Rutinas {

// Positions the cache on the RP and sets every state variable. An empty RP
// becomes, in the caller's variable too, the RP of the current row of
// Rs_Animales (3021 without one).
void Calcular_Estado_Animal_En_Memoria(QString& RP);
// The same as of `hoy` (a list of every animal takes today once).
void Calcular_Estado_Animal_En_Memoria(QString& RP, const vb::Date& hoy);

}  // namespace CL_Rutinas

namespace CL_Funciones {

// The RP the routines of an animal work on: an empty one becomes, in the
// caller's variable too, the RP of the current row of Rs_Animales (3021
// without one).
void Completar_RP(QString& RP);

// The state of the animal at the current row of Rs_Animales, as panel texts.
// The diagnosis is described from code table 1 of Tablas_Codigos (3451 when
// the catalogue lacks the table; empty for a code the table lacks).
Textos_Estado_Animal Resumen_Estado_Animal();

// Whether the cached animal has a sale or death event: the first one in date
// order sets `Tipo` to 1 (sale) or 2 (death); 0 and False when it has none
// or is not cached. An empty RP is replaced as above.
bool Tiene_Muerte_O_Venta_En_Memoria(QString& RP, qint32& Tipo);

}  // namespace CL_Funciones
