#include "common/dao/database.h"

#include "common/dao/connection.h"
#include "common/dao/pg_connection.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/schema_read.h"
#include "common/dao/server.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"

namespace dao {

Connection& Database::conn() const {
  if (pg_) {
    pg_->conn();  // 3420 once closed
    vb::Raise(vb::err::DbOperationNotSupported);
  }
  if (!d_) vb::Raise(vb::err::ObjectVariableNotSet);
  d_->db();  // 3420 once closed
  return *d_;
}

bool Database::IsOpen() const { return pg_ ? pg_->IsOpen() : d_ && d_->IsOpen(); }
QString Database::Name() const { return pg_ ? (pg_->conn(), pg_->name()) : conn().path(); }
bool Database::ReadOnly() const { return pg_ ? (pg_->conn(), pg_->readOnly()) : conn().readOnly(); }
bool Database::Exclusive() const { return pg_ ? (pg_->conn(), pg_->exclusive()) : conn().exclusive(); }

void Database::Close() {
  if (pg_) return pg_->Close();
  if (!d_) vb::Raise(vb::err::ObjectVariableNotSet);
  d_->Close();
}

qint64 Database::Execute(const QString& sql, const QVariantList& values) {
  recordsAffected_ = pg_ ? pg_->Execute(sql, values) : conn().Execute(sql, values);
  return recordsAffected_;
}

qint64 Database::RecordsAffected() const { return recordsAffected_; }

void Database::ExecuteScript(const QString& sql) {
  if (pg_) return pg_->ExecuteScript(sql);
  conn().ExecuteScript(sql);
}

QVariant Database::Scalar(const QString& sql, const QVariantList& values) {
  if (pg_) {
    PgResult r = pg_->Run(sql, values, OpOfStatement(sql));
    if (PQntuples(r.get()) == 0 || PQnfields(r.get()) == 0) return vb::Null();
    return PgConnection::Cell(r.get(), 0, 0, pg_->ColumnTypes(r.get())[0]);
  }
  Connection& c = conn();
  Statement st = c.Prepare(sql, OpOfStatement(sql));
  c.Bind(st.get(), values);
  QVariant result = vb::Null();
  if (c.Step(st.get(), OpOfStatement(sql))) {
    const char* declared = sqlite3_column_decltype(st.get(), 0);
    RowStore row;
    row.Reset({ClassifyDeclaredType(declared ? QString::fromUtf8(declared) : QString())});
    row.AppendRow(st.get(), 0);
    result = row.Value(0, 0);
    while (c.Step(st.get(), OpOfStatement(sql))) {
    }
  }
  return result;
}

void Database::ReadRows(const QString& sql, const QVariantList& values,
                        const std::function<void(const QVariantList& row)>& each) const {
  if (pg_) return pg_->ReadRows(sql, values, each);
  Connection& c = conn();
  Statement st = c.Prepare(sql);
  c.Bind(st.get(), values);
  const int n = sqlite3_column_count(st.get());
  std::vector<ColumnType> types;
  for (int i = 0; i < n; ++i) {
    const char* declared = sqlite3_column_decltype(st.get(), i);
    types.push_back(ClassifyDeclaredType(declared ? QString::fromUtf8(declared) : QString()));
  }
  RowStore store;
  QVariantList row;
  while (c.Step(st.get(), SqlOp::Read)) {
    store.Reset(types);
    store.AppendRow(st.get(), 0);
    row.clear();
    for (int i = 0; i < n; ++i) row.push_back(store.Value(0, i));
    each(row);
  }
}

// Whether the file has AUTOINCREMENT tables, whose highest numbers SQLite notes.
bool Database::HasSequences() const {
  bool found = false;
  ReadRows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"), {},
           [&](const QVariantList&) { found = true; });
  return found;
}

void Database::ResetAutonumber(const QString& table, qint64 given) {
  if (pg_) return pg_->ResetAutonumber(table, given);
  // SQLite numbers above the highest row id by itself, an AUTOINCREMENT
  // table above the highest it noted.
  Connection& c = conn();
  if (given <= 0 || !HasSequences()) return;
  const QString name = FindTable(c, table);
  if (c.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"), {given, name}) == 0 &&
      Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name})
          .toString()
          .contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
    c.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), {name, given});
}

qint64 Database::AutonumberGiven(const QString& table) const {
  if (pg_) return pg_->AutonumberGiven(table);
  if (!HasSequences()) return 0;
  qint64 given = 0;
  ReadRows(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table},
           [&](const QVariantList& row) { given = std::max(given, row[0].toLongLong()); });
  return given;
}

struct PreparedStatement::Impl {
  std::shared_ptr<Connection> conn;
  Statement statement;
  SqlOp op = SqlOp::Other;
  std::shared_ptr<PgConnection> server;
  QByteArray serverText;
  int serverParameters = 0;
};

PreparedStatement Database::Prepare(const QString& sql) {
  if (pg_) {
    pg_->conn();
    PreparedStatement prepared;
    prepared.d_ = std::make_shared<PreparedStatement::Impl>();
    prepared.d_->op = OpOfStatement(sql);
    prepared.d_->server = pg_;
    prepared.d_->serverText = TranslateForServer(sql, &prepared.d_->serverParameters);
    return prepared;
  }
  Connection& c = conn();
  PreparedStatement prepared;
  prepared.d_ = std::make_shared<PreparedStatement::Impl>();
  prepared.d_->op = OpOfStatement(sql);
  prepared.d_->statement = c.Prepare(sql, prepared.d_->op);
  prepared.d_->conn = d_;
  return prepared;
}

qint64 PreparedStatement::Run(const QVariantList& values) {
  if (!d_) vb::Raise(vb::err::ObjectVariableNotSet);
  if (d_->server) {
    PgResult r = d_->server->Run(d_->serverText, d_->serverParameters, values, d_->op);
    const char* tuples = PQcmdTuples(r.get());
    const qint64 changed = tuples && *tuples ? std::atoll(tuples) : 0;
    if (changed > 0 || d_->op == SqlOp::Other || d_->op == SqlOp::Schema) d_->server->NoteWrite();
    return changed;
  }
  Connection& c = *d_->conn;
  c.db();  // 3420 once closed
  c.Bind(d_->statement.get(), values);
  while (c.Step(d_->statement.get(), d_->op)) {
  }
  const SqlOp op = d_->op;
  return op == SqlOp::Insert || op == SqlOp::Update || op == SqlOp::Delete ? sqlite3_changes64(c.db()) : 0;
}

qint64 Database::LastInsertId() const {
  return pg_ ? pg_->LastInsertId() : sqlite3_last_insert_rowid(conn().db());
}

QStringList Database::QuickCheck() const {
  if (pg_) {
    pg_->conn();  // 3420 once closed
    return {};
  }
  QStringList problems;
  ReadRows(QStringLiteral("PRAGMA quick_check"), {},
           [&](const QVariantList& row) { problems.push_back(row.value(0).toString()); });
  if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
  return problems;
}

Recordset Database::OpenRecordset(const QString& source, RecordsetType type, const QVariantList& values,
                                  int options) {
  if (pg_)
    return Recordset(std::make_shared<RecordsetImpl>(pg_, type, source, values,
                                                     (options & RecordsetOption::ReadOnly) != 0));
  conn();
  return Recordset(std::make_shared<RecordsetImpl>(d_, type, source, values, (options & RecordsetOption::ReadOnly) != 0));
}

void Database::BeginTrans() {
  if (pg_) return pg_->Begin();
  if (InTransaction())
    vb::Raise(vb::err::DbTransactionNesting,
              QStringLiteral("Ya hay una transacción abierta en esta base de datos; no se admiten transacciones "
                             "anidadas."));
  conn().Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::CommitTrans() {
  if (pg_) return pg_->Commit();
  if (!InTransaction()) vb::Raise(vb::err::DbNoTransaction);
  conn().Execute(QStringLiteral("COMMIT"));
}

void Database::Rollback() {
  if (pg_) return pg_->Rollback();
  if (!InTransaction()) vb::Raise(vb::err::DbNoTransaction);
  conn().Execute(QStringLiteral("ROLLBACK"));
}

bool Database::InTransaction() const {
  return pg_ ? pg_->InTransaction() : !sqlite3_get_autocommit(conn().db());
}

Database Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly) const {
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
  static Workspace workspace;
  return workspace;
}

}  // namespace dao
