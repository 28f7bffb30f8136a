#include "common/dao/recordset.h"

#include <algorithm>
#include <cstring>

#include "common/dao/recordset_impl.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"

namespace dao {
namespace {

using vb::err::NoCurrentRecord;
using vb::err::RecordDeleted;

Bookmark EncodeBookmark(qint64 v) { return QByteArray(reinterpret_cast<const char*>(&v), sizeof v); }

bool DecodeBookmark(const Bookmark& b, qint64* v) {
  if (b.size() != sizeof(qint64)) return false;
  std::memcpy(v, b.constData(), sizeof(qint64));
  return true;
}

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

// ---------------------------------------------------------------- opening

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> conn, RecordsetType type, const QString& source,
                             const QVariantList& params, bool readOnly)
    : conn_(std::move(conn)), type_(type), readOnly_(readOnly || conn_->readOnly()), params_(params) {
  conn_->db();  // 3420 on a closed database
  const bool isSql = IsSqlStatement(source);
  if (type_ == RecordsetType::Default) type_ = isSql ? RecordsetType::Dynaset : RecordsetType::Table;
  if (type_ == RecordsetType::Table) {
    if (isSql) vb::Raise(vb::err::DbInvalidOperation);
    OpenTable(source);
  } else {
    OpenQuery(isSql ? source : QStringLiteral("SELECT * FROM ") + QuoteName(UnquoteName(source)));
  }
  conn_->Register(this);
  if (Count() > 0) SetRow(0);
  else GoBof();
}

RecordsetImpl::~RecordsetImpl() {
  if (!closed_) conn_->Unregister(this);
}

FieldMeta RecordsetImpl::BaseField(const ColumnInfo& col, const QString& name) const {
  FieldMeta f;
  f.info.name = name;
  f.info.type = col.type.type;
  f.info.size = col.type.size;
  f.info.required = col.notNull;
  f.info.updatable = !readOnly_ && !col.autoIncrement;
  f.info.sourceTable = table_;
  f.info.sourceField = col.name;
  f.type = col.type;
  f.column = col.name;
  f.rowidAlias = col.rowidAlias;
  if (col.defaultValue.isValid()) {
    try {
      f.defaultValue = ConvertForField(col.defaultValue, col.type, name);
    } catch (const vb::RuntimeError&) {
      f.defaultValue = col.defaultValue;
    }
  }
  return f;
}

void RecordsetImpl::IndexFields() {
  types_.clear();
  byName_.clear();
  fieldCount_ = FieldCount();
  for (int i = 0; i < FieldCount(); ++i) {
    const FieldMeta& f = fields_[i];
    types_.push_back(f.type);
    const QString key = f.info.name.toLower();
    if (!byName_.contains(key)) byName_.insert(key, i);
    if (!f.info.sourceTable.isEmpty()) {
      const QString qualified = (f.info.sourceTable + u'.' + f.info.sourceField).toLower();
      if (!byName_.contains(qualified)) byName_.insert(qualified, i);
    }
  }
}

void RecordsetImpl::OpenTable(const QString& source) {
  table_ = FindTable(*conn_, UnquoteName(source));
  if (table_.isEmpty()) RaiseWithDetail(vb::err::CouldNotFindTable, UnquoteName(source));
  for (const ColumnInfo& col : ReadColumns(*conn_, table_)) fields_.push_back(BaseField(col, col.name));
  IndexFields();
  keyed_ = true;
  updatable_ = !readOnly_;
  BuildKeysetSqlForIndex();
  PrepareRowStatements();
  RebuildKeyset();
}

void RecordsetImpl::OpenQuery(const QString& sql) {
  sql_ = sql;
  Statement st = conn_->Prepare(sql);
  conn_->Bind(st.get(), params_);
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
    fields_.push_back(f);
  }
  IndexFields();
  if (type_ == RecordsetType::Dynaset && SetUpKeyset(sql, st.get())) {
    keyed_ = true;
    updatable_ = !readOnly_;
    IndexFields();
    PrepareRowStatements();
    RebuildKeyset();
  } else {
    LoadSnapshot(st.get());
  }
}

// A dynaset keeps a keyset when its SELECT reads plain columns of one table.
bool RecordsetImpl::SetUpKeyset(const QString& sql, sqlite3_stmt* st) {
  const SelectShape shape = AnalyzeSelect(sql);
  if (!shape.singleTable || fields_.empty()) return false;
  QString table;
  for (const FieldMeta& f : fields_) {
    if (f.info.sourceTable.isEmpty()) return false;  // a computed column
    if (table.isEmpty()) table = f.info.sourceTable;
    else if (table.compare(f.info.sourceTable, Qt::CaseInsensitive) != 0) return false;
  }
  if (table.compare(UnquoteName(shape.table), Qt::CaseInsensitive) != 0) return false;
  const QString saved = table_;
  table_ = table;
  const std::vector<ColumnInfo> columns = ReadColumns(*conn_, table);
  std::vector<FieldMeta> base;
  for (const FieldMeta& f : fields_) {
    auto col = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
      return c.name.compare(f.info.sourceField, Qt::CaseInsensitive) == 0;
    });
    if (col == columns.end()) {
      table_ = saved;
      return false;
    }
    base.push_back(BaseField(*col, f.info.name));
  }
  // The keyset is the statement with the row id added at the end of its
  // column list: same rows, same order, and the rows themselves are kept
  // while nothing changes.
  const QString keysetSql =
      sql.left(shape.listEnd).trimmed() + QStringLiteral(", _rowid_ ") + sql.mid(shape.listEnd);
  try {
    conn_->Prepare(keysetSql);
    keysetSql_ = keysetSql;
    keysetRowidColumn_ = static_cast<int>(fields_.size());
    fields_ = base;
    return true;
  } catch (const vb::RuntimeError&) {
    // a table without row ids
  }
  table_ = saved;
  return false;
}

void RecordsetImpl::LoadSnapshot(sqlite3_stmt* st) {
  keyed_ = false;
  updatable_ = false;
  snap_.Reset(types_);
  while (conn_->Step(st, SqlOp::Read)) snap_.AppendRow(st, 0);
}

void RecordsetImpl::PrepareRowStatements() {
  QStringList columns;
  for (const FieldMeta& f : fields_) columns << QuoteName(f.column);
  const QString prefix = QStringLiteral("SELECT _rowid_, ") + columns.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM ") + QuoteName(table_) + QStringLiteral(" WHERE _rowid_ ");
  oneRow_ = conn_->Prepare(prefix + QStringLiteral("= ?1"));
  rangeRows_ = conn_->Prepare(prefix + QStringLiteral("BETWEEN ?1 AND ?2"));
  listRows_ = conn_->Prepare(prefix + QStringLiteral("IN (") + Marks(1, kBlockRows) + u')');
}

void RecordsetImpl::BuildKeysetSqlForIndex() {
  QStringList order;
  for (size_t i = 0; i < indexColumns_.size(); ++i)
    order << indexExprs_[i] + (indexColumns_[i].descending ? QStringLiteral(" DESC") : QString());
  order << QStringLiteral("_rowid_");
  keysetSql_ = QStringLiteral("SELECT _rowid_ FROM ") + QuoteName(table_) + QStringLiteral(" ORDER BY ") +
               order.join(QStringLiteral(", "));
  keysetRowidColumn_ = 0;
}

// ---------------------------------------------------------------- keyset

void RecordsetImpl::RebuildKeyset() {
  const quint64 generation = conn_->Generation();
  Statement st = conn_->Prepare(keysetSql_);
  conn_->Bind(st.get(), type_ == RecordsetType::Table ? QVariantList() : params_);
  keys_.clear();
  seqOf_.clear();
  seqBuilt_ = false;
  keysAscending_ = true;
  // A keyset that reads whole rows keeps them, up to a limit of memory.
  constexpr size_t kBulkBytes = size_t(128) << 20;
  const bool keepRows = keysetRowidColumn_ > 0;
  bool keeping = keepRows;
  DropBulk();
  bulk_.Reset(types_);
  qint64 seq = 0;
  qint64 previous = std::numeric_limits<qint64>::min();
  while (conn_->Step(st.get(), SqlOp::Read)) {
    const qint64 rowid = sqlite3_column_int64(st.get(), keysetRowidColumn_);
    if (rowid <= previous) keysAscending_ = false;
    previous = rowid;
    if (keeping && (seq % 1024 != 0 || bulk_.bytes() < kBulkBytes)) bulk_.AppendRow(st.get(), 0);
    else keeping = false;
    keys_.push_back({rowid, seq++});
  }
  if (keepRows) {
    bulkGeneration_ = generation;
    bulkStale_.assign(static_cast<size_t>(bulk_.rows()), 0);
  }
  nextSeq_ = seq;
  keysetGeneration_ = generation;
  if (at_ == At::Row) pos_ = kUnresolved;
  else if (at_ == At::Deleted) pos_ = std::clamp<qint64>(pos_, 0, static_cast<qint64>(keys_.size()));
}

// A table result set always shows the table as it is: its keyset is taken
// again once the file changed in a way its own writes did not account for.
void RecordsetImpl::EnsureKeyset() {
  if (keyed_ && type_ == RecordsetType::Table && keysetGeneration_ != conn_->Generation()) RebuildKeyset();
}

void RecordsetImpl::Refresh() {
  CheckOpen();
  if (!keyed_) return;
  conn_->PollForeignChanges();
  EnsureKeyset();
  ResolvePosition();
}

void RecordsetImpl::ResolvePosition() {
  if (at_ != At::Row || pos_ != kUnresolved) return;
  const qint64 p = PositionOf(rowid_);
  if (p >= 0) {
    pos_ = p;
  } else {
    at_ = At::Deleted;
    pos_ = 0;
  }
}

qint64 RecordsetImpl::PositionOf(qint64 rowid) {
  if (keysAscending_) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), rowid,
                               [](const Key& k, qint64 r) { return k.rowid < r; });
    return it != keys_.end() && it->rowid == rowid ? it - keys_.begin() : -1;
  }
  if (!seqBuilt_) {
    seqOf_.clear();
    seqOf_.reserve(keys_.size());
    for (const Key& k : keys_) seqOf_.emplace(k.rowid, k.seq);
    seqBuilt_ = true;
  }
  const auto found = seqOf_.find(rowid);
  if (found == seqOf_.end()) return -1;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), found->second,
                             [](const Key& k, qint64 s) { return k.seq < s; });
  return it != keys_.end() && it->seq == found->second ? it - keys_.begin() : -1;
}

qint64 RecordsetImpl::Count() {
  if (!keyed_) return snap_.rows();
  EnsureKeyset();
  return static_cast<qint64>(keys_.size());
}

void RecordsetImpl::SetRow(qint64 position) {
  mode_ = EditMode::None;
  at_ = At::Row;
  pos_ = position;
  rowid_ = keyed_ ? keys_[position].rowid : 0;
  jumped_ = false;
}

void RecordsetImpl::GoBof() {
  mode_ = EditMode::None;
  at_ = At::Bof;
  pos_ = -1;
}

void RecordsetImpl::GoEof() {
  mode_ = EditMode::None;
  at_ = At::Eof;
  pos_ = -1;
}

// ---------------------------------------------------------------- rows

const RowStore* RecordsetImpl::CurrentRowIn(qint64* row) {
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  if (!keyed_) {
    *row = pos_;
    return &snap_;
  }
  const quint64 generation = conn_->Generation();
  if (current_.store && current_.generation == generation && current_.rowid == rowid_) {
    *row = current_.row;
    return current_.store;
  }
  const RowStore* store = CachedRow(rowid_, row, true);
  if (!store) vb::Raise(RecordDeleted);
  current_ = {store, *row, generation, rowid_};
  return store;
}

const RowStore* RecordsetImpl::CachedRow(qint64 rowid, qint64* row, bool fetch) {
  const quint64 generation = conn_->Generation();
  if (bulkGeneration_ != 0) {
    if (bulkGeneration_ == generation) {
      const qint64 p = at_ == At::Row && rowid == rowid_ && pos_ >= 0 ? pos_ : PositionOf(rowid);
      const qint64 seq = p >= 0 ? keys_[p].seq : -1;
      if (seq >= 0 && seq < bulk_.rows() && !bulkStale_[seq]) {
        *row = seq;
        return &bulk_;
      }
    } else {
      DropBulk();
    }
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (Block& b : blocks_) {
      if (!b.valid || b.generation != generation) continue;
      auto it = std::lower_bound(b.rowids.begin(), b.rowids.end(), rowid);
      if (it == b.rowids.end() || *it != rowid) continue;
      const size_t i = it - b.rowids.begin();
      b.used = ++useClock_;
      if (b.rowOf[i] == -2) ReadAgain(b, i);
      if (b.rowOf[i] < 0) return nullptr;
      *row = b.rowOf[i];
      return &b.store;
    }
    if (!fetch) break;
    FetchBlock(rowid);
  }
  return nullptr;
}

// Reads the rows around the current position in the direction of travel,
// or the one row asked for after a jump.
void RecordsetImpl::FetchBlock(qint64 rowid) {
  std::vector<qint64> wanted;
  if (at_ == At::Row && rowid == rowid_ && pos_ >= 0 && !jumped_) {
    const qint64 n = static_cast<qint64>(keys_.size());
    const qint64 from = forward_ ? pos_ : std::max<qint64>(0, pos_ - kBlockRows + 1);
    const qint64 to = forward_ ? std::min<qint64>(n, pos_ + kBlockRows) : pos_ + 1;
    for (qint64 p = from; p < to; ++p) wanted.push_back(keys_[p].rowid);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  } else {
    wanted.push_back(rowid);
  }
  const quint64 generation = conn_->Generation();
  Block& b = FreshBlock(wanted);
  sqlite3_stmt* st;
  if (wanted.size() == 1) {
    st = oneRow_.get();
    sqlite3_bind_int64(st, 1, wanted[0]);
  } else if (wanted.back() - wanted.front() < 4 * static_cast<qint64>(wanted.size())) {
    st = rangeRows_.get();
    sqlite3_bind_int64(st, 1, wanted.front());
    sqlite3_bind_int64(st, 2, wanted.back());
  } else {
    st = listRows_.get();
    for (int i = 0; i < kBlockRows; ++i)
      sqlite3_bind_int64(st, i + 1, wanted[std::min<size_t>(i, wanted.size() - 1)]);
  }
  std::vector<std::pair<qint64, qint32>> got;
  while (conn_->Step(st, SqlOp::Read)) {
    const qint64 r = sqlite3_column_int64(st, 0);
    if (!std::binary_search(wanted.begin(), wanted.end(), r)) continue;
    got.emplace_back(r, static_cast<qint32>(b.store.AppendRow(st, 1)));
  }
  std::sort(got.begin(), got.end());
  size_t g = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    while (g < got.size() && got[g].first < wanted[i]) ++g;
    if (g < got.size() && got[g].first == wanted[i]) b.rowOf[i] = got[g].second;
  }
  b.valid = true;
  b.generation = generation;
  b.used = ++useClock_;
}

// The block to reuse (a stale one, else the one used longest ago), emptied
// for the rows `wanted`.
RecordsetImpl::Block& RecordsetImpl::FreshBlock(const std::vector<qint64>& wanted) {
  const quint64 generation = conn_->Generation();
  auto stale = [&](const Block& b) { return !b.valid || b.generation != generation; };
  Block* block = &blocks_[0];
  for (Block& b : blocks_)
    if ((stale(b) && !stale(*block)) || (stale(b) == stale(*block) && b.used < block->used)) block = &b;
  current_ = {};
  Block& b = *block;
  b.valid = false;
  b.store.Reset(types_);
  b.rowids = wanted;
  b.rowOf.assign(wanted.size(), -1);
  return b;
}

void RecordsetImpl::KeepRow(sqlite3_stmt* st, qint64 rowid) {
  Block& b = FreshBlock({rowid});
  b.rowOf[0] = static_cast<qint32>(b.store.AppendRow(st, 1));
  b.valid = true;
  b.generation = conn_->Generation();
  b.used = ++useClock_;
}

void RecordsetImpl::ReadAgain(Block& b, size_t i) {
  current_ = {};
  sqlite3_stmt* st = oneRow_.get();
  sqlite3_bind_int64(st, 1, b.rowids[i]);
  if (conn_->Step(st, SqlOp::Read)) {
    ResetOnExit reset{st};
    b.rowOf[i] = static_cast<qint32>(b.store.AppendRow(st, 1));
  } else {
    b.rowOf[i] = -1;
  }
}

std::optional<std::vector<QVariant>> RecordsetImpl::ReadFresh(qint64 rowid) {
  sqlite3_stmt* st = oneRow_.get();
  sqlite3_bind_int64(st, 1, rowid);
  if (!conn_->Step(st, SqlOp::Read)) return std::nullopt;
  ResetOnExit reset{st};
  RowStore row;
  row.Reset(types_);
  row.AppendRow(st, 1);
  std::vector<QVariant> values;
  for (int i = 0; i < FieldCount(); ++i) values.push_back(row.Value(0, i));
  return values;
}

void RecordsetImpl::ForgetRow(qint64 rowid) {
  current_ = {};
  for (Block& b : blocks_) {
    auto it = std::lower_bound(b.rowids.begin(), b.rowids.end(), rowid);
    if (b.valid && it != b.rowids.end() && *it == rowid) b.rowOf[it - b.rowids.begin()] = -1;
  }
}

// This result set wrote one row: cached rows stay valid when that was the
// only change since they were read, with that row read again (or gone).
void RecordsetImpl::AdoptOwnWrite(quint64 before, qint64 rowid, bool deleted, bool orderChanged) {
  const quint64 now = conn_->Generation();
  const bool onlyOurs = now == before + 1;
  current_ = {};
  for (Block& b : blocks_) {
    if (!b.valid) continue;
    if (!onlyOurs || b.generation != before) {
      b.valid = false;
      continue;
    }
    b.generation = now;
    auto it = std::lower_bound(b.rowids.begin(), b.rowids.end(), rowid);
    if (it != b.rowids.end() && *it == rowid) b.rowOf[it - b.rowids.begin()] = deleted ? -1 : -2;
  }
  if (type_ == RecordsetType::Table && onlyOurs && !orderChanged && keysetGeneration_ == before)
    keysetGeneration_ = now;
  if (bulkGeneration_ != 0) {
    if (!onlyOurs || bulkGeneration_ != before) {
      DropBulk();
    } else {
      bulkGeneration_ = now;
      const qint64 p = PositionOf(rowid);
      if (p >= 0 && keys_[p].seq < static_cast<qint64>(bulkStale_.size())) bulkStale_[keys_[p].seq] = 1;
    }
  }
}

void RecordsetImpl::DropBulk() {
  if (bulkGeneration_ == 0 && bulk_.rows() == 0) return;
  bulkGeneration_ = 0;
  bulk_ = RowStore();
  bulkStale_.clear();
  current_ = {};
}

void RecordsetImpl::InvalidateCache() {
  current_ = {};
  for (Block& b : blocks_) b.valid = false;
  DropBulk();
}

// ---------------------------------------------------------------- fields

void RecordsetImpl::CheckOpen() const {
  if (closed_ || !conn_->IsOpen()) vb::Raise(vb::err::DbObjectInvalid);
}

const FieldInfo& RecordsetImpl::FieldAt(int index) const {
  CheckOpen();
  if (index < 0 || index >= FieldCount()) vb::Raise(vb::err::ItemNotInCollection);
  return fields_[index].info;
}

int RecordsetImpl::FieldIndex(const QString& name) const {
  return byName_.value(UnquoteName(name).toLower(), -1);
}

int RecordsetImpl::FieldIndexOrRaise(const QString& name) const {
  CheckOpen();
  const int i = FieldIndex(name);
  if (i < 0) RaiseWithDetail(vb::err::ItemNotInCollection, name);
  return i;
}

std::optional<RowStore::Cell> RecordsetImpl::ReadCellSlow(int index, const QVariant** edited) {
  if (closed_ || index < 0 || index >= FieldCount()) FieldAt(index);  // raises
  if (mode_ != EditMode::None) {
    *edited = &buffer_[index];
    return std::nullopt;
  }
  qint64 row = 0;
  const RowStore* store = CurrentRowIn(&row);
  return store->At(row, index);
}

void RecordsetImpl::SetValue(int index, const QVariant& value) {
  const FieldInfo& info = FieldAt(index);
  if (mode_ == EditMode::None) vb::Raise(vb::err::DbUpdateWithoutEdit);
  if (!info.updatable) RaiseWithDetail(vb::err::DbFieldNotUpdatable, info.name);
  buffer_[index] = ConvertForField(value, fields_[index].type, info.name);
  dirty_[index] = 1;
}

// ---------------------------------------------------------------- moving

bool RecordsetImpl::Bof() {
  CheckOpen();
  return at_ == At::Bof || (at_ == At::Eof && Count() == 0);
}

bool RecordsetImpl::Eof() {
  CheckOpen();
  return at_ == At::Eof || (at_ == At::Bof && Count() == 0);
}

void RecordsetImpl::MoveFirst() {
  Refresh();
  forward_ = true;
  if (Count() == 0) vb::Raise(NoCurrentRecord);
  SetRow(0);
}

void RecordsetImpl::MoveLast() {
  Refresh();
  forward_ = false;
  const qint64 n = Count();
  if (n == 0) vb::Raise(NoCurrentRecord);
  SetRow(n - 1);
}

void RecordsetImpl::MoveNext() {
  Refresh();
  forward_ = true;
  const qint64 n = Count();
  qint64 p = 0;
  switch (at_) {
    case At::Eof: vb::Raise(NoCurrentRecord);
    case At::Bof:
      if (n == 0) vb::Raise(NoCurrentRecord);
      p = 0;
      break;
    case At::Row: p = pos_ + 1; break;
    case At::Deleted: p = pos_; break;
  }
  if (p >= n) GoEof();
  else SetRow(p);
}

void RecordsetImpl::MovePrevious() {
  Refresh();
  forward_ = false;
  const qint64 n = Count();
  qint64 p = 0;
  switch (at_) {
    case At::Bof: vb::Raise(NoCurrentRecord);
    case At::Eof:
      if (n == 0) vb::Raise(NoCurrentRecord);
      p = n - 1;
      break;
    case At::Row:
    case At::Deleted: p = pos_ - 1; break;
  }
  if (p < 0) GoBof();
  else SetRow(p);
}

void RecordsetImpl::Move(qint64 rows) {
  Refresh();
  const qint64 n = Count();
  if (rows == 0) {
    if (at_ == At::Deleted) vb::Raise(RecordDeleted);
    if (at_ != At::Row) vb::Raise(NoCurrentRecord);
    mode_ = EditMode::None;
    current_ = {};
    return;
  }
  qint64 base = 0;
  switch (at_) {
    case At::Bof:
      if (rows < 0) vb::Raise(NoCurrentRecord);
      base = -1;
      break;
    case At::Eof:
      if (rows > 0) vb::Raise(NoCurrentRecord);
      base = n;
      break;
    case At::Row: base = pos_; break;
    case At::Deleted: base = rows > 0 ? pos_ - 1 : pos_; break;
  }
  forward_ = rows > 0;
  const qint64 target = base + rows;
  if (target < 0) GoBof();
  else if (target >= n) GoEof();
  else SetRow(target);
}

qint64 RecordsetImpl::RecordCount() {
  CheckOpen();
  return Count();
}

qint64 RecordsetImpl::AbsolutePosition() {
  Refresh();
  return at_ == At::Row ? pos_ : -1;
}

void RecordsetImpl::SetAbsolutePosition(qint64 position) {
  Refresh();
  if (position < 0 || position >= Count()) vb::Raise(vb::err::DbInvalidArgument);
  SetRow(position);
}

Bookmark RecordsetImpl::GetBookmark() {
  CheckOpen();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  return EncodeBookmark(keyed_ ? rowid_ : pos_);
}

void RecordsetImpl::SetBookmark(const Bookmark& bookmark) {
  Refresh();
  qint64 v = 0;
  if (!DecodeBookmark(bookmark, &v)) vb::Raise(vb::err::DbInvalidBookmark);
  const qint64 p = keyed_ ? PositionOf(v) : (v >= 0 && v < Count() ? v : -1);
  if (p < 0) vb::Raise(vb::err::DbInvalidBookmark);
  SetRow(p);
  jumped_ = true;
}

Bookmark RecordsetImpl::LastModified() {
  CheckOpen();
  if (!lastModified_) vb::Raise(NoCurrentRecord);
  return EncodeBookmark(*lastModified_);
}

// ---------------------------------------------------------------- index and Seek

void RecordsetImpl::SetIndex(const QString& name) {
  CheckOpen();
  if (type_ != RecordsetType::Table) vb::Raise(vb::err::DbOperationNotSupported);
  mode_ = EditMode::None;
  indexName_.clear();
  indexColumns_.clear();
  indexExprs_.clear();
  if (!name.isEmpty()) {
    const std::vector<IndexInfo> indexes = ReadIndexes(*conn_, table_);
    auto found = std::find_if(indexes.begin(), indexes.end(), [&](const IndexInfo& i) {
      return i.name.compare(name, Qt::CaseInsensitive) == 0 ||
             (!i.sqliteName.isEmpty() && i.sqliteName.compare(name, Qt::CaseInsensitive) == 0);
    });
    if (found == indexes.end()) RaiseWithDetail(vb::err::DbNotAnIndex, name);
    const std::vector<ColumnInfo> columns = ReadColumns(*conn_, table_);
    indexName_ = found->name;
    indexColumns_ = found->columns;
    for (const IndexColumn& ic : indexColumns_) {
      auto col = std::find_if(columns.begin(), columns.end(),
                              [&](const ColumnInfo& c) { return c.name.compare(ic.name, Qt::CaseInsensitive) == 0; });
      const QString own = col == columns.end() || col->collation.isEmpty() ? QStringLiteral("BINARY") : col->collation;
      QString expr = QuoteName(ic.name);
      if (!ic.collation.isEmpty() && ic.collation.compare(own, Qt::CaseInsensitive) != 0)
        expr += QStringLiteral(" COLLATE ") + QuoteName(ic.collation);
      indexExprs_.push_back(expr);
    }
  }
  seekStatements_.clear();
  BuildKeysetSqlForIndex();
  RebuildKeyset();
  InvalidateCache();
  if (!keys_.empty()) SetRow(0);
  else GoBof();
}

void RecordsetImpl::Seek(const QString& comparison, const QVariantList& key) {
  CheckOpen();
  if (type_ != RecordsetType::Table) vb::Raise(vb::err::DbOperationNotSupported);
  if (indexColumns_.empty()) vb::Raise(vb::err::DbNoCurrentIndex);
  const int n = static_cast<int>(key.size());
  const QString op = comparison.trimmed();
  static const QStringList kOps = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                   QStringLiteral(">"), QStringLiteral(">=")};
  if (n < 1 || n > static_cast<int>(indexColumns_.size()) || !kOps.contains(op))
    vb::Raise(vb::err::DbInvalidArgument);
  mode_ = EditMode::None;
  const QString cacheKey = op + QString::number(n);
  auto it = seekStatements_.find(cacheKey);
  if (it == seekStatements_.end()) {
    const bool reverse = op.startsWith(u'<');
    const bool strict = op == u"<" || op == u">";
    QStringList where;
    auto equalUpTo = [&](int k, QStringList& terms) {
      for (int j = 0; j < k; ++j) terms << indexExprs_[j] + QStringLiteral(" IS ?") + QString::number(j + 1);
    };
    bool ascending = true;
    for (int j = 0; j < n; ++j) ascending = ascending && !indexColumns_[j].descending;
    QString condition;
    if (op == u"=") {
      equalUpTo(n, where);
      condition = where.join(QStringLiteral(" AND "));
    } else if (ascending) {
      QStringList exprs(indexExprs_.begin(), indexExprs_.begin() + n);
      condition = n == 1 ? exprs[0] + u' ' + op + QStringLiteral(" ?1")
                         : u'(' + exprs.join(QStringLiteral(", ")) + QStringLiteral(") ") + op + QStringLiteral(" (") +
                               Marks(1, n) + u')';
    } else {
      // Columns in descending order: "after" in the index is "less" for them.
      QStringList alternatives;
      for (int k = 0; k < n; ++k) {
        QStringList terms;
        equalUpTo(k, terms);
        const bool after = !reverse != indexColumns_[k].descending;
        terms << indexExprs_[k] + (after ? QStringLiteral(" > ?") : QStringLiteral(" < ?")) + QString::number(k + 1);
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
    for (size_t j = 0; j < indexColumns_.size(); ++j)
      order << indexExprs_[j] + (indexColumns_[j].descending != reverse ? QStringLiteral(" DESC") : QString());
    order << (reverse ? QStringLiteral("_rowid_ DESC") : QStringLiteral("_rowid_"));
    QStringList columns;
    for (const FieldMeta& f : fields_) columns << QuoteName(f.column);
    const QString sql = QStringLiteral("SELECT _rowid_, ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + QuoteName(table_) + QStringLiteral(" WHERE ") + condition +
                        QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
    it = seekStatements_.emplace(cacheKey, conn_->Prepare(sql)).first;
  }
  sqlite3_stmt* st = it->second.get();
  for (int i = 0; i < n; ++i) {
    const int field = FieldIndex(indexColumns_[i].name);
    BindValue(st, i + 1, key[i], field >= 0 && fields_[field].type.timeOnly);
  }
  if (conn_->Step(st, SqlOp::Read)) {
    ResetOnExit reset{st};
    at_ = At::Row;
    rowid_ = sqlite3_column_int64(st, 0);
    KeepRow(st, rowid_);  // the row found is read with it
    pos_ = kUnresolved;
    jumped_ = true;
    noMatch_ = false;
  } else {
    noMatch_ = true;
  }
}

// ---------------------------------------------------------------- Find

void RecordsetImpl::Find(FindKind kind, const QString& text, const QVariantList& values) {
  CheckOpen();
  if (type_ == RecordsetType::Table) vb::Raise(vb::err::DbOperationNotSupported);
  mode_ = EditMode::None;
  const Criterion criterion = Criterion::Parse(
      text, [this](const QString& name) { return FieldIndex(name); },
      [this](int i) { return fields_[i].info.type; }, static_cast<int>(values.size()));
  Refresh();
  const qint64 n = Count();
  qint64 lo = 0, hi = n - 1;
  const bool forward = kind == FindKind::First || kind == FindKind::Next;
  if (kind == FindKind::Next) {
    switch (at_) {
      case At::Bof: lo = 0; break;
      case At::Row: lo = pos_ + 1; break;
      case At::Deleted: lo = pos_; break;
      case At::Eof: lo = n; break;
    }
  } else if (kind == FindKind::Previous) {
    switch (at_) {
      case At::Eof: hi = n - 1; break;
      case At::Row:
      case At::Deleted: hi = pos_ - 1; break;
      case At::Bof: hi = -1; break;
    }
  }
  qint64 found = -1;
  if (lo <= hi)
    found = keyed_ ? FindBySql(criterion, values, lo, hi, forward) : FindByScan(criterion, values, lo, hi, forward);
  noMatch_ = found < 0;
  if (!noMatch_) {
    SetRow(found);
    jumped_ = true;
  }
}

qint64 RecordsetImpl::FindBySql(const Criterion& criterion, const QVariantList& values, qint64 lo, qint64 hi,
                                bool forward) {
  QVariantList bound;
  const QString where = criterion.ToSql([this](int f) { return QuoteName(fields_[f].column); }, values, bound);
  const QString sql = QStringLiteral("SELECT _rowid_ FROM ") + QuoteName(table_) + QStringLiteral(" WHERE ") + where;
  if (sql != findSql_ || !findStatement_) {
    findStatement_ = conn_->Prepare(sql);
    findSql_ = sql;
  }
  sqlite3_stmt* st = findStatement_.get();
  conn_->Bind(st, bound);
  qint64 best = -1;
  while (conn_->Step(st, SqlOp::Read)) {
    const qint64 p = PositionOf(sqlite3_column_int64(st, 0));
    if (p < lo || p > hi) continue;
    if (best < 0 || (forward ? p < best : p > best)) best = p;
  }
  return best;
}

qint64 RecordsetImpl::FindByScan(const Criterion& criterion, const QVariantList& values, qint64 lo, qint64 hi,
                                 bool forward) {
  for (qint64 p = forward ? lo : hi; forward ? p <= hi : p >= lo; p += forward ? 1 : -1) {
    if (criterion.Matches([&](int f) { return snap_.Value(p, f); }, values)) return p;
  }
  return -1;
}

// ---------------------------------------------------------------- changes

void RecordsetImpl::AddNew() {
  CheckOpen();
  if (!updatable_) vb::Raise(vb::err::DbReadOnly);
  buffer_.assign(fields_.size(), vb::Null());
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[i].defaultValue.isValid()) buffer_[i] = fields_[i].defaultValue;
  dirty_.assign(fields_.size(), 0);
  mode_ = EditMode::AddNew;
}

void RecordsetImpl::Edit() {
  CheckOpen();
  if (!updatable_) vb::Raise(vb::err::DbReadOnly);
  Refresh();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  auto fresh = ReadFresh(rowid_);
  if (!fresh) {
    ForgetRow(rowid_);
    vb::Raise(RecordDeleted);
  }
  buffer_ = std::move(*fresh);
  dirty_.assign(fields_.size(), 0);
  editRowid_ = rowid_;
  mode_ = EditMode::Edit;
}

QStringList RecordsetImpl::ParentKeyColumns() {
  if (!parentKeyColumns_) {
    QStringList columns;
    for (const ForeignKeyInfo& fk : ReadForeignKeys(*conn_))
      if (fk.parent.compare(table_, Qt::CaseInsensitive) == 0) columns << fk.parentColumns;
    parentKeyColumns_ = columns;
  }
  return *parentKeyColumns_;
}

void RecordsetImpl::Update() {
  CheckOpen();
  if (mode_ == EditMode::None) vb::Raise(vb::err::DbUpdateWithoutEdit);
  QStringList columns;
  QVariantList values;
  bool parentKey = false, orderChanged = false;
  std::optional<qint64> newRowid;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!dirty_[i]) continue;
    const FieldMeta& f = fields_[i];
    columns << QuoteName(f.column);
    const QVariant& v = buffer_[i];
    values << (f.type.timeOnly && v.metaType() == QMetaType::fromType<vb::Date>()
                   ? QVariant(DateStorageText(v.value<vb::Date>(), true))
                   : v);
    if (mode_ == EditMode::Edit) {
      parentKey = parentKey || ParentKeyColumns().contains(f.column, Qt::CaseInsensitive);
      for (const IndexColumn& ic : indexColumns_)
        orderChanged = orderChanged || ic.name.compare(f.column, Qt::CaseInsensitive) == 0;
      if (f.rowidAlias && !vb::IsNull(v) && v.toLongLong() != editRowid_) newRowid = v.toLongLong();
    }
  }
  sqlite3* db = conn_->db();
  const quint64 before = conn_->Generation();
  if (mode_ == EditMode::AddNew) {
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO ") + QuoteName(table_) + QStringLiteral(" DEFAULT VALUES")
                            : QStringLiteral("INSERT INTO ") + QuoteName(table_) + QStringLiteral(" (") +
                                  columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                  Marks(1, static_cast<int>(columns.size())) + u')';
    Statement st = conn_->Prepare(sql, SqlOp::Insert);
    conn_->Bind(st.get(), values);
    conn_->Step(st.get(), SqlOp::Insert);
    const qint64 added = sqlite3_last_insert_rowid(db);
    conn_->NoteWrite();
    if (type_ == RecordsetType::Dynaset) {
      if (!keys_.empty() && added <= keys_.back().rowid) keysAscending_ = false;
      keys_.push_back({added, nextSeq_++});
      if (seqBuilt_) seqOf_.emplace(added, keys_.back().seq);
    }
    lastModified_ = added;
    AdoptOwnWrite(before, added, false, true);
  } else if (!columns.isEmpty()) {
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i) sets << columns[i] + QStringLiteral(" = ?") + QString::number(i + 1);
    values << editRowid_;
    const QString sql = QStringLiteral("UPDATE ") + QuoteName(table_) + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE _rowid_ = ?") +
                        QString::number(values.size());
    const SqlOp op = parentKey ? SqlOp::UpdateParentKey : SqlOp::Update;
    Statement st = conn_->Prepare(sql, op);
    conn_->Bind(st.get(), values);
    conn_->Step(st.get(), op);
    if (sqlite3_changes64(db) == 0) {
      mode_ = EditMode::None;
      ForgetRow(editRowid_);
      vb::Raise(RecordDeleted);
    }
    conn_->NoteWrite();
    qint64 rowid = editRowid_;
    if (newRowid) {
      // The key that is the row id changed: the keyset follows it.
      const qint64 p = PositionOf(editRowid_);
      if (p >= 0) {
        if (seqBuilt_) {
          seqOf_.erase(editRowid_);
          seqOf_.emplace(*newRowid, keys_[p].seq);
        }
        keys_[p].rowid = *newRowid;
        keysAscending_ = keysAscending_ && (p == 0 || keys_[p - 1].rowid < *newRowid) &&
                         (p + 1 == static_cast<qint64>(keys_.size()) || *newRowid < keys_[p + 1].rowid);
      }
      if (rowid_ == editRowid_) rowid_ = *newRowid;
      rowid = *newRowid;
      InvalidateCache();
    } else {
      AdoptOwnWrite(before, rowid, false, orderChanged);
    }
    lastModified_ = rowid;
  } else {
    lastModified_ = editRowid_;
  }
  mode_ = EditMode::None;
  buffer_.clear();
  dirty_.clear();
}

void RecordsetImpl::CancelUpdate() {
  CheckOpen();
  if (mode_ == EditMode::None) vb::Raise(vb::err::DbUpdateWithoutEdit);
  mode_ = EditMode::None;
  buffer_.clear();
  dirty_.clear();
}

void RecordsetImpl::Delete() {
  CheckOpen();
  if (!updatable_) vb::Raise(vb::err::DbReadOnly);
  mode_ = EditMode::None;
  Refresh();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  const quint64 before = conn_->Generation();
  Statement st =
      conn_->Prepare(QStringLiteral("DELETE FROM ") + QuoteName(table_) + QStringLiteral(" WHERE _rowid_ = ?1"),
                     SqlOp::Delete);
  sqlite3_bind_int64(st.get(), 1, rowid_);
  conn_->Step(st.get(), SqlOp::Delete);
  if (sqlite3_changes64(conn_->db()) == 0) {
    ForgetRow(rowid_);
    vb::Raise(RecordDeleted);
  }
  conn_->NoteWrite();
  const qint64 gone = rowid_;
  keys_.erase(keys_.begin() + pos_);
  if (seqBuilt_) seqOf_.erase(gone);
  at_ = At::Deleted;  // pos_ now indexes the row that followed
  AdoptOwnWrite(before, gone, true, false);
}

void RecordsetImpl::Requery() {
  CheckOpen();
  mode_ = EditMode::None;
  InvalidateCache();
  if (keyed_) {
    RebuildKeyset();
  } else {
    Statement st = conn_->Prepare(sql_);
    conn_->Bind(st.get(), params_);
    LoadSnapshot(st.get());
  }
  GoBof();
  if (Count() > 0) SetRow(0);
}

void RecordsetImpl::Close() {
  if (closed_) return;
  Invalidate();
  conn_->Unregister(this);
}

void RecordsetImpl::Invalidate() {
  closed_ = true;
  oneRow_ = Statement();
  rangeRows_ = Statement();
  listRows_ = Statement();
  findStatement_ = Statement();
  seekStatements_.clear();
  snap_ = RowStore();
  DropBulk();
  keys_.clear();
  seqOf_.clear();
  for (Block& b : blocks_) b = Block();
  current_ = {};
  buffer_.clear();
  mode_ = EditMode::None;
}

// ---------------------------------------------------------------- handles

void Recordset::RaiseNothing() { vb::Raise(vb::err::ObjectVariableNotSet); }

RecordsetType Recordset::Type() const {
  impl().CheckOpen();
  return impl().type();
}
bool Recordset::Updatable() const {
  impl().CheckOpen();
  return impl().updatable();
}
int Recordset::FieldCount() const {
  impl().CheckOpen();
  return impl().FieldCount();
}
const FieldInfo& Recordset::FieldAt(int index) const { return impl().FieldAt(index); }
int Recordset::FieldIndex(const QString& name) const {
  impl().CheckOpen();
  return impl().FieldIndex(name);
}
Field Recordset::Fields(int index) const {
  impl().FieldAt(index);
  return Field(d_, index);
}
Field Recordset::Fields(const QString& name) const { return Field(d_, impl().FieldIndexOrRaise(name)); }
QVariant Recordset::Value(int index) const { return impl().Value(index); }
QVariant Recordset::Value(const QString& name) const { return impl().Value(impl().FieldIndexOrRaise(name)); }
void Recordset::SetValue(int index, const QVariant& value) { impl().SetValue(index, value); }
void Recordset::SetValue(const QString& name, const QVariant& value) {
  impl().SetValue(impl().FieldIndexOrRaise(name), value);
}
bool Recordset::Bof() const { return impl().Bof(); }
bool Recordset::Eof() const { return impl().Eof(); }
void Recordset::MoveFirst() { impl().MoveFirst(); }
void Recordset::MoveLast() { impl().MoveLast(); }
void Recordset::MoveNext() { impl().MoveNext(); }
void Recordset::MovePrevious() { impl().MovePrevious(); }
void Recordset::Move(qint64 rows) { impl().Move(rows); }
qint64 Recordset::RecordCount() const { return impl().RecordCount(); }
qint64 Recordset::AbsolutePosition() const { return impl().AbsolutePosition(); }
void Recordset::SetAbsolutePosition(qint64 position) { impl().SetAbsolutePosition(position); }
Bookmark Recordset::GetBookmark() const { return impl().GetBookmark(); }
void Recordset::SetBookmark(const Bookmark& bookmark) { impl().SetBookmark(bookmark); }
Bookmark Recordset::LastModified() const { return impl().LastModified(); }
QString Recordset::Index() const {
  impl().CheckOpen();
  return impl().Index();
}
void Recordset::SetIndex(const QString& name) { impl().SetIndex(name); }
void Recordset::Seek(const QString& comparison, const QVariantList& key) { impl().Seek(comparison, key); }
void Recordset::FindFirst(const QString& c, const QVariantList& v) { impl().Find(RecordsetImpl::FindKind::First, c, v); }
void Recordset::FindLast(const QString& c, const QVariantList& v) { impl().Find(RecordsetImpl::FindKind::Last, c, v); }
void Recordset::FindNext(const QString& c, const QVariantList& v) { impl().Find(RecordsetImpl::FindKind::Next, c, v); }
void Recordset::FindPrevious(const QString& c, const QVariantList& v) {
  impl().Find(RecordsetImpl::FindKind::Previous, c, v);
}
bool Recordset::NoMatch() const {
  impl().CheckOpen();
  return impl().NoMatch();
}
EditMode Recordset::GetEditMode() const {
  impl().CheckOpen();
  return impl().editMode();
}
void Recordset::AddNew() { impl().AddNew(); }
void Recordset::Edit() { impl().Edit(); }
void Recordset::Update() { impl().Update(); }
void Recordset::CancelUpdate() { impl().CancelUpdate(); }
void Recordset::Delete() { impl().Delete(); }
void Recordset::Requery() { impl().Requery(); }
void Recordset::Close() { impl().Close(); }

// Typed reads: a cell of the kind asked for is read as it is; anything else
// goes through the value's conversion (Null as the type's default).
namespace {

struct IntRead {
  using T = qint32;
  static bool Cell(const RowStore::Cell& c, T* v) {
    if (c.kind() != RowStore::kInt) return false;
    const qint64 i = c.whole();
    *v = static_cast<T>(i);
    return i == *v;
  }
  static T Convert(const QVariant& v) { return vb::CLng(v); }
};

struct Int64Read {
  using T = qint64;
  static bool Cell(const RowStore::Cell& c, T* v) {
    if (c.kind() != RowStore::kInt) return false;
    *v = c.whole();
    return true;
  }
  static T Convert(const QVariant& v) {
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::LongLong: return v.toLongLong();
      default: break;
    }
    const double d = vb::RoundHalfEven(vb::CDbl(v));
    if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) vb::Raise(vb::err::Overflow);
    return static_cast<T>(d);
  }
};

struct DoubleRead {
  using T = double;
  static bool Cell(const RowStore::Cell& c, T* v) {
    switch (c.kind()) {
      case RowStore::kDouble: *v = c.number(); return true;
      case RowStore::kInt: *v = static_cast<double>(c.whole()); return true;
      default: return false;
    }
  }
  static T Convert(const QVariant& v) { return vb::CDbl(v); }
};

struct BoolRead {
  using T = bool;
  static bool Cell(const RowStore::Cell& c, T* v) {
    switch (c.kind()) {
      case RowStore::kTrue: *v = true; return true;
      case RowStore::kFalse: *v = false; return true;
      case RowStore::kInt: *v = c.whole() != 0; return true;
      default: return false;
    }
  }
  static T Convert(const QVariant& v) { return vb::CBool(v); }
};

struct TextRead {
  using T = QString;
  static bool Cell(const RowStore::Cell& c, T* v) {
    if (c.kind() != RowStore::kText) return false;
    const auto [p, n] = c.bytes();
    *v = QString::fromUtf8(p, n);
    return true;
  }
  static T Convert(const QVariant& v) { return vb::CStr(v); }
};

struct DateRead {
  using T = vb::Date;
  static bool Cell(const RowStore::Cell& c, T* v) {
    if (c.kind() != RowStore::kDate) return false;
    *v = vb::Date(c.number());
    return true;
  }
  static T Convert(const QVariant& v) { return vb::CDate(v); }
};

bool IsNullCell(RecordsetImpl& rs, int index) {
  const QVariant* edited = nullptr;
  const std::optional<RowStore::Cell> cell = rs.ReadCell(index, &edited);
  return cell ? cell->kind() == RowStore::kNull : vb::IsNull(*edited);
}

// A Null reads as the type's default value (T()).
template <typename Read>
typename Read::T ReadTyped(RecordsetImpl& rs, int index) {
  using T = typename Read::T;
  const QVariant* edited = nullptr;
  const std::optional<RowStore::Cell> cell = rs.ReadCell(index, &edited);
  if (!cell) return vb::IsNull(*edited) ? T() : Read::Convert(*edited);
  if (cell->kind() == RowStore::kNull) return T();
  T v;
  if (Read::Cell(*cell, &v)) return v;
  return Read::Convert(cell->Value());
}

}  // namespace

bool Recordset::IsNullValue(int index) const { return IsNullCell(impl(), index); }
qint32 Recordset::IntValue(int index) const { return ReadTyped<IntRead>(impl(), index); }
qint64 Recordset::Int64Value(int index) const { return ReadTyped<Int64Read>(impl(), index); }
double Recordset::DoubleValue(int index) const { return ReadTyped<DoubleRead>(impl(), index); }
bool Recordset::BoolValue(int index) const { return ReadTyped<BoolRead>(impl(), index); }
QString Recordset::TextValue(int index) const { return ReadTyped<TextRead>(impl(), index); }
vb::Date Recordset::DateValue(int index) const { return ReadTyped<DateRead>(impl(), index); }

QVariant Field::Value() const { return rs_->Value(index_); }
void Field::SetValue(const QVariant& value) { rs_->SetValue(index_, value); }
bool Field::IsNull() const { return IsNullCell(*rs_, index_); }
const FieldInfo& Field::Info() const { return rs_->FieldAt(index_); }

}  // namespace dao
