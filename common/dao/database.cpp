#include "common/dao/database.h"

#include "common/dao/connection.h"
#include "common/dao/recordset_impl.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"

namespace dao {

Connection& Database::conn() const {
  if (!d_) vb::Raise(vb::err::ObjectVariableNotSet);
  d_->db();  // 3420 once closed
  return *d_;
}

bool Database::IsOpen() const { return d_ && d_->IsOpen(); }
QString Database::Name() const { return conn().path(); }
bool Database::ReadOnly() const { return conn().readOnly(); }
bool Database::Exclusive() const { return conn().exclusive(); }

void Database::Close() {
  if (!d_) vb::Raise(vb::err::ObjectVariableNotSet);
  d_->Close();
}

qint64 Database::Execute(const QString& sql, const QVariantList& values) {
  recordsAffected_ = conn().Execute(sql, values);
  return recordsAffected_;
}

qint64 Database::RecordsAffected() const { return recordsAffected_; }

void Database::ExecuteScript(const QString& sql) { conn().ExecuteScript(sql); }

QVariant Database::Scalar(const QString& sql, const QVariantList& values) {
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

struct PreparedStatement::Impl {
  std::shared_ptr<Connection> conn;
  Statement statement;
  SqlOp op = SqlOp::Other;
};

PreparedStatement Database::Prepare(const QString& sql) {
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
  Connection& c = *d_->conn;
  c.db();  // 3420 once closed
  c.Bind(d_->statement.get(), values);
  while (c.Step(d_->statement.get(), d_->op)) {
  }
  const SqlOp op = d_->op;
  return op == SqlOp::Insert || op == SqlOp::Update || op == SqlOp::Delete ? sqlite3_changes64(c.db()) : 0;
}

qint64 Database::LastInsertId() const { return sqlite3_last_insert_rowid(conn().db()); }

Recordset Database::OpenRecordset(const QString& source, RecordsetType type, const QVariantList& values,
                                  int options) {
  conn();
  return Recordset(std::make_shared<RecordsetImpl>(d_, type, source, values, (options & RecordsetOption::ReadOnly) != 0));
}

void Database::BeginTrans() {
  if (InTransaction())
    vb::Raise(vb::err::DbTransactionNesting,
              QStringLiteral("Ya hay una transacción abierta en esta base de datos; no se admiten transacciones "
                             "anidadas."));
  conn().Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::CommitTrans() {
  if (!InTransaction()) vb::Raise(vb::err::DbNoTransaction);
  conn().Execute(QStringLiteral("COMMIT"));
}

void Database::Rollback() {
  if (!InTransaction()) vb::Raise(vb::err::DbNoTransaction);
  conn().Execute(QStringLiteral("ROLLBACK"));
}

bool Database::InTransaction() const { return !sqlite3_get_autocommit(conn().db()); }

Database Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly) const {
  OpenOptions options;
  options.exclusive = exclusive;
  options.readOnly = readOnly;
  options.busyTimeoutMs = busyTimeoutMs_;
  return Database(Connection::Open(path, options));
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
