/*
 * Keeps a result set: a keyset of row ids (or a snapshot of whole rows), a current position, an
 * edit buffer, and the handles a program uses them through. A read settles the position, then
 * takes the row from the held rows or from a cached block, which the cursor fills when the row is
 * missing or marked to be read again. A generation counter shared with the engine tells that data
 * changed: CatchUp then marks rows or the keyset stale, and the reading comes later. Moves refresh
 * first and set the position after. Writes go from the buffer through the cursor, and the keyset
 * and the marks follow them.
 */
#include "common/dao/recordset.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <utility>

#include "common/dao/database.h"
#include "common/dao/engine.h"
#include "common/dao/network_wait.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"

namespace dao {

// An invalid variant counts as Null, and Null equals Null here, unlike in SQL. Values of one type
// compare directly; values of two types are equal only when both are numbers of the same size, so
// Int 3 equals Double 3.0, but the text 3 does not equal Int 3. Update relies on this to tell a
// field given another value from one given the same value again.
bool SameValue(const QVariant& a, const QVariant& b) {
  const bool aNull = vb::IsNull(a) || !a.isValid(), bNull = vb::IsNull(b) || !b.isValid();
  if (aNull || bNull) return aNull == bNull;
  if (a.metaType() == b.metaType()) return a == b;
  const auto number = [](const QVariant& v) {
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Double: return true;
      default: return false;
    }
  };
  return number(a) && number(b) && a.toDouble() == b.toDouble();
}

namespace {

using vb::err::NoCurrentRecord;
using vb::err::RecordDeleted;

// A bookmark is the eight raw bytes of the number in the machine's own order, so it is good within
// a running program and not as a portable format.
Bookmark EncodeBookmark(qint64 v) { return QByteArray(reinterpret_cast<const char*>(&v), sizeof v); }

// Only the length can be checked here; whether the number still names a row is for the caller to
// find out. The bytes are copied out because a byte array need not be aligned for a qint64.
bool DecodeBookmark(const Bookmark& b, qint64* v) {
  if (b.size() != sizeof(qint64)) return false;
  std::memcpy(v, b.constData(), sizeof(qint64));
  return true;
}

// The row ids, with their positions, of the positions from `position` on
// in the direction of travel (one alone after a jump) that `accept` takes,
// up to `most`, in the order of the row ids.
template <typename Accept>
std::vector<std::pair<qint64, qint64>> Ahead(const std::vector<qint64>& rowids, qint64 position, bool forward,
                                             bool alone, int most, Accept accept) {
  // With row ids {40, 10, 30}, position 0, forward and at most 2, the walk takes 40 and 10 and the
  // result is (10, 1), (40, 0): chosen by position, then sorted by row id. The callers search the
  // result by halves on the row id, so the sort is part of the contract.
  std::vector<std::pair<qint64, qint64>> out;  // row id, position
  const qint64 n = static_cast<qint64>(rowids.size());
  const int limit = alone ? 1 : most;
  // The walk also ends after looking at four times as many positions as may be taken. Without that
  // bound, a keyset where few rows are accepted would be scanned to its end for each read.
  for (qint64 p = position, looked = 0; p >= 0 && p < n && static_cast<int>(out.size()) < limit && looked < 4 * most;
       p += forward ? 1 : -1, ++looked) {
    if (accept(p)) out.emplace_back(rowids[static_cast<size_t>(p)], p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// ---------------------------------------------------------------- opening

RecordsetImpl::RecordsetImpl(std::shared_ptr<Engine> engine, RecordsetType type, const QString& source,
                             const QVariantList& params, bool readOnly)
    : engine_(std::move(engine)),
      generation_(&engine_->GenerationCounter()),
      type_(type),
      readOnly_(readOnly || engine_->ReadOnly()),
      large_(LargeRead::Active()),
      params_(params) {
  engine_->CheckOpen();  // 3420 on a closed database
  cursor_ = engine_->MakeCursor(*this);
  const bool isSql = IsSqlStatement(source);
  // A source that is a statement opens as a dynaset and a bare name as a table. Both have to be
  // settled before the next test, which refuses a statement for a table result set.
  if (type_ == RecordsetType::Default) type_ = isSql ? RecordsetType::Dynaset : RecordsetType::Table;
  if (type_ == RecordsetType::Table) {
    if (isSql) vb::Raise(vb::err::DbInvalidOperation);
    cursor_->OpenTable(source);
  } else {
    // A bare name opened as something other than a table becomes a query over all its columns. It
    // is unquoted before it is quoted, so that a name that came with its quotes does not get them
    // twice.
    cursor_->OpenQuery(isSql ? source : QStringLiteral("SELECT * FROM ") + QuoteName(UnquoteName(source)));
  }
  // Registered once the source has opened: a constructor that raises runs no destructor, so a
  // failed open above leaves no registration behind.
  engine_->Register(this);
  // A result set with rows starts on its first one; an empty one starts before the first, where
  // Bof and Eof both answer true.
  if (Count() > 0) SetRow(0);
  else GoBof();
  SetFast();
}

namespace {

// A static inside the function is made at its first use, so a handler can be set while other
// static objects are still being made.
DamagedValueHandler& DamagedHandler() {
  static DamagedValueHandler handler;
  return handler;
}

// The field the last Recordset::Value of this thread read.
struct LastRead {
  const RecordsetImpl* rs = nullptr;
  int index = -1;
};
// One per thread, so that reads on two threads do not overwrite each other's note. The pointer
// owns nothing: the destructor of the result set clears it when it names the object going away.
thread_local LastRead lastRead;

}  // namespace

// Gives back the handler that was set before, so that a caller can put it back when it is done.
DamagedValueHandler SetDamagedValueHandler(DamagedValueHandler handler) {
  return std::exchange(DamagedHandler(), std::move(handler));
}

// For code that finds out only after the read that a value makes no sense: the field is taken from
// the note of the last read on this thread. When that note names no field, the report goes out
// with empty table and field names and the value's text alone.
void ReportLastValueDamaged(const QVariant& value) {
  if (!DamagedHandler()) return;
  if (lastRead.rs && lastRead.index >= 0 && lastRead.index < lastRead.rs->FieldCount())
    lastRead.rs->Damaged(lastRead.index, value.toString());
  else
    DamagedHandler()({QString(), QString(), value.toString()});
}

// The field is reported under its name in the source table, not under an alias the query gave it.
// A column without a source table is reported under the result set's own table, and one without a
// source field under its result name.
void RecordsetImpl::Damaged(int index, const QString& stored) const {
  if (!DamagedHandler()) return;
  const FieldInfo& info = fields_[static_cast<size_t>(index)].info;
  DamagedValue damaged;
  damaged.table = info.sourceTable.isEmpty() ? table_ : info.sourceTable;
  damaged.field = info.sourceField.isEmpty() ? info.name : info.sourceField;
  damaged.stored = stored;
  DamagedHandler()(damaged);
}

// The stored text comes from the cell only when the cell is of the damaged kind. A null pointer,
// as an edit passes, or a cell of another kind is reported with empty text.
void RecordsetImpl::Damaged(int index, const RowStore::Cell* cell) const {
  if (!DamagedHandler()) return;
  QString stored;
  if (cell && cell->kind() == RowStore::kDamaged) {
    const auto [p, n] = cell->bytes();
    stored = QString::fromUtf8(p, n);
  }
  Damaged(index, stored);
}

// Close has unregistered the result set already and set closed_, so the engine is told here only
// when nobody closed it.
RecordsetImpl::~RecordsetImpl() {
  if (lastRead.rs == this) lastRead = {};
  if (!closed_) engine_->Unregister(this);
}

// Describes a field that comes straight from a column of table_. A column the database numbers by
// itself is not updatable, and neither is any field of a read-only result set; SetValue refuses
// such fields.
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
    // A default that does not convert to the column's type is kept as it was declared, so that one
    // odd default does not keep the whole table from opening.
    try {
      f.defaultValue = ConvertForField(col.defaultValue, col.type, name);
    } catch (const vb::RuntimeError&) {
      f.defaultValue = col.defaultValue;
    }
  }
  return f;
}

// Fills the lookups that FieldIndex uses, and has to run again whenever the fields change. Of two
// columns whose names differ only in case, the first keeps the name and the second is reached by
// its index. A column Nombre of table Clientes is also found as clientes.nombre, unless an earlier
// entry took that key.
void RecordsetImpl::IndexFields() {
  types_.clear();
  byName_.clear();
  byExactName_.clear();
  fieldCount_ = FieldCount();
  for (int i = 0; i < FieldCount(); ++i) {
    const FieldMeta& f = fields_[i];
    types_.push_back(f.type);
    const QString key = f.info.name.toLower();
    if (!byName_.contains(key)) {
      byName_.insert(key, i);
      // The exact lookup is asked before any quotes are taken off, so a name that unquoting would
      // alter is left out of it and goes by the slower way.
      if (UnquoteName(f.info.name) == f.info.name) byExactName_.insert(f.info.name, i);
    }
    if (!f.info.sourceTable.isEmpty()) {
      const QString qualified = (f.info.sourceTable + u'.' + f.info.sourceField).toLower();
      if (!byName_.contains(qualified)) byName_.insert(qualified, i);
    }
  }
}

// ---------------------------------------------------------------- keyset

void RecordsetImpl::RebuildKeyset() {
  // Loaded before the rows are read. A change that lands during the read then leaves seen_ behind
  // the counter, and the next CatchUp asks about it; loaded afterwards, the change would be taken
  // as seen.
  const quint64 generation = generation_->load(std::memory_order_acquire);
  const QVariantList& values = type_ == RecordsetType::Table ? QVariantList() : params_;
  rowids_.clear();
  seqs_.clear();
  seqOf_.clear();
  seqBuilt_ = false;
  // PositionOf searches by halves while this is set, so it has to be cleared as soon as a row id
  // is not greater than the one before it.
  keysAscending_ = true;
  DropFindIndexes();
  // A keyset that reads whole rows holds them, as far as the cursor keeps them.
  const bool holds = keysetRowidColumn_ > 0;
  held_.Reset(types_);
  heldRow_.clear();
  changed_.clear();
  current_ = {};
  // The keyset is read whether or not whole rows come with it; the second operand only decides if
  // the rows count as held.
  const bool keeping = cursor_->ReadKeyset(values, holds) && holds;
  nextSeq_ = static_cast<qint64>(rowids_.size());
  holding_ = keeping;
  if (holds) {
    // Rows arrive in the order of the keys, so the held rows match the first keys one to one. With
    // 5000 keys and 2000 rows held, entries 0 to 1999 hold their own number and the other 3000
    // stay kUnheld, to be read through the blocks.
    heldRow_.assign(static_cast<size_t>(nextSeq_), kUnheld);
    for (qint64 i = 0; i < held_.rows(); ++i) heldRow_[static_cast<size_t>(i)] = static_cast<qint32>(i);
  }
  cursor_->KeysetRead();
  seen_ = generation;
  keysetStale_ = false;
  // The current row may have moved, so its position is looked up again by its row id, and only
  // when wanted. A deleted position has no row id to look for and is just kept in range; it may
  // equal the count, which means past the last row.
  if (at_ == At::Row) pos_ = kUnresolved;
  else if (at_ == At::Deleted) pos_ = std::clamp<qint64>(pos_, 0, static_cast<qint64>(rowids_.size()));
}

// The changes of the file since the rows were read: the rows of this
// table that changed are read again when next wanted; everything when it
// cannot be told which.
void RecordsetImpl::CatchUp() {
  // A snapshot does not follow changes, so there is nothing to catch up with.
  if (!keyed_) return;
  const quint64 now = generation_->load(std::memory_order_acquire);
  if (now == seen_) return;
  std::vector<RowChange> rows;
  bool whole = false;
  const bool known = engine_->ChangesSince(seen_, tableId_, &rows, &whole);
  // The value loaded before asking is stored, not the counter as it is now. A change made in
  // between may be told twice, which costs one more read, but it is not lost.
  seen_ = now;
  if (!known || whole) {
    StaleAll();
    return;
  }
  if (rows.empty()) {
    // The cached row is still right, so only its generation moves on; otherwise a write to any
    // other table would make the current row be looked up again.
    if (current_.store) current_.generation = now;  // nothing of this table changed
    return;
  }
  for (const RowChange& r : rows) {
    // Even a deleted row is only marked to be read again: the read that finds nothing marks it as
    // gone. A dynaset keeps its keys, so the place of the deleted row stays.
    StaleRow(r.rowid, false);
    // A table result set shows the table as it is: its keyset follows rows
    // added or deleted, and rows whose place in the index may have moved.
    if (type_ == RecordsetType::Table && (r.op != SQLITE_UPDATE || !indexColumns_.empty())) keysetStale_ = true;
  }
}

void RecordsetImpl::EnsureKeyset() {
  if (keysetStale_) RebuildKeyset();
}

// Run before a move or a write, and the order matters: the engine looks for changes made
// elsewhere, the marks are set, the keyset is taken again if stale, and the position is found in
// that keyset. While KnownChangesOnly is held the first step is skipped, and only changes already
// known are followed.
void RecordsetImpl::Refresh() {
  CheckOpen();
  if (!keyed_) return;
  if (!Database::KnownChangesOnly::Held()) engine_->PollChanges();
  CatchUp();
  EnsureKeyset();
  ResolvePosition();
}

// Finishes what RebuildKeyset put off. When the row id is no longer in the keyset, the position
// becomes a deleted one at 0, so that MoveNext goes to the first row and MovePrevious to before
// it.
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

// Sequence numbers name rows and do not shift when one is deleted. While seqs_ is empty nothing
// was deleted and the number is the position. After the second of four rows goes, seqs_ is {0, 2,
// 3}: number 2 is found at position 1, and number 1 gives -1.
qint64 RecordsetImpl::PositionOfSeq(qint64 seq) const {
  if (seqs_.empty()) return seq >= 0 && seq < static_cast<qint64>(rowids_.size()) ? seq : -1;
  auto it = std::lower_bound(seqs_.begin(), seqs_.end(), seq);
  return it != seqs_.end() && *it == seq ? it - seqs_.begin() : -1;
}

// Gives -1 for a row id not in the keyset. Keys in rising order are searched by halves; for others
// a map is built at the first call. The map leads to the sequence number rather than the position,
// so that a deletion erases one entry instead of renumbering all that follow.
qint64 RecordsetImpl::PositionOf(qint64 rowid) {
  if (keysAscending_) {
    auto it = std::lower_bound(rowids_.begin(), rowids_.end(), rowid);
    return it != rowids_.end() && *it == rowid ? it - rowids_.begin() : -1;
  }
  if (!seqBuilt_) {
    seqOf_.clear();
    seqOf_.reserve(rowids_.size());
    for (size_t p = 0; p < rowids_.size(); ++p) seqOf_.emplace(rowids_[p], SeqAt(static_cast<qint64>(p)));
    seqBuilt_ = true;
  }
  const auto found = seqOf_.find(rowid);
  return found == seqOf_.end() ? -1 : PositionOfSeq(found->second);
}

// Counting may take the keyset again, which leaves pos_ unresolved; a caller that needs the
// position afterwards calls Refresh first.
qint64 RecordsetImpl::Count() {
  if (!keyed_) return snap_.rows();
  CatchUp();
  EnsureKeyset();
  return static_cast<qint64>(rowids_.size());
}

// The position has to be within the rows; it is not checked here. Values given in an edit that was
// not saved are dropped without a word. The jump mark is cleared, so SetBookmark sets it after
// this call.
void RecordsetImpl::SetRow(qint64 position) {
  mode_ = EditMode::None;
  at_ = At::Row;
  pos_ = position;
  rowid_ = keyed_ ? rowids_[static_cast<size_t>(position)] : 0;
  if (!keyed_) snapRow_ = snap_.Row(position);
  jumped_ = false;
  SetFast();
}

void RecordsetImpl::GoBof() {
  mode_ = EditMode::None;
  at_ = At::Bof;
  pos_ = -1;
  SetFast();
}

void RecordsetImpl::GoEof() {
  mode_ = EditMode::None;
  at_ = At::Eof;
  pos_ = -1;
  SetFast();
}

// ---------------------------------------------------------------- rows

const RowStore* RecordsetImpl::CurrentRowIn(qint64* row) {
  // Finds the store and the row in it for the current position, or raises: one error for a row
  // that was deleted, another for being before the first or after the last.
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  if (!keyed_) {
    *row = pos_;
    return &snap_;
  }
  CatchUp();
  const quint64 generation = generation_->load(std::memory_order_acquire);
  // The last row found is good as long as the counter has not moved and the row is the same, so
  // reading several fields of one row searches once.
  if (current_.store && current_.generation == generation && current_.rowid == rowid_) {
    *row = current_.row;
    return current_.store;
  }
  EnsureKeyset();
  ResolvePosition();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  const RowStore* store = RowAt(pos_, forward_, jumped_, row);
  // The row was in the keyset but is no longer stored. The position stays on it, so a loop that
  // handles the error can still move on from there.
  if (!store) vb::Raise(RecordDeleted);
  current_ = {store, *row, generation, rowid_, store->Row(*row)};
  return store;
}

// Three ways to a row: a snapshot has it at its position; a held row is found by its sequence
// number; any other comes from a block. A null result means that the row is gone.
const RowStore* RecordsetImpl::RowAt(qint64 position, bool forward, bool alone, qint64* row) {
  if (!keyed_) {
    *row = position;
    return &snap_;
  }
  const qint64 rowid = rowids_[static_cast<size_t>(position)];
  if (!heldRow_.empty()) {
    const size_t seq = static_cast<size_t>(SeqAt(position));
    // This reads the row asked for and others in the same direction that wait to be read, so the
    // mark has to be looked at again afterwards.
    if (heldRow_[seq] == kToRead) FillHeld(position, forward);
    const qint32 h = heldRow_[seq];
    if (h >= 0) {
      *row = h;
      return &held_;
    }
    if (h == kGone) return nullptr;
  }
  const RowStore* store = nullptr;
  if (!BlockRow(rowid, &store, row)) {
    FetchBlock(position, forward, alone);
    BlockRow(rowid, &store, row);
  }
  return store;
}

// Whether a cached block holds the row; *store is null when it is gone.
bool RecordsetImpl::BlockRow(qint64 rowid, const RowStore** store, qint64* row) {
  // Finds the block by halves, which needs the row ids of each block sorted and without repeats,
  // as FetchBlock leaves them. A hit also renews the block's use, which keeps it from being the
  // next one emptied. A row marked stale is read again alone, not with its whole block.
  for (Block& b : blocks_) {
    if (!b.valid) continue;
    auto it = std::lower_bound(b.rowids.begin(), b.rowids.end(), rowid);
    if (it == b.rowids.end() || *it != rowid) continue;
    const size_t i = it - b.rowids.begin();
    b.used = ++useClock_;
    if (b.rowOf[i] == kToRead) ReadAgain(b, i);
    *store = b.rowOf[i] >= 0 ? &b.store : nullptr;
    *row = b.rowOf[i];
    return true;
  }
  return false;
}

// Reads the held rows to be read from `position` on into the held rows: a
// run of them after a jump too, since every one of them was held and is
// wanted again (rows read one by one would cost a round trip each, which a
// walk by bookmarks after every row went stale pays for every row).
void RecordsetImpl::FillHeld(qint64 position, bool forward) {
  ReadHeld(Ahead(rowids_, position, forward, false, kBlockRows,
                 [&](qint64 p) { return heldRow_[static_cast<size_t>(SeqAt(p))] == kToRead; }));
}

// Reads the given rows again at once and gives their positions in the order asked. All or nothing:
// false when the rows are not held, when one is not in the keyset or was not held, or when one
// turns out to be gone. The positions may then be filled in part and are not to be used.
bool RecordsetImpl::ReadRowsAgain(const std::vector<qint64>& rowids, std::vector<qint64>* positions) {
  positions->clear();
  Refresh();
  if (!keyed_ || !holding_ || heldRow_.empty()) return false;
  std::vector<std::pair<qint64, qint64>> wanted;
  for (const qint64 rowid : rowids) {
    const qint64 p = PositionOf(rowid);
    if (p < 0 || heldRow_[static_cast<size_t>(SeqAt(p))] == kUnheld) return false;
    positions->push_back(p);
    wanted.emplace_back(rowid, p);
  }
  // Marking them first also makes the cached blocks stale and notes in changed_ the rows whose
  // held value is replaced; reading them alone would do neither.
  for (const qint64 rowid : rowids) StaleRow(rowid, false);
  // ReadHeld searches this list by halves, so it has to be in row id order; the positions given
  // back keep the caller's order.
  std::sort(wanted.begin(), wanted.end());
  ReadHeld(wanted);
  for (const qint64 p : *positions)
    if (heldRow_[static_cast<size_t>(SeqAt(p))] < 0) return false;
  return true;
}

// Reads the stale held rows in bulk and tells how many rows were read, or 0 when it left them. It
// does nothing during an edit or a search, or when rows are not held.
qint64 RecordsetImpl::ReadStaleRowsNow() {
  if (closed_ || !keyed_ || finding_ || mode_ != EditMode::None || !holding_) return 0;
  CatchUp();
  if (heldRow_.empty()) return 0;
  std::vector<std::pair<qint64, qint64>> stale;
  for (qint64 p = 0; p < static_cast<qint64>(rowids_.size()); ++p)
    if (heldRow_[static_cast<size_t>(SeqAt(p))] == kToRead) stale.emplace_back(rowids_[static_cast<size_t>(p)], p);
  // A few are read as they are wanted.
  if (stale.size() <= static_cast<size_t>(kBlockRows)) return 0;
  if (keysetStale_) {
    // A table result set takes its keyset again, with every row.
    RebuildKeyset();
    ResolvePosition();
    return static_cast<qint64>(rowids_.size());
  }
  ResolvePosition();
  std::sort(stale.begin(), stale.end());
  // The rows are read in runs, in row id order; a list two and a half runs long takes three reads,
  // the last one half full.
  for (size_t from = 0; from < stale.size(); from += kStaleRun) {
    const auto end = stale.begin() + static_cast<std::ptrdiff_t>(std::min(stale.size(), from + kStaleRun));
    ReadHeld({stale.begin() + static_cast<std::ptrdiff_t>(from), end});
  }
  return static_cast<qint64>(stale.size());
}

// Reads rows into the held store and points their entries at them. The pairs are row id and
// position, and have to be sorted.
void RecordsetImpl::ReadHeld(const std::vector<std::pair<qint64, qint64>>& wanted) {
  // Rows read again are added to the store: when it holds twice what it
  // shows, it starts again (not while a search goes through its indexes).
  if (!finding_ &&
      held_.rows() + static_cast<qint64>(wanted.size()) > 2 * static_cast<qint64>(rowids_.size()) + 1024) {
    // With 1000 keys the limit is 3024 rows: 3000 in the store and 30 wanted make 3030, so it is
    // emptied first. Entries that pointed into it then have to be read again, while those gone or
    // not held keep their marks.
    held_.Reset(types_);
    for (qint32& h : heldRow_)
      if (h >= 0) h = kToRead;
    changed_.clear();
    DropFindIndexes();
  }
  current_ = {};
  std::vector<qint64> ids;
  for (const auto& w : wanted) ids.push_back(w.first);
  // All are taken as gone first, and those that the cursor returns are then given their row. What
  // is left needs no second pass to tell which rows no longer exist.
  for (const auto& w : wanted) heldRow_[static_cast<size_t>(SeqAt(w.second))] = kGone;
  cursor_->ReadRows(ids, held_, &got_);
  for (const auto& [r, row] : got_) {
    // Paired with the lowest possible position, the search lands on the first entry for that row
    // id, whatever its position is.
    auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(r, std::numeric_limits<qint64>::min()));
    if (it == wanted.end() || it->first != r) continue;
    heldRow_[static_cast<size_t>(SeqAt(it->second))] = row;
  }
}

// Reads the rows around `position` in the direction of travel, or the one
// row asked for after a jump, into a block.
void RecordsetImpl::FetchBlock(qint64 position, bool forward, bool alone) {
  const auto ahead = Ahead(rowids_, position, forward, alone, kBlockRows, [](qint64) { return true; });
  std::vector<qint64> wanted;
  for (const auto& a : ahead) wanted.push_back(a.first);
  // A row id may stand in the keyset more than once; the block keeps it once, so that a search by
  // halves finds the one entry.
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  Block& b = FreshBlock(wanted);
  cursor_->ReadRows(wanted, b.store, &got_);
  std::vector<std::pair<qint64, qint32>>& got = got_;
  // The rows may come back in any order. Sorted by row id, they are matched with the wanted ids in
  // one pass over both lists; an id with no row keeps the kGone that FreshBlock gave it.
  std::sort(got.begin(), got.end());
  size_t g = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    while (g < got.size() && got[g].first < wanted[i]) ++g;
    if (g < got.size() && got[g].first == wanted[i]) b.rowOf[i] = got[g].second;
  }
  // Set only after the read: if the cursor raises, the block stays invalid and no search looks
  // into it.
  b.valid = true;
  b.used = ++useClock_;
}

// The block to reuse (an empty one, else the one used longest ago), emptied
// for the rows `wanted`.
RecordsetImpl::Block& RecordsetImpl::FreshBlock(const std::vector<qint64>& wanted) {
  Block* block = &blocks_[0];
  for (Block& b : blocks_)
    if ((!b.valid && block->valid) || (b.valid == block->valid && b.used < block->used)) block = &b;
  // The cached current row may point into the block about to be emptied, so it is dropped before
  // the store is reset.
  current_ = {};
  Block& b = *block;
  b.valid = false;
  b.store.Reset(types_);
  b.rowids = wanted;
  b.rowOf.assign(wanted.size(), kGone);
  return b;
}

// The new copy is added to the block's store and the entry points to it; the old copy stays there
// unused until the block is emptied.
void RecordsetImpl::ReadAgain(Block& b, size_t i) {
  current_ = {};
  b.rowOf[i] = ReadOne(b.rowids[i], b.store);
}

// Appends row `rowid` to `store`: its row there, or kGone.
qint32 RecordsetImpl::ReadOne(qint64 rowid, RowStore& store) {
  // The list is a member, so that reading one row does not allocate a new list each time.
  one_.assign(1, rowid);
  cursor_->ReadRows(one_, store, &got_);
  return got_.empty() ? kGone : got_.front().second;
}

// The row is to be read again (or is gone) wherever it is kept.
void RecordsetImpl::StaleRow(qint64 rowid, bool gone) {
  // Marks the row in the blocks and among the held rows without reading anything. The row has to
  // be still in the keyset to be found among the held ones, so Delete calls this before it takes
  // the key out.
  current_ = {};
  const qint32 mark = gone ? kGone : kToRead;
  for (Block& b : blocks_) {
    auto it = std::lower_bound(b.rowids.begin(), b.rowids.end(), rowid);
    if (b.valid && it != b.rowids.end() && *it == rowid) b.rowOf[it - b.rowids.begin()] = mark;
  }
  if (heldRow_.empty()) return;
  const qint64 p = PositionOf(rowid);
  if (p < 0) return;
  qint32& h = heldRow_[static_cast<size_t>(SeqAt(p))];
  // A row that was not held stays so: it is read through the blocks, and a mark here would send it
  // to the held store.
  if (h == kUnheld) return;
  // Only an entry that pointed to a row is noted. Afterwards it carries a mark, so making it stale
  // again before it is read does not note it twice.
  if (h >= 0) changed_.push_back(static_cast<qint32>(SeqAt(p)));
  h = mark;
}

// Every row is to be read again, and a table result set takes its keyset again.
void RecordsetImpl::StaleAll() {
  // For when it cannot be told what changed. A dynaset keeps its keys and reads only the rows
  // again; a table result set takes its keys again as well.
  current_ = {};
  for (Block& b : blocks_) b.valid = false;
  if (type_ == RecordsetType::Table) keysetStale_ = true;
  DropHeld();
}

// Empties the held store but remembers which rows were held, so that they come back to it when
// wanted. The search indexes go with it, since they were built over those rows.
void RecordsetImpl::DropHeld() {
  current_ = {};
  if (heldRow_.empty()) return;
  held_.Reset(types_);
  for (qint32& h : heldRow_)
    if (h != kUnheld) h = kToRead;
  changed_.clear();
  DropFindIndexes();
}

// This result set wrote one row: when that was the only change of its table
// since it caught up, that row alone is read again (and its keyset, which
// followed the write, stays); otherwise it catches up.
void RecordsetImpl::AdoptOwnWrite(quint64 before, qint64 rowid, bool deleted, bool orderChanged) {
  // The counter as it was before the write has to equal seen_, or a change from elsewhere would be
  // waiting unseen; the cursor then confirms that the write was the only change. Only with both
  // can seen_ jump forward without losing anything.
  if (seen_ == before && cursor_->OwnWriteAlone(before, rowid)) {
    seen_ = generation_->load(std::memory_order_acquire);
    StaleRow(rowid, deleted);
    // A new or moved row takes its place in the index order only when the keyset is taken again.
    if (type_ == RecordsetType::Table && orderChanged) keysetStale_ = true;
    return;
  }
  CatchUp();
}

// An estimate from what the containers reserved rather than what they use. The map from row ids to
// sequence numbers and the edit buffer are not counted.
size_t RecordsetImpl::HeldBytes() const {
  size_t bytes = snap_.bytes() + held_.bytes() + rowids_.capacity() * sizeof(qint64) +
                 seqs_.capacity() * sizeof(qint64) + heldRow_.capacity() * sizeof(qint32);
  for (const Block& b : blocks_) bytes += b.store.bytes();
  for (const FindIndex& ix : findIndexes_)
    bytes += (ix.seqs.capacity() + ix.others.capacity()) * sizeof(qint32) + ix.keys.capacity() * sizeof(double) +
             ix.groups.capacity() * sizeof(FindIndex::Group);
  return bytes;
}

// ---------------------------------------------------------------- fields

void RecordsetImpl::CheckOpen() const {
  // A result set is unusable once it was closed or its engine was, and both raise the same error.
  if (closed_ || !engine_->IsOpen()) vb::Raise(vb::err::DbObjectInvalid);
}

const FieldInfo& RecordsetImpl::FieldAt(int index) const {
  CheckOpen();
  if (index < 0 || index >= FieldCount()) vb::Raise(vb::err::ItemNotInCollection);
  return fields_[index].info;
}

int RecordsetImpl::FieldIndex(const QString& name) const {
  // A field named as the result names it is found without a lower-case copy.
  const auto exacto = byExactName_.constFind(name);
  if (exacto != byExactName_.cend()) return *exacto;
  // A plain ASCII name in another case (a server names its columns in
  // lower case) is lowered on the stack: reads by name in a loop allocate
  // nothing.
  constexpr qsizetype kShort = 64;
  const qsizetype n = name.size();
  // Names in brackets or quotes, with blanks at either end, or longer than 64 characters leave
  // this way and go through UnquoteName below.
  if (n > 0 && n <= kShort && name.front() > u' ' && name.back() > u' ' && name.front() != u'[' &&
      name.front() != u'"' && name.front() != u'`') {
    char16_t lower[kShort];
    // One character outside ASCII ends the attempt, since lowering it takes more than adding a
    // fixed distance. CLIENTE becomes cliente here, while AÑO goes on to the full conversion.
    bool plain = true;
    for (qsizetype i = 0; i < n && plain; ++i) {
      const char16_t c = name[i].unicode();
      plain = c < 0x80;
      lower[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    }
    // The string only borrows the array on the stack, which is enough for a lookup that ends
    // within this statement.
    if (plain) return byName_.value(QString::fromRawData(reinterpret_cast<const QChar*>(lower), n), -1);
  }
  return byName_.value(UnquoteName(name).toLower(), -1);
}

int RecordsetImpl::FieldIndexOrRaise(const QString& name) const {
  CheckOpen();
  const int i = FieldIndex(name);
  if (i < 0) RaiseWithDetail(vb::err::ItemNotInCollection, name);
  return i;
}

// The way taken when no row is at hand. During an edit there is no cell: the result is empty and
// edited points to the buffered value. Otherwise the cell of the current row is returned, after
// any reading that needs.
std::optional<RowStore::Cell> RecordsetImpl::ReadCellSlow(int index, const QVariant** edited) {
  if (closed_ || index < 0 || index >= FieldCount()) FieldAt(index);  // raises
  if (mode_ != EditMode::None) {
    // A damaged stored value reads as Null until a value is given.
    if (noDate_[index] && !dirty_[index]) Damaged(index, nullptr);
    *edited = &buffer_[index];
    return std::nullopt;
  }
  qint64 row = 0;
  const RowStore* store = CurrentRowIn(&row);
  return store->At(row, index);
}

// Values go to the buffer only, and Update writes them. The conversion comes before the field is
// marked, so a value that does not fit the type raises and leaves the field as it was.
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
  // An empty result set is before its first row and after its last at once, so both ends answer
  // true whichever one it stands at; Eof mirrors this.
  return at_ == At::Bof || (at_ == At::Eof && Count() == 0);
}

bool RecordsetImpl::Eof() {
  CheckOpen();
  return at_ == At::Eof || (at_ == At::Bof && Count() == 0);
}

void RecordsetImpl::MoveFirst() {
  Refresh();
  // The direction decides which neighbours are read along with a row, so it is set before the row
  // is wanted.
  forward_ = true;
  if (Count() == 0) vb::Raise(NoCurrentRecord);
  SetRow(0);
}

void RecordsetImpl::MoveLast() {
  Refresh();
  // Rows before the last are the ones likely to follow, so blocks are filled backwards from here.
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
    // After a deletion pos_ already points to the row that followed. With A, B, C and B deleted,
    // pos_ is 1, which is now C: MoveNext goes to 1, and MovePrevious to 0, which is A.
    case At::Deleted: p = pos_; break;
    default: break;
  }
  // Going past the last row is not an error; it leaves the position at Eof, and only another
  // MoveNext from there raises.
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
    default: break;
  }
  if (p < 0) GoBof();
  else SetRow(p);
}

void RecordsetImpl::Move(qint64 rows) {
  Refresh();
  const qint64 n = Count();
  // Moving by nothing stays on the row, drops an edit under way and forgets the cached row, so the
  // next read looks it up again.
  if (rows == 0) {
    if (at_ == At::Deleted) vb::Raise(RecordDeleted);
    if (at_ != At::Row) vb::Raise(NoCurrentRecord);
    mode_ = EditMode::None;
    current_ = {};
    SetFast();
    return;
  }
  // The target is counted from a base that stands for the place between rows: -1 before the first,
  // so that 1 leads to row 0, and the count after the last, so that -1 leads to the last row. On a
  // deleted row it depends on the direction: with pos_ 1, moving 1 starts from 0 and reaches 1,
  // and moving -1 starts from 1 and reaches 0.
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
    default: break;
  }
  forward_ = rows > 0;
  const qint64 target = base + rows;
  // A target out of range stops at the end on that side instead of raising.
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
  // Positions count from 0, and -1 stands for no current row, deleted rows included.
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
  // A keyed result set marks the row by its id, which stays good when the keyset is taken again in
  // another order. A snapshot does not change its rows between requeries, so the position serves.
  return EncodeBookmark(keyed_ ? rowid_ : pos_);
}

void RecordsetImpl::SetBookmark(const Bookmark& bookmark) {
  Refresh();
  qint64 v = 0;
  if (!DecodeBookmark(bookmark, &v)) vb::Raise(vb::err::DbInvalidBookmark);
  // A bookmark of a row no longer in the keyset is refused before anything moves, so the current
  // row stays as it was.
  const qint64 p = keyed_ ? PositionOf(v) : (v >= 0 && v < Count() ? v : -1);
  if (p < 0) vb::Raise(vb::err::DbInvalidBookmark);
  SetRow(p);
  // Set after SetRow, which clears it. A row missing from the blocks is then read alone, because a
  // jump says nothing about which rows come next.
  jumped_ = true;
}

Bookmark RecordsetImpl::LastModified() {
  CheckOpen();
  // Holds the row id of the last row added or edited through this result set; before the first one
  // there is nothing to give.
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
  // An empty name takes the index off. Otherwise the index is looked for without regard to case,
  // under its name and under the name the database file gives it, if it has one.
  if (!name.isEmpty()) {
    const std::vector<IndexInfo> indexes = engine_->Indexes(table_);
    auto found = std::find_if(indexes.begin(), indexes.end(), [&](const IndexInfo& i) {
      return i.name.compare(name, Qt::CaseInsensitive) == 0 ||
             (!i.sqliteName.isEmpty() && i.sqliteName.compare(name, Qt::CaseInsensitive) == 0);
    });
    if (found == indexes.end()) RaiseWithDetail(vb::err::DbNotAnIndex, name);
    indexName_ = found->name;
    indexColumns_ = found->columns;
    const std::vector<ColumnInfo> columns = engine_->Columns(table_);
    for (const IndexColumn& ic : indexColumns_) {
      auto col = std::find_if(columns.begin(), columns.end(),
                              [&](const ColumnInfo& c) { return c.name.compare(ic.name, Qt::CaseInsensitive) == 0; });
      // The expression names a collation only when the index sorts the column in another way than
      // the column does itself, and a column that states none sorts as BINARY. A NOCASE index over
      // such a column gets a COLLATE, while a BINARY one is written as the bare name.
      const QString own = col == columns.end() || col->collation.isEmpty() ? QStringLiteral("BINARY") : col->collation;
      QString expr = QuoteName(ic.name);
      if (!ic.collation.isEmpty() && ic.collation.compare(own, Qt::CaseInsensitive) != 0)
        expr += QStringLiteral(" COLLATE ") + QuoteName(ic.collation);
      indexExprs_.push_back(expr);
    }
  }
  // The cursor has to know the new order before the keyset is read in it; the position then starts
  // again at the first row.
  cursor_->IndexChanged();
  RebuildKeyset();
  if (!rowids_.empty()) SetRow(0);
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
  // The key may be shorter than the index but not longer: an index of three columns takes one, two
  // or three values. Blanks around the comparison were trimmed, so only these five exact signs
  // pass.
  if (n < 1 || n > static_cast<int>(indexColumns_.size()) || !kOps.contains(op))
    vb::Raise(vb::err::DbInvalidArgument);
  mode_ = EditMode::None;
  SetFast();
  cursor_->Seek(op, key);
}

// ---------------------------------------------------------------- changes

void RecordsetImpl::AddNew() {
  // The current row is not left: only the mode changes, so after CancelUpdate the result set
  // stands where it was.
  CheckOpen();
  if (!updatable_) vb::Raise(vb::err::DbReadOnly);
  buffer_.assign(fields_.size(), vb::Null());
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[i].defaultValue.isValid()) buffer_[i] = fields_[i].defaultValue;
  // Defaults can be read from the buffer but are not marked as given, so Update leaves them out of
  // the INSERT and the database applies its own.
  dirty_.assign(fields_.size(), 0);
  noDate_.assign(fields_.size(), 0);
  mode_ = EditMode::AddNew;
  SetFast();
}

// Starts an edit of the current row from what is stored now, not from the cached copy, since
// Update later checks that the written fields still hold what was read here.
void RecordsetImpl::Edit() {
  CheckOpen();
  if (!updatable_) vb::Raise(vb::err::DbReadOnly);
  Refresh();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  // The row as it is now.
  RowStore row;
  row.Reset(types_);
  // Read into a store of its own, so the held rows and blocks do not change. A row that is not
  // found is marked as gone before raising.
  if (ReadOne(rowid_, row) == kGone) {
    StaleRow(rowid_, true);
    vb::Raise(RecordDeleted);
  }
  buffer_.assign(fields_.size(), vb::Null());
  noDate_.assign(fields_.size(), 0);
  for (int i = 0; i < FieldCount(); ++i) {
    const RowStore::Cell cell = row.At(0, i);
    // A damaged value stays Null in the buffer and is flagged instead, so Update can tell it from
    // a Null that was really stored.
    if (cell.kind() == RowStore::kDamaged) noDate_[static_cast<size_t>(i)] = 1;
    else buffer_[static_cast<size_t>(i)] = cell.Value();
  }
  dirty_.assign(fields_.size(), 0);
  // The copy is what Update compares against, both to skip fields given the same value and to
  // notice a change made by someone else.
  original_ = buffer_;
  // Kept apart from rowid_, so the write goes to the row that was read for the edit.
  editRowid_ = rowid_;
  mode_ = EditMode::Edit;
  SetFast();
}

// Gives the table and the name of its row id column, after making sure that there is a current
// row. A snapshot, or a result set without a table of its own, cannot name its row and raises.
std::pair<QString, QString> RecordsetImpl::CurrentRowTable() {
  CheckOpen();
  if (!keyed_ || table_.isEmpty()) vb::Raise(vb::err::DbOperationNotSupported);
  Refresh();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  return {table_, cursor_->RowIdName()};
}

// Opens a second, read-only result set over the table with just this row, found by its id. It
// shows all columns of the table, even those the query left out.
std::shared_ptr<RecordsetImpl> RecordsetImpl::CurrentRowAlone() {
  const auto [table, rowid] = CurrentRowTable();
  return std::make_shared<RecordsetImpl>(engine_, RecordsetType::Dynaset,
                                         QStringLiteral("SELECT * FROM ") + QuoteName(table) +
                                             QStringLiteral(" WHERE ") + rowid + QStringLiteral(" = ?"),
                                         QVariantList{rowid_}, true);
}

QStringList RecordsetImpl::ParentKeyColumns() {
  // Worked out at the first call and kept for the life of the result set, so a loop of edits does
  // not go through the foreign keys for each field written.
  if (!parentKeyColumns_) {
    QStringList columns;
    for (const ForeignKeyInfo& fk : engine_->ForeignKeys())
      if (fk.parent.compare(table_, Qt::CaseInsensitive) == 0) columns << fk.parentColumns;
    parentKeyColumns_ = columns;
  }
  return *parentKeyColumns_;
}

// Builds one statement from the fields marked as given, runs it, and makes the keyset follow. If
// the write raises, the mode and the buffer stay, so the program can correct a value and call it
// again; the row gone or changed by another user ends the edit instead.
void RecordsetImpl::Update() {
  CheckOpen();
  if (mode_ == EditMode::None) vb::Raise(vb::err::DbUpdateWithoutEdit);
  QStringList columns;
  QVariantList values;
  std::vector<int> written;
  bool parentKey = false, orderChanged = false;
  std::optional<qint64> newRowid;
  // Turns a date into text for a column that holds only times. It is used both for the values
  // written and for those compared in the WHERE, so that the two have the same form.
  const auto stored = [&](int i, const QVariant& v) {
    return fields_[i].type.timeOnly && v.metaType() == QMetaType::fromType<vb::Date>()
               ? QVariant(DateStorageText(v.value<vb::Date>(), true))
               : v;
  };
  for (int i = 0; i < FieldCount(); ++i) {
    if (!dirty_[i]) continue;
    // An edit writes only the fields given another value than Edit read.
    if (mode_ == EditMode::Edit && !noDate_[i] && SameValue(buffer_[i], original_[i])) continue;
    const FieldMeta& f = fields_[i];
    columns << QuoteName(f.column);
    written.push_back(i);
    const QVariant& v = buffer_[i];
    values << stored(i, v);
    if (mode_ == EditMode::Edit) {
      // A change to a column that other tables refer to is run as another kind of operation, since
      // it can reach beyond this table.
      parentKey = parentKey || ParentKeyColumns().contains(f.column, Qt::CaseInsensitive);
      for (const IndexColumn& ic : indexColumns_)
        orderChanged = orderChanged || ic.name.compare(f.column, Qt::CaseInsensitive) == 0;
      // When the column is the row id under another name, writing it gives the row a new identity,
      // which the keyset has to follow after the write.
      if (f.rowidAlias && !vb::IsNull(v) && v.toLongLong() != editRowid_) newRowid = v.toLongLong();
    }
  }
  engine_->CheckOpen();
  // Caught up just before the write, so that seen_ matches the counter and AdoptOwnWrite can
  // recognise this write as the only change.
  CatchUp();
  const quint64 before = generation_->load(std::memory_order_acquire);
  if (mode_ == EditMode::AddNew) {
    const QString table = QuoteName(table_);
    const qint64 added = cursor_->Insert(
        columns.isEmpty() ? QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES")
                          : QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')',
        values);
    if (type_ == RecordsetType::Dynaset) {
      // The row joins the keyset at its end.
      if (!rowids_.empty() && added <= rowids_.back()) keysAscending_ = false;
      // With keys {3, 7} and a new row 5, the order no longer rises, so PositionOf turns to its
      // map. The sequence lists grow only if they are in use, and the held entry is added so that
      // heldRow_ keeps one entry per sequence number.
      rowids_.push_back(added);
      if (!seqs_.empty()) seqs_.push_back(nextSeq_);
      if (seqBuilt_) seqOf_.emplace(added, nextSeq_);
      if (!heldRow_.empty() || holding_) heldRow_.push_back(holding_ ? kToRead : kUnheld);
      ++nextSeq_;
    }
    // The new row does not become the current one; LastModified gives the bookmark that leads to
    // it.
    lastModified_ = added;
    AdoptOwnWrite(before, added, false, true);
  } else if (!columns.isEmpty()) {
    QStringList sets;
    for (const QString& column : columns) sets << column + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE ") + QuoteName(table_) + QStringLiteral(" SET ") +
                           sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + cursor_->RowIdName() +
                           QStringLiteral(" = ?");
    const SqlOp op = parentKey ? SqlOp::UpdateParentKey : SqlOp::Update;
    // Only while the written fields are still stored as Edit read them:
    // another user's change in between is not overwritten.
    QString unchanged;
    QVariantList asRead;
    for (int i : written) {
      // A damaged value has no readable original to compare with, so the field is left out of the
      // condition.
      if (noDate_[i]) continue;
      // In SQL a comparison with NULL is not true even for NULL, so an = here would match no row;
      // the test has to be IS NULL.
      if (vb::IsNull(original_[i])) {
        unchanged += QStringLiteral(" AND ") + QuoteName(fields_[i].column) + QStringLiteral(" IS NULL");
      } else {
        unchanged += QStringLiteral(" AND ") + QuoteName(fields_[i].column) + QStringLiteral(" = ?");
        asRead << stored(i, original_[i]);
      }
    }
    // One writer at a time, as the designed engine's page locks: nobody
    // writes between the look at the row and the write. A file's statement
    // takes the writers' lock by itself; on the server, and for the second
    // look below, the write takes it in a transaction of its own when the
    // program has none open.
    bool own = false;
    // Does nothing when a transaction is open, be it the program's or the one this opened before,
    // so it can be called twice. The flag tells whether the end of the transaction belongs to this
    // method.
    const auto lock = [&] {
      if (engine_->InTransaction()) return;
      engine_->Begin();
      own = true;
    };
    if (engine_->IsServer()) lock();
    try {
      // The values follow the order of the question marks: those of SET, then the row id, then the
      // originals. Changing field a from 1 to 2 in row 9 gives SET a = ? WHERE id = ? AND a = ?
      // with 2, 9, 1.
      qint64 changed = cursor_->Write(update + unchanged, values + QVariantList{editRowid_} + asRead, op);
      if (changed == 0) {
        // Gone (3167), changed by another user (3197), or stored in another
        // form of the same values (then written all the same, nobody else
        // writing meanwhile).
        lock();
        RowStore now;
        now.Reset(types_);
        const bool gone = ReadOne(editRowid_, now) == kGone;
        bool same = !gone;
        // Each written field is compared by value, so a 3 stored as 3.0, which the statement may
        // have missed, counts as unchanged. A field that was damaged when read has to be damaged
        // still.
        for (size_t k = 0; same && k < written.size(); ++k) {
          const int i = written[k];
          const RowStore::Cell cell = now.At(0, i);
          same = noDate_[i] ? cell.kind() == RowStore::kDamaged
                            : cell.kind() != RowStore::kDamaged && SameValue(cell.Value(), original_[i]);
        }
        // Written again without the condition on the old values, since they were just found to be
        // the same and the lock keeps other writers out.
        if (same) changed = cursor_->Write(update, values + QVariantList{editRowid_}, op);
        if (changed == 0) {
          if (own) engine_->Rollback();
          // Cleared because the transaction has ended here; the raise below passes through the
          // catch, which would otherwise try to roll back again.
          own = false;
          mode_ = EditMode::None;
          SetFast();
          StaleRow(editRowid_, gone);
          vb::Raise(gone ? RecordDeleted : vb::err::DataChanged);
        }
      }
      if (own) engine_->Commit();
    } catch (...) {
      // Asked again because the transaction may already be over when the error arrives, and only
      // one opened here is undone: a transaction of the program is left for the program to end.
      if (own && engine_->InTransaction()) engine_->Rollback();
      throw;
    }
    qint64 rowid = editRowid_;
    if (newRowid) {
      // The key that is the row id changed: the keyset follows it.
      const qint64 p = PositionOf(editRowid_);
      if (p >= 0) {
        // The row keeps its sequence number and place and only its id changes, so the map entry
        // moves to the new id.
        if (seqBuilt_) {
          seqOf_.erase(editRowid_);
          seqOf_.emplace(*newRowid, SeqAt(p));
        }
        rowids_[static_cast<size_t>(p)] = *newRowid;
        // Only the two neighbours need a look. In {1, 2, 3}, changing 2 to 5 passes on the left
        // but fails on the right, so the order no longer counts as rising.
        keysAscending_ = keysAscending_ && (p == 0 || rowids_[static_cast<size_t>(p) - 1] < *newRowid) &&
                         (p + 1 == static_cast<qint64>(rowids_.size()) || *newRowid < rowids_[static_cast<size_t>(p) + 1]);
      }
      if (rowid_ == editRowid_) rowid_ = *newRowid;
      rowid = *newRowid;
      // Blocks are searched by row id and still carry the old one, so everything cached is
      // dropped. With all of it stale, no change needs telling row by row, and seen_ can go to the
      // present count.
      StaleAll();
      seen_ = generation_->load(std::memory_order_acquire);
    } else {
      AdoptOwnWrite(before, rowid, false, orderChanged);
    }
    lastModified_ = rowid;
  } else {
    // Nothing was given another value, so nothing is written, and the row still counts as the last
    // one modified.
    lastModified_ = editRowid_;
  }
  mode_ = EditMode::None;
  buffer_.clear();
  dirty_.clear();
  SetFast();
}

void RecordsetImpl::CancelUpdate() {
  CheckOpen();
  if (mode_ == EditMode::None) vb::Raise(vb::err::DbUpdateWithoutEdit);
  mode_ = EditMode::None;
  buffer_.clear();
  dirty_.clear();
  SetFast();
}

// Deletes the current row by its id alone, without comparing its values, and leaves the position
// on the gap it left. An edit under way is dropped first.
void RecordsetImpl::Delete() {
  CheckOpen();
  if (!updatable_) vb::Raise(vb::err::DbReadOnly);
  mode_ = EditMode::None;
  SetFast();
  Refresh();
  if (at_ == At::Deleted) vb::Raise(RecordDeleted);
  if (at_ != At::Row) vb::Raise(NoCurrentRecord);
  const quint64 before = generation_->load(std::memory_order_acquire);
  const qint64 changed =
      cursor_->Write(QStringLiteral("DELETE FROM ") + QuoteName(table_) + QStringLiteral(" WHERE ") +
                         cursor_->RowIdName() + QStringLiteral(" = ?"),
                     {rowid_}, SqlOp::Delete);
  // Someone else deleted the row first: it is marked as gone and the error says so, while the
  // keyset keeps its place.
  if (changed == 0) {
    StaleRow(rowid_, true);
    vb::Raise(RecordDeleted);
  }
  const qint64 gone = rowid_;
  // The row leaves the keyset; the sequence numbers of the others stay.
  if (seqs_.empty()) {
    // Until the first deletion the numbers equal the positions and are not stored. They are
    // written out now, while that still holds, because the erase below shifts the positions.
    seqs_.resize(rowids_.size());
    for (size_t p = 0; p < seqs_.size(); ++p) seqs_[p] = static_cast<qint64>(p);
  }
  // Has to come before the erase, since the entry is found through the row's position.
  StaleRow(gone, true);
  rowids_.erase(rowids_.begin() + pos_);
  seqs_.erase(seqs_.begin() + pos_);
  if (seqBuilt_) seqOf_.erase(gone);
  at_ = At::Deleted;  // pos_ now indexes the row that followed
  SetFast();
  AdoptOwnWrite(before, gone, true, false);
}

// Runs the same source again with the same parameters and starts at the first row. This is how a
// dynaset takes in rows that others added, and how a snapshot is renewed.
void RecordsetImpl::Requery() {
  CheckOpen();
  mode_ = EditMode::None;
  current_ = {};
  for (Block& b : blocks_) b.valid = false;
  if (keyed_) {
    RebuildKeyset();
  } else {
    cursor_->LoadSnapshot();
    DropFindIndexes();
  }
  // Leaves the old position first, so that a result set that came back empty stays before the
  // first row.
  GoBof();
  if (Count() > 0) SetRow(0);
}

// Closing twice does nothing. Invalidate sets closed_, which also keeps the destructor from
// unregistering again.
void RecordsetImpl::Close() {
  if (closed_) return;
  Invalidate();
  engine_->Unregister(this);
}

// Frees the rows but not the object, which handles may still share; their later calls find closed_
// set and raise. The stores are replaced by new ones rather than reset, so the old ones are
// destroyed with what they reserved.
void RecordsetImpl::Invalidate() {
  closed_ = true;
  cursor_->Invalidate();
  snap_ = RowStore();
  held_ = RowStore();
  heldRow_.clear();
  changed_.clear();
  rowids_.clear();
  seqs_.clear();
  seqOf_.clear();
  findIndexes_.clear();
  for (Block& b : blocks_) b = Block();
  current_ = {};
  buffer_.clear();
  mode_ = EditMode::None;
  SetFast();
}

// ---------------------------------------------------------------- handles

void Recordset::RaiseNothing() { vb::Raise(vb::err::ObjectVariableNotSet); }

RecordsetType Recordset::Type() const {
  impl()->CheckOpen();
  return impl()->type();
}
bool Recordset::Updatable() const {
  impl()->CheckOpen();
  return impl()->updatable();
}
int Recordset::FieldCount() const {
  impl()->CheckOpen();
  return impl()->FieldCount();
}
const FieldInfo& Recordset::FieldAt(int index) const { return impl()->FieldAt(index); }
int Recordset::FieldIndex(const QString& name) const {
  impl()->CheckOpen();
  return impl()->FieldIndex(name);
}
Field Recordset::Fields(int index) const {
  // Called only for its check, so a wrong index raises here and not at the first use of the field.
  impl()->FieldAt(index);
  return Field(d_, index);
}
Field Recordset::Fields(const QString& name) const { return Field(d_, impl()->FieldIndexOrRaise(name)); }
// A value of a row at hand, but a damaged one (whose report may show a
// box), is read without holding the result set: nothing waits nor raises
// there. Anything else holds it for the call.
QVariant Recordset::Value(int index) const {
  if (d_) {
    if (const std::optional<RowStore::Cell> cell = d_->CellAtHand(index);
        cell && cell->kind() != RowStore::kDamaged) {
      lastRead = {d_.get(), index};
      return cell->Value();
    }
  }
  // The copy of the pointer keeps the result set alive even if a damaged value's handler lets go
  // of the handle in the middle of the read.
  const std::shared_ptr<RecordsetImpl> held = impl();
  lastRead = {held.get(), index};
  return held->Value(index);
}
QVariant Recordset::Value(const QString& name) const {
  if (!d_) RaiseNothing();
  return Value(d_->FieldIndexOrRaise(name));
}
void Recordset::SetValue(int index, const QVariant& value) { impl()->SetValue(index, value); }
void Recordset::SetValue(const QString& name, const QVariant& value) {
  impl()->SetValue(impl()->FieldIndexOrRaise(name), value);
}
bool Recordset::Bof() const { return impl()->Bof(); }
bool Recordset::Eof() const { return impl()->Eof(); }
void Recordset::MoveFirst() { impl()->MoveFirst(); }
void Recordset::MoveLast() { impl()->MoveLast(); }
void Recordset::MoveNext() { impl()->MoveNext(); }
void Recordset::MovePrevious() { impl()->MovePrevious(); }
void Recordset::Move(qint64 rows) { impl()->Move(rows); }
qint64 Recordset::RecordCount() const { return impl()->RecordCount(); }
qint64 Recordset::AbsolutePosition() const { return impl()->AbsolutePosition(); }
void Recordset::SetAbsolutePosition(qint64 position) { impl()->SetAbsolutePosition(position); }
Bookmark Recordset::GetBookmark() const { return impl()->GetBookmark(); }
void Recordset::SetBookmark(const Bookmark& bookmark) { impl()->SetBookmark(bookmark); }
Bookmark Recordset::LastModified() const { return impl()->LastModified(); }
QString Recordset::Index() const {
  impl()->CheckOpen();
  return impl()->Index();
}
void Recordset::SetIndex(const QString& name) { impl()->SetIndex(name); }
void Recordset::Seek(const QString& comparison, const QVariantList& key) { impl()->Seek(comparison, key); }
void Recordset::FindFirst(const QString& c, const QVariantList& v) { impl()->Find(RecordsetImpl::FindKind::First, c, v); }
void Recordset::FindLast(const QString& c, const QVariantList& v) { impl()->Find(RecordsetImpl::FindKind::Last, c, v); }
void Recordset::FindNext(const QString& c, const QVariantList& v) { impl()->Find(RecordsetImpl::FindKind::Next, c, v); }
void Recordset::FindPrevious(const QString& c, const QVariantList& v) {
  impl()->Find(RecordsetImpl::FindKind::Previous, c, v);
}
bool Recordset::NoMatch() const {
  impl()->CheckOpen();
  return impl()->NoMatch();
}
EditMode Recordset::GetEditMode() const {
  impl()->CheckOpen();
  return impl()->editMode();
}
void Recordset::AddNew() { impl()->AddNew(); }
void Recordset::Edit() { impl()->Edit(); }
void Recordset::Update() { impl()->Update(); }
void Recordset::CancelUpdate() { impl()->CancelUpdate(); }
void Recordset::Delete() { impl()->Delete(); }
void Recordset::Requery() { impl()->Requery(); }
void Recordset::Close() { impl()->Close(); }
Recordset Recordset::CurrentRowAlone() const { return Recordset(impl()->CurrentRowAlone()); }
Recordset::RowIdentity Recordset::CurrentRowIdentity() const {
  // This call comes first because it refreshes the position and raises when there is no current
  // row; the id taken next is then that of the row checked.
  const auto [table, rowid] = impl()->CurrentRowTable();
  return {table, QStringLiteral(" WHERE ") + rowid + QStringLiteral(" = ?"), impl()->CurrentRowId(), rowid};
}
size_t Recordset::HeldBytes() const { return impl()->HeldBytes(); }

bool Recordset::ReadRowsAgain(const std::vector<qint64>& rowids, std::vector<qint64>* positions) {
  return impl()->ReadRowsAgain(rowids, positions);
}

// Typed reads: a cell of the kind asked for is read as it is; anything else
// goes through the value's conversion (Null as the type's default).
namespace {

struct IntRead {
  using T = qint32;
  // The value is narrowed and compared with the original: 3000000000 becomes -1294967296 in 32
  // bits, which differs, so the cell is refused and goes through Convert.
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
    // Whole numbers were returned above without passing through a double, which would lose digits
    // beyond 2^53. The rest are rounded half to even: 2.5 gives 2 and 3.5 gives 4.
    const double d = vb::RoundHalfEven(vb::CDbl(v));
    // The limits are -2^63 and 2^63, the upper one left out because it does not fit in 64 bits.
    // Written as a negation, the test also catches NaN, for which both comparisons are false.
    if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) vb::Raise(vb::err::Overflow);
    return static_cast<T>(d);
  }
};

struct DoubleRead {
  using T = double;
  // A whole number is taken too, since widening it needs no conversion that could raise; past 2^53
  // it is rounded to the nearest double.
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
  // A column may keep its truth values as numbers: 0 is false and any other number, -1 or 5 alike,
  // is true.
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

// A damaged value counts as Null, as it does in the typed reads, and is reported on the way.
bool IsNullCell(RecordsetImpl& rs, int index) {
  const QVariant* edited = nullptr;
  const std::optional<RowStore::Cell> cell = rs.ReadCell(index, &edited);
  if (!cell) return vb::IsNull(*edited);
  if (cell->kind() == RowStore::kDamaged) rs.Damaged(index, &*cell);
  return cell->kind() == RowStore::kNull || cell->kind() == RowStore::kDamaged;
}

// A Null reads as the type's default value (T()), and so does a stored
// value that does not convert to T (a damaged one for this reading).
template <typename Read>
typename Read::T ReadTyped(RecordsetImpl& rs, int index) {
  using T = typename Read::T;
  const QVariant* edited = nullptr;
  const std::optional<RowStore::Cell> cell = rs.ReadCell(index, &edited);
  // A value in the edit buffer was given by the program, so one that does not convert raises,
  // unlike a stored one below.
  if (!cell) return vb::IsNull(*edited) ? T() : Read::Convert(*edited);
  if (cell->kind() == RowStore::kNull) return T();
  T v;
  if (Read::Cell(*cell, &v)) return v;
  if (cell->kind() != RowStore::kDamaged) {
    try {
      return Read::Convert(cell->Value());
    } catch (const vb::RuntimeError& e) {
      // Only these two errors mean that the value does not fit the type asked for; anything else
      // is a failure of another sort and goes on to the caller.
      if (e.Number() != vb::err::Overflow && e.Number() != vb::err::TypeMismatch) throw;
    }
  }
  // Reached by damaged cells and by those that failed to convert. The report comes before the
  // return, and the caller gets the type's default, such as 0 or an empty text.
  rs.Damaged(index, &*cell);
  return T();
}

// A cell of a row at hand read as its kind reads it, or as the type's
// default for a Null: nothing waits nor raises there, so the result set
// needs no holding for it. Nothing for anything else.
template <typename Read>
std::optional<typename Read::T> ReadAtHand(const std::shared_ptr<RecordsetImpl>& d, int index) {
  if (!d) return std::nullopt;
  const std::optional<RowStore::Cell> cell = d->CellAtHand(index);
  if (!cell) return std::nullopt;
  if (cell->kind() == RowStore::kNull) return typename Read::T();
  typename Read::T v;
  if (Read::Cell(*cell, &v)) return v;
  return std::nullopt;
}

// A typed read of a row at hand, or else of the result set that `hold`
// gives, held for the call.
template <typename Read, typename Hold>
typename Read::T ReadValue(const std::shared_ptr<RecordsetImpl>& d, int index, Hold hold) {
  // The second way is taken only when no value was at hand, and only then is hold called, so the
  // usual read copies no shared pointer.
  if (std::optional<typename Read::T> v = ReadAtHand<Read>(d, index)) return std::move(*v);
  return ReadTyped<Read>(*hold(), index);
}

}  // namespace

bool Recordset::IsNullValue(int index) const {
  if (d_) {
    const std::optional<RowStore::Cell> cell = d_->CellAtHand(index);
    if (cell && cell->kind() != RowStore::kDamaged) return cell->kind() == RowStore::kNull;
  }
  return IsNullCell(*impl(), index);
}
// The six typed reads differ only in the reader they name. The lambda puts off the call to impl
// until the value turns out not to be at hand.
qint32 Recordset::IntValue(int index) const { return ReadValue<IntRead>(d_, index, [this] { return impl(); }); }
qint64 Recordset::Int64Value(int index) const { return ReadValue<Int64Read>(d_, index, [this] { return impl(); }); }
double Recordset::DoubleValue(int index) const { return ReadValue<DoubleRead>(d_, index, [this] { return impl(); }); }
bool Recordset::BoolValue(int index) const { return ReadValue<BoolRead>(d_, index, [this] { return impl(); }); }
QString Recordset::TextValue(int index) const { return ReadValue<TextRead>(d_, index, [this] { return impl(); }); }
vb::Date Recordset::DateValue(int index) const { return ReadValue<DateRead>(d_, index, [this] { return impl(); }); }

// Gives the UTF-8 bytes of a text without copying them. The view owns nothing, so it has to be
// used before a call that may move, read or close the result set. Empty for another kind of value
// or when no row is at hand.
std::optional<QByteArrayView> Recordset::StoredBytes(int index) const {
  if (!d_) return std::nullopt;
  const std::optional<RowStore::Cell> cell = d_->CellAtHand(index);
  if (!cell || cell->kind() != RowStore::kText) return std::nullopt;
  const auto [p, n] = cell->bytes();
  return QByteArrayView(p, n);
}

std::optional<QString> Recordset::DamagedText(int index) const {
  // A row at hand is read without holding the result set, as the typed
  // reads read it.
  std::optional<RowStore::Cell> cell = d_ ? d_->CellAtHand(index) : std::nullopt;
  if (!cell) {
    const QVariant* edited = nullptr;
    cell = impl()->ReadCell(index, &edited);
  }
  // During an edit there is no cell, so the answer is empty, as for a sound value. Asking in this
  // way does not call the damaged value handler.
  if (!cell || cell->kind() != RowStore::kDamaged) return std::nullopt;
  const auto [p, n] = cell->bytes();
  return QString::fromUtf8(p, n);
}

namespace {

// A value's kind mixed into the seed, then its bytes (none for Null, False
// and True).
size_t HashHeld(RowStore::Kind kind, const void* p, size_t n, size_t seed) {
  // Gives the hash a valid address when there are no bytes. The kind goes into the seed so that an
  // empty text and a Null, both without bytes, are not hashed from their bytes alone.
  static const char none = 0;
  return qHashBits(p ? p : &none, n, qHash(static_cast<uint>(kind), seed) | 1);
}
template <typename T>
size_t HashNumber(RowStore::Kind kind, T v, size_t seed) {
  return HashHeld(kind, &v, sizeof v, seed);
}

}  // namespace

// A stored value and the same value in the edit buffer have to give the same hash, so both
// branches reduce to a kind and its bytes. The kind counts: a whole 5 and a double 5.0 are hashed
// as different values.
size_t Recordset::ValueHash(int index, size_t seed) const {
  const std::shared_ptr<RecordsetImpl> held = impl();
  RecordsetImpl& rs = *held;
  const QVariant* edited = nullptr;
  const std::optional<RowStore::Cell> cell = rs.ReadCell(index, &edited);
  if (cell) {
    switch (cell->kind()) {
      case RowStore::kInt: return HashNumber(RowStore::kInt, static_cast<qint64>(cell->whole()), seed);
      case RowStore::kDouble:
      case RowStore::kDate: return HashNumber(cell->kind(), cell->number(), seed);
      case RowStore::kText:
      case RowStore::kBlob:
      case RowStore::kDamaged: {
        if (cell->kind() == RowStore::kDamaged) rs.Damaged(index, &*cell);
        const auto [p, n] = cell->bytes();
        return HashHeld(cell->kind(), p, static_cast<size_t>(n), seed);
      }
      default: return HashHeld(cell->kind(), nullptr, 0, seed);
    }
  }
  // An edited value, as its cell would hold it.
  const QVariant& v = *edited;
  if (vb::IsNull(v) || !v.isValid()) return HashHeld(RowStore::kNull, nullptr, 0, seed);
  switch (v.metaType().id()) {
    case QMetaType::Bool: return HashHeld(v.toBool() ? RowStore::kTrue : RowStore::kFalse, nullptr, 0, seed);
    case QMetaType::Double:
    case QMetaType::Float: return HashNumber(RowStore::kDouble, v.toDouble(), seed);
    case QMetaType::QString: {
      // Kept in a variable because the hash reads through a pointer into it. Cells hold their text
      // as UTF-8, so the buffered text is turned into the same bytes.
      const QByteArray bytes = v.toString().toUtf8();
      return HashHeld(RowStore::kText, bytes.constData(), static_cast<size_t>(bytes.size()), seed);
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = v.toByteArray();
      return HashHeld(RowStore::kBlob, bytes.constData(), static_cast<size_t>(bytes.size()), seed);
    }
    default: break;
  }
  // A date is hashed by its serial number, as its cell is. What no case above took is hashed as a
  // whole number.
  if (v.metaType() == QMetaType::fromType<vb::Date>())
    return HashNumber(RowStore::kDate, v.value<vb::Date>().serial, seed);
  return HashNumber(RowStore::kInt, v.toLongLong(), seed);
}

QVariant Field::Value() const {
  // Noted before the read, so that a report made right after it names this field.
  lastRead = {rs_.get(), index_};
  return rs_->Value(index_);
}
void Field::SetValue(const QVariant& value) { rs_->SetValue(index_, value); }
bool Field::IsNull() const { return IsNullCell(*rs_, index_); }
const FieldInfo& Field::Info() const { return rs_->FieldAt(index_); }

}  // namespace dao
