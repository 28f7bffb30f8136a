#pragma once
// Rules read from one animal's stored events (the working database, not the
// event cache): whether a calving or an abortion starts a new lactation, how
// many calves of a calving get an RP of their own, the service that led to a
// calving (its bull is the calves' sire), and whether the animal left the
// herd by sale or death.
//
// Dates enter comparisons with a search bound and differences as their day
// numbers (rounded half to even); an event lies before day D when its date
// is earlier than D. Database errors go to the caller.

#include <QString>
#include <QtGlobal>

#include "common/platform/vb_date.h"

namespace CL_Funciones {

// Whether the event `Cod_Evento` of `Fecha` starts a new lactation: a calving
// always, an abortion when the service before it lies 152 days or more
// before it, or the lactation start before it 200 days or more; never any
// other event. `N_Evento` is the event's own row, left out of every search
// (0 for one not stored). The pending event (`Cod_Pendiente`,
// `Fecha_Pendiente`, `Lactancia_Pendiente`; -1, the zero date and False for
// none) is one the caller is about to store; it counts when its code is 0
// or more and its date is earlier than `Fecha`. Opens the animal's events
// into Rs_Eventos_Animal and leaves them open.
bool Inicia_Nueva_Lactancia(const QString& RP, qint32 Cod_Evento, const vb::Date& Fecha, qint32 N_Evento,
                            qint32 Cod_Pendiente, const vb::Date& Fecha_Pendiente, bool Lactancia_Pendiente);
// The same rule over the events of an animal of any farm.
bool Inicia_Nueva_Lactancia(qint32 N_Entidad, qint32 N_Productor, qint32 N_Tambo, const QString& RP,
                            qint32 Cod_Evento, const vb::Date& Fecha, qint32 N_Evento, qint32 Cod_Pendiente,
                            const vb::Date& Fecha_Pendiente, bool Lactancia_Pendiente);

// How many calves of a calving get an RP, from its calf sex (`Sexo`,
// Codigo1: 1 M, 2 H-H, 3 H-M, 4 M-M, 5 H) and calf state (`Estado`, Codigo3:
// 1 dead, 4 both dead, 5 one alive and one dead): 0, 1 or 2.
qint32 Cantidad_Crias_A_Registrar(qint32 Sexo, qint32 Estado);

// The bull (HBA_Toro) of the service that led to the calving of
// `Fecha_Parto`: the last service before it, when the days between lie
// strictly inside the current farm's gestation window (Minimo_Gestacion,
// Maximo_Gestacion of the current row of Rs_Tambos) and no other calving
// lies between them; 0 when none qualifies. `Fecha_Servicio` gets that
// service's date (the zero date when none qualifies) and `N_Evento_Servicio`
// its row. The two excluded rows are left out of the searches (0: none).
// Rs_Eventos_Animal is opened on the animal's events and released at the
// end, whatever happens.
qint32 Buscar_Servicio_Del_Parto(const QString& RP, const vb::Date& Fecha_Parto, vb::Date& Fecha_Servicio,
                                 qint32 N_Evento_Servicio_Excluido, qint32 N_Evento_Parto_Excluido,
                                 qint32& N_Evento_Servicio);

// Whether the animal of the current farm has a sale or death event: the
// earliest one (by date, then event code) sets `Tipo` to 1 for a sale, 2 for
// a death; 0 and False when it has neither. An empty RP becomes, in the
// caller's variable too, the RP of the current row of Rs_Animales.
bool Tiene_Muerte_O_Venta(QString& RP, qint32& Tipo);

}  // namespace CL_Funciones
