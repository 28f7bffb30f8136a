// Reading a server database's structure in the forms the layer reads a
// file's (schema_read.h): the declared types come from the columns'
// comments, the indexes' names from the names this layer gave them. (No
// [..] in these statements: the translation reads brackets as a name.)

#include <QRegularExpression>

#include "common/dao/pg_connection.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_error.h"

namespace dao {

namespace {

// A NULL comes out as an empty string, the same as an empty text: a caller to whom the difference
// matters asks PQgetisnull first.
QString Text(PGresult* r, int row, int column) {
  return QString::fromUtf8(PQgetvalue(r, row, column), PQgetlength(r, row, column));
}
// The server writes a boolean as "t" or "f"; a NULL reads as an empty string, whose first
// character is the terminator, so it counts as false.
bool Flag(PGresult* r, int row, int column) { return PQgetvalue(r, row, column)[0] == 't'; }

// A column's DEFAULT as the server shows it, in the form a file's reads.
QVariant ServerDefault(QString text, QString* expression) {
  // Cleared first, because a non-empty expression is what tells the test below that one of the
  // three was recognised.
  expression->clear();
  // The order counts: "to_char(LOCALTIMESTAMP" also starts with "to_char(LOCALTIME", so with the
  // shorter one tested first a date and time default would read as CURRENT_TIME.
  if (text.startsWith(QLatin1String("to_char(CURRENT_DATE"))) *expression = QStringLiteral("CURRENT_DATE");
  else if (text.startsWith(QLatin1String("to_char(LOCALTIMESTAMP"))) *expression = QStringLiteral("CURRENT_TIMESTAMP");
  else if (text.startsWith(QLatin1String("to_char(LOCALTIME"))) *expression = QStringLiteral("CURRENT_TIME");
  if (!expression->isEmpty()) return QVariant();
  // 'text'::character varying, (-1)::smallint …: the value without its cast.
  static const QRegularExpression cast(QStringLiteral("::[a-z ]+(\\(\\d+\\))?$"));
  // The pattern is tied to the end of the text, so only the last cast goes: 'abc'::character
  // varying(20) becomes 'abc', and a "::" inside a quoted value followed by its closing quote
  // stays.
  text.remove(cast);
  return ParseDefault(text, expression);
}

}  // namespace

// Gives the name in lower case, the form the look-ups here search by; empty when there is no such
// table.
QString PgConnection::FindTable(const QString& name) const {
  return TableExists(name) ? name.toLower() : QString();
}

// Looks among the identity columns: false sorts before true, so one named rowid comes first, then
// the lowest column number.
QString PgConnection::RowIdColumn(const QString& table) const {
  // Before structure_ is read: this drops look-ups that a change of structure has made stale.
  KeepStructure();
  const QString key = table.toLower();
  const auto known = structure_.rowIdColumns.constFind(key);
  if (known != structure_.rowIdColumns.constEnd()) return *known;
  // The hidden row id, else the autonumber.
  PgResult r = Run(QStringLiteral("SELECT a.attname::text FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                  "WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace AND "
                                  "a.attnum > 0 AND NOT a.attisdropped AND a.attidentity <> '' "
                                  "ORDER BY a.attname <> 'rowid', a.attnum LIMIT 1"),
                   {key}, SqlOp::Read);
  // Empty for a table without an identity column; that answer is kept too, so the server is not
  // asked again.
  const QString column = PQntuples(r.get()) ? Text(r.get(), 0, 0) : QString();
  structure_.rowIdColumns.insert(key, column);
  return column;
}

// The fields in the order of their column numbers, kept by lower-case name; a table that is not
// found gives an empty list.
std::vector<ColumnInfo> PgConnection::Columns(const QString& table) const {
  KeepStructure();
  const QString key = table.toLower();
  const auto known = structure_.columns.constFind(key);
  if (known != structure_.columns.constEnd()) return *known;
  // The last value is the column's place in the primary key, counted from 1, and 0 outside it: for
  // a key (a, b), a gives 1 and b gives 2. The left joins keep columns that have no default or
  // neither of the two collations.
  PgResult r = Run(
      QStringLiteral(
          "SELECT a.attname::text, col_description(a.attrelid, a.attnum), a.attnotnull, a.attidentity <> '', "
          "pg_get_expr(d.adbin, d.adrelid), co.collname::text, "
          "COALESCE((SELECT k.n FROM pg_index x, unnest(x.indkey) WITH ORDINALITY AS k(attnum, n) "
          "          WHERE x.indrelid = a.attrelid AND x.indisprimary AND k.attnum = a.attnum), 0) "
          "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
          "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
          "LEFT JOIN pg_collation co ON co.oid = a.attcollation AND co.collname IN ('es', 'nocase') "
          "WHERE c.relname = lower(?) AND c.relnamespace = current_schema()::regnamespace AND a.attnum > 0 "
          "AND NOT a.attisdropped ORDER BY a.attnum"),
      {table}, SqlOp::Read);
  std::vector<ColumnInfo> columns;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    ColumnInfo col;
    col.name = Text(r.get(), i, 0);
    // Being an identity named rowid is not enough to be left out: one that has a comment, and so a
    // declared type, is listed as a field.
    const bool identity = Flag(r.get(), i, 3);
    // The hidden row id is no field.
    if (identity && col.name == u"rowid" && PQgetisnull(r.get(), i, 1)) continue;
    col.declared = Text(r.get(), i, 1);
    col.type = ClassifyDeclaredType(col.declared);
    col.notNull = Flag(r.get(), i, 2);
    col.autoIncrement = identity;
    col.rowidAlias = identity;
    // The default lands in one of two places: a plain value is returned, while a recognised date
    // or time goes to defaultExpression.
    if (!PQgetisnull(r.get(), i, 4)) col.defaultValue = ServerDefault(Text(r.get(), i, 4), &col.defaultExpression);
    if (!PQgetisnull(r.get(), i, 5)) col.collation = Text(r.get(), i, 5).toUpper();
    col.pk = std::atoi(PQgetvalue(r.get(), i, 6));
    columns.push_back(col);
  }
  structure_.columns.insert(key, columns);
  return columns;
}

// Asks the server at each call, as nothing is kept in structure_. Each row is one column of one
// index, and an indexed expression, which has no column, gives no row.
std::vector<IndexInfo> PgConnection::Indexes(const QString& table) const {
  const QString key = table.toLower();
  // Bit 1 of a column's option marks descending order.
  PgResult r = Run(QStringLiteral(
                       "SELECT ic.relname::text, x.indisprimary, x.indisunique, a.attname::text, "
                       "(k.opt & 1) = 1 "
                       "FROM pg_index x JOIN pg_class ic ON ic.oid = x.indexrelid "
                       "JOIN pg_class c ON c.oid = x.indrelid "
                       "CROSS JOIN LATERAL unnest(x.indkey, x.indoption) WITH ORDINALITY AS k(attnum, opt, n) "
                       "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
                       "WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace "
                       "ORDER BY x.indisprimary DESC, ic.relname, k.n"),
                   {key}, SqlOp::Read);
  std::vector<IndexInfo> indexes;
  const QString prefix = key + u'_';
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const QString stored = Text(r.get(), i, 0);
    // Rows of one index come together by the ORDER BY, so a change of name starts the next index.
    if (indexes.empty() || indexes.back().sqliteName != stored) {
      IndexInfo index;
      index.sqliteName = stored;
      index.primary = Flag(r.get(), i, 1);
      index.unique = Flag(r.get(), i, 2);
      index.declaredInTable = index.primary;
      // This layer names an index "<table>_<name>"; the primary key is "PrimaryKey".
      index.name = index.primary ? QStringLiteral("PrimaryKey")
                                 : stored.startsWith(prefix) ? stored.mid(prefix.size()) : stored;
      indexes.push_back(index);
    }
    indexes.back().columns.push_back({Text(r.get(), i, 3), Flag(r.get(), i, 4), QString()});
  }
  // The indexes of the row id, which no field shows.
  std::erase_if(indexes, [](const IndexInfo& index) {
    // A primary key on rowid alone stays, and so does an index that has rowid among other columns.
    return !index.primary && index.columns.size() == 1 && index.columns[0].name == u"rowid";
  });
  // Compared by the server's full name, since index.name has lost its prefix: for table vacas it
  // drops vacas_rowid, whatever its columns.
  std::erase_if(indexes, [&](const IndexInfo& index) { return index.sqliteName == key + QStringLiteral("_rowid"); });
  return indexes;
}

// Covers every table of the current schema at once, one row for each pair of columns. Actions
// other than cascade leave both flags false.
std::vector<ForeignKeyInfo> PgConnection::ForeignKeys() const {
  PgResult r = Run(QStringLiteral(
                       "SELECT f.conname::text, p.relname::text, c.relname::text, pa.attname::text, ca.attname::text, "
                       "f.confupdtype = 'c', f.confdeltype = 'c' "
                       "FROM pg_constraint f JOIN pg_class c ON c.oid = f.conrelid JOIN pg_class p ON p.oid = f.confrelid "
                       "CROSS JOIN LATERAL unnest(f.conkey, f.confkey) WITH ORDINALITY AS k(child, parent, n) "
                       "JOIN pg_attribute ca ON ca.attrelid = f.conrelid AND ca.attnum = k.child "
                       "JOIN pg_attribute pa ON pa.attrelid = f.confrelid AND pa.attnum = k.parent "
                       "WHERE f.contype = 'f' AND c.relnamespace = current_schema()::regnamespace "
                       "ORDER BY f.conname, k.n"),
                   {}, SqlOp::Read);
  std::vector<ForeignKeyInfo> keys;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const QString name = Text(r.get(), i, 0);
    if (keys.empty() || keys.back().name != name) {
      ForeignKeyInfo fk;
      fk.name = name;
      fk.parent = Text(r.get(), i, 1);
      fk.child = Text(r.get(), i, 2);
      fk.cascadeUpdate = Flag(r.get(), i, 5);
      fk.cascadeDelete = Flag(r.get(), i, 6);
      keys.push_back(fk);
    }
    // Both lists grow together, in the key's own order, so the same position in each gives the
    // matching parent and child columns.
    keys.back().parentColumns << Text(r.get(), i, 3);
    keys.back().childColumns << Text(r.get(), i, 4);
  }
  return keys;
}

}  // namespace dao
