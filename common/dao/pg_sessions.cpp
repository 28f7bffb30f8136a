// The sessions of the program on a server: connections opened, kept for
// the next read-only opening and closed, the presence lock and the
// database held, the sessions recorded on the server, and the database
// set up for the program.

#include <poll.h>
#include <signal.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <initializer_list>

#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/dao/pg_internal.h"
#include "common/dao/recordset_impl.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "server_preparation_sql.h"

namespace dao {

namespace {

// The program's sessions recorded on the server (the preparation script's
// table corvanel.sesiones): each connection records itself as it starts,
// through the script's function corvanel.anotar_sesion, which writes what
// the server knows of it (the name it bears, its login, its process on the
// server and a lock that process holds while it runs); the last connection
// of the process deletes the process's records as it closes deliberately.
// A program none of whose recorded connections runs is one that has not
// come back (the server restarted since) or that ended without closing.
// Whether that table is there for this user with every one of `rights`.
QString SessionsTableWith(std::initializer_list<const char*> rights) {
  QString sql = QStringLiteral(
      "EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'corvanel' "
      "AND c.relname = 'sesiones' AND has_schema_privilege(n.oid, 'USAGE')");
  for (const char* right : rights)
    sql += QStringLiteral(" AND has_table_privilege(c.oid, '%1')").arg(QLatin1String(right));
  return sql + u')';
}
// Whether the function `name` of that schema is there for this user to run.
QString SessionsFunction(const char* name) {
  return QStringLiteral("EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
                        "n.nspname = 'corvanel' AND p.proname = '%1' AND has_schema_privilege(n.oid, 'USAGE') AND "
                        "has_function_privilege(p.oid, 'EXECUTE'))")
      .arg(QLatin1String(name));
}
// Whether this session may record itself there (and delete its records).
QString SessionsUsable() {
  return SessionsTableWith({"DELETE"}) + QStringLiteral(" AND ") + SessionsFunction("anotar_sesion");
}
constexpr const char* kRecordSession = "SELECT corvanel.anotar_sesion()";
// The programs recorded none of whose connections runs, once each by name
// and user, in order, with since when (milliseconds of the epoch), leaving
// out the name of the connection that asks; `also`, a further condition on
// a.nombre. A table of an earlier preparation, whose records name no
// connection, has them all away but those of a name a connected program
// bears.
QString AwaySessionsSql(bool recordsConnections, const QString& also = {}) {
  const QString away =
      recordsConnections
          ? QStringLiteral("SELECT nombre, usuario, desde FROM corvanel.sesiones_ausentes()")
          : QStringLiteral("SELECT s.nombre, to_jsonb(s) ->> 'usuario' AS usuario, min(s.desde) AS desde FROM "
                           "corvanel.sesiones s WHERE NOT EXISTS (SELECT 1 FROM pg_locks l JOIN pg_stat_activity a ON "
                           "a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.classid = %1 AND l.objid = "
                           "%2 AND l.objsubid = 2 AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                           "current_database()) AND a.application_name = s.nombre) GROUP BY 1, 2")
                .arg(kLockClass)
                .arg(kPresenceLock);
  return QStringLiteral("SELECT a.nombre, a.usuario, (extract(epoch FROM a.desde) * 1000)::bigint FROM (%1) a WHERE "
                        "a.nombre <> current_setting('application_name') %2 ORDER BY 1, 2")
      .arg(away, also);
}
// Whether the table records connections (prepared by this version).
QString RecordsConnections() { return SessionsFunction("sesiones_ausentes"); }
// A pattern (LIKE) of the names of this computer's sessions, whatever name
// the computer bore: those of its installation's id.
QString NamedHere() {
  return QString::fromLatin1(vb::kProgramTitle) + QStringLiteral("/%/%/") + platform::InstallationId();
}
// Whether the process `pid` runs on this computer.
bool ProcessRuns(qint64 pid) {
  return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}
// Whether a session away is one of a program of this computer whose process
// no longer runs: it ended without closing (killed, a crash, a power cut).
// Told by the installation's id, never by the computer's name, which
// another PC may bear too.
bool EndedHere(const QString& name) {
  const std::optional<SessionName> read = ReadSessionName(name);
  return read && read->installation == platform::InstallationId() && !ProcessRuns(read->pid);
}
// The records of a program by its name and user (empty for none: a record
// of a table made before records had users).
constexpr const char* kForgetRecord =
    "DELETE FROM corvanel.sesiones s WHERE s.nombre = ? AND coalesce(to_jsonb(s) ->> 'usuario', '') = ?";
// Deleted in a transaction of its own, whatever the session's read-only
// default (a transaction the session had open is rolled back first: its end
// undoes it anyway). Nothing in it may make the server say anything before
// its end (a notice, such as that of a ROLLBACK without a transaction): the
// server sends that at once, finds the connection closed, and ends the
// session before the deletion is stored.
constexpr const char* kForgetSession =
    "BEGIN READ WRITE; DELETE FROM corvanel.sesiones WHERE nombre = current_setting('application_name'); COMMIT";
// The same, for the record of this connection alone (the process keeps the
// database open through others).
constexpr const char* kForgetConnection =
    "BEGIN READ WRITE; DELETE FROM corvanel.sesiones WHERE proceso = pg_backend_pid(); COMMIT";

constexpr const char* kChannel = "cambios";
constexpr const char* kFarmChannel = "cambios_tambos";  // with the rows' farm
// The mark of the change feed's functions as the preparation script makes
// them now (the comment of corvanel_aviso_tambos): a database prepared
// before has them slower, and a user who may prepare it replaces them.
constexpr const char* kFeedVersion = "corvanel avisos 3";
// The mark of the rule of the table of sessions as the preparation script
// makes it now (the comment of its function corvanel.anotar_sesion: a
// record is written by that function alone, with what the server knows of
// the connection that calls it): a table with an earlier rule gets this one
// from its owner.
constexpr const char* kSessionsRule = "corvanel sesiones 3";

// The server's notices, off unless asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(ServerNotices, "corvanel.servidor.avisos", QtWarningMsg)

// Read-only sessions let go while the process still has their database
// open, kept for the next read-only opening of it with the same login (a
// farm's load opens one each time): it finds the session started, its
// process on the server and what that read kept, instead of a new
// connection, login and session. They listen to nothing while kept (the
// server would pile up for them what others change), and go when the
// process's last connection to their database closes. The newest few.
struct KeptSession {
  PGconn* conn = nullptr;
  ServerAddress server;
  int busyTimeoutMs = 0;
  bool rowNotices = false, farmNotices = false, sessionsRecorded = false;
  // What it had looked up of the structure, and the count of the process's
  // changes of structures it holds at: the next connection to take the
  // session finds them, instead of asking the server again.
  quint64 structureSeen = 0;
  StructureLookups structure;
};
constexpr size_t kKeptSessions = 2;

struct KeptSessions {
  QMutex mutex;
  std::vector<KeptSession> of;  // the oldest first
};
KeptSessions& Kept() {
  static KeptSessions* k = new KeptSessions;
  return *k;
}

bool SameLogin(const ServerAddress& a, const ServerAddress& b) {
  return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user &&
         a.password == b.password;
}

// Of the same database: its name and port, reached over the socket or the
// network alike.
bool SameDatabase(const ServerAddress& a, const ServerAddress& b) {
  return a.database == b.database && a.port == b.port;
}

// Ends the kept sessions of the database of `server`.
void EndKeptSessions(const ServerAddress& server) {
  std::vector<PGconn*> ending;
  {
    KeptSessions& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    std::erase_if(kept.of, [&](const KeptSession& k) {
      if (!SameDatabase(k.server, server)) return false;
      ending.push_back(k.conn);
      return true;
    });
  }
  for (PGconn* c : ending) Finish(c);
}

// A kept session for `server`, taken out of those kept, its link open (the
// answer to the UNLISTEN it was let go with may be still to come); nullopt
// when there is none (one whose link closed meanwhile ends).
std::optional<KeptSession> TakeKeptSession(const ServerAddress& server, int busyTimeoutMs) {
  for (;;) {
    KeptSession taken;
    {
      KeptSessions& kept = Kept();
      QMutexLocker lock(&kept.mutex);
      auto it = std::find_if(kept.of.rbegin(), kept.of.rend(), [&](const KeptSession& k) {
        return SameLogin(k.server, server) && k.busyTimeoutMs == busyTimeoutMs;
      });
      if (it == kept.of.rend()) return std::nullopt;
      taken = *it;
      kept.of.erase(std::next(it).base());
    }
    PGconn* c = taken.conn;
    if (PQconsumeInput(c) && PQstatus(c) == CONNECTION_OK && !ClosedByServer(c)) return taken;
    Finish(c);
  }
}

}  // namespace

QByteArray HoldStatement() {
  return QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kLockClass).arg(kHeldLock).toUtf8();
}

OpenConnections& Connections() {
  static OpenConnections* c = new OpenConnections;
  return *c;
}

bool ClosedByServer(PGconn* c) {
  pollfd hangup{PQsocket(c), POLLIN | POLLRDHUP, 0};
  return hangup.fd < 0 || (::poll(&hangup, 1, 0) > 0 && (hangup.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

QString ServerPreparationScript() { return QString::fromUtf8(kServerPreparationSql); }

std::shared_ptr<PgConnection> PgConnection::Open(const ServerAddress& server, bool exclusive, int busyTimeoutMs,
                                                 bool readOnly) {
  if (readOnly && !exclusive)
    if (std::shared_ptr<PgConnection> c = OpenKept(server, busyTimeoutMs)) return c;
  ConnectAttempt a;
  for (;;) {
    bool cancelled = false;
    a = ConnectOrCancel(server, &cancelled);
    bool gaveUp = false;
    if (!cancelled && !a.ok && !a.certificateRefused &&
        AttemptFailure(a) == server_error::NotAnswering) {
      // A server that does not answer now may answer again: the user says
      // whether to try again (as for a connection lost under the work).
      ConnectionTrouble trouble;
      trouble.kind = ConnectionTrouble::NotAnswering;
      trouble.server = server;
      trouble.detail = a.message.simplified();
      if (AskAgain(trouble, &gaveUp)) {
        PQfinish(a.conn);
        continue;
      }
    }
    if (a.certificateRefused) {
      // As for a connection made again: the handler tells the user.
      ConnectionTrouble trouble;
      trouble.kind = ConnectionTrouble::CertificateChanged;
      trouble.server = server;
      trouble.detail = a.message;
      trouble.fingerprint = a.fingerprint;
      AskAgain(trouble);
    }
    if (cancelled || gaveUp) {
      PQfinish(a.conn);
      // The program goes on where the user was.
      vb::Raise(server_error::OperationLost,
                QStringLiteral("Se canceló la conexión con el servidor de datos (%1): la operación no se hizo.")
                    .arg(ServerAddressText(server)));
    }
    if (!a.ok) RaiseConnectFailure(server, a);
    break;
  }
  std::shared_ptr<PgConnection> c(new PgConnection);
  c->conn_ = a.conn;
  c->server_ = server;
  c->name_ = ServerAddressText(server);
  c->exclusive_ = exclusive;
  c->busyTimeoutMs_ = busyTimeoutMs;
  try {
    c->StartSession();
  } catch (...) {
    c->Close();
    throw;
  }
  c->SetUpDatabase();
  c->ForgetEndedHere();
  if (readOnly) {
    c->Execute(QStringLiteral("SET default_transaction_read_only = on"));
    c->readOnly_ = true;
  }
  c->database_ = server.host + u'\n' + QString::number(server.port) + u'\n' + server.database;
  OpenConnections& open = Connections();
  QMutexLocker registered(&open.mutex);
  open.of.insert(c->database_, c.get());
  return c;
}

std::shared_ptr<PgConnection> PgConnection::OpenKept(const ServerAddress& server, int busyTimeoutMs) {
  for (;;) {
    std::optional<KeptSession> kept = TakeKeptSession(server, busyTimeoutMs);
    if (!kept) return nullptr;
    std::shared_ptr<PgConnection> c(new PgConnection);
    c->conn_ = kept->conn;
    c->server_ = server;
    c->name_ = ServerAddressText(server);
    c->busyTimeoutMs_ = busyTimeoutMs;
    c->readOnly_ = true;
    c->rowNotices_ = kept->rowNotices;
    c->farmNotices_ = kept->farmNotices;
    c->sessionsRecorded_ = kept->sessionsRecorded;
    // Its look-ups, which KeepStructure drops when a structure changed since.
    c->structureSeen_ = kept->structureSeen;
    c->structure_ = std::move(kept->structure);
    // Not registered yet: one that fails here ends, and is not kept again.
    const PgResult unlisten = c->Answer();
    if (!c->conn_ || !unlisten.get() || PQresultStatus(unlisten.get()) != PGRES_COMMAND_OK ||
        PQtransactionStatus(c->conn_) != PQTRANS_IDLE)
      continue;
    const PgResult listen = c->Exec(
        QByteArrayLiteral("LISTEN ") + (c->farmNotices_ ? kFarmChannel : kChannel), 0, nullptr, nullptr, nullptr, true);
    if (!c->conn_ || PQstatus(c->conn_) != CONNECTION_OK || !listen.get() ||
        PQresultStatus(listen.get()) != PGRES_COMMAND_OK)
      continue;
    // What others changed before it listened again is no news to it.
    while (PGnotify* n = PQnotifies(c->conn_)) PQfreemem(n);
    c->database_ = server.host + u'\n' + QString::number(server.port) + u'\n' + server.database;
    OpenConnections& open = Connections();
    QMutexLocker registered(&open.mutex);
    open.of.insert(c->database_, c.get());
    return c;
  }
}

bool PgConnection::Keep() {
  PGconn* c = conn_;
  if (!readOnly_ || exclusive_ || sessionBound_ || inTransaction_ || transactionLost_ || silent_ || cancelled_ ||
      gaveUp_ || waiting_ || reconnecting_ || PQstatus(c) != CONNECTION_OK ||
      PQtransactionStatus(c) != PQTRANS_IDLE)
    return false;
  // Listening to nothing from now on; the answer is read when it is taken.
  PQsetnonblocking(c, 1);
  if (!PQsendQuery(c, "UNLISTEN *") || PQflush(c) != 0) return false;
  KeptSession k;
  k.conn = c;
  k.server = server_;
  k.busyTimeoutMs = busyTimeoutMs_;
  k.rowNotices = rowNotices_;
  k.farmNotices = farmNotices_;
  k.sessionsRecorded = sessionsRecorded_;
  k.structureSeen = structureSeen_;
  k.structure = structure_;
  std::vector<PGconn*> ending;
  {
    KeptSessions& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    kept.of.push_back(k);
    size_t same = 0;
    for (auto it = kept.of.rbegin(); it != kept.of.rend(); ++it)
      if (SameDatabase(it->server, server_) && ++same > kKeptSessions) ending.push_back(it->conn);
    std::erase_if(kept.of, [&](const KeptSession& s) {
      return std::find(ending.begin(), ending.end(), s.conn) != ending.end();
    });
  }
  for (PGconn* e : ending) Finish(e);
  return true;
}

QList<int> ProcessBackends(const ServerAddress& server) {
  const QString database = server.host + u'\n' + QString::number(server.port) + u'\n' + server.database;
  OpenConnections& open = Connections();
  QMutexLocker registered(&open.mutex);
  QList<int> backends;
  for (PgConnection* c : open.of.values(database))
    if (c->IsOpen()) backends << PQbackendPID(c->conn());
  KeptSessions& kept = Kept();
  QMutexLocker lock(&kept.mutex);
  for (const KeptSession& k : kept.of)
    if (k.server.host == server.host && k.server.port == server.port && k.server.database == server.database)
      backends << PQbackendPID(k.conn);
  return backends;
}

std::vector<OtherSession> OtherSessions(const ServerAddress& server) {
  NetworkWait wait(QStringLiteral("Preguntando al servidor de datos de %1 qué equipos están conectados...")
                       .arg(MachineOf(server.host)));
  ConnectAttempt a = Connect(server, server.database);
  std::vector<OtherSession> sessions;
  if (!a.ok) {
    if (a.conn) PQfinish(a.conn);
    return sessions;
  }
  // Those that hold the presence lock, but this process's own (named as
  // this connection is: the server's form of the name, cut short as it
  // keeps it).
  const QByteArray sql = QStringLiteral("SELECT DISTINCT a.application_name::text, a.usename::text FROM pg_locks l JOIN "
                                        "pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND "
                                        "l.granted AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 2 AND "
                                        "l.database = (SELECT oid FROM pg_database WHERE datname = "
                                        "current_database()) AND a.application_name <> current_setting('application_name') "
                                        "ORDER BY 1, 2")
                             .arg(kLockClass)
                             .arg(kPresenceLock)
                             .toUtf8();
  const PgResult r = AskOver(a.conn, sql.constData(), {}, wait, 5);
  if (r.get() && PQresultStatus(r.get()) == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r.get()); ++i)
      sessions.push_back({QString::fromUtf8(PQgetvalue(r.get(), i, 0)), QString::fromUtf8(PQgetvalue(r.get(), i, 1)), {}});
  // Since when: as each session recorded itself (the server tells a user
  // when another user's sessions started no more than what they run).
  if (!sessions.empty()) {
    // The first record of each name and user.
    const QByteArray since = (QStringLiteral("SELECT s.nombre, to_jsonb(s) ->> 'usuario', (extract(epoch FROM "
                                             "min(s.desde)) * 1000)::bigint FROM corvanel.sesiones s WHERE ") +
                              SessionsTableWith({"SELECT"}) + QStringLiteral(" GROUP BY 1, 2"))
                                 .toUtf8();
    const PgResult d = AskOver(a.conn, since.constData(), {}, wait, 5);
    if (d.get() && PQresultStatus(d.get()) == PGRES_TUPLES_OK)
      for (int i = 0; i < PQntuples(d.get()); ++i)
        for (OtherSession& session : sessions)
          if (session.name == QString::fromUtf8(PQgetvalue(d.get(), i, 0)) &&
              session.user == QString::fromUtf8(PQgetvalue(d.get(), i, 1)))
            session.since = QDateTime::fromMSecsSinceEpoch(QByteArray(PQgetvalue(d.get(), i, 2)).toLongLong());
  }
  Finish(a.conn);
  return sessions;
}

namespace {

// Whether `db`'s server has the table of sessions for this user to read.
bool HasSessionsTable(Database& db) {
  return db.IsServer() && db.Scalar(QStringLiteral("SELECT ") + SessionsTableWith({"SELECT"})).toBool();
}

// A row of AwaySessionsSql.
OtherSession AwaySession(const QVariantList& row) {
  return {row.value(0).toString(), row.value(1).toString(),
          QDateTime::fromMSecsSinceEpoch(row.value(2).toLongLong())};
}

}  // namespace

std::vector<OtherSession> SessionsAway(Database& db) {
  std::vector<OtherSession> away;
  if (!HasSessionsTable(db)) return away;
  // This process's own are named as `db`'s connection is.
  db.ReadRows(AwaySessionsSql(db.Scalar(QStringLiteral("SELECT ") + RecordsConnections()).toBool()), {},
              [&away](const QVariantList& row) { away.push_back(AwaySession(row)); });
  std::erase_if(away, [&db](const OtherSession& session) {
    if (!EndedHere(session.name)) return false;
    db.Execute(QString::fromLatin1(kForgetRecord), {session.name, session.user});
    return true;
  });
  return away;
}

void ForgetSessions(Database& db) {
  if (HasSessionsTable(db)) db.Execute(QStringLiteral("DELETE FROM corvanel.sesiones"));
}

PgConnection::~PgConnection() { CloseNow(); }

PGconn* PgConnection::conn() const {
  if (!conn_) vb::Raise(vb::err::DbObjectInvalid);
  return conn_;
}

void PgConnection::Close() {
  RefuseWhileWaiting();
  CloseNow();
}

void PgConnection::CloseNow() {
  bool last = false, kept = false;
  const bool registered = !database_.isEmpty();
  if (!database_.isEmpty()) {
    OpenConnections& open = Connections();
    QMutexLocker lock(&open.mutex);
    open.of.remove(database_, this);
    database_.clear();
    // Of the same database (its name and port: reached over the socket or
    // the network alike).
    last = std::none_of(open.of.cbegin(), open.of.cend(), [this](const PgConnection* c) {
      return SameDatabase(c->server_, server_);
    });
    // While the process has it open through another, the session may
    // serve its next read-only opening.
    kept = !last && conn_ && Keep();
  }
  // The process's last connection to the database ends deliberately: its
  // program no longer has the database open. Another that ends deliberately
  // takes its own record (so that one of another login, the administrator's,
  // is not left as a program away). Sent without waiting for the answer: the
  // server runs it before it sees the connection end; a link that is gone
  // takes nothing, and the record stays (as after a crash).
  const PGTransactionStatusType state = conn_ ? PQtransactionStatus(conn_) : PQTRANS_UNKNOWN;
  if ((last || (registered && !kept)) && sessionsRecorded_ && !silent_ && !waiting_ &&
      (state == PQTRANS_IDLE || state == PQTRANS_INTRANS || state == PQTRANS_INERROR)) {
    PQsetnonblocking(conn_, 1);
    PQsendQuery(conn_, (QByteArray(state == PQTRANS_IDLE ? "" : "ROLLBACK; ") +
                        (last ? kForgetSession : kForgetConnection))
                           .constData());
  }
  const std::vector<RecordsetImpl*> open = std::move(recordsets_);
  recordsets_.clear();
  for (RecordsetImpl* rs : open) rs->Invalidate();
  if (last) EndKeptSessions(server_);
  if (!kept) Finish(conn_);
  conn_ = nullptr;
  inTransaction_ = false;
}

void PgConnection::StartSession() {
  // What the server tells besides answers (a name it shortened, …) goes to
  // the log, never to the program's error output.
  PQsetNoticeReceiver(
      conn_,
      [](void*, const PGresult* notice) {
        qCInfo(ServerNotices, "%s", QString::fromUtf8(PQresultErrorMessage(notice)).simplified().toUtf8().constData());
      },
      nullptr);
  // Refused while another session holds the database (HoldDatabase): it
  // looks for the sessions connected before it took the hold.
  const QString lock =
      QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                     "classid = %2 AND objid = %4 AND objsubid = 2 AND database = (SELECT oid FROM pg_database "
                     "WHERE datname = current_database())) THEN 'h' WHEN %1(%2, %3) THEN 't' ELSE 'f' END, "
                     "EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'corvanel_aviso_tambos'), %5, "
                     "shobj_description((SELECT oid FROM pg_database WHERE datname = current_database()), "
                     "'pg_database')")
          .arg(exclusive_ ? QStringLiteral("pg_try_advisory_lock") : QStringLiteral("pg_try_advisory_lock_shared"))
          .arg(kLockClass)
          .arg(kPresenceLock)
          .arg(kHeldLock)
          .arg(SessionsUsable());
  PgResult r = Run(lock, {}, SqlOp::Other);
  const char answer = PQgetvalue(r.get(), 0, 0)[0];
  if (answer == 'h')
    vb::Raise(vb::err::DbFileInUse,
              QStringLiteral("Otro equipo tiene la base de datos del servidor (%1) para él solo mientras la trae para "
                             "dejar de usarla en red: no se puede abrir ahora.")
                  .arg(name_));
  if (answer != 't') vb::Raise(exclusive_ ? vb::err::DbFileInUse : vb::err::ExclusivelyOpened);
  farmNotices_ = PQgetvalue(r.get(), 0, 1)[0] == 't';
  sessionsRecorded_ = PQgetvalue(r.get(), 0, 2)[0] == 't';
  CheckNotReplaced(PQgetvalue(r.get(), 0, 3));
  // A wait for a lock ends after the busy time-out (3260); a session left
  // idle inside a transaction (a PC gone silent) is ended by the server
  // after two minutes, and one whose PC stops answering on the network
  // within half a minute (the server's own keepalives and time-out for
  // unacknowledged data), so that it does not hold the others. No
  // parallel workers: the rows of a read come out in order through this
  // session's process all the same, and workers that sort apart and merge
  // there only add their start and the merge (a large farm's events took a
  // third longer with them).
  const PgResult set =
      Exec(QStringLiteral("SET lock_timeout = %1; SET idle_in_transaction_session_timeout = 120000; "
                          "SET tcp_keepalives_idle = 10; SET tcp_keepalives_interval = 5; "
                          "SET tcp_keepalives_count = 3; SET tcp_user_timeout = 20000; "
                          "SET max_parallel_workers_per_gather = 0; %3LISTEN %2%4")
               .arg(busyTimeoutMs_)
               .arg(QString::fromLatin1(farmNotices_ ? kFarmChannel : kChannel),
                    sessionsRecorded_ ? QString::fromLatin1(kRecordSession) + QStringLiteral("; ") : QString(),
                    readOnly_ ? QStringLiteral("; SET default_transaction_read_only = on") : QString())
               .toUtf8(),
           0, nullptr, nullptr, nullptr, true);
  if (!set.get() || PQresultStatus(set.get()) != PGRES_COMMAND_OK) RaiseFromResult(set.get(), SqlOp::Other);
}

void PgConnection::ForgetEndedHere() {
  if (!sessionsRecorded_) return;
  try {
    // (The function that records sessions comes with the one that tells
    // those away.)
    std::vector<OtherSession> ended;
    ReadRows(AwaySessionsSql(true, QStringLiteral("AND a.nombre LIKE ?")), {NamedHere()},
             [&ended](const QVariantList& row) {
               const OtherSession session = AwaySession(row);
               if (EndedHere(session.name)) ended.push_back(session);
             });
    for (const OtherSession& session : ended)
      Run(QString::fromLatin1(kForgetRecord), {session.name, session.user}, SqlOp::Other);
  } catch (const vb::RuntimeError& e) {
    // Left for the next start; the session works on.
    if (e.Number() == server_error::NotAnswering) throw;
    qCInfo(ServerNotices, "%s", e.Description().toUtf8().constData());
  }
}

void PgConnection::SetUpDatabase() {
  // The collations and functions the program's statements name; the first
  // client of a new database makes them (one at a time, under the writer
  // lock), later ones find them.
  // A database prepared by an older version lacks only the change feed's
  // functions for rows: its tables' feed names tables, and a user who may
  // not add them works on (the owner's CreateTable adds them). One that
  // lacks those naming the rows' farm, or has them of an older version
  // (slower), gets them from a user who may add them; the session then
  // listens to their channel.
  // The table of the sessions is made by a role that may make it (the
  // database's owner); one made before each record was written by the
  // script's function, with what the server knows of its connection, gets
  // that rule from its owner.
  const PgResult found = Run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'es') AND "
                                            "EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'ifnull'), EXISTS (SELECT "
                                            "1 FROM pg_proc WHERE proname = 'corvanel_poner_avisos'), EXISTS (SELECT "
                                            "1 FROM pg_proc WHERE proname = 'corvanel_poner_avisos' AND "
                                            "pg_has_role(proowner, 'USAGE')), (EXISTS (SELECT 1 FROM pg_namespace WHERE "
                                            "nspname = 'corvanel') OR NOT has_database_privilege(current_database(), "
                                            "'CREATE')) AND NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON "
                                            "n.oid = c.relnamespace WHERE n.nspname = 'corvanel' AND c.relname = "
                                            "'sesiones' AND pg_has_role(c.relowner, 'USAGE') AND NOT EXISTS (SELECT 1 FROM "
                                            "pg_proc p WHERE p.pronamespace = n.oid AND p.proname = 'anotar_sesion' AND "
                                            "obj_description(p.oid, 'pg_proc') = ?)), EXISTS (SELECT 1 FROM pg_proc "
                                            "WHERE proname = 'corvanel_aviso_tambos' AND obj_description(oid, "
                                            "'pg_proc') = ?)"),
                             {QString::fromLatin1(kSessionsRule), QString::fromLatin1(kFeedVersion)}, SqlOp::Read);
  const bool missing = PQgetvalue(found.get(), 0, 0)[0] != 't';
  rowNotices_ = PQgetvalue(found.get(), 0, 1)[0] == 't';
  const bool mayPrepare = PQgetvalue(found.get(), 0, 2)[0] == 't';
  const bool sessionsDone = PQgetvalue(found.get(), 0, 3)[0] == 't';
  const bool feedCurrent = PQgetvalue(found.get(), 0, 4)[0] == 't';
  if (!missing && rowNotices_ && ((farmNotices_ && feedCurrent) || !mayPrepare) && sessionsDone) return;
  Begin();
  try {
    // As it is written, not translated as the program's statements are.
    RunScript((ServerPreparationScript() +
               (farmNotices_ ? QString()
                             : QStringLiteral("\nLISTEN %1; UNLISTEN %2;")
                                   .arg(QString::fromLatin1(kFarmChannel), QString::fromLatin1(kChannel))))
                  .toUtf8());
    Commit();
    rowNotices_ = farmNotices_ = true;
    // This session, begun before the table was there, is recorded now.
    if (!sessionsRecorded_) {
      const PgResult usable = Run(QStringLiteral("SELECT ") + SessionsUsable(), {}, SqlOp::Read);
      sessionsRecorded_ = PQgetvalue(usable.get(), 0, 0)[0] == 't';
      if (sessionsRecorded_) Run(QByteArray(kRecordSession), 0, {}, SqlOp::Other);
    }
  } catch (const vb::RuntimeError& e) {
    if (InTransaction()) Rollback();
    if (e.Number() == server_error::NotAnswering) throw;
    if (!missing) return;
    vb::Raise(vb::err::DbEngineError,
              QStringLiteral("La base de datos del servidor (%1) no está preparada para el programa y este usuario "
                             "no puede prepararla: ejecute la preparación del servidor como su administrador. %2")
                  .arg(name_, e.Description()));
  }
}

bool HoldDatabase(Database& db) {
  if (!db.IsServer()) vb::Raise(vb::err::DbOperationNotSupported);
  return db.Scalar(QString::fromUtf8(HoldStatement())).toBool();
}

}  // namespace dao
