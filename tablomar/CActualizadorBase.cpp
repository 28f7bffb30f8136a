#include "tablomar/CActualizadorBase.h"

#include "common/dao/database.h"

// The comparison itself is not written yet: the structure is taken as in
// line, and the counters of the last run stay.
bool CActualizadorBase::Actualizar(dao::Database& referencia, dao::Database& destino) {
  return true;
}
