/*
 * Lists, names, stores and deletes the current producer's rows in Termos. The queries share one
 * WHERE tail, whose two values come from Productor and go before any tank number. Guardar and
 * Eliminar each put their changes and the log row in one transaction. They do not call Repetido or
 * Motivo_No_Eliminar themselves, so a caller that wants those rules kept must ask first.
 */
#include "corvanel/semen/termos_productor.h"

#include "common/dao/transaction.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/registry/personal.h"

namespace Termos_Productor {
namespace {

const QString kDelProductor = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ?");

QVariantList Productor() { return {N_Entidad_Corriente, N_Productor_Corriente}; }

// The queries passed in select the literal 1, so any value that is valid and not Null means a row
// was found. The SQL must end where a LIMIT clause may follow.
bool Hay_Fila(const QString& sql, const QVariantList& valores) {
  const QVariant v = Base_Datos.Scalar(sql + QStringLiteral(" LIMIT 1"), valores);
  return v.isValid() && !vb::IsNull(v);
}

}  // namespace

QString Nombre_Productor() {
  return CL_Rutinas::Campo_Texto(
      Base_Datos.Scalar(QStringLiteral("SELECT Nombre_Prod FROM Productores") + kDelProductor, Productor()));
}

std::vector<Registro::Entrada_Nombre> Entradas() {
  dao::Recordset rs =
      Base_Datos.OpenRecordset(QStringLiteral("SELECT N_Termo, Termo FROM Termos") + kDelProductor +
                                   QStringLiteral(" ORDER BY Termo COLLATE ES NULLS FIRST, N_Termo"),
                               dao::RecordsetType::Snapshot, Productor());
  std::vector<Registro::Entrada_Nombre> entradas;
  for (; !rs.Eof(); rs.MoveNext())
    entradas.push_back({CL_Rutinas::Campo_Long(rs.Value(0)), CL_Rutinas::Campo_Texto(rs.Value(1))});
  return entradas;
}

QString Nombre(qint32 N_Termo) {
  dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT Termo FROM Termos") + kDelProductor +
                                                   QStringLiteral(" AND N_Termo = ?"),
                                               dao::RecordsetType::Snapshot, Productor() << N_Termo);
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  return CL_Rutinas::Campo_Texto(rs.Value(0));
}

qint32 Numero_Libre() {
  const QVariant mayor = Base_Datos.Scalar(QStringLiteral("SELECT MAX(N_Termo) FROM Termos") + kDelProductor, Productor());
  // MAX over no rows is Null, which counts as 0 and gives 1. Tanks 1, 2 and 5 give 6: gaps are not
  // filled.
  return (mayor.isValid() && !vb::IsNull(mayor) ? mayor.toInt() : 0) + 1;
}

bool Repetido(const QString& nombre, std::optional<qint32> editado) {
  QString sql = QStringLiteral("SELECT 1 FROM Termos") + kDelProductor + QStringLiteral(" AND Termo = ? COLLATE ES");
  QVariantList valores = Productor() << nombre;
  if (editado) {
    // Leaves out the tank being edited, which would otherwise clash with its own stored name when
    // saved unchanged.
    sql += QStringLiteral(" AND N_Termo <> ?");
    valores << *editado;
  }
  return Hay_Fila(sql, valores);
}

qint32 Guardar(std::optional<qint32> editado, const QString& nombre, const std::function<void()>& comprobar) {
  qint32 numero = editado.value_or(0);
  dao::RunInTransaction(Base_Datos, [&] {
    if (editado) {
      if (comprobar) comprobar();
      // No row updated means the tank has gone; raising here leaves the transaction before the log
      // row is written.
      if (Base_Datos.Execute(QStringLiteral("UPDATE Termos SET Termo = ?") + kDelProductor + QStringLiteral(" AND N_Termo = ?"),
                             QVariantList{nombre} + Productor() + QVariantList{numero}) == 0)
        vb::Raise(vb::err::RecordDeleted);
    } else {
      // Taken inside the transaction, next to the INSERT that uses it. The limit of 32767 is the
      // largest qint16, the type in which the stock functions receive a tank number.
      numero = Numero_Libre();
      if (numero > kNumero_Maximo) throw Registro::Numero_Agotado();
      Base_Datos.Execute(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (?, ?, ?, ?)"),
                         Productor() << numero << nombre);
    }
    CL_Rutinas::Registrar_Operacion_Productor(editado ? Cod_Operacion::Modificacion_Termo : Cod_Operacion::Alta_Termo, nombre);
  });
  return numero;
}

QString Motivo_No_Eliminar(qint32 N_Termo) {
  // Raises when the tank is gone, before any check is made.
  const QString nombre = Nombre(N_Termo);
  const QVariantList termo = Productor() << N_Termo;
  const QString delTermo = kDelProductor + QStringLiteral(" AND N_Termo = ?");
  QString motivo;
  // The current farm is left out, so a tank that only it uses does not stop here. The checks run
  // in this order and only the first that applies gives the message.
  if (Hay_Fila(QStringLiteral("SELECT 1 FROM Tambos") + delTermo + QStringLiteral(" AND N_Tambo <> ?"),
               termo + QVariantList{N_Tambo_Corriente}))
    motivo = QStringLiteral("' no se puede eliminar porque está siendo usado actualmente");
  else if (Hay_Fila(QStringLiteral("SELECT 1 FROM Stock_Semen") + delTermo, termo))
    motivo = QStringLiteral("' no se puede eliminar porque hay stock");
  else if (Hay_Fila(QStringLiteral("SELECT 1 FROM Compras_Semen") + delTermo, termo))
    motivo = QStringLiteral("' no se puede eliminar porque hay compras realizadas");
  else
    return {};
  // Each reason begins with the quote that closes the name, so the pieces join without a
  // separator.
  return QStringLiteral("El termo '") + nombre + motivo;
}

void Eliminar(qint32 N_Termo) {
  dao::RunInTransaction(Base_Datos, [&] {
    // Read before the DELETE, because the log row needs the name and it cannot be fetched
    // afterwards.
    const QString nombre = Nombre(N_Termo);
    const QVariantList termo = Productor() << N_Termo;
    const QString delTermo = kDelProductor + QStringLiteral(" AND N_Termo = ?");
    // Frees the farms from the number, which Numero_Libre may hand out again if it was the
    // highest; a farm still holding it would then draw from the new tank.
    Base_Datos.Execute(QStringLiteral("UPDATE Tambos SET N_Termo = 0") + delTermo, termo);
    Base_Datos.Execute(QStringLiteral("DELETE FROM Termos") + delTermo, termo);
    CL_Rutinas::Registrar_Operacion_Productor(Cod_Operacion::Baja_Termo, nombre);
  });
}

}  // namespace Termos_Productor
