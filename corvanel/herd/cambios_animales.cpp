/*
 * Deletes and renumbers stored animals of the current farm, together with the references other
 * rows hold to them. The three commands at the end ask the user and then hand the work to
 * Borrar_Animal or Renumerar_Animal, which write inside one transaction. A failure raised inside
 * it leaves by exception, so the backup count and the data tree are touched only after a commit.
 * Statements take their farm from the current-farm globals, which must therefore already point at
 * the animal's farm.
 */
#include "corvanel/herd/cambios_animales.h"

#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/model/objeto_datos.h"

namespace cambios_animales {

namespace {

// Closes a WHERE that ends in AND, hence the leading space. Its three placeholders come last in
// the statement, where Con_Tambo puts the farm's values.
const QString kDel_Tambo = QStringLiteral(" N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?");
const QString kPendiente = QStringLiteral("??");

// Placeholders are filled by position, so `valores` must follow the order of the statement's own
// question marks: the UPDATEs list the new value before the one searched for.
QVariantList Con_Tambo(const QVariantList& valores) { return valores + conjuntos::EPT(); }

// The animal's stored row: its origin (0 when none) and how it was registered.
struct Animal_Guardado {
  qint32 Cod_Origen = 0;
  bool AltaPorNacimiento = false;
  qint32 N_Evento_Alta = -1;
};

Animal_Guardado Leer_Animal(const QString& RP) {
  dao::Recordset rs = conjuntos::Abrir(
      QStringLiteral("SELECT Cod_Origen, AltaPorNacimiento, N_Evento_Alta FROM Animales WHERE RP = ? AND") + kDel_Tambo,
      Con_Tambo({RP}));
  // An animal that is gone raises here, so inside Borrar_Animal nothing has been written yet.
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  Animal_Guardado a;
  a.Cod_Origen = CL_Rutinas::Campo_Long(rs.Fields(QStringLiteral("Cod_Origen")));
  a.AltaPorNacimiento = CL_Rutinas::Campo_Booleano(rs.Fields(QStringLiteral("AltaPorNacimiento")));
  a.N_Evento_Alta = CL_Rutinas::Campo_Long(rs.Fields(QStringLiteral("N_Evento_Alta")));
  return a;
}

// Every calf field of the farm's events naming `RP` gets `nuevo`.
void Cambiar_Crias(const QString& RP, const QString& nuevo) {
  // An event can name a calf in either column, so both are updated. The column name comes from
  // this fixed list, while the RPs are bound as values.
  for (const char* campo : {"RP_Cria", "RP_Cria_2"})
    Base_Datos.Execute(QStringLiteral("UPDATE Eventos SET %1 = ? WHERE %1 = ? COLLATE NOCASE AND").arg(campo) + kDel_Tambo,
                       Con_Tambo({nuevo, RP}));
}

// After a committed change: the backup reminder and the data tree.
void Despues_Del_Cambio() {
  CL_Rutinas::Contar_Operacion_Backup(1);
  // The tree may not exist yet, in which case there is nothing to discard.
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
}

// A database refusal of a keyboard command: its message, nothing changed.
bool Informar(const vb::RuntimeError& error) {
  vb::MsgBox(error.Description(), vb::vbCritical);
  return false;
}

}  // namespace

bool Falta_Evento_Alta(const QString& RP) {
  const Animal_Guardado a = Leer_Animal(RP);
  // Only an animal registered by birth has a calving event to look for; for others the stored
  // event number is not consulted.
  if (!a.AltaPorNacimiento) return false;
  return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE N_Evento = ? AND") + kDel_Tambo,
                           Con_Tambo({a.N_Evento_Alta}))
             .toInt() == 0;
}

void Borrar_Animal(const QString& RP, bool registrar) {
  dao::RunInTransaction(Base_Datos, [&] {
    // The origin is read first because it is known only from the row about to be deleted.
    const Animal_Guardado a = Leer_Animal(RP);
    Cambiar_Crias(RP, kPendiente);
    // No row deleted means the animal vanished meanwhile; raising undoes the calf fields already
    // changed.
    if (Base_Datos.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = ? AND") + kDel_Tambo, Con_Tambo({RP})) == 0)
      vb::Raise(vb::err::RecordDeleted);
    // Runs after the delete, since until then the animal itself would still count as a user of its
    // origin.
    CL_Rutinas::Eliminar_Origen_Sin_Uso(a.Cod_Origen);
    // Logged inside the transaction, so a failed log entry also takes back the deletion.
    if (registrar) {
      COperacion op;
      op.N_Entidad = static_cast<qint16>(N_Entidad_Corriente);
      op.N_Productor = static_cast<qint16>(N_Productor_Corriente);
      op.N_Tambo = static_cast<qint16>(N_Tambo_Corriente);
      op.RP = RP;
      op.Cod_Oper = Cod_Operacion::Baja_Animal;
      CL_Rutinas::Registrar_Operacion(op);
    }
  });
  Despues_Del_Cambio();
}

bool RP_De_Otro_Animal(const QString& actual, const QString& nuevo) {
  // The animal's own RP in another case, such as "a12" for "A12", is no clash.
  if (actual.compare(nuevo, Qt::CaseInsensitive) == 0) return false;
  return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE RP = ? COLLATE NOCASE AND") + kDel_Tambo,
                           Con_Tambo({nuevo}))
             .toInt() > 0;
}

void Renumerar_Animal(const QString& anterior, const QString& nuevo) {
  dao::RunInTransaction(Base_Datos, [&] {
    // Cambiar_RP has already asked this for its message; asking again here protects the key for
    // other callers and against a change made in between.
    if (RP_De_Otro_Animal(anterior, nuevo)) vb::Raise(vb::err::DuplicateKey);
    if (Base_Datos.Execute(QStringLiteral("UPDATE Animales SET RP = ? WHERE RP = ? AND") + kDel_Tambo,
                           Con_Tambo({nuevo, anterior})) == 0)
      vb::Raise(vb::err::RecordDeleted);
    Cambiar_Crias(anterior, nuevo);
    // Offspring name their dam by RP as plain text, so they must follow in the same transaction or
    // they would point to an RP that no longer exists.
    Base_Datos.Execute(QStringLiteral("UPDATE Animales SET RP_Madre = ? WHERE RP_Madre = ? COLLATE NOCASE AND") + kDel_Tambo,
                       Con_Tambo({nuevo, anterior}));
  });
  Despues_Del_Cambio();
}

bool Eliminar_Animal(const QString& RP) {
  if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar el animal ") + RP + QStringLiteral("?"),
                 vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2) == vb::vbNo)
    return false;
  // The missing event is only reported, and the deletion goes ahead. The check reads the animal's
  // row, so it has to come before Borrar_Animal. Errors of either call pass to the caller, unlike
  // in the two commands below.
  if (Falta_Evento_Alta(RP)) vb::MsgBox(QStringLiteral("No se encuentra el evento de alta"), vb::vbExclamation);
  Borrar_Animal(RP, true);
  return true;
}

bool Eliminar_Animal_Con_Historia(const QString& RP) {
  if (vb::MsgBox(QStringLiteral("¿Realmente desea eliminar el animal ") + RP +
                     QStringLiteral(" y sus eventos y producción cargada?"),
                 vb::vbYesNo | vb::vbDefaultButton2) == vb::vbNo)
    return false;
  try {
    Borrar_Animal(RP, false);
  } catch (const vb::RuntimeError& e) {
    return Informar(e);
  }
  vb::MsgBox(QStringLiteral("Se ha eliminado ") + RP + QStringLiteral(", sus eventos y producción"));
  return true;
}

bool Cambiar_RP(const QString& RP, QString& nuevo) {
  // Cleared before the first question, so each answer of false leaves it empty.
  nuevo.clear();
  if (vb::MsgBox(QStringLiteral("¿Desea cambiar el RP del animal ") + RP + QStringLiteral("?"),
                 vb::vbYesNo | vb::vbDefaultButton2) == vb::vbNo)
    return false;
  // The RP is put in upper case before it is checked, compared and stored.
  const QString respuesta = vb::InputBox(QStringLiteral("Ingrese el nuevo RP"), QStringLiteral("Cambio de RP")).toUpper();
  if (!CL_Funciones::RP_Valido(respuesta)) {
    vb::MsgBox(respuesta.isEmpty() ? QStringLiteral("Acción cancelada")
                                   : QStringLiteral("No ingresó un RP válido, no se ha hecho nada"));
    return false;
  }
  // Covers the lookup as well as the change; a duplicate that appears between the two ends in
  // Informar.
  try {
    if (RP_De_Otro_Animal(RP, respuesta)) {
      vb::MsgBox(QStringLiteral("Ya existe un animal con el RP ") + respuesta + QStringLiteral(", no se ha hecho nada"),
                 vb::vbExclamation);
      return false;
    }
    Renumerar_Animal(RP, respuesta);
  } catch (const vb::RuntimeError& e) {
    return Informar(e);
  }
  nuevo = respuesta;
  vb::MsgBox(QStringLiteral("Se ha cambiado el RP ") + RP + QStringLiteral(" por ") + respuesta);
  return true;
}

}  // namespace cambios_animales
