#pragma once
// A working database kept by a PostgreSQL server, for several PCs on one
// database: where it is, and how a failed connection is told apart.
//
// Open one with DefaultWorkspace().OpenServerDatabase(address). The password
// is never given here: libpq takes it from the user's ~/.pgpass (or
// PGPASSFILE), so that it is neither stored in the settings nor logged.
//
// What a server database does not do (yet): result sets are read-only
// snapshots (Edit, AddNew and Delete raise 3027; a table kind's SetIndex
// and Seek raise 3251); reading and changing definitions beyond
// TableNames, TableExists, CreateTable, DropTable and CreateRelation raise
// 3251. Compaction, the integrity check and repair are the server's own
// business (it reclaims space and keeps its files sound by itself):
// Workspace::CompactDatabase, IntegrityCheck and RepairDatabase take a
// file's path and never reach a server.

#include <QString>

namespace dao {

struct ServerAddress {
  QString host;      // a name, an address, or a folder of the server's Unix socket (starts with "/")
  int port = 5432;
  QString database;
  QString user;      // empty: the system user's name
};

// The error numbers a failed connection raises (also when a connection that
// was working is lost: 3043).
namespace server_error {
constexpr int NotAnswering = 3043;   // no server there, or it does not answer
constexpr int LoginRefused = 3029;   // user or password refused (or no access from this PC)
constexpr int NoDatabase = 3024;     // the server answers but has no such database
}  // namespace server_error

// Connects to the server and leaves at once; raises one of the numbers
// above, with a Spanish description saying which, when it cannot.
void TestServerConnection(const ServerAddress& server);

// What a database on the server needs before the program works on it (ICU
// collations "es" and "nocase", the function ifnull, the function the
// change feed's triggers call), as SQL to run in it once. The first
// connection of a role that may create them in the schema runs it by
// itself; a set-up script may run it as the database's owner.
QString ServerPreparationScript();

// The text of an address as shown to the user and returned by
// Database::Name(): "postgresql://user@host:port/database" (no password).
QString ServerAddressText(const ServerAddress& server);

}  // namespace dao
