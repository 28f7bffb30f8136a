/*
 * Builds the list of tables offered for export, taking each description from the SQL text that
 * SQLite stores for the table. TableComment finds the parenthesis that opens the columns and reads
 * a line comment right behind it; ListTables falls back to the name when that gives nothing.
 * Hidden tables stay in the list, so callers must check the flag.
 */
#include "trasvasa/table_list.h"

namespace Trasvasa {
namespace {

// Where the "(" that opens the columns is, past quoted names and comments;
// -1 when there is none.
qsizetype OpeningParenthesis(const QString& sql) {
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sql[i];
    QChar close;
    if (c == u'"' || c == u'\'' || c == u'`') close = c;
    else if (c == u'[') close = u']';
    if (!close.isNull()) {
      // A doubled quote inside a name reads as two quoted pieces side by side, so the scan stays
      // in step.
      const qsizetype end = sql.indexOf(close, i + 1);
      if (end < 0) return -1;
      i = end;
      continue;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      const qsizetype end = sql.indexOf(u'\n', i);
      if (end < 0) return -1;
      i = end;
      continue;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0) return -1;
      // Stops on the closing slash; the loop's own increment then steps past it.
      i = end + 1;
      continue;
    }
    if (c == u'(') return i;
  }
  return -1;
}

}  // namespace

QString TableComment(const QString& createSql) {
  qsizetype i = OpeningParenthesis(createSql);
  if (i < 0) return {};
  ++i;
  while (i < createSql.size() && createSql[i].isSpace()) ++i;
  if (!QStringView(createSql).mid(i).startsWith(QLatin1String("--"))) return {};
  i += 2;
  qsizetype end = createSql.indexOf(u'\n', i);
  if (end < 0) end = createSql.size();
  // Trimming also removes the CR when the definition has CR LF line ends.
  return QStringView(createSql).mid(i, end - i).trimmed().toString();
}

std::vector<ListedTable> ListTables(dao::Database& db) {
  std::vector<ListedTable> tables;
  int i = 0;
  for (const QString& name : db.TableNames()) {
    ListedTable t;
    // Counted before hiding is decided, so hidden tables use up a number too.
    t.index = ++i;
    t.name = name;
    // A file keeps the table's comment in its definition; a server's
    // tables are shown by name.
    if (!db.IsServer()) {
      const QVariant sql = db.Scalar(
          QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
      t.text = TableComment(sql.toString());
    }
    if (t.text.isEmpty()) t.text = name;
    t.hidden = t.text.toLower() == QLatin1String("/no");
    tables.push_back(t);
  }
  return tables;
}

}  // namespace Trasvasa
