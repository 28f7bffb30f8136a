#pragma once
// The structure update engine: compares the reference database with the
// database to update and brings the latter's tables, fields, keys, indexes
// and relations in line, counting what it does in its control's counters
// and reporting progress through MMensajes.

#include "tablomar/DBUpdater.h"

namespace dao {
class Database;
}

class CActualizadorBase {
 public:
  // The updater whose settings the engine reads and whose counters it
  // writes; set for the time of one comparison.
  DBUpdater* Control = nullptr;

  // Brings `destino` in line with `referencia`, both open exclusively;
  // true when the structure was brought fully in line.
  bool Actualizar(dao::Database& referencia, dao::Database& destino);
};
