// The cursor of a result set on a server: how it opens, reads rows by
// their ids, orders a table by an index, seeks and writes. A dynaset and a
// table result set hold all their rows, which come whole with the keyset.

#include <algorithm>
#include <limits>
#include <numeric>

#include "common/dao/cursor.h"
#include "common/dao/network_wait.h"
#include "common/dao/pg_connection.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"

namespace dao {

namespace {

// Whether a column of a result is the hidden row id that a "*" brought,
// which a file's "*" does not show: the statement names no row id itself.
bool HiddenRowId(PGresult* result, int column, const QString& sql) {
  return PQftable(result, column) != InvalidOid && std::strcmp(PQfname(result, column), "rowid") == 0 &&
         !sql.contains(QLatin1String("rowid"), Qt::CaseInsensitive);
}

// Two values as an index orders them: Null first, then as Find compares.
int CompareForIndex(const QVariant& a, const QVariant& b) {
  const bool aNull = vb::IsNull(a) || !a.isValid(), bNull = vb::IsNull(b) || !b.isValid();
  if (aNull || bNull) return aNull == bNull ? 0 : aNull ? -1 : 1;
  bool isNull = false;
  return CompareValues(a, b, &isNull);
}

// Whether an error is the connection's, not the statement's refusal.
bool TroubleOfTheConnection(int number) {
  return number == server_error::NotAnswering || number == server_error::OperationLost ||
         number == server_error::OutcomeUnknown || number == server_error::CertificateChanged ||
         number == server_error::LoginRefused || number == server_error::NoDatabase ||
         number == server_error::PasswordAskedInClear || number == server_error::LoginNotBound ||
         number == vb::err::RecordLocked;
}

}  // namespace

class ServerCursor final : public Cursor {
 public:
  ServerCursor(std::shared_ptr<PgConnection> server, RecordsetImpl& rs) : server_(std::move(server)), rs_(rs) {}

  void OpenTable(const QString& source) override;
  void OpenQuery(const QString& sql) override;
  void LoadSnapshot() override;
  bool ReadKeyset(const QVariantList& values, bool hold) override;
  void KeysetRead() override;
  void IndexChanged() override {}
  void ReadRows(const std::vector<qint64>& rowids, RowStore& store,
                std::vector<std::pair<qint64, qint32>>* got) override;
  void Seek(const QString& op, const QVariantList& key) override;
  QString RowIdName() const override { return QuoteName(rowidColumn_); }
  qint64 Insert(const QString& sql, const QVariantList& values) override {
    qint64 added = 0;
    Run(sql, values, SqlOp::Insert, &added);
    return added;
  }
  qint64 Write(const QString& sql, const QVariantList& values, SqlOp op) override {
    return Run(sql, values, op, nullptr);
  }
  bool OwnWriteAlone(quint64 before, qint64 rowid) const override;
  void Invalidate() override {}
  std::unique_ptr<NetworkWait> WalkWait() const override {
    return std::make_unique<NetworkWait>(server_->AnswerCaption());
  }

 private:
  bool OpenKeyset(const QString& sql);
  int CompareToKey(qint64 position, const QVariantList& key);
  qint64 Run(const QString& sql, const QVariantList& values, SqlOp op, qint64* added);

  std::shared_ptr<PgConnection> server_;
  RecordsetImpl& rs_;
  std::vector<int> resultColumns_;  // the result column of each field in the keyset's rows
  QString rowidColumn_;             // the table's row id column
  PgResult* readyKeyset_ = nullptr;  // while opening: the keyset's rows, read already
};

std::unique_ptr<Cursor> PgConnection::MakeCursor(RecordsetImpl& rs) {
  return std::make_unique<ServerCursor>(std::static_pointer_cast<PgConnection>(shared_from_this()), rs);
}

void ServerCursor::LoadSnapshot() {
  RecordsetImpl& rs = rs_;
  PgResult r = server_->RunForRows(rs.sql_, rs.params_);
  PGresult* result = r.get();
  if (rs.fields_.empty()) {
    const std::vector<ColumnType> types = server_->ColumnTypes(result);
    resultColumns_.clear();
    for (int i = 0; i < PQnfields(result); ++i) {
      if (HiddenRowId(result, i, rs.sql_)) continue;
      FieldMeta f;
      f.info.name = QString::fromUtf8(PQfname(result, i));
      // A plain column names where it comes from (where a damaged value is).
      if (const Oid table = PQftable(result, i); table != InvalidOid && PQftablecol(result, i) > 0) {
        f.info.sourceTable = server_->TableName(table);
        f.info.sourceField = server_->ColumnName(table, PQftablecol(result, i));
      }
      f.type = types[i];
      f.info.type = f.type.type;
      f.info.size = f.type.size;
      rs.fields_.push_back(f);
      resultColumns_.push_back(i);
    }
    rs.IndexFields();
  }
  rs.keyed_ = false;
  rs.updatable_ = false;
  rs.snap_.Reset(rs.types_);
  ResultRows rows(result, resultColumns_);
  for (int i = 0; i < PQntuples(result); ++i) rows.Append(i, rs.snap_);
}

void ServerCursor::OpenTable(const QString& source) {
  RecordsetImpl& rs = rs_;
  rs.table_ = server_->FindTable(UnquoteName(source));
  if (rs.table_.isEmpty()) RaiseWithDetail(vb::err::CouldNotFindTable, UnquoteName(source));
  rowidColumn_ = server_->RowIdColumn(rs.table_);
  QStringList columns;
  for (const ColumnInfo& col : server_->Columns(rs.table_)) {
    rs.fields_.push_back(rs.BaseField(col, col.name));
    columns << QuoteName(col.name);
  }
  rs.IndexFields();
  if (rowidColumn_.isEmpty()) {
    // A table this layer did not make: its rows, read-only.
    rs.sql_ = QStringLiteral("SELECT ") + columns.join(u", ") + QStringLiteral(" FROM ") + QuoteName(rs.table_);
    rs.type_ = RecordsetType::Snapshot;
    for (FieldMeta& f : rs.fields_) f.info.updatable = false;
    LoadSnapshot();
    return;
  }
  rs.keyed_ = true;
  rs.tableId_ = server_->TableId(rs.table_);
  rs.updatable_ = !rs.readOnly_;
  rs.keysetSql_ = QStringLiteral("SELECT ") + columns.join(u", ") + QStringLiteral(", ") + QuoteName(rowidColumn_) +
                  QStringLiteral(" FROM ") + QuoteName(rs.table_);
  rs.keysetRowidColumn_ = rs.FieldCount();
  resultColumns_.resize(rs.fields_.size());
  std::iota(resultColumns_.begin(), resultColumns_.end(), 0);
  rs.RebuildKeyset();
}

void ServerCursor::OpenQuery(const QString& sql) {
  rs_.sql_ = sql;
  if (rs_.type_ != RecordsetType::Dynaset || !OpenKeyset(sql)) LoadSnapshot();
}

// A dynaset over one table's columns keeps a keyset: the statement with the
// table's row id added at the end of its column list.
bool ServerCursor::OpenKeyset(const QString& sql) {
  RecordsetImpl& rs = rs_;
  const SelectShape shape = AnalyzeSelect(sql);
  if (!shape.singleTable) return false;
  const QString table = server_->FindTable(UnquoteName(shape.table));
  const QString rowid = table.isEmpty() ? QString() : server_->RowIdColumn(table);
  if (rowid.isEmpty()) return false;
  const QString keysetSql =
      sql.left(shape.listEnd).trimmed() + QStringLiteral(", ") + QuoteName(rowid) + u' ' + sql.mid(shape.listEnd);
  PgResult r;
  try {
    r = server_->Guarded([&] { return server_->RunForRows(keysetSql, rs.params_); });
  } catch (const vb::RuntimeError& e) {
    // The connection's trouble (the server away, the user's Cancelar, the
    // database held) is the opening's: read again as a snapshot, it would
    // wait again at once.
    if (TroubleOfTheConnection(e.Number())) throw;
    return false;  // not a statement a row id can be added to
  }
  PGresult* result = r.get();
  const int last = PQnfields(result) - 1;
  const Oid oid = PQftable(result, last);
  const std::vector<ColumnInfo> columns = server_->Columns(table);
  std::vector<FieldMeta> base;
  std::vector<int> at;
  for (int i = 0; i < last; ++i) {
    if (HiddenRowId(result, i, sql)) continue;
    if (PQftable(result, i) != oid || PQftablecol(result, i) <= 0) return false;  // a computed column
    const QString name = server_->ColumnName(oid, PQftablecol(result, i));
    auto col = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) { return c.name == name; });
    if (col == columns.end()) return false;
    rs.table_ = table;  // BaseField names it
    base.push_back(rs.BaseField(*col, QString::fromUtf8(PQfname(result, i))));
    at.push_back(i);
  }
  if (base.empty()) return false;
  rs.table_ = table;
  rs.tableId_ = server_->TableId(table);
  rowidColumn_ = rowid;
  rs.fields_ = std::move(base);
  resultColumns_ = std::move(at);
  rs.IndexFields();
  rs.keyed_ = true;
  rs.updatable_ = !rs.readOnly_;
  rs.keysetSql_ = keysetSql;
  rs.keysetRowidColumn_ = last;
  readyKeyset_ = &r;
  try {
    rs.RebuildKeyset();
  } catch (...) {
    readyKeyset_ = nullptr;
    throw;
  }
  readyKeyset_ = nullptr;
  return true;
}

// The keyset's rows come whole: all of them are held.
bool ServerCursor::ReadKeyset(const QVariantList& values, bool) {
  RecordsetImpl& rs = rs_;
  PgResult run;
  PGresult* result = nullptr;
  if (readyKeyset_) {
    result = readyKeyset_->get();  // the opening ran it
  } else {
    run = server_->RunForRows(rs.keysetSql_, values);
    result = run.get();
  }
  const int rows = PQntuples(result);
  rs.rowids_.reserve(static_cast<size_t>(rows));
  ResultRows held(result, resultColumns_);
  qint64 previous = std::numeric_limits<qint64>::min();
  for (int i = 0; i < rows; ++i) {
    const qint64 rowid = PgConnection::WholeCell(result, i, rs.keysetRowidColumn_);
    if (rowid <= previous) rs.keysAscending_ = false;
    previous = rowid;
    held.Append(i, rs.held_);
    rs.rowids_.push_back(rowid);
  }
  return true;
}

// A table result set's rows in the order of its index (of its row ids
// without one); rows that compare equal in the order of their row ids.
void ServerCursor::KeysetRead() {
  RecordsetImpl& rs = rs_;
  if (rs.type_ != RecordsetType::Table) return;
  const qint64 n = static_cast<qint64>(rs.rowids_.size());
  std::vector<qint32> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);  // rows of held_, which are the positions as read
  std::vector<int> columns;
  for (const IndexColumn& ic : rs.indexColumns_) columns.push_back(rs.FieldIndex(ic.name));
  std::vector<std::vector<QVariant>> keys(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    keys[c].reserve(static_cast<size_t>(n));
    for (qint64 row = 0; row < n; ++row)
      keys[c].push_back(columns[c] >= 0 ? rs.held_.Value(row, columns[c]) : QVariant());
  }
  std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
    for (size_t c = 0; c < columns.size(); ++c) {
      int d = CompareForIndex(keys[c][static_cast<size_t>(a)], keys[c][static_cast<size_t>(b)]);
      if (rs.indexColumns_[c].descending) d = -d;
      if (d != 0) return d < 0;
    }
    return rs.rowids_[static_cast<size_t>(a)] < rs.rowids_[static_cast<size_t>(b)];
  });
  std::vector<qint64> rowids(static_cast<size_t>(n));
  rs.keysAscending_ = true;
  for (qint64 p = 0; p < n; ++p) {
    rowids[static_cast<size_t>(p)] = rs.rowids_[static_cast<size_t>(order[static_cast<size_t>(p)])];
    rs.heldRow_[static_cast<size_t>(p)] = order[static_cast<size_t>(p)];
    if (p > 0 && rowids[static_cast<size_t>(p)] <= rowids[static_cast<size_t>(p) - 1]) rs.keysAscending_ = false;
  }
  rs.rowids_ = std::move(rowids);
}

// The row at `position` against a key of the index's first fields, in the
// index's order.
int ServerCursor::CompareToKey(qint64 position, const QVariantList& key) {
  RecordsetImpl& rs = rs_;
  qint64 row = 0;
  const RowStore* store = rs.RowAt(position, true, true, &row);
  if (!store) return -1;  // gone since: nothing found there
  for (int j = 0; j < key.size(); ++j) {
    const int field = rs.FieldIndex(rs.indexColumns_[static_cast<size_t>(j)].name);
    QVariant wanted = key[j];
    if (field >= 0 && !vb::IsNull(wanted)) {
      try {
        wanted = ConvertForField(wanted, rs.fields_[field].type, rs.fields_[field].info.name);
      } catch (const vb::RuntimeError&) {
        // compared as given
      }
    }
    int d = CompareForIndex(field >= 0 ? store->Value(row, field) : QVariant(), wanted);
    if (rs.indexColumns_[static_cast<size_t>(j)].descending) d = -d;
    if (d != 0) return d;
  }
  return 0;
}

// Seek searches the held rows, which are in the index's order.
void ServerCursor::Seek(const QString& op, const QVariantList& key) {
  RecordsetImpl& rs = rs_;
  rs.Refresh();
  const qint64 n = rs.Count();
  // The first position not before the key (or after it, for ">" and "<=").
  const bool after = op == u">" || op == u"<=";
  qint64 lo = 0, hi = n;
  while (lo < hi) {
    const qint64 mid = lo + (hi - lo) / 2;
    const int d = CompareToKey(mid, key);
    if (d < 0 || (after && d == 0)) lo = mid + 1;
    else hi = mid;
  }
  qint64 found = -1;
  if (op == u"=") found = lo < n && CompareToKey(lo, key) == 0 ? lo : -1;
  else if (op == u">=" || op == u">") found = lo < n ? lo : -1;
  else found = lo - 1;  // "<", "<=": the last one before
  if (found < 0) {
    rs.noMatch_ = true;
    return;
  }
  rs.SetRow(found);
  rs.jumped_ = true;
  rs.noMatch_ = false;
}

void ServerCursor::ReadRows(const std::vector<qint64>& rowids, RowStore& store,
                            std::vector<std::pair<qint64, qint32>>* got) {
  RecordsetImpl& rs = rs_;
  got->clear();
  if (rowids.empty()) return;
  QStringList ids;
  for (qint64 id : rowids) ids << QString::number(id);
  QStringList columns;
  for (const FieldMeta& f : rs.fields_) columns << QuoteName(f.column);
  PgResult r =
      server_->RunForRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ANY(CAST(? AS bigint ARRAY))")
                              .arg(QuoteName(rowidColumn_), columns.join(u", "), QuoteName(rs.table_)),
                          {u'{' + ids.join(u',') + u'}'});
  std::vector<int> at(rs.fields_.size());
  std::iota(at.begin(), at.end(), 1);
  ResultRows read(r.get(), std::move(at));
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const qint64 rowid = PgConnection::WholeCell(r.get(), i, 0);
    if (!std::binary_search(rowids.begin(), rowids.end(), rowid)) continue;
    got->emplace_back(rowid, static_cast<qint32>(read.Append(i, store)));
  }
}

// Runs a write of the result set; the rows it changed, and *added the row
// id of the row an insert added. A write of this table's rows is of its
// table, and of the tables that refer to it (a cascade may have changed
// theirs). Outside a transaction it takes the writers' lock in one of its
// own.
qint64 ServerCursor::Run(const QString& sql, const QVariantList& values, SqlOp op, qint64* added) {
  const QString text = added ? sql + QStringLiteral(" RETURNING ") + QuoteName(rowidColumn_) : sql;
  return server_->Serialized([&] {
    PgResult r = server_->Guarded([&] { return server_->Run(text, values, op); });
    const qint64 changed = PgConnection::RowsChanged(r.get());
    if (added) *added = PQntuples(r.get()) ? std::atoll(PQgetvalue(r.get(), 0, 0)) : 0;
    if (changed > 0) server_->NoteWrite(server_->TablesWrittenBy(op, rs_.table_));
    return changed;
  });
}

// A write was this one alone when it moved the change count by one.
bool ServerCursor::OwnWriteAlone(quint64 before, qint64) const {
  return server_->GenerationCounter().load(std::memory_order_acquire) == before + 1;
}

}  // namespace dao
