#pragma once
// What the files of the server connection share (pg_connect.cpp: name
// look-up, connection and certificate; pg_wait.cpp: waiting on the link;
// pg_sessions.cpp: the sessions and the database held; pg_notices.cpp: the
// change feed; pg_values.cpp: reading values; pg_connection.cpp: statements
// and transactions). Only those files include it.

#include <libpq-fe.h>

#include <QByteArray>
#include <QMultiHash>
#include <QMutex>
#include <QString>
#include <atomic>

#include "common/dao/pg_connection.h"
#include "common/dao/server.h"

namespace dao {

class NetworkWait;

// The advisory locks of the program's database: (class, object) pairs.
constexpr int kLockClass = 0x436f7276;  // "Corv"
constexpr int kPresenceLock = 1;
constexpr int kWriterLock = 2;
constexpr int kHeldLock = 3;  // the database held for one session (HoldDatabase)

// The statement that holds the database (HoldDatabase), which its
// connection knows again.
QByteArray HoldStatement();

// While the handler is asked (its window waits in an event loop of its
// own), what else runs does not ask again.
extern std::atomic<bool> asking;

// Asks the trouble handler what to do: true to try again. *gaveUp is set
// when the handler was asked and said not to (the user cancelled).
bool AskAgain(const ConnectionTrouble& trouble, bool* gaveUp = nullptr);

// What the server said when a connection failed, on one line.
QString ConnectionMessage(PGconn* c);

struct ConnectAttempt {
  PGconn* conn = nullptr;
  bool ok = false;
  bool unencrypted = false;         // the server refused to encrypt (told nothing more)
  QString message;
  QString fingerprint;              // of the certificate an encrypted link showed
  bool certificateRefused = false;  // message: the certificate check's
  bool addressRefused = false;      // message: why the host is no address (HostRefusal)
  // Over the network, the server asked for the password as it stands (or
  // its MD5 digest), which a login bound to the link never sends: the
  // client library refused to answer.
  bool passwordInClear = false;
  // Over the network, the server asked for another login than one bound to
  // the link (SCRAM without its channel binding, or none).
  bool loginNotBound = false;
};

// Why an attempt that was not refused for its certificate failed, as one
// of the numbers of server_error (ConnectionFailure, PasswordAskedInClear
// and LoginNotBound).
int AttemptFailure(const ConnectAttempt& a);

// Ends a connection without waiting on its link: the client library
// would otherwise wait to send what it still holds and its goodbye, as
// long as a silent link lets it; a link that takes them gets them.
void Finish(PGconn* c);

// The server's machine as the wait window names it.
QString MachineOf(const QString& host);

// Sends a statement with its parameters (as text) over a connection of its
// own and waits for its answer, `seconds` at most; null when none came.
PgResult AskOver(PGconn* c, const char* sql, const QByteArrayList& parameters, NetworkWait& wait, int seconds);

// The statement that ends the server's session numbered $1 (waiting $2 ms
// at most for it to end), only while it is one of this process's: named as
// the connection that sends it is. A number alone may be another's session
// by then (after a restart of the server, another PC's).
inline constexpr char kEndOwnSession[] =
    "SELECT pg_terminate_backend(pid, $2) FROM pg_stat_activity WHERE pid = $1 AND "
    "application_name = current_setting('application_name')";

// A connection to `database` of `server`, its certificate judged by the
// layer's certificate check; to `address` (the server's name kept for what
// goes by it) instead of the addresses the name has, when given.
ConnectAttempt Connect(const ServerAddress& server, const QString& database, const QString& address = {});

// Whether the server answered an attempt, refusal or not: the session made,
// a refusal with its SQLSTATE, or the encryption agreed (its certificate
// shown, taken or not). Otherwise nothing answered at all.
bool ServerAnswered(const ConnectAttempt& a);

// Connect, under one wait the user may cancel: then *cancelled is set and
// nothing is returned.
ConnectAttempt ConnectOrCancel(const ServerAddress& server, bool* cancelled);

// `working`: a connection made again in the middle of the work.
[[noreturn]] void RaiseConnectFailure(const ServerAddress& server, ConnectAttempt& a, bool working = false);

// The open connections of this process to each database (by host, port and
// database), which see each other's writes at once.
struct OpenConnections {
  QMutex mutex;
  QMultiHash<QString, PgConnection*> of;
};
// Never destroyed: a connection a static object holds (a program's shared
// result sets) may close after the other statics are gone.
OpenConnections& Connections();

// Whether the server ended the session (a restart, an administrator): it
// has closed its end.
bool ClosedByServer(PGconn* c);

}  // namespace dao
