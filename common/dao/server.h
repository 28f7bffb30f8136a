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

#include <QString>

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
// was working is lost: 3043).
namespace server_error {
constexpr int NotAnswering = 3043;   // no server there, or it does not answer
constexpr int LoginRefused = 3029;   // user or password refused (or no access from this PC)
constexpr int NoDatabase = 3024;     // the server answers but has no such database
}  // namespace server_error

// Why a connection attempt failed, as one of the numbers above, from the
// connection's message in the client library's verbose form (where the
// server's refusal carries its SQLSTATE, whatever the server's language)
// and whether the server asked for a password it was not given: 3D000 no
// such database; class 28, or a password wanted, user or password refused;
// anything else (nothing answered, or the server cannot take the
// connection now) the server does not answer.
int ConnectionFailure(const QString& verboseMessage, bool passwordNeeded);

// Tries a connection given as the client library's connection text
// (keywords and quoted values), waiting `seconds` at most, and leaves at
// once: 0 when it was made, else one of the numbers above, with the client
// library's message in `message` (no password is ever part of it). Whether
// anything answers is asked first, before a password is offered.
int TryConnection(const QByteArray& connection, int seconds, QString* message);

// Connects to the server and leaves at once; raises one of the numbers
// above, with a Spanish description saying which, when it cannot.
void TestServerConnection(const ServerAddress& server);

// What a database on the server needs before the program works on it (ICU
// collations "es" and "nocase", the function ifnull, the function the
// change feed's triggers call), as SQL to run in it once. The first
// connection of a role that may create them in the schema runs it by
// itself; a set-up script may run it as the database's owner.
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
// between brackets as it stands ("[::1]"). The port is always written.
QString ServerAddressText(const ServerAddress& server);

// Whether a database's name is a server's address (it starts with
// "postgresql://" or "postgres://", in any case) rather than a file's path.
bool IsServerAddress(const QString& text);

// Reads an address in the form above into *server; false (and *server
// untouched) when the text is not one: another scheme, no host or database,
// a port that is not 1-65535, a broken %XX or one that is no UTF-8, or
// options (?…) or a fragment (#…) after the database. Reading also takes
// "postgres://", a missing ":port" (5432) and lower-case hex.
bool ParseServerAddress(const QString& text, ServerAddress* server);

}  // namespace dao
