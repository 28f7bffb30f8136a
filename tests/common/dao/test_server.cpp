// A working database on a PostgreSQL server: statements, values, errors,
// transactions, the copy from and to a file, and several clients at once.

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include "common/dao/copy.h"
#include "common/dao/pg_connection.h"
#include "common/dao/transaction.h"
#include "common/platform/system_facts.h"
#include "direcciones_tomadas.h"
#include "server_fixture.h"

namespace dao_test {

using dao::Database;
using dao::DefaultWorkspace;

void ServerTest::LoadAnimals() {
  Database file = DefaultWorkspace().CreateDatabase(folder.file(QStringLiteral("Base-cl.db")));
  file.ExecuteScript(QString::fromUtf8(kAnimalsSchema));
  for (const AnimalRow& a : kAnimals)
    file.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre, Fecha_Nacimiento) VALUES (?, ?, ?, ?)"),
                 {a.tambo, QString::fromUtf8(a.rp), a.nombre ? QVariant(QString::fromUtf8(a.nombre)) : vb::Null(),
                  a.nacimiento ? QVariant(QString::fromLatin1(a.nacimiento)) : vb::Null()});
  dao::CopyDatabase(file, db);
  file.Close();
}

namespace {

TEST(ServerText, StatementsAreTranslatedForTheServer) {
  struct Case {
    const char* sql;
    const char* server;
    int parameters;
  } cases[] = {
      {"SELECT * FROM Animales WHERE RP = ? AND N_Tambo = ?", "SELECT * FROM Animales WHERE RP = $1 AND N_Tambo = $2",
       2},
      {"SELECT \"Fecha Nac\" FROM \"Animales\"", "SELECT \"fecha nac\" FROM \"animales\"", 0},
      {"SELECT 'a ? b', ? FROM t", "SELECT 'a ? b', $1 FROM t", 1},
      {"SELECT Nombre FROM t ORDER BY Nombre COLLATE ES", "SELECT Nombre FROM t ORDER BY Nombre COLLATE ES", 0},
  };
  for (const Case& c : cases) {
    int n = -1;
    EXPECT_EQ(dao::TranslateForServer(QString::fromUtf8(c.sql), &n), QByteArray(c.server)) << c.sql;
    EXPECT_EQ(n, c.parameters) << c.sql;
  }
}

TEST(ServerText, AnAddressReadsBackAsItWasWritten) {
  struct Case {
    const char* user;
    const char* host;
    int port;
    const char* database;
    const char* text;
  } cases[] = {
      {"postgres", "servidor", 5432, "tambo", "postgresql://postgres@servidor:5432/tambo"},
      {"", "192.168.1.10", 5433, "tambo", "postgresql://192.168.1.10:5433/tambo"},
      {"postgres", "/tmp/pg sock", 54371, "base_1", "postgresql://postgres@%2Ftmp%2Fpg%20sock:54371/base_1"},
      {"josé", "::1", 5432, "año/1", "postgresql://jos%C3%A9@[::1]:5432/a%C3%B1o%2F1"},
      {"a@b", "h", 1, "d:e", "postgresql://a%40b@h:1/d%3Ae"},
  };
  for (const Case& c : cases) {
    dao::ServerAddress a;
    a.user = QString::fromUtf8(c.user);
    a.host = QString::fromUtf8(c.host);
    a.port = c.port;
    a.database = QString::fromUtf8(c.database);
    const QString text = dao::ServerAddressText(a);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_TRUE(dao::IsServerAddress(text));
    dao::ServerAddress back;
    ASSERT_TRUE(dao::ParseServerAddress(text, &back)) << c.text;
    EXPECT_EQ(back.user, a.user);
    EXPECT_EQ(back.host, a.host);
    EXPECT_EQ(back.port, a.port);
    EXPECT_EQ(back.database, a.database);
  }
  // Also read: the short scheme, no port, lower-case hex.
  dao::ServerAddress read;
  ASSERT_TRUE(dao::ParseServerAddress(QStringLiteral("POSTGRES://%2ftmp%2fpg/tambo"), &read));
  EXPECT_EQ(read.host, QStringLiteral("/tmp/pg"));
  EXPECT_EQ(read.port, 5432);
  EXPECT_TRUE(read.user.isEmpty());
  // Not addresses, or broken ones: *server is left as it was.
  for (const char* text : {"/home/u/Base.db", "C:\\Datos\\Base.db", "postgresql://", "postgresql://h:5432",
                           "postgresql://h:5432/", "postgresql://:5432/d", "postgresql://h:0/d",
                           "postgresql://h:65536/d", "postgresql://h:54x/d", "postgresql://h:/d",
                           "postgresql://h/d?sslmode=disable", "postgresql://h/d#x", "postgresql://h/a/b",
                           "postgresql://h/%4", "postgresql://h/%FF", "postgresql://@h/d", "postgresql://[::1/d",
                           "mysql://h/d"}) {
    dao::ServerAddress untouched;
    untouched.host = QStringLiteral("sin tocar");
    EXPECT_FALSE(dao::ParseServerAddress(QString::fromUtf8(text), &untouched)) << text;
    EXPECT_EQ(untouched.host, QStringLiteral("sin tocar")) << text;
  }
  EXPECT_FALSE(dao::IsServerAddress(QStringLiteral("/home/u/postgresql://x")));
}

// Whatever host an address is read with is written in a form that reads
// back the same: a colon in a host stands only in an IPv6 address between
// brackets (or in a socket's folder, escaped); any other host with one is
// no address.
TEST(ServerText, EveryAddressReadIsWrittenInAFormThatReadsBackTheSame) {
  struct Case {
    const char* text;
    const char* host;  // null: refused
  } cases[] = {
      {"postgres://:4Ftmp%2Fpg:5439/corvanelo", nullptr},
      {"postgresql://a:b:5432/d", nullptr},
      {"postgresql://h%3Ax:5432/d", nullptr},
      {"postgresql://%3A:5432/d", nullptr},
      {"postgresql://[servidor]:5432/d", nullptr},
      {"postgresql://[::1%]:5432/d", nullptr},
      {"postgresql://[:4Ftmp%2Fpg]:5432/d", nullptr},
      {"postgresql://[::1]/d", "::1"},
      {"postgresql://[fe80::1%eth0]:5432/d", "fe80::1%eth0"},
      {"postgresql://[::ffff:10.0.0.1]:5432/d", "::ffff:10.0.0.1"},
      {"postgresql://%2Ftmp%2Fa%3Ab:5432/d", "/tmp/a:b"},
      {"postgresql://servidor/d", "servidor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dao::ServerAddress read;
    const bool taken = dao::ParseServerAddress(QString::fromUtf8(c.text), &read);
    ASSERT_EQ(taken, c.host != nullptr);
    if (!taken) continue;
    EXPECT_EQ(read.host, QString::fromUtf8(c.host));
    dao::ServerAddress back;
    ASSERT_TRUE(dao::ParseServerAddress(dao::ServerAddressText(read), &back)) << dao::ServerAddressText(read).toStdString();
    EXPECT_EQ(back.user, read.user);
    EXPECT_EQ(back.host, read.host);
    EXPECT_EQ(back.port, read.port);
    EXPECT_EQ(back.database, read.database);
  }
}

// Whatever host an address is made with, its text reads back as that
// address or not at all: never as another user, host, port or database.
// Every host that is one (HostRefusal) reads back.
TEST(ServerText, EveryAddressWrittenReadsBackTheSameOrNotAtAll) {
  const char* const hosts[] = {"@[:", "[@[:]", "a]b:c", ":", ":::", "[::1]", "::1", "fe80::1%eth0", "fe80::1%",
                               "/tmp/a:b", "a@b", "a/b", "a?b#c", "a,b", "a%41", "é", "h:5432", "@abstracto"};
  const char* const users[] = {"", "ana", "a@b[", "[", "é"};
  for (const char* host : hosts)
    for (const char* user : users) {
      dao::ServerAddress a;
      a.host = QString::fromUtf8(host);
      a.user = QString::fromUtf8(user);
      a.port = 1;
      a.database = QStringLiteral("\x03");
      const QString text = dao::ServerAddressText(a);
      SCOPED_TRACE(text.toStdString());
      dao::ServerAddress back;
      const bool read = dao::ParseServerAddress(text, &back);
      if (dao::HostRefusal(a.host).isEmpty() || a.host.contains(u',')) {
        EXPECT_TRUE(read);
      }
      if (!read) continue;
      EXPECT_EQ(back.user, a.user);
      EXPECT_EQ(back.host, a.host);
      EXPECT_EQ(back.port, a.port);
      EXPECT_EQ(back.database, a.database);
    }
}

// A session's name is ASCII whatever the computer is called, so that
// every version of the server keeps it as it was sent (from 16 on a byte
// outside ASCII would take four, and the name be cut at 63 bytes): it
// keeps within 63 bytes and reads back with its process and installation.
TEST(ServerText, ASessionsNameIsAsciiWithin63BytesAndReadsBack) {
  const QString id = QStringLiteral("0123456789ab");
  const struct {
    QString computer;
    QString shown;  // the computer as the name holds it
  } cases[] = {
      {QStringLiteral("PC-CAJA"), QStringLiteral("PC-CAJA")},
      {QStringLiteral("Oficina-Señora"), QStringLiteral("Oficina-Senora")},
      {QStringLiteral("Ñandú 2"), QStringLiteral("Nandu 2")},
      {QStringLiteral("牛舍"), QStringLiteral("??")},
      {QStringLiteral("a/b"), QStringLiteral("a?b")},
      {QString(50, u'x'), QString(32, u'x')},
      {QString(50, u'ñ'), QString(32, u'n')},
      {QString(20, QChar(0x725b)), QString(20, u'?')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.computer.toStdString());
    const QString name = dao::ApplicationName(c.computer, 4242424, id);
    EXPECT_EQ(name, QStringLiteral("Corvanelo/") + c.shown + QStringLiteral("/4242424/") + id);
    const QByteArray bytes = name.toUtf8();
    EXPECT_LE(bytes.size(), 63);
    EXPECT_TRUE(std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return b > 0x1f && b < 0x7f; }));
    const std::optional<dao::SessionName> read = dao::ReadSessionName(name);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->computer, c.shown);
    EXPECT_EQ(read->pid, 4242424);
    EXPECT_EQ(read->installation, id);
  }
}

// What a failed connection means, read from the server's SQLSTATE in the
// verbose message whatever the server's language, or from a password it
// wanted.
TEST(ServerConnection, AFailureIsToldByItsStateNotItsWords) {
  const struct {
    const char* message;
    bool password;
    int expected;
  } cases[] = {
      {"connection to server at \"127.0.0.1\", port 5999 failed: FATAL:  3D000: database \"x\" does not exist",
       false, dao::server_error::NoDatabase},
      {"FATAL:  3D000: no existe la base de datos «x»\nLOCATION:  InitPostgres, postinit.c:885", false,
       dao::server_error::NoDatabase},
      {"FATAL:  28P01: la autentificación password falló para el usuario «ana»", false,
       dao::server_error::LoginRefused},
      // No access rule lets the user into that database from there (before
      // any password): a misspelt database, or a user or PC not admitted.
      {"FATAL:  28000: no pg_hba.conf entry for host \"10.0.0.2\", user \"ana\", database \"corvanelx\"", false,
       dao::server_error::NoDatabase},
      {"FATAL:  28000: no hay una línea en pg_hba.conf para «10.0.0.2», usuario «ana», base de datos «corvanelx»",
       false, dao::server_error::NoDatabase},
      {"fe_sendauth: no password supplied", true, dao::server_error::LoginRefused},
      // The database no longer lets the user connect (its connect right taken).
      {"FATAL:  42501: permission denied for database \"corvanelo\"\nDETAIL:  User does not have CONNECT privilege.",
       false, dao::server_error::LoginRefused},
      {"connection to server at \"127.0.0.1\", port 5999 failed: Connection refused\n\tIs the server running on "
       "that host and accepting TCP/IP connections?",
       false, dao::server_error::NotAnswering},
      {"FATAL:  57P03: the database system is starting up", false, dao::server_error::NotAnswering},
      {"", false, dao::server_error::NotAnswering},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dao::ConnectionFailure(QString::fromUtf8(c.message), c.password), c.expected) << c.message;
}

TEST(ServerConnection, FailuresAreToldApart) {
  const std::optional<dao::ServerAddress> s = TestServer();
  if (!s) GTEST_SKIP() << "sin servidor de pruebas";
  dao::ServerAddress noServer = *s;
  noServer.port = testing_support::Puerto_Cerrado();  // nothing listens there
  EXPECT_EQ(ErrorOf([&] { dao::TestServerConnection(noServer); }), dao::server_error::NotAnswering);
  dao::ServerAddress noDatabase = *s;
  noDatabase.database = QStringLiteral("no_existe_esta_base");
  EXPECT_EQ(ErrorOf([&] { dao::TestServerConnection(noDatabase); }), dao::server_error::NoDatabase);
  // Without passwords (the test server trusts its socket) an unknown user
  // is refused before any password, as one the access rules do not admit.
  dao::ServerAddress noUser = *s;
  noUser.user = QStringLiteral("usuario_desconocido");
  EXPECT_EQ(ErrorOf([&] { dao::TestServerConnection(noUser); }), dao::server_error::NoDatabase);
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(noDatabase); }), dao::server_error::NoDatabase);
  dao::TestServerConnection(*s);
}

TEST_F(ServerTest, ACopiedFileReadsBackWithItsTypes) {
  LoadAnimals();
  EXPECT_EQ(Count(), 8);
  EXPECT_TRUE(db.IsServer());
  EXPECT_TRUE(db.TableExists(QStringLiteral("ANIMALES")));
  EXPECT_EQ(db.TableNames(), (QStringList{QStringLiteral("animales"), QStringLiteral("tambos")}));
  EXPECT_TRUE(db.Name().startsWith(QLatin1String("postgresql://")));
  QList<QVariantList> rows;
  db.ReadRows(QStringLiteral("SELECT N_Animal, RP, Nombre, Fecha_Nacimiento, Activo, Peso FROM Animales WHERE "
                             "N_Tambo = ? ORDER BY N_Animal"),
              {1}, [&](const QVariantList& row) { rows.push_back(row); });
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0][0], QVariant(1));
  EXPECT_EQ(rows[0][1].toString(), QStringLiteral("100"));
  EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Ñata"));
  ASSERT_TRUE(rows[0][3].canConvert<vb::Date>());
  EXPECT_EQ(rows[0][3].value<vb::Date>().toQDate(), QDate(2019, 3, 15));
  EXPECT_EQ(rows[0][4], QVariant(true));  // the default of the file's definition
  EXPECT_TRUE(vb::IsNull(rows[0][5]));
  EXPECT_TRUE(vb::IsNull(rows[3][2]));
  // An autonumber goes on above the copied ones.
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (?, ?)"), {2, QStringLiteral("300")});
  EXPECT_EQ(db.LastInsertId(), 9);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT MAX(N_Animal) FROM Animales")), QVariant(9));
  // Names compare the Spanish way where a statement asks for it.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE Nombre = ? COLLATE ES"),
                      {QStringLiteral("alamo")})
                .toInt(),
            1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT IFNULL(Nombre, '-') FROM Animales WHERE N_Animal = 4")).toString(),
            QStringLiteral("-"));
}

TEST_F(ServerTest, ValuesRoundTrip) {
  using dao::DataType;
  const dao::TableDef t = dao_test::TableOf(
      "Valores", {{"Id", DataType::Long}, {"Si", DataType::Boolean}, {"Cuanto", DataType::Double},
                  {"Cuando", DataType::Date}, {"Texto", DataType::Memo}, {"Bytes", DataType::LongBinary},
                  {"Grande", DataType::BigInt}});
  db.CreateTable(t);
  const QByteArray bytes("\x00\x01\xff'\\", 5);
  const vb::Date when = vb::Date::FromParts(QDate(2024, 3, 15), QTime(10, 20, 0));
  db.Execute(QStringLiteral("INSERT INTO Valores (Si, Cuanto, Cuando, Texto, Bytes, Grande) VALUES (?, ?, ?, ?, ?, ?)"),
             {true, 2.5, QVariant::fromValue(when), QStringLiteral("O'Higgins ñ"), bytes, qint64(1) << 40});
  QVariantList row;
  db.ReadRows(QStringLiteral("SELECT Si, Cuanto, Cuando, Texto, Bytes, Grande FROM Valores"), {},
              [&](const QVariantList& r) { row = r; });
  ASSERT_EQ(row.size(), 6);
  EXPECT_EQ(row[0], QVariant(true));
  EXPECT_EQ(row[1].toDouble(), 2.5);
  EXPECT_EQ(row[2].value<vb::Date>().serial, when.serial);
  EXPECT_EQ(row[3].toString(), QStringLiteral("O'Higgins ñ"));
  EXPECT_EQ(row[4].toByteArray(), bytes);
  EXPECT_EQ(row[5].toLongLong(), qint64(1) << 40);
  // Dates stay their stored text.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Cuando || '' FROM Valores")).toString(),
            QStringLiteral("2024-03-15 10:20:00"));
}

TEST_F(ServerTest, RefusalsRaiseTheEngineNumbers) {
  LoadAnimals();
  struct Case {
    const char* what;
    const char* sql;
    QVariantList values;
    int error;
  } cases[] = {
      {"clave repetida", "INSERT INTO Animales (N_Tambo, RP) VALUES (?, ?)", {1, QStringLiteral("100")},
       vb::err::DuplicateKey},
      {"sin tambo", "INSERT INTO Animales (N_Tambo, RP) VALUES (?, ?)", {9, QStringLiteral("1")},
       vb::err::RelatedRecordRequired},
      {"tambo con animales", "DELETE FROM Tambos WHERE N_Tambo = ?", {1}, vb::err::CannotDeleteRelated},
      {"campo requerido", "INSERT INTO Animales (N_Tambo, RP) VALUES (?, ?)", {1, vb::Null()},
       vb::err::DbFieldRequired},
      {"tabla que no existe", "SELECT * FROM NoEsta", {}, vb::err::CouldNotFindTable},
      {"faltan valores", "SELECT * FROM Animales WHERE RP = ?", {}, vb::err::DbTooFewParameters},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromUtf8(c.sql), c.values); }), c.error) << c.what;
  EXPECT_EQ(Count(), 8);
}

TEST_F(ServerTest, AFieldAddedToATableWithRowsReadsBackByItsType) {
  LoadAnimals();
  dao::FieldDef nota;
  nota.name = QStringLiteral("Nota");
  nota.size = 20;
  db.AddField(QStringLiteral("Animales"), nota);
  dao::FieldDef litros;
  litros.name = QStringLiteral("Litros");
  litros.type = dao::DataType::Double;
  litros.required = true;
  litros.defaultValue = 0;
  db.AddField(QStringLiteral("Animales"), litros);
  const dao::TableDef def = db.GetTableDef(QStringLiteral("Animales"));
  const int i = def.FieldIndex(QStringLiteral("Nota"));
  ASSERT_GE(i, 0);
  EXPECT_EQ(def.fields[i].size, 20);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE Nota IS NULL AND Litros = 0")).toInt(), 8);
  db.Execute(QStringLiteral("UPDATE Animales SET Litros = ? WHERE RP = ?"), {12.5, QStringLiteral("100")});
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Litros FROM Animales WHERE RP = ?"), {QStringLiteral("100")}).toDouble(),
            12.5);
  dao::FieldDef sinValor;
  sinValor.name = QStringLiteral("Obligado");
  sinValor.required = true;
  dao::FieldDef numero;
  numero.name = QStringLiteral("Numero");
  numero.type = dao::DataType::Long;
  numero.autoIncrement = true;
  EXPECT_EQ(ErrorOf([&] { db.AddField(QStringLiteral("Animales"), nota); }), vb::err::DbFieldDefinedTwice);
  EXPECT_EQ(ErrorOf([&] { db.AddField(QStringLiteral("Animales"), sinValor); }), vb::err::DbFieldRequired);
  EXPECT_EQ(ErrorOf([&] { db.AddField(QStringLiteral("Animales"), numero); }), vb::err::DbOperationNotSupported);
  EXPECT_EQ(ErrorOf([&] { db.AddField(QStringLiteral("NoEsta"), nota); }), vb::err::ItemNotInCollection);
  EXPECT_EQ(Count(), 8);
}

// A result set opened again over the same table asks the server for its
// rows alone, not again for the table and its columns; a change of the
// structure, through the layer or a statement, is seen by the next one.
TEST_F(ServerTest, AResultSetOpenedAgainAsksOnlyForItsRows) {
  LoadAnimals();
  const auto abrir = [&](const QString& fuente) {
    const quint64 antes = dao::PgConnection::StatementsSent();
    dao::Recordset rs = db.OpenRecordset(fuente);
    EXPECT_EQ(rs.RecordCount(), 8);
    return std::pair{dao::PgConnection::StatementsSent() - antes, rs.FieldCount()};
  };
  for (const QString& fuente : {QStringLiteral("SELECT * FROM Animales WHERE N_Tambo > 0"), QStringLiteral("Animales")}) {
    SCOPED_TRACE(fuente.toStdString());
    const int campos = abrir(fuente).second;
    EXPECT_EQ(abrir(fuente), std::pair(quint64(1), campos));
    dao::FieldDef nota;
    nota.name = QStringLiteral("Nota") + QString::number(campos);
    db.AddField(QStringLiteral("Animales"), nota);
    EXPECT_EQ(abrir(fuente).second, campos + 1);
    db.Execute(QStringLiteral("ALTER TABLE Animales DROP COLUMN ") + nota.name);
    EXPECT_EQ(abrir(fuente).second, campos);
  }
}

TEST_F(ServerTest, TransactionsCommitAndRollBack) {
  LoadAnimals();
  db.BeginTrans();
  EXPECT_TRUE(db.InTransaction());
  EXPECT_EQ(ErrorOf([&] { db.BeginTrans(); }), vb::err::DbTransactionNesting);
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 2"));
  db.Rollback();
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(ErrorOf([&] { db.CommitTrans(); }), vb::err::DbNoTransaction);
  dao::RunInTransaction(db, [&] { db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 2")); });
  EXPECT_EQ(Count(), 4);
  // A refused statement rolls the whole transaction back.
  EXPECT_EQ(ErrorOf([&] {
              dao::RunInTransaction(db, [&] {
                db.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = '103'"));
                db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '100')"));
              });
            }),
            vb::err::DuplicateKey);
  EXPECT_EQ(Count(), 4);
  EXPECT_FALSE(db.InTransaction());
  // A prepared statement runs again and again.
  dao::PreparedStatement insert = db.Prepare(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (?, ?)"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(insert.Run({1, QStringLiteral("5%1").arg(i)}), 1);
  EXPECT_EQ(Count(), 9);
}

TEST_F(ServerTest, ServerDatabaseCopiesBackToAFile) {
  LoadAnimals();
  db.Execute(QStringLiteral("UPDATE Animales SET Peso = 512.5 WHERE N_Animal = 2"));
  const QString backup = folder.file(QStringLiteral("copia.db"));
  Database file = DefaultWorkspace().CreateDatabase(backup);
  file.ExecuteScript(QString::fromUtf8(kAnimalsSchema));  // the template: its tables, and rows to replace
  const QList<dao::CopiedTable> copied = dao::CopyDatabase(db, file);
  ASSERT_EQ(copied.size(), 2);
  EXPECT_EQ(copied[0].table, QStringLiteral("Tambos"));
  EXPECT_EQ(copied[0].rows, 2);
  EXPECT_EQ(copied[1].rows, 8);
  EXPECT_EQ(file.Scalar(QStringLiteral("SELECT Peso FROM Animales WHERE N_Animal = 2")).toDouble(), 512.5);
  EXPECT_EQ(file.Scalar(QStringLiteral("SELECT Nombre FROM Tambos WHERE N_Tambo = 2")).toString(),
            QStringLiteral("El Ombú"));
  file.Close();
  EXPECT_TRUE(DefaultWorkspace().IntegrityCheck(backup).isEmpty());
}

// Numbers given once and deleted since are not given again after a copy,
// either way: the copy continues above the highest ever given.
TEST_F(ServerTest, ACopyContinuesAutonumbersAboveTheHighestEverGiven) {
  const auto addOne = [](Database& d) {
    d.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, ?)"), {QStringLiteral("nuevo")});
    const int n = d.Scalar(QStringLiteral("SELECT N_Animal FROM Animales WHERE RP = 'nuevo'")).toInt();
    d.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = 'nuevo'"));
    return n;
  };
  Database file = DefaultWorkspace().CreateDatabase(folder.file(QStringLiteral("origen.db")));
  file.ExecuteScript(QString::fromUtf8(kAnimalsSchema));
  for (int i = 0; i < 8; ++i)
    file.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, ?)"), {QString::number(100 + i)});
  file.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal > 6"));
  EXPECT_EQ(file.AutonumberGiven(QStringLiteral("Animales")), 8);
  EXPECT_EQ(file.AutonumberGiven(QStringLiteral("Tambos")), 0);
  dao::CopyDatabase(file, db);
  EXPECT_EQ(db.AutonumberGiven(QStringLiteral("Animales")), 8);
  EXPECT_EQ(addOne(db), 9);  // not 7
  EXPECT_EQ(db.AutonumberGiven(QStringLiteral("Animales")), 9);
  Database back = DefaultWorkspace().CreateDatabase(folder.file(QStringLiteral("vuelta.db")));
  back.ExecuteScript(QString::fromUtf8(kAnimalsSchema));
  dao::CopyDatabase(db, back);
  EXPECT_EQ(addOne(back), 10);  // not 7
  back.Close();
  file.Close();
}

// The server plans a statement by what it knows of the tables' rows: a
// copy leaves it knowing the rows it loaded, without waiting for a
// background analysis (the test server runs none).
TEST_F(ServerTest, ACopyToTheServerLeavesItTheFiguresOfTheRowsLoaded) {
  LoadAnimals();
  for (const auto& [table, rows] : {std::pair{"animales", 8}, std::pair{"tambos", 2}}) {
    const QString name = QString::fromLatin1(table);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE relname = ? AND "
                                       "relnamespace = current_schema()::regnamespace"),
                        {name})
                  .toInt(),
              rows)
        << table;
    EXPECT_GT(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE tablename = ? AND "
                                       "schemaname = current_schema()"),
                        {name})
                  .toInt(),
              0)
        << table;
  }
}

TEST_F(ServerTest, ASnapshotReadsItsRows) {
  LoadAnimals();
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT N_Animal, RP, Nombre, Fecha_Nacimiento, Activo FROM Animales WHERE N_Tambo = ? "
                     "ORDER BY Nombre COLLATE ES NULLS LAST"),
      dao::RecordsetType::Snapshot, {1});
  EXPECT_EQ(rs.RecordCount(), 4);
  EXPECT_EQ(rs.TextValue(2), QStringLiteral("Álamo"));
  EXPECT_EQ(rs.Value(QStringLiteral("RP")).toString(), QStringLiteral("102"));
  EXPECT_EQ(rs.DateValue(3).toQDate(), QDate(2018, 12, 31));
  EXPECT_EQ(rs.Value(4), QVariant(true));
  rs.MoveNext();
  EXPECT_EQ(rs.TextValue(2), QStringLiteral("nube"));
  rs.FindFirst(QStringLiteral("Nombre = ?"), {QStringLiteral("ÑATA")});
  EXPECT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.IntValue(0), 1);
  rs.MoveLast();
  EXPECT_TRUE(vb::IsNull(rs.Value(2)));
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), vb::err::DbReadOnly);
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = '103'"));
  rs.Requery();
  EXPECT_EQ(rs.RecordCount(), 3);
  // A table name reads the whole table.
  EXPECT_EQ(db.OpenRecordset(QStringLiteral("Tambos")).RecordCount(), 2);
}

TEST_F(ServerTest, WhatOnlyAFileHasIsRefused) {
  LoadAnimals();
  EXPECT_EQ(ErrorOf([&] { db.RenameTable(QStringLiteral("Animales"), QStringLiteral("Vacas")); }),
            vb::err::DbOperationNotSupported);
  db.Close();
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT 1")); }), vb::err::DbObjectInvalid);
}

// ------------------------------------------------------- several clients

TEST_F(ServerTest, AChangeOfOneClientReachesTheOther) {
  LoadAnimals();
  std::shared_ptr<dao::PgConnection> watcher = dao::PgConnection::Open(server, false, 2000, false);
  const quint64 before = watcher->Generation();
  other = DefaultWorkspace().OpenServerDatabase(server);
  other.Execute(QStringLiteral("UPDATE Animales SET Nombre = ? WHERE N_Animal = 1"), {QStringLiteral("Nata")});
  QSet<QString> tables;
  // The server's notification comes (a connection of the same process
  // has moved the count at once already).
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    watcher->PollForeignChanges(&tables);
    return tables.contains(QStringLiteral("animales"));
  }));
  EXPECT_NE(watcher->Generation(), before);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 1")).toString(),
            QStringLiteral("Nata"));
  // Its own changes are not counted twice.
  const quint64 after = watcher->Generation();
  watcher->Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Ñata' WHERE N_Animal = 1"));
  watcher->PollForeignChanges(&tables);
  EXPECT_EQ(watcher->Generation(), after + 1);
}

// Many writes of another client while this one does nothing (its user at
// another window) come as more notices than one read of the link takes:
// one look reads them all.
TEST_F(ServerTest, OneLookReadsEveryNoticeThatCameWhileTheClientWasIdle) {
  LoadAnimals();
  std::shared_ptr<dao::PgConnection> watcher = dao::PgConnection::Open(server, false, 2000, false);
  // Each in a transaction of its own (one transaction tells a notice once),
  // naming 1,100 rows of a table: on the link its kind, length and sender
  // (9 bytes), the channel's name and the notice, each closed by a zero.
  constexpr int kNotices = 12;
  QString writes;
  qint64 bytes = 0;
  for (int i = 0; i < kNotices; ++i) {
    const QString table = QStringLiteral("tabla_%1").arg(i, 2, 10, QLatin1Char('0'));
    writes += QStringLiteral("BEGIN; SELECT pg_notify('cambios_tambos', '%1 U ' || string_agg(i::text, ',')) FROM "
                             "generate_series(100000, 101099) i; COMMIT;")
                  .arg(table);
    bytes += 9 + qstrlen("cambios_tambos") + 1 + table.size() + 3 + 1100 * 7 - 1 + 1;
  }
  WriteAside(server, writes.toUtf8().constData());
  // Every notice on this client's link, unread.
  const int link = PQsocket(watcher->conn());
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    int waiting = 0;
    return ioctl(link, FIONREAD, &waiting) == 0 && waiting == bytes;
  }));
  QSet<QString> tables;
  watcher->PollForeignChanges(&tables);
  EXPECT_EQ(tables.size(), kNotices);
  EXPECT_TRUE(tables.contains(QStringLiteral("tabla_%1").arg(kNotices - 1)));
}

// Another client's writes are read again only where they name rows a
// result set holds: a row changed behind every notice (a write the change
// feed does not tell, as by replication) still shows as it was read until
// a notice names it or its table as a whole.
TEST_F(ServerTest, AnotherClientsWritesAreReadAgainOnlyForTheRowsTheyName) {
  LoadAnimals();
  const struct {
    const char* what;
    const char* writes;  // by the other client, before the marker's
    bool readAgain;      // the rows held are read again
  } cases[] = {
      {"rows of another farm changed, added and deleted",
       "UPDATE animales SET nombre = 'Otra' WHERE n_tambo = 2 AND rp = '200';"
       "INSERT INTO animales (n_tambo, rp, nombre) VALUES (2, '300', 'Nueva');"
       "DELETE FROM animales WHERE n_tambo = 2 AND rp = '201';"
       "UPDATE animales SET nombre = 'Nadie' WHERE rp = 'ninguno'",
       false},
      {"a notice of the whole table (an older function's)", "SELECT pg_notify('cambios_tambos', 'animales')", true},
      {"more rows than one notice names",
       "INSERT INTO animales (n_tambo, rp) SELECT 2, 'G' || i FROM generate_series(1, 1001) i", true},
      {"rows whose ids changed", "UPDATE animales SET n_animal = n_animal + 100000 WHERE n_tambo = 2", true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Tambo = 1 ORDER BY RP"));
    const auto nameOf = [&](const char* rp) {
      rs.FindFirst(QStringLiteral("RP = ?"), {QString::fromLatin1(rp)});
      return rs.NoMatch() ? QString() : rs.Value(QStringLiteral("Nombre")).toString();
    };
    const QString was = nameOf("101");
    WriteAside(server, QStringLiteral("SET session_replication_role = replica; UPDATE animales SET nombre = "
                                      "'Silenciosa %1' WHERE n_tambo = 1 AND rp = '101'")
                           .arg(round)
                           .toUtf8()
                           .constData());
    WriteAside(server, c.writes);
    // Notices come in the order of the commits: once the marker's shows,
    // the writes' have been read.
    const QString marker = QStringLiteral("Marca %1").arg(round);
    WriteAside(server, QStringLiteral("UPDATE animales SET nombre = '%1' WHERE n_tambo = 1 AND rp = '100'")
                           .arg(marker)
                           .toUtf8()
                           .constData());
    EXPECT_TRUE(testing_support::WaitUntil([&] { return nameOf("100") == marker; }));
    EXPECT_EQ(nameOf("101"), c.readAgain ? QStringLiteral("Silenciosa %1").arg(round) : was);
  }
}

// A table with a farm on the server of `db`: Visitas, its rows 1 on farm
// 1/1/1 and 2 and 3 on 1/1/2.
void LoadVisits(Database& db, const testing_support::TempFolder& folder) {
  Database file = DefaultWorkspace().CreateDatabase(folder.file(QStringLiteral("Visitas.db")));
  file.ExecuteScript(QStringLiteral("CREATE TABLE Visitas (N_Visita INTEGER PRIMARY KEY AUTOINCREMENT, N_Entidad "
                                    "INTEGER, N_Productor INTEGER, N_Tambo INTEGER, Nota TEXT(20));"
                                    "INSERT INTO Visitas (N_Entidad, N_Productor, N_Tambo) VALUES (1, 1, 1), "
                                    "(1, 1, 2), (1, 1, 2)"));
  dao::CopyDatabase(file, db);
  file.Close();
}

// Whether rows of a table with a farm (entity, producer and farm numbers)
// may have changed for one farm: the change feed names the farm of the rows
// another client wrote, so that writes on another farm do not count, and a
// notice that names no farm counts for every farm.
TEST_F(ServerTest, AnotherClientsWritesCountForTheFarmTheyWereOn) {
  LoadAnimals();
  LoadVisits(db, folder);
  const struct {
    const char* what;
    const char* writes;  // by another client
    bool farm1, farm2;   // whether they count for farm 1/1/1 and for 1/1/2
  } cases[] = {
      {"rows of farm 2 changed, added and deleted",
       "UPDATE visitas SET nota = 'x' WHERE n_tambo = 2; INSERT INTO visitas (n_entidad, n_productor, n_tambo) "
       "VALUES (1, 1, 2); DELETE FROM visitas WHERE n_visita = (SELECT max(n_visita) FROM visitas)",
       false, true},
      {"a row of farm 1 added", "INSERT INTO visitas (n_entidad, n_productor, n_tambo) VALUES (1, 1, 1)", true, false},
      {"a row moved from farm 2 to farm 1", "UPDATE visitas SET n_tambo = 1 WHERE n_visita = 2", true, true},
      {"a notice of rows without their farm", "SELECT pg_notify('cambios_tambos', 'visitas U 1')", true, true},
      {"a notice of the whole table", "SELECT pg_notify('cambios_tambos', 'visitas')", true, true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const quint64 before = db.ChangeCount();
    WriteAside(server, c.writes);
    // Notices come in the order of the commits: once the marker's is read,
    // the writes' have been.
    WriteAside(server, QStringLiteral("UPDATE animales SET nombre = 'Marca %1' WHERE rp = '100'")
                           .arg(++round)
                           .toUtf8()
                           .constData());
    EXPECT_TRUE(testing_support::WaitUntil([&] { return db.MayHaveChanged(QStringLiteral("Animales"), before); }));
    EXPECT_EQ(db.MayHaveChanged(QStringLiteral("Visitas"), before, QStringLiteral("1/1/1")), c.farm1);
    EXPECT_EQ(db.MayHaveChanged(QStringLiteral("Visitas"), before, QStringLiteral("1/1/2")), c.farm2);
    // Asked without a farm, any row counts.
    EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("Visitas"), before));
  }
}

// The change feed names a table as an SQL name, quoted where it needs it:
// a write to a table whose name has a space (a user's file moved to the
// server) counts for that table alone. A notice that cannot be read counts
// as a change of everything.
TEST_F(ServerTest, ANoticeOfATableWhoseNameHasASpaceIsFollowedAndOneUnreadCountsForEverything) {
  {
    Database file = DefaultWorkspace().CreateDatabase(folder.file(QStringLiteral("Espacios.db")));
    file.ExecuteScript(QStringLiteral("CREATE TABLE [Mis Vacas] (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nota TEXT(20));"
                                      "CREATE TABLE Marcas (Id INTEGER PRIMARY KEY AUTOINCREMENT, N INTEGER);"
                                      "CREATE TABLE Otras (Id INTEGER PRIMARY KEY AUTOINCREMENT, N INTEGER);"
                                      "INSERT INTO [Mis Vacas] (Nota) VALUES ('a'); INSERT INTO Marcas (N) VALUES (0)"));
    dao::CopyDatabase(file, db);
    file.Close();
  }
  const struct {
    const char* what;
    const char* writes;  // by another client
    bool everything;     // whether they count for Otras too
  } cases[] = {
      {"a row changed", "UPDATE \"mis vacas\" SET nota = 'b' WHERE id = 1", false},
      {"the table emptied", "TRUNCATE \"mis vacas\"", false},
      {"a notice that cannot be read", "SELECT pg_notify('cambios_tambos', 'otras Z 1')", true},
      {"a quoted name never closed", "SELECT pg_notify('cambios_tambos', '\"mis vacas U 1')", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const quint64 before = db.ChangeCount();
    WriteAside(server, c.writes);
    // Notices come in the order of the commits: once the marker's is read,
    // the writes' have been.
    WriteAside(server, "UPDATE marcas SET n = n + 1");
    EXPECT_TRUE(testing_support::WaitUntil([&] { return db.MayHaveChanged(QStringLiteral("Marcas"), before); }));
    EXPECT_TRUE(db.MayHaveChanged(QStringLiteral("Mis Vacas"), before));
    EXPECT_EQ(db.MayHaveChanged(QStringLiteral("Otras"), before), c.everything);
  }
}

// The change feed's notices of a write, on both channels, and what a
// client reads from them: each statement names its rows (a table with a
// farm, by farm: a row moved to another farm in the notices of both), or
// its table alone when it cannot (ids changed, more than a thousand rows).
TEST_F(ServerTest, AWriteNamesItsRowsAndTheirFarm) {
  LoadAnimals();
  LoadVisits(db, folder);
  const int animal = db.Scalar(QStringLiteral("SELECT N_Animal FROM Animales WHERE N_Tambo = 1 AND RP = '100'")).toInt();
  // A listener of both channels, outside the layer.
  const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                   name = server.database.toUtf8(), user = server.user.toUtf8();
  const char* keys[] = {"host", "port", "dbname", "user", nullptr};
  const char* values[] = {host.constData(), port.constData(), name.constData(),
                          user.isEmpty() ? nullptr : user.constData(), nullptr};
  PGconn* listener = PQconnectdbParams(keys, values, 0);
  const auto closeListener = qScopeGuard([&] { PQfinish(listener); });
  PQclear(PQexec(listener, "LISTEN cambios; LISTEN cambios_tambos"));
  // A notice as "channel: table op [farm] ids", its ids in order.
  const auto notice = [](const PGnotify* n) {
    QStringList parts = QString::fromUtf8(n->extra).split(u' ');
    if (parts.size() >= 3) {
      QStringList ids = parts.last().split(u',');
      std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
      parts.last() = ids.join(u',');
    }
    return QString::fromUtf8(n->relname) + QStringLiteral(": ") + parts.join(u' ');
  };
  const QString a = QString::number(animal);
  const struct {
    const char* what;
    QString writes;           // by another client
    QStringList notices;      // in any order
    const char* farm1;        // what ChangedRows names of Visitas for farm 1/1/1 ("*": the whole table)
    const char* farm2;        // … and for 1/1/2
  } cases[] = {
      {"a row added", QStringLiteral("INSERT INTO visitas (n_visita, n_entidad, n_productor, n_tambo) VALUES (10, 1, 1, 1)"),
       {QStringLiteral("cambios: visitas I 10"), QStringLiteral("cambios_tambos: visitas I 1/1/1 10")}, "10", ""},
      {"a row moved to another farm", QStringLiteral("UPDATE visitas SET n_tambo = 1 WHERE n_visita = 2"),
       {QStringLiteral("cambios: visitas U 2"), QStringLiteral("cambios_tambos: visitas U 1/1/1 2"),
        QStringLiteral("cambios_tambos: visitas U 1/1/2 2")},
       "2", "2"},
      {"a row deleted", QStringLiteral("DELETE FROM visitas WHERE n_visita = 3"),
       {QStringLiteral("cambios: visitas D 3"), QStringLiteral("cambios_tambos: visitas D 1/1/2 3")}, "", "3"},
      {"rows of two farms in one statement",
       QStringLiteral("INSERT INTO visitas (n_visita, n_entidad, n_productor, n_tambo) VALUES (22, 1, 1, 2), "
                      "(20, 1, 1, 1), (21, 1, 1, 2)"),
       {QStringLiteral("cambios: visitas I 20,21,22"), QStringLiteral("cambios_tambos: visitas I 1/1/1 20"),
        QStringLiteral("cambios_tambos: visitas I 1/1/2 21,22")},
       "20", "21,22"},
      {"rows changed in place, of two farms",
       QStringLiteral("UPDATE visitas SET nota = 'x' WHERE n_visita IN (20, 21, 22)"),
       {QStringLiteral("cambios: visitas U 20,21,22"), QStringLiteral("cambios_tambos: visitas U 1/1/1 20"),
        QStringLiteral("cambios_tambos: visitas U 1/1/2 21,22")},
       "20", "21,22"},
      {"a statement that writes nothing", QStringLiteral("UPDATE visitas SET nota = 'y' WHERE n_visita = 999"), {}, "",
       ""},
      {"a transaction of several tables",
       QStringLiteral("BEGIN; UPDATE visitas SET nota = 't' WHERE n_visita IN (10, 21); UPDATE animales SET nombre = "
                      "'Otra' WHERE n_animal = %1; DELETE FROM visitas WHERE n_visita = 22; COMMIT")
           .arg(animal),
       {QStringLiteral("cambios: visitas U 10,21"), QStringLiteral("cambios_tambos: visitas U 1/1/1 10"),
        QStringLiteral("cambios_tambos: visitas U 1/1/2 21"), QStringLiteral("cambios: animales U ") + a,
        QStringLiteral("cambios_tambos: animales U ") + a, QStringLiteral("cambios: visitas D 22"),
        QStringLiteral("cambios_tambos: visitas D 1/1/2 22")},
       "10", "21,22"},
      {"a row whose id changed", QStringLiteral("UPDATE visitas SET n_visita = 110 WHERE n_visita = 10"),
       {QStringLiteral("cambios: visitas"), QStringLiteral("cambios_tambos: visitas")}, "*", "*"},
      {"more rows than a notice names",
       QStringLiteral("INSERT INTO visitas (n_visita, n_entidad, n_productor, n_tambo) SELECT 1000 + i, 1, 1, 2 "
                      "FROM generate_series(1, 1001) i"),
       {QStringLiteral("cambios: visitas"), QStringLiteral("cambios_tambos: visitas")}, "*", "*"},
      {"a table emptied", QStringLiteral("TRUNCATE visitas"),
       {QStringLiteral("cambios: visitas"), QStringLiteral("cambios_tambos: visitas")}, "*", "*"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const quint64 before = db.ChangeCount();
    WriteAside(server, c.writes.toUtf8().constData());
    // Notices come in the order of the commits: once the marker's is read,
    // the writes' have been.
    const QString marker = QStringLiteral("marca%1").arg(++round);
    WriteAside(server, QStringLiteral("SELECT pg_notify('cambios', '%1'), pg_notify('cambios_tambos', '%1')")
                           .arg(marker)
                           .toUtf8()
                           .constData());
    QStringList seen;
    bool marked = false;
    EXPECT_TRUE(testing_support::WaitUntil([&] {
      PQconsumeInput(listener);
      while (PGnotify* n = PQnotifies(listener)) {
        if (QString::fromUtf8(n->extra) == marker) marked = true;
        else seen << notice(n);
        PQfreemem(n);
      }
      return marked;
    }));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return db.MayHaveChanged(marker, before); }));
    QStringList expected = c.notices;
    seen.sort();
    expected.sort();
    EXPECT_EQ(seen.join(u" | ").toStdString(), expected.join(u" | ").toStdString());
    for (const auto& [farm, rows] : {std::pair{"1/1/1", c.farm1}, std::pair{"1/1/2", c.farm2}}) {
      std::vector<qint64> named;
      const bool told = db.ChangedRows(QStringLiteral("Visitas"), before, QString::fromLatin1(farm), &named);
      QStringList ids;
      for (qint64 id : named) ids << QString::number(id);
      EXPECT_EQ(told ? ids.join(u',').toStdString() : std::string("*"), rows) << farm;
    }
  }
}

// A database whose change feed's functions a version before made: the
// next opening by a user who may prepare it puts those of now in their
// place, and the tables' triggers call them from then on.
TEST_F(ServerTest, AnOpeningPutsTheChangeFeedOfNowInADatabasePreparedBefore) {
  LoadAnimals();
  db.Close();
  admin.Close();
  {
    Database owner = DefaultWorkspace().OpenServerDatabase(server);
    owner.ExecuteScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION corvanel_aviso_tambos() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN PERFORM pg_notify('cambios_tambos', 'anterior'); RETURN NULL; END$$;"
        "COMMENT ON FUNCTION corvanel_aviso_tambos() IS NULL;"));
    owner.Close();
  }
  dao::ServerAddress maintenance = server;
  maintenance.database = QStringLiteral("postgres");
  admin = DefaultWorkspace().OpenServerDatabase(maintenance);
  db = DefaultWorkspace().OpenServerDatabase(server);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT obj_description(CAST('corvanel_aviso_tambos()' AS regprocedure), "
                                     "'pg_proc')"))
                .toString(),
            QStringLiteral("corvanel avisos 3"));
  EXPECT_FALSE(db.Scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = 'corvanel_aviso_tambos'"))
                   .toString()
                   .contains(QLatin1String("anterior")));
}

// This connection's own writes, once committed, are changes of the rows
// they wrote, as another client's are (the server's notices of its own
// session name them): whoever keeps rows of the table reads again those
// alone. A transaction one of whose notices names no rows, and one undone,
// still count as a change of their whole table.
TEST_F(ServerTest, ThisConnectionsCommittedWritesAreChangesOfTheRowsTheyWrote) {
  LoadAnimals();
  const struct {
    const char* what;
    std::function<void()> write;
    std::vector<qint64> rows;  // none: the whole table
  } cases[] = {
      {"a row added", [&] { db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '104')")); },
       {9}},
      {"a row changed through a result set",
       [&] {
         dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal = 2"));
         rs.Edit();
         rs.SetValue(QStringLiteral("Nombre"), QStringLiteral("Lucera"));
         rs.Update();
       },
       {2}},
      {"rows changed and deleted in one transaction",
       [&] {
         db.BeginTrans();
         db.Execute(QStringLiteral("UPDATE Animales SET Peso = 3 WHERE N_Animal IN (3, 6)"));
         db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 4"));
         db.CommitTrans();
       },
       {3, 4, 6}},
      {"a transaction with a notice of the whole table",
       [&] {
         db.BeginTrans();
         db.Execute(QStringLiteral("UPDATE Animales SET Peso = 4 WHERE N_Animal = 5"));
         db.Scalar(QStringLiteral("SELECT pg_notify('cambios_tambos', 'animales')"));
         db.CommitTrans();
       },
       {}},
      {"a transaction undone",
       [&] {
         db.BeginTrans();
         db.Execute(QStringLiteral("UPDATE Animales SET Peso = 5 WHERE N_Animal = 7"));
         db.Rollback();
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const quint64 before = db.ChangeCount();
    c.write();
    std::vector<qint64> rows;
    EXPECT_EQ(db.ChangedRows(QStringLiteral("Animales"), before, {}, &rows), !c.rows.empty());
    if (!c.rows.empty()) {
      EXPECT_EQ(rows, c.rows);
    }
    EXPECT_FALSE(db.MayHaveChanged(QStringLiteral("Tambos"), before));
  }
}

// What the server tells besides its answers (here, that it shortened a
// name too long for it, as a move's index names can be) is no message for
// the user: nothing reaches the program's error output.
TEST_F(ServerTest, TheServersNoticesStayOutOfTheErrorOutput) {
  LoadAnimals();
  const QString largo = QStringLiteral("animales_") + QString(70, u'x');
  testing::internal::CaptureStderr();
  db.Execute(QStringLiteral("CREATE INDEX %1 ON Animales (Nombre)").arg(largo));
  const std::string salida = testing::internal::GetCapturedStderr();
  EXPECT_EQ(salida, std::string());
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = ?"), {largo.left(63)}).toInt(),
            1);
}

TEST_F(ServerTest, TwoClientsNumberingByMaxPlusOneNeverCollide) {
  LoadAnimals();
  constexpr int kEach = 40;
  std::atomic<int> failures{0};
  auto client = [&] {
    try {
      Database mine = DefaultWorkspace().OpenServerDatabase(server);
      for (int i = 0; i < kEach; ++i)
        dao::RunInTransaction(mine, [&] {
          const int next = mine.Scalar(QStringLiteral("SELECT COALESCE(MAX(N_Tambo), 0) + 1 FROM Tambos")).toInt();
          QThread::usleep(200);  // room for the other to interleave, were it let in
          mine.Execute(QStringLiteral("INSERT INTO Tambos (N_Tambo, Nombre) VALUES (?, ?)"),
                       {next, QStringLiteral("T%1").arg(next)});
        });
      mine.Close();
    } catch (const vb::RuntimeError&) {
      ++failures;
    }
  };
  std::thread a(client), b(client);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(Count(QStringLiteral("Tambos")), 2 + 2 * kEach);
}

TEST_F(ServerTest, AKilledClientLeavesNoLockBehind) {
  db.Close();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other PC: opens the database exclusive, says so, and waits to be killed.
    try {
      Database held = DefaultWorkspace().OpenServerDatabase(server, true);
      held.BeginTrans();
      (void)!write(ready[1], "1", 1);
      pause();
    } catch (...) {
    }
    (void)!write(ready[1], "0", 1);
    _exit(1);
  }
  char c = 0;
  const ssize_t got = read(ready[0], &c, 1);
  close(ready[0]);
  close(ready[1]);
  if (got != 1 || c != '1') {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "el otro cliente no pudo abrir la base";
  }
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(server); }), vb::err::ExclusivelyOpened);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // The server drops a dead client's locks as soon as it notices the
  // connection gone.
  bool opened = false;
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    try {
      other = DefaultWorkspace().OpenServerDatabase(server, true);
      opened = true;
    } catch (const vb::RuntimeError&) {
    }
    return opened;
  }));
  ASSERT_TRUE(opened);
  other.BeginTrans();  // the writer lock is free as well
  other.CommitTrans();
}

TEST_F(ServerTest, ADatabaseAUserCannotPrepareIsRefusedUntilItsOwnerDoes) {
  const QString role = server.database + QStringLiteral("_usuario"), fresh = server.database + QStringLiteral("_b");
  admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
  admin.Execute(QStringLiteral("CREATE DATABASE ") + fresh);
  dao::ServerAddress asUser = server;
  asUser.database = fresh;
  asUser.user = role;
  int refused = 0;
  QString description;
  try {
    DefaultWorkspace().OpenServerDatabase(asUser);
  } catch (const vb::RuntimeError& e) {
    refused = e.Number();
    description = e.Description();
  }
  dao::ServerAddress asOwner = asUser;
  asOwner.user = server.user;
  {
    std::shared_ptr<dao::PgConnection> owner = dao::PgConnection::Open(asOwner, false, 2000, false);  // prepares it
  }
  bool opened = false;
  try {
    Database d = DefaultWorkspace().OpenServerDatabase(asUser);
    opened = d.Scalar(QStringLiteral("SELECT IFNULL(NULL, 1)")).toInt() == 1;
    d.Close();
  } catch (const vb::RuntimeError& e) {
    ADD_FAILURE() << e.Number() << " " << e.Description().toStdString();
  }
  admin.Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(fresh));
  admin.Execute(QStringLiteral("DROP ROLE %1").arg(role));
  EXPECT_EQ(refused, vb::err::DbEngineError);
  EXPECT_TRUE(description.contains(QStringLiteral("no está preparada"))) << description.toStdString();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(dao::ServerPreparationScript().contains(QLatin1String("CREATE COLLATION IF NOT EXISTS es")));
}

// The preparation script goes to the server as it is written, not through
// the translation of the program's statements (which would take its
// brackets and quoted names for names of the program's): the functions it
// makes are on the server word for word.
TEST_F(ServerTest, ThePreparationScriptIsOnTheServerAsItIsWritten) {
  const QString script = dao::ServerPreparationScript();
  for (const char* function : {"corvanel_aviso", "corvanel_aviso_filas", "corvanel_aviso_tambos", "corvanel_poner_avisos"}) {
    SCOPED_TRACE(function);
    const QString source =
        db.Scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = ?"), {QString::fromLatin1(function)}).toString();
    EXPECT_FALSE(source.isEmpty());
    EXPECT_TRUE(script.contains(source)) << source.toStdString();
  }
}

TEST_F(ServerTest, ALostConnectionRaisesTheNetworkErrorWhileTheServerIsAway) {
  LoadAnimals();
  // The server goes away: no connection answers (its databases refuse new ones).
  admin.Execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(server.database));
  admin.Execute(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = ?"),
                {server.database});
  const int lost = ErrorOf([&] { db.Execute(QStringLiteral("DELETE FROM Animales")); });
  admin.Execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(server.database));
  EXPECT_EQ(lost, dao::server_error::NotAnswering);
  // Back, the next statement finds it again; nothing was lost.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
}

TEST_F(ServerTest, AnExclusiveOpeningKeepsOthersOut) {
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(server, true); }), vb::err::DbFileInUse);
  db.Close();
  other = DefaultWorkspace().OpenServerDatabase(server, true);
  EXPECT_TRUE(other.Exclusive());
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(server); }), vb::err::ExclusivelyOpened);
}

TEST_F(ServerTest, AnAddressOpensTheServerDatabaseWhereAPathWouldOpenAFile) {
  LoadAnimals();
  db.Close();
  const QString address = dao::ServerAddressText(server);
  Database byName = DefaultWorkspace().OpenDatabase(address);
  EXPECT_TRUE(byName.IsServer());
  EXPECT_EQ(byName.Name(), address);
  EXPECT_FALSE(byName.ReadOnly());
  EXPECT_EQ(byName.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'X' WHERE RP = '200'")), 1);
  // Exclusive is honoured both ways.
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenDatabase(address, true); }), vb::err::DbFileInUse);
  byName.Close();
  other = DefaultWorkspace().OpenDatabase(address, true);
  EXPECT_TRUE(other.Exclusive());
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenDatabase(address); }), vb::err::ExclusivelyOpened);
  other.Close();
  // Read-only: reads work, every write is refused and changes nothing.
  other = DefaultWorkspace().OpenDatabase(address, false, true);
  EXPECT_TRUE(other.ReadOnly());
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  EXPECT_EQ(ErrorOf([&] { other.Execute(QStringLiteral("DELETE FROM Animales")); }), vb::err::DbReadOnly);
  EXPECT_EQ(ErrorOf([&] {
              other.BeginTrans();
              other.Execute(QStringLiteral("DELETE FROM Animales"));
            }),
            vb::err::DbReadOnly);
  if (other.InTransaction()) other.Rollback();
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  // Compaction and repair are the server's own business.
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().CompactDatabase(address); }), vb::err::DbOperationNotSupported);
  EXPECT_TRUE(DefaultWorkspace().IntegrityCheck(address).isEmpty());
  EXPECT_FALSE(DefaultWorkspace().RepairDatabase(address));
  // An address that cannot be read is told as such.
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenDatabase(QStringLiteral("postgresql://servidor/")); }),
            vb::err::InvalidPath);
}

// The names of the programs away (dao::SessionsAway) from `db`.
QStringList AwayNames(dao::Database& db) {
  QStringList names;
  for (const dao::OtherSession& away : dao::SessionsAway(db)) names << away.name;
  return names;
}

// Each connection of the program records itself on the server's database
// as it starts and deletes its record as it closes; the last connection of
// its process deletes the process's records: a program none of whose recorded
// connections runs is a program that has not come back (a server
// restarted) or ended without closing. This process's own sessions are
// never another's; a record of this computer whose process is gone is
// forgotten.
TEST_F(ServerTest, ASessionIsRecordedWhileItsProgramHasTheDatabaseOpen) {
  const auto recorded = [&] { return ReadAside(server, "SELECT DISTINCT nombre FROM corvanel.sesiones ORDER BY 1"); };
  const QStringList own{dao::ApplicationName()};
  EXPECT_EQ(recorded(), own);
  other = DefaultWorkspace().OpenServerDatabase(server);
  EXPECT_EQ(ReadAside(server, "SELECT count(*) FROM corvanel.sesiones"), QStringList{QStringLiteral("2")});
  other.Close();
  EXPECT_EQ(recorded(), own);  // db is still open
  // The connection closed took its own record.
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    return ReadAside(server, "SELECT count(*) FROM corvanel.sesiones") == QStringList{QStringLiteral("1")};
  }));
  EXPECT_TRUE(dao::SessionsAway(db).empty());
  EXPECT_TRUE(dao::OtherSessions(server).empty());

  // The program of another computer, recorded, whose session is gone (the
  // server restarted): away until it records a connection again.
  const QString elsewhere = QStringLiteral("Corvanelo/ordene-2/4711/0000000000e2");
  WriteAside(server, "INSERT INTO corvanel.sesiones (nombre) VALUES ('Corvanelo/ordene-2/4711/0000000000e2')");
  EXPECT_EQ(AwayNames(db), QStringList{elsewhere});
  ASSERT_EQ(dao::SessionsAway(db).size(), 1u);
  EXPECT_EQ(QStringList{dao::SessionsAway(db)[0].user}, ReadAside(server, "SELECT session_user"));
  {
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     base = server.database.toUtf8(), user = server.user.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), base.constData(),
                            user.isEmpty() ? nullptr : user.constData(), "Corvanelo/ordene-2/4711/0000000000e2",
                            nullptr};
    PGconn* back = PQconnectdbParams(keys, values, 0);
    PQclear(PQexec(back, "SELECT pg_advisory_lock_shared(1131377270, 1), corvanel.anotar_sesion()"));
    EXPECT_TRUE(dao::SessionsAway(db).empty());
    const std::vector<dao::OtherSession> others = dao::OtherSessions(server);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].name, elsewhere);
    EXPECT_EQ(QStringList{others[0].user},
              ReadAside(server, "SELECT usename FROM pg_stat_activity WHERE application_name = "
                                "'Corvanelo/ordene-2/4711/0000000000e2'"));
    EXPECT_LE(qAbs(others[0].since.secsTo(QDateTime::currentDateTime())), 60);
    PQfinish(back);
  }
  EXPECT_TRUE(testing_support::WaitUntil([&] { return AwayNames(db) == QStringList{elsewhere}; }));

  // A program of this computer that ended without closing: its process is
  // gone.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const QString ended = QStringLiteral("Corvanelo/%1/%2/%3")
                            .arg(platform::ComputerName())
                            .arg(gone)
                            .arg(platform::InstallationId());
  db.Execute(QStringLiteral("INSERT INTO corvanel.sesiones (nombre) VALUES (?)"), {ended});
  EXPECT_EQ(AwayNames(db), QStringList{elsewhere});
  EXPECT_FALSE(recorded().contains(ended));
  // Another PC that bears this one's name is another PC all the same.
  const QString twin =
      QStringLiteral("Corvanelo/%1/%2/%3")
          .arg(platform::ComputerName())
          .arg(gone)
          .arg(platform::InstallationId() == QStringLiteral("000000000000") ? QStringLiteral("1")
                                                                            : QStringLiteral("0"));
  db.Execute(QStringLiteral("INSERT INTO corvanel.sesiones (nombre) VALUES (?)"), {twin});
  QStringList away = AwayNames(db);
  away.sort();
  EXPECT_EQ(away, (QStringList{elsewhere, twin}));
  db.Execute(QStringLiteral("DELETE FROM corvanel.sesiones WHERE nombre = ?"), {twin});

  // A session the server ended stays recorded; a deliberate close of the
  // process's last connection deletes the record.
  EXPECT_EQ(admin.Scalar(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                                        "datname = ? AND application_name = ?"),
                         {server.database, dao::ApplicationName()})
                .toBool(),
            true);
  EXPECT_TRUE(recorded().contains(dao::ApplicationName()));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);  // made again
  EXPECT_EQ(recorded().size(), 2);
  db.Close();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return recorded() == QStringList{elsewhere}; }));
  db = DefaultWorkspace().OpenServerDatabase(server);
  dao::ForgetSessions(db);
  EXPECT_TRUE(recorded().isEmpty());
}

// Each session record is written by the preparation's function alone,
// with what the server knows of the connection that calls it. A table of
// sessions made before that rule (with no rule, or with the earlier one
// that let a user record itself under any name it set) gets it from its
// owner's next session: the records of the sessions connected then pass to
// their users, and that session records itself through the function.
TEST_F(ServerTest, ATableOfSessionsMadeBeforeEachRecordWasItsUsersGetsTheRuleFromItsOwner) {
  const QByteArray anterior =
      "DROP SCHEMA corvanel CASCADE; CREATE SCHEMA corvanel; CREATE TABLE corvanel.sesiones (nombre text PRIMARY KEY, "
      "desde timestamptz NOT NULL DEFAULT now()); GRANT USAGE ON SCHEMA corvanel TO PUBLIC; GRANT SELECT, INSERT, "
      "DELETE ON corvanel.sesiones TO PUBLIC; ";
  const QByteArray ownRecord =
      "INSERT INTO corvanel.sesiones (nombre) VALUES ('" + dao::ApplicationName().toUtf8() + "'); ";
  for (const QByteArray& antes :
       {anterior + ownRecord,
        anterior + "ALTER TABLE corvanel.sesiones ADD COLUMN usuario text DEFAULT session_user; "
                   "CREATE POLICY leer ON corvanel.sesiones FOR SELECT USING (true); "
                   "CREATE POLICY anotar ON corvanel.sesiones FOR INSERT WITH CHECK (usuario = session_user AND "
                   "nombre = current_setting('application_name')); "
                   "COMMENT ON POLICY anotar ON corvanel.sesiones IS 'corvanel sesiones 2'; "
                   "CREATE POLICY borrar ON corvanel.sesiones FOR DELETE USING (usuario = session_user); "
                   "ALTER TABLE corvanel.sesiones ENABLE ROW LEVEL SECURITY; " +
                   ownRecord}) {
    SCOPED_TRACE(antes.constData());
    if (!other.IsNothing()) other.Close();
    WriteAside(server, antes.constData());
    other = DefaultWorkspace().OpenServerDatabase(server);
    EXPECT_EQ(ReadAside(server, "SELECT relrowsecurity FROM pg_class WHERE oid = 'corvanel.sesiones'::regclass"),
              QStringList{QStringLiteral("t")});
    EXPECT_EQ(ReadAside(server, "SELECT bool_and(usuario = session_user) FROM corvanel.sesiones"),
              QStringList{QStringLiteral("t")});
    EXPECT_EQ(ReadAside(server, "SELECT obj_description('corvanel.anotar_sesion()'::regprocedure, 'pg_proc')"),
              QStringList{QStringLiteral("corvanel sesiones 3")});
    EXPECT_EQ(ReadAside(server, "SELECT count(*) FROM pg_policy WHERE polrelid = 'corvanel.sesiones'::regclass AND "
                                "polcmd IN ('a', 'w', '*')"),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(ReadAside(server, "SELECT count(*) FROM corvanel.sesiones WHERE corvanel.sesion_viva(proceso, clave)"),
              QStringList{QStringLiteral("1")});
  }
}

// A program of this computer that ended without closing (killed) left its
// record: the next session the program starts here deletes it, and keeps
// those of other computers, of this computer's programs still running, and
// of any name still connected. This computer's are told by its
// installation's id: those of another installation that bears this
// computer's name, and those of an earlier version, which named no
// installation, are kept; one of this installation under a name the
// computer bore before goes.
TEST_F(ServerTest, ASessionStartedOnAComputerForgetsTheRecordsOfItsProgramsThatEnded) {
  const auto recorded = [&] { return ReadAside(server, "SELECT DISTINCT nombre FROM corvanel.sesiones ORDER BY 1"); };
  const auto child = [] {
    const pid_t pid = fork();
    if (pid == 0) {
      pause();
      _exit(0);
    }
    return pid;
  };
  const pid_t killed = child(), running = child();
  ASSERT_GT(killed, 0);
  ASSERT_GT(running, 0);
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  const auto here = [](const QString& computer, qint64 pid, const QString& installation) {
    return QStringLiteral("Corvanelo/%1/%2%3")
        .arg(computer)
        .arg(pid)
        .arg(installation.isEmpty() ? QString() : u'/' + installation);
  };
  const QString computer = platform::ComputerName(), installation = platform::InstallationId();
  const QString twin = installation == QStringLiteral("000000000000") ? QStringLiteral("000000000001")
                                                                      : QStringLiteral("000000000000");
  const QString ended = here(computer, killed, installation), alive = here(computer, running, installation),
                elsewhere = QStringLiteral("Corvanelo/ordene-2/%1").arg(killed),
                renamed = here(QStringLiteral("ordene-viejo"), killed, installation),
                otherInstallation = here(computer, killed, twin), earlierVersion = here(computer, killed, {});
  // A record of the same name and user as a connected program's, which
  // recorded itself (another PC that bears this one's name).
  const pid_t unused = child();
  ASSERT_GT(unused, 0);
  kill(unused, SIGKILL);
  waitpid(unused, nullptr, 0);
  const QString connected = here(computer, unused, installation);
  for (const QString& name : {ended, alive, elsewhere, connected, renamed, otherInstallation, earlierVersion})
    db.Execute(QStringLiteral("INSERT INTO corvanel.sesiones (nombre) VALUES (?)"), {name});
  const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                   base = server.database.toUtf8(), user = server.user.toUtf8(), name = connected.toUtf8();
  const char* keys[] = {"host", "port", "dbname", "user", "application_name", nullptr};
  const char* values[] = {host.constData(), port.constData(), base.constData(),
                          user.isEmpty() ? nullptr : user.constData(), name.constData(), nullptr};
  PGconn* holder = PQconnectdbParams(keys, values, 0);
  ASSERT_EQ(PQstatus(holder), CONNECTION_OK) << PQerrorMessage(holder);
  PQclear(PQexec(holder, "SELECT pg_advisory_lock_shared(1131377270, 1), corvanel.anotar_sesion()"));
  ASSERT_TRUE(recorded().contains(ended));

  other = DefaultWorkspace().OpenServerDatabase(server);
  QStringList expected{dao::ApplicationName(), alive,         elsewhere, connected,
                       otherInstallation,      earlierVersion},
      now = recorded();
  expected.sort();
  now.sort();
  EXPECT_EQ(now, expected);
  PQfinish(holder);
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  dao::ForgetSessions(db);
}

// Whether the server still runs the session of process `backend`.
bool SessionRuns(const dao::ServerAddress& server, int backend) {
  const QByteArray sql = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(backend).toUtf8();
  return ReadAside(server, sql.constData()) == QStringList{QStringLiteral("1")};
}

// A farm's load opens a read-only connection each time: the next one takes
// the session the last one let go, listening again, while a writing
// opening makes its own.
TEST_F(ServerTest, AReadOnlyOpeningTakesTheSessionOfOneLetGo) {
  LoadAnimals();
  int backend = 0;
  {
    std::shared_ptr<dao::PgConnection> load = dao::PgConnection::Open(server, false, 2000, true);
    backend = load->BackendPid();
  }
  EXPECT_TRUE(dao::ProcessBackends(server).contains(backend));
  std::shared_ptr<dao::PgConnection> again = dao::PgConnection::Open(server, false, 2000, true);
  EXPECT_EQ(again->BackendPid(), backend);
  EXPECT_TRUE(again->ReadOnly());
  EXPECT_EQ(ErrorOf([&] { again->Execute(QStringLiteral("DELETE FROM Animales")); }), vb::err::DbReadOnly);
  WriteAside(server, "UPDATE animales SET nombre = 'Nata' WHERE n_animal = 1");
  QSet<QString> tables;
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    again->PollForeignChanges(&tables);
    return tables.contains(QStringLiteral("animales"));
  }));
  again.reset();
  std::shared_ptr<dao::PgConnection> writer = dao::PgConnection::Open(server, false, 2000, false);
  EXPECT_NE(writer->BackendPid(), backend);
  EXPECT_FALSE(writer->ReadOnly());
}

// The session taken again comes with what its last connection looked up of
// the tables' structure: a read asks the server for its rows alone, until a
// structure changes.
TEST_F(ServerTest, ASessionTakenAgainKnowsTheStructureLookedUpThrough) {
  LoadAnimals();
  const QString sql = QStringLiteral("SELECT * FROM Animales WHERE N_Animal = 1");
  auto firstRow = [&](dao::PgConnection& c) {
    QVariantList first;
    c.ReadRows(sql, {}, [&](const QVariantList& row) { first = row; });
    return first;
  };
  QVariantList before;
  {
    std::shared_ptr<dao::PgConnection> load = dao::PgConnection::Open(server, false, 2000, true);
    before = firstRow(*load);
  }
  {
    std::shared_ptr<dao::PgConnection> again = dao::PgConnection::Open(server, false, 2000, true);
    const quint64 sent = dao::PgConnection::StatementsSent();
    EXPECT_EQ(firstRow(*again), before);
    EXPECT_EQ(dao::PgConnection::StatementsSent() - sent, 1u);
  }
  dao::FieldDef marcada;
  marcada.name = QStringLiteral("Marcada");
  marcada.type = dao::DataType::Boolean;
  db.AddField(QStringLiteral("Animales"), marcada);
  db.Execute(QStringLiteral("UPDATE Animales SET Marcada = 1"));
  std::shared_ptr<dao::PgConnection> after = dao::PgConnection::Open(server, false, 2000, true);
  const QVariantList row = firstRow(*after);
  ASSERT_EQ(row.size(), before.size() + 1);
  // Read as the yes/no field it is declared.
  EXPECT_EQ(row.back().typeId(), QMetaType::Bool);
  EXPECT_TRUE(row.back().toBool());
}

// A session kept goes with the process's last connection to its database;
// one the server ended meanwhile is not taken again.
TEST_F(ServerTest, AKeptSessionEndsWithTheDatabaseAndIsNotTakenOnceEnded) {
  LoadAnimals();
  int backend = 0;
  {
    std::shared_ptr<dao::PgConnection> load = dao::PgConnection::Open(server, false, 2000, true);
    backend = load->BackendPid();
  }
  EXPECT_TRUE(admin.Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend}).toBool());
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !SessionRuns(server, backend); }));
  int second = 0;
  {
    std::shared_ptr<dao::PgConnection> load = dao::PgConnection::Open(server, false, 2000, true);
    second = load->BackendPid();
    EXPECT_NE(second, backend);
    EXPECT_EQ(load->Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales"), {}).toInt(), 8);
  }
  EXPECT_TRUE(SessionRuns(server, second));
  db.Close();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !SessionRuns(server, second); }));
  EXPECT_FALSE(dao::ProcessBackends(server).contains(second));
}

}  // namespace
}  // namespace dao_test
