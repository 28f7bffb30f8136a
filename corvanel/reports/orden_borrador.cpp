/*
 * Replaces a farm's stored animal order as a whole: the delete and the inserts share one
 * transaction, and an empty list just leaves the farm without rows.
 */
#include "corvanel/reports/orden_borrador.h"

#include "common/dao/database.h"
#include "common/dao/transaction.h"
#include "common/util/cl_funciones.h"

namespace Orden_Borrador {

void Guardar(dao::Database& base, qint32 nEntidad, qint32 nProductor, qint32 nTambo, const QStringList& rps) {
  dao::RunInTransaction(base, [&] {
    base.Execute(QStringLiteral("DELETE FROM Borradores_Tambo WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
                 {nEntidad, nProductor, nTambo});
    qint32 fila = 0;
    for (const QString& rp : rps) {
      // Ends the list instead of skipping the entry: of three with an unacceptable second one, the
      // first alone is stored, as Fila 0.
      if (!CL_Funciones::RP_Valido(rp)) break;
      base.Execute(QStringLiteral("INSERT INTO Borradores_Tambo (N_Entidad, N_Productor, N_Tambo, Fila, RP) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {nEntidad, nProductor, nTambo, fila, rp});
      ++fila;
    }
  });
}

}  // namespace Orden_Borrador
