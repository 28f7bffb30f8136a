#pragma once
// A working database kept by a PostgreSQL server, for several PCs on one
// database: where it is, and how a failed connection is told apart.
//
// Open one with DefaultWorkspace().OpenServerDatabase(address). The user's
// password is never given here: libpq takes it from the user's ~/.pgpass (or
// PGPASSFILE), so that it is neither stored in the settings nor logged; only
// an administrator's login asked for at the moment comes with its password.
//
// Result sets of every kind work as on a file: a table kind and a dynaset
// over one table's columns find their rows by the table's row id (its
// autonumber, else a hidden identity column "rowid" every table created
// here has) and hold all their rows; a table kind orders them by its index
// with the layer's own comparison (Null first, text the Spanish way), which
// Seek searches. Names read back from the server (fields, indexes, tables)
// are in lower case.
//
// What a server database does not do (yet): changing definitions beyond
// CreateTable, DropTable, CreateRelation and AddField (not of an
// autonumber) raises 3251 (RenameTable, AlterField, CreateIndex,
// RedefineTable …). A statement the
// server refuses inside a transaction spoils the transaction there (later
// statements fail until Rollback), except the writes of result sets, which
// run under a savepoint. Compaction, the integrity check and repair are
// the server's own business (it reclaims space and keeps its files sound by
// itself): given a server's address, Workspace::CompactDatabase raises 3251,
// IntegrityCheck finds nothing and RepairDatabase returns false without
// reaching the server, and Database::QuickCheck finds nothing.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace dao {

struct ServerAddress {
  QString host;      // a name, an address, or a folder of the server's Unix socket (starts with "/")
  int port = 5432;
  QString database;
  QString user;      // empty: the system user's name
  // Given for one opening only (an administrator's login asked for at that
  // moment); empty: from the password file. Never stored, shown, logged or
  // part of the address's text.
  QString password;
};

// The error numbers a failed connection raises (also when a connection that
// was working is lost: 3043), and those of work the loss cut short.
namespace server_error {
constexpr int NotAnswering = 3043;   // no server there, or it does not answer
constexpr int LoginRefused = 3029;   // user or password refused (or no access from this PC)
constexpr int NoDatabase = 3024;     // the server answers but has no such database
// An operation the server did not finish because the connection was lost
// under it: its transaction undone, nothing of it stored, so that it may be
// done again; the connection is back, so the program goes on.
constexpr int OperationLost = 3146;
// A write whose outcome is unknown: the connection was lost after it was
// sent (a statement outside a transaction, or a COMMIT whose answer never
// came and whose transaction the server could not be asked about). It may
// be stored: done again blind it could be stored twice, so it is never
// repeated without the user.
constexpr int OutcomeUnknown = 3155;
// The server showed another certificate than the one recorded for it
// (SetCertificateCheck): the connection was closed before anything was
// sent over it.
constexpr int CertificateChanged = 3028;
// Over the network the server asked for the password as it stands (or its
// MD5 digest) rather than by a login bound to the encrypted link: nothing
// was sent (its set-up is not the program's).
constexpr int PasswordAskedInClear = 3031;
// Over the network the server, encrypted, asked for another login than one
// bound to the link (SCRAM without its channel binding, or none at all):
// nothing was sent (a relay, or a server not set up by the program's
// script).
constexpr int LoginNotBound = 3032;
// The server's database was replaced as a whole (a backup restored over
// it, MarkDatabaseReplaced) while this process had it open: a session made
// again, or a new one, would show the restored rows as if they were the
// ones the program was working on.
constexpr int DatabaseReplaced = 3048;
}  // namespace server_error

// What the program says of a server's database that no longer lets this
// PC in (its right to connect taken, or no rule of the server's for it any
// more): "El servidor de datos de `machine` ya no comparte la base de datos
// "`database`" con este equipo: …".
QString NoLongerSharedText(const QString& machine, const QString& database);

// Encryption. A connection over the network (to a host that is not the
// folder of a Unix socket) is encrypted with TLS, and fails when the server
// cannot encrypt it; its login is bound to that link (channel binding: the
// password itself never goes to the server, and a server that asks for it
// as it stands is refused). The client library does not check the server's
// certificate against an authority (the servers of this program use their
// own); instead the layer makes each connection step by step and, as soon
// as the link is encrypted and before anything else goes over it (the
// user's name, the database's, any password), reads the SHA-256 fingerprint
// of the certificate the server showed and asks the certificate check
// whether it is the one recorded for that server. A fingerprint is written
// as upper-case hex pairs joined by ':' (as "openssl x509 -fingerprint
// -sha256" prints it).
//
// The check returns an empty text to go on, or the message of a refusal:
// then the connection is closed and the attempt raises CertificateChanged
// with that message. Without a check every certificate is refused (with a
// message that says it was not checked): each program that opens a server
// installs one. Returns the previous one.
using CertificateCheck = std::function<QString(const ServerAddress& server, const QString& fingerprint)>;
CertificateCheck SetCertificateCheck(CertificateCheck check);

// The certificate recorded (pinned) for the server's database this
// computer works on (settings section "Certificados_Red", key "Servidor"):
// one, whatever machine name or address reaches the server, and whatever
// database name is typed. Settings of earlier versions kept it by machine
// and port ("machine:port"): one found there for `server`'s machine and port
// is taken, and kept as the server's from then on. Empty when none is.
QString PinnedCertificate(const ServerAddress& server);
// Records `fingerprint` as the server's (nothing for an empty one): only
// once a connection with it was made whole.
void PinCertificate(const QString& fingerprint);
// The check every program of the project installs (SetCertificateCheck):
// empty when `fingerprint` is the one pinned, else the refusal
// (CertificateChangedText), also when none is pinned.
QString CheckPinnedCertificate(const ServerAddress& server, const QString& fingerprint);
// The refusal of a server whose certificate is another than the one
// recorded for it, naming the machine `host`.
QString CertificateChangedText(const QString& host);

// Whether `host` names the folder of a Unix socket (or is empty: the
// client library's own socket) rather than a machine reached over the
// network. Every other link is encrypted and its certificate judged: the
// layer decides so by the link made (a link that is no Unix socket of this
// computer carries nothing unless it is encrypted), whatever the address
// or the client library's environment named.
bool IsSocketHost(const QString& host);
// Why `host` is no server's host, in Spanish; empty when it is one: one
// machine's name or address, or a socket's folder. A list of hosts (the
// client library reads one where commas part it), control characters and
// a colon outside an IPv6 address (or a socket's folder) are refused: a connection to it raises InvalidPath (3044) with this
// text, TryServer fails with that number, and nothing is sent anywhere.
QString HostRefusal(const QString& host);
// Clears the client library's environment (PGHOST, PGHOSTADDR, PGPORT,
// PGSSLMODE, PGSERVICE, PGSERVICEFILE, PGOPTIONS and every other variable
// it reads), but for the password's sources PGPASSFILE and PGPASSWORD, so
// that none steers a connection of the program: where it goes, whether it
// is encrypted, what is sent at its start. Each program calls it at its
// start, before any other thread runs.
void IgnoreClientEnvironment();

// Why a connection attempt failed, as one of the numbers above, from the
// connection's message in the client library's verbose form (where the
// server's refusal carries its SQLSTATE, whatever the server's language)
// and whether the server asked for a password it was not given: 3D000 no
// such database; class 28, or a password wanted, user or password refused;
// 42501 (the user may not connect to that database), user or password
// refused too; anything else (nothing answered, or the server cannot take
// the connection now) the server does not answer.
int ConnectionFailure(const QString& verboseMessage, bool passwordNeeded);

// The server processes that serve this process's open connections to the
// database at `server` (host, port and database as they were opened), to
// tell them apart from other programs' connections.
QList<int> ProcessBackends(const ServerAddress& server);
// How a session names itself on the server, so that an administrator (and
// another PC that finds the database held) can tell PCs apart: the
// program's title, this computer's name, the process number and the id of
// this computer's installation (platform::InstallationId, which tells apart
// PCs of one name), "Corvanelo/" + computer + "/" + pid + "/" + id.
QString ApplicationName();
// The same name for `computer`, `pid` and `installation`: in ASCII, which
// every version of the server keeps as it is sent (the computer's letters
// without their accents, any other character and "/" as "?"), and the
// computer's name cut short where the whole would pass the 63 bytes the
// server keeps of it.
QString ApplicationName(const QString& computer, qint64 pid, const QString& installation);
// A session's name read back: its computer, process and installation id.
// A name of an earlier version ("Corvanelo/" + computer + "/" + pid) has no
// id: nothing tells whether it is this PC's or another's of the same name,
// so it is never taken for this PC's. Nothing for a name that is not the
// program's.
struct SessionName {
  QString computer;
  qint64 pid = 0;
  QString installation;  // empty: a name of an earlier version
};
std::optional<SessionName> ReadSessionName(const QString& name);
// A session's name as users see it: without the installation's id
// ("Corvanelo/" + computer + "/" + pid); a name that is not the program's as
// it stands.
QString SessionShown(const QString& name);

// A session of the program that has (or had) the server's database open.
struct OtherSession {
  QString name;     // as it names itself (ApplicationName)
  QString user;     // the user it logged in as (empty: not known)
  QDateTime since;  // when it connected (the first of its connections)
  friend bool operator==(const OtherSession&, const OtherSession&) = default;
};
// Each session of the program that has the database at `server` open, once
// each (by name and user), in order, the sessions of this process left out
// (they are no other PC's); empty when there is none or the server cannot
// be asked.
std::vector<OtherSession> OtherSessions(const ServerAddress& server);

class Database;
// The programs recorded as open on the server's database `db` is open on
// (each connection records itself as it starts, under the name its program
// bears, ApplicationName, with its login and its process on the server;
// the last connection of the program deletes its records as it closes)
// none of whose recorded connections runs now: a program still open on a
// PC that has not worked on the database since the server restarted (it
// connects again at its next statement), or one that ended without closing
// (killed, a power cut). Each name and user once, in order, with since
// when it was recorded; those of this process are left out, and those of
// this PC whose process no longer runs are deleted and left out. Empty for
// a file, or for a database without the table of sessions (prepared by an
// older version).
std::vector<OtherSession> SessionsAway(Database& db);
// Deletes every session recorded on the server's database `db` is open on
// (once it is no longer shared); nothing for a file or without the table.
void ForgetSessions(Database& db);

// What the layer meets on a server while the program works: the
// connection lost (the server restarted, the link went silent) or the
// database held by another PC for longer than the busy time-out.
struct ConnectionTrouble {
  enum Kind {
    NotAnswering,     // the connection was lost and the server does not answer again (yet)
    LostTransaction,  // the connection was lost inside a transaction, whose work the server undid
    Busy,             // another session holds the writers' lock; `holder` says whose
    // The server answers again, or to a new connection, but shows another
    // certificate than the one recorded for it: `detail` holds the check's
    // message. Whatever the handler answers, the statement or the opening
    // raises CertificateChanged.
    CertificateChanged,
    // For the user to know, the answer does not matter: the connection was
    // lost as a transaction was committed, and the server, asked on a new
    // one, says that the transaction was committed: the work is stored.
    Committed,
  };
  Kind kind = NotAnswering;
  ServerAddress server;
  QString detail;  // the client library's or the server's words
  QString holder;  // Busy: the other session's application name (empty when unknown)
  QString fingerprint;  // CertificateChanged: that of the certificate the server showed
};

// What to do about a trouble: true to try again (reconnect, or wait for the
// lock once more), false to give up (the statement raises its error). The
// program sets one that shows its network-error window; the handler may
// also end the program. Without one (tests, the helper programs) the
// statement raises at once: 3043 for a connection that cannot be made
// again, 3146 for a lost transaction, 3260 for a held database (its holder
// named in the description). Returns the previous one.
//
// What the layer does by itself: a connection found lost outside a
// transaction is opened again at the next statement (the presence lock
// taken again, the change feed listened to again, and every result set's
// rows read again at their next access, since notices may have been
// missed); a read that was cut short is run again on the new connection.
// A write cut short outside a transaction raises 3155 once the connection
// is back (the server may or may not have done it). A transaction whose
// connection was lost is gone: the handler is asked first, and once the
// connection is back every statement of the lost transaction raises 3146
// until Rollback (which then does nothing) or CommitTrans (3146).
//
// A COMMIT whose answer is lost: the layer keeps each transaction's id
// (taken with the writers' lock), makes the connection again and asks the
// server what became of it. Committed: CommitTrans returns (the handler is
// told, kind Committed); undone: 3146; the server not reached or unable to
// say: 3155. A COMMIT the server answers by undoing the transaction (one of
// its statements had failed) raises 3000. A Rollback cut short raises
// nothing: the server undoes the transaction of a session that ends, and
// the connection is made again at the next statement, so that the error
// that led to the Rollback is the one that goes on.
//
// A session that took what a connection made again would not have (SET
// ROLE to act as the database's owner, or HoldDatabase) is never made
// again: once its connection is lost every statement raises (3146, or
// 3155 for a write cut short outside a transaction).
using ConnectionTroubleHandler = std::function<bool(const ConnectionTrouble& trouble)>;
ConnectionTroubleHandler SetConnectionTroubleHandler(ConnectionTroubleHandler handler);

// A statement's answer that does not come for this long makes the layer ask
// whether the server still answers a new connection (a silent link: a
// frozen network, a PC gone without closing); when it does not, the
// connection counts as lost. 15 s unless set; tests shorten it.
void SetSilentLinkMs(int ms);

// One connection attempt's judge of the server's certificate, asked with
// its fingerprint as soon as the link is encrypted: true to go on, false to
// stop there, before the server is told anything.
using CertificateJudge = std::function<bool(const QString& fingerprint)>;

struct ConnectionTry {
  // 0 when the connection was made, else one of the numbers above:
  // CertificateChanged when the judge stopped it.
  int failure = 0;
  QString message;      // the client library's words (never a password)
  QString fingerprint;  // of the certificate the server showed; empty when the link was not encrypted
  // Over the network the server answered the request to encrypt with a
  // refusal: it does not encrypt, and it was told nothing more.
  bool unencrypted = false;
  // Why the server refused it, where its refusal says: the user may no
  // longer connect to that database (LoginRefused: its right to connect was
  // taken, as leaving network use takes it); no rule of the server's lets
  // this user into that database from here (NoDatabase: a misspelt
  // database, or a user or PC the server does not admit, or no longer).
  bool noLongerShared = false;
  bool noRule = false;
};

// Tries a connection to `server` (with its password when it has one, else
// from the password file), waiting `seconds` at most, and leaves at once.
// Over the network `judge` (none: every certificate is refused) is asked
// about the certificate before the server is told anything.
ConnectionTry TryServer(const ServerAddress& server, int seconds, const CertificateJudge& judge);

// Turns a server's host name into its addresses (numeric, as text, each
// once; empty with the reason in *failure when there is none). A
// connection looks the name up first, on a thread of its own while the
// windows keep answering (the user may cancel it as the rest of the
// connection), and then connects to those addresses keeping the name for
// what goes by it (the password file, the server's certificate). The
// system's resolver unless set (tests set one of their own); an empty one
// restores it. Returns the previous one.
using HostResolver = std::function<QStringList(const QString& host, QString* failure)>;
HostResolver SetHostResolver(HostResolver resolver);

// The parameters every connection to `server` is made with (waiting
// `seconds` at most to connect), as the client library's connection text:
// keywords and quoted values, so that no value can add options of its own.
// Never with a password.
QByteArray ConnectionText(const ServerAddress& server, int seconds);

class Database;
// Holds the server's database that `db` is open on for db's session alone,
// until that session ends, however it ends (the server lets go of a session
// that dies): while it is held, a new session of the program (a connection
// opened, or one made again) is refused with 3045. False when another
// session holds it already. The sessions connected before are not
// refused: the holder looks for them itself. 3251 for a file.
bool HoldDatabase(Database& db);

// Marks the server's database that `db` is open on, inside db's open
// transaction and as the database's owner, as replaced as a whole: each
// process that had it open before finds so as its next session starts
// (its connection made again, or a new one), which raises
// server_error::DatabaseReplaced; this process goes on with it.
void MarkDatabaseReplaced(Database& db);

// Connects to the server and leaves at once; raises one of the numbers
// above, with a Spanish description saying which, when it cannot.
void TestServerConnection(const ServerAddress& server);

// What a database on the server needs before the program works on it (ICU
// collations "es" and "nocase", the function ifnull, the function the
// change feed's triggers call), as SQL to run in it once: the file
// tools/preparacion-servidor.sql, which the server's set-up script runs as
// the database's owner. The first connection of a role that may create them
// in the schema runs it by itself.
QString ServerPreparationScript();

// The text of an address, as shown to the user, returned by
// Database::Name() and taken by Workspace::OpenDatabase in place of a file's
// path (so a setting that holds a database's path may hold this instead):
//
//   postgresql://user@host:port/database
//
// No password is ever part of it. "user@" is left out when the user is the
// system user's name. user, host and database are written as their UTF-8
// with every byte other than A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex), so
// that the folder of a Unix socket reads "%2Ftmp%2Fpg"; an IPv6 address goes
// between brackets as it stands ("[::1]"). The port is always written. An
// address reads back (ParseServerAddress) as it was, or, with a host that
// is none (HostRefusal: a colon outside an IPv6 address), not at all.
QString ServerAddressText(const ServerAddress& server);

// Whether a database's name is a server's address (it starts with
// "postgresql://" or "postgres://", in any case) rather than a file's path.
bool IsServerAddress(const QString& text);

// Reads an address in the form above into *server; false (and *server
// untouched) when the text is not one: another scheme, no host or database,
// a port that is not 1-65535, a broken %XX or one that is no UTF-8,
// options (?…) or a fragment (#…) after the database, a host with a colon
// outside brackets (but a socket's folder), or one between brackets that is
// no IPv6 address: what it reads, ServerAddressText writes in a form it
// reads back the same. Reading also takes
// "postgres://", a missing ":port" (5432) and lower-case hex.
bool ParseServerAddress(const QString& text, ServerAddress* server);

}  // namespace dao
