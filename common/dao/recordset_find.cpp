// Find on the rows of a dynaset or snapshot: one pass over them in the
// direction of the search, or, for an equality on a field searched before,
// a look-up in a sorted index of the field's values over the held rows.

#include <algorithm>
#include <numeric>

#include "common/dao/recordset_impl.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"

namespace dao {
namespace {

// A cell as the criterion compares it: a value of a date field that is no
// date is compared as the text it holds.
QVariant CriterionValue(const RowStore::Cell& cell) {
  if (cell.kind() != RowStore::kNoDate) return cell.Value();
  const auto [p, n] = cell.bytes();
  return QString::fromUtf8(p, n);
}

enum class Family { None, Number, Text };

// How the index of a field orders its values: numbers (yes/no as 1 and 0,
// dates as their serials) or texts; other fields have no index.
Family FamilyOf(DataType type) {
  switch (type) {
    case DataType::Boolean:
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::BigInt:
    case DataType::Currency:
    case DataType::Single:
    case DataType::Double:
    case DataType::Date: return Family::Number;
    case DataType::Text:
    case DataType::Memo: return Family::Text;
    default: return Family::None;
  }
}

// The number a cell of a number field is ordered by; false for a cell of
// another kind.
bool CellNumber(const RowStore::Cell& c, double* key) {
  switch (c.kind()) {
    case RowStore::kInt: *key = static_cast<double>(c.whole()); return true;
    case RowStore::kDouble:
    case RowStore::kDate: *key = c.number(); return true;
    case RowStore::kTrue: *key = 1.0; return true;
    case RowStore::kFalse: *key = 0.0; return true;
    default: return false;
  }
}

// The number a sought value is found by; false for a value of another kind
// (its field's index cannot find it).
bool ValueNumber(const QVariant& v, double* key) {
  switch (v.metaType().id()) {
    case QMetaType::Bool: *key = v.toBool() ? 1.0 : 0.0; return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: *key = v.toDouble(); return true;
    default: break;
  }
  if (v.metaType() == QMetaType::fromType<vb::Date>()) {
    *key = v.value<vb::Date>().serial;
    return true;
  }
  return false;
}

QString CellText(const RowStore::Cell& c) {
  const auto [p, n] = c.bytes();
  return QString::fromUtf8(p, n);
}

}  // namespace

void RecordsetImpl::Find(FindKind kind, const QString& text, const QVariantList& values) {
  CheckOpen();
  if (type_ == RecordsetType::Table) vb::Raise(vb::err::DbOperationNotSupported);
  mode_ = EditMode::None;
  SetFast();
  const Criterion criterion = Criterion::Parse(
      text, [this](const QString& name) { return FieldIndex(name); },
      [this](int i) { return fields_[i].info.type; }, values);
  Refresh();
  const qint64 n = Count();
  qint64 lo = 0, hi = n - 1;
  const bool forward = kind == FindKind::First || kind == FindKind::Next;
  if (kind == FindKind::Next) {
    switch (at_) {
      case At::Row: lo = pos_ + 1; break;
      case At::Deleted: lo = pos_; break;
      case At::Eof: lo = n; break;
      default: lo = 0; break;
    }
  } else if (kind == FindKind::Previous) {
    switch (at_) {
      case At::Row:
      case At::Deleted: hi = pos_ - 1; break;
      case At::Bof: hi = -1; break;
      default: hi = n - 1; break;
    }
  }
  const qint64 found = lo <= hi ? FindRow(criterion, lo, hi, forward) : -1;
  noMatch_ = found < 0;
  if (!noMatch_) {
    SetRow(found);
    jumped_ = true;
  }
}

// The first (or last) position from lo to hi whose row meets the criterion.
qint64 RecordsetImpl::FindRow(const Criterion& criterion, qint64 lo, qint64 hi, bool forward) {
  for (const Criterion::Equality& equality : criterion.Equalities()) {
    bool used = false;
    const qint64 found = FindByIndex(criterion, equality, lo, hi, forward, &used);
    if (used) return found;
  }
  return FindByScan(criterion, lo, hi, forward);
}

bool RecordsetImpl::MatchesAt(const Criterion& criterion, qint64 position, bool forward, bool alone) {
  qint64 row = 0;
  const RowStore* store = RowAt(position, forward, alone, &row);
  if (!store) return false;  // deleted since
  return criterion.Matches([&](int field) { return CriterionValue(store->At(row, field)); });
}

qint64 RecordsetImpl::FindByScan(const Criterion& criterion, qint64 lo, qint64 hi, bool forward) {
  for (qint64 p = forward ? lo : hi; forward ? p <= hi : p >= lo; p += forward ? 1 : -1)
    if (MatchesAt(criterion, p, forward, false)) return p;
  return -1;
}

// The rows whose field equals the value are found in the field's index;
// each is then tried against the whole criterion, with the rows the index
// does not show as they are (of another kind, changed or added since it was
// made). Not used (*used false) before the field's second search, for a
// value of another kind than the field's, or without every row held.
qint64 RecordsetImpl::FindByIndex(const Criterion& criterion, const Criterion::Equality& equality, qint64 lo,
                                  qint64 hi, bool forward, bool* used) {
  *used = false;
  const Family family = FamilyOf(fields_[static_cast<size_t>(equality.field)].info.type);
  double key = 0;
  if (family == Family::None || (family == Family::Number && !ValueNumber(equality.value, &key)) ||
      (family == Family::Text && equality.value.metaType().id() != QMetaType::QString))
    return -1;
  if (findIndexes_.size() != fields_.size()) findIndexes_.assign(fields_.size(), FindIndex());
  FindIndex& ix = findIndexes_[static_cast<size_t>(equality.field)];
  if (!ix.built && (++ix.searches < 2 || !BuildFindIndex(equality.field))) return -1;
  *used = true;

  // The index's rows of that value (texts as they were when it was made:
  // held rows stay in the store until it starts again, which drops it).
  size_t first = 0, last = 0;
  if (family == Family::Number) {
    first = std::lower_bound(ix.keys.begin(), ix.keys.end(), key) - ix.keys.begin();
    last = std::upper_bound(ix.keys.begin() + first, ix.keys.end(), key) - ix.keys.begin();
  } else {
    const RowStore& store = keyed_ ? held_ : snap_;
    const QString sought = equality.value.toString();
    auto order = [&](size_t i) { return vb::StrComp(CellText(store.At(ix.rows[i], equality.field)), sought, true); };
    size_t a = 0, b = ix.rows.size();
    while (a < b) {
      const size_t m = (a + b) / 2;
      if (order(m) < 0) a = m + 1;
      else b = m;
    }
    first = a;
    for (b = ix.rows.size(); a < b;) {
      const size_t m = (a + b) / 2;
      if (order(m) <= 0) a = m + 1;
      else b = m;
    }
    last = a;
  }
  auto positionOf = [&](qint64 seq) { return keyed_ ? PositionOfSeq(seq) : seq; };
  auto seqAt = [&](qint64 p) { return keyed_ ? SeqAt(p) : p; };
  auto better = [&](qint64 p, qint64 best) { return best < 0 || (forward ? p < best : p > best); };
  auto inRange = [&](qint64 p) { return p >= lo && p <= hi; };

  // Sequence numbers grow with positions: the candidates are tried from the
  // first one at or after `lo` (or at or before `hi`), and the first that
  // meets the criterion is the best of them.
  qint64 best = -1;
  const auto begin = ix.seqs.begin() + static_cast<qint64>(first), end = ix.seqs.begin() + static_cast<qint64>(last);
  if (forward) {
    for (auto it = std::lower_bound(begin, end, seqAt(lo)); it != end; ++it) {
      const qint64 p = positionOf(*it);
      if (p < 0) continue;
      if (p > hi) break;
      if (MatchesAt(criterion, p, forward, true)) {
        best = p;
        break;
      }
    }
  } else {
    for (auto it = std::upper_bound(begin, end, seqAt(hi)); it != begin;) {
      const qint64 p = positionOf(*--it);
      if (p < 0) continue;
      if (p < lo) break;
      if (MatchesAt(criterion, p, forward, true)) {
        best = p;
        break;
      }
    }
  }
  // The rows the index does not show as they are: of another kind, changed
  // since it was made, or added since (at the end of the keyset).
  auto tryRow = [&](qint64 seq) {
    const qint64 p = positionOf(seq);
    if (p >= 0 && inRange(p) && better(p, best) && MatchesAt(criterion, p, forward, true)) best = p;
  };
  for (qint32 seq : ix.others) tryRow(seq);
  for (size_t i = ix.builtChanges; i < changed_.size(); ++i) tryRow(changed_[i]);
  if (keyed_) {
    const qint64 added =
        seqs_.empty() ? std::min<qint64>(ix.builtSeqs, static_cast<qint64>(rowids_.size()))
                      : std::lower_bound(seqs_.begin(), seqs_.end(), ix.builtSeqs) - seqs_.begin();
    if (forward) {
      for (qint64 p = std::max(lo, added); p <= hi && better(p, best); ++p)
        if (MatchesAt(criterion, p, forward, true)) best = p;
    } else {
      for (qint64 p = hi; p >= std::max(lo, added) && better(p, best); --p)
        if (MatchesAt(criterion, p, forward, true)) best = p;
    }
  }
  // An index that many rows no longer follow is made again at the next search.
  if (changed_.size() - ix.builtChanges > rowids_.size() / 8 + 64) {
    ix = FindIndex();
    ix.searches = 1;
  }
  return best;
}

// Makes the index of `field` over the held rows; false when not every row
// of the result set is held.
bool RecordsetImpl::BuildFindIndex(int field) {
  const qint64 seqCount = keyed_ ? nextSeq_ : snap_.rows();
  if (keyed_ && (heldRow_.size() != static_cast<size_t>(seqCount) ||
                 std::find(heldRow_.begin(), heldRow_.end(), kUnheld) != heldRow_.end()))
    return false;
  FindIndex& ix = findIndexes_[static_cast<size_t>(field)];
  const RowStore& store = keyed_ ? held_ : snap_;
  ix.text = FamilyOf(fields_[static_cast<size_t>(field)].info.type) == Family::Text;
  ix.seqs.clear();
  ix.keys.clear();
  ix.rows.clear();
  ix.others.clear();
  std::vector<std::pair<double, qint32>> numbers;
  std::vector<std::pair<QString, std::pair<qint64, qint64>>> texts;  // text, sequence number and row
  for (qint64 seq = 0; seq < seqCount; ++seq) {
    qint64 row = seq;
    if (keyed_) {
      row = heldRow_[static_cast<size_t>(seq)];
      if (row == kGone) continue;
      if (row < 0) {  // to be read: tried one by one
        ix.others.push_back(static_cast<qint32>(seq));
        continue;
      }
    }
    const RowStore::Cell cell = store.At(row, field);
    if (cell.kind() == RowStore::kNull) continue;  // never equal to anything
    double key = 0;
    if (!ix.text && CellNumber(cell, &key)) numbers.emplace_back(key, static_cast<qint32>(seq));
    else if (ix.text && cell.kind() == RowStore::kText) texts.push_back({CellText(cell), {seq, row}});
    else ix.others.push_back(static_cast<qint32>(seq));
  }
  if (ix.text) {
    // Rows come in the order of their sequence numbers: a stable sort keeps
    // that order among equal texts.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return vb::StrComp(a.first, b.first, true) < 0; });
    ix.seqs.reserve(texts.size());
    ix.rows.reserve(texts.size());
    for (const auto& t : texts) {
      ix.seqs.push_back(static_cast<qint32>(t.second.first));
      ix.rows.push_back(static_cast<qint32>(t.second.second));
    }
  } else {
    std::sort(numbers.begin(), numbers.end());
    ix.keys.reserve(numbers.size());
    ix.seqs.reserve(numbers.size());
    for (const auto& n : numbers) {
      ix.keys.push_back(n.first);
      ix.seqs.push_back(n.second);
    }
  }
  ix.builtSeqs = seqCount;
  ix.builtChanges = changed_.size();
  ix.built = true;
  return true;
}

void RecordsetImpl::DropFindIndexes() {
  for (FindIndex& ix : findIndexes_) {
    const int searches = ix.searches;
    ix = FindIndex();
    ix.searches = searches;
  }
}

}  // namespace dao
