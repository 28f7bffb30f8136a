#pragma once
// The save of the manual animal entry window, without the window: the
// checks and questions that may stop it, the normalising of breed,
// category and section, and the rows it writes (Animales, the registration
// event, Produccion_Inicio, the origin, the operations log) in one
// transaction. The window copies its boxes into a Ficha_Animal, runs the
// save and puts back what the save changed on the screen.

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

#include "common/dao/recordset.h"
#include "common/platform/vb_date.h"
#include "corvanel/base/fila_mostrada.h"

namespace guardar_animal {

inline constexpr int kLactaciones = 15;

// What the window shows when the save starts; "Ver_" members say whether a
// box is shown.
struct Ficha_Animal {
  bool Modificando = false;
  QString RP;
  std::optional<vb::Date> Fecha_Nacimiento;  // none while the box shows its empty mask
  bool Fecha_Estimada = false;
  int Raza = -1;
  int Categoria = -1;
  int Seccion = -1;
  bool Ver_Raza = true;
  bool Ver_Categoria = true;
  bool Ver_Seccion = true;
  bool Ver_RC = true;
  bool Ver_Nombre = true;
  bool Ver_RC_Madre = true;
  bool Ver_HBA_Padre = true;
  bool Ver_N_Partos = false;
  bool Ver_Produccion = false;
  QString RC;
  bool RC_Modi = false;
  QString HBA;
  QString Nombre;
  QString RC_Madre;
  QString HBA_Madre;
  QString RP_Madre;
  QString HBA_Padre;
  QString RP_Padre;
  QString Origen;
  QString N_Partos;
  std::array<QString, kLactaciones> Leche;
  std::array<QString, kLactaciones> Grasa;
  std::array<QString, kLactaciones> Proteinas;
  qint32 Partos_Posteriores = 0;
  // Settings of the entry (frmCCMA).
  bool Produccion = false;      // initial production asked
  bool Prod_Lactancia = true;   // per lactation; else lifetime
  // Modifying: the stored fields the save writes, as the window read them
  // (Leer_Guardado); empty when not known.
  fila_mostrada::Fila Leido;
};

// The fields of the current row of `rs` (a result set over Animales) that
// the save of a modified animal writes, and its RP, with the row's identity:
// the save finds the animal by that identity and its other rows by that RP
// as stored.
fila_mostrada::Fila Leer_Guardado(const dao::Recordset& rs);

// The caution questions' state of the window.
struct Avisos {
  bool Avisar_Faltantes = false;
  int Ignorados = 0;
  int Atendidos = 0;
  bool Raza_Ignorada = false;
  bool Categoria_Ignorada = false;
  bool RC_Ignorado = false;
  bool Nombre_Ignorado = false;
  bool RC_Madre_Ignorado = false;
  bool HBA_Padre_Ignorado = false;
};

// Where a stopped save puts the focus: a box by its name, and its row for
// the production boxes ("Leche", "Grasa", "txtProteinas").
struct Parada {
  QString Campo;
  int Indice = -1;
};

// The calvings at registration (the box less those recorded since).
qint32 Partos_Al_Registro(const Ficha_Animal& f);

// A refusal of the calvings box the save cannot store: a number between 1
// and Partos_Posteriores - 1 (below the calvings already recorded), or
// above 15. Empty when the number is acceptable.
QString Error_Partos(const Ficha_Animal& f);

// The checks and questions, in order. `ofrecer` runs after each caution
// question answered "Sí" (it may clear Avisar_Faltantes). Nothing when all
// passed; the database is never written. Reads the stored animal from the
// current row of Rs_Animales when modifying.
std::optional<Parada> Verificar(const Ficha_Animal& f, Avisos& a, const std::function<void(Avisos&)>& ofrecer);

// Breed, category and section as they are stored.
void Normalizar(Ficha_Animal& f);

// What the writes leave for the window.
struct Resultado {
  bool Guardado = false;   // committed
  // Not saved because another user changed the animal since the window
  // read it (error 3197, after its message): Rs_Animales is on the animal
  // again, to be shown as it is stored now.
  bool Leer_De_Nuevo = false;
  QString RP_Siguiente;    // the proposal for the next animal (auto-increment)
};

// The writes, all in one transaction, the operation logged in it; the
// backup count follows the commit. A modified animal is written only while
// its stored fields are still as the window read them (f.Leido): 3197
// when another user changed them, 3167 when the animal is gone. A write that still fails after the
// retries is reported once and rolled back: the animals, their events and
// the origins are opened again (Rs_Animales on the animal when modifying)
// and Guardado is False. Empty production boxes of the rows written become
// "0" in `f`. With `autoincremento`, RP_Siguiente is the next free RP of
// the farm.
Resultado Escribir(Ficha_Animal& f, bool autoincremento);

// The next RP after `rp` that no animal of the farm has; empty when it
// would not fit in an RP (5 characters).
QString Proximo_RP(const QString& rp);

// How the backup count of a saved animal reaches the backup reminder.
inline std::function<void(int tipo)> Gancho_Contar_Operacion_Backup;

}  // namespace guardar_animal
