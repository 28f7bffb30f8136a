// Writes seen by other result sets and connections, refusals, transactions.

#include <QFileInfo>

#include "engine_fixture.h"

using dao::RecordsetType;
using dao_test::DaoTest;
using dao_test::EngineTest;
using dao_test::ErrorOf;

TEST_P(EngineTest, WritesAreSeenByOtherResultSetsAndConnections) {
  dao::Database other = OpenAgain();
  dao::Recordset writer = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY RP, N_Tambo"));
  dao::Recordset sameConnection = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  dao::Recordset otherConnection =
      other.OpenRecordset(QStringLiteral("SELECT Nombre, N_Animal FROM Animales ORDER BY N_Animal"));
  dao::Recordset copy = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"),
                                        RecordsetType::Snapshot);
  dao::Recordset table = other.OpenRecordset(QStringLiteral("Animales"), RecordsetType::Table);
  table.SetIndex(QStringLiteral("PrimaryKey"));
  // Rows already read are cached; the change must still show.
  EXPECT_EQ(sameConnection.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));
  EXPECT_EQ(otherConnection.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));
  table.Seek(QStringLiteral("="), {1});
  EXPECT_EQ(table.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));

  writer.FindFirst(QStringLiteral("N_Animal = ?"), {1});
  writer.Edit();
  writer[QStringLiteral("Nombre")] = QStringLiteral("Ñata II");
  writer.Update();

  EXPECT_EQ(writer.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata II"));
  EXPECT_EQ(sameConnection.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata II"));
  // Another connection sees it at its next move (a file's at once, in the
  // same process).
  EXPECT_TRUE(Eventually([&] {
    otherConnection.Move(0);
    return otherConnection.Value(QStringLiteral("Nombre")).toString() == QStringLiteral("Ñata II");
  }));
  EXPECT_TRUE(Eventually([&] {
    table.Move(0);
    return table.Value(QStringLiteral("Nombre")).toString() == QStringLiteral("Ñata II");
  }));
  EXPECT_EQ(copy.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));  // a copy stays as taken
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 1")).toString(),
            QStringLiteral("Ñata II"));

  // A row added elsewhere is not in a dynaset's keyset, and is in a table.
  other.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '104')"));
  EXPECT_TRUE(Eventually([&] {
    table.Move(0);
    return table.RecordCount() == 9;
  }));
  EXPECT_EQ(sameConnection.RecordCount(), 8);
  sameConnection.Requery();
  EXPECT_EQ(sameConnection.RecordCount(), 9);
}

TEST_P(EngineTest, RowDeletedByAnotherConnectionRaises3167) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  rs.MoveNext();  // N_Animal 2, read and cached
  dao::Database other = OpenAgain();
  other.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = ?"), {2});
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), vb::err::RecordDeleted);
  EXPECT_EQ(ErrorOf([&] { rs.Value(QStringLiteral("RP")); }), vb::err::RecordDeleted);
  EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), vb::err::RecordDeleted);
  EXPECT_EQ(rs.RecordCount(), 8);  // the keyset keeps it, as the engine does
  rs.MoveNext();
  EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), 3);
  // Deleted between Edit and Update: the Update raises it.
  rs.Edit();
  other.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 3"));
  rs[QStringLiteral("Nombre")] = QStringLiteral("x");
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), vb::err::RecordDeleted);
  EXPECT_EQ(Count(), 6);
}

// Another connection of this process changes the rows under a dynaset
// whose current row is read already: its next read, without a move, sees
// the change (on a file and on a server alike).
// Two users edit one row: each Update writes only the fields its edit
// changed, and only while they are stored as its Edit read them.
TEST_P(EngineTest, AnEditWritesOnlyItsChangesAndRefusesAChangeMadeMeanwhile) {
  dao::Database other = OpenAgain();
  dao::Recordset mine = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal = 1"));
  dao::Recordset theirs = other.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal = 1"));
  const auto stored = [&](const char* field) {
    return db.Scalar(QStringLiteral("SELECT %1 FROM Animales WHERE N_Animal = 1").arg(QLatin1String(field)));
  };
  const auto save = [](dao::Recordset& rs, const QString& field, const QVariant& value) {
    rs[field] = value;
    return ErrorOf([&] { rs.Update(); });
  };
  const QString nombre = QStringLiteral("Nombre"), peso = QStringLiteral("Peso"),
                nacimiento = QStringLiteral("Fecha_Nacimiento");

  // Another field changed meanwhile: both changes stay.
  mine.Edit();
  theirs.Edit();
  EXPECT_EQ(save(theirs, peso, 480.5), 0);
  EXPECT_EQ(save(mine, nombre, QStringLiteral("EditA")), 0);
  EXPECT_EQ(stored("Nombre").toString(), QStringLiteral("EditA"));
  EXPECT_EQ(stored("Peso").toDouble(), 480.5);

  // The same field changed meanwhile: 3197, nothing written, and the
  // other user's value is what the row shows now.
  mine.Edit();
  theirs.Edit();
  EXPECT_EQ(save(theirs, nombre, QStringLiteral("EditB")), 0);
  mine[peso] = 500.0;
  EXPECT_EQ(save(mine, nombre, QStringLiteral("EditC")), vb::err::DataChanged);
  EXPECT_EQ(mine.GetEditMode(), dao::EditMode::None);
  EXPECT_EQ(stored("Nombre").toString(), QStringLiteral("EditB"));
  EXPECT_EQ(stored("Peso").toDouble(), 480.5);
  EXPECT_TRUE(Eventually([&] { return mine.Value(nombre).toString() == QStringLiteral("EditB"); }));

  // Edit reads the row again; a field given the value it already has is
  // not written, so a change made meanwhile is not reverted by it.
  mine.Edit();
  EXPECT_EQ(mine.Value(nombre).toString(), QStringLiteral("EditB"));
  theirs.Edit();
  const vb::Date abril = vb::Date::FromQDate(QDate(2019, 4, 1));
  EXPECT_EQ(save(theirs, nacimiento, QVariant::fromValue(abril)), 0);
  mine[nacimiento] = QVariant::fromValue(vb::Date::FromQDate(QDate(2019, 3, 15)));  // as Edit read it
  EXPECT_EQ(save(mine, nombre, QStringLiteral("EditB")), 0);
  EXPECT_EQ(stored("Fecha_Nacimiento").value<vb::Date>(), abril);

  // Null as read, and Null given: compared and written as Null.
  mine.Edit();
  theirs.Edit();
  EXPECT_EQ(save(theirs, nombre, vb::Null()), 0);
  EXPECT_EQ(save(mine, nombre, QStringLiteral("EditD")), vb::err::DataChanged);
  mine.Edit();
  EXPECT_EQ(save(mine, nombre, QStringLiteral("EditD")), 0);
  EXPECT_EQ(stored("Nombre").toString(), QStringLiteral("EditD"));

  // Deleted meanwhile: 3167.
  mine.Edit();
  other.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 1"));
  EXPECT_EQ(save(mine, nombre, QStringLiteral("EditE")), vb::err::RecordDeleted);
}

// A backup's read: one state of every table, while on a server the other
// connections go on writing (a file's writers wait for its end).
TEST_P(EngineTest, ASnapshotSeesOneStateOfEveryTable) {
  db.BeginSnapshot();
  EXPECT_EQ(ErrorOf([&] { db.BeginTrans(); }), vb::err::DbTransactionNesting);
  EXPECT_EQ(ErrorOf([&] { db.BeginSnapshot(); }), vb::err::DbTransactionNesting);
  EXPECT_EQ(Count(), 8);
  if (OnServer()) {
    // A parent row and its child, committed by another user meanwhile:
    // neither is seen, so a copy never has the child without the parent.
    dao::Database other = OpenAgain();
    other.BeginTrans();  // the writers' lock is free
    other.Execute(QStringLiteral("INSERT INTO Tambos VALUES (3, 'La Nueva')"));
    other.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (3, '300')"));
    other.CommitTrans();
    EXPECT_EQ(Count(QStringLiteral("Tambos")), 2);
    EXPECT_EQ(Count(), 8);
    EXPECT_NE(ErrorOf([&] { db.Execute(QStringLiteral("DELETE FROM Animales")); }), 0);
  }
  db.Rollback();
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count(), OnServer() ? 9 : 8);
}

// A transaction's commit tells the tables it wrote and no other; one that
// wrote nothing tells none.
TEST_P(EngineTest, ACommitTellsOnlyTheTablesItsTransactionWrote) {
  for (const bool escribe : {false, true}) {
    SCOPED_TRACE(escribe);
    const quint64 antes = db.ChangeCount();
    db.BeginTrans();
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal = 2"));
    if (escribe) {
      rs.Edit();
      rs.SetValue(QStringLiteral("Peso"), 321.5);
      rs.Update();
    }
    db.CommitTrans();
    EXPECT_EQ(db.MayHaveChanged(QStringLiteral("Animales"), antes), escribe);
    EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Tambos"), antes));
  }
}

// A write tells the tables whose foreign keys refer to its table only when
// it may change their rows: an update of a column they refer to (a cascade
// carries it over), not one of the other columns.
TEST_P(EngineTest, AnUpdateTellsTheTablesThatReferToItsTableOnlyWhenItChangesTheirKey) {
  dao::TableDef rodeos = dao_test::TableOf("Rodeos", {{"Id", dao::DataType::Long}, {"Codigo", dao::DataType::Long},
                                                      {"Nombre", dao::DataType::Text}});
  rodeos.indexes << dao::IndexDef{QStringLiteral("Codigo"), {QStringLiteral("Codigo")}, {}, false, true};
  db.CreateTable(rodeos);
  db.CreateTable(dao_test::TableOf("Vacas", {{"Id", dao::DataType::Long}, {"Codigo_Rodeo", dao::DataType::Long}}));
  dao::RelationDef relacion;
  relacion.name = QStringLiteral("RodeosVacas");
  relacion.table = QStringLiteral("Rodeos");
  relacion.foreignTable = QStringLiteral("Vacas");
  relacion.fields << dao::RelationField{QStringLiteral("Codigo"), QStringLiteral("Codigo_Rodeo")};
  relacion.cascadeUpdate = true;
  db.CreateRelation(relacion);
  db.Execute(QStringLiteral("INSERT INTO Rodeos (Codigo, Nombre) VALUES (1, 'Uno'), (2, 'Dos')"));
  db.Execute(QStringLiteral("INSERT INTO Vacas (Codigo_Rodeo) VALUES (1), (2)"));

  const auto editar = [&](const char* campo, const QVariant& valor) {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Rodeos WHERE Codigo = 2"));
    rs.Edit();
    rs.SetValue(QString::fromLatin1(campo), valor);
    rs.Update();
  };
  struct Caso {
    const char* nombre;
    std::function<void()> escribir;
    bool vacas;  // the referring table is told
  } casos[] = {
      {"a statement", [&] { db.Execute(QStringLiteral("UPDATE Rodeos SET Nombre = 'Uno bis' WHERE Codigo = 1")); },
       false},
      {"a prepared statement",
       [&] { db.Prepare(QStringLiteral("UPDATE Rodeos SET Nombre = ? WHERE Codigo = ?")).Run({QStringLiteral("Uno"), 1}); },
       false},
      {"a result set", [&] { editar("Nombre", QStringLiteral("Dos bis")); }, false},
      {"a statement of the key", [&] { db.Execute(QStringLiteral("UPDATE Rodeos SET Codigo = 11 WHERE Codigo = 1")); },
       true},
      {"a result set of the key", [&] { editar("Codigo", 12); }, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const quint64 antes = db.ChangeCount();
    caso.escribir();
    EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("Rodeos"), antes));
    EXPECT_EQ(db.MayHaveChanged(QStringLiteral("Vacas"), antes), caso.vacas);
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT SUM(Codigo_Rodeo) FROM Vacas")).toInt(), 23);
}

// A single field holds a single: read back, on a server as from a file, it
// is the value written, equal to the single the program computed.
TEST_P(EngineTest, ASingleReadsBackAsTheSingleWritten) {
  dao::TableDef medidas = dao_test::TableOf("Medidas", {{"Id", dao::DataType::Long}, {"Litros", dao::DataType::Single}});
  db.CreateTable(medidas);
  const float litros = 12.3F;
  db.Execute(QStringLiteral("INSERT INTO Medidas (Litros) VALUES (?)"), {QVariant(litros)});
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Medidas"));
  EXPECT_EQ(rs.DoubleValue(rs.FieldIndex(QStringLiteral("Litros"))), double(litros));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Litros FROM Medidas")).toDouble(), double(litros));
  double leido = 0;
  db.ReadRows(QStringLiteral("SELECT Litros FROM Medidas"), {}, [&](const QVariantList& fila) { leido = fila[0].toDouble(); });
  EXPECT_EQ(leido, double(litros));
}

TEST_P(EngineTest, ARowAnotherConnectionChangedOrDeletedIsSeenAtTheNextRead) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));
  dao::Database other = OpenAgain();
  other.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Otra' WHERE N_Animal = 1"));
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Otra"));
  other.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 1"));
  EXPECT_EQ(ErrorOf([&] { rs.Value(QStringLiteral("Nombre")); }), vb::err::RecordDeleted);
  EXPECT_EQ(ErrorOf([&] { rs.Value(QStringLiteral("Nombre")); }), vb::err::RecordDeleted);
  EXPECT_EQ(rs.RecordCount(), 8);
  rs.MoveNext();
  EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), 2);
  // A connection closed before the write is told nothing, and leaves nothing behind.
  dao::Database gone = OpenAgain();
  gone.Close();
  other.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Tercera' WHERE N_Animal = 2"));
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Tercera"));
}

TEST_P(EngineTest, DuplicateKeyRaises3022AndWritesNothing) {
  const QByteArray before = FileBytes();
  EXPECT_EQ(ErrorOf([&] {
              db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (?, ?)"), {1, QStringLiteral("100")});
            }),
            vb::err::DuplicateKey);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales"));
  rs.AddNew();
  rs[QStringLiteral("N_Tambo")] = 2;
  rs[QStringLiteral("RP")] = QStringLiteral("200");
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), vb::err::DuplicateKey);
  EXPECT_EQ(rs.GetEditMode(), dao::EditMode::AddNew);  // the new row can still be corrected
  rs.CancelUpdate();
  rs.FindFirst(QStringLiteral("RP = ?"), {QStringLiteral("101")});
  rs.Edit();
  rs[QStringLiteral("RP")] = QStringLiteral("102");
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), vb::err::DuplicateKey);
  rs.CancelUpdate();
  // A required field left Null: 3314.
  rs.AddNew();
  rs[QStringLiteral("N_Tambo")] = 2;
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), vb::err::DbFieldRequired);
  rs.CancelUpdate();
  EXPECT_EQ(rs.RecordCount(), 8);
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(FileBytes(), before);
}

TEST_P(EngineTest, RelationsRefuseOrphansAndParentsWithChildren) {
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (7, '1')")); }),
            vb::err::RelatedRecordRequired);
  dao::Recordset tambos = db.OpenRecordset(QStringLiteral("SELECT * FROM Tambos ORDER BY N_Tambo"));
  EXPECT_EQ(ErrorOf([&] { tambos.Delete(); }), vb::err::CannotDeleteRelated);
  tambos.Edit();
  tambos[QStringLiteral("N_Tambo")] = 5;  // the key other rows refer to
  EXPECT_EQ(ErrorOf([&] { tambos.Update(); }), vb::err::CannotDeleteRelated);
  tambos.CancelUpdate();
  dao::Recordset animales = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales"));
  animales.Edit();
  animales[QStringLiteral("N_Tambo")] = 9;
  EXPECT_EQ(ErrorOf([&] { animales.Update(); }), vb::err::RelatedRecordRequired);
  EXPECT_EQ(Count(QStringLiteral("Tambos")), 2);
}

TEST_F(DaoTest, TransactionRolledBackLeavesTheFileAsItWas) {
  const QByteArray before = FileBytes();
  db.BeginTrans();
  EXPECT_TRUE(db.InTransaction());
  EXPECT_EQ(ErrorOf([&] { db.BeginTrans(); }), vb::err::DbTransactionNesting);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  for (int i = 0; i < 300; ++i) {
    rs.AddNew();
    rs[QStringLiteral("N_Tambo")] = 2;
    rs[QStringLiteral("RP")] = QStringLiteral("T%1").arg(i);
    rs[QStringLiteral("Nombre")] = QString(30, QChar(u'x'));
    rs.Update();
  }
  rs.MoveFirst();
  rs.Edit();
  rs[QStringLiteral("Nombre")] = QStringLiteral("cambiado");
  rs.Update();
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 1 AND RP <> '100'"));
  EXPECT_EQ(rs.RecordCount(), 308);
  db.Rollback();
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));  // cached rows follow
  rs.MoveLast();
  EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), vb::err::RecordDeleted);  // added, then rolled back
  rs.Close();
  db.Close();
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));

  db = dao::DefaultWorkspace().OpenDatabase(path);
  EXPECT_EQ(ErrorOf([&] { db.CommitTrans(); }), vb::err::DbNoTransaction);
  EXPECT_EQ(ErrorOf([&] { db.Rollback(); }), vb::err::DbNoTransaction);
  db.BeginTrans();
  db.Execute(QStringLiteral("UPDATE Animales SET Peso = 1"));
  db.CommitTrans();
  EXPECT_EQ(dao_test::Sqlite3(path, QStringLiteral("SELECT sum(Peso) FROM Animales")), QStringLiteral("8.0"));
}

TEST_P(EngineTest, LockedFileRaises3260) {
  dao::Workspace impatient;
  impatient.SetBusyTimeout(50);
  dao::Database writer = OpenAgain(impatient);
  dao::Database other = OpenAgain(impatient);
  writer.BeginTrans();
  // Another field than the edit's: its change would refuse the edit (3197).
  writer.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Ñata II' WHERE N_Animal = 1"));
  dao::Recordset rs = other.OpenRecordset(QStringLiteral("SELECT * FROM Animales"));
  rs.Edit();
  rs[QStringLiteral("Peso")] = 3;
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), vb::err::RecordLocked);
  EXPECT_EQ(ErrorOf([&] { other.BeginTrans(); }), vb::err::RecordLocked);
  writer.CommitTrans();
  rs.Update();  // the edit was kept: a retry succeeds
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT Peso FROM Animales WHERE N_Animal = 1")).toDouble(), 3.0);
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 1")).toString(),
            QStringLiteral("Ñata II"));
}

// A write outside a transaction is one writer's, as a statement on a file
// is: while another connection holds the writers' lock it waits (3260 once
// the wait is over), whatever rows it writes; afterwards it is stored. It
// tells its own connection only the tables it wrote.
TEST_P(EngineTest, AWriteOutsideATransactionWaitsForTheWriterAndTellsOnlyItsTables) {
  dao::Workspace impatient;
  impatient.SetBusyTimeout(50);
  dao::Database writer = OpenAgain(impatient);
  dao::Database other = OpenAgain(impatient);
  const quint64 antes = other.ChangeCount();
  EXPECT_EQ(other.Execute(QStringLiteral("UPDATE Animales SET Peso = 3 WHERE N_Animal = 2")), 1);
  EXPECT_TRUE(other.MayHaveChanged(QStringLiteral("Animales"), antes));
  EXPECT_FALSE(other.MayHaveChanged(QStringLiteral("Tambos"), antes));
  const quint64 despues = other.ChangeCount();
  EXPECT_EQ(other.Execute(QStringLiteral("INSERT INTO Tambos (N_Tambo, Nombre) VALUES (9, 'Nueve')")), 1);
  EXPECT_TRUE(other.MayHaveChanged(QStringLiteral("Tambos"), despues));
  EXPECT_FALSE(other.MayHaveChanged(QStringLiteral("Animales"), despues));

  const QString peso = QStringLiteral("UPDATE Animales SET Peso = 4 WHERE N_Animal = 3");
  const QString tambo = QStringLiteral("INSERT INTO Tambos (N_Tambo, Nombre) VALUES (10, 'Diez')");
  writer.BeginTrans();
  writer.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Ñata II' WHERE N_Animal = 1"));
  EXPECT_EQ(ErrorOf([&] { other.Execute(peso); }), vb::err::RecordLocked);
  EXPECT_EQ(ErrorOf([&] { other.Execute(tambo); }), vb::err::RecordLocked);
  writer.CommitTrans();
  EXPECT_EQ(other.Execute(peso), 1);
  EXPECT_EQ(other.Execute(tambo), 1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT SUM(Peso) FROM Animales WHERE N_Animal IN (2, 3)")).toDouble(), 7.0);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Tambo IN (9, 10)")).toInt(), 2);
}

TEST_F(DaoTest, ExclusiveOpeningAndClosedOrUnsetHandles) {
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenDatabase(path, true); }), vb::err::DbFileInUse);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Animales"));
  db.Close();
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), vb::err::DbObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT 1")); }), vb::err::DbObjectInvalid);
  dao::Database only = dao::DefaultWorkspace().OpenDatabase(path, true);
  EXPECT_TRUE(only.Exclusive());
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenDatabase(path); }), vb::err::ExclusivelyOpened);
  only.Close();
  dao::Database readOnly = dao::DefaultWorkspace().OpenDatabase(path, false, true);
  EXPECT_EQ(ErrorOf([&] { readOnly.Execute(QStringLiteral("DELETE FROM Animales")); }), vb::err::DbReadOnly);
  dao::Recordset ro = readOnly.OpenRecordset(QStringLiteral("SELECT * FROM Animales"));
  EXPECT_FALSE(ro.Updatable());
  EXPECT_EQ(ErrorOf([&] { ro.Edit(); }), vb::err::DbReadOnly);
  dao::Recordset nothing;
  dao::Database none;
  EXPECT_EQ(ErrorOf([&] { nothing.MoveNext(); }), vb::err::ObjectVariableNotSet);
  EXPECT_EQ(ErrorOf([&] { none.Execute(QStringLiteral("SELECT 1")); }), vb::err::ObjectVariableNotSet);
}

TEST_F(DaoTest, ParametersAreBoundNeverSpliced) {
  const QString hostile = QStringLiteral("x'); DROP TABLE Animales; --");
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (?, ?, ?)"),
             {1, QStringLiteral("900"), hostile});
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE Nombre = ?"), {hostile});
  EXPECT_EQ(rs.RecordCount(), 1);
  rs.FindFirst(QStringLiteral("Nombre = ?"), {hostile});
  EXPECT_FALSE(rs.NoMatch());
  EXPECT_EQ(Count(), 9);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT 1; DROP TABLE Animales")); }), vb::err::DbQuerySyntax);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT ? + ?"), {1}); }), vb::err::DbTooFewParameters);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT ?"), {1, 2}); }), vb::err::DbInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("Ganado")); }), vb::err::CouldNotFindTable);
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("SELECT * FROM Ganado")); }), vb::err::CouldNotFindTable);
}

TEST_F(DaoTest, TheLastConnectionToCloseRemovesTheLockFile) {
  const QString lock = path + QStringLiteral("-lock");
  EXPECT_TRUE(QFileInfo::exists(lock));
  dao::Database other = dao::DefaultWorkspace().OpenDatabase(path);
  db.Close();
  EXPECT_TRUE(QFileInfo::exists(lock));  // the other connection still has the file
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenDatabase(path, true); }), vb::err::DbFileInUse);
  other.Close();
  EXPECT_FALSE(QFileInfo::exists(lock));

  // A new opening makes it again, and it still keeps others away.
  dao::Database only = dao::DefaultWorkspace().OpenDatabase(path, true);
  EXPECT_TRUE(QFileInfo::exists(lock));
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenDatabase(path); }), vb::err::ExclusivelyOpened);
  only.Close();
  EXPECT_FALSE(QFileInfo::exists(lock));
  dao::Database reader = dao::DefaultWorkspace().OpenDatabase(path, false, true);
  reader.Close();
  EXPECT_FALSE(QFileInfo::exists(lock));
}

TEST_P(EngineTest, ResultSetsOfAClosedDatabaseRaise3420) {
  dao::Recordset dynaset = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales"));
  dao::Recordset table = db.OpenRecordset(QStringLiteral("Animales"));
  EXPECT_EQ(dynaset.Value(0).toInt(), 1);  // held, read again at once below if the close let it
  db.Close();
  for (dao::Recordset* rs : {&dynaset, &table}) {
    EXPECT_EQ(ErrorOf([&] { rs->Value(0); }), vb::err::DbObjectInvalid);
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), vb::err::DbObjectInvalid);
  }
}

TEST_P(EngineTest, AQuickCheckOfASoundDatabaseFindsNothing) {
  EXPECT_TRUE(db.QuickCheck().isEmpty());
  db.Close();
  EXPECT_EQ(ErrorOf([&] { db.QuickCheck(); }), vb::err::DbObjectInvalid);
}

TEST_P(EngineTest, EveryCallOnAClosedDatabaseRaises3420) {
  dao::PreparedStatement prepared = db.Prepare(QStringLiteral("DELETE FROM Animales WHERE N_Animal = ?"));
  db.Close();
  const QString sql = QStringLiteral("SELECT count(*) FROM Animales");
  dao::FieldDef field;
  field.name = QStringLiteral("Otro");
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"Name", [&] { db.Name(); }},
      {"ReadOnly", [&] { db.ReadOnly(); }},
      {"Execute", [&] { db.Execute(sql); }},
      {"Scalar", [&] { db.Scalar(sql); }},
      {"ReadRows", [&] { db.ReadRows(sql, {}, [](const QVariantList&) {}); }},
      {"Prepare", [&] { db.Prepare(sql); }},
      {"PreparedStatement::Run", [&] { prepared.Run({1}); }},
      {"LastInsertId", [&] { db.LastInsertId(); }},
      {"BeginTrans", [&] { db.BeginTrans(); }},
      {"CommitTrans", [&] { db.CommitTrans(); }},
      {"Rollback", [&] { db.Rollback(); }},
      {"InTransaction", [&] { db.InTransaction(); }},
      {"TableNames", [&] { db.TableNames(); }},
      {"GetTableDef", [&] { db.GetTableDef(QStringLiteral("Animales")); }},
      {"Relations", [&] { db.Relations(); }},
      {"OpenRecordset", [&] { db.OpenRecordset(QStringLiteral("Animales")); }},
      {"AddField", [&] { db.AddField(QStringLiteral("Animales"), field); }},
      {"RenameTable", [&] { db.RenameTable(QStringLiteral("Animales"), QStringLiteral("Otras")); }},
      {"AutonumberGiven", [&] { db.AutonumberGiven(QStringLiteral("Animales")); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(ErrorOf(call), vb::err::DbObjectInvalid) << name;
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(db.IsServer(), OnServer());
  dao::Database nothing;
  EXPECT_EQ(ErrorOf([&] { nothing.Execute(sql); }), vb::err::ObjectVariableNotSet);
  EXPECT_EQ(ErrorOf([&] { nothing.Close(); }), vb::err::ObjectVariableNotSet);
}
