#pragma once
// The event cache: every event of the current farm in memory, grouped per
// animal in date order, so that the entry windows, the animal list, the
// animal card and production entry read an animal's history without a
// query.
//
// It is filled in two steps. CL_Rutinas::Abrir_Animales recreates one
// Animal_En_Memoria per animal of the farm, in RP order, with the animal's
// own fields (Recrear_Animales_En_Memoria); then CL_Rutinas::Abrir_Eventos
// has Cargar_Eventos_En_Memoria read Rs_Eventos once and give each animal
// its events, directly or, from 400 events on, behind the load window
// frmAviso_Carga. Readers make an animal current with
// Posicionar_Animal_En_Memoria and read Animales_En_Memoria at
// Indice_Animal_En_Memoria.
//
// RPs are compared exactly (case and every character).

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

#include "common/dao/recordset.h"
#include "common/platform/vb_date.h"

// A calf's RP as the cache keeps it: exactly 5 characters, the RP cut or
// padded with blanks; NUL characters when no calf was recorded.
using RP_Cria_En_Memoria = std::array<QChar, 5>;
QString Texto_RP_Cria(const RP_Cria_En_Memoria& rp);

// One event of an animal, copied from its Eventos row. A new one holds 0 in
// every number, False and NUL calf texts.
struct Evento_En_Memoria {
  vb::Date Fecha_Evento;
  qint16 Cod_Evento = 0;
  qint16 Codigo1 = 0;
  qint16 Codigo2 = 0;
  qint16 Codigo3 = 0;
  qint16 Codigo4 = 0;
  qint16 Codigo5 = 0;
  // A herd-book number above 0, a natural-service bull at -2 and below,
  // -1 or 0 when none was recorded.
  qint32 HBA_Toro = 0;
  qint16 N_Responsable = 0;
  qint16 Codigo_Comentario = 0;
  RP_Cria_En_Memoria RP_Cria{};
  RP_Cria_En_Memoria RP_Cria_2{};
  qint16 N_Partos = 0;  // the registration event (code 100): calvings before it
  bool IniciaNuevaLactancia = false;
  qint32 N_Inseminador = 0;
  qint32 N_Evento = 0;
};

// One animal of the current farm.
struct Animal_En_Memoria {
  QString RP;
  vb::Date Fecha_Nacimiento;  // the zero date when none was recorded
  QString Origen;             // the description of its origin; "" when none
  qint32 Cantidad_Eventos = 0;
  bool Alta_Por_Parto = false;             // registered by a calving event of the farm
  std::vector<Evento_En_Memoria> Eventos;  // in date, then event code order
};

// The animals, element i the animal at position i of Rs_Animales (RP order),
// plus one empty element at the end.
inline std::vector<Animal_En_Memoria> Animales_En_Memoria(1);
inline qint32 Cantidad_Animales_En_Memoria = 0;
inline qint32 Indice_Animal_En_Memoria = 0;  // the current animal
inline QString RP_Animal_En_Memoria;         // the RP the last positioning found
// Counts the changes of the cache (each emptying, rebuilding of the animal
// records and load of events, whole or of some animals): what was made from
// it stands as the cache does while the count stays.
inline quint64 Version_Memoria = 0;
// Set while the load runs behind the load window: the load then lets the
// window's timers run as it goes.
inline bool Carga_Con_Aviso = false;

namespace CL_Rutinas {

// Recreates the animal records from every row of `animales` (the current
// farm's Animales rows): RP, birth date, origin description
// (CL_Funciones::Descripcion_Origen of Cod_Origen above 0) and whether the
// animal came from a calving (N_Evento_Alta above -1); no events. The
// current animal becomes the first.
void Recrear_Animales_En_Memoria(dao::Recordset& animales);
// Whether the animal records hold what Recrear_Animales_En_Memoria would
// make of `animales` now: the same animals in the same order, with the same
// fields (their events aside).
bool Animales_En_Memoria_Como(dao::Recordset& animales);
// Empties the cache (no animal).
void Vaciar_Animales_En_Memoria();

// Reads Rs_Eventos (the current farm's events by RP, date and event code)
// from its first row to its end and gives each cached animal the rows of
// its RP as its events; rows whose RP no cached animal bears are left out.
// Then rebuilds the animal list (Armar_Listado_Animales). No error
// handling: an error leaves the cache filled up to the failing row.
void Cargar_Eventos_En_Memoria();
// The same from `eventos`, rows of Eventos in that order: the animals that
// get rows from it get those as their events, the others keep theirs.
void Cargar_Eventos_En_Memoria(dao::Recordset& eventos);

// Makes the cached animal with that RP current, searching in a circle from
// the current one; when none has it, everything stays as it was.
void Posicionar_Animal_En_Memoria(const QString& RP);
// The same, giving the animal found; nullptr when no cached animal bears the RP.
Animal_En_Memoria* Animal_Posicionado(const QString& RP);

// Keeps the cache's current animal while it lives: code that only reads
// other animals (a list of the farm's animals) puts it back when done.
class Conservar_Animal_En_Memoria {
 public:
  Conservar_Animal_En_Memoria() : indice_(Indice_Animal_En_Memoria), rp_(RP_Animal_En_Memoria) {}
  ~Conservar_Animal_En_Memoria() {
    Indice_Animal_En_Memoria = indice_;
    RP_Animal_En_Memoria = rp_;
  }
  Conservar_Animal_En_Memoria(const Conservar_Animal_En_Memoria&) = delete;
  Conservar_Animal_En_Memoria& operator=(const Conservar_Animal_En_Memoria&) = delete;

 private:
  qint32 indice_;
  QString rp_;
};

}  // namespace CL_Rutinas
