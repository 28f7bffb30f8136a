#pragma once
// The tables of a database as the export program offers them. SQLite keeps
// no description of a table; the program takes the comment that opens the
// table's definition:
//
//   CREATE TABLE Animales ( -- Animales del tambo
//
// A table without one is shown by its name; one described "/no" (in any
// letter case) is not offered.

#include <QString>
#include <vector>

#include "common/dao/database.h"

namespace Trasvasa {

// The comment ("-- …" up to the end of its line, blanks around it removed)
// that follows the "(" opening the columns of a CREATE TABLE statement,
// with only blanks and line breaks between them; empty when there is none.
QString TableComment(const QString& createSql);

struct ListedTable {
  int index = 0;  // from 1, in the order of the database's tables
  QString name;   // as the database defines it
  QString text;   // its description, or its name when it has none
  bool hidden = false;
};

// Every table of the database but SQLite's own, in the order of its
// definitions.
std::vector<ListedTable> ListTables(dao::Database& db);

}  // namespace Trasvasa
