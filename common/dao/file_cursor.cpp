// The cursor of a result set on a database file: its fields from the
// statement's columns, a keyset of row ids read through the statement with
// the row id added, rows read again by their ids through three prepared
// statements (one row, a range, a list), Seek as a statement on the index's
// columns, and writes by row id.

#include <algorithm>
#include <limits>
#include <map>

#include "common/dao/connection.h"
#include "common/dao/cursor.h"
#include "common/dao/network_wait.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/server.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_error.h"

namespace dao {
namespace {

QString Marks(int from, int count) {
  QStringList marks;
  for (int i = 0; i < count; ++i) marks << u'?' + QString::number(from + i);
  return marks.join(QStringLiteral(", "));
}

// Resets a statement that stopped on a row, so that it holds no lock.
struct ResetOnExit {
  sqlite3_stmt* s;
  ~ResetOnExit() { sqlite3_reset(s); }
};

}  // namespace

class FileCursor final : public Cursor {
 public:
  FileCursor(std::shared_ptr<Connection> conn, RecordsetImpl& rs) : conn_(std::move(conn)), rs_(rs) {}

  void OpenTable(const QString& source) override;
  void OpenQuery(const QString& sql) override;
  void LoadSnapshot() override;
  bool ReadKeyset(const QVariantList& values, bool hold) override;
  void KeysetRead() override {}
  void IndexChanged() override;
  void ReadRows(const std::vector<qint64>& rowids, RowStore& store,
                std::vector<std::pair<qint64, qint32>>* got) override;
  void Seek(const QString& op, const QVariantList& key) override;
  QString RowIdName() const override { return QStringLiteral("_rowid_"); }
  qint64 Insert(const QString& sql, const QVariantList& values) override;
  qint64 Write(const QString& sql, const QVariantList& values, SqlOp op) override;
  bool OwnWriteAlone(quint64 before, qint64 rowid) const override;
  void Invalidate() override {
    oneRow_ = Statement();
    rangeRows_ = Statement();
    listRows_ = Statement();
    seekStatements_.clear();
  }

 private:
  bool SetUpKeyset(const QString& sql);
  bool ReadKeysetAside(const QVariantList& values, bool hold);
  void Snapshot(sqlite3_stmt* st);
  void PrepareRowStatements();
  void BuildKeysetSqlForIndex();
  sqlite3_stmt* RowsStatement(const std::vector<qint64>& rowids);
  void KeepRow(sqlite3_stmt* st, qint64 rowid);

  std::shared_ptr<Connection> conn_;
  RecordsetImpl& rs_;
  Statement oneRow_, rangeRows_, listRows_;
  std::map<QString, Statement> seekStatements_;
};

std::unique_ptr<Cursor> Connection::MakeCursor(RecordsetImpl& rs) {
  return std::make_unique<FileCursor>(std::static_pointer_cast<Connection>(shared_from_this()), rs);
}

// ---------------------------------------------------------------- opening

void FileCursor::OpenTable(const QString& source) {
  RecordsetImpl& rs = rs_;
  rs.table_ = FindTable(*conn_, UnquoteName(source));
  if (rs.table_.isEmpty()) RaiseWithDetail(vb::err::CouldNotFindTable, UnquoteName(source));
  for (const ColumnInfo& col : ReadColumns(*conn_, rs.table_)) rs.fields_.push_back(rs.BaseField(col, col.name));
  rs.IndexFields();
  rs.keyed_ = true;
  rs.tableId_ = conn_->TableId(rs.table_);
  rs.updatable_ = !rs.readOnly_;
  BuildKeysetSqlForIndex();
  PrepareRowStatements();
  rs.RebuildKeyset();
}

void FileCursor::OpenQuery(const QString& sql) {
  RecordsetImpl& rs = rs_;
  rs.sql_ = sql;
  Statement st = conn_->Prepare(sql);
  conn_->Bind(st.get(), rs.params_);
  const int n = sqlite3_column_count(st.get());
  for (int i = 0; i < n; ++i) {
    FieldMeta f;
    f.info.name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
    const char* declared = sqlite3_column_decltype(st.get(), i);
    f.type = ClassifyDeclaredType(declared ? QString::fromUtf8(declared) : QString());
    f.info.type = f.type.type;
    f.info.size = f.type.size;
    if (const char* t = sqlite3_column_table_name(st.get(), i)) {
      f.info.sourceTable = QString::fromUtf8(t);
      f.info.sourceField = QString::fromUtf8(sqlite3_column_origin_name(st.get(), i));
    }
    rs.fields_.push_back(f);
  }
  rs.IndexFields();
  if (rs.type_ == RecordsetType::Dynaset && SetUpKeyset(sql)) {
    rs.keyed_ = true;
    rs.tableId_ = conn_->TableId(rs.table_);
    rs.updatable_ = !rs.readOnly_;
    rs.IndexFields();
    PrepareRowStatements();
    rs.RebuildKeyset();
  } else {
    Snapshot(st.get());
  }
}

// A dynaset keeps a keyset when its SELECT reads plain columns of one table.
bool FileCursor::SetUpKeyset(const QString& sql) {
  RecordsetImpl& rs = rs_;
  const SelectShape shape = AnalyzeSelect(sql);
  if (!shape.singleTable || rs.fields_.empty()) return false;
  QString table;
  for (const FieldMeta& f : rs.fields_) {
    if (f.info.sourceTable.isEmpty()) return false;  // a computed column
    if (table.isEmpty()) table = f.info.sourceTable;
    else if (table.compare(f.info.sourceTable, Qt::CaseInsensitive) != 0) return false;
  }
  if (table.compare(UnquoteName(shape.table), Qt::CaseInsensitive) != 0) return false;
  const QString saved = rs.table_;
  rs.table_ = table;
  const std::vector<ColumnInfo> columns = ReadColumns(*conn_, table);
  std::vector<FieldMeta> base;
  for (const FieldMeta& f : rs.fields_) {
    auto col = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
      return c.name.compare(f.info.sourceField, Qt::CaseInsensitive) == 0;
    });
    if (col == columns.end()) {
      rs.table_ = saved;
      return false;
    }
    base.push_back(rs.BaseField(*col, f.info.name));
  }
  // The keyset is the statement with the row id added at the end of its
  // column list: same rows, same order, and the rows themselves are kept
  // while nothing changes.
  const QString keysetSql =
      sql.left(shape.listEnd).trimmed() + QStringLiteral(", _rowid_ ") + sql.mid(shape.listEnd);
  try {
    conn_->Prepare(keysetSql);
    rs.keysetSql_ = keysetSql;
    rs.keysetRowidColumn_ = static_cast<int>(rs.fields_.size());
    rs.fields_ = base;
    return true;
  } catch (const vb::RuntimeError&) {
    // a table without row ids
  }
  rs.table_ = saved;
  return false;
}

void FileCursor::Snapshot(sqlite3_stmt* st) {
  RecordsetImpl& rs = rs_;
  rs.keyed_ = false;
  rs.updatable_ = false;
  rs.snap_.Reset(rs.types_);
  while (conn_->Step(st, SqlOp::Read)) rs.snap_.AppendRow(st, 0);
}

void FileCursor::LoadSnapshot() {
  Statement st = conn_->Prepare(rs_.sql_);
  conn_->Bind(st.get(), rs_.params_);
  Snapshot(st.get());
}

void FileCursor::PrepareRowStatements() {
  QStringList columns;
  for (const FieldMeta& f : rs_.fields_) columns << QuoteName(f.column);
  const QString prefix = QStringLiteral("SELECT _rowid_, ") + columns.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM ") + QuoteName(rs_.table_) + QStringLiteral(" WHERE _rowid_ ");
  oneRow_ = conn_->Prepare(prefix + QStringLiteral("= ?1"));
  rangeRows_ = conn_->Prepare(prefix + QStringLiteral("BETWEEN ?1 AND ?2"));
  listRows_ = conn_->Prepare(prefix + QStringLiteral("IN (") + Marks(1, RecordsetImpl::kBlockRows) + u')');
}

void FileCursor::BuildKeysetSqlForIndex() {
  RecordsetImpl& rs = rs_;
  QStringList order;
  for (size_t i = 0; i < rs.indexColumns_.size(); ++i)
    order << rs.indexExprs_[i] + (rs.indexColumns_[i].descending ? QStringLiteral(" DESC") : QString());
  order << QStringLiteral("_rowid_");
  rs.keysetSql_ = QStringLiteral("SELECT _rowid_ FROM ") + QuoteName(rs.table_) + QStringLiteral(" ORDER BY ") +
                  order.join(QStringLiteral(", "));
  rs.keysetRowidColumn_ = 0;
}

void FileCursor::IndexChanged() {
  seekStatements_.clear();
  BuildKeysetSqlForIndex();
}

// ---------------------------------------------------------------- rows

namespace {

// A keyset that reads whole rows holds them, up to a limit of memory.
constexpr size_t kHeldBytes = size_t(128) << 20;

// Steps the keyset's statement `s` to its end (`step` steps it once: true
// with a row): the row ids to `rowids`, the rows to `held` while `hold` and
// the memory allows; false when ascending row ids were not kept to. Whether
// every row was held.
template <class Step>
bool ReadKeysetRows(const Step& step, sqlite3_stmt* s, int rowidColumn, bool hold, std::vector<qint64>& rowids,
                    RowStore& held, bool& ascending) {
  bool keeping = hold;
  qint64 previous = std::numeric_limits<qint64>::min();
  while (step(s)) {
    const qint64 rowid = sqlite3_column_int64(s, rowidColumn);
    if (rowid <= previous) ascending = false;
    previous = rowid;
    if (keeping && (rowids.size() % 1024 != 0 || held.bytes() < kHeldBytes)) held.AppendRow(s, 0);
    else keeping = false;
    rowids.push_back(rowid);
  }
  return keeping;
}

}  // namespace

bool FileCursor::ReadKeyset(const QVariantList& values, bool hold) {
  RecordsetImpl& rs = rs_;
  if (rs.large_ && NetworkWait::KeepsWindowsAnswering() && !conn_->InTransaction())
    return ReadKeysetAside(values, hold);
  Statement st = conn_->Prepare(rs.keysetSql_);
  conn_->Bind(st.get(), values);
  return ReadKeysetRows([this](sqlite3_stmt* s) { return conn_->Step(s, SqlOp::Read); }, st.get(),
                        rs.keysetRowidColumn_, hold, rs.rowids_, rs.held_, rs.keysAscending_);
}

// The keyset read by a connection of its own on another thread, while the
// windows go on answering: what was committed when the read started, as
// this connection, outside a transaction, sees it. The result set stays as
// RebuildKeyset left it (empty) until the read has ended.
bool FileCursor::ReadKeysetAside(const QVariantList& values, bool hold) {
  RecordsetImpl& rs = rs_;
  const Connection::Reader reader = conn_->OpenReader();
  sqlite3* db = reader.get();
  sqlite3_stmt* prepared = nullptr;
  const QString& sql = rs.keysetSql_;
  const int rc = sqlite3_prepare16_v3(db, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &prepared, nullptr);
  const Statement st(prepared);
  if (rc != SQLITE_OK) RaiseEngineError(db, rc, SqlOp::Read);
  conn_->Bind(prepared, values);
  std::vector<qint64> rowids;
  RowStore held;
  held.Reset(rs.types_);
  bool ascending = true;
  bool keeping = false;
  const auto step = [db](sqlite3_stmt* s) {
    const int stepped = sqlite3_step(s);
    if (stepped == SQLITE_ROW) return true;
    if (stepped != SQLITE_DONE) RaiseEngineError(db, stepped, SqlOp::Read);
    return false;
  };
  NetworkWait wait(QStringLiteral("Leyendo la base de datos..."));
  const NetworkWait::Outcome outcome = wait.Run(
      [&] { keeping = ReadKeysetRows(step, prepared, rs.keysetRowidColumn_, hold, rowids, held, ascending); },
      [db] { sqlite3_interrupt(db); });
  // A read the user gave up is given up, even when it ended all the same:
  // it changed nothing.
  if (outcome != NetworkWait::Ready || wait.WasCancelled())
    vb::Raise(server_error::OperationLost,
              QStringLiteral("Se canceló la lectura de la base de datos: la operación no se hizo."));
  rs.rowids_ = std::move(rowids);
  rs.held_ = std::move(held);
  rs.keysAscending_ = ascending;
  return keeping;
}

// A statement that reads the rows of the ascending row ids (and maybe
// others between them, to be skipped), bound.
sqlite3_stmt* FileCursor::RowsStatement(const std::vector<qint64>& rowids) {
  sqlite3_stmt* st;
  if (rowids.size() == 1) {
    st = oneRow_.get();
    sqlite3_bind_int64(st, 1, rowids[0]);
  } else if (rowids.back() - rowids.front() < 4 * static_cast<qint64>(rowids.size())) {
    st = rangeRows_.get();
    sqlite3_bind_int64(st, 1, rowids.front());
    sqlite3_bind_int64(st, 2, rowids.back());
  } else {
    st = listRows_.get();
    for (int i = 0; i < RecordsetImpl::kBlockRows; ++i)
      sqlite3_bind_int64(st, i + 1, rowids[std::min<size_t>(static_cast<size_t>(i), rowids.size() - 1)]);
  }
  return st;
}

void FileCursor::ReadRows(const std::vector<qint64>& rowids, RowStore& store,
                          std::vector<std::pair<qint64, qint32>>* got) {
  got->clear();
  if (rowids.empty()) return;
  sqlite3_stmt* st = RowsStatement(rowids);
  while (conn_->Step(st, SqlOp::Read)) {
    const qint64 r = sqlite3_column_int64(st, 0);
    if (!std::binary_search(rowids.begin(), rowids.end(), r)) continue;
    got->emplace_back(r, static_cast<qint32>(store.AppendRow(st, 1)));
  }
}

// The row Seek found, read with it, kept in a block of its own.
void FileCursor::KeepRow(sqlite3_stmt* st, qint64 rowid) {
  RecordsetImpl::Block& b = rs_.FreshBlock({rowid});
  b.rowOf[0] = static_cast<qint32>(b.store.AppendRow(st, 1));
  b.valid = true;
  b.used = ++rs_.useClock_;
}

// ---------------------------------------------------------------- Seek

void FileCursor::Seek(const QString& op, const QVariantList& key) {
  RecordsetImpl& rs = rs_;
  const int n = static_cast<int>(key.size());
  const QString cacheKey = op + QString::number(n);
  auto it = seekStatements_.find(cacheKey);
  if (it == seekStatements_.end()) {
    const bool reverse = op.startsWith(u'<');
    const bool strict = op == u"<" || op == u">";
    QStringList where;
    auto equalUpTo = [&](int k, QStringList& terms) {
      for (int j = 0; j < k; ++j) terms << rs.indexExprs_[j] + QStringLiteral(" IS ?") + QString::number(j + 1);
    };
    bool ascending = true;
    for (int j = 0; j < n; ++j) ascending = ascending && !rs.indexColumns_[j].descending;
    QString condition;
    if (op == u"=") {
      equalUpTo(n, where);
      condition = where.join(QStringLiteral(" AND "));
    } else if (ascending) {
      QStringList exprs(rs.indexExprs_.begin(), rs.indexExprs_.begin() + n);
      condition = n == 1 ? exprs[0] + u' ' + op + QStringLiteral(" ?1")
                         : u'(' + exprs.join(QStringLiteral(", ")) + QStringLiteral(") ") + op + QStringLiteral(" (") +
                               Marks(1, n) + u')';
    } else {
      // Columns in descending order: "after" in the index is "less" for them.
      QStringList alternatives;
      for (int k = 0; k < n; ++k) {
        QStringList terms;
        equalUpTo(k, terms);
        const bool after = !reverse != rs.indexColumns_[k].descending;
        terms << rs.indexExprs_[k] + (after ? QStringLiteral(" > ?") : QStringLiteral(" < ?")) + QString::number(k + 1);
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
      }
      if (!strict) {
        QStringList terms;
        equalUpTo(n, terms);
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
      }
      condition = u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
    }
    QStringList order;
    for (size_t j = 0; j < rs.indexColumns_.size(); ++j)
      order << rs.indexExprs_[j] + (rs.indexColumns_[j].descending != reverse ? QStringLiteral(" DESC") : QString());
    order << (reverse ? QStringLiteral("_rowid_ DESC") : QStringLiteral("_rowid_"));
    QStringList columns;
    for (const FieldMeta& f : rs.fields_) columns << QuoteName(f.column);
    const QString sql = QStringLiteral("SELECT _rowid_, ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + QuoteName(rs.table_) + QStringLiteral(" WHERE ") + condition +
                        QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
    it = seekStatements_.emplace(cacheKey, conn_->Prepare(sql)).first;
  }
  sqlite3_stmt* st = it->second.get();
  for (int i = 0; i < n; ++i) {
    const int field = rs.FieldIndex(rs.indexColumns_[i].name);
    BindValue(st, i + 1, key[i], field >= 0 && rs.fields_[field].type.timeOnly);
  }
  if (conn_->Step(st, SqlOp::Read)) {
    ResetOnExit reset{st};
    rs.at_ = RecordsetImpl::At::Row;
    rs.rowid_ = sqlite3_column_int64(st, 0);
    KeepRow(st, rs.rowid_);  // the row found is read with it
    rs.pos_ = RecordsetImpl::kUnresolved;
    rs.jumped_ = true;
    rs.noMatch_ = false;
  } else {
    rs.noMatch_ = true;
  }
}

// ---------------------------------------------------------------- writes

qint64 FileCursor::Insert(const QString& sql, const QVariantList& values) {
  Statement st = conn_->Prepare(sql, SqlOp::Insert);
  conn_->Bind(st.get(), values);
  conn_->Step(st.get(), SqlOp::Insert);
  return sqlite3_last_insert_rowid(conn_->db());
}

qint64 FileCursor::Write(const QString& sql, const QVariantList& values, SqlOp op) {
  Statement st = conn_->Prepare(sql, op);
  conn_->Bind(st.get(), values);
  conn_->Step(st.get(), op);
  return sqlite3_changes64(conn_->db());
}

bool FileCursor::OwnWriteAlone(quint64 before, qint64 rowid) const {
  std::vector<RowChange> rows;
  bool whole = false;
  return conn_->ChangesSince(before, rs_.tableId_, &rows, &whole) && !whole &&
         std::all_of(rows.begin(), rows.end(), [&](const RowChange& r) { return r.rowid == rowid; });
}

}  // namespace dao
