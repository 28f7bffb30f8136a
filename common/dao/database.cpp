/*
 * Passes calls on a Database to the engine it shares with its copies, a file's Connection or a
 * server's PgConnection, chosen from the path when a Workspace opens it. Most calls go through
 * engine(), which raises when there is no engine or it is closed and otherwise returns a Call that
 * keeps the engine alive and counted as busy. The row count of Execute lives outside the Database
 * for the same reason: the object may go while a call waits. Changes are told by comparing a
 * caller's earlier count with the engine's generation counter.
 */
#include "common/dao/database.h"

#include <algorithm>

#include "common/dao/connection.h"
#include "common/dao/engine.h"
#include "common/dao/pg_connection.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/server.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"

namespace dao {

void Engine::CheckOpen() const {
  if (!IsOpen()) vb::Raise(vb::err::DbObjectInvalid);
}

// Checks for a closed database first, so that one raises 3420 and not 3251.
void Engine::Unsupported() const {
  CheckOpen();
  vb::Raise(vb::err::DbOperationNotSupported);
}

bool MaintainedByProgram(const QString& name) { return !IsServerAddress(name); }

// In engine()->X() the temporary Call lives to the end of the full expression, so the count stays
// raised until X has returned or thrown.
Database::Call::Call(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {
  engine_->calls_.fetch_add(1, std::memory_order_relaxed);
}

Database::Call::~Call() { engine_->calls_.fetch_sub(1, std::memory_order_relaxed); }

Database::Call Database::engine() const {
  if (!engine_) vb::Raise(vb::err::ObjectVariableNotSet);
  engine_->CheckOpen();
  return Call(engine_);
}

// These four raise nothing for a Database without an engine: they answer false, and they skip
// CheckOpen, so they can be asked after Close.
bool Database::IsOpen() const { return engine_ && engine_->IsOpen(); }
bool Database::IsServer() const { return engine_ && engine_->IsServer(); }
bool Database::LinkGivenUp() const { return engine_ && engine_->LinkGivenUp(); }
bool Database::Waiting() const { return engine_ && engine_->Waiting(); }
QString Database::Name() const { return engine()->Name(); }

quint64 Database::ChangeCount() const { return engine()->GenerationCounter().load(std::memory_order_acquire); }

namespace {
// A depth and not a flag: with two holders nested on a thread, the end of the inner one leaves 1
// and Held() stays true.
thread_local int knownChangesOnly = 0;
}  // namespace

Database::KnownChangesOnly::KnownChangesOnly() { ++knownChangesOnly; }
Database::KnownChangesOnly::~KnownChangesOnly() { --knownChangesOnly; }
bool Database::KnownChangesOnly::Held() { return knownChangesOnly > 0; }

// A false from ChangedRows means the rows cannot be told, which counts as a change; true with an
// empty list means none.
bool Database::MayHaveChanged(const QString& table, quint64 since, const QString& group) const {
  std::vector<qint64> rows;
  return !ChangedRows(table, since, group, &rows) || !rows.empty();
}

// The result must be read before the list: on false *rows is empty too, though anything may have
// changed.
bool Database::ChangedRows(const QString& table, quint64 since, const QString& group, std::vector<qint64>* rows) const {
  rows->clear();
  const Call e = engine();
  // Looks for others' changes before the counter is compared; after it, an equal count would hide
  // those just come.
  if (!KnownChangesOnly::Held()) e->PollChangesNow();
  if (e->GenerationCounter().load(std::memory_order_acquire) == since) return true;
  std::vector<RowChange> changes;
  bool wholeTable = false;
  if (!e->ChangesSince(since, e->TableId(table), &changes, &wholeTable) || wholeTable) return false;
  const int id = group.isEmpty() ? 0 : e->GroupId(group);
  for (const RowChange& r : changes)
    if (group.isEmpty() || r.group == 0 || r.group == id) rows->push_back(r.rowid);
  // unique drops only neighbouring repeats, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
  std::sort(rows->begin(), rows->end());
  rows->erase(std::unique(rows->begin(), rows->end()), rows->end());
  return true;
}
bool Database::ReadOnly() const { return engine()->ReadOnly(); }
bool Database::Exclusive() const { return engine()->Exclusive(); }

// The engine is closed but not let go: IsNothing() stays false, and copies sharing it find it
// closed too.
void Database::Close() {
  if (!engine_) vb::Raise(vb::err::ObjectVariableNotSet);
  engine_->Close();
}

Database::Database(const Database& other)
    : engine_(other.engine_),
      recordsAffected_(other.recordsAffected_ ? std::make_shared<RowCount>(*other.recordsAffected_) : nullptr) {}

// Copies into a temporary and then uses the defaulted move assignment, so the new row count is
// this object's own.
Database& Database::operator=(const Database& other) {
  if (this != &other) *this = Database(other);
  return *this;
}

std::shared_ptr<Database::RowCount> Database::RowCountForCall() {
  if (!recordsAffected_) recordsAffected_ = std::make_shared<RowCount>();
  return recordsAffected_;
}

qint64 Database::Execute(const QString& sql, const QVariantList& values) {
  // Taken before the statement runs: after a wait this object may be gone, so nothing past the
  // call touches its members. If Execute throws, the previous count stays.
  const std::shared_ptr<RowCount> count = RowCountForCall();
  const Call e = engine();
  return count->value = e->Execute(sql, values);
}

qint64 Database::RecordsAffected() const { return recordsAffected_ ? recordsAffected_->value : 0; }

void Database::ExecuteScript(const QString& sql) { engine()->ExecuteScript(sql); }

QVariant Database::Scalar(const QString& sql, const QVariantList& values) { return engine()->Scalar(sql, values); }

void Database::ReadRows(const QString& sql, const QVariantList& values,
                        const std::function<void(const QVariantList& row)>& each) const {
  engine()->ReadRows(sql, values, each);
}

void Database::ResetAutonumber(const QString& table, qint64 given) { engine()->ResetAutonumber(table, given); }

qint64 Database::AutonumberGiven(const QString& table) const { return engine()->AutonumberGiven(table); }

PreparedStatement Database::Prepare(const QString& sql) {
  PreparedStatement prepared;
  prepared.d_ = engine()->PrepareStatement(sql);
  return prepared;
}

qint64 PreparedStatement::Run(const QVariantList& values) {
  if (!d_) vb::Raise(vb::err::ObjectVariableNotSet);
  return d_->Run(values);
}

qint64 Database::LastInsertId() const { return engine()->LastInsertId(); }

QStringList Database::QuickCheck() const { return engine()->QuickCheck(); }

Recordset Database::OpenRecordset(const QString& source, RecordsetType type, const QVariantList& values,
                                  int options) {
  engine();  // 91, 3420
  return Recordset(
      std::make_shared<RecordsetImpl>(engine_, type, source, values, (options & RecordsetOption::ReadOnly) != 0));
}

void Database::BeginTrans() { engine()->Begin(); }
void Database::CommitTrans() { engine()->Commit(); }
void Database::Rollback() { engine()->Rollback(); }
bool Database::InTransaction() const { return engine()->InTransaction(); }
void Database::BeginSnapshot() { engine()->BeginSnapshot(); }

Database Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly) const {
  // A path taken for a server's address is never tried as a file: if it cannot be parsed, it
  // raises.
  if (IsServerAddress(path)) {
    ServerAddress server;
    if (!ParseServerAddress(path, &server))
      vb::Raise(vb::err::InvalidPath,
                QStringLiteral("La dirección del servidor de datos \"%1\" no es válida: se espera "
                               "postgresql://usuario@servidor:puerto/base.")
                    .arg(path));
    return Database(PgConnection::Open(server, exclusive, busyTimeoutMs_, readOnly));
  }
  OpenOptions options;
  options.exclusive = exclusive;
  options.readOnly = readOnly;
  options.busyTimeoutMs = busyTimeoutMs_;
  return Database(Connection::Open(path, options));
}

Database Workspace::OpenServerDatabase(const ServerAddress& server, bool exclusive) const {
  return Database(PgConnection::Open(server, exclusive, busyTimeoutMs_, false));
}

Database Workspace::CreateDatabase(const QString& path) const {
  OpenOptions options;
  options.create = true;
  options.busyTimeoutMs = busyTimeoutMs_;
  return Database(Connection::Open(path, options));
}

Workspace& DefaultWorkspace() {
  // Made at the first call and shared from then on, so a busy timeout set on it applies to later
  // openings anywhere in the program.
  static Workspace workspace;
  return workspace;
}

}  // namespace dao
