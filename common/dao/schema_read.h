#pragma once
// Reading a database's structure from SQLite: tables, their columns with
// declared type, collation and default, their indexes (the primary key
// reported as "PrimaryKey") and their foreign keys as named relations.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "common/dao/values.h"

namespace dao {

class Connection;

struct ColumnInfo {
  QString name;
  QString declared;
  ColumnType type;
  bool notNull = false;
  int pk = 0;  // position in the primary key from 1, 0 outside it
  bool autoIncrement = false;
  bool rowidAlias = false;  // INTEGER PRIMARY KEY
  QString collation;        // as declared; empty for the binary default
  QVariant defaultValue;    // a literal default, read as a value; Empty when none
  QString defaultExpression;  // a default that is an expression (CURRENT_TIMESTAMP …)
};

struct IndexColumn {
  QString name;
  bool descending = false;
  QString collation;  // the collation the index orders by
};

struct IndexInfo {
  QString name;  // "PrimaryKey" for the primary key
  QString sqliteName;  // the index in sqlite_master; empty for a row-id key
  bool primary = false;
  bool unique = false;
  bool declaredInTable = false;  // a PRIMARY KEY or UNIQUE clause of the table
  std::vector<IndexColumn> columns;
};

struct ForeignKeyInfo {
  QString name;
  QString parent;
  QString child;
  QStringList parentColumns;
  QStringList childColumns;
  bool cascadeUpdate = false;
  bool cascadeDelete = false;
};

// The table's name as stored (found without regard to case); empty when none.
QString FindTable(const Connection& c, const QString& name);
QStringList TableList(const Connection& c);
std::vector<ColumnInfo> ReadColumns(const Connection& c, const QString& table);
std::vector<IndexInfo> ReadIndexes(const Connection& c, const QString& table);
// Foreign keys of the tables whose rows refer to others (`child` empty: all).
std::vector<ForeignKeyInfo> ReadForeignKeys(const Connection& c, const QString& child = {});

// A column DEFAULT as written in the schema: a literal value, or an expression.
QVariant ParseDefault(const QString& text, QString* expression);

}  // namespace dao
