/*
 * Turns the column, index and foreign key records an Engine reads into TableDef and RelationDef
 * values, and carries out Database's structure changes through its Engine. The definitions are
 * copies, so one read before a change does not show it and has to be read again.
 * RelationsUsingIndex and the two row-deleting methods start from such a read: it checks the
 * caller's names without regard to case and supplies the engine's own spelling for what follows.
 * Most changes go straight to the engine, while CreateTable and CreateRelation test their argument
 * first.
 */
#include "common/dao/definitions.h"

#include <QSet>

#include "common/dao/connection.h"
#include "common/dao/database.h"
#include "common/dao/engine.h"
#include "common/dao/schema_read.h"
#include "common/dao/sql_text.h"
#include "common/dao/values.h"
#include "common/platform/vb_error.h"

namespace dao {
namespace {

using namespace vb::err;

// The ordinal comes from the caller, because a ColumnInfo is converted here without knowledge of
// its neighbours.
FieldDef ToFieldDef(const ColumnInfo& c, int ordinal) {
  FieldDef f;
  f.name = c.name;
  f.type = c.type.type;
  f.size = c.type.size;
  f.required = c.notNull;
  f.autoIncrement = c.autoIncrement;
  f.defaultValue = c.defaultValue;
  f.defaultExpression = c.defaultExpression;
  f.collation = c.collation;
  f.timeOnly = c.type.timeOnly;
  f.declaredType = c.declared;
  f.ordinalPosition = ordinal;
  return f;
}

IndexDef ToIndexDef(const IndexInfo& i) {
  IndexDef d;
  d.name = i.name;
  d.primary = i.primary;
  // A primary key counts as unique even if the engine does not flag it so; RelationsUsingIndex
  // tests unique alone and would otherwise pass over primary keys.
  d.unique = i.unique || i.primary;
  // Both lists grow together, so descending[i] belongs to fields[i].
  for (const IndexColumn& col : i.columns) {
    d.fields << col.name;
    d.descending << col.descending;
  }
  return d;
}

// The parent of the foreign key becomes table and the child foreignTable. Columns pair by
// position, so childColumns must be at least as long as parentColumns, whose size bounds the loop.
RelationDef ToRelationDef(const ForeignKeyInfo& fk) {
  RelationDef r;
  r.name = fk.name;
  r.table = fk.parent;
  r.foreignTable = fk.child;
  for (int i = 0; i < fk.parentColumns.size(); ++i) r.fields.append({fk.parentColumns[i], fk.childColumns[i]});
  r.cascadeUpdate = fk.cascadeUpdate;
  r.cascadeDelete = fk.cascadeDelete;
  return r;
}

// The relations referring to exactly the fields `fields` of `table`.
QStringList RelationsReferringTo(const QList<RelationDef>& relations, const QString& table,
                                 const QSet<QString>& fields) {
  // The caller passes fields in lower case, as LowerNames makes them, since the sets are compared
  // exactly.
  QStringList names;
  for (const RelationDef& r : relations) {
    if (!NamesMatch(r.table, table)) continue;
    QSet<QString> referenced;
    for (const RelationField& f : r.fields) referenced.insert(f.name.toLower());
    // Sets ignore order but not extent: an index on (A, B) matches a relation to (b, a), but not
    // one to A alone.
    if (referenced == fields) names << r.name;
  }
  return names;
}

}  // namespace

int FieldDef::Attributes() const {
  const bool variable = type == DataType::Text || type == DataType::Memo || type == DataType::Binary ||
                        type == DataType::LongBinary;
  // The two kinds exclude each other and the autonumber bit is added on top: an autonumber field
  // of a fixed type gives 1 | 16 = 17, a plain Text field 2.
  return (variable ? attr::VariableField : attr::FixedField) | (autoIncrement ? attr::AutoIncrField : 0);
}

int RelationDef::Attributes() const {
  // Both cascades together give 256 | 4096 = 4352; neither gives 0.
  return (cascadeUpdate ? attr::RelationUpdateCascade : 0) | (cascadeDelete ? attr::RelationDeleteCascade : 0);
}

int TableDef::FieldIndex(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (NamesMatch(fields[i].name, name)) return i;
  return -1;
}

const FieldDef* TableDef::Field(const QString& name) const {
  const int i = FieldIndex(name);
  // The pointer leads into this TableDef's own list: it is valid only while the TableDef lives and
  // its fields are not changed. Index and PrimaryKey return pointers of the same kind.
  return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::Index(const QString& name) const {
  for (const IndexDef& idx : indexes)
    if (NamesMatch(idx.name, name)) return &idx;
  return nullptr;
}

// Goes by the primary flag, not by the index's name; null for a table without a primary key.
const IndexDef* TableDef::PrimaryKey() const {
  for (const IndexDef& idx : indexes)
    if (idx.primary) return &idx;
  return nullptr;
}

bool NamesMatch(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QSet<QString> LowerNames(const QStringList& names) {
  QSet<QString> set;
  for (const QString& n : names) set.insert(n.toLower());
  return set;
}

// ---------------------------------------------------------------- reading

TableDef ReadTableDef(const Engine& engine, const QString& name) {
  // FindTable yields the stored spelling, which the later reads and def.name use in place of the
  // caller's.
  const QString table = engine.FindTable(name);
  if (table.isEmpty()) RaiseWithDetail(ItemNotInCollection, name);
  TableDef def;
  def.name = table;
  int ordinal = 0;
  for (const ColumnInfo& col : engine.Columns(table)) def.fields << ToFieldDef(col, ordinal++);
  for (const IndexInfo& idx : engine.Indexes(table)) def.indexes << ToIndexDef(idx);
  return def;
}

QList<RelationDef> ReadRelations(const Engine& engine) {
  QList<RelationDef> out;
  for (const ForeignKeyInfo& fk : engine.ForeignKeys()) out << ToRelationDef(fk);
  return out;
}

QStringList RelationsUsingIndex(const Engine& engine, const QString& table, const QString& name) {
  // Raises for an unknown table before the index is looked up. The definition must stay a local,
  // since index points into it.
  const TableDef def = ReadTableDef(engine, table);
  const IndexDef* index = def.Index(name);
  if (!index) RaiseWithDetail(ItemNotInCollection, name);
  // A foreign key must refer to a primary key or unique columns, so no relation can rest on a
  // plain index.
  if (!index->unique) return {};
  return RelationsReferringTo(ReadRelations(engine), def.name, LowerNames(index->fields));
}

QStringList Database::TableNames() const { return engine()->TableNames(); }

bool Database::TableExists(const QString& name) const { return engine()->TableExists(name); }

TableDef Database::GetTableDef(const QString& name) const { return ReadTableDef(*engine(), name); }

QList<RelationDef> Database::Relations() const { return ReadRelations(*engine()); }

bool Database::RelationExists(const QString& name) const {
  for (const RelationDef& r : Relations())
    if (NamesMatch(r.name, name)) return true;
  return false;
}

QStringList Database::RelationsUsingIndex(const QString& table, const QString& name) const {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  return dao::RelationsUsingIndex(*engine(), table, name);
}

// ---------------------------------------------------------------- changes

void Database::CreateTable(const TableDef& def) {
  // One Call serves both the check and the creation, so both run on the same engine, which it
  // keeps alive.
  const Call e = engine();
  if (e->TableExists(def.name)) RaiseWithDetail(DbTableExists, def.name);
  e->CreateTable(def);
}

void Database::DropTable(const QString& name) { engine()->DropTable(name); }
void Database::RenameTable(const QString& from, const QString& to) { engine()->RenameTable(from, to); }
void Database::AddField(const QString& table, const FieldDef& field) { engine()->AddField(table, field); }
void Database::DropField(const QString& table, const QString& field) { engine()->DropField(table, field); }
void Database::RenameField(const QString& table, const QString& from, const QString& to) {
  engine()->RenameField(table, from, to);
}
void Database::AlterField(const QString& table, const QString& field, const FieldDef& def) {
  engine()->AlterField(table, field, def);
}
void Database::SetFieldOrder(const QString& table, const QStringList& order) { engine()->SetFieldOrder(table, order); }
void Database::CreateIndex(const QString& table, const IndexDef& index) { engine()->CreateIndex(table, index); }
void Database::DropIndex(const QString& table, const QString& name) { engine()->DropIndex(table, name); }

void Database::CreateRelation(const RelationDef& relation) {
  // A name of blanks alone is refused like an empty one. The trimming serves the test only; the
  // engine gets the name as given.
  if (relation.name.trimmed().isEmpty() || relation.fields.isEmpty()) vb::Raise(DbInvalidArgument);
  engine()->CreateRelation(relation);
}

void Database::DropRelation(const QString& name) { engine()->DropRelation(name); }

void Database::RedefineTable(const QString& table, const TableDef& def, const FieldConversion& conversion) {
  engine()->RedefineTable(table, def, conversion);
}

// What an engine that cannot change a definition does.
void Engine::RenameTable(const QString&, const QString&) { Unsupported(); }
void Engine::DropField(const QString&, const QString&) { Unsupported(); }
void Engine::RenameField(const QString&, const QString&, const QString&) { Unsupported(); }
void Engine::AlterField(const QString&, const QString&, const FieldDef&) { Unsupported(); }
void Engine::SetFieldOrder(const QString&, const QStringList&) { Unsupported(); }
void Engine::CreateIndex(const QString&, const IndexDef&) { Unsupported(); }
void Engine::DropIndex(const QString&, const QString&) { Unsupported(); }
void Engine::DropRelation(const QString&) { Unsupported(); }
void Engine::RedefineTable(const QString&, const TableDef&, const Database::FieldConversion&) { Unsupported(); }

// ---------------------------------------------------------------- rows

// These two read definitions and then write: the call and its row count are
// held throughout, since this object may be destroyed while it waits.
qint64 Database::DeleteRowsWithNull(const QString& table, const QStringList& fields) {
  const std::shared_ptr<RowCount> count = RowCountForCall();
  const Call e = engine();
  const TableDef def = ReadTableDef(*e, table);
  // Without a field there would be no condition, and the statement would break off after WHERE.
  if (fields.isEmpty()) vb::Raise(DbInvalidArgument);
  QStringList conditions;
  for (const QString& f : fields) {
    const FieldDef* field = def.Field(f);
    if (!field) RaiseWithDetail(ItemNotInCollection, f);
    conditions << QuoteName(field->name) + QStringLiteral(" IS NULL");
  }
  // Joined by OR, so a null in one of the fields is enough: for A and B, a row (1, null) goes and
  // (1, 2) stays. The result is stored through the local count, not through a member, once Execute
  // returns.
  return count->value = e->Execute(QStringLiteral("DELETE FROM ") + QuoteName(def.name) + QStringLiteral(" WHERE ") +
                                   conditions.join(QStringLiteral(" OR ")));
}

qint64 Database::DeleteUnmatchedRows(const RelationDef& relation) {
  const std::shared_ptr<RowCount> count = RowCountForCall();
  const Call e = engine();
  const TableDef parent = ReadTableDef(*e, relation.table);
  const TableDef child = ReadTableDef(*e, relation.foreignTable);
  if (relation.fields.isEmpty()) vb::Raise(DbInvalidArgument);
  QStringList present, match;
  for (const RelationField& f : relation.fields) {
    const FieldDef* p = parent.Field(f.name);
    const FieldDef* k = child.Field(f.foreignName);
    if (!p) RaiseWithDetail(ItemNotInCollection, f.name);
    if (!k) RaiseWithDetail(ItemNotInCollection, f.foreignName);
    // A foreign key with a null in one of its fields refers to nothing and breaks no rule, so such
    // rows must not be taken for unmatched.
    present << QStringLiteral("f.") + QuoteName(k->name) + QStringLiteral(" IS NOT NULL");
    // The referenced field on the left: its collation decides, as it does
    // for the relation itself.
    match << QStringLiteral("p.") + QuoteName(p->name) + QStringLiteral(" = f.") + QuoteName(k->name);
  }
  // Deletes child rows whose whole key has no counterpart: with parent keys 1 and 2 and child
  // values 1, 3 and null, only the row with 3 goes. The aliases f and p keep the two sides apart
  // even when a table refers to itself.
  return count->value = e->Execute(
             QStringLiteral("DELETE FROM ") + QuoteName(child.name) + QStringLiteral(" WHERE rowid IN (SELECT f.rowid FROM ") +
                 QuoteName(child.name) + QStringLiteral(" AS f WHERE ") + present.join(QStringLiteral(" AND ")) +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + QuoteName(parent.name) + QStringLiteral(" AS p WHERE ") +
                 match.join(QStringLiteral(" AND ")) + QStringLiteral("))"));
}

}  // namespace dao
