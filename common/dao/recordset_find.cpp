// Find on the rows of a dynaset or snapshot: one pass over them in the
// direction of the search, or, for an equality on a field searched before,
// a look-up in a sorted index of the field's values over the held rows.

#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "common/dao/network_wait.h"
#include "common/dao/recordset_impl.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"

namespace dao {
namespace {

enum class Family { None, Number, Text };

// How the index of a field orders its values: numbers (yes/no as 1 and 0,
// dates as their serials) or texts; other fields have no index.
Family FamilyOf(DataType type) {
  if (IsTextType(type)) return Family::Text;
  const bool other = type == DataType::Variant || type == DataType::Binary || type == DataType::LongBinary;
  return other ? Family::None : Family::Number;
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
  // What the search reads on its way (every row, run by run, once they
  // are all to be read again) is one wait.
  const std::unique_ptr<NetworkWait> wait = cursor_->WalkWait();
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
  finding_ = true;
  qint64 found = -1;
  try {
    if (lo <= hi) found = FindRow(criterion, lo, hi, forward);
  } catch (...) {
    finding_ = false;
    throw;
  }
  finding_ = false;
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
  // A damaged value is compared as the text it holds.
  return criterion.Matches([&](int field) { return store->At(row, field).StoredValue(); });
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
  const std::optional<double> number = ValueNumber(equality.value);
  const double key = number.value_or(0);
  if (family == Family::None || (family == Family::Number && !number) ||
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
    const auto group = std::partition_point(ix.groups.begin(), ix.groups.end(), [&](const FindIndex::Group& g) {
      return vb::StrComp(CellText(store.At(g.row, equality.field)), sought, true) < 0;
    });
    if (group != ix.groups.end() && vb::StrComp(CellText(store.At(group->row, equality.field)), sought, true) == 0) {
      first = group == ix.groups.begin() ? 0 : static_cast<size_t>((group - 1)->end);
      last = static_cast<size_t>(group->end);
    }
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
  ix.groups.clear();
  ix.others.clear();
  std::vector<std::pair<double, qint32>> numbers;
  // Texts: the distinct ones (as stored) first, then those the text
  // comparison finds equal, grouped by their sort keys.
  std::unordered_map<std::string_view, qint32> distinct;
  std::vector<qint32> reps;  // a row of each distinct text
  std::vector<std::pair<qint32, qint32>> textRows;  // sequence number, distinct text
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
    if (!ix.text && CellNumber(cell, &key)) {
      numbers.emplace_back(key, static_cast<qint32>(seq));
    } else if (ix.text && cell.kind() == RowStore::kText) {
      const auto [p, n] = cell.bytes();
      const auto [it, added] = distinct.emplace(std::string_view(p, static_cast<size_t>(n)), qint32(reps.size()));
      if (added) reps.push_back(static_cast<qint32>(row));
      textRows.emplace_back(static_cast<qint32>(seq), it->second);
    } else {
      ix.others.push_back(static_cast<qint32>(seq));
    }
  }
  if (ix.text) {
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(reps.size());
    for (qint32 row : reps) sortKeys.push_back(vb::TextSortKey(CellText(store.At(row, field))));
    std::vector<qint32> order(reps.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) { return sortKeys[a].compare(sortKeys[b]) < 0; });
    std::vector<qint32> groupOf(reps.size());
    for (size_t i = 0; i < order.size(); ++i) {
      if (i == 0 || sortKeys[order[i - 1]].compare(sortKeys[order[i]]) != 0)
        ix.groups.push_back({reps[order[i]], 0});
      groupOf[order[i]] = static_cast<qint32>(ix.groups.size() - 1);
    }
    // Each group's sequence numbers, in order (the rows came in that order).
    for (const auto& t : textRows) ++ix.groups[groupOf[t.second]].end;
    qint32 end = 0;
    for (FindIndex::Group& g : ix.groups) g.end = end += g.end;
    ix.seqs.resize(textRows.size());
    std::vector<qint32> fill(ix.groups.size());
    for (size_t g = 1; g < ix.groups.size(); ++g) fill[g] = ix.groups[g - 1].end;
    for (const auto& t : textRows) ix.seqs[static_cast<size_t>(fill[groupOf[t.second]]++)] = t.first;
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
