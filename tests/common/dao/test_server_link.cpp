// A server connection that survives the network: a session the server ends
// is made again at the next statement, a transaction it ends is raised
// until rolled back, a silent link is noticed, and a database held by
// another session names its holder.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "common/dao/network_wait.h"
#include "common/dao/pg_connection.h"
#include "common/dao/transaction.h"
#include "common/platform/system_facts.h"
#include "link_relay.h"
#include "servidor_falso.h"
#include "server_fixture.h"

namespace dao_test {

using dao::ConnectionTrouble;
using dao::Database;
using dao::DefaultWorkspace;
using testing_support::LinkRelay;

namespace {

// Sets the layer's trouble handler for one test and restores the previous
// one (and the silent-link wait) afterwards.
class TroubleHandlerForTest {
 public:
  explicit TroubleHandlerForTest(dao::ConnectionTroubleHandler handler)
      : previous_(dao::SetConnectionTroubleHandler(std::move(handler))) {}
  ~TroubleHandlerForTest() {
    dao::SetConnectionTroubleHandler(previous_);
    dao::SetSilentLinkMs(15000);
  }

 private:
  dao::ConnectionTroubleHandler previous_;
};

// Ends a session on the server, as a restart or an administrator does, and
// waits until it is gone.
void EndSession(Database& admin, int pid) {
  ASSERT_TRUE(admin.Scalar(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid}).toBool());
}

int SessionOf(Database& db) { return db.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }


// Stands in for the program's wait window while a test lives: records what
// each says it waits for and, when told, presses its Cancelar some time
// after it shows (a timer of the window thread: it fires only while that
// thread answers), in every window or, `firstOnly`, in the first alone.
class WaitWindowsForTest {
 public:
  explicit WaitWindowsForTest(int cancelAfterMs = -1, bool firstOnly = false)
      : previous_(dao::SetWaitWindowMaker(
            [this, cancelAfterMs, firstOnly](const QString& what, std::function<void()> cancel) {
              return std::make_unique<Window>(this, what, std::move(cancel),
                                              firstOnly && shown_ > 0 ? -1 : cancelAfterMs);
            })) {}
  ~WaitWindowsForTest() { dao::SetWaitWindowMaker(previous_); }
  int shown() const { return shown_; }
  const QStringList& captions() const { return captions_; }

 private:
  class Window final : public dao::WaitWindow {
   public:
    Window(WaitWindowsForTest* owner, const QString& what, std::function<void()> cancel, int cancelAfterMs)
        : owner_(owner) {
      ++owner_->shown_;
      SetCaption(what);
      if (cancelAfterMs >= 0) {
        QObject::connect(&cancel_, &QTimer::timeout, [cancel] { cancel(); });
        cancel_.setSingleShot(true);
        cancel_.start(cancelAfterMs);
      }
    }
    void SetCaption(const QString& what) override { owner_->captions_ << what; }

   private:
    WaitWindowsForTest* owner_;
    QTimer cancel_;
  };

  dao::WaitWindowMaker previous_;
  int shown_ = 0;
  QStringList captions_;
};

}  // namespace

TEST_F(ServerTest, ASessionTheServerEndedIsMadeAgainAtTheNextStatement) {
  LoadAnimals();
  std::shared_ptr<dao::PgConnection> watcher = dao::PgConnection::Open(server, false, 2000, false);
  const int before = watcher->BackendPid();
  other = DefaultWorkspace().OpenServerDatabase(server);
  EndSession(admin, before);
  // Written while the watcher was away: its notice is lost with the session.
  other.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Ausente' WHERE N_Animal = 1"));
  const quint64 generation = watcher->Generation();
  EXPECT_EQ(watcher->Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Vuelta' WHERE N_Animal = 2")), 1);
  EXPECT_NE(watcher->BackendPid(), before);
  // … with the waits' time-outs of every session.
  EXPECT_EQ(watcher->Scalar(QStringLiteral("SELECT current_setting('lock_timeout')"), {}).toString(),
            QStringLiteral("2s"));
  EXPECT_EQ(watcher->Scalar(QStringLiteral("SELECT current_setting('idle_in_transaction_session_timeout')"), {})
                .toString(),
            QStringLiteral("2min"));
  // Whatever was held is read again: the change count moved past anything.
  EXPECT_GT(watcher->Generation(), generation + 1);
  // The new session listens to the change feed again.
  other.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Otra' WHERE N_Animal = 3"));
  QSet<QString> tables;
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    watcher->PollForeignChanges(&tables);
    return tables.contains(QStringLiteral("animales"));
  }));
  // A result set the session holds reads its rows again: what another
  // program wrote while the session was away shows.
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ausente"));
  EndSession(admin, SessionOf(db));
  WriteAside(server, "UPDATE animales SET nombre = 'Cambiada' WHERE n_animal = 1");
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  rs.MoveLast();
  rs.MoveFirst();
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Cambiada"));
  // A session names the program, this computer, the process and this
  // computer's installation.
  const QString name = admin.Scalar(QStringLiteral("SELECT application_name::text FROM pg_stat_activity WHERE pid = ?"),
                                    {watcher->BackendPid()})
                           .toString();
  EXPECT_EQ(name, QStringLiteral("Corvanelo/%1/%2/%3")
                      .arg(platform::ComputerName())
                      .arg(QCoreApplication::applicationPid())
                      .arg(platform::InstallationId()));
  EXPECT_EQ(name, dao::ApplicationName());
}

TEST_F(ServerTest, ATransactionTheServerEndedIsRaisedUntilRolledBack) {
  LoadAnimals();
  std::vector<ConnectionTrouble::Kind> asked;
  TroubleHandlerForTest handler([&](const ConnectionTrouble& t) {
    asked.push_back(t.kind);
    EXPECT_EQ(t.server.database, server.database);
    return true;
  });
  db.BeginTrans();
  db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Perdido' WHERE N_Animal = 1"));
  EndSession(admin, SessionOf(db));
  // Asked once; every statement of the lost transaction, and its commit, raise.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("DELETE FROM Animales")); }), dao::server_error::OperationLost);
  EXPECT_EQ(asked, std::vector<ConnectionTrouble::Kind>{ConnectionTrouble::LostTransaction});
  EXPECT_TRUE(db.InTransaction());
  EXPECT_EQ(ErrorOf([&] { db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")); }),
            dao::server_error::OperationLost);
  EXPECT_EQ(ErrorOf([&] { db.CommitTrans(); }), dao::server_error::OperationLost);
  db.Rollback();
  EXPECT_FALSE(db.InTransaction());
  // Nothing of it stayed, and the connection works on (asked no more), as
  // a session of the program.
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(), QStringLiteral("2s"));
  EXPECT_NE(db.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 1")).toString(),
            QStringLiteral("Perdido"));
  // The program's way: all or nothing, then the same work again goes through.
  const auto work = [&] {
    dao::RunInTransaction(db, [&] { db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 8")); });
  };
  db.BeginTrans();
  EndSession(admin, SessionOf(db));
  EXPECT_EQ(ErrorOf([&] { db.CommitTrans(); }), dao::server_error::OperationLost);
  db.Rollback();
  work();
  EXPECT_EQ(Count(), 7);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ServerTest, AStatementCutShortIsReadAgainButAWriteIsNeverRunAgain) {
  LoadAnimals();
  const int session = SessionOf(db);
  const auto endSoon = [&](int pid) {
    return std::thread([this, pid] {
      Database killer = DefaultWorkspace().OpenServerDatabase(server);
      // Once the statement is under way on the server.
      testing_support::WaitUntil([&] {
        return killer.Scalar(QStringLiteral("SELECT wait_event = 'PgSleep' FROM pg_stat_activity WHERE pid = ?"),
                             {pid})
            .toBool();
      });
      killer.Scalar(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid});
      killer.Close();
    });
  };
  std::thread killer = endSoon(session);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Animales) FROM pg_sleep(1)")).toInt(), 8);
  killer.join();
  EXPECT_NE(SessionOf(db), session);
  killer = endSoon(SessionOf(db));
  int error = 0;
  QString description;
  try {
    db.Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Dos veces' WHERE N_Animal = 1 AND pg_sleep(1) IS NOT NULL"));
  } catch (const vb::RuntimeError& e) {
    error = e.Number();
    description = e.Description();
  }
  killer.join();
  // Never run again blind. It ran in a transaction of its own (one writer
  // at a time), cut short before its COMMIT: the server undid it with the
  // session, and the message says that it was not stored.
  EXPECT_EQ(error, dao::server_error::OperationLost);
  EXPECT_TRUE(description.contains(QStringLiteral("no se guardó"))) << description.toStdString();
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE Nombre = 'Dos veces'")).toInt(), 0);
}

TEST_F(ServerTest, ASilentLinkIsTakenForLostAndRetriedWhileTheHandlerSays) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  other = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  std::vector<ConnectionTrouble::Kind> asked;
  TroubleHandlerForTest handler([&](const ConnectionTrouble& t) {
    asked.push_back(t.kind);
    relay.Freeze(false);  // the link comes back
    return true;
  });
  dao::SetSilentLinkMs(300);
  relay.Freeze(true);
  // The read waits for the silence to be told, the handler is asked once
  // the server does not answer a new connection either, and the read is
  // made again on a new connection.
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  EXPECT_EQ(asked, std::vector<ConnectionTrouble::Kind>{ConnectionTrouble::NotAnswering});
  // Without a handler, a silent link raises the network error.
  dao::SetConnectionTroubleHandler({});
  relay.Freeze(true);
  EXPECT_EQ(ErrorOf([&] { other.Scalar(QStringLiteral("SELECT 1")); }), dao::server_error::NotAnswering);
  relay.Freeze(false);
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);  // made again
}

namespace {

// The test's database through a relay, as over a network.
dao::ServerAddress Through(const LinkRelay& relay, dao::ServerAddress server) {
  server.host = QStringLiteral("127.0.0.1");
  server.port = relay.port();
  return server;
}

}  // namespace

// A COMMIT whose answer never comes: the server, asked on a new connection,
// says what became of the transaction. Stored: the commit goes through and
// the program is told; undone: 3146, safe to do again; not reached: 3155,
// never done again blind. In every case the row is there at most once.
TEST_F(ServerTest, ACommitWhoseAnswerIsLostIsAskedOfTheServerAndNeverDoneTwice) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  enum Loss { Answer, Request, AnswerAndServer };
  const struct {
    Loss loss;
    int error;
    int rows;
    std::vector<ConnectionTrouble::Kind> told;
  } cases[] = {
      {Answer, 0, 1, {ConnectionTrouble::Committed}},
      {Request, dao::server_error::OperationLost, 0, {}},
      {AnswerAndServer, dao::server_error::OutcomeUnknown, 1, {ConnectionTrouble::NotAnswering}},
  };
  int rp = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loss);
    other = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
    std::vector<ConnectionTrouble::Kind> told;
    TroubleHandlerForTest handler([&](const ConnectionTrouble& t) {
      told.push_back(t.kind);
      return false;  // a server that does not answer is given up
    });
    const QString animal = QStringLiteral("Perdida%1").arg(++rp);
    other.BeginTrans();
    other.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, ?)"), {animal});
    if (c.loss == Request) {
      relay.DropNextRequest();
    } else {
      relay.DropNextReply();
      relay.Refuse(c.loss == AnswerAndServer);
    }
    EXPECT_EQ(ErrorOf([&] { other.CommitTrans(); }), c.error);
    EXPECT_FALSE(other.InTransaction());
    EXPECT_EQ(told, c.told);
    relay.Refuse(false);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE RP = ?"), {animal}).toInt(), c.rows);
    // The connection works on.
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE RP = ?"), {animal}).toInt(), c.rows);
    other.Close();
  }
  EXPECT_EQ(relay.Dropped(), 3);
}

// A session that is never made again (it holds the database, as a restore
// does) whose COMMIT's answer is lost: the server, asked on a connection of
// its own that only asks, says the transaction was stored; the commit goes
// through and the program is told, and the row is there once.
TEST_F(ServerTest, ALostCommitOfASessionNotMadeAgainIsAskedOnAConnectionOfItsOwn) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  other = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
  ASSERT_TRUE(dao::HoldDatabase(other));
  std::vector<ConnectionTrouble::Kind> told;
  TroubleHandlerForTest handler([&](const ConnectionTrouble& t) {
    told.push_back(t.kind);
    return false;
  });
  other.BeginTrans();
  other.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, 'Retenida')"));
  relay.DropNextReply();
  EXPECT_EQ(ErrorOf([&] { other.CommitTrans(); }), 0);
  EXPECT_FALSE(other.InTransaction());
  EXPECT_EQ(told, std::vector<ConnectionTrouble::Kind>{ConnectionTrouble::Committed});
  EXPECT_EQ(relay.Dropped(), 1);
  other.Close();
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE RP = 'Retenida'")).toInt(), 1);
}

// A ROLLBACK cut short raises nothing: what led to it is what goes on, and
// the server undid the work.
TEST_F(ServerTest, ARollbackCutShortKeepsTheErrorThatLedToIt) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  other = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
  const int error = ErrorOf([&] {
    dao::RunInTransaction(other, [&] {
      other.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, 'Deshecho')"));
      relay.DropNextRequest();
      vb::Raise(vb::err::DuplicateKey);
    });
  });
  EXPECT_EQ(error, vb::err::DuplicateKey);
  EXPECT_EQ(relay.Dropped(), 1);
  EXPECT_FALSE(other.InTransaction());
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE RP = 'Deshecho'")).toInt(), 0);
}

// A transaction one of whose statements failed is undone by the server at
// its COMMIT, which answers so: the commit fails.
TEST_F(ServerTest, ACommitTheServerAnswersByUndoingTheTransactionFails) {
  LoadAnimals();
  db.BeginTrans();
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, 'Perdido')"));
  EXPECT_NE(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Inexistente VALUES (1)")); }), 0);
  EXPECT_EQ(ErrorOf([&] { db.CommitTrans(); }), vb::err::DbEngineError);
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count(), 8);
}

// A session that acts as another role than the one it logged in as, or
// holds the database, is never made again: what it took would be missing
// from a new one. Whether it took a role is the server's answer, however
// the statements said it; one that gave the role back took nothing.
TEST_F(ServerTest, ASessionThatTookARoleOrTheDatabaseIsNeverMadeAgain) {
  LoadAnimals();
  const QString role = QStringLiteral("otra_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
  admin.Execute(QStringLiteral("CREATE ROLE %1").arg(role));
  const auto dropRole = qScopeGuard([&] { admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)); });
  enum Way { Statement, Script, Hold };
  const struct {
    const char* what;
    Way way;
    const char* sql;  // %1: the role
    bool bound;
  } cases[] = {
      {"the database held", Hold, "", true},
      {"SET ROLE", Statement, "SET ROLE %1", true},
      {"SET ROLE after a comment", Statement, "/* dueño */ SET ROLE %1", true},
      {"the role's setting", Statement, "SELECT set_config('role', '%1', false)", true},
      {"a role taken in a script", Script, "SELECT 1; SET ROLE %1", true},
      {"SET ROLE NONE", Statement, "SET ROLE NONE", false},
      {"RESET ROLE in a script", Script, "RESET ROLE", false},
      {"a role taken and given back", Script, "SET ROLE %1; RESET ROLE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    other = DefaultWorkspace().OpenServerDatabase(server);
    const QString sql = QString::fromUtf8(c.sql).arg(role);
    if (c.way == Hold) ASSERT_TRUE(dao::HoldDatabase(other));
    else if (c.way == Script) other.ExecuteScript(sql);
    else other.Execute(sql);
    EndSession(admin, SessionOf(other));
    if (c.bound) {
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ErrorOf([&] { other.Scalar(QStringLiteral("SELECT count(*) FROM Animales")); }),
                  dao::server_error::OperationLost);
      EXPECT_EQ(ErrorOf([&] { other.BeginTrans(); }), dao::server_error::OperationLost);
    } else {
      EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM Animales")).toInt(), 8); }),
                0);
    }
    other.Close();
  }
}

// While a session holds the database, new sessions are refused, also one
// made again; those connected before go on. It is let go when its session
// ends, however it ends.
TEST_F(ServerTest, AHeldDatabaseRefusesNewSessionsUntilItsHolderEnds) {
  LoadAnimals();
  Database holder = DefaultWorkspace().OpenServerDatabase(server);
  ASSERT_TRUE(dao::HoldDatabase(holder));
  EXPECT_FALSE(dao::HoldDatabase(db));
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(server); }), vb::err::DbFileInUse);
  EndSession(admin, SessionOf(db));
  EXPECT_EQ(ErrorOf([&] { Count(); }), vb::err::DbFileInUse);
  EXPECT_EQ(ErrorOf([&] { Count(); }), vb::err::DbFileInUse);
  EndSession(admin, SessionOf(holder));
  EXPECT_EQ(Count(), 8);  // made again
  EXPECT_TRUE(dao::HoldDatabase(db));
  db.Close();
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    return ErrorOf([&] { other = DefaultWorkspace().OpenServerDatabase(server); }) == 0;
  }));
  holder.Close();
}

namespace {

// The database of `server` opened through `relay`, its animals counted once.
Database OpenedThrough(const LinkRelay& relay, const dao::ServerAddress& server) {
  Database linked = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
  EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  return linked;
}

// The trouble handler of a test where the user gave the wait up: nobody is
// asked whether to try again.
bool FailIfAsked(const ConnectionTrouble&) {
  ADD_FAILURE() << "asked about a wait the user gave up";
  return false;
}

}  // namespace

// A statement whose answer does not come, on a frozen link or on a
// connection whose link swallows what passes while new connections go
// through: the window thread keeps running its events (never held half a
// second), the wait window says what is awaited, and its Cancelar ends the
// wait at once (long before the silent-link time) with the operation not
// done; the program goes on, and once the link passes again the next
// statement is made on a new connection.
TEST_F(ServerTest, AWaitOnADeadLinkKeepsTheWindowsAnsweringAndCancelEndsIt) {
  LoadAnimals();
  for (const bool blackHole : {false, true}) {
    SCOPED_TRACE(blackHole ? "black hole" : "frozen");
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = OpenedThrough(relay, server);
    TroubleHandlerForTest handler(FailIfAsked);
    // The wait on the dead link is given up; the statement after the link
    // passes again may show a wait too on a busy machine, which is waited out.
    WaitWindowsForTest windows(200, true);
    testing_support::WindowThreadWatch watch;
    if (blackHole) relay.BlackHoleExisting();
    else relay.Freeze(true);
    const quint64 cancels = dao::UserCancels();
    int error = 0;
    QString description;
    try {
      linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales"));
    } catch (const vb::RuntimeError& e) {
      error = e.Number();
      description = e.Description();
    }
    EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
    EXPECT_EQ(error, dao::server_error::OperationLost);
    // Counted, so that the step is not run again.
    EXPECT_EQ(dao::UserCancels(), cancels + 1);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Se canceló la espera del servidor de datos"))) << description.toStdString();
    EXPECT_EQ(windows.shown(), 1);
    EXPECT_EQ(windows.captions().value(0),
              QStringLiteral("Esperando la respuesta del servidor de datos de 127.0.0.1..."));
    relay.Freeze(false);
    EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
    linked.Close();
  }
}

// A statement the user gave up waiting for is stopped on the server too:
// the session would otherwise go on with it, and hold what it holds, until
// it tried to answer.
TEST_F(ServerTest, AStatementTheUserGaveUpIsStoppedOnTheServer) {
  Database linked = DefaultWorkspace().OpenServerDatabase(server);
  const int pid = SessionOf(linked);
  TroubleHandlerForTest handler(FailIfAsked);
  WaitWindowsForTest windows(200);
  int error = 0;
  try {
    linked.Scalar(QStringLiteral("SELECT pg_sleep(120)"));
  } catch (const vb::RuntimeError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, dao::server_error::OperationLost);
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] {
        return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND state = 'active'"),
                            {pid})
                   .toInt() == 0;
      },
      20000));
  linked.Close();
}

// A user's cancel belongs to the wait it ended. After a COMMIT or a
// ROLLBACK whose wait the user cancelled (the COMMIT reported as not
// stored), a later loss of the session is made good as any other: the next
// read is read again on a new connection, and the link counts as given up
// no more.
TEST_F(ServerTest, ACancelledCommitOrRollbackLeavesNoCancelForTheWaitsAfterIt) {
  LoadAnimals();
  // A COMMIT the server takes a while over: a deferred check that sleeps.
  db.ExecuteScript(QStringLiteral(
      "CREATE FUNCTION lenta() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_sleep(30); RETURN NULL; END$$;"
      "CREATE CONSTRAINT TRIGGER lenta AFTER INSERT ON animales DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
      "EXECUTE FUNCTION lenta()"));
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "COMMIT" : "ROLLBACK");
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = OpenedThrough(relay, server);
    TroubleHandlerForTest handler(FailIfAsked);
    const quint64 cancels = dao::UserCancels();
    {
      // The COMMIT's or ROLLBACK's wait alone is cancelled (the COMMIT's
      // outcome is then asked of the server, which may show a wait too).
      WaitWindowsForTest windows(200, true);
      linked.BeginTrans();
      linked.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, 'Cancelada')"));
      if (commit) {
        // Not stored (the server undid it once asked to stop), or not
        // known to be: either is reported.
        const int error = ErrorOf([&] { linked.CommitTrans(); });
        EXPECT_TRUE(error == dao::server_error::OperationLost || error == dao::server_error::OutcomeUnknown) << error;
      } else {
        relay.Freeze(true);
        EXPECT_EQ(ErrorOf([&] { linked.Rollback(); }), 0);
        relay.Freeze(false);
      }
      EXPECT_GE(windows.shown(), 1);
      EXPECT_EQ(windows.captions().value(0),
                QStringLiteral("Esperando la respuesta del servidor de datos de 127.0.0.1..."));
    }
    EXPECT_EQ(dao::UserCancels(), cancels + 1);
    EXPECT_FALSE(linked.InTransaction());
    // The session is lost later (after the COMMIT's outcome was asked on a
    // new one; the ROLLBACK's went with its wait).
    if (commit) EndSession(admin, SessionOf(linked));
    EXPECT_EQ(ErrorOf([&] {
                EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE RP = 'Cancelada'")).toInt(),
                          0);
              }),
              0);
    EXPECT_FALSE(linked.LinkGivenUp());
    EXPECT_EQ(dao::UserCancels(), cancels + 1);
    linked.Close();
  }
}

// Work that runs on a thread of its own (as a backup does) gives its
// statement up once its switch is cancelled from the window thread, as the
// wait window's Cancelar does on that thread: at once, on a frozen link as
// on a server busy with the statement, which is stopped there too; a
// statement made after the cancel is not sent.
TEST_F(ServerTest, AWaitOfAnotherThreadEndsOnceItsSwitchIsCancelled) {
  LoadAnimals();
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen link" : "busy server");
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = OpenedThrough(relay, server);
    const int pid = SessionOf(linked);
    TroubleHandlerForTest handler(FailIfAsked);
    dao::CancelSwitch cancel;
    std::atomic<int> error{0}, later{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
      const dao::CancelSwitch::Scope scope(cancel);
      error = testing_support::ErrorOf([&] { linked.Scalar(QStringLiteral("SELECT pg_sleep(120)")); });
      later = testing_support::ErrorOf([&] { linked.Scalar(QStringLiteral("SELECT 1")); });
      done = true;
    });
    const auto join = qScopeGuard([&] { worker.join(); });
    // The statement runs on the server.
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND state = 'active'"),
                          {pid})
                 .toInt() == 1;
    }));
    if (frozen) relay.Freeze(true);
    cancel.Cancel();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return done.load(); }, 5000));
    EXPECT_EQ(error, dao::server_error::OperationLost);
    EXPECT_EQ(later, dao::server_error::OperationLost);
    relay.Freeze(false);
    if (!frozen) {
      EXPECT_TRUE(testing_support::WaitUntil(
          [&] {
            return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND state = "
                                               "'active'"),
                                {pid})
                       .toInt() == 0;
          },
          20000));
    }
  }
}

// Which role the session acts as is asked after a statement that names a
// role or an authorization, never after one whose table or column names
// merely hold those letters (the table Controles holds "role"), which would
// cost each of them a round trip more.
TEST_F(ServerTest, OnlyAStatementThatNamesARoleIsFollowedByTheQuestionAboutIt) {
  LoadAnimals();
  const struct {
    const char* sql;
    quint64 statements;
  } cases[] = {
      {"SELECT COUNT(*) AS controles FROM Animales", 1},
      {"SELECT COUNT(*) AS roles_y_authorizations FROM Animales", 1},
      {"RESET ROLE", 2},
      {"SELECT set_config('role', 'none', false)", 2},
      {"SET SESSION AUTHORIZATION DEFAULT", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const quint64 before = dao::PgConnection::StatementsSent();
    db.Execute(QString::fromUtf8(c.sql));
    EXPECT_EQ(dao::PgConnection::StatementsSent() - before, c.statements);
  }
}

// A statement that names a role is followed by the question which role the
// session acts as now. The user's cancel of that question (here the switch
// of work on a thread of its own) ends that statement, as a cancel of its
// own wait would: the statement raises it, and the next one does not meet
// that cancel (it meets the session lost, which a role may have been taken
// on and which is not made again).
TEST_F(ServerTest, ACancelOfTheQuestionAboutTheRoleEndsTheStatementThatAskedIt) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  Database linked = OpenedThrough(relay, server);
  const int pid = SessionOf(linked);
  TroubleHandlerForTest handler(FailIfAsked);
  // 0.3 s each way: the question's answer comes back 0.3 s after the server
  // got it.
  relay.Delay(300'000);
  dao::CancelSwitch cancel;
  std::atomic<int> error{-1};
  std::thread worker([&] {
    const dao::CancelSwitch::Scope scope(cancel);
    error = testing_support::ErrorOf([&] { linked.Execute(QStringLiteral("RESET ROLE")); });
  });
  const auto join = qScopeGuard([&] { worker.join(); });
  // The server has the question: its answer is on the way.
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    return admin.Scalar(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = ?"), {pid}).toString() ==
           QLatin1String("SELECT current_user::text");
  }));
  cancel.Cancel();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return error.load() >= 0; }, 5000));
  EXPECT_EQ(error, dao::server_error::OutcomeUnknown);
  relay.Delay(0);
  QString later;
  try {
    linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales"));
  } catch (const vb::RuntimeError& e) {
    later = e.Description();
  }
  EXPECT_TRUE(later.contains(QStringLiteral("no sigue sobre una conexión nueva"))) << later.toStdString();
  linked.Close();
}

// Once the user gave up waiting on a dead link (for a result set's
// opening), neither the opening nor a look for other programs' changes
// (what a window shown again makes, as when the message about the
// cancelled wait closes) makes a new connection or shows another wait: it
// would wait on the dead link again at once, over and over. The next
// statement makes the connection again, and everything counts as changed.
TEST_F(ServerTest, AfterTheUserGaveUpADeadLinkALookForChangesWaitsOnNothing) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  Database linked = OpenedThrough(relay, server);
  TroubleHandlerForTest handler(FailIfAsked);
  // Only the wait on the dead link is given up.
  WaitWindowsForTest windows(200, true);
  relay.Freeze(true);
  EXPECT_THROW(linked.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal > ?"), {0}),
               vb::RuntimeError);
  ASSERT_EQ(windows.shown(), 1);
  const quint64 count = linked.ChangeCount();
  testing_support::WindowThreadWatch watch;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(linked.MayHaveChanged(QStringLiteral("Animales"), count));
  EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  EXPECT_EQ(windows.shown(), 1);
  relay.Freeze(false);
  EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
  EXPECT_TRUE(linked.MayHaveChanged(QStringLiteral("Animales"), count));
  linked.Close();
}

// A statement larger than the socket's buffers (a long text, a picture)
// sent over a frozen link: the window thread never blocks on the send, the
// wait window says what is awaited, and its Cancelar ends the wait, a read
// simply not done and a write's transaction lost; once the link passes
// again the same statement goes through whole.
TEST_F(ServerTest, AStatementLargerThanTheLinkTakesNeverHoldsTheWindowsAndCancelEndsIt) {
  db.Execute(QStringLiteral("CREATE TABLE Fotos (Id INTEGER, Foto BYTEA)"));
  const QByteArray photo(8 * 1024 * 1024, 'x');
  struct Case {
    const char* name;
    bool write;
  };
  for (const Case& c : {Case{"read", false}, Case{"write", true}}) {
    SCOPED_TRACE(c.name);
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
    const auto send = [&] {
      if (!c.write)
        return linked.Scalar(QStringLiteral("SELECT length(?)"), {photo}).toLongLong();
      linked.Execute(QStringLiteral("INSERT INTO Fotos (Id, Foto) VALUES (1, ?)"), {photo});
      return linked.Scalar(QStringLiteral("SELECT length(Foto) FROM Fotos")).toLongLong();
    };
    if (c.write) linked.BeginTrans();
    TroubleHandlerForTest handler([](const ConnectionTrouble&) {
      ADD_FAILURE() << "asked about a wait the user cancelled";
      return false;
    });
    {
      WaitWindowsForTest windows(200);
      testing_support::WindowThreadWatch watch;
      relay.Freeze(true);
      const quint64 cancels = dao::UserCancels();
      EXPECT_EQ(testing_support::ErrorOf([&] { send(); }), dao::server_error::OperationLost);
      EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
      EXPECT_EQ(dao::UserCancels(), cancels + 1);
      EXPECT_EQ(windows.shown(), 1);
      EXPECT_EQ(windows.captions().value(0),
                QStringLiteral("Esperando la respuesta del servidor de datos de 127.0.0.1..."));
    }
    if (c.write) linked.Rollback();
    relay.Freeze(false);
    if (c.write) linked.BeginTrans();
    EXPECT_EQ(send(), photo.size());
    if (c.write) linked.CommitTrans();
    linked.Close();
  }
  EXPECT_EQ(Count(QStringLiteral("Fotos")), 1);
}

namespace {

// What a program's timer or a window's activation does in the tests below:
// counted as done while a statement waited for the server or after it, and
// a statement of its own run.
struct WorkOfTheWindows {
  explicit WorkOfTheWindows(Database& db) : linked(db) {}
  Database& linked;
  bool waiting = false;
  int duringWait = 0, after = 0, counted = 0;
  QStringList errors;

  void Do() {
    Count();
    Read();
  }
  void Count() { ++(waiting ? duringWait : after); }
  void Read() {
    try {
      counted = linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt();
    } catch (const vb::RuntimeError& e) {
      errors << QStringLiteral("%1 %2").arg(e.Number()).arg(e.Description());
    }
  }
  // The statement that waits.
  void Wait() {
    waiting = true;
    EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
    waiting = false;
  }
  // The work was done once, after the wait, and its statement went through.
  void CheckDoneOnceAfter() {
    EXPECT_TRUE(testing_support::WaitUntil([&] { return after > 0; }));
    EXPECT_EQ(duringWait, 0);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(counted, 8);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
  }
};

}  // namespace

// The program's timers (each belongs to a window or to the application)
// that come due while a statement waits for the server do not run their
// work then, on the connection that waits (it would fail there): a
// single-shot timer fires once the answer came, a repeating one skips the
// turns it missed; their statements go through.
TEST_F(ServerTest, AProgramTimerDueDuringAWaitRunsItsWorkAfterIt) {
  LoadAnimals();
  for (const bool singleShot : {true, false}) {
    SCOPED_TRACE(singleShot ? "single shot" : "repeating");
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
    WaitWindowsForTest windows;
    QObject window;
    auto* timer = new QTimer(&window);
    timer->setSingleShot(singleShot);
    WorkOfTheWindows work(linked);
    QObject::connect(timer, &QTimer::timeout, [&] {
      work.Count();
      if (!singleShot && work.after > 0) timer->stop();
      work.Read();
    });
    // The link passes again well after the timer came due (a timer of the
    // test's own: it has no parent).
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [&] { relay.Freeze(false); });
    relay.Freeze(true);
    timer->start(30);
    release.start(400);
    work.Wait();
    work.CheckDoneOnceAfter();
    linked.Close();
  }
}

namespace {

// A window that runs `activated` each time it is told it is the active one.
class ActivatedWindow final : public QWidget {
 public:
  explicit ActivatedWindow(std::function<void()> activated) : activated_(std::move(activated)) { resize(40, 40); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) activated_();
    return QWidget::event(e);
  }

 private:
  std::function<void()> activated_;
};

}  // namespace

// A window made active while a statement waits for the server (the user
// clicks it, or a message box over it goes) is not told then, when what it
// does as it is activated (read again what others changed) would meet the
// connection that waits and fail: it is told once the answer came, and its
// statement goes through.
TEST_F(ServerTest, AWindowMadeActiveDuringAWaitIsToldOnceTheAnswerCame) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  Database linked = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
  WaitWindowsForTest windows;
  bool activeDuringWait = false;
  WorkOfTheWindows work(linked);
  ActivatedWindow window([&] { work.Do(); });
  QWidget other;
  other.resize(40, 40);
  other.show();
  window.show();
  other.activateWindow();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return other.isActiveWindow(); }));
  work.after = 0;
  // Timers of the test's own (without a parent) make the window active
  // during the wait, and let the link pass again well after.
  QTimer activate, release;
  activate.setSingleShot(true);
  release.setSingleShot(true);
  QObject::connect(&activate, &QTimer::timeout, [&] { window.activateWindow(); });
  QObject::connect(&release, &QTimer::timeout, [&] {
    activeDuringWait = window.isActiveWindow();
    relay.Freeze(false);
  });
  relay.Freeze(true);
  activate.start(30);
  release.start(400);
  work.Wait();
  EXPECT_TRUE(activeDuringWait);
  work.CheckDoneOnceAfter();
  linked.Close();
}

namespace {

// A window whose painting runs `paint`.
class PaintingWindow final : public QWidget {
 public:
  explicit PaintingWindow(std::function<void()> paint) : paint_(std::move(paint)) { resize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override { paint_(); }

 private:
  std::function<void()> paint_;
};

}  // namespace

// What the windows run while a statement waits for the server (a queued
// call, a paint) and that uses the same connection is refused at once
// (3146, the program still waiting), without touching the connection: the
// waiting statement gets its own answer, its transaction stays open and
// commits, and the connection serves the next statement as ever.
TEST_F(ServerTest, AUseOfAConnectionWhileItWaitsIsRefusedAndLeavesTheWaitAsItWas) {
  LoadAnimals();
  struct Case {
    const char* name;
    bool paint;  // reached from a paint, else from a queued call
    std::function<void(Database&)> use;
  };
  const Case cases[] = {
      {"read", false, [](Database& d) { d.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")); }},
      {"read while painting", true, [](Database& d) { d.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")); }},
      {"write", false, [](Database& d) { d.Execute(QStringLiteral("DELETE FROM Animales")); }},
      {"begin", false, [](Database& d) { d.BeginTrans(); }},
      {"commit", false, [](Database& d) { d.CommitTrans(); }},
      {"rollback", false, [](Database& d) { d.Rollback(); }},
      {"close", false, [](Database& d) { d.Close(); }},
  };
  int inserted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
    WaitWindowsForTest windows;
    linked.BeginTrans();
    bool waiting = false, used = false;
    int error = 0;
    QString description;
    const auto use = [&] {
      if (!waiting || used) return;
      used = true;
      try {
        c.use(linked);
      } catch (const vb::RuntimeError& e) {
        error = e.Number();
        description = e.Description();
      }
    };
    PaintingWindow window(use);
    if (c.paint) window.show();
    // The link passes again after a while (a timer of the test's own).
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [&] { relay.Freeze(false); });
    relay.Freeze(true);
    if (c.paint) window.update();
    else QTimer::singleShot(0, &window, use);
    release.start(400);
    waiting = true;
    linked.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, ?, ?)"),
                   {QStringLiteral("R%1").arg(100 + inserted), QStringLiteral("Nueva")});
    waiting = false;
    ++inserted;
    EXPECT_TRUE(used);
    EXPECT_EQ(error, dao::server_error::OperationLost);
    EXPECT_TRUE(description.startsWith(QStringLiteral("El programa espera todavía una respuesta del servidor de datos")))
        << description.toStdString();
    EXPECT_TRUE(linked.InTransaction());
    linked.CommitTrans();
    EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8 + inserted);
    linked.Close();
  }
}

// What the windows run while a statement waits for the server destroys the
// last Database on that connection (the window that held it closed): the
// waiting call does not go on over it. Once the wait is over the
// connection is closed (the server lets its session go, undoing an open
// transaction) and the call raises 3420, which the program reports.
TEST_F(ServerTest, ADatabaseDestroyedWhileItsStatementWaitsEndsThatCallWithAnError) {
  LoadAnimals();
  struct Case {
    const char* name;
    bool inTransaction;
    std::function<void(Database&)> waiting;
    const char* says;
  };
  const auto insert = [](Database& d) {
    d.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, 'R900', 'Nueva')"));
  };
  const Case cases[] = {
      {"read", false, [](Database& d) { d.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")); },
       "Si guardaba un cambio, compruebe si quedó guardado."},
      {"write", false, insert, "Si guardaba un cambio, compruebe si quedó guardado."},
      {"write inside a transaction", true, insert, "Lo que no se había guardado no se guardó."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    auto linked = std::make_unique<Database>(DefaultWorkspace().OpenServerDatabase(Through(relay, server)));
    const int pid = SessionOf(*linked);
    if (c.inTransaction) linked->BeginTrans();
    WaitWindowsForTest windows;
    // Timers of the test's own (they have no parent): the database goes
    // while the statement waits, and the link passes again after it.
    QTimer destroy, release;
    destroy.setSingleShot(true);
    release.setSingleShot(true);
    QObject::connect(&destroy, &QTimer::timeout, [&] { linked.reset(); });
    QObject::connect(&release, &QTimer::timeout, [&] { relay.Freeze(false); });
    relay.Freeze(true);
    destroy.start(50);
    release.start(400);
    Database* waiting = linked.get();
    int error = 0;
    QString description;
    try {
      c.waiting(*waiting);
    } catch (const vb::RuntimeError& e) {
      error = e.Number();
      description = e.Description();
    }
    EXPECT_EQ(linked, nullptr);
    EXPECT_EQ(error, vb::err::DbObjectInvalid);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Se cerró la base de datos del servidor de datos")))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(QString::fromUtf8(c.says))) << description.toStdString();
    EXPECT_TRUE(testing_support::WaitUntil([&] {
      return admin.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() == 0;
    }));
    EXPECT_EQ(Count(), 8);
  }
}

// The same while a copy of that Database, or a result set on its
// connection, lives on: the connection is still in use, so the waiting
// call ends as it would have and nothing is written into the object gone
// (its memory, filled with a mark once destroyed, keeps the mark); what
// lives on works as before.
TEST_F(ServerTest, ADatabaseDestroyedWhileItsStatementWaitsLeavesItsCopyOrResultSetWorking) {
  LoadAnimals();
  struct Action {
    const char* name;
    std::function<qint64(Database&, const QString&)> run;
    const char* rows;  // how many rows it changes, counted before
    int sign;          // +1 when it adds them, -1 when it deletes them
  };
  const Action actions[] = {
      {"write",
       [](Database& d, const QString& rp) {
         return d.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, ?, 'Nueva')"), {rp});
       },
       "SELECT 1", 1},
      {"definitions read, then a write",
       [](Database& d, const QString&) {
         return d.DeleteRowsWithNull(QStringLiteral("Animales"), {QStringLiteral("Nombre")});
       },
       "SELECT COUNT(*) FROM Animales WHERE Nombre IS NULL", -1},
  };
  constexpr unsigned char kMark = 0xA5;
  int n = 0;
  for (const Action& action : actions) {
    for (const bool keepCopy : {true, false}) {
      SCOPED_TRACE(std::string(action.name) + (keepCopy ? ", a copy alive" : ", a result set alive"));
      const QString rp = QStringLiteral("R9%1").arg(++n);
      // The row a deletion of rows without a name takes.
      if (action.sign < 0) WriteAside(server, "INSERT INTO animales (n_tambo, rp) VALUES (1, 'SIN')");
      const qint64 before = Count();
      const qint64 rows = db.Scalar(QString::fromLatin1(action.rows)).toLongLong();
      const qint64 after = before + action.sign * rows;
      LinkRelay relay(server.port);
      ASSERT_NE(relay.port(), 0);
      alignas(Database) unsigned char storage[sizeof(Database)];
      Database* linked = new (storage) Database(DefaultWorkspace().OpenServerDatabase(Through(relay, server)));
      std::optional<Database> copy;
      std::optional<dao::Recordset> rs;
      if (keepCopy) copy.emplace(*linked);
      else rs.emplace(linked->OpenRecordset(QStringLiteral("SELECT RP FROM Animales ORDER BY RP")));
      WaitWindowsForTest windows;
      QTimer destroy, release;
      destroy.setSingleShot(true);
      release.setSingleShot(true);
      bool destroyed = false;
      QObject::connect(&destroy, &QTimer::timeout, [&] {
        linked->~Database();
        std::memset(storage, kMark, sizeof storage);
        destroyed = true;
      });
      QObject::connect(&release, &QTimer::timeout, [&] { relay.Freeze(false); });
      relay.Freeze(true);
      destroy.start(50);
      release.start(400);
      qint64 changed = -1;
      QString error;
      try {
        changed = action.run(*linked, rp);
      } catch (const vb::RuntimeError& e) {
        error = e.Description();
      }
      if (!destroyed) linked->~Database();
      EXPECT_TRUE(destroyed);
      EXPECT_EQ(error, QString()) << error.toStdString();
      EXPECT_EQ(changed, rows);
      EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage), [](unsigned char b) { return b == kMark; }));
      EXPECT_EQ(Count(), after);
      if (keepCopy) {
        EXPECT_EQ(copy->Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toLongLong(), after);
        EXPECT_EQ(copy->Execute(QStringLiteral("UPDATE Animales SET Nombre = 'Sigue' WHERE RP = ?"), {rp}),
                  action.sign > 0 ? 1 : 0);
        EXPECT_EQ(copy->RecordsAffected(), action.sign > 0 ? 1 : 0);
      } else {
        rs->MoveLast();
        rs->MoveFirst();
        EXPECT_FALSE(rs->Eof());
        EXPECT_FALSE(rs->Value(QStringLiteral("RP")).toString().isEmpty());
      }
    }
  }
}

// A result set let go by the window thread while one of its own calls
// waits on the server (its last handle, the one the call was made on): the
// call goes on with the result set it was made on, and ends as it would
// have; the connection serves on.
TEST_F(ServerTest, AResultSetLetGoWhileItsCallWaitsEndsThatCallAsItWouldHave) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  Database linked = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
  auto rs = std::make_unique<dao::Recordset>(
      linked.OpenRecordset(QStringLiteral("SELECT RP, Nombre FROM Animales ORDER BY RP"), dao::RecordsetType::Dynaset));
  WaitWindowsForTest windows;
  QTimer release, letGo;
  release.setSingleShot(true);
  letGo.setSingleShot(true);
  QObject::connect(&letGo, &QTimer::timeout, [&] { rs.reset(); });
  QObject::connect(&release, &QTimer::timeout, [&] { relay.Freeze(false); });
  relay.Freeze(true);
  letGo.start(50);
  release.start(400);
  dao::Recordset& waiting = *rs;
  QString error;
  try {
    waiting.Requery();
  } catch (const vb::RuntimeError& e) {
    error = e.Description();
  }
  EXPECT_EQ(rs, nullptr);
  EXPECT_EQ(error, QString()) << error.toStdString();
  EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toLongLong(), 8);
}

// A server given by its name: the name is looked up on a thread of its own
// under the connection's wait, so that a look-up that hangs (a name server
// that does not answer) never holds the window thread, and Cancelar ends
// it; once found, the connection goes to that address, its certificate
// judged for the server as named.
TEST_F(ServerTest, ANameIsLookedUpWhileTheWindowsKeepAnsweringAndCancelEndsIt) {
  LoadAnimals();
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  // A resolver that answers only once the test lets it.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    QStringList asked;
  };
  const auto gate = std::make_shared<Gate>();
  const auto openGate = [gate] {
    const std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
    gate->opened.notify_all();
  };
  const dao::HostResolver previousResolver = dao::SetHostResolver([gate](const QString& host, QString*) {
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->asked << host;
    gate->opened.wait(lock, [&] { return gate->open; });
    return QStringList{QStringLiteral("127.0.0.1")};
  });
  QStringList judged;
  const dao::CertificateCheck previousCheck = dao::SetCertificateCheck([&](const dao::ServerAddress& s, const QString&) {
    judged << s.host;
    return QString();
  });
  dao::ServerAddress named = Through(relay, server);
  named.host = QStringLiteral("servidor-de-prueba.invalid");
  TroubleHandlerForTest handler([](const ConnectionTrouble&) {
    ADD_FAILURE() << "asked about a connection";
    return false;
  });
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "answered");
    WaitWindowsForTest windows(cancel ? 200 : -1);
    // Answered: the name server answers after a while (a timer of the test).
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, openGate);
    if (!cancel) answer.start(700);
    const quint64 cancels = dao::UserCancels();
    testing_support::WindowThreadWatch watch;
    int error = 0;
    QString description;
    try {
      other = DefaultWorkspace().OpenServerDatabase(named);
    } catch (const vb::RuntimeError& e) {
      error = e.Number();
      description = e.Description();
    }
    EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
    EXPECT_EQ(windows.captions().value(0),
              QStringLiteral("Conectando con el servidor de datos de servidor-de-prueba.invalid..."));
    if (cancel) {
      EXPECT_EQ(error, dao::server_error::OperationLost);
      EXPECT_TRUE(description.startsWith(QStringLiteral("Se canceló la conexión"))) << description.toStdString();
      EXPECT_EQ(dao::UserCancels(), cancels + 1);
      EXPECT_TRUE(judged.isEmpty());
    } else {
      ASSERT_EQ(error, 0) << description.toStdString();
      EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
      EXPECT_EQ(judged, QStringList{named.host});
      other.Close();
    }
  }
  openGate();
  EXPECT_EQ(gate->asked, QStringList(2, named.host));
  dao::SetCertificateCheck(previousCheck);
  dao::SetHostResolver(previousResolver);
}

// A statement longer than the silent-link wait, while the server refuses
// the new connection that asks about it (the role at its connection limit,
// or another certificate shown): the server answered, the link works, and
// the statement is left to finish. Only no answer at all is silence.
TEST_F(ServerTest, AServerThatRefusesTheSilentLinkProbeLeavesTheStatementToFinish) {
  const QString role = QStringLiteral("limitada_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
  admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT 1").arg(role));
  const auto dropRole = qScopeGuard([&] { admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)); });
  int checks = 0;
  struct Restore {
    dao::CertificateCheck previous;
    ~Restore() { dao::SetCertificateCheck(previous); }
  } restore{dao::SetCertificateCheck([&](const dao::ServerAddress&, const QString&) {
    return ++checks == 1 ? QString() : QStringLiteral("otro certificado");
  })};
  const struct {
    const char* name;
    bool overTcp;  // else as the role at its limit
  } cases[] = {{"the role at its connection limit", false}, {"another certificate shown", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dao::ServerAddress to = server;
    if (c.overTcp) to.host = QStringLiteral("127.0.0.1");
    else to.user = role;
    checks = 0;
    Database linked = DefaultWorkspace().OpenServerDatabase(to);
    TroubleHandlerForTest handler(FailIfAsked);
    dao::SetSilentLinkMs(300);
    EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT 7 FROM pg_sleep(1.5)")).toInt(), 7); }), 0);
    EXPECT_EQ(linked.LinkGivenUp(), false);
    if (c.overTcp) {
      EXPECT_GT(checks, 1);  // the probe was refused
    }
    linked.Close();
  }
}

// Closing a connection whose link went silent does not wait on the link.
TEST_F(ServerTest, AConnectionOverASilentLinkClosesAtOnce) {
  LoadAnimals();
  for (const bool blackHole : {false, true}) {
    SCOPED_TRACE(blackHole ? "black hole" : "frozen");
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    Database linked = DefaultWorkspace().OpenServerDatabase(Through(relay, server));
    EXPECT_EQ(linked.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
    if (blackHole) relay.BlackHoleExisting();
    else relay.Freeze(true);
    testing_support::WindowThreadWatch watch;
    linked.Close();
    EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  }
}

// A connection whose link swallows what passes (no answer, no reset) while
// new connections go through: once its answer is late, a new connection
// asks the server, which has nothing to do for that session; the session is
// ended there (its locks go with it) and the read is made again on a new
// connection, without asking the user and without the windows stopping.
// The session's number is ended only while it is still this process's
// session: by then (after a restart of the server) it may be another PC's.
TEST_F(ServerTest, ABlackHoledConnectionIsGivenUpAndTheReadMadeAgain) {
  LoadAnimals();
  const struct {
    const char* name;
    bool another;  // the number is another PC's session by then
  } cases[] = {{"this process's session", false}, {"another PC's session", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    other = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
    const int before = SessionOf(other);
    if (c.another) other.Execute(QStringLiteral("SET application_name = 'Corvanelo/otro-pc/4242/0123456789ab'"));
    int asked = 0;
    TroubleHandlerForTest handler([&](const ConnectionTrouble&) {
      ++asked;
      return true;
    });
    WaitWindowsForTest windows;
    testing_support::WindowThreadWatch watch;
    dao::SetSilentLinkMs(600);
    relay.BlackHoleExisting();
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")).toInt(), 8);
    EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {before}).toInt(),
              c.another ? 1 : 0);
    EXPECT_NE(SessionOf(other), before);
    EXPECT_GE(windows.shown(), 1);
    EXPECT_TRUE(windows.captions().contains(
        QStringLiteral("Comprobando si el servidor de datos de 127.0.0.1 sigue respondiendo...")))
        << windows.captions().join(u'|').toStdString();
    other.Close();
  }
}

// The test relay, stopped, closes every link it carries at both ends, those
// it swallows what passes on included: the server sees those sessions go
// then (over a real network its keepalives end them within half a minute),
// so that a test leaves no session of its own behind on the server.
using TestRelay = ServerTest;
TEST_F(TestRelay, StoppedItClosesEveryLinkItCarriesSwallowedOnesToo) {
  LoadAnimals();
  std::vector<int> sessions;
  Database passing;  // open still when the relay stops
  {
    LinkRelay relay(server.port);
    ASSERT_NE(relay.port(), 0);
    other = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
    sessions.push_back(SessionOf(other));
    relay.BlackHoleExisting();
    passing = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
    sessions.push_back(SessionOf(passing));
  }
  for (const int session : sessions)
    EXPECT_TRUE(testing_support::WaitUntil([&] {
      return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {session}).toInt() == 0;
    }))
        << session;
}

// A link that swallows what passes ends at the server's end once the
// server would have given up on it (as its keepalives go unanswered on a
// real network), while its client still hears nothing; a new connection
// goes through.
TEST_F(TestRelay, ASwallowedLinkEndsAtTheServerAloneOnceTheServerWouldHaveGivenUp) {
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  relay.ServerGivesUpAfter(std::chrono::milliseconds(300));
  const QByteArray text = dao::ConnectionText(relay.Address(server), 5), password = server.password.toUtf8();
  const char* keys[] = {"dbname", "password", nullptr};
  const char* values[] = {text.constData(), password.isEmpty() ? nullptr : password.constData(), nullptr};
  PGconn* client = PQconnectdbParams(keys, values, 1);
  const auto finish = qScopeGuard([&] { PQfinish(client); });
  ASSERT_EQ(PQstatus(client), CONNECTION_OK) << PQerrorMessage(client);
  const int session = PQbackendPID(client);
  relay.BlackHoleExisting();
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {session}).toInt() == 0;
  }));
  pollfd heard{PQsocket(client), POLLIN, 0};
  EXPECT_EQ(::poll(&heard, 1, 0), 0);
  Database again = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
  EXPECT_EQ(again.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

// Opening the database while the server does not answer asks the handler,
// as a connection lost under the work does: trying again opens it once the
// server is back; giving up (the user's Cancelar) is an operation not done,
// after which the program goes on; without a handler it raises the network
// error.
TEST_F(ServerTest, AnOpeningTheServerDoesNotAnswerAsksWhetherToTryAgain) {
  const auto serverAnswers = [&](bool answers) {
    admin.Execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(server.database, answers ? "true" : "false"));
  };
  int asked = 0;
  bool again = true;
  TroubleHandlerForTest handler([&](const ConnectionTrouble& t) {
    ++asked;
    EXPECT_EQ(t.kind, ConnectionTrouble::NotAnswering);
    if (again) serverAnswers(true);
    return again;
  });
  serverAnswers(false);
  other = DefaultWorkspace().OpenServerDatabase(server);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(other.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
  serverAnswers(false);
  again = false;
  int error = 0;
  QString description;
  try {
    DefaultWorkspace().OpenServerDatabase(server);
  } catch (const vb::RuntimeError& e) {
    error = e.Number();
    description = e.Description();
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(error, dao::server_error::OperationLost);
  EXPECT_TRUE(description.startsWith(QStringLiteral("Se canceló la conexión con el servidor de datos"))) << description.toStdString();
  dao::SetConnectionTroubleHandler({});
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(server); }), dao::server_error::NotAnswering);
  serverAnswers(true);
}

TEST_F(ServerTest, ADatabaseHeldByAnotherSessionNamesItsHolder) {
  std::shared_ptr<dao::PgConnection> holder = dao::PgConnection::Open(server, false, 2000, false);
  std::shared_ptr<dao::PgConnection> waiter = dao::PgConnection::Open(server, false, 100, false);
  holder->Begin();
  int error = 0;
  QString description;
  try {
    waiter->Begin();
  } catch (const vb::RuntimeError& e) {
    error = e.Number();
    description = e.Description();
  }
  EXPECT_EQ(error, vb::err::RecordLocked);
  // Shown without the installation's id.
  EXPECT_TRUE(description.contains(QStringLiteral(" (Corvanelo/%1/%2)")
                                       .arg(platform::ComputerName())
                                       .arg(QCoreApplication::applicationPid())))
      << description.toStdString();
  EXPECT_FALSE(waiter->InTransaction());
  // With a handler: asked with the holder's name; trying again once the
  // holder is done goes through.
  std::vector<QString> holders;
  TroubleHandlerForTest handler([&](const ConnectionTrouble& t) {
    EXPECT_EQ(t.kind, ConnectionTrouble::Busy);
    holders.push_back(t.holder);
    if (holders.size() == 2) holder->Rollback();
    return true;
  });
  waiter->Begin();
  EXPECT_TRUE(waiter->InTransaction());
  waiter->Rollback();
  EXPECT_EQ(holders, (std::vector<QString>{dao::ApplicationName(), dao::ApplicationName()}));
}

// Over TCP every connection of the layer is encrypted, and the certificate
// check is asked about the server's certificate before anything is sent;
// its refusal closes the connection. Through the local socket nothing is
// encrypted and nothing asked.
TEST_F(ServerTest, ATcpConnectionIsEncryptedAndItsCertificateCheckedFirst) {
  dao::ServerAddress tcp = server;
  tcp.host = QStringLiteral("127.0.0.1");
  QStringList seen;
  QString refusal;
  struct Restore {
    dao::CertificateCheck previous;
    ~Restore() { dao::SetCertificateCheck(previous); }
  } restore{dao::SetCertificateCheck([&](const dao::ServerAddress& s, const QString& fingerprint) {
    EXPECT_EQ(s.host, QStringLiteral("127.0.0.1"));
    seen << fingerprint;
    return refusal;
  })};
  Database encrypted = DefaultWorkspace().OpenServerDatabase(tcp);
  EXPECT_EQ(encrypted
                .Scalar(QStringLiteral("SELECT CASE WHEN ssl THEN 1 ELSE 0 END FROM pg_stat_ssl "
                                       "WHERE pid = pg_backend_pid()"))
                .toInt(),
            1);
  encrypted.Close();
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){31}[0-9A-F]{2}$")).match(seen.front()).hasMatch())
      << seen.front().toStdString();
  refusal = QStringLiteral("otro certificado");
  EXPECT_EQ(ErrorOf([&] { DefaultWorkspace().OpenServerDatabase(tcp); }), dao::server_error::CertificateChanged);
  EXPECT_EQ(seen.size(), 2);
  EXPECT_EQ(seen.back(), seen.front());
  // The same server through its socket on this computer.
  Database local = DefaultWorkspace().OpenServerDatabase(server);
  EXPECT_EQ(local.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_ssl WHERE pid = pg_backend_pid() AND ssl"))
                .toInt(),
            0);
  local.Close();
  EXPECT_EQ(seen.size(), 2);
}

// A name with two addresses: each address's certificate is judged before
// anything goes to it. The first shows the certificate pinned for the
// server and refuses the session as a server that is starting or stopping
// (57P03), after which the connection goes on to the second; a second that
// shows another certificate is told nothing (neither the user's name nor a
// step of the login), and the try fails as a changed certificate. Taken,
// its certificate, it is asked to start the session as the first was.
TEST(ServerLink, EveryAddressOfANameHasItsCertificateJudgedBeforeAnythingGoesToIt) {
  testing_support::ServidorFalso pinned(true, 0, QStringLiteral("127.0.0.2"));
  ASSERT_TRUE(pinned.Listo()) << pinned.Error().toStdString();
  testing_support::ServidorFalso second(true, pinned.Puerto(), QStringLiteral("127.0.0.3"));
  ASSERT_TRUE(second.Listo()) << second.Error().toStdString();
  pinned.Rechazar(QStringLiteral("57P03"));
  second.Rechazar(QStringLiteral("57P03"));
  struct Restore {
    dao::HostResolver previous;
    ~Restore() { dao::SetHostResolver(previous); }
  } restore{dao::SetHostResolver([](const QString&, QString*) {
    return QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")};
  })};
  dao::ServerAddress named;
  named.host = QStringLiteral("servidor-de-prueba.invalid");
  named.port = pinned.Puerto();
  named.database = QStringLiteral("tambos");
  named.user = QStringLiteral("ana");
  named.password = QStringLiteral("secreta");
  for (const bool secondTaken : {false, true}) {
    SCOPED_TRACE(secondTaken ? "the second's certificate taken" : "the second's certificate refused");
    const int startsBefore = second.Recibido().size();
    QStringList judged;
    const dao::ConnectionTry result = dao::TryServer(named, 5, [&](const QString& fingerprint) {
      judged << fingerprint;
      return fingerprint == pinned.Huella() || secondTaken;
    });
    EXPECT_EQ(judged.join(u' ').toStdString(), (pinned.Huella() + u' ' + second.Huella()).toStdString());
    EXPECT_TRUE(pinned.Recibido().value(0).startsWith(QStringLiteral("inicio user=ana database=tambos")))
        << pinned.Recibido().join(u'|').toStdString();
    if (secondTaken) {
      EXPECT_EQ(second.Recibido().mid(startsBefore).size(), 1) << second.Recibido().join(u'|').toStdString();
      EXPECT_NE(result.failure, 0);
    } else {
      EXPECT_EQ(second.Recibido().mid(startsBefore).join(u'|').toStdString(), "");
      EXPECT_EQ(result.failure, dao::server_error::CertificateChanged);
      EXPECT_EQ(result.fingerprint.toStdString(), second.Huella().toStdString());
    }
  }
  EXPECT_TRUE(pinned.Contrasenas().isEmpty());
  EXPECT_TRUE(second.Contrasenas().isEmpty());
}

// A listener that refuses to encrypt and asks for the password as it
// stands is sent nothing, however the address or the client library's
// environment would reach it: a host written as a list (which the client
// library would read as two, the first a socket's folder that is never
// encrypted) is refused before any connection, and a socket's folder that
// the environment turns into a link over the network (PGHOSTADDR, or a
// service) is cut before the link carries a byte.
TEST(ServerLink, NoAddressOrEnvironmentLeadsAPasswordToALinkLeftInClear) {
  testing_support::ServidorFalso clear(false);
  ASSERT_TRUE(clear.Listo()) << clear.Error().toStdString();
  testing_support::TempFolder folder;
  const QString serviceFile = folder.file(QStringLiteral("pg_service.conf"));
  {
    QFile f(serviceFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[tambo]\nhostaddr=127.0.0.1\nport=%1\nsslmode=disable\n").arg(clear.Puerto()).toUtf8());
  }
  const QByteArray port = QByteArray::number(clear.Puerto());
  const struct {
    const char* name;
    const char* host;
    std::vector<std::pair<const char*, QByteArray>> environment;
    bool refused;  // as no address, before any connection
  } cases[] = {
      {"a socket's folder, then the listener", "/nonexistent,127.0.0.1", {}, true},
      {"the listener twice", "127.0.0.1,127.0.0.1", {}, true},
      {"a socket's folder and PGHOSTADDR", "/nonexistent", {{"PGHOSTADDR", "127.0.0.1"}}, false},
      {"a socket's folder and a service",
       "/nonexistent",
       {{"PGSERVICE", "tambo"}, {"PGSERVICEFILE", QFile::encodeName(serviceFile)}},
       false},
      {"the listener and PGSSLMODE", "127.0.0.1", {{"PGSSLMODE", "disable"}, {"PGCHANNELBINDING", "disable"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, value] : c.environment) qputenv(name, value);
    const auto restore = qScopeGuard([&] {
      for (const auto& [name, value] : c.environment) qunsetenv(name);
    });
    dao::ServerAddress server;
    server.host = QString::fromLatin1(c.host);
    server.port = clear.Puerto();
    server.database = QStringLiteral("tambo");
    server.user = QStringLiteral("ana");
    server.password = QStringLiteral("secreta");
    const int before = clear.Conexiones();
    const dao::ConnectionTry result = dao::TryServer(server, 3, [](const QString&) { return true; });
    EXPECT_NE(result.failure, 0);
    if (c.refused) {
      EXPECT_EQ(result.failure, vb::err::InvalidPath);
      EXPECT_TRUE(result.message.contains(QStringLiteral("más de una máquina"))) << result.message.toStdString();
      EXPECT_EQ(clear.Conexiones(), before);
      const QString text = dao::ServerAddressText(server);
      EXPECT_EQ(testing_support::ErrorOf([&] { DefaultWorkspace().OpenDatabase(text); }), vb::err::InvalidPath)
          << text.toStdString();
    }
  }
  EXPECT_EQ(clear.Recibido().join(u'|').toStdString(), "");
  EXPECT_TRUE(clear.Contrasenas().isEmpty());
}

// A name whose first address does not lead to the server: one where
// nothing listens, one that takes the connection and never answers, one
// whose server refuses it as while it starts or stops (57P03). The second,
// the server, is tried all the same, in a time of its own.
TEST_F(ServerTest, EveryAddressOfANameIsTriedEachInATimeOfItsOwn) {
  enum First { Refuses, Silent, Starting };
  const struct {
    const char* name;
    First first;
  } cases[] = {{"nothing listens", Refuses}, {"it never answers", Silent}, {"its server is starting", Starting}};
  struct Restore {
    dao::HostResolver previous;
    ~Restore() { dao::SetHostResolver(previous); }
  } restore{dao::SetHostResolver([](const QString&, QString*) {
    return QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.1")};
  })};
  dao::ServerAddress named = server;
  named.host = QStringLiteral("servidor-de-prueba.invalid");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A socket that listens and never takes what comes: the system makes
    // the connection, and nothing ever answers over it.
    int silent = -1;
    const auto closeSilent = qScopeGuard([&] {
      if (silent >= 0) ::close(silent);
    });
    std::optional<testing_support::ServidorFalso> starting;
    if (c.first == Silent) {
      silent = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(server.port));
      ASSERT_EQ(::inet_pton(AF_INET, "127.0.0.2", &a.sin_addr), 1);
      ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
      ASSERT_EQ(::listen(silent, 4), 0);
    } else if (c.first == Starting) {
      starting.emplace(true, server.port, QStringLiteral("127.0.0.2"));
      ASSERT_TRUE(starting->Listo()) << starting->Error().toStdString();
      starting->Rechazar(QStringLiteral("57P03"));
    }
    const dao::ConnectionTry result = dao::TryServer(named, 2, [](const QString&) { return true; });
    EXPECT_EQ(result.failure, 0) << result.message.toStdString();
    if (starting) {
      EXPECT_EQ(starting->Recibido().size(), 1) << starting->Recibido().join(u'|').toStdString();
    }
  }
}

// Once the session is made again every row a result set held is read again
// (notices may have been missed): a walk by bookmarks, which jumps from row
// to row, reads them in runs, not one statement (one round trip) per row,
// and sees what another program wrote while the session was away.
TEST_F(ServerTest, AWalkByBookmarksAfterTheSessionWasMadeAgainReadsItsRowsInRuns) {
  LoadAnimals();
  for (int k = 0; k < 100; ++k)
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, ?, 'Otra')"),
               {QStringLiteral("9%1").arg(k, 2, 10, QChar(u'0'))});
  dao::Recordset rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY RP DESC"), dao::RecordsetType::Dynaset);
  std::vector<dao::Bookmark> marks;
  for (; !rs.Eof(); rs.MoveNext()) marks.push_back(rs.GetBookmark());
  ASSERT_EQ(marks.size(), 108u);
  EndSession(admin, SessionOf(db));
  WriteAside(server, "UPDATE Animales SET Nombre = 'Vuelta' WHERE RP = '950'");
  (void)db.Scalar(QStringLiteral("SELECT 1"));  // the session made again
  const quint64 before = dao::PgConnection::StatementsSent();
  QStringList names;
  for (const dao::Bookmark& m : marks) {
    rs.SetBookmark(m);
    names << rs["Nombre"].Value().toString();
  }
  EXPECT_LE(dao::PgConnection::StatementsSent() - before, 4u);
  EXPECT_EQ(names.count(QStringLiteral("Vuelta")), 1);
  EXPECT_EQ(names.count(QStringLiteral("Otra")), 99);
}

// A search through a result set whose rows are all to be read again (its
// session was made again: notices may have been missed meanwhile), over a
// link that holds what passes 2 ms each way: the rows come a run at a time,
// each run a statement, and the window thread runs its events between them,
// never held half a second however many runs the search takes (a search
// for an animal far down a farm of 9,000 held the windows 0.8 s after a
// server restart); the search is one wait, whose window shows once.
TEST_F(ServerTest, ASearchThroughRowsReadAgainRunByRunKeepsTheWindowsAnswering) {
  LoadAnimals();
  WriteAside(server,
             "INSERT INTO Animales (N_Tambo, RP, Nombre) SELECT 1, 'X' || lpad(i::text, 5, '0'), 'Otra' FROM "
             "generate_series(1, 12000) i");
  LinkRelay relay(server.port);
  ASSERT_NE(relay.port(), 0);
  relay.Delay(2000);
  other = DefaultWorkspace().OpenServerDatabase(relay.Address(server));
  dao::Recordset rs =
      other.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY RP"), dao::RecordsetType::Dynaset);
  ASSERT_EQ(rs.RecordCount(), 12008);
  EndSession(admin, SessionOf(other));
  TroubleHandlerForTest handler(FailIfAsked);
  (void)other.Scalar(QStringLiteral("SELECT 1"));  // the session made again
  WaitWindowsForTest windows;
  testing_support::WindowThreadWatch watch;
  const quint64 before = dao::PgConnection::StatementsSent();
  rs.FindFirst(QStringLiteral("RP = ?"), {QStringLiteral("X12000")});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs["Nombre"].Value().toString(), QStringLiteral("Otra"));
  // Many runs, as the case is.
  EXPECT_GT(dao::PgConnection::StatementsSent() - before, 100u);
  EXPECT_LT(watch.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  EXPECT_EQ(windows.shown(), 1);
  EXPECT_EQ(windows.captions().value(0),
            QStringLiteral("Esperando la respuesta del servidor de datos de 127.0.0.1..."));
  std::printf("búsqueda: %llu sentencias, la ventana esperó %lld ms a lo sumo (%lld ms sin atender)\n",
              static_cast<unsigned long long>(dao::PgConnection::StatementsSent() - before), watch.LongestWaitMs(),
              watch.LongestGapMs());
}

}  // namespace dao_test
