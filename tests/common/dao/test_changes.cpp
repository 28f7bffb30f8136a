// Rows kept by result sets after writes of every kind: a result set reads
// again the rows a write changed (and only those), so each kind of write
// must be seen, also the ones the engine does not report row by row.

#include <QTest>

#include "dao_fixture.h"

using dao::RecordsetType;
using dao_test::DaoTest;
using dao_test::ErrorOf;

namespace {

struct Shown {
  int error = 0;  // of reading the row
  QString nombre;
  double peso = 0;
};

// What the table holds for an animal now (3167 when it is not there).
Shown InTable(dao::Database& db, int animal) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Nombre, Peso FROM Animales WHERE N_Animal = ?"),
                                       RecordsetType::Snapshot, {animal});
  if (rs.Eof()) return {vb::err::RecordDeleted, QString(), 0};
  return {0, rs.TextValue(0), rs.DoubleValue(1)};
}

Shown InResultSet(dao::Recordset& rs) {
  Shown s;
  s.error = ErrorOf([&] {
    s.nombre = rs.TextValue(rs.FieldIndex(QStringLiteral("Nombre")));
    s.peso = rs.DoubleValue(rs.FieldIndex(QStringLiteral("Peso")));
  });
  return s;
}

// Every row of the dynaset (whose keyset held `animals`) shows the table as it is now.
void ExpectShowsTheTable(dao::Database& db, dao::Recordset& rs, const QList<int>& animals) {
  ASSERT_EQ(rs.RecordCount(), animals.size());
  if (animals.isEmpty()) return;
  int position = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++position) {
    const Shown expected = InTable(db, animals[position]);
    const Shown shown = InResultSet(rs);
    EXPECT_EQ(shown.error, expected.error) << "animal " << animals[position];
    EXPECT_EQ(shown.nombre, expected.nombre) << "animal " << animals[position];
    EXPECT_EQ(shown.peso, expected.peso) << "animal " << animals[position];
  }
}

QList<int> Animals(dao::Recordset& rs) {
  QList<int> ids;
  if (rs.RecordCount() == 0) return ids;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) ids << rs.IntValue(0);
  return ids;
}

}  // namespace

TEST_F(DaoTest, ResultSetsSeeEveryKindOfWrite) {
  db.Execute(QStringLiteral("CREATE TABLE Notas (Id INTEGER PRIMARY KEY, Texto TEXT)"));
  db.Execute(QStringLiteral("CREATE TRIGGER Tambos_Nombre AFTER UPDATE ON Tambos BEGIN "
                            "UPDATE Animales SET Nombre = new.Nombre WHERE N_Tambo = new.N_Tambo; END"));
  // Each write may read the result sets (`look`) before it is over.
  using Look = std::function<void()>;
  struct Case {
    const char* name;
    std::function<void(const Look&)> write;
  } cases[] = {
      {"another table", [&](const Look&) { db.Execute(QStringLiteral("INSERT INTO Notas (Texto) VALUES ('x')")); }},
      {"one row", [&](const Look&) { db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Uno' WHERE N_Animal = 2")); }},
      {"every row", [&](const Look&) { db.Execute(QStringLiteral("UPDATE Animales SET Peso = Peso + 1")); }},
      {"a delete", [&](const Look&) { db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal IN (3, 6)")); }},
      {"a delete of every row", [&](const Look&) { db.Execute(QStringLiteral("DELETE FROM Animales")); }},
      {"a row id changed",
       [&](const Look&) { db.Execute(QStringLiteral("UPDATE Animales SET N_Animal = 104 WHERE N_Animal = 4")); }},
      {"a row replaced on a unique index",
       [&](const Look&) {
         db.Execute(QStringLiteral("INSERT OR REPLACE INTO Animales (N_Animal, N_Tambo, RP, Peso) "
                                   "VALUES (50, 1, '101', 5)"));
       }},
      {"a trigger", [&](const Look&) { db.Execute(QStringLiteral("UPDATE Tambos SET Nombre = 'Otro' WHERE N_Tambo = 2")); }},
      {"a script", [&](const Look&) { db.ExecuteScript(QStringLiteral("UPDATE Animales SET Peso = 1 WHERE N_Animal = 7;")); }},
      {"another connection",
       [&](const Look&) {
         dao::Database other = dao::DefaultWorkspace().OpenDatabase(path);
         other.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Otra' WHERE N_Animal = 8"));
       }},
      {"a transaction rolled back",
       [&](const Look& look) {
         db.BeginTrans();
         db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Nada' WHERE N_Animal = 1"));
         db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 2"));
         look();
         db.Rollback();
       }},
      {"a transaction committed",
       [&](const Look& look) {
         db.BeginTrans();
         db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Nada' WHERE N_Animal = 1"));
         look();
         db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Nadie' WHERE N_Animal = 3"));
         db.CommitTrans();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same rows.
    db.Execute(QStringLiteral("DELETE FROM Animales"));
    db.Execute(QStringLiteral("DELETE FROM Tambos WHERE N_Tambo > 2"));
    for (int i = 0; i < 8; ++i) {
      const dao_test::AnimalRow& a = dao_test::kAnimals[i];
      db.Execute(QStringLiteral("INSERT INTO Animales (N_Animal, N_Tambo, RP, Nombre, Peso) VALUES (?, ?, ?, ?, ?)"),
                 {i + 1, a.tambo, QString::fromUtf8(a.rp), a.nombre ? QVariant(QString::fromUtf8(a.nombre)) : vb::Null(),
                  10 * (i + 1)});
    }
    // In the order of a key (row ids in order) and of names (out of order),
    // every row read before the write.
    dao::Recordset byKey = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
    dao::Recordset byName = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY RP DESC, N_Tambo"));
    dao::Recordset table = db.OpenRecordset(QStringLiteral("Animales"), RecordsetType::Table);
    table.SetIndex(QStringLiteral("Animales_Tambo_RP"));
    const QList<int> keyOrder = Animals(byKey), nameOrder = Animals(byName);
    Animals(table);
    c.write([&] {
      ExpectShowsTheTable(db, byKey, keyOrder);
      ExpectShowsTheTable(db, byName, nameOrder);
    });
    ExpectShowsTheTable(db, byKey, keyOrder);
    ExpectShowsTheTable(db, byName, nameOrder);
    // A table result set shows the table's rows as they are, in its index's order.
    dao::Recordset fresh =
        db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Tambo, RP"), RecordsetType::Snapshot);
    EXPECT_EQ(Animals(table), Animals(fresh));
    ExpectShowsTheTable(db, table, Animals(fresh));
  }
}

// A table emptied at once (no trigger, no relation) leaves no row behind.
TEST_F(DaoTest, RowsOfATableEmptiedAtOnceAreGone) {
  db.Execute(QStringLiteral("CREATE TABLE Notas (Id INTEGER PRIMARY KEY, Texto TEXT)"));
  db.Execute(QStringLiteral("INSERT INTO Notas (Texto) VALUES ('a'), ('b'), ('c')"));
  dao::Recordset notas = db.OpenRecordset(QStringLiteral("SELECT * FROM Notas ORDER BY Id"));
  EXPECT_EQ(Animals(notas), (QList<int>{1, 2, 3}));
  db.Execute(QStringLiteral("DELETE FROM Notas"));
  for (notas.MoveFirst(); !notas.Eof(); notas.MoveNext())
    EXPECT_EQ(ErrorOf([&] { notas.TextValue(1); }), vb::err::RecordDeleted);
}

// A result set's own writes are seen by it and by the others over its
// table, with the others' writes between them.
TEST_F(DaoTest, OwnWritesAndOthersInterleave) {
  dao::Recordset writer = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY RP DESC, N_Tambo"));
  dao::Recordset reader = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  const QList<int> writerOrder = Animals(writer), readerOrder = Animals(reader);
  writer.MoveFirst();
  writer.Edit();
  writer.SetValue(QStringLiteral("Peso"), 7);
  db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Siete' WHERE N_Animal = 7"));
  writer.Update();
  writer.MoveNext();
  writer.Edit();
  writer.SetValue(QStringLiteral("Peso"), 8);
  writer.Update();
  db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Uno' WHERE N_Animal = 1"));
  writer.MoveNext();
  writer.Delete();
  ExpectShowsTheTable(db, reader, readerOrder);
  QList<int> kept = writerOrder;
  kept.removeAt(2);
  ExpectShowsTheTable(db, writer, kept);
  writer.AddNew();
  writer.SetValue(QStringLiteral("N_Tambo"), 2);
  writer.SetValue(QStringLiteral("RP"), QStringLiteral("300"));
  writer.SetValue(QStringLiteral("Peso"), 3);
  writer.Update();
  kept << db.Scalar(QStringLiteral("SELECT max(N_Animal) FROM Animales")).toInt();
  ExpectShowsTheTable(db, writer, kept);
  ExpectShowsTheTable(db, reader, readerOrder);
}

// Find gives the same rows whichever way it goes: through the rows one by
// one (the first search of a field), through the index of a field's values
// (from its second search on), and after the rows changed since the index
// was made, were added or were deleted.
TEST_F(DaoTest, FindGivesTheSameRowsByIndexAndByScan) {
  db.BeginTrans();
  for (int i = 0; i < 400; ++i)
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre, Fecha_Nacimiento, Activo, Peso) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {1 + i % 2, QStringLiteral("R%1").arg(i), QStringList{"Álamo", "alamo", "ALAMO", "Ñata", "nata"}[i % 5],
                QDate(2015, 1, 1).addDays(i % 30), i % 3 == 0, i % 7 == 0 ? vb::Null() : QVariant(i % 11 + 0.5)});
  db.CommitTrans();
  struct Search {
    const char* criterion;
    QVariantList values;
  } searches[] = {
      {"Nombre = ?", {QStringLiteral("álamo")}},
      {"Nombre = ?", {QStringLiteral("ALAMO")}},
      {"[Nombre] = ? And N_Tambo = ?", {QStringLiteral("ñata"), 2}},
      {"N_Tambo = ?", {1}},
      {"N_Tambo = ?", {QStringLiteral("2")}},  // a text for a number field: one by one
      {"Fecha_Nacimiento = ?", {QDate(2015, 1, 7)}},
      {"Fecha_Nacimiento = ?", {QStringLiteral("2015-01-08")}},
      {"Activo = ?", {true}},
      {"Activo = ?", {-1}},
      {"Peso = ?", {3.5}},
      {"Peso = ?", {vb::Null()}},
      {"RP = ? Or RP = ?", {QStringLiteral("R7"), QStringLiteral("r8")}},
  };
  for (RecordsetType kind : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
    dao::Recordset kept = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY Nombre, RP"), kind);
    for (int round = 0; round < 4; ++round) {
      if (kind == RecordsetType::Dynaset && round == 2) {
        // Rows changed, added and deleted after the indexes were made.
        db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Álamo', N_Tambo = 1, Peso = 3.5 WHERE N_Animal % 13 = 0"));
        kept.MoveLast();
        kept.AddNew();
        kept.SetValue(QStringLiteral("N_Tambo"), 2);
        kept.SetValue(QStringLiteral("RP"), QStringLiteral("Nuevo"));
        kept.SetValue(QStringLiteral("Nombre"), QStringLiteral("ÑATA"));
        kept.SetValue(QStringLiteral("Fecha_Nacimiento"), QDate(2015, 1, 7));
        kept.Update();
        db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal % 17 = 0"));
      }
      for (const Search& s : searches) {
        const QString criterion = QString::fromUtf8(s.criterion);
        SCOPED_TRACE(QStringLiteral("%1 round %2 %3").arg(criterion).arg(round).arg(int(kind)).toStdString());
        // The animals found, walking forward and backward.
        auto walk = [&](dao::Recordset& rs, bool forward) {
          QList<int> found;
          if (forward) {
            for (rs.FindFirst(criterion, s.values); !rs.NoMatch(); rs.FindNext(criterion, s.values))
              found << rs.IntValue(0);
          } else {
            for (rs.FindLast(criterion, s.values); !rs.NoMatch(); rs.FindPrevious(criterion, s.values))
              found.prepend(rs.IntValue(0));
          }
          return found;
        };
        // A result set opened now searches the field for the first time: one by one.
        dao::Recordset once = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY Nombre, RP"), kind);
        QList<int> expected = walk(once, true);
        const QList<int> forward = walk(kept, true);
        EXPECT_EQ(walk(kept, false), forward);
        QList<int> found = forward;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
      }
    }
  }
}

// What a program that keeps rows read from a table asks before reading it
// again: whether the table may have changed since a change count. Its own
// writes tell their tables; another program's write tells every table once
// it is looked for.
TEST_F(DaoTest, TablesWrittenSinceACountAreToldAndOthersAreNot) {
  db.Execute(QStringLiteral("CREATE TABLE Notas (Id INTEGER PRIMARY KEY, Texto TEXT)"));
  const quint64 antes = db.ChangeCount();
  EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Animales"), antes));
  EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Notas"), antes));

  db.Execute(QStringLiteral("UPDATE Animales SET Peso = 1 WHERE N_Animal = 2"));
  EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("animales"), antes));
  EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Notas"), antes));

  // A result set's write, and a write through another connection of the
  // program, count as well.
  const quint64 despues = db.ChangeCount();
  dao::Recordset notas = db.OpenRecordset(QStringLiteral("SELECT * FROM Notas"));
  notas.AddNew();
  notas.SetValue(QStringLiteral("Texto"), QStringLiteral("una"));
  notas.Update();
  EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("Notas"), despues));
  EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Animales"), despues));
  const quint64 tercera = db.ChangeCount();
  dao::Database otra = dao::DefaultWorkspace().OpenDatabase(path);
  otra.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 3"));
  EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("Animales"), tercera));
  otra.Close();

  // Another program's write.
  const quint64 cuarta = db.ChangeCount();
  ASSERT_EQ(dao_test::Sqlite3(path, QStringLiteral("UPDATE Animales SET Peso = 2 WHERE N_Animal = 1;")), QString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return db.MayHaveChanged(QStringLiteral("Notas"), cuarta); }));
}

// A count of a record of changes that is gone (every connection to the file
// was closed) is never taken for a count of the new one.
TEST_F(DaoTest, ACountOfAClosedFileCountsAsAChangeOnceItIsOpenedAgain) {
  const quint64 antes = db.ChangeCount();
  db.Close();
  db = dao::Database();
  db = dao::DefaultWorkspace().OpenDatabase(path);
  EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("Animales"), antes));
  const quint64 ahora = db.ChangeCount();
  EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Animales"), ahora));
}
