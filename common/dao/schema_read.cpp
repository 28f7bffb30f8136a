#include "common/dao/schema_read.h"

#include <algorithm>

#include "common/dao/connection.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_variant.h"

namespace dao {
namespace {

// The text is fetched before its byte count, so that the count is that of the UTF-8 form. A NULL
// column gives a null string.
QString Text(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, col)) : QString();
}

// Runs a query and hands each row to `row`.
template <typename F>
void ForEachRow(const Connection& c, const QString& sql, const QVariantList& values, F row) {
  // The statement lives only as long as this loop and moves on after each callback, so a callback
  // must copy what it wants to keep.
  Statement st = c.Prepare(sql);
  c.Bind(st.get(), values);
  while (c.Step(st.get(), SqlOp::Read)) row(st.get());
}

// A unique index declared as a UNIQUE clause has an internal name; it is
// reported (and rebuilt) under one made of its table and columns.
QString UniqueClauseName(const QString& table, const std::vector<IndexColumn>& cols) {
  // Columns Region and Code of table Orders give UQ_Orders_Region_Code.
  QStringList names{QStringLiteral("UQ"), table};
  for (const IndexColumn& col : cols) names << col.name;
  return names.join(u'_');
}

}  // namespace

// Returns the name as the database spells it, whatever case was asked for, or an empty string if
// there is no such table. The escaped underscore matches only itself, so a table called sqliteData
// is still found.
QString FindTable(const Connection& c, const QString& name) {
  QString found;
  ForEachRow(c,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
                            "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"),
             {name}, [&](sqlite3_stmt* s) { found = Text(s, 0); });
  return found;
}

QStringList TableList(const Connection& c) {
  QStringList tables;
  ForEachRow(c,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                            "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid"),
             {}, [&](sqlite3_stmt* s) { tables << Text(s, 0); });
  return tables;
}

// A literal default comes back as its value; anything else comes back as text in *expression with
// an invalid value. For example, ('it''s') loses its parentheses, then its quotes, and yields
// it's. An invalid value with an empty *expression means a NULL default.
QVariant ParseDefault(const QString& text, QString* expression) {
  expression->clear();
  QString t = text.trimmed();
  while (t.startsWith(u'(') && t.endsWith(u')')) t = t.mid(1, t.size() - 2).trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QVariant();
  if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return 1;
  if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return 0;
  if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) {
    QString inner = t.mid(1, t.size() - 2);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
  }
  // Whole numbers are tried first so that 5 stays an integer; 2.5, or a number too large for 64
  // bits, falls through to double.
  bool ok = false;
  const qint64 whole = t.toLongLong(&ok);
  if (ok) return whole;
  const double d = t.toDouble(&ok);
  if (ok) return d;
  *expression = t;
  return QVariant();
}

std::vector<ColumnInfo> ReadColumns(const Connection& c, const QString& table) {
  std::vector<ColumnInfo> cols;
  // Counts the key's columns. The total is known only after the last row, which is why rowidAlias
  // is set in a second pass.
  int pkCount = 0;
  ForEachRow(c,
             QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?1) "
                            "WHERE hidden = 0 ORDER BY cid"),
             {table}, [&](sqlite3_stmt* s) {
               ColumnInfo col;
               col.name = Text(s, 0);
               col.declared = Text(s, 1);
               col.type = ClassifyDeclaredType(col.declared);
               col.notNull = sqlite3_column_int(s, 2) != 0;
               if (sqlite3_column_type(s, 3) != SQLITE_NULL)
                 col.defaultValue = ParseDefault(Text(s, 3), &col.defaultExpression);
               col.pk = sqlite3_column_int(s, 4);
               if (col.pk > 0) ++pkCount;
               cols.push_back(col);
             });
  const QByteArray t = table.toUtf8();
  for (ColumnInfo& col : cols) {
    const char* collation = nullptr;
    int autoinc = 0;
    if (sqlite3_table_column_metadata(c.db(), nullptr, t.constData(), col.name.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, &autoinc) == SQLITE_OK) {
      col.autoIncrement = autoinc != 0;
      if (collation && qstricmp(collation, "BINARY") != 0) col.collation = QString::fromUtf8(collation);
    }
    // Only a single-column key declared exactly INTEGER qualifies: INT PRIMARY KEY does not, nor
    // does the first column of a two-column key.
    col.rowidAlias = col.pk == 1 && pkCount == 1 && col.declared.trimmed().compare(QLatin1String("INTEGER"),
                                                                                   Qt::CaseInsensitive) == 0;
  }
  return cols;
}

std::vector<IndexInfo> ReadIndexes(const Connection& c, const QString& table) {
  std::vector<IndexInfo> out;
  // SQLite lists the newest index first, so descending seq gives the order of creation.
  ForEachRow(c, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq DESC"),
             {table}, [&](sqlite3_stmt* s) {
               IndexInfo idx;
               idx.sqliteName = Text(s, 0);
               idx.unique = sqlite3_column_int(s, 1) != 0;
               const QString origin = Text(s, 2);
               idx.primary = origin == u"pk";
               // Origin "c" marks an index made by CREATE INDEX; the others come from a PRIMARY
               // KEY or UNIQUE clause.
               idx.declaredInTable = origin != u"c";
               idx.name = idx.primary ? QStringLiteral("PrimaryKey") : idx.sqliteName;
               out.push_back(idx);
             });
  bool expressionIndex = false;
  for (IndexInfo& idx : out) {
    // The key = 1 filter drops the columns SQLite appends to an index to locate the row.
    ForEachRow(c,
               QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"),
               {idx.sqliteName}, [&](sqlite3_stmt* s) {
                 if (sqlite3_column_type(s, 0) == SQLITE_NULL) expressionIndex = true;
                 idx.columns.push_back({Text(s, 0), sqlite3_column_int(s, 1) != 0, Text(s, 2)});
               });
    if (idx.declaredInTable && !idx.primary) idx.name = UniqueClauseName(table, idx.columns);
  }
  // Indexes over expressions are not fields: they are left out.
  if (expressionIndex)
    std::erase_if(out, [](const IndexInfo& idx) {
      // One expression is enough to drop the whole index: (a, lower(b)) must not pass for an index
      // on a alone.
      return std::any_of(idx.columns.begin(), idx.columns.end(), [](const IndexColumn& col) { return col.name.isEmpty(); });
    });
  const bool hasPrimary = std::any_of(out.begin(), out.end(), [](const IndexInfo& i) { return i.primary; });
  if (!hasPrimary) {
    // A row-id key (INTEGER PRIMARY KEY) has no index of its own.
    for (const ColumnInfo& col : ReadColumns(c, table)) {
      // At most one column can be the alias, so at most one entry is added. Its sqliteName stays
      // empty, as no index exists under it.
      if (!col.rowidAlias) continue;
      IndexInfo pk;
      pk.name = QStringLiteral("PrimaryKey");
      pk.primary = pk.unique = pk.declaredInTable = true;
      pk.columns.push_back({col.name, false, col.collation.isEmpty() ? QStringLiteral("BINARY") : col.collation});
      out.insert(out.begin(), pk);
    }
  } else {
    // The primary key goes first, as in the other branch, and the rest keep their order.
    std::stable_partition(out.begin(), out.end(), [](const IndexInfo& i) { return i.primary; });
  }
  return out;
}

// An empty child reads the relations of all tables. A given child should be spelled as stored, as
// FindTable returns it: the lookup of its CREATE statement is case-sensitive, and without that
// text no declared names are found.
std::vector<ForeignKeyInfo> ReadForeignKeys(const Connection& c, const QString& child) {
  std::vector<ForeignKeyInfo> out;
  const QStringList tables = child.isEmpty() ? TableList(c) : QStringList{child};
  for (const QString& table : tables) {
    QString createSql;
    ForEachRow(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), {table},
               [&](sqlite3_stmt* s) { createSql = Text(s, 0); });
    const std::vector<NamedForeignKey> named = NamedForeignKeys(createSql);
    std::vector<ForeignKeyInfo> own;
    int lastId = -1;
    ForEachRow(c,
               QStringLiteral("SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
                              "FROM pragma_foreign_key_list(?1) ORDER BY id, seq"),
               {table}, [&](sqlite3_stmt* s) {
                 const int id = sqlite3_column_int(s, 0);
                 // A key over several columns arrives as one row per column under the same id, so
                 // only a change of id starts a new entry.
                 if (id != lastId) {
                   ForeignKeyInfo fk;
                   fk.parent = Text(s, 1);
                   fk.child = table;
                   fk.cascadeUpdate = Text(s, 4).compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0;
                   fk.cascadeDelete = Text(s, 5).compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0;
                   own.push_back(fk);
                   lastId = id;
                 }
                 own.back().childColumns << Text(s, 2);
                 own.back().parentColumns << Text(s, 3);
               });
    // SQLite lists foreign keys last declared first: give them declaration order.
    std::reverse(own.begin(), own.end());
    for (ForeignKeyInfo& fk : own) {
      // A reference without columns points at the parent's primary key.
      if (std::any_of(fk.parentColumns.begin(), fk.parentColumns.end(), [](const QString& s) { return s.isEmpty(); })) {
        QStringList pk;
        std::vector<ColumnInfo> parentCols = ReadColumns(c, fk.parent);
        // Parent columns pair with child columns by position, so they must be in key order, not
        // table order. With PRIMARY KEY (b, a), b has pk 1 and a has pk 2, giving b, a; columns
        // with pk 0 are skipped.
        std::sort(parentCols.begin(), parentCols.end(), [](const auto& a, const auto& b) { return a.pk < b.pk; });
        for (const ColumnInfo& col : parentCols)
          if (col.pk > 0) pk << col.name;
        fk.parentColumns = pk;
      }
      for (const NamedForeignKey& n : named) {
        if (n.parent.compare(fk.parent, Qt::CaseInsensitive) != 0 || n.columns.size() != fk.childColumns.size())
          continue;
        bool same = true;
        for (int i = 0; i < n.columns.size(); ++i)
          same = same && n.columns[i].compare(fk.childColumns[i], Qt::CaseInsensitive) == 0;
        if (same) {
          fk.name = n.name;
          break;
        }
      }
      out.push_back(fk);
    }
  }
  // Unnamed relations are called after their two tables, as the engine the
  // program was designed for names them.
  for (ForeignKeyInfo& fk : out) {
    if (!fk.name.isEmpty()) continue;
    const QString base = fk.parent + fk.child;
    QString name = base;
    // Two unnamed relations from Items to Orders become OrdersItems and OrdersItems1. This runs
    // once all relations are gathered, so declared names count as taken too.
    for (int n = 1; std::any_of(out.begin(), out.end(), [&](const ForeignKeyInfo& o) { return &o != &fk && o.name == name; });
         ++n)
      name = base + QString::number(n);
    fk.name = name;
  }
  return out;
}

}  // namespace dao
