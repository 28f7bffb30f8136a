#pragma once
// Reading SQL text without executing it: quoting of names, a tokenizer that
// knows strings, quoted names and comments, and the shape of a SELECT (is it
// one table, where its column list and its FROM clause stand).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace dao {

// "name" with embedded quotes doubled.
QString QuoteName(const QString& name);
// A name as written by a caller: [Name], "Name" or `Name` lose their quotes.
QString UnquoteName(const QString& name);

struct SqlToken {
  enum Kind { Word, QuotedName, String, Number, Parameter, Punct } kind;
  qsizetype start = 0;
  qsizetype length = 0;
  int depth = 0;  // parentheses around the token
  QString text;   // Word: upper case; QuotedName: the name without quotes; else as written
};

std::vector<SqlToken> TokenizeSql(const QString& sql);

// True when the source of a result set is a statement rather than a table name.
bool IsSqlStatement(const QString& source);
// The first keyword of a statement, upper case.
QString FirstKeyword(const QString& sql);
// The table an INSERT, REPLACE, UPDATE or DELETE statement writes, as
// written (without its quotes); empty for any other statement.
QString WrittenTable(const QString& sql);
// The columns an UPDATE statement sets, as written (without their quotes);
// nothing when the statement is no UPDATE or its SET clause is not of the
// form "column = value, ...".
std::optional<QStringList> UpdatedColumns(const QString& sql);

struct SelectShape {
  bool select = false;       // a plain SELECT (not WITH, not compound)
  bool singleTable = false;  // FROM one table, no DISTINCT, grouping, join or compound
  QString table;             // that table
  qsizetype listStart = 0;   // the column list: [listStart, listEnd)
  qsizetype listEnd = 0;
};

SelectShape AnalyzeSelect(const QString& sql);

// Names of the foreign-key constraints of a CREATE TABLE statement, as
// (constraint name, referenced table, columns of this table).
struct NamedForeignKey {
  QString name;
  QString parent;
  QStringList columns;
};
std::vector<NamedForeignKey> NamedForeignKeys(const QString& createTableSql);

}  // namespace dao
