/*
 * Keeps the entry date of the animal at the current row of Rs_Animales in step with its history.
 * Adelantar_Fecha_Ingreso compares one date with the stored one; Recalcular_Fecha_Ingreso queries
 * test days and events and keeps the earliest candidate. Both write through Escribir_Fecha_Ingreso
 * and trust the caller to have put Rs_Animales on the right animal. Eliminar_Control does that
 * positioning itself, once for each RP that had production in the test day it deletes.
 */
#include "corvanel/herd/fecha_ingreso.h"

#include <QStringList>

#include "common/dao/database.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"

namespace {

constexpr int kAnimal_No_Encontrado = 345;

const QString kFecha_Ingreso = QStringLiteral("Fecha_Ingreso");

bool Vacio(const QVariant& valor) {
  return !valor.isValid() || vb::IsNull(valor);
}

// The bookmark step puts the current row on the record just written, so code that goes on reading
// Rs_Animales after a write still reads the same animal.
void Escribir_Fecha_Ingreso(const vb::Date& fecha) {
  Rs_Animales.Edit();
  Rs_Animales.SetValue(kFecha_Ingreso, QVariant::fromValue(fecha));
  Rs_Animales.Update();
  Rs_Animales.SetBookmark(Rs_Animales.LastModified());
}

// The first date the query gives for the current farm and the RP; nothing
// when it gives no row.
std::optional<vb::Date> Primera_Fecha(const QString& sql, const QString& RP) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      sql, dao::RecordsetType::Snapshot, {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, RP});
  std::optional<vb::Date> fecha;
  if (!rs.Eof()) fecha = CL_Rutinas::Campo_Fecha(rs.Value(0));
  rs.Close();
  return fecha;
}

// Keeps the earlier date in `candidato`: 10 March against 2 March becomes 2 March. A missing
// `fecha` changes nothing, and a missing `candidato` takes whatever `fecha` holds.
void Antes(std::optional<vb::Date>& candidato, const std::optional<vb::Date>& fecha) {
  if (fecha && (!candidato || *fecha < *candidato)) candidato = fecha;
}

// Puts Rs_Animales on the animal; 345 when it does not hold it.
void Buscar_Animal(const QString& RP) {
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP});
  if (Rs_Animales.NoMatch()) vb::Raise(kAnimal_No_Encontrado, QStringLiteral("No se encontró el animal"));
}

}  // namespace

namespace CL_Rutinas {

void Adelantar_Fecha_Ingreso(const vb::Date& Fecha) {
  const QVariant actual = Rs_Animales.Value(kFecha_Ingreso);
  if (Vacio(actual) || Campo_Fecha(actual) > Fecha) Escribir_Fecha_Ingreso(Fecha);
}

void Recalcular_Fecha_Ingreso(std::optional<vb::Date> Desde) {
  std::optional<vb::Date> candidato = Desde;
  // `Desde` replaces Fecha_Alta even when it is the later of the two. The stored entry date is not
  // a candidate, so the result can move later as well as earlier, as it must when a test day
  // disappears.
  if (!candidato) {
    const QVariant alta = Rs_Animales.Value(QStringLiteral("Fecha_Alta"));
    if (!Vacio(alta)) candidato = Campo_Fecha(alta);
  }
  const QString RP = Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  Antes(candidato,
        Primera_Fecha(QStringLiteral("SELECT Controles.Fecha_Control FROM Controles INNER JOIN Produccion "
                                     "ON Produccion.N_Entidad = Controles.N_Entidad "
                                     "AND Produccion.N_Productor = Controles.N_Productor "
                                     "AND Produccion.N_Tambo = Controles.N_Tambo "
                                     "AND Produccion.Fecha_Control = Controles.Fecha_Control "
                                     "WHERE Controles.N_Entidad = ? AND Controles.N_Productor = ? "
                                     "AND Controles.N_Tambo = ? AND Produccion.RP = ? "
                                     "ORDER BY Controles.Fecha_Control LIMIT 1"),
                      RP));
  Antes(candidato,
        Primera_Fecha(QStringLiteral("SELECT Fecha_Evento FROM Eventos WHERE N_Entidad = ? "
                                     "AND N_Productor = ? AND N_Tambo = ? AND RP = ? "
                                     "AND Cod_Evento <> 100 ORDER BY Fecha_Evento NULLS FIRST LIMIT 1"),
                      RP));
  if (!candidato) return;
  const QVariant actual = Rs_Animales.Value(kFecha_Ingreso);
  if (Vacio(actual) || Campo_Fecha(actual) != *candidato) Escribir_Fecha_Ingreso(*candidato);
}

void Eliminar_Control() {
  Abrir_Produccion_Control();
  // The RPs are copied out first because deleting the test day takes the production rows they are
  // read from.
  QStringList rps;
  if (Hay_Produccion_Control) {
    const int rp = Rs_Produccion_Control.FieldIndex(QStringLiteral("RP"));
    for (Rs_Produccion_Control.MoveFirst(); !Rs_Produccion_Control.Eof(); Rs_Produccion_Control.MoveNext())
      rps << Campo_Texto(Rs_Produccion_Control.Value(rp));
  }
  // Every animal is looked for before anything changes.
  for (const QString& RP : rps) Buscar_Animal(RP);

  // Only the call that opened the transaction commits it or rolls it back; inside a caller's
  // transaction an error just travels up, and the caller decides.
  const bool propia = !Base_Datos.InTransaction();
  if (propia) Base_Datos.BeginTrans();
  try {
    Rs_Controles.Delete();  // its production goes with it
    for (const QString& RP : rps) {
      // The recomputation works on the current row, so each animal is found again here; the first
      // pass left Rs_Animales on the last RP.
      Buscar_Animal(RP);
      Recalcular_Fecha_Ingreso();
    }
    if (propia) Base_Datos.CommitTrans();
  } catch (...) {
    if (propia && Base_Datos.InTransaction()) Base_Datos.Rollback();
    throw;
  }
}

}  // namespace CL_Rutinas
