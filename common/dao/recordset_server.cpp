// What a result set does on a server that it does otherwise in a file: how
// it opens, reads rows by their ids, orders a table by an index, seeks and
// writes.

#include <algorithm>
#include <numeric>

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

}  // namespace

void RecordsetImpl::LoadServerRows() {
  PgResult r = server_->Run(sql_, params_, SqlOp::Read);
  PGresult* result = r.get();
  if (fields_.empty()) {
    const std::vector<ColumnType> types = server_->ColumnTypes(result);
    resultColumns_.clear();
    for (int i = 0; i < PQnfields(result); ++i) {
      if (HiddenRowId(result, i, sql_)) continue;
      FieldMeta f;
      f.info.name = QString::fromUtf8(PQfname(result, i));
      f.type = types[i];
      f.info.type = f.type.type;
      f.info.size = f.type.size;
      fields_.push_back(f);
      resultColumns_.push_back(i);
    }
    IndexFields();
  }
  keyed_ = false;
  updatable_ = false;
  snap_.Reset(types_);
  for (int i = 0; i < PQntuples(result); ++i) PgConnection::AppendRow(result, i, resultColumns_, snap_);
}

void RecordsetImpl::OpenServerTable(const QString& source) {
  table_ = server_->FindTable(UnquoteName(source));
  if (table_.isEmpty()) RaiseWithDetail(vb::err::CouldNotFindTable, UnquoteName(source));
  rowidColumn_ = server_->RowIdColumn(table_);
  QStringList columns;
  for (const ColumnInfo& col : server_->Columns(table_)) {
    fields_.push_back(BaseField(col, col.name));
    columns << QuoteName(col.name);
  }
  IndexFields();
  if (rowidColumn_.isEmpty()) {
    // A table this layer did not make: its rows, read-only.
    sql_ = QStringLiteral("SELECT ") + columns.join(u", ") + QStringLiteral(" FROM ") + QuoteName(table_);
    type_ = RecordsetType::Snapshot;
    for (FieldMeta& f : fields_) f.info.updatable = false;
    LoadServerRows();
    return;
  }
  keyed_ = true;
  updatable_ = !readOnly_;
  keysetSql_ = QStringLiteral("SELECT ") + columns.join(u", ") + QStringLiteral(", ") + QuoteName(rowidColumn_) +
               QStringLiteral(" FROM ") + QuoteName(table_);
  keysetRowidColumn_ = FieldCount();
  resultColumns_.resize(fields_.size());
  std::iota(resultColumns_.begin(), resultColumns_.end(), 0);
  RebuildKeyset();
}

// A dynaset over one table's columns keeps a keyset: the statement with the
// table's row id added at the end of its column list.
bool RecordsetImpl::OpenServerKeyset(const QString& sql) {
  const SelectShape shape = AnalyzeSelect(sql);
  if (!shape.singleTable) return false;
  const QString table = server_->FindTable(UnquoteName(shape.table));
  const QString rowid = table.isEmpty() ? QString() : server_->RowIdColumn(table);
  if (rowid.isEmpty()) return false;
  const QString keysetSql =
      sql.left(shape.listEnd).trimmed() + QStringLiteral(", ") + QuoteName(rowid) + u' ' + sql.mid(shape.listEnd);
  PgResult r;
  try {
    r = server_->Guarded([&] { return server_->Run(keysetSql, params_, SqlOp::Read); });
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == server_error::NotAnswering) throw;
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
    table_ = table;  // BaseField names it
    base.push_back(BaseField(*col, QString::fromUtf8(PQfname(result, i))));
    at.push_back(i);
  }
  if (base.empty()) return false;
  table_ = table;
  rowidColumn_ = rowid;
  fields_ = std::move(base);
  resultColumns_ = std::move(at);
  IndexFields();
  keyed_ = true;
  updatable_ = !readOnly_;
  keysetSql_ = keysetSql;
  keysetRowidColumn_ = last;
  readyKeyset_ = &r;
  try {
    RebuildKeyset();
  } catch (...) {
    readyKeyset_ = nullptr;
    throw;
  }
  readyKeyset_ = nullptr;
  return true;
}

// A table result set's rows in the order of its index (of its row ids
// without one); rows that compare equal in the order of their row ids.
void RecordsetImpl::SortServerKeyset() {
  const qint64 n = static_cast<qint64>(rowids_.size());
  std::vector<qint32> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);  // rows of held_, which are the positions as read
  std::vector<int> columns;
  for (const IndexColumn& ic : indexColumns_) columns.push_back(FieldIndex(ic.name));
  std::vector<std::vector<QVariant>> keys(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    keys[c].reserve(static_cast<size_t>(n));
    for (qint64 row = 0; row < n; ++row)
      keys[c].push_back(columns[c] >= 0 ? held_.Value(row, columns[c]) : QVariant());
  }
  std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
    for (size_t c = 0; c < columns.size(); ++c) {
      int d = CompareForIndex(keys[c][static_cast<size_t>(a)], keys[c][static_cast<size_t>(b)]);
      if (indexColumns_[c].descending) d = -d;
      if (d != 0) return d < 0;
    }
    return rowids_[static_cast<size_t>(a)] < rowids_[static_cast<size_t>(b)];
  });
  std::vector<qint64> rowids(static_cast<size_t>(n));
  keysAscending_ = true;
  for (qint64 p = 0; p < n; ++p) {
    rowids[static_cast<size_t>(p)] = rowids_[static_cast<size_t>(order[static_cast<size_t>(p)])];
    heldRow_[static_cast<size_t>(p)] = order[static_cast<size_t>(p)];
    if (p > 0 && rowids[static_cast<size_t>(p)] <= rowids[static_cast<size_t>(p) - 1]) keysAscending_ = false;
  }
  rowids_ = std::move(rowids);
}

// The row at `position` against a key of the index's first fields, in the
// index's order.
int RecordsetImpl::CompareToKey(qint64 position, const QVariantList& key) {
  qint64 row = 0;
  const RowStore* store = RowAt(position, true, true, &row);
  if (!store) return -1;  // gone since: nothing found there
  for (int j = 0; j < key.size(); ++j) {
    const int field = FieldIndex(indexColumns_[static_cast<size_t>(j)].name);
    QVariant wanted = key[j];
    if (field >= 0 && !vb::IsNull(wanted)) {
      try {
        wanted = ConvertForField(wanted, fields_[field].type, fields_[field].info.name);
      } catch (const vb::RuntimeError&) {
        // compared as given
      }
    }
    int d = CompareForIndex(field >= 0 ? store->Value(row, field) : QVariant(), wanted);
    if (indexColumns_[static_cast<size_t>(j)].descending) d = -d;
    if (d != 0) return d;
  }
  return 0;
}

void RecordsetImpl::ServerSeek(const QString& op, const QVariantList& key) {
  Refresh();
  const qint64 n = Count();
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
    noMatch_ = true;
    return;
  }
  SetRow(found);
  jumped_ = true;
  noMatch_ = false;
}

void RecordsetImpl::FillHeldFromServer(const std::vector<std::pair<qint64, qint64>>& wanted) {
  QStringList ids;
  for (const auto& w : wanted) ids << QString::number(w.first);
  QStringList columns;
  for (const FieldMeta& f : fields_) columns << QuoteName(f.column);
  PgResult r = server_->Run(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ANY(CAST(? AS bigint ARRAY))")
                                .arg(QuoteName(rowidColumn_), columns.join(u", "), QuoteName(table_)),
                            {u'{' + ids.join(u',') + u'}'}, SqlOp::Read);
  for (const auto& w : wanted) heldRow_[static_cast<size_t>(SeqAt(w.second))] = kGone;
  std::vector<int> at(fields_.size());
  std::iota(at.begin(), at.end(), 1);
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const qint64 rowid = std::atoll(PQgetvalue(r.get(), i, 0));
    auto it = std::lower_bound(wanted.begin(), wanted.end(),
                               std::make_pair(rowid, std::numeric_limits<qint64>::min()));
    if (it == wanted.end() || it->first != rowid) continue;
    heldRow_[static_cast<size_t>(SeqAt(it->second))] = static_cast<qint32>(PgConnection::AppendRow(r.get(), i, at, held_));
  }
}

bool RecordsetImpl::ReadServerRow(qint64 rowid, RowStore* row) {
  QStringList columns;
  for (const FieldMeta& f : fields_) columns << QuoteName(f.column);
  PgResult r = server_->Run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(columns.join(u", "), QuoteName(table_), QuoteName(rowidColumn_)),
                            {rowid}, SqlOp::Read);
  if (PQntuples(r.get()) == 0) return false;
  std::vector<int> at(fields_.size());
  std::iota(at.begin(), at.end(), 0);
  PgConnection::AppendRow(r.get(), 0, at, *row);
  return true;
}

// Runs a write of the result set; the rows it changed, and *added the row
// id of the row an insert added.
qint64 RecordsetImpl::ServerWrite(const QString& sql, const QVariantList& values, SqlOp op, qint64* added) {
  const QString text = added ? sql + QStringLiteral(" RETURNING ") + QuoteName(rowidColumn_) : sql;
  PgResult r = server_->Guarded([&] { return server_->Run(text, values, op); });
  const char* tuples = PQcmdTuples(r.get());
  const qint64 changed = tuples && *tuples ? std::atoll(tuples) : 0;
  if (added) *added = PQntuples(r.get()) ? std::atoll(PQgetvalue(r.get(), 0, 0)) : 0;
  if (changed > 0) NoteServerWrite();
  return changed;
}

// A write of this table's rows: of its rows alone, unless other tables
// refer to it (a cascade may have changed theirs).
void RecordsetImpl::NoteServerWrite() {
  if (ParentKeyColumns().isEmpty()) server_->NoteWrite(table_);
  else server_->NoteWrite();
}

}  // namespace dao
