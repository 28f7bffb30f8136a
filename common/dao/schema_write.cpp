// Changes of a database file's structure: tables, fields, indexes and
// relations, made in place where SQLite can and otherwise by rebuilding the
// table through a copy.

#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include "common/dao/connection.h"
#include "common/dao/engine.h"
#include "common/dao/schema_read.h"
#include "common/dao/sql_text.h"
#include "common/dao/values.h"
#include "common/platform/vb_error.h"

namespace dao {
namespace {

using namespace vb::err;

// Compares through NamesMatch rather than by plain equality, as the other name lookups in this
// code do.
bool RelationNamed(const QList<RelationDef>& relations, const QString& name) {
  return std::any_of(relations.begin(), relations.end(), [&](const RelationDef& r) { return NamesMatch(r.name, name); });
}

// Gives the type text for a column. The spelling already declared in the table is kept when it
// means the same as the wanted type, so a rebuild leaves untouched columns' declarations as they
// were; otherwise DeclaredTypeName supplies the text.
QString TypeSql(const FieldDef& f) {
  ColumnType wanted{f.type, f.size, f.type == DataType::Date && f.timeOnly};
  if (wanted.type == DataType::Text || wanted.type == DataType::Binary) {
    // A Text or Binary field without a size becomes 255 long, so a declared type counts as equal
    // only if it classifies to that size too.
    if (wanted.size <= 0) wanted.size = 255;
  } else {
    // Size matters for Text and Binary alone. Other types get their fixed default on both sides of
    // the comparison below, so a stray f.size cannot make equal types look different.
    wanted.size = DefaultFieldSize(wanted.type);
  }
  // The declared text goes into the statement unquoted, so only words with at most one number in
  // parentheses are taken. VARCHAR(50) matches; DECIMAL(10,2) does not, because of its comma, and
  // falls through to DeclaredTypeName.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_ ]*(\\(\\s*[0-9]+\\s*\\))?$"));
  if (!f.declaredType.isEmpty() && plain.match(f.declaredType.trimmed()).hasMatch()) {
    ColumnType declared = ClassifyDeclaredType(f.declaredType);
    if (declared.type != DataType::Text && declared.type != DataType::Binary)
      declared.size = DefaultFieldSize(declared.type);
    if (declared == wanted) return f.declaredType.trimmed();
  }
  return DeclaredTypeName(wanted);
}

// Builds one column's definition for CREATE TABLE and for ALTER TABLE ADD COLUMN. A defaultValue
// takes precedence over a defaultExpression, and an invalid setting raises DbInvalidArgument
// before any SQL is run.
QString ColumnSql(const FieldDef& f, bool inPrimaryKey, bool autoKey) {
  if (f.name.trimmed().isEmpty()) vb::Raise(DbInvalidArgument);
  // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, so the
  // field's own type, default and collation are not written for an autonumber.
  if (autoKey) return QuoteName(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
  QString sql = QuoteName(f.name) + u' ' + TypeSql(f);
  // SQLite lets NULL into the columns of an ordinary primary key unless they are declared NOT
  // NULL, so key membership alone is enough to add it.
  if (f.required || inPrimaryKey) sql += QStringLiteral(" NOT NULL");
  if (f.defaultValue.isValid()) {
    // The value is converted to the field's type before it is written as a literal, so the schema
    // holds a default of the column's own kind.
    sql += QStringLiteral(" DEFAULT ") + SqlLiteral(ConvertForField(f.defaultValue, {f.type, 0, f.timeOnly}, f.name),
                                                    f.timeOnly);
  } else if (!f.defaultExpression.isEmpty()) {
    static const QStringList kExpressions = {QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIME"),
                                             QStringLiteral("CURRENT_TIMESTAMP")};
    const QString e = f.defaultExpression.trimmed().toUpper();
    // The expression is written into the schema unquoted, so only these three keywords pass, in
    // any case and with surrounding blanks; anything else raises.
    if (!kExpressions.contains(e)) RaiseWithDetail(DbInvalidArgument, f.defaultExpression);
    sql += QStringLiteral(" DEFAULT ") + e;
  }
  if (!f.collation.isEmpty()) {
    // Only SQLite's own collations, so that the file stays readable anywhere.
    static const QStringList kBuiltIn = {QStringLiteral("BINARY"), QStringLiteral("NOCASE"), QStringLiteral("RTRIM")};
    const QString c = f.collation.trimmed().toUpper();
    if (!kBuiltIn.contains(c)) RaiseWithDetail(DbInvalidArgument, f.collation);
    // BINARY is what SQLite uses when no collation is named, so it is accepted but left out of the
    // text.
    if (c != u"BINARY") sql += QStringLiteral(" COLLATE ") + c;
  }
  return sql;
}

QString IndexColumnsSql(const IndexDef& idx) {
  QStringList cols;
  // The descending list may be shorter than the field list, and fields beyond its end are
  // ascending: fields a, b with descending {true} give a descending and b ascending.
  for (int i = 0; i < idx.fields.size(); ++i)
    cols << QuoteName(idx.fields[i]) + (i < idx.descending.size() && idx.descending[i] ? QStringLiteral(" DESC")
                                                                                         : QString());
  return cols.join(QStringLiteral(", "));
}

QString CreateIndexSql(const QString& table, const IndexDef& idx) {
  // SQLite reserves names beginning with sqlite_ for itself, and "PrimaryKey" is the name under
  // which the key is reported, so an ordinary index may bear neither.
  if (idx.name.trimmed().isEmpty() || idx.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
      NamesMatch(idx.name, QStringLiteral("PrimaryKey")) || idx.fields.isEmpty())
    RaiseWithDetail(DbInvalidArgument, idx.name);
  return QStringLiteral("CREATE ") + (idx.unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
         QuoteName(idx.name) + QStringLiteral(" ON ") + QuoteName(table) + QStringLiteral(" (") +
         IndexColumnsSql(idx) + u')';
}

// Checks the whole definition and returns the CREATE TABLE text, executing nothing, so a caller
// that builds it first can fail with the file unchanged. Only the primary key and the relations go
// into this text; the other indexes need CreateIndexSql after the table exists.
QString CreateTableSql(const QString& name, const TableDef& def, const QList<RelationDef>& relations) {
  if (def.fields.isEmpty()) vb::Raise(DbInvalidArgument);
  // Lower-case names, because SQLite does not tell column names apart by case: "Code" and "CODE"
  // count as one field defined twice. The set also serves to check the index fields below.
  QSet<QString> seen;
  const FieldDef* autoField = nullptr;
  for (const FieldDef& f : def.fields) {
    if (seen.contains(f.name.toLower())) RaiseWithDetail(DbFieldDefinedTwice, f.name);
    seen.insert(f.name.toLower());
    if (f.autoIncrement) {
      // A table has a single row id, so a second autonumber field is refused.
      if (autoField) RaiseWithDetail(DbInvalidArgument, f.name);
      autoField = &f;
    }
  }
  const IndexDef* pk = def.PrimaryKey();
  // An autonumber is the table's row id, so it is its primary key.
  if (autoField && pk && !(pk->fields.size() == 1 && NamesMatch(pk->fields[0], autoField->name)))
    RaiseWithDetail(DbInvalidArgument, autoField->name);
  for (const IndexDef& idx : def.indexes)
    for (const QString& field : idx.fields)
      if (!seen.contains(field.toLower())) RaiseWithDetail(ItemNotInCollection, field);
  // Key columns are collected so that ColumnSql can mark each of them NOT NULL, even when the
  // field itself is not required.
  const QSet<QString> keyFields = pk ? LowerNames(pk->fields) : QSet<QString>();
  QStringList parts;
  for (const FieldDef& f : def.fields)
    parts << ColumnSql(f, keyFields.contains(f.name.toLower()), &f == autoField);
  // An autonumber column already carries its PRIMARY KEY clause, and SQLite refuses a table with
  // two of them.
  if (pk && !autoField) parts << QStringLiteral("PRIMARY KEY (") + IndexColumnsSql(*pk) + u')';
  // A relation is stored in the child table as a named constraint: foreignName is a column of this
  // table and name the column it refers to in r.table. The two lists are filled in step, so the
  // columns stay paired by position.
  for (const RelationDef& r : relations) {
    QStringList own, referenced;
    for (const RelationField& f : r.fields) {
      own << QuoteName(f.foreignName);
      referenced << QuoteName(f.name);
    }
    parts << QStringLiteral("CONSTRAINT ") + QuoteName(r.name) + QStringLiteral(" FOREIGN KEY (") +
                 own.join(QStringLiteral(", ")) + QStringLiteral(") REFERENCES ") + QuoteName(r.table) +
                 QStringLiteral(" (") + referenced.join(QStringLiteral(", ")) + u')' +
                 (r.cascadeUpdate ? QStringLiteral(" ON UPDATE CASCADE") : QString()) +
                 (r.cascadeDelete ? QStringLiteral(" ON DELETE CASCADE") : QString());
  }
  return QStringLiteral("CREATE TABLE ") + QuoteName(name) + QStringLiteral(" (\n  ") +
         parts.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

// Runs `change` as one unit: inside the caller's transaction as a savepoint,
// otherwise in a transaction of its own.
template <typename F>
void Atomically(Connection& c, F change) {
  // With no transaction open, SQLite's SAVEPOINT starts one and releasing it commits; inside a
  // transaction the release only merges the work into the caller's, who still decides on commit or
  // rollback.
  c.Execute(QStringLiteral("SAVEPOINT dao_change"));
  try {
    change();
    c.Execute(QStringLiteral("RELEASE dao_change"));
  } catch (...) {
    try {
      // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE after it is
      // needed to close it.
      c.Execute(QStringLiteral("ROLLBACK TO dao_change"));
      c.Execute(QStringLiteral("RELEASE dao_change"));
    } catch (...) {
    }
    // Rethrows the error that made the change fail; one raised during the rollback was swallowed
    // above so that it cannot take its place.
    throw;
  }
}

// Tells whether the table has a row, or one that meets the condition. The condition is put into
// the SQL as it stands, so callers must quote the names in it themselves.
bool HasRows(Connection& c, const QString& table, const QString& condition = QString()) {
  Statement st = c.Prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + QuoteName(table) +
                           (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) + u')');
  // SELECT EXISTS gives exactly one row, 0 or 1, so the column can be read without testing for an
  // end of rows. The reset that follows ends the read, which would otherwise stand in the way of a
  // later DROP TABLE.
  c.Step(st.get(), SqlOp::Read);
  const bool any = sqlite3_column_int(st.get(), 0) != 0;
  sqlite3_reset(st.get());
  return any;
}

// `conversion` names passing through its function.
void CopyRowsConverting(Connection& c, const TableDef& old, const TableDef& def, const QString& temp,
                        const QList<QPair<QString, QString>>& copy, const Database::FieldConversion& conversion) {
  struct Column {
    QString to, from;
    const FieldDef* oldField;
    const FieldDef* newField;
  };
  // Plain columns first and converted ones after them, so that the row store
  // reads only the latter.
  std::vector<Column> plain, converted;
  for (const auto& [to, from] : copy) {
    const Column col{to, from, old.Field(from), def.Field(to)};
    // Conversions are listed by the field's new name, not by the name it is read from.
    const bool converts = std::any_of(conversion.fields.begin(), conversion.fields.end(),
                                      [&](const QString& f) { return NamesMatch(f, to); });
    (converts ? converted : plain).push_back(col);
  }
  QStringList to, from, places;
  std::vector<ColumnType> types;
  for (const std::vector<Column>* group : {&plain, &converted})
    for (const Column& col : *group) {
      // The three lists grow together, plain columns first, so column k of the SELECT always feeds
      // parameter k + 1 of the INSERT.
      to << QuoteName(col.to);
      from << QuoteName(col.from);
      places << QStringLiteral("?");
    }
  // The store is given the old fields' types, since it reads values as the old table holds them;
  // the new type comes in only when the converted value is bound.
  for (const Column& col : converted)
    types.push_back({col.oldField->type, col.oldField->size, col.oldField->timeOnly});

  // The count is taken beforehand to give the progress function its total.
  Statement count = c.Prepare(QStringLiteral("SELECT count(*) FROM ") + QuoteName(old.name));
  c.Step(count.get(), SqlOp::Read);
  const qint64 rows = sqlite3_column_int64(count.get(), 0);
  sqlite3_reset(count.get());
  Statement read = c.Prepare(QStringLiteral("SELECT ") + from.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                             QuoteName(old.name));
  Statement write = c.Prepare(QStringLiteral("INSERT INTO ") + QuoteName(temp) + QStringLiteral(" (") +
                                  to.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                  places.join(QStringLiteral(", ")) + u')',
                              SqlOp::Insert);
  if (rows > 0 && conversion.progress) conversion.progress(0, rows);
  const int first = static_cast<int>(plain.size());
  RowStore store;
  qint64 row = 0;
  while (c.Step(read.get(), SqlOp::Read)) {
    if (conversion.progress) conversion.progress(++row, rows);
    // Plain columns pass from one statement to the other as raw SQLite values, keeping their
    // storage class and never going through the layer's own types.
    for (int k = 0; k < first; ++k) sqlite3_bind_value(write.get(), k + 1, sqlite3_column_value(read.get(), k));
    // Emptied for each row, so the store never holds more than one and the row is always number 0
    // in At(0, k).
    store.Reset(types);
    store.AppendRow(read.get(), first);
    for (int k = 0; k < static_cast<int>(converted.size()); ++k) {
      const Column& col = converted[static_cast<size_t>(k)];
      // Converted columns follow the plain ones: with 3 plain and 2 converted, first is 3 and they
      // are bound to parameters 4 and 5.
      BindValue(write.get(), first + k + 1, conversion.convert(*col.oldField, *col.newField, store.At(0, k).StoredValue()),
                col.newField->timeOnly);
    }
    c.Step(write.get(), SqlOp::Insert);
  }
}

}  // namespace

// ---------------------------------------------------------------- tables

void Connection::CreateTable(const TableDef& def) {
  Connection& c = *this;
  // Built before the savepoint, so a faulty definition raises before anything is changed. An index
  // refused inside the block takes the new table back with it.
  const QString sql = CreateTableSql(def.name, def, {});
  Atomically(c, [&] {
    c.Execute(sql);
    for (const IndexDef& idx : def.indexes)
      if (!idx.primary) c.Execute(CreateIndexSql(def.name, idx));
  });
}

void Connection::DropTable(const QString& name) {
  Connection& c = *this;
  const QString table = dao::FindTable(c, name);
  if (table.isEmpty()) RaiseWithDetail(ItemNotInCollection, name);
  for (const RelationDef& r : ReadRelations(*this)) {
    const bool parent = NamesMatch(r.table, table), child = NamesMatch(r.foreignTable, table);
    // A relation with another table blocks the drop from either side. One that joins the table to
    // itself does not, since it disappears along with the table.
    if ((parent || child) && !(parent && child)) RaiseWithDetail(DbTableInRelation, r.name);
  }
  c.Execute(QStringLiteral("DROP TABLE ") + QuoteName(table));
}

void Connection::RenameTable(const QString& from, const QString& to) {
  Connection& c = *this;
  const QString table = dao::FindTable(c, from);
  if (table.isEmpty()) RaiseWithDetail(ItemNotInCollection, from);
  if (to.trimmed().isEmpty()) vb::Raise(DbInvalidArgument);
  // A change of case alone, such as "clients" to "Clients", matches the table itself and must not
  // be taken for a clash.
  if (!NamesMatch(table, to) && TableExists(to)) RaiseWithDetail(DbTableExists, to);
  c.Execute(QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" RENAME TO ") + QuoteName(to));
}

// ---------------------------------------------------------------- fields

void Connection::AddField(const QString& table, const FieldDef& field) {
  Connection& c = *this;
  TableDef def = ReadTableDef(*this, table);
  if (def.FieldIndex(field.name) >= 0) RaiseWithDetail(DbFieldDefinedTwice, field.name);
  const bool hasDefault = field.defaultValue.isValid();
  // SQLite's ADD COLUMN takes neither a key column, nor NOT NULL without a default, nor a default
  // such as CURRENT_TIMESTAMP. Those cases go on to a rebuild; the others are added in place
  // without copying rows.
  if (!field.autoIncrement && (!field.required || hasDefault) && field.defaultExpression.isEmpty()) {
    c.Execute(QStringLiteral("ALTER TABLE ") + QuoteName(def.name) + QStringLiteral(" ADD COLUMN ") +
              ColumnSql(field, false, false));
    return;
  }
  // Existing rows would have no value for the new field. An empty table has none to fill, so it
  // goes on to the rebuild.
  if (field.required && !hasDefault && field.defaultExpression.isEmpty() && !field.autoIncrement &&
      HasRows(c, def.name))
    RaiseWithDetail(DbFieldRequired, field.name);
  // The old table lacks this field, so the rebuild leaves it out of the copy and existing rows get
  // its default, or a fresh number if it is an autonumber.
  def.fields << field;
  RebuildTable(def.name, def);
}

void Connection::DropField(const QString& table, const QString& field) {
  Connection& c = *this;
  TableDef def = ReadTableDef(*this, table);
  const int i = def.FieldIndex(field);
  if (i < 0) RaiseWithDetail(ItemNotInCollection, field);
  // A field used by an index or by either side of a relation is refused, with the name of what
  // uses it, so that has to be dropped first.
  for (const IndexDef& idx : def.indexes)
    for (const QString& f : idx.fields)
      if (NamesMatch(f, field)) RaiseWithDetail(FieldPartOfIndex, idx.name);
  for (const RelationDef& r : ReadRelations(*this))
    for (const RelationField& f : r.fields)
      if ((NamesMatch(r.table, def.name) && NamesMatch(f.name, field)) ||
          (NamesMatch(r.foreignTable, def.name) && NamesMatch(f.foreignName, field)))
        RaiseWithDetail(FieldPartOfIndex, r.name);
  try {
    c.Execute(QStringLiteral("ALTER TABLE ") + QuoteName(def.name) + QStringLiteral(" DROP COLUMN ") +
              QuoteName(def.fields[i].name));
  } catch (const vb::RuntimeError& e) {
    // Only the engine's own refusal leads to the rebuild; other errors go to the caller.
    if (e.Number() != DbEngineError) throw;
    def.fields.removeAt(i);  // a column SQLite cannot drop in place
    RebuildTable(def.name, def);
  }
}

void Connection::RenameField(const QString& table, const QString& from, const QString& to) {
  Connection& c = *this;
  const TableDef def = ReadTableDef(*this, table);
  const int i = def.FieldIndex(from);
  if (i < 0) RaiseWithDetail(ItemNotInCollection, from);
  if (to.trimmed().isEmpty()) vb::Raise(DbInvalidArgument);
  // As with tables, a field may be renamed to another spelling of its own name.
  if (!NamesMatch(from, to) && def.FieldIndex(to) >= 0) RaiseWithDetail(DbFieldDefinedTwice, to);
  c.Execute(QStringLiteral("ALTER TABLE ") + QuoteName(def.name) + QStringLiteral(" RENAME COLUMN ") +
            QuoteName(def.fields[i].name) + QStringLiteral(" TO ") + QuoteName(to));
}

void Connection::AlterField(const QString& table, const QString& field, const FieldDef& fieldDef) {
  TableDef def = ReadTableDef(*this, table);
  int i = def.FieldIndex(field);
  if (i < 0) RaiseWithDetail(ItemNotInCollection, field);
  if (!NamesMatch(field, fieldDef.name)) {
    // A rename first, so that indexes and the relations of other tables follow it.
    RenameField(def.name, field, fieldDef.name);
    // The definition read before still has the old name, so it is read again. The rename has to
    // come first because the rebuild pairs old and new columns by name: under a new name the field
    // would count as new and its values would not be copied.
    def = ReadTableDef(*this, table);
    i = def.FieldIndex(fieldDef.name);
  }
  // Replaces the whole definition, so the caller must give every property the field is to keep,
  // not just the changed ones.
  def.fields[i] = fieldDef;
  RebuildTable(def.name, def);
}

void Connection::SetFieldOrder(const QString& table, const QStringList& order) {
  TableDef def = ReadTableDef(*this, table);
  QList<FieldDef> fields;
  for (const QString& name : order) {
    const int i = def.FieldIndex(name);
    if (i < 0) RaiseWithDetail(ItemNotInCollection, name);
    // Taking the field out of def means a name listed twice is not found the second time and
    // raises. Fields not listed stay in def and follow in their old order: A, B, C, D with order
    // C, A becomes C, A, B, D.
    fields << def.fields.takeAt(i);
  }
  def.fields = fields + def.fields;
  RebuildTable(def.name, def);
}

// ---------------------------------------------------------------- indexes

void Connection::CreateIndex(const QString& table, const IndexDef& index) {
  Connection& c = *this;
  TableDef def = ReadTableDef(*this, table);
  if (index.fields.isEmpty()) vb::Raise(DbInvalidArgument);
  QStringList conditions;
  for (const QString& f : index.fields) {
    if (def.FieldIndex(f) < 0) RaiseWithDetail(ItemNotInCollection, f);
    conditions << QuoteName(f) + QStringLiteral(" IS NULL");
  }
  if (index.primary) {
    if (def.PrimaryKey()) RaiseWithDetail(DbPrimaryKeyExists, def.name);
    // A key column may not be Null, so rows with a Null in any of the fields are looked for first,
    // which gives a clear error instead of a failed copy. Duplicate keys are not looked for here;
    // they make the copy fail, and the rebuild is rolled back.
    if (HasRows(c, def.name, conditions.join(QStringLiteral(" OR ")))) RaiseWithDetail(NullInIndexedField, def.name);
    IndexDef pk = index;
    pk.name = QStringLiteral("PrimaryKey");
    pk.unique = true;
    // SQLite cannot add a primary key to an existing table, so the key joins the definition and
    // the table is rebuilt.
    def.indexes.prepend(pk);
    RebuildTable(def.name, def);
    return;
  }
  // Index names are shared by the whole database in SQLite, not kept per table, so the search
  // covers the indexes of all tables.
  Statement st = c.Prepare(
      QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE)"));
  c.Bind(st.get(), {index.name});
  c.Step(st.get(), SqlOp::Read);
  const bool taken = sqlite3_column_int(st.get(), 0) != 0;
  sqlite3_reset(st.get());
  if (taken || def.Index(index.name)) RaiseWithDetail(IndexAlreadyExists, index.name);
  c.Execute(CreateIndexSql(def.name, index));
}

void Connection::DropIndex(const QString& table, const QString& name) {
  Connection& c = *this;
  TableDef def = ReadTableDef(*this, table);
  // Read besides the definition because IndexInfo tells the index's real name in SQLite and
  // whether it belongs to a clause of the table, which DROP INDEX cannot remove.
  const std::vector<IndexInfo> indexes = ReadIndexes(c, def.name);
  auto found = std::find_if(indexes.begin(), indexes.end(), [&](const IndexInfo& i) { return NamesMatch(i.name, name); });
  if (found == indexes.end()) RaiseWithDetail(ItemNotInCollection, name);
  const QStringList users = dao::RelationsUsingIndex(*this, def.name, found->name);
  if (!users.isEmpty()) RaiseWithDetail(IndexUsedByRelationship, users.first());
  if (!found->declaredInTable) {
    c.Execute(QStringLiteral("DROP INDEX ") + QuoteName(found->sqliteName));
    return;
  }
  // A key or UNIQUE clause of the table itself goes with a rebuild.
  def.indexes.removeIf([&](const IndexDef& i) { return NamesMatch(i.name, found->name); });
  // An autonumber is always written as the primary key, so leaving the flag set would bring the
  // key back in the rebuilt table. The field keeps its values but no longer numbers itself.
  if (found->primary)
    for (FieldDef& f : def.fields) f.autoIncrement = false;
  RebuildTable(def.name, def);
}

// ---------------------------------------------------------------- relations

void Connection::CreateRelation(const RelationDef& relation) {
  if (RelationNamed(ReadRelations(*this), relation.name)) RaiseWithDetail(DbObjectExists, relation.name);
  const TableDef parent = ReadTableDef(*this, relation.table);
  const TableDef child = ReadTableDef(*this, relation.foreignTable);
  RelationDef r = relation;
  // The names stored in the database replace those the caller typed, here and for the fields
  // below, so the constraint is written with the tables' own spelling.
  r.table = parent.name;
  r.foreignTable = child.name;
  QSet<QString> referenced;
  for (RelationField& f : r.fields) {
    const FieldDef* p = parent.Field(f.name);
    const FieldDef* k = child.Field(f.foreignName);
    if (!p) RaiseWithDetail(ItemNotInCollection, f.name);
    if (!k) RaiseWithDetail(ItemNotInCollection, f.foreignName);
    f.name = p->name;
    f.foreignName = k->name;
    referenced.insert(f.name.toLower());
  }
  // The referenced fields must be exactly those of one unique index, in any order: with a unique
  // index on a and b, a relation to b, a is accepted and one to a alone is not.
  const bool keyed = std::any_of(parent.indexes.begin(), parent.indexes.end(),
                                 [&](const IndexDef& i) { return i.unique && LowerNames(i.fields) == referenced; });
  if (!keyed) RaiseWithDetail(NoUniqueIndexForRelation, r.name);
  QList<RelationDef> relations;
  // The rebuild writes only the constraints it is given, so the child's present relations have to
  // be passed along with the new one or they would be lost.
  for (const RelationDef& existing : ReadRelations(*this))
    if (NamesMatch(existing.foreignTable, child.name)) relations << existing;
  relations << r;
  QList<QPair<QString, QString>> copy;
  for (const FieldDef& f : child.fields) copy.append({f.name, f.name});
  // The child is rebuilt because the constraint is part of its CREATE TABLE. If rows already there
  // have no parent, the check at the end of the rebuild raises and undoes everything.
  RebuildTable(child.name, child, relations, copy);
}

void Connection::DropRelation(const QString& name) {
  const QList<RelationDef> all = ReadRelations(*this);
  auto found = std::find_if(all.begin(), all.end(), [&](const RelationDef& r) { return NamesMatch(r.name, name); });
  if (found == all.end()) RaiseWithDetail(ItemNotInCollection, name);
  const TableDef child = ReadTableDef(*this, found->foreignTable);
  QList<RelationDef> relations;
  // Keeps the child's other relations; the one left out of the list disappears when the table is
  // written again.
  for (const RelationDef& r : all)
    if (NamesMatch(r.foreignTable, child.name) && !NamesMatch(r.name, name)) relations << r;
  QList<QPair<QString, QString>> copy;
  for (const FieldDef& f : child.fields) copy.append({f.name, f.name});
  RebuildTable(child.name, child, relations, copy);
}

// ---------------------------------------------------------------- rebuilding

void Connection::RedefineTable(const QString& table, const TableDef& def, const Database::FieldConversion& conversion) {
  RebuildTable(table, def, &conversion);
}

void Connection::RebuildTable(const QString& table, const TableDef& def, const Database::FieldConversion* conversion) {
  // Works out what the other overload needs from the stored table: the relations in which this
  // table is the child, and which old column feeds each new one.
  const TableDef old = ReadTableDef(*this, table);
  QList<RelationDef> relations;
  for (const RelationDef& r : ReadRelations(*this))
    if (NamesMatch(r.foreignTable, old.name)) relations << r;
  // Relations follow the fields that remain; those that lose a field go.
  relations.removeIf([&](const RelationDef& r) {
    return std::any_of(r.fields.begin(), r.fields.end(),
                       [&](const RelationField& f) { return def.FieldIndex(f.foreignName) < 0; });
  });
  QList<QPair<QString, QString>> copy;
  // Columns are paired by name. A field found only in the new definition is filled by its default,
  // and one found only in the old table loses its data.
  for (const FieldDef& f : def.fields)
    if (old.FieldIndex(f.name) >= 0) copy.append({f.name, old.fields[old.FieldIndex(f.name)].name});
  RebuildTable(old.name, def, relations, copy, conversion);
}

// The table is made anew under a temporary name with the new definition,
// its rows copied, the old table dropped and the new one renamed, all in one
// transaction with foreign keys checked at the end.
void Connection::RebuildTable(const QString& table, const TableDef& def, const QList<RelationDef>& relations,
                            const QList<QPair<QString, QString>>& copy, const Database::FieldConversion* conversion) {
  Connection& c = *this;
  const bool converting = conversion && !conversion->fields.isEmpty() && conversion->convert;
  const TableDef old = converting ? ReadTableDef(*this, table) : TableDef();
  if (InTransaction()) vb::Raise(DbNotInTransaction);
  if (c.readOnly()) vb::Raise(DbReadOnly);
  const QString temp = table + QStringLiteral("__rebuild");
  // Prepared, like the index statements, before anything changes, so a bad definition raises with
  // the file untouched. A relation of the table to itself already names the final table, which is
  // right once the copy is renamed.
  const QString createSql = CreateTableSql(temp, def, relations);
  QStringList indexSql;
  for (const IndexDef& idx : def.indexes)
    if (!idx.primary) indexSql << CreateIndexSql(table, idx);
  // Tables whose rows refer to this one, to check after the copy.
  QStringList checked{table};
  for (const RelationDef& r : ReadRelations(*this))
    if (NamesMatch(r.table, table) && !checked.contains(r.foreignTable, Qt::CaseInsensitive)) checked << r.foreignTable;

  // With enforcement on, DROP TABLE first deletes the table's rows, which would cascade into the
  // child tables or fail because of them.
  c.Execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
  struct RestoreForeignKeys {
    Connection& c;
    ~RestoreForeignKeys() {
      try {
        c.Execute(QStringLiteral("PRAGMA foreign_keys=ON"));
      } catch (...) {
      }
    }
  } restore{c};
  // Takes the write lock at once, so no other connection can change the rows between the copy and
  // the drop.
  c.Execute(QStringLiteral("BEGIN IMMEDIATE"));
  try {
    QVariant sequence;
    // SQLite creates sqlite_sequence only with the first AUTOINCREMENT table, and reading it
    // before then is an error. The number is read now because dropping the table deletes its
    // entry.
    if (HasRows(c, QStringLiteral("sqlite_master"), QStringLiteral("name = 'sqlite_sequence'")))
      sequence = Scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), {table});
    c.Execute(createSql);
    if (!copy.isEmpty() && converting) {
      CopyRowsConverting(c, old, def, temp, copy, *conversion);
    } else if (!copy.isEmpty()) {
      QStringList to, from;
      for (const auto& [newName, oldName] : copy) {
        to << QuoteName(newName);
        from << QuoteName(oldName);
      }
      c.Execute(QStringLiteral("INSERT INTO ") + QuoteName(temp) + QStringLiteral(" (") + to.join(QStringLiteral(", ")) +
                QStringLiteral(") SELECT ") + from.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                QuoteName(table));
    }
    // The old table goes first to free its name for the copy and its index names for the
    // statements that follow.
    c.Execute(QStringLiteral("DROP TABLE ") + QuoteName(table));
    c.Execute(QStringLiteral("ALTER TABLE ") + QuoteName(temp) + QStringLiteral(" RENAME TO ") + QuoteName(table));
    for (const QString& sql : indexSql) c.Execute(sql);
    const bool autoNumber =
        std::any_of(def.fields.begin(), def.fields.end(), [](const FieldDef& f) { return f.autoIncrement; });
    if (autoNumber && sequence.isValid() && !sequence.isNull()) {
      // Numbers already given are never given again.
      c.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                               "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"),
                {table, sequence});
      // The copy sets the counter only to the highest number still present. If 57 was the last
      // given and 40 is the highest row left, max puts back 57 and the next number is 58. The
      // INSERT above covers a table copied with no rows, which has no entry yet.
      c.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"), {table, sequence});
    }
    for (const QString& t : checked) {
      // This check works with enforcement off and lists rows whose parent is missing, both in the
      // rebuilt table and in the tables that refer to it. Raising here, before COMMIT, undoes the
      // whole rebuild.
      Statement check = c.Prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pragma_foreign_key_check(?1))"));
      c.Bind(check.get(), {t});
      c.Step(check.get(), SqlOp::Read);
      const bool orphans = sqlite3_column_int(check.get(), 0) != 0;
      sqlite3_reset(check.get());
      if (orphans) vb::Raise(RelatedRecordRequired);
    }
    c.Execute(QStringLiteral("COMMIT"));
  } catch (...) {
    // SQLite may already have rolled back by itself after some errors, which makes this ROLLBACK
    // fail; that is ignored so that the first error reaches the caller.
    try {
      c.Execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
    throw;
  }
}

}  // namespace dao
