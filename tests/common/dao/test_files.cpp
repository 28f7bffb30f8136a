// Database files: creation, connection settings, compaction, damage.

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include "common/dao/network_wait.h"
#include "common/platform/file_copy.h"
#include "dao_fixture.h"

using dao_test::DaoTest;
using dao_test::ErrorOf;
using dao_test::Sqlite3;

namespace {

// Overwrites the first page of each index named, as a damaged disk would;
// the file's integrity check fails afterwards.
void DamageIndexes(const QString& path, const QStringList& indexes) {
  const qint64 pageSize = Sqlite3(path, QStringLiteral("PRAGMA page_size")).toLongLong();
  QList<int> roots;
  for (const QString& index : indexes)
    roots << Sqlite3(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(index)).toInt();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  for (int root : roots) {
    ASSERT_GT(root, 1);
    file.seek((root - 1) * pageSize);
    file.write(QByteArray(pageSize, char(0x5a)));
  }
}

QStringList Leftovers(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*compact*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

TEST_F(DaoTest, NewFileIsOwnerOnlyAndEveryConnectionIsSetUp) {
  const QFile::Permissions p = QFileInfo(path).permissions();
  EXPECT_TRUE(p & QFile::ReadOwner);
  EXPECT_TRUE(p & QFile::WriteOwner);
  EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().CreateDatabase(path); }), vb::err::DbDatabaseExists);
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenDatabase(folder.file(QStringLiteral("nada.db"))); }),
            vb::err::FileNotFoundDb);
  EXPECT_EQ(db.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
  EXPECT_EQ(db.Scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
  // Names ordered the Spanish way: case ignored, accents after, ñ after n.
  QStringList names;
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT Nombre FROM Animales WHERE Nombre IS NOT NULL ORDER BY Nombre COLLATE ES, N_Animal"),
      dao::RecordsetType::Snapshot);
  for (; !rs.Eof(); rs.MoveNext()) names << rs.Value(0).toString();
  EXPECT_EQ(names, (QStringList{"ALAMO", "Álamo", "Negra", "nena", "nube", "Ñata", "Oca"}));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE Nombre = ? COLLATE ES"),
                      {QStringLiteral("NEGRA")})
                .toInt(),
            1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE jet_like(Nombre, ?)"), {QStringLiteral("N[!a]*")})
                .toInt(),
            3);
  // The schema stays readable without the program's collation.
  db.Close();
  EXPECT_EQ(Sqlite3(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  EXPECT_EQ(Sqlite3(path, QStringLiteral("SELECT count(*) FROM Animales WHERE RP = '100'")), QStringLiteral("2"));
}

TEST_F(DaoTest, CompactionKeepsDataAndAutonumbersAndNeedsTheFileClosed) {
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 8"));
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().CompactDatabase(path); }), vb::err::DbFileInUse);
  db.Close();
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  dao::DefaultWorkspace().CompactDatabase(path);
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
  db = dao::DefaultWorkspace().OpenDatabase(path);
  EXPECT_EQ(Count(), 7);
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '300')"));
  EXPECT_EQ(db.LastInsertId(), 9);  // numbers are never given again
  EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
  EXPECT_EQ(Leftovers(folder.path()), QStringList());
}

TEST_F(DaoTest, InterruptedCompactionLeavesTheOriginal) {
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 2"));
  db.Close();
  const QByteArray before = FileBytes();
  QString seenCopy;
  const int error = ErrorOf([&] {
    dao::DefaultWorkspace().CompactDatabase(path, [&](const QString& copy) {
      seenCopy = copy;
      EXPECT_TRUE(QFile::exists(copy));
      EXPECT_EQ(Sqlite3(copy, QStringLiteral("SELECT count(*) FROM Animales")), QStringLiteral("4"));
      vb::Raise(vb::err::DbDiskOrNetworkError);  // as if the machine stopped here
    });
  });
  EXPECT_EQ(error, vb::err::DbDiskOrNetworkError);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(QFile::exists(seenCopy));
  // A copy left by a compaction that never got to clean up goes next time.
  QFile leftover(path + QStringLiteral(".compact-AbC123"));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("partial");
  leftover.close();
  dao::DefaultWorkspace().CompactDatabase(path);
  EXPECT_FALSE(leftover.exists());
  EXPECT_EQ(Sqlite3(path, QStringLiteral("SELECT count(*) FROM Animales")), QStringLiteral("4"));
}

// A compaction run aside whose work was given up (a backup's "Cancelar")
// stops in the middle of its copy, and the file stays as it was.
TEST_F(DaoTest, ACompactionWhoseWorkWasGivenUpStopsAndLeavesTheOriginal) {
  db.Execute(QStringLiteral("CREATE TABLE Relleno (Texto TEXT)"));
  db.Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 20000) "
                            "INSERT INTO Relleno SELECT hex(randomblob(30)) FROM s"));
  db.Close();
  const QByteArray before = FileBytes();
  dao::CancelSwitch cut;
  cut.Cancel();
  {
    const dao::CancelSwitch::Scope scope(cut);
    bool replaced = false;
    EXPECT_NE(ErrorOf([&] { dao::DefaultWorkspace().CompactDatabase(path, [&](const QString&) { replaced = true; }); }),
              0);
    EXPECT_FALSE(replaced);
  }
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(Leftovers(folder.path()), QStringList());
  // Without the switch it compacts as ever.
  dao::DefaultWorkspace().CompactDatabase(path);
  EXPECT_EQ(Sqlite3(path, QStringLiteral("SELECT count(*) FROM Relleno")), QStringLiteral("20000"));
}

TEST_F(DaoTest, DamagedFilesAreReportedAs3343) {
  db.Close();
  // Not a database at all.
  const QString junk = folder.file(QStringLiteral("junk.db"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, 'x'));
  f.close();
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenDatabase(junk); }), vb::err::NotADatabase);
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().RepairDatabase(junk); }), vb::err::NotADatabase);
  EXPECT_EQ(QFile(junk).size(), 8192);  // a repair that cannot rebuild leaves it alone

  // A database whose table pages are overwritten: its header still opens.
  db = dao::DefaultWorkspace().OpenDatabase(path);
  for (int i = 0; i < 400; ++i)
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, ?, ?)"),
               {QStringLiteral("X%1").arg(i), QString(60, QChar(u'n'))});
  const int pageSize = db.Scalar(QStringLiteral("PRAGMA page_size")).toInt();
  const int pages = db.Scalar(QStringLiteral("PRAGMA page_count")).toInt();
  db.Close();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  for (int page = 2; page < pages; ++page) {
    file.seek(qint64(page - 1) * pageSize);
    file.write(QByteArray(pageSize, char(0x5a)));
  }
  file.close();
  EXPECT_FALSE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
  dao::Database damaged = dao::DefaultWorkspace().OpenDatabase(path);
  EXPECT_EQ(ErrorOf([&] { damaged.Scalar(QStringLiteral("SELECT count(*) FROM Animales")); }), vb::err::NotADatabase);
  EXPECT_EQ(ErrorOf([&] {
              dao::Recordset rs = damaged.OpenRecordset(QStringLiteral("SELECT * FROM Animales"),
                                                        dao::RecordsetType::Snapshot);
            }),
            vb::err::NotADatabase);
  damaged.Close();
  const QByteArray broken = FileBytes();
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().RepairDatabase(path); }), vb::err::NotADatabase);
  EXPECT_EQ(FileBytes(), broken);
  EXPECT_EQ(Leftovers(folder.path()), QStringList());
}

// Pages of indexes overwritten (of an index of the program's and of the
// index a primary key makes): the engine's compaction copies indexes as
// they are and fails, the repair builds them again from their tables.
TEST_F(DaoTest, RepairBuildsDamagedIndexesAgainFromTheirTables) {
  db.BeginTrans();
  for (int i = 0; i < 3000; ++i)
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre, Fecha_Nacimiento) VALUES (?, ?, ?, ?)"),
               {1 + i % 2, QStringLiteral("R%1").arg(i, 5, 10, QChar(u'0')), QString(30, QChar(u'ñ')),
                QDate(2015, 1, 1).addDays(i)});
  db.CommitTrans();
  const qint64 last = db.Scalar(QStringLiteral("SELECT max(N_Animal) FROM Animales")).toLongLong();
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = ?"), {last});  // its number is not given again
  db.Execute(QStringLiteral("PRAGMA user_version = 7"));
  db.Execute(QStringLiteral("CREATE VIEW Nombrados AS SELECT N_Animal, Nombre FROM Animales WHERE Nombre IS NOT NULL"));
  db.Execute(QStringLiteral("CREATE TRIGGER Tambos_Baja AFTER DELETE ON Tambos "
                            "BEGIN DELETE FROM Animales WHERE N_Tambo = old.N_Tambo; END"));
  db.Close();
  auto contents = [&] {
    return Sqlite3(path, QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal")) + u'\n' +
           Sqlite3(path, QStringLiteral("SELECT * FROM Tambos ORDER BY rowid")) + u'\n' +
           Sqlite3(path, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name")) + u'\n' +
           Sqlite3(path, QStringLiteral("SELECT * FROM sqlite_sequence ORDER BY name"));
  };
  const QString before = contents();
  ASSERT_GT(before.count(u'\n'), 3000);
  DamageIndexes(path, {QStringLiteral("Animales_Tambo_RP"), QStringLiteral("sqlite_autoindex_Tambos_1")});
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  EXPECT_FALSE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
  const QByteArray damaged = FileBytes();
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().CompactDatabase(path); }), vb::err::NotADatabase);
  EXPECT_EQ(FileBytes(), damaged);

  EXPECT_TRUE(dao::DefaultWorkspace().RepairDatabase(path));
  EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
  EXPECT_EQ(Sqlite3(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(Sqlite3(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("7"));
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
  EXPECT_EQ(Leftovers(folder.path()), QStringList());

  // The indexes work again: keys stay unique, Seek finds by them, and
  // autonumbers go on from where they were.
  db = dao::DefaultWorkspace().OpenDatabase(path);
  EXPECT_EQ(ErrorOf([&] {
              db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (2, 'R00001')"));
            }),
            vb::err::DuplicateKey);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Tambos VALUES (1, 'Otro')")); }),
            vb::err::DuplicateKey);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Animales"), dao::RecordsetType::Table);
  rs.SetIndex(QStringLiteral("Animales_Tambo_RP"));
  rs.Seek(QStringLiteral("="), {2, QStringLiteral("R02997")});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.DateValue(rs.FieldIndex(QStringLiteral("Fecha_Nacimiento"))).toQDate(), QDate(2015, 1, 1).addDays(2997));
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, 'Nuevo')"));
  EXPECT_EQ(db.LastInsertId(), last + 1);
  db.Execute(QStringLiteral("DELETE FROM Tambos WHERE N_Tambo = 2"));  // the trigger takes its animals
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE N_Tambo = 2")).toInt(), 0);
  db.Close();
  EXPECT_FALSE(dao::DefaultWorkspace().RepairDatabase(path));  // a sound file: nothing to do
}

// A damaged file whose structure holds anything but definitions of tables,
// indexes, views and triggers (which the engine would run as they are) is
// not repaired: the repair says why, and the file stays as it was.
TEST_F(DaoTest, RepairRefusesAStructureOfOtherStatements) {
  db.Execute(QStringLiteral("CREATE TABLE Notas (Texto TEXT)"));
  db.Close();
  DamageIndexes(path, {QStringLiteral("Animales_Tambo_RP")});
  const struct {
    const char* entry;
    const char* sql;
  } cases[] = {
      {"Notas", "PRAGMA writable_schema = ON; "
                "UPDATE sqlite_master SET sql = 'CREATE TABLE Notas (Texto TEXT); DROP TABLE Animales' WHERE name = 'Notas'"},
      {"Notas", "PRAGMA writable_schema = ON; "
                "UPDATE sqlite_master SET sql = 'CREATE TEMP TABLE Notas (Texto TEXT)' WHERE name = 'Notas'"},
      {"Busqueda", "DROP TABLE Notas; CREATE VIRTUAL TABLE Busqueda USING fts4(Texto)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Sqlite3(path, QString::fromLatin1(c.sql));
    const QByteArray damaged = FileBytes();
    ASSERT_FALSE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
    try {
      dao::DefaultWorkspace().RepairDatabase(path);
      ADD_FAILURE() << "repaired";
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), vb::err::NotADatabase);
      EXPECT_EQ(e.Description(), QStringLiteral("No se puede reparar la base de datos: su estructura contiene una "
                                                "instrucción que no es la definición de una tabla, un índice, una "
                                                "vista o un desencadenador (%1).")
                                     .arg(QLatin1String(c.entry)));
    }
    EXPECT_EQ(FileBytes(), damaged);
    EXPECT_EQ(Leftovers(folder.path()), QStringList());
  }
}

// Rows that refer to rows that are not there (written while the relations
// were not enforced) stop the repair, which names the tables and drops
// none of them.
TEST_F(DaoTest, RepairReportsRowsWhoseRelatedRowIsMissing) {
  db.Close();
  Sqlite3(path, QStringLiteral("PRAGMA foreign_keys = OFF; INSERT INTO Animales (N_Tambo, RP) VALUES (9, 'X1'), (9, 'X2')"));
  DamageIndexes(path, {QStringLiteral("Animales_Tambo_RP")});
  const QByteArray damaged = FileBytes();
  try {
    dao::DefaultWorkspace().RepairDatabase(path);
    ADD_FAILURE() << "repaired";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::RelatedRecordRequired);
    EXPECT_EQ(e.Description(), QStringLiteral("No se puede reparar la base de datos: hay filas que se refieren a filas "
                                              "que no están (de Animales a Tambos). No se quitó ninguna y la base de "
                                              "datos quedó como estaba."));
  }
  EXPECT_EQ(FileBytes(), damaged);
  EXPECT_EQ(Leftovers(folder.path()), QStringList());
  // Once the missing row is there, the repair goes through with every row.
  Sqlite3(path, QStringLiteral("INSERT INTO Tambos VALUES (9, 'Nuevo')"));
  EXPECT_TRUE(dao::DefaultWorkspace().RepairDatabase(path));
  EXPECT_EQ(Sqlite3(path, QStringLiteral("SELECT count(*) FROM Animales")), QStringLiteral("10"));
}

TEST_F(DaoTest, FolderOpenToItsGroupGetsGroupWritableDatabaseAndLock) {
  const QString compartida = folder.file(QStringLiteral("compartida"));
  ASSERT_TRUE(QDir().mkpath(compartida));
  ASSERT_EQ(::chmod(QFile::encodeName(compartida).constData(), 02770), 0);
  const QString nueva = compartida + QStringLiteral("/nueva.db");
  dao::Database base = dao::DefaultWorkspace().CreateDatabase(nueva);
  const QFile::Permissions grupo = QFile::ReadGroup | QFile::WriteGroup;
  const QFile::Permissions otros = QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFileInfo(nueva).permissions() & (grupo | otros), grupo);
  EXPECT_EQ(QFileInfo(nueva + QStringLiteral("-lock")).permissions() & (grupo | otros), grupo);
  base.Close();
  // A template copied in gets the same.
  const QString copia = compartida + QStringLiteral("/copia.db");
  platform::CopyFileWhole(path, copia);
  EXPECT_EQ(QFileInfo(copia).permissions() & (grupo | otros), grupo);
}
