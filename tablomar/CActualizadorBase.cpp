/*
 * Brings one database's structure in line with a reference, in three stages that Actualizar
 * drives. The cleanup drops what the reference lacks or defines otherwise, in passes until one
 * finds nothing to do; the table stage then adds and retypes fields and makes primary keys in one
 * walk; last come relations and the other indexes, again in passes. The steps talk through shared
 * state: cambio_ asks for another pass, incompleta_ makes the final result false, Campos_Cambiados
 * carries the differing fields from Tabla to the rebuild, and Relaciones_Omitidas keeps declined
 * relations from being tried again. Control must be set beforehand, because counters and policy
 * are reached through it.
 */
#include "tablomar/CActualizadorBase.h"

#include <algorithm>

#include "common/dao/database.h"
#include "common/dao/values.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "tablomar/MMensajes.h"

namespace {

using Contador = DBUpdater::Contador;
using namespace vb::err;

// A reference table the relation-and-index phase does not find in the
// database to update.
constexpr int kErrTablaFaltante = 5489;

QString Texto(long id) {
  return MMensajes::Texto(id);
}
void Estado(const QString& estado) {
  MMensajes::Mostrar_Estado(estado);
}
QString Numero(qint64 n) {
  return QString::number(n);
}

// The result points into lista, so a caller that goes on using it keeps the list in a local
// variable meanwhile. Null when no name matches.
template <typename T>
const T* Buscar(const QList<T>& lista, const QString& nombre) {
  for (const T& x : lista)
    if (CActualizadorBase::Mismo_Nombre(x.name, nombre)) return &x;
  return nullptr;
}

bool Contiene(const QStringList& nombres, const QString& nombre) {
  return std::any_of(nombres.begin(), nombres.end(),
                     [&](const QString& n) { return CActualizadorBase::Mismo_Nombre(n, nombre); });
}

// Every name of `parte` is among `todo`.
bool Incluidos(const QStringList& parte, const QStringList& todo) {
  // Order plays no part: {B, A} is within {A, B, C}, and an empty parte is within any list. The
  // test is one-sided, so the cleanup asks it in one direction and the creating steps in the
  // other.
  return std::all_of(parte.begin(), parte.end(), [&](const QString& n) { return Contiene(todo, n); });
}

// Only name is taken from each pair, so two relations are compared by these names and not by
// whatever else their fields hold.
QStringList Referidos(const dao::RelationDef& r) {
  QStringList nombres;
  for (const dao::RelationField& f : r.fields) nombres << f.name;
  return nombres;
}

// Fields a retyping left under a temporary name; they go uncounted.
bool Es_Temporal(const QString& nombre) {
  return nombre.endsWith(QLatin1String("_DBU"), Qt::CaseInsensitive) ||
         nombre.endsWith(QLatin1String("_DBU_I"), Qt::CaseInsensitive);
}

// A Text field without a size counts as 255, so sizes 0 and 255 do not differ and cause no
// rebuild. Other types keep their size as it is.
int Tamano(const dao::FieldDef& f) {
  return f.type == dao::DataType::Text && f.size <= 0 ? 255 : f.size;
}

// Gives a default a comparable text. An expression goes before a value and loses outer blanks and
// case, so " date()" equals "DATE()"; a value keeps its case, and a missing or Null one equals
// having no default.
QString Predeterminado(const dao::FieldDef& f) {
  if (!f.defaultExpression.isEmpty()) return f.defaultExpression.trimmed().toUpper();
  if (!f.defaultValue.isValid() || vb::IsNull(f.defaultValue)) return {};
  return f.defaultValue.toString();
}

// Whether an existing field must be rebuilt to take the reference's
// definition: its type, size, autonumber or default differ.
bool Difiere(const dao::FieldDef& g, const dao::FieldDef& f) {
  return g.Attributes() != f.Attributes() || g.type != f.type || Tamano(g) != Tamano(f) ||
         (g.type == dao::DataType::Date && g.timeOnly != f.timeOnly) ||
         Predeterminado(g) != Predeterminado(f);
}

// The same fields in the same order with the same required flags.
bool Misma_Forma(const dao::TableDef& a, const dao::TableDef& b) {
  // Names are compared exactly here, unlike elsewhere. That is enough because the wanted
  // definition takes its spellings from the existing table, so a different name at position k
  // means a different order.
  if (a.fields.size() != b.fields.size()) return false;
  for (qsizetype k = 0; k < a.fields.size(); ++k)
    if (a.fields[k].name != b.fields[k].name || a.fields[k].required != b.fields[k].required ||
        a.fields[k].autoIncrement != b.fields[k].autoIncrement)
      return false;
  return true;
}

// The operations of a step that the engine attempts once more when they
// fail: the second failure ends the run.
template <typename F>
void Dos_Intentos(F operacion) {
  try {
    operacion();
  } catch (const vb::RuntimeError&) {
    // Being outside the try block, a second error passes on to the caller.
    operacion();
  }
}

// The progress of the rows of a retyping: the bar's maximum, the bar shown
// only above 2000 rows, its position every 200 rows.
void Progreso_Copia(qint64 fila, qint64 filas) {
  // With 5000 rows, row 0 sends "|0", "|-5000" and "|-1"; rows 200, 400 and so on then send
  // "|200", "|400". With 1500 rows the maximum is set but the bar is not shown.
  if (fila == 0) {
    Estado(QStringLiteral("|0"));
    // A maximum of 1 or 2 would read as the commands that show and hide the bar.
    if (filas > 2) Estado(QStringLiteral("|") + Numero(-filas));
    if (filas > 2000) Estado(QStringLiteral("|-1"));
  } else if (fila % 200 == 0) {
    Estado(QStringLiteral("|") + Numero(fila));
  }
}

}  // namespace

// ---------------------------------------------------------------- look-ups

bool CActualizadorBase::Mismo_Nombre(const QString& a, const QString& b) {
  // Only A to Z are folded, by adding 32: "CLIENTES" matches "clientes", but "AÑO" does not match
  // "año". A wider folding would treat as one two names that SQLite keeps apart.
  if (a.size() != b.size()) return false;
  for (qsizetype k = 0; k < a.size(); ++k) {
    char16_t x = a[k].unicode(), y = b[k].unicode();
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

bool CActualizadorBase::Existe_Relacion(const dao::Database& base, const QString& nombre) {
  return Buscar(base.Relations(), nombre) != nullptr;
}

bool CActualizadorBase::Existe_Tabla(const dao::Database& base, const QString& nombre) {
  return Contiene(base.TableNames(), nombre);
}

bool CActualizadorBase::Existe_Campo(const dao::TableDef& tabla, const QString& nombre) {
  return Buscar(tabla.fields, nombre) != nullptr;
}

bool CActualizadorBase::Existe_Campo(const dao::IndexDef& indice, const QString& nombre) {
  return Contiene(indice.fields, nombre);
}

bool CActualizadorBase::Existe_Campo(const dao::RelationDef& relacion, const QString& nombre) {
  return Contiene(Referidos(relacion), nombre);
}

bool CActualizadorBase::Existe_Indice(const dao::TableDef& tabla, const QString& nombre) {
  return Buscar(tabla.indexes, nombre) != nullptr;
}

bool CActualizadorBase::Tiene_Autonumerico(const dao::TableDef& tabla) {
  return std::any_of(tabla.fields.begin(), tabla.fields.end(),
                     [](const dao::FieldDef& f) { return f.autoIncrement; });
}

bool CActualizadorBase::Relacion_Omitida(const QString& nombre) const {
  return Contiene(Relaciones_Omitidas, nombre);
}

// The drop uses the stored spelling, not the one asked for. cambio_ is left to the caller, and an
// error from the drop passes through.
void CActualizadorBase::Eliminar_Relacion(dao::Database& base, const QString& nombre) {
  const QList<dao::RelationDef> relaciones = base.Relations();
  const dao::RelationDef* r = Buscar(relaciones, nombre);
  if (!r) return;
  base.DropRelation(r->name);
  Sumar(DBUpdater::kDeletedRelations);
}

void CActualizadorBase::Eliminar_Indice(dao::Database& base, const QString& tabla, const QString& nombre) {
  // A missing table simply means there is nothing to delete, so Relaciones can call this for both
  // sides of a relation without checking first.
  if (!Existe_Tabla(base, tabla)) return;
  const dao::TableDef t = base.GetTableDef(tabla);
  const dao::IndexDef* i = Buscar(t.indexes, nombre);
  if (!i) return;
  base.DropIndex(t.name, i->name);
  Sumar(DBUpdater::kDeletedIndexes);
}

void CActualizadorBase::Refrescar_Colecciones(dao::Database& base) {
  for (qsizetype k = base.TableNames().size(); k > 0; --k) Estado(QStringLiteral("#"));
}

// ---------------------------------------------------------------- counters and policy

void CActualizadorBase::Sumar(Contador contador, long cantidad) {
  Control->setContador(contador, Control->Valor_Contador(contador) + cantidad);
}

long CActualizadorBase::Valor(Contador contador) const {
  return Control->Valor_Contador(contador);
}

// Decides what happens when existing rows stand in the way of a key or relation. Si lets the
// caller delete those rows, No lets it leave the key or relation out and go on, and Cancelar ends
// the update. Automatic deletion answers Si without a message; the other settings show one.
CActualizadorBase::Respuesta CActualizadorBase::Politica(const QString& tabla, const QString& relacion) {
  // An empty relation name selects the messages about a primary key; otherwise they name the
  // relation as well.
  const bool clave = relacion.isEmpty();
  Respuesta respuesta;
  switch (Control->RegisterDeletionForWrongValues()) {
    case dbuAutoDeletion:
      return Respuesta::Si;
    case dbuNoCreate:
      vb::MsgBox(clave ? Texto(34) + tabla + Texto(35) : Texto(37) + relacion + Texto(38) + tabla + Texto(39),
                 vb::vbExclamation);
      // Under this setting the run goes on without the key or relation, but Actualizar will return
      // false.
      incompleta_ = true;
      respuesta = Respuesta::No;
      break;
    case dbuAbortUpdate:
      vb::MsgBox(clave ? Texto(33) + Texto(36) + tabla + QStringLiteral(".")
                       : Texto(33) + Texto(40) + relacion + Texto(41) + tabla + Texto(39),
                 vb::vbExclamation);
      respuesta = Respuesta::Cancelar;
      break;
    default: {
      const int boton = vb::MsgBox(
          clave ? Texto(26) + tabla + Texto(27) : Texto(28) + tabla + Texto(29) + relacion + Texto(30),
          vb::vbYesNoCancel);
      Estado(QStringLiteral("#"));
      if (boton == vb::vbYes) return Respuesta::Si;
      if (boton == vb::vbNo) {
        vb::MsgBox(clave ? Texto(31) : Texto(32), vb::vbInformation);
        respuesta = Respuesta::No;
      } else {
        // Whatever is neither Yes nor No counts as cancelling.
        vb::MsgBox(Texto(33), vb::vbInformation);
        respuesta = Respuesta::Cancelar;
      }
    }
  }
  Estado(QStringLiteral("#"));
  return respuesta;
}

// ---------------------------------------------------------------- the run

bool CActualizadorBase::Actualizar(dao::Database& referencia, dao::Database& destino) {
  // The counters must start from zero, since the pass counters also steer the run: they decide
  // when the heartbeat is shown and whether a status text carries a pass number.
  for (int c = 0; c < DBUpdater::kContadores; ++c) Control->setContador(static_cast<Contador>(c), 0);
  incompleta_ = false;
  Relaciones_Omitidas.clear();
  Campos_Cambiados.clear();

  // The cleanup and table phases; a failed index deletion of the cleanup
  // starts them again, at most once for each index there was plus one.
  const auto indices_de = [](dao::Database& base, bool conCampos) {
    qsizetype n = 0;
    for (const QString& t : base.TableNames()) {
      const dao::TableDef def = base.GetTableDef(t);
      n += def.indexes.size() + (conCampos ? def.fields.size() : 0);
    }
    return n;
  };
  // Taken once, before anything is dropped. With 3 indexes the cleanup may start 4 times; a fifth
  // start returns false.
  const qsizetype maxInicios = indices_de(destino, false) + 1;
  for (qsizetype inicios = 1;; ++inicios) {
    if (inicios > maxInicios) return false;
    bool reiniciar = false;
    // Set so that the loops below are entered, also on a restart, when cambio_ may hold either
    // value.
    cambio_ = true;
    // With 4 indexes and 20 fields, 25 passes are allowed. The bound is taken anew at each start
    // because earlier starts may have removed some of them.
    const qsizetype maxA = indices_de(destino, true) + 1;
    for (qsizetype pasadaA = 1; cambio_ && !reiniciar; ++pasadaA) {
      if (pasadaA > maxA) return false;
      Sumar(DBUpdater::kPassesOnPreviousTablesFields);
      const qsizetype maxB = destino.Relations().size() + destino.TableNames().size() + 1;
      // Repeats until relations and tables need no more changes, since dropping a relation can
      // free a table. It leaves cambio_ false, so the outer loop goes round again only if the
      // index and field steps below set it.
      for (qsizetype pasadaB = 1; cambio_; ++pasadaB) {
        if (pasadaB > maxB) return false;
        if (Valor(DBUpdater::kPassesOnPreviousTablesAndRelations) > 0) Refrescar_Colecciones(destino);
        Sumar(DBUpdater::kPassesOnPreviousTablesAndRelations);
        cambio_ = false;
        Estado(Texto(7));
        Relaciones_Anteriores(referencia, destino);
        Estado(Texto(8));
        Tablas_Anteriores(referencia, destino);
      }
      const long pasadas = Valor(DBUpdater::kPassesOnPreviousTablesFields);
      for (const QString& tabla : destino.TableNames()) {
        Estado(pasadas < 2 ? Texto(10) : Texto(9) + Numero(pasadas));
        // Every table walked here also exists in the reference, because Tablas_Anteriores asks for
        // another pass while it finds one that does not. The index and field steps read the
        // reference's definition without checking, so they must not run earlier.
        if (!Indices_Anteriores(referencia, destino, tabla)) {
          reiniciar = true;
          break;
        }
        // Fields come after indexes, because a field that an index still holds cannot be dropped.
        Campos_Anteriores(referencia, destino, tabla);
      }
    }
    if (reiniciar) continue;

    Sumar(DBUpdater::kPassesOnTables);
    int ordinal = 0;
    for (const QString& tabla : referencia.TableNames())
      if (Tabla(referencia, destino, tabla, ++ordinal) == Fin::Incompleta) return false;
    break;
  }

  // Relations and the other indexes, in passes while a pass changed
  // something, at most once for each of them plus one.
  Relaciones_Omitidas.clear();
  // The cleanup ended with cambio_ false, so without this the first pass would not run.
  cambio_ = true;
  // With 2 relations and 5 indexes, primary keys included, the bound is 8 passes; needing a ninth
  // returns false.
  qsizetype maxC = referencia.Relations().size() + 1;
  for (const QString& t : referencia.TableNames()) maxC += referencia.GetTableDef(t).indexes.size();
  for (qsizetype pasadaC = 1; cambio_; ++pasadaC) {
    if (pasadaC > maxC) return false;
    if (Valor(DBUpdater::kPassesOnRelationsAndIndexes) > 0) Refrescar_Colecciones(destino);
    Sumar(DBUpdater::kPassesOnRelationsAndIndexes);
    cambio_ = false;
    const long pasadas = Valor(DBUpdater::kPassesOnRelationsAndIndexes);
    Estado(pasadas < 2 ? Texto(13) : Texto(12) + Numero(pasadas));
    // Relations go before indexes: Indices must already know the relations declined in this pass
    // to leave out indexes of the same name. A relation that lacks its unique index waits for the
    // next pass.
    if (Relaciones(referencia, destino) == Fin::Incompleta) return false;
    for (const QString& tabla : referencia.TableNames()) {
      Estado(pasadas < 2 ? Texto(15) : Texto(14) + Numero(pasadas));
      Indices(destino, referencia.GetTableDef(tabla));
    }
  }
  // Reached when a pass changes nothing. The result is still false if an index could not be
  // created or the policy left out a key or relation.
  return !incompleta_;
}

// ---------------------------------------------------------------- cleanup

void CActualizadorBase::Relaciones_Anteriores(dao::Database& referencia, dao::Database& destino) {
  // Drops relations that are absent from the reference, have other attributes or refer to a field
  // the reference's relation lacks. One with fewer fields stays: {A} against {A, B} passes here,
  // and Relaciones replaces it later.
  const QList<dao::RelationDef> suyas = referencia.Relations();
  for (const dao::RelationDef& r : destino.Relations()) {
    const dao::RelationDef* rr = Buscar(suyas, r.name);
    // A relation the reference lacks asks for another pass only once gone;
    // one that differs asks for it in any case.
    const bool difiere =
        rr && (r.Attributes() != rr->Attributes() || !Incluidos(Referidos(r), Referidos(*rr)));
    if (rr && !difiere) continue;
    // Set before the drop is tried, so a differing relation that cannot be dropped keeps asking
    // for passes until the bound ends the update with false.
    if (difiere) cambio_ = true;
    try {
      destino.DropRelation(r.name);
    } catch (const vb::RuntimeError&) {
      continue;
    }
    cambio_ = true;
    Sumar(DBUpdater::kDeletedRelations);
  }
}

void CActualizadorBase::Tablas_Anteriores(dao::Database& referencia, dao::Database& destino) {
  for (const QString& tabla : destino.TableNames()) {
    if (Existe_Tabla(referencia, tabla)) continue;
    try {
      destino.DropTable(tabla);
      Sumar(DBUpdater::kDeletedTables);
    } catch (const vb::RuntimeError&) {
    }
    // Set after a failed drop too. The table is tried again once more relations have gone, and the
    // cleanup cannot move on to indexes while a table unknown to the reference remains.
    cambio_ = true;
  }
}

// Walks the definition read at the start and drops indexes that the reference lacks or defines
// otherwise. For an unknown index, relations that hold it are removed first and the index waits
// for the next pass; any other error gets one more attempt, whose failure ends the run. For a
// differing index, a failed drop returns false and Actualizar restarts the cleanup.
bool CActualizadorBase::Indices_Anteriores(dao::Database& referencia, dao::Database& destino,
                                           const QString& tabla) {
  const dao::TableDef t = destino.GetTableDef(tabla);
  const dao::TableDef rt = referencia.GetTableDef(tabla);
  for (const dao::IndexDef& i : t.indexes) {
    const dao::IndexDef* ri = Buscar(rt.indexes, i.name);
    if (!ri) {
      try {
        destino.DropIndex(t.name, i.name);
      } catch (const vb::RuntimeError& e) {
        if (e.Number() != IndexUsedByRelationship) {
          destino.DropIndex(t.name, i.name);
        } else {
          // The relations that rely on it go first; the index, in a later pass.
          for (const QString& r : destino.RelationsUsingIndex(t.name, i.name)) Eliminar_Relacion(destino, r);
          cambio_ = true;
          continue;
        }
      }
      cambio_ = true;
      Sumar(DBUpdater::kDeletedIndexes);
      continue;
    }
    // True only when the existing index has a field too many: {A, B} against {A} goes now, while
    // {A} against {A, B} stays for Clave_Primaria or Indices to replace. The order of the fields
    // is not compared.
    const bool otrosCampos = !Incluidos(i.fields, ri->fields);
    const bool otrasMarcas = i.primary != ri->primary || i.unique != ri->unique;
    if (!otrosCampos && !otrasMarcas) continue;
    try {
      destino.DropIndex(t.name, i.name);
    } catch (const vb::RuntimeError&) {
      return false;
    }
    Sumar(DBUpdater::kDeletedIndexes);
    cambio_ = true;
    // An index dropped for its flags alone ends the walk of this table. cambio_ is already set, so
    // the next pass looks at the remaining ones.
    if (!otrosCampos) break;
  }
  return true;
}

void CActualizadorBase::Campos_Anteriores(dao::Database& referencia, dao::Database& destino,
                                          const QString& tabla) {
  const dao::TableDef t = destino.GetTableDef(tabla);
  const dao::TableDef rt = referencia.GetTableDef(tabla);
  for (const dao::FieldDef& f : t.fields) {
    if (Existe_Campo(rt, f.name)) continue;
    bool dejado = false;
    try {
      destino.DropField(t.name, f.name);
    } catch (const vb::RuntimeError& e) {
      if (e.Number() == FieldPartOfIndex) {
        // Looked up in the definition read before the loop. If an earlier field already took the
        // key away, Eliminar_Indice finds nothing and does nothing.
        const dao::IndexDef* clave = t.PrimaryKey();
        if (clave && Existe_Campo(*clave, f.name)) {
          // The whole key goes so that the field can; Clave_Primaria makes the reference's key
          // again in the table stage.
          Eliminar_Indice(destino, t.name, clave->name);
          destino.DropField(t.name, f.name);
        } else {
          // Held by another index or a relation: the next pass, once they
          // have gone, deletes it (and counts it then).
          dejado = true;
        }
      }
    }
    if (!dejado && !Es_Temporal(f.name)) Sumar(DBUpdater::kDeletedFields);
    // Also set for a field left in place, so that the next pass tries it again after the indexes
    // and relations have been cleaned up.
    cambio_ = true;
  }
}

// ---------------------------------------------------------------- tables

CActualizadorBase::Fin CActualizadorBase::Tabla(dao::Database& referencia, dao::Database& destino,
                                                const QString& tabla, int ordinal) {
  const long pasadas = Valor(DBUpdater::kPassesOnTables);
  Estado(pasadas == 1 ? Texto(11) + Numero(ordinal)
                      : Texto(11) + Numero(ordinal) + Texto(76) + Numero(pasadas));
  // The order matters from here: missing fields are added first, then the table is rebuilt or
  // created, and the key comes last because it may need fields just added.
  const dao::TableDef rt = referencia.GetTableDef(tabla);

  // The table: a new one is made whole at the end.
  const bool nueva = !Existe_Tabla(destino, rt.name);
  // For a new table this only collects fields and nothing reaches the database until CreateTable.
  // For an existing one it is the definition before the additions, which is what the comparison
  // needs.
  dao::TableDef nt;
  if (nueva)
    nt.name = rt.name;
  else
    nt = destino.GetTableDef(rt.name);

  // The fields: the missing ones made, the differing ones listed.
  Campos_Cambiados.clear();
  for (const dao::FieldDef& f : rt.fields) {
    const dao::FieldDef* g = Buscar(nt.fields, f.name);
    if (!g) {
      if (nueva)
        nt.fields << f;
      else
        destino.AddField(nt.name, f);
      Sumar(DBUpdater::kAddedFields);
    } else if (!nueva && Difiere(*g, f)) {
      Campos_Cambiados << f.name;
      Sumar(DBUpdater::kUpdatedFields);
    }
  }

  // Both branches for an existing table call the same rebuild, which also puts newly added fields
  // in their place. Only a retyping announces itself and hides the progress bar afterwards.
  if (!nueva) {
    if (!Campos_Cambiados.isEmpty()) {
      Estado(Texto(74) + Numero(ordinal) + QStringLiteral("..."));
      Cambiar_Tipo_Campos(destino, referencia, rt.name);
      Estado(QStringLiteral("@"));
      Estado(QStringLiteral("|-2"));
    } else {
      // Required flags and the order of the fields, set in place.
      Cambiar_Tipo_Campos(destino, referencia, rt.name);
    }
  } else {
    // A new table is made with its primary key, counted below.
    dao::TableDef crear = nt;
    // Only the primary key goes in with the table; its other indexes are left to Indices, after
    // the relations.
    if (const dao::IndexDef* clave = rt.PrimaryKey()) crear.indexes << *clave;
    Dos_Intentos([&] { destino.CreateTable(crear); });
    Sumar(DBUpdater::kAddedTables);
  }
  return Clave_Primaria(destino, rt, nueva);
}

// Builds the wanted definition from the existing one and hands it to a single RedefineTable, so
// retyping, required flags and order cost one copy of the rows. Campos_Cambiados must have been
// filled by Tabla for this same table.
bool CActualizadorBase::Cambiar_Tipo_Campos(dao::Database& destino, dao::Database& referencia,
                                            const QString& tabla) {
  const dao::TableDef rt = referencia.GetTableDef(tabla);
  const dao::TableDef actual = destino.GetTableDef(tabla);
  dao::TableDef deseada = actual;
  deseada.fields.clear();
  for (const dao::FieldDef& f : rt.fields) {
    const dao::FieldDef* g = Buscar(actual.fields, f.name);
    if (!g) continue;
    if (Contiene(Campos_Cambiados, f.name)) {
      dao::FieldDef nuevo = f;
      // The reference's definition is taken but the existing spelling stays, so that
      // conversion.fields below names the same field.
      nuevo.name = g->name;
      deseada.fields << nuevo;
    } else {
      dao::FieldDef mismo = *g;
      // The field does not differ otherwise, so the required flag is all it takes from the
      // reference.
      mismo.required = f.required;
      deseada.fields << mismo;
    }
  }
  // A field the cleanup could not delete keeps its values, after the others.
  for (const dao::FieldDef& g : actual.fields)
    if (!Buscar(deseada.fields, g.name)) deseada.fields << g;
  // Without this check every table would be copied on every update, even when nothing about it had
  // changed.
  if (Campos_Cambiados.isEmpty() && Misma_Forma(actual, deseada)) return false;

  dao::Database::FieldConversion conversion;
  // The result of Buscar is used unchecked: each listed name was found in this table by Tabla. A
  // list left over from another table would break this.
  for (const QString& nombre : Campos_Cambiados) conversion.fields << Buscar(actual.fields, nombre)->name;
  conversion.convert = &CActualizadorBase::Valor_Convertido;
  if (!Campos_Cambiados.isEmpty()) conversion.progress = &Progreso_Copia;
  destino.RedefineTable(actual.name, deseada, conversion);
  return false;
}

QVariant CActualizadorBase::Valor_Convertido(const dao::FieldDef& de, const dao::FieldDef& a,
                                             const QVariant& valor) {
  // Existing numbers survive only between two autonumber fields. Any other old value is dropped,
  // so that the new field numbers itself.
  if (a.autoIncrement) return de.autoIncrement ? valor : vb::Null();
  if (vb::IsNull(valor) || vb::IsEmpty(valor)) return vb::Null();
  try {
    return dao::ConvertForField(valor, {a.type, a.size, a.timeOnly}, a.name);
  } catch (const vb::RuntimeError& e) {
    switch (e.Number()) {
      case DbFieldTooSmall:
        // The value is turned into unlimited text first and then cut: for a size of 10, a text of
        // 14 characters keeps its first 10. A size of 0 cuts at 255, as in Tamano.
        return dao::ConvertForField(valor, {dao::DataType::Memo, 0, false}, a.name)
            .toString()
            .left(Tamano(a));
      case DbConversionError:
      case DbNumericOverflow:
        return vb::Null();
      default:
        // Errors other than a bad size, conversion or overflow are not about a single value, so
        // they end the rebuild.
        throw;
    }
  }
}

// ---------------------------------------------------------------- keys and indexes

CActualizadorBase::Fin CActualizadorBase::Clave_Primaria(dao::Database& destino, const dao::TableDef& rt,
                                                         bool nueva) {
  const dao::IndexDef* ri = rt.PrimaryKey();
  if (!ri) return Fin::Seguir;
  // A new table already received its key from CreateTable, so for it only the counting at the end
  // remains.
  if (!nueva) {
    const dao::TableDef nt = destino.GetTableDef(rt.name);
    if (const dao::IndexDef* ni = Buscar(nt.indexes, ri->name)) {
      // Having all the reference's fields is enough, since the cleanup has dealt with surplus
      // ones. A key {A} against {A, B} is dropped and made again.
      if (Incluidos(ri->fields, ni->fields)) return Fin::Seguir;
      // A key that lacks fields of the reference's is made again whole.
      Eliminar_Indice(destino, nt.name, ni->name);
    }
    try {
      destino.CreateIndex(rt.name, *ri);
    } catch (const vb::RuntimeError& e) {
      if (e.Number() != NullInIndexedField) {
        // Any error but a Null in a key field gets one more attempt; a second failure ends the
        // run.
        destino.CreateIndex(rt.name, *ri);
      } else {
        // The answer decides about rows with a Null in a key field. Si deletes and counts them
        // before the key is created again; No goes on without the key and counts nothing.
        switch (Politica(nt.name, {})) {
          case Respuesta::Si:
            Sumar(DBUpdater::kDeletedRegistersForNullValuesInNewprimaryKeys,
                  static_cast<long>(destino.DeleteRowsWithNull(nt.name, ri->fields)));
            destino.CreateIndex(rt.name, *ri);
            break;
          case Respuesta::No:
            return Fin::Seguir;
          case Respuesta::Cancelar:
            return Fin::Incompleta;
        }
      }
    }
  }
  Sumar(DBUpdater::kAddedPrimaryKeysFields, static_cast<long>(ri->fields.size()));
  Sumar(DBUpdater::kAddedPrimaryKeys);
  return Fin::Seguir;
}

void CActualizadorBase::Indices(dao::Database& destino, const dao::TableDef& rt) {
  if (!Existe_Tabla(destino, rt.name))
    vb::Raise(kErrTablaFaltante, Texto(16), QString::fromLatin1(DBUpdater::kOrigen));
  const dao::TableDef nt = destino.GetTableDef(rt.name);
  for (const dao::IndexDef& i : rt.indexes) {
    // Primary keys belong to Clave_Primaria. An index named like a declined relation is left out
    // together with it.
    if (i.primary || Relacion_Omitida(i.name)) continue;
    if (const dao::IndexDef* ni = Buscar(nt.indexes, i.name)) {
      if (Incluidos(i.fields, ni->fields)) continue;
      // An index that lacks fields of the reference's goes; the next pass
      // makes it whole.
      Eliminar_Indice(destino, nt.name, ni->name);
      cambio_ = true;
      continue;
    }
    try {
      destino.CreateIndex(nt.name, i);
    } catch (const vb::RuntimeError&) {
      // Left out (duplicates under a unique index, a name another table's
      // index has): the update is incomplete, and no pass is asked for.
      incompleta_ = true;
      continue;
    }
    Sumar(DBUpdater::kAddedIndexesFields, static_cast<long>(i.fields.size()));
    Sumar(DBUpdater::kAddedIndexes);
    // Asks for another pass after each new index, because a relation may have been waiting for it.
    cambio_ = true;
  }
}

// ---------------------------------------------------------------- relations

CActualizadorBase::Fin CActualizadorBase::Relaciones(dao::Database& referencia, dao::Database& destino) {
  for (const dao::RelationDef& r : referencia.Relations()) {
    if (Relacion_Omitida(r.name)) continue;
    // Read again for each relation, because earlier turns of this loop create and drop relations.
    const QList<dao::RelationDef> existentes = destino.Relations();
    if (const dao::RelationDef* nr = Buscar(existentes, r.name)) {
      // The reverse of the cleanup's test: here the existing relation must have all of the
      // reference's fields.
      if (Incluidos(Referidos(r), Referidos(*nr))) continue;
      // A relation that lacks fields of the reference's goes; the next pass
      // makes it whole.
      Eliminar_Relacion(destino, nr->name);
      cambio_ = true;
      continue;
    }
    bool creada = false;
    // A second turn happens only after an index of the same name was removed. Every other path
    // creates the relation, leaves the loop or ends the run.
    for (int intento = 1; !creada; ++intento) {
      try {
        destino.CreateRelation(r);
        creada = true;
      } catch (const vb::RuntimeError& e) {
        if (e.Number() == RelatedRecordRequired) {
          const Respuesta respuesta = Politica(r.foreignTable, r.name);
          if (respuesta == Respuesta::Cancelar) return Fin::Incompleta;
          if (respuesta == Respuesta::No) {
            // Remembered for the later passes as well, so the question is not asked again.
            Relaciones_Omitidas << r.name;
            break;
          }
          // The rows without a match are deleted and counted first; the creation that follows is
          // not guarded, so its failure ends the run.
          Sumar(DBUpdater::kDeletedRegistersForNewReferentialIntegrityRules,
                static_cast<long>(destino.DeleteUnmatchedRows(r)));
          destino.CreateRelation(r);
          creada = true;
        } else if (e.Number() == IndexAlreadyExists && intento == 1) {
          // The relation's name is taken by an index, which may be on either table, so both are
          // cleared before the second attempt.
          Eliminar_Indice(destino, r.table, r.name);
          Eliminar_Indice(destino, r.foreignTable, r.name);
          cambio_ = true;
        } else if (e.Number() == NoUniqueIndexForRelation) {
          // The index it needs may come in this pass; the next one tries again.
          cambio_ = true;
          break;
        } else {
          destino.CreateRelation(r);
          creada = true;
        }
      }
    }
    // Declined and postponed relations stop here and are not counted.
    if (!creada) continue;
    Sumar(DBUpdater::kAddedRelations);
    Sumar(DBUpdater::kAddedRelationsFields, static_cast<long>(r.fields.size()));
    cambio_ = true;
  }
  return Fin::Seguir;
}
