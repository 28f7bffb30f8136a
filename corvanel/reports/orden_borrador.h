#pragma once
// The printed order of a farm draft's animals (table Borradores_Tambo), which
// the farm's production entry offers them in.

#include <QStringList>
#include <QtGlobal>

namespace dao {
class Database;
}

namespace Orden_Borrador {

// Replaces the farm's rows by the identifications given, in order, with
// `Fila` 0, 1, 2 …, up to the first one that is not an acceptable RP
// (CL_Funciones::RP_Valido; an empty one neither). All in one transaction:
// an error leaves the farm's earlier rows as they were, and goes on to the
// caller.
void Guardar(dao::Database& base, qint32 nEntidad, qint32 nProductor, qint32 nTambo, const QStringList& rps);

}  // namespace Orden_Borrador
