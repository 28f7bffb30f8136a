#pragma once
// One open connection to a PostgreSQL server as the layer uses it: the
// statements of the program (written for SQLite) translated for the server,
// values bound as parameters, the server's SQLSTATE mapped to the engine
// error numbers the program handles, the writer lock of a transaction, the
// presence lock, and the change feed of other clients' commits.
//
// Translation: `?` parameters become $1, $2…; quoted names are lower case
// (the tables are created with lower-case names, which unquoted names fold
// to); COLLATE ES and COLLATE NOCASE name ICU collations of the database.
//
// Locks: every client holds a shared session advisory lock (the presence
// lock; an exclusive opening holds it exclusive); a transaction takes a
// transaction advisory lock at BEGIN, so that one writer at a time numbers
// rows by MAX + 1 as under SQLite's BEGIN IMMEDIATE. The server drops both
// when a client's connection ends, a killed one included.
//
// Change feed: each table created here has statement-level triggers that
// send a notification with the table's name on the channel `cambios`;
// PollForeignChanges reads them and moves the change count.

#include <libpq-fe.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "common/dao/connection.h"
#include "common/dao/definitions.h"
#include "common/dao/server.h"
#include "common/dao/values.h"

namespace dao {

// A finished result, cleared when it goes.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept {
    if (this != &o) {
      PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_ = nullptr;
};

// The statement text for the server: `?` → $n, quoted names lower case.
// *parameters gets the number of parameters.
QByteArray TranslateForServer(const QString& sql, int* parameters);

// The column definition the server is given for a field.
QString ServerColumnType(const FieldDef& field);

class PgConnection {
 public:
  // Raises the numbers of server_error when it cannot connect; 3045 when
  // the database is open exclusive elsewhere, 3356 (asking exclusive) when
  // others have it open.
  // Read-only: every transaction of the connection is read-only (3027).
  static std::shared_ptr<PgConnection> Open(const ServerAddress& server, bool exclusive, int busyTimeoutMs,
                                            bool readOnly);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  bool IsOpen() const { return conn_ != nullptr; }
  PGconn* conn() const;  // 3420 once closed
  const QString& name() const { return name_; }
  bool exclusive() const { return exclusive_; }
  bool readOnly() const { return readOnly_; }
  void Close();

  // Runs one statement; its result (rows or none). Failures raise.
  PgResult Run(const QString& sql, const QVariantList& values, SqlOp op) const;
  PgResult Run(const QByteArray& translated, int parameters, const QVariantList& values, SqlOp op) const;
  qint64 Execute(const QString& sql, const QVariantList& values = {});
  // Several statements without parameters.
  void ExecuteScript(const QString& sql);
  // The rows of a query, each cell read by its column's type.
  void ReadRows(const QString& sql, const QVariantList& values,
                const std::function<void(const QVariantList& row)>& each) const;
  // The types of a result's columns: a column of a table by the type
  // declared for it (kept in the column's comment), else by the server's type.
  std::vector<ColumnType> ColumnTypes(PGresult* result) const;
  static QVariant Cell(PGresult* result, int row, int column, const ColumnType& type);

  void Begin();
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // The number the last insert gave an autonumber; 0 when none did.
  qint64 LastInsertId() const;

  QStringList TableNames() const;
  bool TableExists(const QString& name) const;
  void CreateTable(const TableDef& table);
  void DropTable(const QString& name);
  // A foreign key; 3201 when rows of the foreign table have no match.
  void CreateRelation(const RelationDef& relation);
  // After rows were copied with their autonumbers: the next number is
  // above the highest there.
  void ResetAutonumber(const QString& table);

  // Change count: moved by this connection's writes and by other clients'
  // commits (PollForeignChanges); the tables those touched since the last
  // call in *tables when given.
  quint64 Generation() const { return generation_.load(std::memory_order_acquire); }
  void PollForeignChanges(QSet<QString>* tables = nullptr);

 private:
  PgConnection() = default;
  void SetUpDatabase();
  [[noreturn]] void RaiseFromResult(PGresult* result, SqlOp op) const;
  void NoteWrite() { generation_.fetch_add(1, std::memory_order_acq_rel); }

  PGconn* conn_ = nullptr;
  QString name_;
  bool exclusive_ = false;
  bool readOnly_ = false;
  int busyTimeoutMs_ = 2000;
  bool inTransaction_ = false;
  std::atomic<quint64> generation_{1};
  mutable QHash<quint64, ColumnType> declared_;  // (table oid, column) → declared type
};

}  // namespace dao
