/*
 * Reads, saves, deletes and hides the entries of the code tables stored in Tablas, with one row of
 * Tipificaciones_Ocultas for each farm where a code is hidden. The writing functions share one
 * course: open a transaction, read the stored entry through Leer_Guardada, change the rows and log
 * the texts through Registrar_Cambio. Deletion also depends on Tipificacion_Usada, whose condition
 * comes from walking the shared event types in Condicion_Uso. Leer_Tipificaciones and
 * Posicionar_Tipificacion work instead on the shared recordset Rs_Tablas, so the first has to load
 * a table before the second can find an entry in it.
 */
#include "corvanel/registry/tipificaciones.h"

#include <QSet>

#include "common/dao/transaction.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/registry/organizacion.h"

namespace Registro {
namespace {

using CL_Rutinas::Campo_Booleano;
using CL_Rutinas::Campo_Texto;

// The only two tables to which Rechazo_Aborto applies its rule.
constexpr int kTabla_Tipo_Enfermedad = 17;
constexpr int kTabla_Tipo_Parto = 20;

// The stored texts and fixed flag of one entry; 3167 when it is gone.
Tipificacion Leer_Guardada(qint16 tabla, qint16 codigo) {
  // The columns are read below by position, so their order here must match the indexes 0, 1 and 2.
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Descripcion, Descrip_Abreviada, Fija FROM Tablas WHERE Tabla = ? AND Codigo = ?"),
      dao::RecordsetType::Snapshot, {tabla, codigo});
  // Each caller reads the entry before its first write, so raising here leaves no half-made
  // change.
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  // Oculta stays false without a lookup; the callers use only the texts and Fija.
  Tipificacion t{tabla, codigo, rs.TextValue(0), rs.TextValue(1), rs.BoolValue(2), false};
  rs.Close();
  return t;
}

// "<description> (<abbreviation>)" as the log rows name an entry.
QString Textos(const QString& descripcion, const QString& abreviada) {
  return descripcion + QStringLiteral(" (") + abreviada + QLatin1Char(')');
}
// "<description> (<abbreviation>)' de tabla '<table>'".
QString De_Tabla(const Tipificacion& t, const QString& nombreTabla) {
  return Textos(t.Descripcion, t.Abreviada) + QStringLiteral("' de tabla '") + nombreTabla + QLatin1Char('\'');
}
// Opens the quote that De_Tabla closes after the texts: hiding "Mastitis" with abbreviation "Mas"
// in table "Sanidad" gives Oculto de 'Mastitis (Mas)' de tabla 'Sanidad'.
QString Oculto_O_Visible(bool ocultar, const Tipificacion& t, const QString& nombreTabla) {
  return (ocultar ? QStringLiteral("Oculto de '") : QStringLiteral("Visible de '")) + De_Tabla(t, nombreTabla);
}

// The farms the working mode's openers reach, as a condition on the columns
// of Tambos named with `alias`.
Condicion_Sql Tambos_Alcanzados(const QString& alias) {
  const QString e = alias + QStringLiteral(".N_Entidad = ?");
  const QString p = alias + QStringLiteral(".N_Productor = ?");
  const QString t = alias + QStringLiteral(".N_Tambo = ?");
  // Each case lists its values in the order of its placeholders, because the callers splice the
  // text into a larger statement and bind by position.
  switch (Usar_Programa_Para) {
    case 2: return {e, {N_Entidad_Corriente}};
    case 3: return {e + QStringLiteral(" AND ") + p, {N_Entidad_Corriente, N_Productor_Corriente}};
    case 4:
      return {e + QStringLiteral(" AND ") + p + QStringLiteral(" AND ") + t,
              {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente}};
    // A condition that is true for every row keeps the callers' "AND" valid without binding a
    // value. Any mode other than 2, 3 or 4 ends here.
    default: return {QStringLiteral("1 = 1"), {}};
  }
}

void Cambiar_En_Todos(bool ocultar, qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  dao::RunInTransaction(Base_Datos, [&] {
    const Tipificacion t = Leer_Guardada(tabla, codigo);
    // The flag belongs to the entry itself, so this update does not depend on which farms are
    // reached.
    Base_Datos.Execute(QStringLiteral("UPDATE Tablas SET OcultarEnNuevo = ? WHERE Tabla = ? AND Codigo = ?"),
                       {ocultar, tabla, codigo});
    const Condicion_Sql alcance = Tambos_Alcanzados(QStringLiteral("t"));
    if (ocultar) {
      // Adds one mark for each farm reached; NOT EXISTS passes over farms already marked, so
      // hiding twice makes no duplicates. The scope's values must sit between the two pairs of
      // table and code: in mode 3 the six values are table, code, entity, producer, table, code.
      Base_Datos.Execute(
          QStringLiteral("INSERT INTO Tipificaciones_Ocultas (Tabla, Codigo, N_Entidad, N_Productor, N_Tambo) "
                         "SELECT ?, ?, t.N_Entidad, t.N_Productor, t.N_Tambo FROM Tambos t WHERE %1 AND NOT EXISTS "
                         "(SELECT 1 FROM Tipificaciones_Ocultas o WHERE o.Tabla = ? AND o.Codigo = ? AND "
                         "o.N_Entidad = t.N_Entidad AND o.N_Productor = t.N_Productor AND o.N_Tambo = t.N_Tambo)")
              .arg(alcance.Texto),
          QVariantList{tabla, codigo} + alcance.Valores + QVariantList{tabla, codigo});
    } else {
      // A mark goes only if its farm is still found in Tambos within the scope. Removing no row is
      // accepted here, whereas Cambiar_En_Tambo raises an error for it.
      Base_Datos.Execute(
          QStringLiteral("DELETE FROM Tipificaciones_Ocultas WHERE Tabla = ? AND Codigo = ? AND EXISTS "
                         "(SELECT 1 FROM Tambos t WHERE t.N_Entidad = Tipificaciones_Ocultas.N_Entidad AND "
                         "t.N_Productor = Tipificaciones_Ocultas.N_Productor AND "
                         "t.N_Tambo = Tipificaciones_Ocultas.N_Tambo AND %1)")
              .arg(alcance.Texto),
          QVariantList{tabla, codigo} + alcance.Valores);
    }
    Registrar_Cambio(Cod_Operacion::Ocultar_Codigo_Todos, Oculto_O_Visible(ocultar, t, nombreTabla) +
                                                       QStringLiteral(" para todos los ") +
                                                       MLenguaje::Tambos_Minuscula());
  });
}

void Cambiar_En_Tambo(bool ocultar, qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  dao::RunInTransaction(Base_Datos, [&] {
    const Tipificacion t = Leer_Guardada(tabla, codigo);
    // Table, code and the current farm's three keys, in the order in which both statements below
    // name their columns.
    const QVariantList clave = QVariantList{tabla, codigo} + conjuntos::EPT();
    // The INSERT binds the key twice, five values for the new row and five for the duplicate test.
    // The DELETE binds it once, and its count of removed rows tells whether there was a mark.
    if (ocultar) {
      Base_Datos.Execute(
          QStringLiteral("INSERT INTO Tipificaciones_Ocultas (Tabla, Codigo, N_Entidad, N_Productor, N_Tambo) "
                         "SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM Tipificaciones_Ocultas WHERE "
                         "Tabla = ? AND Codigo = ? AND N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?)"),
          clave + clave);
    } else if (Base_Datos.Execute(QStringLiteral("DELETE FROM Tipificaciones_Ocultas WHERE Tabla = ? AND Codigo = ? "
                                                 "AND N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
                                  clave) == 0) {
      // Raising inside the transaction also keeps a "Visible de" row out of the log when nothing
      // was shown again.
      vb::Raise(vb::err::RecordDeleted);
    }
    // The farm's name is needed only for the log row.
    const QString nombreTambo = Campo_Texto(Base_Datos.Scalar(
        QStringLiteral("SELECT Nombre_Est FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
        conjuntos::EPT()));
    Registrar_Cambio(Cod_Operacion::Ocultar_Codigo_Tambo, Oculto_O_Visible(ocultar, t, nombreTabla) +
                                                       QStringLiteral(" para el ") + MLenguaje::Tambo_Minuscula() +
                                                       QLatin1Char(' ') + nombreTambo);
  });
}

}  // namespace

std::vector<Tipificacion> Leer_Tipificaciones(qint16 tabla) {
  // Has to come first: both recordsets read below are the ones this call opens.
  CL_Rutinas::Abrir_Tabla(tabla);
  // The hidden codes are gathered once, so each entry below needs only a set lookup and no query
  // of its own.
  QSet<qint32> ocultas;
  dao::Recordset& o = Rs_Tipificaciones_Ocultas;
  // The count is tested first because MoveFirst on an empty recordset is an error in DAO. Marks of
  // other tables are passed over, since the same code number can exist in several tables.
  if (o.RecordCount() > 0) {
    const int t = o.FieldIndex(QStringLiteral("Tabla")), c = o.FieldIndex(QStringLiteral("Codigo"));
    for (o.MoveFirst(); !o.Eof(); o.MoveNext())
      if (o.IntValue(t) == tabla) ocultas.insert(o.IntValue(c));
  }
  std::vector<Tipificacion> filas;
  dao::Recordset& rs = Rs_Tablas;
  if (rs.RecordCount() == 0) return filas;
  // The positions are looked up by name once, before the loop, so the order of the recordset's
  // columns does not matter.
  const int t = rs.FieldIndex(QStringLiteral("Tabla")), c = rs.FieldIndex(QStringLiteral("Codigo"));
  const int d = rs.FieldIndex(QStringLiteral("Descripcion")), a = rs.FieldIndex(QStringLiteral("Descrip_Abreviada"));
  const int f = rs.FieldIndex(QStringLiteral("Fija"));
  // The loop leaves Rs_Tablas past its last row; a caller that needs a current entry afterwards
  // must call Posicionar_Tipificacion.
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const qint16 codigo = static_cast<qint16>(rs.IntValue(c));
    filas.push_back({static_cast<qint16>(rs.IntValue(t)), codigo, rs.TextValue(d), rs.TextValue(a), rs.BoolValue(f),
                     ocultas.contains(codigo)});
  }
  return filas;
}

void Posicionar_Tipificacion(qint16 tabla, qint16 codigo) {
  // Searches only the rows Rs_Tablas holds now, so an entry of a table that is not loaded raises
  // the same error as a deleted one.
  Rs_Tablas.FindFirst(QStringLiteral("[Tabla] = ? AND [Codigo] = ?"), {tabla, codigo});
  if (Rs_Tablas.NoMatch()) vb::Raise(vb::err::RecordDeleted);
}

bool Oculta_En_Tambo(qint16 tabla, qint16 codigo) {
  // Asks the database and not Rs_Tipificaciones_Ocultas, so the answer does not depend on which
  // table was opened last and moves no shared cursor.
  return Existe(QStringLiteral("SELECT 1 FROM Tipificaciones_Ocultas WHERE Tabla = ? AND Codigo = ? AND "
                               "N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? LIMIT 1"),
                QVariantList{tabla, codigo} + conjuntos::EPT());
}

// ---- Use by the events.

Condicion_Sql Condicion_Uso(qint16 tabla, qint16 codigo) {
  // The event type is worked out from the table number: table 105 gives event 105 - 100 = 5.
  if (Es_Tabla_Comentarios(tabla))
    return {QStringLiteral("(Cod_Evento = ? AND Codigo_Comentario = ?)"), {tabla - kPrimera_Tabla_Comentarios, codigo}};
  CEventos& tipos = Tipos_Evento();
  // BuscarPorCod_Evento below moves the cursor of the shared event types, so its place and end
  // mark are kept here and put back after the loop.
  const int posicion = tipos.Posición();
  const bool eof = tipos.Eof();
  QStringList alternativas;
  QVariantList valores;
  const QVariantList usan = tipos.EventosQueUsanTabla(tabla);
  // Element 0 of the list is not read as an event; a list of one element or none gives no
  // alternatives.
  for (int i = 1; i < usan.size(); ++i) {
    const int evento = usan[i].toInt();
    if (!tipos.BuscarPorCod_Evento(evento)) continue;
    // One event type can hold the table in several slots, and each slot adds its own alternative.
    // If event 4 uses it in slots 1 and 3, code 2 gives the columns Codigo1 and Codigo3 with the
    // values 4, 2, 4, 2.
    for (int ranura = 1; ranura <= CEventos::kRanuras; ++ranura) {
      if (tipos.Tabla(ranura)->Numero != tabla) continue;
      // The slot is part of a column name, which cannot be bound as a value, so it is written into
      // the text.
      alternativas << QStringLiteral("(Cod_Evento = ? AND Codigo%1 = ?)").arg(ranura);
      valores << evento << codigo;
    }
  }
  tipos.setPosición(posicion);
  tipos.setEof(eof);
  // The joined alternatives have no outer parentheses; a caller that adds an "AND" must put them
  // in, because AND binds tighter than OR.
  return {alternativas.join(QStringLiteral(" OR ")), valores};
}

bool Tipificacion_Usada(qint16 tabla, qint16 codigo) {
  const Condicion_Sql condicion = Condicion_Uso(tabla, codigo);
  // An empty condition would leave WHERE with nothing after it, which is not valid SQL.
  if (condicion.Texto.isEmpty()) return false;
  return Base_Datos.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Eventos WHERE %1)").arg(condicion.Texto),
                           condicion.Valores)
             .toInt() != 0;
}

// ---- Changes.

bool Eliminar_Tipificacion(qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  // Becomes true only after both the deletion and its log row have succeeded.
  bool eliminada = false;
  dao::RunInTransaction(Base_Datos, [&] {
    const Tipificacion t = Leer_Guardada(tabla, codigo);
    // Tested before the use by events, so a fixed entry raises Entrada_Fija even when events carry
    // it.
    if (t.Fija) throw Entrada_Fija();
    // Leaves only the lambda: the transaction ends with nothing written and the function returns
    // false.
    if (Tipificacion_Usada(tabla, codigo)) return;
    Base_Datos.Execute(QStringLiteral("DELETE FROM Tablas WHERE Tabla = ? AND Codigo = ?"), {tabla, codigo});
    Registrar_Cambio(Cod_Operacion::Baja_Codigo, De_Tabla(t, nombreTabla));
    eliminada = true;
  });
  return eliminada;
}

void Ocultar_En_Tambo(qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  Cambiar_En_Tambo(true, tabla, codigo, nombreTabla);
}
void Mostrar_En_Tambo(qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  Cambiar_En_Tambo(false, tabla, codigo, nombreTabla);
}
void Ocultar_En_Todos(qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  Cambiar_En_Todos(true, tabla, codigo, nombreTabla);
}
void Mostrar_En_Todos(qint16 tabla, qint16 codigo, const QString& nombreTabla) {
  Cambiar_En_Todos(false, tabla, codigo, nombreTabla);
}

// ---- The editor's save.

QString Mensaje_Codigos_Agotados() {
  return QStringLiteral("La tabla no admite más tipificaciones: están usados todos los códigos del 1 al %1")
      .arg(kCodigo_Maximo);
}

// Every stored code, and 0, proposes its successor, and the smallest one not taken wins. With
// codes 1, 2 and 4 the proposals are 1, 2, 3 and 5, of which 3 and 5 are free, so the result is 3.
// An empty table gives 1.
qint16 Codigo_Libre(qint16 tabla) {
  // The first code whose successor is free, starting from 0 (code 1 free).
  const QVariant libre = Base_Datos.Scalar(
      QStringLiteral("SELECT MIN(c.Codigo + 1) FROM (SELECT 0 AS Codigo UNION ALL SELECT Codigo FROM Tablas "
                     "WHERE Tabla = ? AND Codigo >= 1) c WHERE NOT EXISTS (SELECT 1 FROM Tablas t WHERE t.Tabla = ? "
                     "AND t.Codigo = c.Codigo + 1)"),
      {tabla, tabla});
  // Kept in 32 bits until the range is checked: a table filled from 1 to 32767 yields 32768, which
  // does not fit in qint16.
  const qint32 codigo = libre.toInt();
  if (codigo < 1 || codigo > kCodigo_Maximo) throw Codigos_Agotados();
  return static_cast<qint16>(codigo);
}

std::optional<Tipificacion> Buscar_Repetida(qint16 tabla, bool abreviada, const QString& texto,
                                            std::optional<qint16> excluido) {
  // A column name cannot be bound as a value, so it is chosen from two constants; the searched
  // text itself is bound.
  const QString columna = abreviada ? QStringLiteral("Descrip_Abreviada") : QStringLiteral("Descripcion");
  QString sql = QStringLiteral("SELECT Codigo, Descripcion, Descrip_Abreviada, Fija FROM Tablas WHERE Tabla = ? AND "
                               "%1 = ? COLLATE ES")
                    .arg(columna);
  QVariantList valores{tabla, texto};
  // Lets an editor leave out the entry being modified, which would otherwise be found as its own
  // duplicate.
  if (excluido) {
    sql += QStringLiteral(" AND Codigo <> ?");
    valores << *excluido;
  }
  // With several matches, the order makes the entry with the lowest code the one returned.
  dao::Recordset rs = Base_Datos.OpenRecordset(sql + QStringLiteral(" ORDER BY Codigo"), dao::RecordsetType::Snapshot,
                                               valores);
  if (rs.Eof()) return std::nullopt;
  Tipificacion t{tabla, static_cast<qint16>(rs.IntValue(0)), rs.TextValue(1), rs.TextValue(2), rs.BoolValue(3), false};
  rs.Close();
  t.Oculta = Oculta_En_Tambo(tabla, t.Codigo);
  return t;
}

namespace {
// The same two columns that the UPDATE in Guardar_Tipificacion writes; keep both in step when an
// editable column is added.
const QStringList kCampos_Mostrados{QStringLiteral("Descripcion"), QStringLiteral("Descrip_Abreviada")};
}  // namespace

fila_mostrada::Fila Leer_Mostrada(const dao::Recordset& rs) { return fila_mostrada::Fila(rs, kCampos_Mostrados); }

qint16 Guardar_Tipificacion(bool modificando, qint16 tabla, qint16 codigo, const QString& descripcion,
                            const QString& abreviada, const QString& nombreTabla, const fila_mostrada::Fila& mostrada) {
  dao::RunInTransaction(Base_Datos, [&] {
    // Carries only the new texts to the log. Its code is not used there, so it can be built before
    // a new entry has its code.
    const Tipificacion nueva{tabla, codigo, descripcion, abreviada, false, false};
    if (modificando) {
      // Checked inside the transaction and before the write, so that another user's change is
      // reported and not overwritten.
      mostrada.Comprobar();
      // The old texts have to be read before the UPDATE, because the log row names both: "Mastitis
      // (Mas)' a 'Metritis (Met)' de tabla 'Sanidad'".
      const Tipificacion anterior = Leer_Guardada(tabla, codigo);
      if (anterior.Fija) throw Entrada_Fija();
      Base_Datos.Execute(
          QStringLiteral("UPDATE Tablas SET Descripcion = ?, Descrip_Abreviada = ? WHERE Tabla = ? AND Codigo = ?"),
          {descripcion, abreviada, tabla, codigo});
      Registrar_Cambio(Cod_Operacion::Modificacion_Codigo, Textos(anterior.Descripcion, anterior.Abreviada) +
                                                        QStringLiteral("' a '") + De_Tabla(nueva, nombreTabla));
    } else {
      // Replaces whatever code the caller passed, and the function returns this one. A full table
      // throws here, before anything is inserted.
      codigo = Codigo_Libre(tabla);
      // OcultarEnNuevo is not named, so a new entry takes the column's default.
      Base_Datos.Execute(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion, Descrip_Abreviada, Fija) "
                                        "VALUES (?, ?, ?, ?, 0)"),
                         {tabla, codigo, descripcion, abreviada});
      Registrar_Cambio(Cod_Operacion::Alta_Codigo, De_Tabla(nueva, nombreTabla));
    }
  });
  return codigo;
}

QString Rechazo_Aborto(int tabla, const QString& descripcion) {
  // Matches the letters anywhere in the text, so "Abortos" or "Postaborto" are refused as well.
  if (!descripcion.toUpper().contains(QStringLiteral("ABORTO"))) return {};
  if (tabla == kTabla_Tipo_Enfermedad)
    return QStringLiteral("El tipo de enfermedad no puede ser aborto, debe cargarlo con el evento aborto");
  if (tabla == kTabla_Tipo_Parto)
    return QStringLiteral("El tipo de parto no puede ser aborto, debe cargarlo con el evento aborto");
  return {};
}

}  // namespace Registro
