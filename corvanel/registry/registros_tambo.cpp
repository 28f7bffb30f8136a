/*
 * Reads and writes the name registers and the bulls through SQL built from a few fixed pieces. A
 * Clase_Nombres supplies table and column names, Filas_De adds the row filter with its values, and
 * one set of functions thus serves all three name registers, while the bulls have functions of
 * their own. The farm meant is the current one, held in globals, so it must be set before a call.
 * The queries for repeated names and for use in events are not called by the saves and deletes; a
 * caller who wants those checks has to ask first.
 */
#include "corvanel/registry/registros_tambo.h"

#include <QHash>

#include "common/dao/transaction.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/personal.h"

namespace Registro {
namespace {

using CL_Rutinas::Campo_Texto;

const Clase_Nombres kResponsables{"Responsables", "N_Responsable", "Nombre_Responsable", "N_Responsable", true,
                                  Cod_Operacion::Alta_Responsable, Cod_Operacion::Modificacion_Responsable,
                                  Cod_Operacion::Baja_Responsable};
const Clase_Nombres kInseminadores{"Inseminadores", "N_Inseminador", "Nombre_Inseminador", "N_Inseminador", true,
                                   Cod_Operacion::Alta_Inseminador, Cod_Operacion::Modificacion_Inseminador,
                                   Cod_Operacion::Baja_Inseminador};
// Without an event column Usado_En_Eventos answers false for circuits, and with Por_Tambo false
// their queries span the whole table and their log rows carry no farm.
const Clase_Nombres kCircuitos{"Circuitos", "Cod_Circuito", "Nombre_Circuito", nullptr, false,
                               Cod_Operacion::Alta_Circuito, Cod_Operacion::Modificacion_Circuito,
                               Cod_Operacion::Baja_Circuito};

// Its three placeholders take the values of conjuntos::EPT() in this order. A statement that
// contains the clause twice needs the values twice, and values for placeholders before or after it
// must be bound on the matching side.
const QString kDelTambo = QStringLiteral("N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?");

// The text of a clause and its values: the current farm's rows, or all.
struct Filtro {
  QString Donde;
  QVariantList Valores;
};
// The always-true clause lets callers append "AND ..." without treating circuits apart; its value
// list is empty because it has no placeholders.
Filtro Filas_De(const Clase_Nombres& c) {
  if (c.Por_Tambo) return {kDelTambo, conjuntos::EPT()};
  return {QStringLiteral("1 = 1"), {}};
}

QString Tabla(const Clase_Nombres& c) { return QString::fromLatin1(c.Tabla); }
QString Numero(const Clase_Nombres& c) { return QString::fromLatin1(c.Campo_Numero); }
QString Nombre(const Clase_Nombres& c) { return QString::fromLatin1(c.Campo_Nombre); }

// Expects a query that selects a constant 1, so an invalid or Null scalar can only mean that no
// row matched.
bool Hay_Fila(const QString& sql, const QVariantList& valores) {
  const QVariant v = Base_Datos.Scalar(sql, valores);
  return v.isValid() && !vb::IsNull(v);
}

// Call it inside the caller's transaction, so that the log row is undone along with the change it
// describes.
void Registrar(qint16 codigo, const QString& descripcion, bool delTambo) {
  COperacion operacion;
  operacion.Cod_Oper = codigo;
  operacion.Desc_Oper = descripcion;
  if (delTambo) {
    operacion.N_Entidad = static_cast<qint16>(N_Entidad_Corriente);
    operacion.N_Productor = static_cast<qint16>(N_Productor_Corriente);
    operacion.N_Tambo = static_cast<qint16>(N_Tambo_Corriente);
  }
  CL_Rutinas::Registrar_Operacion(operacion);
}

// The data tree learns of a change: the current farm loads again, or the
// circuits' tree is replaced.
void Avisar_Arbol(const Clase_Nombres& c) {
  // Circuits belong to no single farm, so invalidating the current one would not be enough. For
  // the farm registers there is nothing to invalidate while no tree exists.
  if (!c.Por_Tambo) {
    CL_Rutinas::Crear_Objeto_Datos();
  } else if (ObjetoDatoGlobal) {
    ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
  }
}

const QString kToros = QStringLiteral("Toros_Servicio_Natural");

}  // namespace

const Clase_Nombres& Clase_De(Tipo_Nombres tipo) {
  switch (tipo) {
    case Tipo_Nombres::Responsables: return kResponsables;
    case Tipo_Nombres::Inseminadores: return kInseminadores;
    case Tipo_Nombres::Circuitos: break;
  }
  // Circuitos leaves the switch to end here, which gives every path a return value.
  return kCircuitos;
}

// ---- Names.

std::vector<Entrada_Nombre> Entradas_Nombres(Tipo_Nombres tipo) {
  const Clase_Nombres& c = Clase_De(tipo);
  const Filtro f = Filas_De(c);
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %2 COLLATE ES NULLS FIRST, %1")
          .arg(Numero(c), Nombre(c), Tabla(c), f.Donde),
      dao::RecordsetType::Snapshot, f.Valores);
  std::vector<Entrada_Nombre> entradas;
  for (; !rs.Eof(); rs.MoveNext())
    entradas.push_back({CL_Rutinas::Campo_Long(rs.Value(0)), Campo_Texto(rs.Value(1))});
  return entradas;
}

QString Nombre_Guardado(Tipo_Nombres tipo, qint32 numero) {
  const Clase_Nombres& c = Clase_De(tipo);
  const Filtro f = Filas_De(c);
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ?").arg(Nombre(c), Tabla(c), f.Donde, Numero(c)),
      dao::RecordsetType::Snapshot, f.Valores + QVariantList{numero});
  // Delete relies on this error too: Eliminar_Nombre reads the name first and so stops at a
  // missing entry.
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  return Campo_Texto(rs.Value(0));
}

// Circuits count on from the highest number, while farm registers fill gaps. With 1, 2 and 5 used,
// a new circuit gets 6. For a farm, 1 is taken, and LEAD pairs 1 with 2, 2 with 5 and 5 with Null;
// the rows before a gap are 2 and 5, the lowest is 2, and the result is 3. With only 2 and 3 used
// the first branch gives 1.
qint32 Numero_Libre(Tipo_Nombres tipo) {
  const Clase_Nombres& c = Clase_De(tipo);
  const Filtro f = Filas_De(c);
  if (!c.Por_Tambo) {
    // MAX over an empty table is Null, which counts as 0 and makes the first circuit number 1.
    const QVariant mayor = Base_Datos.Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Numero(c), Tabla(c)));
    return (mayor.isValid() && !vb::IsNull(mayor) ? mayor.toInt() : 0) + 1;
  }
  // 1 when it is free, else the first number past a used one that is free:
  // the used numbers in order, each against the next, in one pass.
  const QVariant libre = Base_Datos.Scalar(
      QStringLiteral(
          "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM %2 WHERE %3 AND %1 = 1) THEN 1 ELSE "
          "(SELECT MIN(n) + 1 FROM (SELECT %1 AS n, LEAD(%1) OVER (ORDER BY %1) AS siguiente FROM %2 "
          "WHERE %3 AND %1 >= 1) AS usados WHERE siguiente IS NULL OR siguiente <> n + 1) END")
          .arg(Numero(c), Tabla(c), f.Donde),
      f.Valores + f.Valores);
  return libre.toInt();
}

bool Nombre_Repetido(Tipo_Nombres tipo, const QString& nombre, std::optional<qint32> editado) {
  const Clase_Nombres& c = Clase_De(tipo);
  const Filtro f = Filas_De(c);
  QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = ? COLLATE ES").arg(Tabla(c), f.Donde, Nombre(c));
  QVariantList valores = f.Valores;
  valores << nombre;
  // An entry being edited must not count as its own duplicate, or saving it with its name
  // unchanged would be reported as repeated.
  if (editado) {
    sql += QStringLiteral(" AND %1 <> ?").arg(Numero(c));
    valores << *editado;
  }
  return Hay_Fila(sql + QStringLiteral(" LIMIT 1"), valores);
}

bool Usado_En_Eventos(Tipo_Nombres tipo, qint32 numero) {
  const Clase_Nombres& c = Clase_De(tipo);
  // Must come before the query is built, since circuits have a null column name.
  if (!c.Campo_Evento) return false;
  return Hay_Fila(QStringLiteral("SELECT 1 FROM Eventos WHERE %1 AND %2 = ? LIMIT 1")
                      .arg(kDelTambo, QString::fromLatin1(c.Campo_Evento)),
                  conjuntos::EPT() << numero);
}

qint64 Tambos_Con_Circuito(qint32 Cod_Circuito) {
  return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE Cod_Circuito = ?"), {Cod_Circuito})
      .toLongLong();
}

qint32 Guardar_Nombre(Tipo_Nombres tipo, std::optional<qint32> editado, const QString& nombre,
                      const std::function<void()>& comprobar) {
  const Clase_Nombres& c = Clase_De(tipo);
  const Filtro f = Filas_De(c);
  qint32 numero = editado.value_or(0);
  // The lambda works on numero by reference, so the number chosen inside the transaction is the
  // one returned after it.
  dao::RunInTransaction(Base_Datos, [&] {
    if (editado) {
      if (comprobar) comprobar();
      const qint64 cambiadas = Base_Datos.Execute(
          QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 AND %4 = ?").arg(Tabla(c), Nombre(c), f.Donde, Numero(c)),
          QVariantList{nombre} + f.Valores + QVariantList{numero});
      // No row updated means the entry is gone; raising inside the transaction also prevents a log
      // row for a change that never happened.
      if (cambiadas == 0) vb::Raise(vb::err::RecordDeleted);
    } else {
      numero = Numero_Libre(tipo);
      // Thrown before the insert. A farm register gets here only when 1 to 32767 are all taken,
      // but circuits get here as soon as one has number 32767, even if lower numbers are free.
      if (numero > kNumero_Maximo_Nombre) throw Numero_Agotado();
      if (c.Por_Tambo)
        Base_Datos.Execute(QStringLiteral("INSERT INTO %1 (N_Entidad, N_Productor, N_Tambo, %2, %3) "
                                          "VALUES (?, ?, ?, ?, ?)")
                               .arg(Tabla(c), Numero(c), Nombre(c)),
                           conjuntos::EPT() << numero << nombre);
      else
        Base_Datos.Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(Tabla(c), Numero(c), Nombre(c)),
                           {numero, nombre});
    }
    // Runs after additions and changes alike. COALESCE makes a Null flag count as 0, and farms
    // whose flag is already set are not written again.
    if (tipo == Tipo_Nombres::Responsables)
      Base_Datos.Execute(QStringLiteral("UPDATE Tambos SET Cargar_Responsable_SiNo = 1 WHERE %1 AND "
                                        "COALESCE(Cargar_Responsable_SiNo, 0) = 0")
                             .arg(kDelTambo),
                         conjuntos::EPT());
    Registrar(editado ? c.Modificacion : c.Alta, nombre, c.Por_Tambo);
  });
  // Reached only when the transaction has succeeded, so a failed save leaves the tree as it was.
  Avisar_Arbol(c);
  return numero;
}

void Eliminar_Nombre(Tipo_Nombres tipo, qint32 numero) {
  const Clase_Nombres& c = Clase_De(tipo);
  const Filtro f = Filas_De(c);
  dao::RunInTransaction(Base_Datos, [&] {
    // The name has to be read before the row goes, because the log entry needs it.
    const QString nombre = Nombre_Guardado(tipo, numero);
    // Farms are detached first, in the same transaction, so none is left pointing to a deleted
    // circuit.
    if (tipo == Tipo_Nombres::Circuitos)
      Base_Datos.Execute(QStringLiteral("UPDATE Tambos SET Cod_Circuito = 0 WHERE Cod_Circuito = ?"), {numero});
    Base_Datos.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 = ?").arg(Tabla(c), f.Donde, Numero(c)),
                       f.Valores + QVariantList{numero});
    Registrar(c.Baja, nombre, c.Por_Tambo);
  });
  Avisar_Arbol(c);
}

// ---- Natural-service bulls.

std::vector<Fila_Toro> Filas_Toros() {
  std::vector<Fila_Toro> filas;
  QHash<qint32, qint64> servicios;
  // Counts for all bulls are gathered beforehand in one grouped query, keyed by bull number, which
  // spares a query per row in the loop below.
  dao::Recordset cuentas = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT HBA_Toro, COUNT(*) FROM Eventos WHERE %1 AND Cod_Evento = 2 GROUP BY HBA_Toro")
          .arg(kDelTambo),
      dao::RecordsetType::Snapshot, conjuntos::EPT());
  for (; !cuentas.Eof(); cuentas.MoveNext())
    servicios.insert(CL_Rutinas::Campo_Long(cuentas.Value(0)), cuentas.Value(1).toLongLong());
  dao::Recordset& rs = Rs_Toros_Servicio_Natural;
  // Also keeps MoveFirst from running on a result set that is closed or has no rows.
  if (!Hay_Toros_Servicio_Natural || rs.IsNothing() || rs.RecordCount() == 0) return filas;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    Fila_Toro f;
    f.N_Toro = CL_Rutinas::Campo_Long(rs.Value(QStringLiteral("N_Toro")));
    f.Nombre = Campo_Texto(rs.Value(QStringLiteral("Nombre")));
    f.RP = Campo_Texto(rs.Value(QStringLiteral("RP")));
    const QVariant nacimiento = rs.Value(QStringLiteral("Fecha_Nacimiento"));
    if (nacimiento.isValid() && !vb::IsNull(nacimiento))
      f.Fecha_Nacimiento = vb::CStr(QVariant::fromValue(CL_Rutinas::Campo_Fecha(nacimiento)));
    // A bull without services has no group in the query, hence the default 0.
    f.Servicios = servicios.value(f.N_Toro, 0);
    f.Muerto_O_Vendido = CL_Rutinas::Campo_Booleano(rs.Value(QStringLiteral("Muerto_O_Vendido")));
    filas.push_back(f);
  }
  return filas;
}

// Looks at events of every code, whereas Filas_Toros counts code 2 only; a bull listed with 0
// services can therefore still be named here.
bool Toro_En_Eventos(qint32 N_Toro) {
  return Hay_Fila(QStringLiteral("SELECT 1 FROM Eventos WHERE %1 AND HBA_Toro = ? LIMIT 1").arg(kDelTambo),
                  conjuntos::EPT() << N_Toro);
}

// Mirror image of Numero_Libre, going down from -2. With -2, -3 and -5 used, the pairs are -2 with
// -3, -3 with -5 and -5 with Null; the rows before a gap are -3 and -5, the highest is -3, and the
// result is -4. The farm clause occurs twice, so EPT() is passed twice.
qint32 Numero_Toro_Libre() {
  // -2 when it is free, else the first number below a used one that is
  // free: the used numbers downwards, each against the next, in one pass.
  const QVariant libre = Base_Datos.Scalar(
      QStringLiteral(
          "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM %1 WHERE %2 AND N_Toro = -2) THEN -2 ELSE "
          "(SELECT MAX(n) - 1 FROM (SELECT N_Toro AS n, LEAD(N_Toro) OVER (ORDER BY N_Toro DESC) AS "
          "siguiente FROM %1 WHERE %2 AND N_Toro <= -2) AS usados WHERE siguiente IS NULL OR "
          "siguiente <> n - 1) END")
          .arg(kToros, kDelTambo),
      conjuntos::EPT() + conjuntos::EPT());
  return libre.toInt();
}

bool Nombre_Toro_Repetido(const QString& nombre, std::optional<qint32> editado) {
  QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND Nombre = ? COLLATE ES").arg(kToros, kDelTambo);
  QVariantList valores = conjuntos::EPT() << nombre;
  if (editado) {
    sql += QStringLiteral(" AND N_Toro <> ?");
    valores << *editado;
  }
  return Hay_Fila(sql + QStringLiteral(" LIMIT 1"), valores);
}

namespace {
// Fields remembered for the check before a changed bull is written. Muerto_O_Vendido is read by
// Toro_Guardado but is not among them.
const QStringList kCampos_Toro{QStringLiteral("Nombre"), QStringLiteral("RP"), QStringLiteral("Fecha_Nacimiento")};
}  // namespace

Datos_Toro Toro_Guardado(qint32 N_Toro) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Nombre, RP, Fecha_Nacimiento, Muerto_O_Vendido FROM %1 WHERE %2 AND N_Toro = ?")
          .arg(kToros, kDelTambo),
      dao::RecordsetType::Dynaset, conjuntos::EPT() << N_Toro);
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  Datos_Toro d{Campo_Texto(rs.Value(0)), Campo_Texto(rs.Value(1)), std::nullopt,
               CL_Rutinas::Campo_Booleano(rs.Value(3)), fila_mostrada::Fila(rs, kCampos_Toro)};
  // A Null date leaves the optional empty, so the editor can tell a missing birth date from a real
  // one.
  if (rs.Value(2).isValid() && !vb::IsNull(rs.Value(2))) d.Fecha_Nacimiento = CL_Rutinas::Campo_Fecha(rs.Value(2));
  return d;
}

qint32 Guardar_Toro(std::optional<qint32> editado, const Datos_Toro& d) {
  qint32 numero = editado.value_or(0);
  dao::RunInTransaction(Base_Datos, [&] {
    if (editado) {
      // Comes before the update and inside the transaction, so a row that no longer matches what
      // was shown is never overwritten.
      d.Mostrado.Comprobar();
      QString sql = QStringLiteral("UPDATE %1 SET Nombre = ?, RP = ?").arg(kToros);
      QVariantList valores{d.Nombre, d.RP};
      // On a change, an absent date leaves the column out of the statement and the stored date
      // stays; a new bull without a date gets Null instead.
      if (d.Fecha_Nacimiento) {
        sql += QStringLiteral(", Fecha_Nacimiento = ?");
        valores << QVariant::fromValue(*d.Fecha_Nacimiento);
      }
      sql += QStringLiteral(" WHERE ") + kDelTambo + QStringLiteral(" AND N_Toro = ?");
      if (Base_Datos.Execute(sql, valores + conjuntos::EPT() + QVariantList{numero}) == 0)
        vb::Raise(vb::err::RecordDeleted);
    } else {
      // Chosen in the transaction that inserts it, not earlier when the editor opens.
      numero = Numero_Toro_Libre();
      Base_Datos.Execute(QStringLiteral("INSERT INTO %1 (N_Entidad, N_Productor, N_Tambo, N_Toro, Fecha_Alta, Nombre, "
                                        "RP, Fecha_Nacimiento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(kToros),
                         conjuntos::EPT() << numero << QVariant::fromValue(vb::Today()) << d.Nombre << d.RP
                                          << (d.Fecha_Nacimiento ? QVariant::fromValue(*d.Fecha_Nacimiento)
                                                                 : vb::Null()));
    }
    // Unlike the name registers, bulls are logged without a description, and the data tree is not
    // notified.
    Registrar(editado ? Cod_Operacion::Modificacion_Toro_Servicio_Natural : Cod_Operacion::Alta_Toro_Servicio_Natural,
              QString(), true);
  });
  return numero;
}

bool Cambiar_Muerte_O_Venta(qint32 N_Toro) {
  bool muerto = false;
  dao::RunInTransaction(Base_Datos, [&] {
    const QVariant actual = Base_Datos.Scalar(
        QStringLiteral("SELECT Muerto_O_Vendido FROM %1 WHERE %2 AND N_Toro = ?").arg(kToros, kDelTambo),
        conjuntos::EPT() << N_Toro);
    if (!actual.isValid() || vb::IsNull(actual)) vb::Raise(kError_Toro_No_Encontrado, QStringLiteral("No se encontró el toro"));
    // The new mark is the opposite of the stored one, not of what a list shows, so a second call
    // undoes the first. Mark and date are written together to stay in step.
    muerto = !CL_Rutinas::Campo_Booleano(actual);
    const vb::Date fecha = muerto ? vb::Today() : vb::Date::Zero();
    Base_Datos.Execute(QStringLiteral("UPDATE %1 SET Muerto_O_Vendido = ?, Fecha_Muerte_O_Venta = ? WHERE %2 AND "
                                      "N_Toro = ?")
                           .arg(kToros, kDelTambo),
                       QVariantList{muerto, QVariant::fromValue(fecha)} + conjuntos::EPT() + QVariantList{N_Toro});
  });
  return muerto;
}

void Eliminar_Toro(qint32 N_Toro) {
  dao::RunInTransaction(Base_Datos, [&] {
    // Nothing is read beforehand, so the count of deleted rows is what reveals a missing bull; the
    // error then keeps the deletion from being logged.
    if (Base_Datos.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 AND N_Toro = ?").arg(kToros, kDelTambo),
                           conjuntos::EPT() << N_Toro) == 0)
      vb::Raise(vb::err::RecordDeleted);
    Registrar(Cod_Operacion::Baja_Toro_Servicio_Natural, QString(), true);
  });
}

}  // namespace Registro
