#pragma once
// Definitions of a database's structure as the program reads and changes
// them: tables with their fields and indexes, and relations between tables.
// Read from SQLite and written back through Database (database.h).
//
// - A table's primary key is the index named "PrimaryKey".
// - A relation is a foreign key of `foreignTable` referring to `table`; each
//   of its fields pairs a field of `table` (name) with one of `foreignTable`
//   (foreignName). A relation without a name in the schema is called after
//   its two tables (table + foreignTable).
// - Not kept: zero-length permission, validation rules and texts, captions
//   and other display properties (SQLite has none); such a field allows
//   empty text and has no rule.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/dao/dao_types.h"

namespace dao {

// Attribute bits of fields and relations, numbered as the engine the
// program was designed for numbers them.
namespace attr {
constexpr int FixedField = 1;
constexpr int VariableField = 2;
constexpr int AutoIncrField = 16;
constexpr int RelationUnique = 1;
constexpr int RelationUpdateCascade = 256;
constexpr int RelationDeleteCascade = 4096;
}  // namespace attr

struct FieldDef {
  QString name;
  DataType type = DataType::Text;
  int size = 0;  // Text: most characters (0: 255); read: the type's size
  bool required = false;
  bool autoIncrement = false;  // INTEGER PRIMARY KEY AUTOINCREMENT: the table's key
  QVariant defaultValue;       // a value; invalid (Empty) for none
  QString defaultExpression;   // instead of a value: CURRENT_DATE, CURRENT_TIME or CURRENT_TIMESTAMP
  QString collation;           // "NOCASE" or empty (binary)
  bool timeOnly = false;       // a Date field that holds a time of day (TIME)
  QString declaredType;        // read: as written in the schema; kept when it names the same type and size
  int ordinalPosition = 0;     // read: the field's place, from 0

  int Attributes() const;  // FixedField or VariableField, plus AutoIncrField
};

struct IndexDef {
  QString name;
  QStringList fields;
  QList<bool> descending;  // per field; missing entries are ascending
  bool primary = false;
  bool unique = false;
};

struct RelationField {
  QString name;         // in the referenced table
  QString foreignName;  // in the referring (foreign) table
};

struct RelationDef {
  QString name;
  QString table;         // referenced
  QString foreignTable;  // referring
  QList<RelationField> fields;
  bool cascadeUpdate = false;
  bool cascadeDelete = false;

  int Attributes() const;  // RelationUpdateCascade, RelationDeleteCascade
};

struct TableDef {
  QString name;
  QList<FieldDef> fields;
  QList<IndexDef> indexes;

  int FieldIndex(const QString& name) const;  // -1 when none (names without regard to case)
  const FieldDef* Field(const QString& name) const;
  const IndexDef* Index(const QString& name) const;
  const IndexDef* PrimaryKey() const;
};

}  // namespace dao
