/*
 * Keeps a grid of text cells in memory, with fixed heading rows and columns, and paints it,
 * scrolls it, sorts it and handles its mouse and keys. Sizes are stored in twips and turned into
 * pixels when measured. A change of size or row order ends in ShapeChanged, which refits the first
 * scrolled row and column, the scroll bars and the picture; a change of look ends in Changed,
 * which only repaints. Moves of the current cell and selection go through MoveTo, which sends the
 * signals. Painting, hit testing and printing share one Layout structure, so screen and device
 * output run the same drawing code.
 */
#include "common/controls/flex_grid.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"

namespace controls {
namespace {

constexpr int kDefaultColWidth = 960;    // twips
constexpr int kPaddingTwips = FlexGrid::kCellPaddingTwips;
constexpr int kBorderGrip = 3;           // pixels either side of a border that start a resize
constexpr int kWheelRows = 3;

bool ReadsAsNumber(const QString& text) { return vb::ParseNumber(text).has_value(); }

// Reduces a comparison result to -1, 0 or 1, so that negating it for a descending sort cannot
// overflow, whatever value a Compare handler gave.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The number of leading UTF-16 units two texts share, never ending inside
// a surrogate pair (so what follows compares as the whole texts would).
qsizetype CommonPrefix(const QString& a, const QString& b) {
  // Whole blocks are compared by memory first, then the rest unit by unit. Two equal texts of 600
  // units take two blocks (512 units) and 88 single steps.
  constexpr qsizetype kBlock = 256;
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype k = 0;
  while (k + kBlock <= n && std::memcmp(a.constData() + k, b.constData() + k, kBlock * sizeof(QChar)) == 0) k += kBlock;
  while (k < n && a[k] == b[k]) ++k;
  // When the texts differ only in the second half of a pair, the shared first half is given back,
  // so both halves are compared together as one character.
  if (k > 0 && a[k - 1].isHighSurrogate()) --k;
  return k;
}

// Texts ignoring case, as QString::compare orders them; long texts that
// share a long beginning are compared from where they differ.
int CompareNoCase(const QString& a, const QString& b) {
  // Copies of a QString share their data until one is changed, so the same address and length
  // prove equality without reading the text.
  if (a.constData() == b.constData() && a.size() == b.size()) return 0;  // one text shared by both cells
  const qsizetype k = CommonPrefix(a, b);
  return Sign(QStringView(a).mid(k).compare(QStringView(b).mid(k), Qt::CaseInsensitive));
}

// A cell's text read as a number, once per sort.
struct SortKey {
  // Points into the grid's own cells: rows must not move and texts must not change while the keys
  // are in use. SortRows therefore moves rows only after the sort is over.
  const QString* text;
  std::optional<double> number;
};

// Generic order: numbers before texts, numbers by value, texts ignoring case.
int GenericOrder(const SortKey& a, const SortKey& b) {
  // By value 9 comes before 10, while as texts "10" would come before "9".
  if (a.number && b.number) return Order(*a.number, *b.number);
  // Just one of the two is a number here, and it goes first. This keeps the order consistent in a
  // column that mixes numbers and words.
  if (a.number.has_value() != b.number.has_value()) return a.number ? -1 : 1;
  return CompareNoCase(*a.text, *b.text);
}

// Numeric order: a text that is no number counts as 0.
int NumericOrder(const SortKey& a, const SortKey& b) { return Order(a.number.value_or(0), b.number.value_or(0)); }

// Splits a code into column and row of a three by three table: code / 3 picks left, centre or
// right, and code % 3 picks top, centre or bottom. Code 7 gives 7 / 3 = 2, right, and 7 % 3 = 1,
// centred vertically. The general setting has to be resolved by ShownAlignment before it comes
// here.
Qt::Alignment QtAlignment(int code) {
  Qt::Alignment horizontal = code / 3 == 0 ? Qt::AlignLeft : (code / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight);
  Qt::Alignment vertical = code % 3 == 0 ? Qt::AlignTop : (code % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
  return horizontal | vertical;
}

void RaiseInvalidValue() { vb::Raise(vb::err::InvalidPropertyValue); }

}  // namespace

// Starts as two blank rows by two columns. Mouse tracking is needed because the resize cursors
// must appear while no button is held; without it the viewport would report moves only during a
// drag.
FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  cols_ = 2;
  colRecords_.resize(cols_);
  RowRecord blank;
  blank.cells.resize(cols_);
  rows_.assign(2, blank);
  UpdateScrollBars();
}

FlexGrid::~FlexGrid() = default;

// ---------------------------------------------------------------- checks

void FlexGrid::CheckRow(int row) const {
  if (row < 0 || row >= Rows()) vb::Raise(kInvalidRow, QStringLiteral("Invalid Row value"));
}

// CheckRow and CheckCol guard the current cell's properties, while the Indexed pair guards row and
// column arguments with a different error. Callers index the vectors right after a check, so they
// rely on Raise not returning.
void FlexGrid::CheckCol(int col) const {
  if (col < 0 || col >= cols_) vb::Raise(kInvalidCol, QStringLiteral("Invalid Col value"));
}

void FlexGrid::CheckIndexedRow(int row) const {
  if (row < 0 || row >= Rows()) vb::Raise(vb::err::InvalidPropertyArrayIndex);
}

void FlexGrid::CheckIndexedCol(int col) const {
  if (col < 0 || col >= cols_) vb::Raise(vb::err::InvalidPropertyArrayIndex);
}

// The check is needed even though MoveTo's callers keep the position in range: a grid with no rows
// or no columns still has row_ or col_ at 0, which names no cell.
FlexGrid::Cell& FlexGrid::CurrentCell() {
  CheckRow(row_);
  CheckCol(col_);
  return rows_[row_].cells[col_];
}

const FlexGrid::Cell& FlexGrid::CurrentCell() const {
  CheckRow(row_);
  CheckCol(col_);
  return rows_[row_].cells[col_];
}

// ---------------------------------------------------------------- shape

void FlexGrid::setRows(int rows) {
  // Checked before anything is changed, so a refused value leaves the grid as it was.
  if (rows < 0) RaiseInvalidValue();
  RowRecord blank;
  blank.cells.resize(cols_);
  // Rows are dropped or added at the bottom. Kept rows retain their texts, heights and data, and
  // new ones are blank copies with cols_ cells, which keeps every row as wide as the grid.
  rows_.resize(rows, blank);
  if (fixedRows_ > rows) fixedRows_ = rows;
  // With no rows left this is 0, not -1, so the current position stays at 0 and CheckRow is what
  // refuses its use.
  const int last = std::max(rows - 1, 0);
  MoveTo(std::min(row_, last), col_, std::min(rowSel_, last), colSel_, false);
  ShapeChanged();
}

void FlexGrid::setCols(int cols) {
  if (cols < 0) RaiseInvalidValue();
  // Each row's cells and the column records must have the same length as cols_, since the
  // accessors check against cols_ alone and then index both.
  for (RowRecord& r : rows_) r.cells.resize(cols);
  colRecords_.resize(cols);
  cols_ = cols;
  if (fixedCols_ > cols) fixedCols_ = cols;
  const int last = std::max(cols - 1, 0);
  MoveTo(row_, std::min(col_, last), rowSel_, std::min(colSel_, last), false);
  ShapeChanged();
}

void FlexGrid::setFixedRows(int rows) {
  // All rows may be fixed, which leaves nothing to scroll; topRow_ then equals Rows(), one past
  // the last row.
  if (rows < 0 || rows > Rows()) RaiseInvalidValue();
  fixedRows_ = rows;
  ShapeChanged();
}

void FlexGrid::setFixedCols(int cols) {
  if (cols < 0 || cols > cols_) RaiseInvalidValue();
  fixedCols_ = cols;
  ShapeChanged();
}

// ---------------------------------------------------------------- current cell

void FlexGrid::MoveTo(int row, int col, int rowSel, int colSel, bool byUser) {
  // Sets the current cell (row, col) and the opposite corner of the selection (rowSel, colSel) and
  // sends the signals for what really changed. It checks no range, so callers must pass valid
  // positions. With byUser the far corner is scrolled into view; moves made by program leave the
  // view where it is.
  const bool cellChanged = row != row_ || col != col_;
  const bool selectionChanged = cellChanged || rowSel != rowSel_ || colSel != colSel_;
  // Sent while the position is still the old one, so that a handler can read the cell being left.
  // EnterCell, RowColChange and SelChange follow once all four fields hold the new values.
  if (cellChanged) emit LeaveCell();
  row_ = row;
  col_ = col;
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (cellChanged) {
    emit EnterCell();
    emit RowColChange();
  }
  // Also sent when only the current cell moved, because selectionChanged includes cellChanged.
  if (selectionChanged) emit SelChange();
  if (byUser) EnsureVisible(rowSel_, colSel_);
  if (selectionChanged) Changed();
}

void FlexGrid::setRow(int row) {
  CheckRow(row);
  // Setting the row collapses the selection to the single current cell. To select a range, set the
  // row and column first and setRowSel and setColSel after them.
  MoveTo(row, col_, row, col_, false);
}

void FlexGrid::setCol(int col) {
  CheckCol(col);
  MoveTo(row_, col, row_, col, false);
}

void FlexGrid::setRowSel(int row) {
  CheckRow(row);
  // Moves only the far corner of the selection; the current cell stays, so LeaveCell and EnterCell
  // are not sent.
  MoveTo(row_, col_, row, colSel_, false);
}

void FlexGrid::setColSel(int col) {
  CheckCol(col);
  MoveTo(row_, col_, rowSel_, col, false);
}

void FlexGrid::setTopRow(int row) {
  CheckRow(row);
  // Asking for a row near the end stops at the last top row, so that the view is not left half
  // empty below the last row. Asking for a fixed row gives the first scrolling one.
  const int top = std::clamp(row, fixedRows_, std::max(fixedRows_, LastTopRow()));
  if (top == topRow_) return;
  topRow_ = top;
  // Setting the bar calls scrollContentsBy at once. The flag makes that call return, as a bar
  // whose range is out of date could clamp the value and hand back a different top row.
  syncingScrollBars_ = true;
  verticalScrollBar()->setValue(topRow_ - fixedRows_);
  syncingScrollBars_ = false;
  emit Scroll();
  Changed();
}

void FlexGrid::setLeftCol(int col) {
  CheckCol(col);
  // Same rule as for the top row: no further than the last left column, and not into the fixed
  // ones.
  const int left = std::clamp(col, fixedCols_, std::max(fixedCols_, LastLeftCol()));
  if (left == leftCol_) return;
  leftCol_ = left;
  syncingScrollBars_ = true;
  horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
  syncingScrollBars_ = false;
  emit Scroll();
  Changed();
}

// Tells whether a row shows whole. Hidden rows do not count as visible, and fixed rows that have a
// height do, without a look at the viewport's size.
bool FlexGrid::RowIsVisible(int row) const {
  CheckRow(row);
  if (RowPixels(row) == 0) return false;
  if (row < fixedRows_) return true;
  if (row < topRow_) return false;
  const int available = viewport()->height();
  int y = FixedHeightPixels();
  for (int r = topRow_; r < row; ++r) {
    y += RowPixels(r);
    if (y >= available) return false;
  }
  // The second test accepts the first scrolled row even when it is taller than the room left.
  // Otherwise such a row could never count as visible, however far the grid was scrolled.
  return y + RowPixels(row) <= available || y == FixedHeightPixels();
}

bool FlexGrid::ColIsVisible(int col) const {
  CheckCol(col);
  if (ColPixels(col) == 0) return false;
  if (col < fixedCols_) return true;
  if (col < leftCol_) return false;
  const int available = viewport()->width();
  int x = FixedWidthPixels();
  for (int c = leftCol_; c < col; ++c) {
    x += ColPixels(c);
    if (x >= available) return false;
  }
  return x + ColPixels(col) <= available || x == FixedWidthPixels();
}

// Scrolls as little as possible to bring a cell into view. Fixed rows and columns need no
// scrolling, and a hidden row below the top or a hidden column right of the left edge is left
// alone.
void FlexGrid::EnsureVisible(int row, int col) {
  if (row >= fixedRows_ && row < Rows()) {
    if (row < topRow_) {
      setTopRow(row);
    } else if (!RowIsVisible(row) && RowPixels(row) > 0) {
      // The highest top row that still shows `row` whole.
      const int available = viewport()->height() - FixedHeightPixels();
      // Walks up from the wanted row while the rows still fit. With 100 pixels available and rows
      // of 20, row 12 takes 20 and rows 11 to 8 fill the rest, so row 8 becomes the top and row 12
      // the last one shown.
      int top = row;
      int used = RowPixels(row);
      while (top - 1 >= fixedRows_ && used + RowPixels(top - 1) <= available) used += RowPixels(--top);
      setTopRow(top);
    }
  }
  if (col >= fixedCols_ && col < cols_) {
    if (col < leftCol_) {
      setLeftCol(col);
    } else if (!ColIsVisible(col) && ColPixels(col) > 0) {
      const int available = viewport()->width() - FixedWidthPixels();
      // The same walk to the left: the wanted column ends up as the last one that fits, or as the
      // first when it is wider than the room.
      int left = col;
      int used = ColPixels(col);
      while (left - 1 >= fixedCols_ && used + ColPixels(left - 1) <= available) used += ColPixels(--left);
      setLeftCol(left);
    }
  }
}

// ---------------------------------------------------------------- texts

QString FlexGrid::Text() const { return CurrentCell().text; }

void FlexGrid::setText(const QString& text) {
  CurrentCell().text = text;
  Changed();
}

QString FlexGrid::TextMatrix(int row, int col) const {
  CheckIndexedRow(row);
  CheckIndexedCol(col);
  return rows_[row].cells[col].text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  CheckIndexedRow(row);
  CheckIndexedCol(col);
  rows_[row].cells[col].text = text;
  Changed();
}

QString FlexGrid::TextArray(int index) const {
  // The column count is tested first because it is the divisor below. An index past the last cell
  // is caught by TextMatrix through its row number.
  if (cols_ == 0 || index < 0) vb::Raise(vb::err::InvalidPropertyArrayIndex);
  // Cells are numbered along the rows: with 5 columns, index 7 is row 7 / 5 = 1, column 7 % 5 = 2.
  return TextMatrix(index / cols_, index % cols_);
}

void FlexGrid::setTextArray(int index, const QString& text) {
  if (cols_ == 0 || index < 0) vb::Raise(vb::err::InvalidPropertyArrayIndex);
  setTextMatrix(index / cols_, index % cols_, text);
}

void FlexGrid::Clear() {
  // Texts go together with the colours, fonts and alignments of single cells. Row heights, row and
  // column data, merge flags and the number of rows stay.
  for (RowRecord& r : rows_) std::fill(r.cells.begin(), r.cells.end(), Cell{});
  Changed();
}

// Adds one row from a tab separated text, at the end when no index is given. The fixed row count
// does not change, so a row put among the fixed rows pushes the last of them into the scrolling
// part. The current cell keeps its row number, not its contents.
void FlexGrid::AddItem(const QString& item, std::optional<int> index) {
  const int at = index.value_or(Rows());
  if (at < 0 || at > Rows()) vb::Raise(vb::err::InvalidPropertyArrayIndex);
  RowRecord record;
  record.cells.resize(cols_);
  const QStringList parts = item.split(QLatin1Char('\t'));
  // Parts beyond the last column are dropped, and columns without a part stay blank.
  for (int c = 0; c < cols_ && c < parts.size(); ++c) record.cells[c].text = parts[c];
  rows_.insert(rows_.begin() + at, std::move(record));
  ShapeChanged();
}

// Adds a block of rows at once, refitting the grid a single time at the end. An empty list inside
// texts still adds a blank row.
void FlexGrid::AppendRows(const std::vector<QStringList>& texts, int from) {
  if (texts.empty()) return;
  // Where the last text written leaves the current cell.
  std::optional<std::pair<int, int>> last;
  // All column ranges are checked before the first row is added, so an error leaves the grid
  // unchanged.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].isEmpty()) continue;
    CheckCol(from);
    CheckCol(from + static_cast<int>(texts[i].size()) - 1);
    // Rows() is still the old count here. With 5 rows, from = 1 and three texts in the second list
    // (i = 1), the current cell will be row 6, column 3.
    last = {Rows() + static_cast<int>(i), from + static_cast<int>(texts[i].size()) - 1};
  }
  const std::size_t first = rows_.size();
  RowRecord blank;
  blank.cells.resize(cols_);
  rows_.resize(first + texts.size(), blank);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::vector<Cell>& cells = rows_[first + i].cells;
    for (qsizetype c = 0; c < texts[i].size(); ++c) cells[static_cast<std::size_t>(from + c)].text = texts[i][c];
  }
  // Done after the resize, since the target row does not exist before it. If every list was empty,
  // the current cell stays.
  if (last) MoveTo(last->first, last->second, last->first, last->second, false);
  ShapeChanged();
}

void FlexGrid::RemoveItem(int index) {
  CheckIndexedRow(index);
  // A fixed row may still be removed. With 1 fixed row and 2 rows in all, index 1 is refused,
  // since 2 - 1 <= 1 would leave only the heading.
  if (index >= fixedRows_ && Rows() - 1 <= fixedRows_) {
    vb::Raise(kCannotRemoveLastRow, QStringLiteral("Cannot remove last non-fixed row"));
  }
  rows_.erase(rows_.begin() + index);
  // fixedRows_ is lowered only when it exceeds the rows left; otherwise, after a fixed row is
  // removed, the first scrolling row takes its place as a fixed one.
  if (fixedRows_ > Rows()) fixedRows_ = Rows();
  const int last = std::max(Rows() - 1, 0);
  MoveTo(std::min(row_, last), col_, std::min(rowSel_, last), colSel_, false);
  ShapeChanged();
}

// ---------------------------------------------------------------- sizes

int FlexGrid::DefaultRowHeight() const { return platform::PixelsToTwipsY(QFontMetrics(font()).height() + 3); }

// The width a column has while its record holds a negative number.
int FlexGrid::DefaultColWidth() const { return kDefaultColWidth; }

int FlexGrid::ColWidth(int col) const {
  CheckIndexedCol(col);
  const int width = colRecords_[col].width;
  return width < 0 ? DefaultColWidth() : width;
}

void FlexGrid::setColWidth(int col, int twips) {
  CheckIndexedCol(col);
  // Any negative width is stored as -1, meaning the default width; 0 hides the column.
  colRecords_[col].width = twips < 0 ? -1 : twips;
  ShapeChanged();
}

// The height that counts for layout: 0 means hidden and is returned before the minimum is applied,
// or hidden rows would reappear at that minimum. With a minimum of 300, a height of 200 gives 300,
// a negative one gives the default or 300 if that is more, and 0 stays 0.
int FlexGrid::ShownRowHeight(int row) const {
  const int height = rows_[row].height;
  if (height == 0) return 0;
  return std::max(height < 0 ? DefaultRowHeight() : height, rowHeightMin_);
}

int FlexGrid::RowHeight(int row) const {
  CheckIndexedRow(row);
  return ShownRowHeight(row);
}

void FlexGrid::setRowHeight(int row, int twips) {
  CheckIndexedRow(row);
  rows_[row].height = twips < 0 ? -1 : twips;
  ShapeChanged();
}

void FlexGrid::setRowHeightMin(int twips) {
  // A negative minimum becomes 0, which no longer raises any row.
  rowHeightMin_ = std::max(twips, 0);
  ShapeChanged();
}

// Does not check the column: it runs inside the layout loops, whose bounds already keep it in
// range.
int FlexGrid::ColPixels(int col) const {
  const int width = colRecords_[col].width;
  return platform::TwipsToPixelsX(width < 0 ? DefaultColWidth() : width);
}

int FlexGrid::RowPixels(int row) const { return platform::TwipsToPixelsY(ShownRowHeight(row)); }

int FlexGrid::FixedWidthPixels() const {
  int width = 0;
  for (int c = 0; c < fixedCols_; ++c) width += ColPixels(c);
  return width;
}

int FlexGrid::FixedHeightPixels() const {
  int height = 0;
  for (int r = 0; r < fixedRows_; ++r) height += RowPixels(r);
  return height;
}

// The left edge of a column as the grid is scrolled now, in twips. It can lie behind the fixed
// columns or be negative for a column scrolled out on the left.
int FlexGrid::ColPos(int col) const {
  CheckIndexedCol(col);
  int x = 0;
  if (col < fixedCols_) {
    for (int c = 0; c < col; ++c) x += ColPixels(c);
  } else {
    x = FixedWidthPixels();
    // At most one of these two loops runs. With 1 fixed column and leftCol_ at 3, column 5 lies at
    // the fixed width plus columns 3 and 4, and column 1 at the fixed width minus columns 1 and 2.
    for (int c = leftCol_; c < col; ++c) x += ColPixels(c);
    for (int c = col; c < leftCol_; ++c) x -= ColPixels(c);
  }
  return platform::PixelsToTwipsX(x);
}

int FlexGrid::RowPos(int row) const {
  CheckIndexedRow(row);
  int y = 0;
  if (row < fixedRows_) {
    for (int r = 0; r < row; ++r) y += RowPixels(r);
  } else {
    // Scrolling rows are measured from the lower edge of the fixed ones, forwards or backwards
    // from topRow_, as ColPos does for columns.
    y = FixedHeightPixels();
    for (int r = topRow_; r < row; ++r) y += RowPixels(r);
    for (int r = row; r < topRow_; ++r) y -= RowPixels(r);
  }
  return platform::PixelsToTwipsY(y);
}

// Compares in twips, with 60 added to the sum of the row heights; a grid exactly as high as that
// total counts as exceeded. Hidden rows add nothing.
bool FlexGrid::RowsExceedHeight() const {
  int total = 60;
  for (int r = 0; r < Rows(); ++r) total += ShownRowHeight(r);
  return Height() <= total;
}

// ---------------------------------------------------------------- per column and row

int FlexGrid::ColAlignment(int col) const {
  CheckIndexedCol(col);
  return colRecords_[col].alignment;
}

void FlexGrid::setColAlignment(int col, int alignment) {
  CheckIndexedCol(col);
  if (alignment < 0 || alignment > flexAlignGeneral) RaiseInvalidValue();
  colRecords_[col].alignment = alignment;
  Changed();
}

int FlexGrid::FixedAlignment(int col) const {
  CheckIndexedCol(col);
  const int alignment = colRecords_[col].fixedAlignment;
  // A negative value means none was set for the heading, which then follows the column's own
  // alignment.
  return alignment < 0 ? colRecords_[col].alignment : alignment;
}

void FlexGrid::setFixedAlignment(int col, int alignment) {
  CheckIndexedCol(col);
  if (alignment < 0 || alignment > flexAlignGeneral) RaiseInvalidValue();
  colRecords_[col].fixedAlignment = alignment;
  Changed();
}

qint32 FlexGrid::ColData(int col) const {
  CheckIndexedCol(col);
  return colRecords_[col].data;
}

void FlexGrid::setColData(int col, qint32 value) {
  CheckIndexedCol(col);
  // No repaint here or in setRowData: these numbers are kept for the caller and are not drawn.
  colRecords_[col].data = value;
}

qint32 FlexGrid::RowData(int row) const {
  CheckIndexedRow(row);
  return rows_[row].data;
}

void FlexGrid::setRowData(int row, qint32 value) {
  CheckIndexedRow(row);
  rows_[row].data = value;
}

// ---------------------------------------------------------------- merging

void FlexGrid::setMergeCells(int setting) {
  if (setting < flexMergeNever || setting > flexMergeRestrictAll) RaiseInvalidValue();
  mergeCells_ = setting;
  Changed();
}

bool FlexGrid::MergeRow(int row) const {
  CheckIndexedRow(row);
  return rows_[row].merge;
}

void FlexGrid::setMergeRow(int row, bool merge) {
  CheckIndexedRow(row);
  rows_[row].merge = merge;
  Changed();
}

bool FlexGrid::MergeCol(int col) const {
  CheckIndexedCol(col);
  return colRecords_[col].merge;
}

void FlexGrid::setMergeCol(int col, bool merge) {
  CheckIndexedCol(col);
  colRecords_[col].merge = merge;
  Changed();
}

// Gives the block a cell belongs to, in cells and not pixels: x and width count columns, y and
// height count rows. Equal neighbouring texts join, empty ones too. Joining along the row goes
// first; only a cell that stays single there can join down its column, so blocks are one row high
// or one column wide.
QRect FlexGrid::MergeArea(int row, int col) const {
  CheckIndexedRow(row);
  CheckIndexedCol(col);
  if (mergeCells_ == flexMergeNever) return QRect(col, row, 1, 1);
  const QRect across = AcrossArea(row, col);
  if (across.width() > 1 || !colRecords_[col].merge) return across;
  // Down the column, over the cells that do not merge across.
  const QString& text = rows_[row].cells[col].text;
  // A block stops at the border between fixed and scrolling rows, as the two parts scroll apart.
  const int start = row < fixedRows_ ? 0 : fixedRows_;
  const int end = row < fixedRows_ ? fixedRows_ : Rows();
  // A neighbour that is itself part of a block along its row is left out; otherwise two blocks
  // would claim the same cell and be painted over each other.
  const auto joins = [&](int r) { return rows_[r].cells[col].text == text && AcrossArea(r, col).width() == 1; };
  int first = row;
  int last = row;
  while (first - 1 >= start && joins(first - 1)) --first;
  while (last + 1 < end && joins(last + 1)) ++last;
  return QRect(col, first, 1, last - first + 1);
}

// The part of MergeArea that works along one row. In a merging row with the texts A, B, B, C and
// no fixed columns, column 2 gives first 1, width 2. It does not look at mergeCells_, so MergeArea
// has to test that setting beforehand.
QRect FlexGrid::AcrossArea(int row, int col) const {
  if (!rows_[row].merge) return QRect(col, row, 1, 1);
  const std::vector<Cell>& cells = rows_[row].cells;
  // As with rows, heading columns do not join with scrolling ones.
  const int start = col < fixedCols_ ? 0 : fixedCols_;
  const int end = col < fixedCols_ ? fixedCols_ : cols_;
  int first = col;
  int last = col;
  while (first - 1 >= start && cells[first - 1].text == cells[col].text) --first;
  while (last + 1 < end && cells[last + 1].text == cells[col].text) ++last;
  return QRect(first, row, last - first + 1, 1);
}

// ---------------------------------------------------------------- current cell's look

OleColor FlexGrid::CellBackColor() const { return CurrentCell().back; }

void FlexGrid::setCellBackColor(OleColor colour) {
  CurrentCell().back = colour;
  Changed();
}

OleColor FlexGrid::CellForeColor() const { return CurrentCell().fore; }

void FlexGrid::setCellForeColor(OleColor colour) {
  CurrentCell().fore = colour;
  Changed();
}

// Starts from the grid's font and replaces only what the cell sets itself: an empty name, a size
// of 0 or less and a negative flag mean not set. A later change of the grid's font therefore still
// reaches the cell's other attributes.
QFont FlexGrid::CellFont(const Cell& cell) const {
  QFont f = font();
  if (!cell.fontName.isEmpty()) f.setFamily(cell.fontName);
  if (cell.fontSize > 0) f.setPointSizeF(cell.fontSize);
  if (cell.bold >= 0) f.setBold(cell.bold != 0);
  if (cell.italic >= 0) f.setItalic(cell.italic != 0);
  if (cell.underline >= 0) f.setUnderline(cell.underline != 0);
  if (cell.strikeOut >= 0) f.setStrikeOut(cell.strikeOut != 0);
  return f;
}

// Reads back the font in effect, including what comes from the grid, not just the cell's own
// setting.
QString FlexGrid::CellFontName() const { return CellFont(CurrentCell()).family(); }

void FlexGrid::setCellFontName(const QString& name) {
  CurrentCell().fontName = name;
  Changed();
}

float FlexGrid::CellFontSize() const { return static_cast<float>(CellFont(CurrentCell()).pointSizeF()); }

void FlexGrid::setCellFontSize(float size) {
  if (size <= 0) RaiseInvalidValue();
  CurrentCell().fontSize = size;
  Changed();
}

bool FlexGrid::CellFontBold() const { return CellFont(CurrentCell()).bold(); }

void FlexGrid::setCellFontBold(bool value) {
  // 0 is a setting of its own: it keeps the cell from being bold even when the grid's font is. The
  // other three flags work alike.
  CurrentCell().bold = value ? 1 : 0;
  Changed();
}

bool FlexGrid::CellFontItalic() const { return CellFont(CurrentCell()).italic(); }

void FlexGrid::setCellFontItalic(bool value) {
  CurrentCell().italic = value ? 1 : 0;
  Changed();
}

bool FlexGrid::CellFontUnderline() const { return CellFont(CurrentCell()).underline(); }

void FlexGrid::setCellFontUnderline(bool value) {
  CurrentCell().underline = value ? 1 : 0;
  Changed();
}

bool FlexGrid::CellFontStrikeThrough() const { return CellFont(CurrentCell()).strikeOut(); }

void FlexGrid::setCellFontStrikeThrough(bool value) {
  CurrentCell().strikeOut = value ? 1 : 0;
  Changed();
}

// A cell without its own alignment holds a negative value and reads as 0. ShownAlignment tells
// what is really used for drawing.
int FlexGrid::CellAlignment() const { return std::max<int>(CurrentCell().alignment, 0); }

void FlexGrid::setCellAlignment(int alignment) {
  if (alignment < 0 || alignment > flexAlignGeneral) RaiseInvalidValue();
  CurrentCell().alignment = static_cast<qint8>(alignment);
  Changed();
}

// Picks the alignment used for drawing: the cell's own, else the heading alignment in fixed rows,
// else the column's. Cells of fixed columns below the headings follow the column.
int FlexGrid::ShownAlignment(int row, int col, const QString& text) const {
  const Cell& cell = rows_[row].cells[col];
  int alignment = cell.alignment >= 0 ? cell.alignment
                                      : (row < fixedRows_ ? FixedAlignment(col) : colRecords_[col].alignment);
  // General alignment depends on the content: a text that reads as a number goes to the right, any
  // other to the left.
  if (alignment == flexAlignGeneral) alignment = ReadsAsNumber(text) ? flexAlignRightCenter : flexAlignLeftCenter;
  return alignment;
}

// ---------------------------------------------------------------- grid's look

void FlexGrid::setBackColor(OleColor colour) {
  backColor_ = colour;
  Changed();
}
void FlexGrid::setForeColor(OleColor colour) {
  foreColor_ = colour;
  Changed();
}
void FlexGrid::setBackColorFixed(OleColor colour) {
  backColorFixed_ = colour;
  Changed();
}
void FlexGrid::setForeColorFixed(OleColor colour) {
  foreColorFixed_ = colour;
  Changed();
}
void FlexGrid::setBackColorSel(OleColor colour) {
  backColorSel_ = colour;
  Changed();
}
void FlexGrid::setForeColorSel(OleColor colour) {
  foreColorSel_ = colour;
  Changed();
}
void FlexGrid::setBackColorBkg(OleColor colour) {
  backColorBkg_ = colour;
  Changed();
}
void FlexGrid::setGridColor(OleColor colour) {
  gridColor_ = colour;
  Changed();
}
void FlexGrid::setGridColorFixed(OleColor colour) {
  gridColorFixed_ = colour;
  Changed();
}

void FlexGrid::setGridLines(int style) {
  if (style < flexGridNone || style > flexGridRaised) RaiseInvalidValue();
  gridLines_ = style;
  Changed();
}

void FlexGrid::setGridLinesFixed(int style) {
  if (style < flexGridNone || style > flexGridRaised) RaiseInvalidValue();
  gridLinesFixed_ = style;
  Changed();
}

void FlexGrid::setFontName(const QString& name) {
  QFont f = font();
  f.setFamily(name);
  // setFont makes Qt send a FontChange event when the font differs; changeEvent then refits the
  // rows, whose default height comes from the font.
  setFont(f);
}

void FlexGrid::setFontSize(float size) {
  if (size <= 0) RaiseInvalidValue();
  QFont f = font();
  f.setPointSizeF(size);
  setFont(f);
}

void FlexGrid::setFontBold(bool value) {
  QFont f = font();
  f.setBold(value);
  setFont(f);
}

void FlexGrid::setFontItalic(bool value) {
  QFont f = font();
  f.setItalic(value);
  setFont(f);
}

void FlexGrid::setFontUnderline(bool value) {
  QFont f = font();
  f.setUnderline(value);
  setFont(f);
}

void FlexGrid::setFontStrikethru(bool value) {
  QFont f = font();
  f.setStrikeOut(value);
  setFont(f);
}

void FlexGrid::setWordWrap(bool value) {
  wordWrap_ = value;
  Changed();
}

void FlexGrid::setHighLight(int setting) {
  highLight_ = setting;
  Changed();
}

void FlexGrid::setFocusRect(int setting) {
  focusRect_ = setting;
  Changed();
}

void FlexGrid::setSelectionMode(int setting) {
  selectionMode_ = setting;
  Changed();
}

void FlexGrid::setAllowBigSelection(bool value) { allowBigSelection_ = value; }

void FlexGrid::setAllowUserResizing(int setting) { allowUserResizing_ = setting; }

void FlexGrid::setScrollBars(int setting) {
  scrollBars_ = setting;
  UpdateScrollBars();
}

void FlexGrid::setMousePointer(int code) {
  mousePointer_ = code;
  ApplyPointer();
}

void FlexGrid::setMouseIcon(const QPixmap& picture) {
  mouseIcon_ = picture;
  ApplyPointer();
}

void FlexGrid::ApplyPointer() {
  // Only this code uses the picture; the others go to ApplyMousePointer. While no picture is set,
  // the viewport falls back to the inherited cursor.
  if (mousePointer_ == 99) {
    if (mouseIcon_.isNull()) {
      viewport()->unsetCursor();
    } else {
      viewport()->setCursor(QCursor(mouseIcon_));
    }
    return;
  }
  ApplyMousePointer(viewport(), mousePointer_);
}

// Turns drawing off for a run of changes. Meanwhile Changed, UpdateScrollBars and paintEvent do
// nothing, so turning it on again has to run ShapeChanged to catch up on scroll limits, bars and
// picture.
void FlexGrid::setRedraw(bool value) {
  redraw_ = value;
  if (value) ShapeChanged();
}

void FlexGrid::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A new font changes the default row height, so a repaint alone would leave the scroll bars and
  // the top row fitted to the old heights.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) ShapeChanged();
}

// ---------------------------------------------------------------- place

int FlexGrid::Left() const { return platform::PixelsToTwipsX(x()); }
// Positions and sizes are stored by Qt in whole pixels, so a value in twips can read back rounded.
void FlexGrid::setLeft(int twips) { move(platform::TwipsToPixelsX(twips), y()); }
int FlexGrid::Top() const { return platform::PixelsToTwipsY(y()); }
void FlexGrid::setTop(int twips) { move(x(), platform::TwipsToPixelsY(twips)); }
int FlexGrid::Width() const { return platform::PixelsToTwipsX(width()); }
void FlexGrid::setWidth(int twips) { resize(platform::TwipsToPixelsX(twips), height()); }
int FlexGrid::Height() const { return platform::PixelsToTwipsY(height()); }
void FlexGrid::setHeight(int twips) { resize(width(), platform::TwipsToPixelsY(twips)); }

// ---------------------------------------------------------------- scrolling

void FlexGrid::Changed() {
  if (redraw_) viewport()->update();
}

void FlexGrid::ShapeChanged() {
  if (!redraw_) {
    // While drawing is off, the first scrolled row and column only stay
    // inside the grid; fitting them to the viewport (which measures rows and
    // columns) waits until drawing is turned on again.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, Rows() - 1));
    // When every column is fixed, the upper limit is fixedCols_ itself, which keeps the limits of
    // clamp in order.
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, cols_ - 1));
    return;
  }
  // Order matters: the limits are measured from the new shape, the first scrolled row and column
  // are pulled within them, and only then are the bars set from those values.
  const int lastRow = std::max(fixedRows_, LastTopRow());
  const int lastCol = std::max(fixedCols_, LastLeftCol());
  topRow_ = std::clamp(topRow_, fixedRows_, lastRow);
  leftCol_ = std::clamp(leftCol_, fixedCols_, lastCol);
  UpdateScrollBars();
  Changed();
}

// The lowest top row that still fills the view, found by adding heights from the last row upwards.
// With 100 pixels available, rows of 20 and 30 rows, rows 29 to 25 fit and the answer is 25.
int FlexGrid::LastTopRow() const {
  const int available = viewport()->height() - FixedHeightPixels();
  int top = Rows();
  int used = 0;
  while (top - 1 >= fixedRows_ && used + RowPixels(top - 1) <= available) used += RowPixels(--top);
  // If not even the last row fits, the loop leaves top at Rows(); this turns it into the last row.
  // With only fixed rows the result stays at fixedRows_.
  return std::min(top, std::max(Rows() - 1, fixedRows_));
}

int FlexGrid::LastLeftCol() const {
  const int available = viewport()->width() - FixedWidthPixels();
  int left = cols_;
  int used = 0;
  while (left - 1 >= fixedCols_ && used + ColPixels(left - 1) <= available) used += ColPixels(--left);
  return std::min(left, std::max(cols_ - 1, fixedCols_));
}

void FlexGrid::UpdateScrollBars() {
  // Measuring all rows and columns here is the costly part that is put off while drawing is off.
  if (!redraw_) return;
  const auto policy = [](bool shown) { return shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
  setVerticalScrollBarPolicy(policy(scrollBars_ & flexScrollBarVertical));
  setHorizontalScrollBarPolicy(policy(scrollBars_ & flexScrollBarHorizontal));
  // A new range can clamp the bar's value and call scrollContentsBy before setValue below has run.
  // The flag keeps that passing value from becoming the top row and from sending Scroll.
  syncingScrollBars_ = true;
  verticalScrollBar()->setRange(0, std::max(0, LastTopRow() - fixedRows_));
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, RowPixels(0) + 1)));
  // The bar counts scrolling rows from 0: with 2 fixed rows and topRow_ at 7 its value is 5.
  // scrollContentsBy adds fixedRows_ back.
  verticalScrollBar()->setValue(topRow_ - fixedRows_);
  horizontalScrollBar()->setRange(0, std::max(0, LastLeftCol() - fixedCols_));
  horizontalScrollBar()->setPageStep(1);
  horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
  syncingScrollBars_ = false;
}

// Runs when the user moves a bar. The pixel offsets are ignored, because the bars count rows and
// columns; the new first ones are read from the bars themselves.
void FlexGrid::scrollContentsBy(int, int) {
  if (syncingScrollBars_) return;
  const int top = fixedRows_ + verticalScrollBar()->value();
  const int left = fixedCols_ + horizontalScrollBar()->value();
  if (top == topRow_ && left == leftCol_) return;
  topRow_ = top;
  leftCol_ = left;
  emit Scroll();
  Changed();
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  ShapeChanged();
}

void FlexGrid::wheelEvent(QWheelEvent* event) {
  // One usual wheel notch is 120 units and positive is away from the user, so a notch from top row
  // 10 goes up to row 7. Smaller deltas give no step.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0 && Rows() > fixedRows_) {
    // Clamped here because setTopRow raises an error for a row outside the grid instead of
    // limiting it.
    setTopRow(std::clamp(topRow_ - steps * kWheelRows, fixedRows_, Rows() - 1));
  }
  event->accept();
}

// ---------------------------------------------------------------- sorting

void FlexGrid::setSort(int setting) {
  if (setting < flexSortNone || setting > flexSortCustom) RaiseInvalidValue();
  // The setting is not stored: setting it sorts once, and texts changed later are not put in order
  // by it.
  if (setting != flexSortNone) SortRows(setting);
}

// Sorts by the columns between col_ and colSel_, the leftmost counting first. Fixed rows stay
// where they are.
void FlexGrid::SortRows(int setting) {
  if (Rows() <= fixedRows_ || cols_ == 0) return;
  int first = std::min(row_, rowSel_);
  int last = std::max(row_, rowSel_);
  // The selected rows alone are sorted if there are several and none is fixed; in any other case
  // all scrolling rows are.
  if (first == last || first < fixedRows_) {
    first = fixedRows_;
    last = Rows() - 1;
  }
  const int firstCol = std::min(col_, colSel_);
  const int lastCol = std::max(col_, colSel_);
  // Apart from the custom sort, even settings are the descending ones.
  const bool descending = setting != flexSortCustom && setting % 2 == 0;
  // The keys of the rows, the numbers read once: key (r, c) at
  // (r - first) * keyCols + c - firstCol.
  const bool numbers = setting >= flexSortGenericAscending && setting <= flexSortNumericDescending;
  // A custom sort needs no keys, as its handler reads the cells itself.
  const int keyCols = setting == flexSortCustom ? 0 : lastCol - firstCol + 1;
  std::vector<SortKey> keys;
  keys.reserve(static_cast<size_t>(last - first + 1) * static_cast<size_t>(keyCols));
  for (int r = first; r <= last && keyCols > 0; ++r)
    for (int c = firstCol; c <= lastCol; ++c) {
      const QString& text = rows_[r].cells[c].text;
      // A text the row above shares in that column is read once.
      const SortKey* above = r > first ? &keys[keys.size() - static_cast<size_t>(keyCols)] : nullptr;
      if (above && above->text->constData() == text.constData() && above->text->size() == text.size())
        keys.push_back({&text, above->number});
      else
        keys.push_back({&text, numbers ? vb::ParseNumber(text) : std::nullopt});
    }
  const auto key = [&](int r, int c) -> const SortKey& {
    // With first = 2, firstCol = 1 and 3 key columns, row 4, column 2 is at (4 - 2) * 3 + 2 - 1 =
    // 7.
    return keys[static_cast<size_t>(r - first) * static_cast<size_t>(keyCols) + static_cast<size_t>(c - firstCol)];
  };
  const auto compareRows = [&](int a, int b) {
    if (setting == flexSortCustom) {
      int result = 0;
      // The handler gets two row numbers in the grid and writes its answer to result, negative if
      // the first row belongs above. An answer left at 0 makes the rows equal.
      emit Compare(a, b, result);
      return Sign(result);
    }
    for (int c = firstCol; c <= lastCol; ++c) {
      const SortKey& x = key(a, c);
      const SortKey& y = key(b, c);
      int result = 0;
      switch (setting) {
        case flexSortGenericAscending:
        case flexSortGenericDescending: result = GenericOrder(x, y); break;
        case flexSortNumericAscending:
        case flexSortNumericDescending: result = NumericOrder(x, y); break;
        case flexSortStringNoCaseAscending:
        case flexSortStringNoCaseDescending: result = CompareNoCase(*x.text, *y.text); break;
        default: result = Sign(QString::compare(*x.text, *y.text, Qt::CaseSensitive)); break;
      }
      // The first column that differs decides. Descending turns the sign of the result rather than
      // the finished order, so equal rows keep their order in both directions.
      if (result != 0) return descending ? -result : result;
    }
    return 0;
  };
  // The rows stay in place while they are compared (the custom comparison
  // reads them by number); the order found is applied at the end.
  std::vector<int> order(last - first + 1);
  // The row numbers are sorted, not the rows, starting from the present order.
  std::iota(order.begin(), order.end(), first);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareRows(a, b) < 0; });
  PlaceRows(first, order);
}

// Puts the scrolling rows into an order worked out by the caller: order names the present row for
// each place. With 1 fixed row and 4 rows in all, {3, 1, 2} moves row 3 to place 1, and rows 1 and
// 2 below it.
void FlexGrid::ArrangeRows(const std::vector<int>& order) {
  const int first = fixedRows_;
  std::vector<char> seen(rows_.size(), 0);
  if (order.size() != static_cast<size_t>(Rows() - first)) RaiseInvalidValue();
  for (const int r : order) {
    // With the right count, no row out of range and none twice, each scrolling row occurs exactly
    // once. A row named twice would be placed empty the second time, because PlaceRows moves rows
    // out. Nothing is moved until the whole list has passed.
    if (r < first || r >= Rows() || seen[static_cast<size_t>(r)]) RaiseInvalidValue();
    seen[static_cast<size_t>(r)] = 1;
  }
  PlaceRows(first, order);
}

// The rows named in order land at first, first + 1 and so on, which must be the same set of places
// they came from. Heights, data and merge flags travel with their row; the current cell and
// selection keep their row numbers.
void FlexGrid::PlaceRows(int first, const std::vector<int>& order) {
  std::vector<RowRecord> placed;
  placed.reserve(order.size());
  // Rows are moved out to a second vector first, since writing straight into place would overwrite
  // rows still to be moved.
  for (int r : order) placed.push_back(std::move(rows_[r]));
  std::move(placed.begin(), placed.end(), rows_.begin() + first);
  ShapeChanged();
}

// ---------------------------------------------------------------- output

FlexGrid::CellInfo FlexGrid::CellData(int row, int col) const {
  CheckIndexedRow(row);
  CheckIndexedCol(col);
  const Cell& cell = rows_[row].cells[col];
  CellInfo info;
  info.text = cell.text;
  info.backColor = cell.back;
  info.foreColor = cell.fore;
  // The cell's own setting, with 0 for none, as in CellAlignment; shownAlignment is the one in
  // effect.
  info.alignment = std::max<int>(cell.alignment, 0);
  info.shownAlignment = ShownAlignment(row, col, cell.text);
  info.font = CellFont(cell);
  info.fixed = IsFixed(row, col);
  return info;
}

// Lists the rows and columns to paint in the viewport with their pixel positions. The position
// vectors cover the whole grid and are indexed by row or column number, but only entries named in
// rows and cols are filled in.
FlexGrid::Layout FlexGrid::ScreenLayout() const {
  Layout layout;
  layout.x.assign(cols_, 0);
  layout.width.assign(cols_, 0);
  layout.y.assign(Rows(), 0);
  layout.height.assign(Rows(), 0);
  layout.padding = kPaddingTwips / platform::TwipsPerPixelX();
  layout.marks = true;
  layout.shownWidth = viewport()->width();
  const int width = viewport()->width();
  const int height = viewport()->height();
  double x = 0;
  const auto addCol = [&](int c) {
    layout.cols.push_back(c);
    layout.x[c] = x;
    layout.width[c] = ColPixels(c);
    x += layout.width[c];
  };
  for (int c = 0; c < fixedCols_; ++c) addCol(c);
  // Scrolling columns follow directly after the fixed ones. The loop ends at the first column
  // starting beyond the right edge, so the last one listed may be cut off.
  for (int c = std::max(leftCol_, fixedCols_); c < cols_ && x < width; ++c) addCol(c);
  double y = 0;
  const auto addRow = [&](int r) {
    layout.rows.push_back(r);
    layout.y[r] = y;
    layout.height[r] = RowPixels(r);
    y += layout.height[r];
  };
  for (int r = 0; r < fixedRows_; ++r) addRow(r);
  for (int r = std::max(topRow_, fixedRows_); r < Rows() && y < height; ++r) addRow(r);
  return layout;
}

FlexGrid::Layout FlexGrid::DeviceLayout(const QPaintDevice* device, int firstRow, int lastRow, double scale,
                                        bool withFixedRows) const {
  Layout layout;
  // A twip is 1/1440 inch. At 600 dots per inch and scale 1, a column of 960 twips is 960 * 600 /
  // 1440 = 400 dots wide. Widths stay fractional here, so no rounding adds up over many columns.
  const double perTwipX = device->logicalDpiX() / 1440.0 * scale;
  const double perTwipY = device->logicalDpiY() / 1440.0 * scale;
  layout.x.assign(cols_, 0);
  layout.width.assign(cols_, 0);
  layout.y.assign(Rows(), 0);
  layout.height.assign(Rows(), 0);
  layout.padding = kPaddingTwips * perTwipX;
  layout.fontScale = scale;
  double x = 0;
  for (int c = 0; c < cols_; ++c) {
    layout.cols.push_back(c);
    layout.x[c] = x;
    layout.width[c] = ColWidth(c) * perTwipX;
    x += layout.width[c];
  }
  double y = 0;
  const auto addRow = [&](int r) {
    layout.rows.push_back(r);
    layout.y[r] = y;
    layout.height[r] = ShownRowHeight(r) * perTwipY;
    y += layout.height[r];
  };
  if (withFixedRows) {
    for (int r = 0; r < fixedRows_ && r < Rows(); ++r) addRow(r);
  }
  // lastRow is included. With the fixed rows already added, the start is moved past them so that
  // they do not appear twice.
  for (int r = std::max(firstRow, withFixedRows ? fixedRows_ : 0); r <= lastRow && r < Rows(); ++r) addRow(r);
  return layout;
}

// Draws a range of rows on any paint device, with all columns and topLeft as origin, and returns
// the size used, so that a caller can place the next block. The painter's state is restored.
QSizeF FlexGrid::Render(QPainter& painter, const QPointF& topLeft, int firstRow, int lastRow, double scale,
                        bool withFixedRows) const {
  const Layout layout = DeviceLayout(painter.device(), firstRow, lastRow, scale, withFixedRows);
  painter.save();
  painter.translate(topLeft);
  PaintCells(painter, layout);
  painter.restore();
  double width = 0;
  double height = 0;
  for (int c : layout.cols) width += layout.width[c];
  for (int r : layout.rows) height += layout.height[r];
  return QSizeF(width, height);
}

void FlexGrid::PaintCells(QPainter& painter, const Layout& layout) const {
  // Flags for the rows and columns in this layout, so the merge code below can tell which parts of
  // a block have a position.
  std::vector<char> paintedRow(Rows(), 0);
  std::vector<char> paintedCol(cols_, 0);
  for (int r : layout.rows) paintedRow[r] = 1;
  for (int c : layout.cols) paintedCol[c] = 1;
  QSet<qint64> mergedDone;
  for (int r : layout.rows) {
    if (layout.height[r] <= 0) continue;
    for (int c : layout.cols) {
      if (layout.width[c] <= 0) continue;
      const QRect area = MergeArea(r, c);
      if (area.width() == 1 && area.height() == 1) {
        PaintCell(painter, QRectF(layout.x[c], layout.y[r], layout.width[c], layout.height[r]), r, c, layout);
        continue;
      }
      // A merged block is painted once, from its first cell; the parts of it
      // scrolled out of view (or outside the rows rendered) are left out.
      int top = area.top();
      while (!paintedRow[top]) ++top;
      // The search ends at the latest at c, which lies in the block and is painted; the same holds
      // for r above.
      int leftCol = area.left();
      while (!paintedCol[leftCol]) ++leftCol;
      // One number per cell: with 5 columns, row 3 and column 2 give 17. The cells of a block lead
      // to the same first painted cell, so the block is found again under that number.
      const qint64 key = qint64(top) * cols_ + leftCol;
      if (mergedDone.contains(key)) continue;
      mergedDone.insert(key);
      double left = layout.x[leftCol];
      double right = left;
      for (int k = area.left(); k <= area.right(); ++k) {
        // Unpainted columns have no valid position and are passed over, so the block covers just
        // its visible extent.
        if (paintedCol[k]) right = std::max(right, layout.x[k] + layout.width[k]);
      }
      double bottom = layout.y[top];
      for (int k = top; k <= area.bottom(); ++k) {
        if (paintedRow[k]) bottom = std::max(bottom, layout.y[k] + layout.height[k]);
      }
      if (right <= left || bottom <= layout.y[top]) continue;
      // Text, colours and selection are taken from the block's real first cell, even when that
      // cell is scrolled out of view.
      PaintCell(painter, QRectF(left, layout.y[top], right - left, bottom - layout.y[top]), area.top(), area.left(),
                layout);
    }
  }
}

// Decides whether a cell gets the selection colours. Fixed cells are left out, and the highlight
// setting can tie the colours to the keyboard focus, so focus changes have to repaint.
bool FlexGrid::IsSelected(int row, int col) const {
  if (IsFixed(row, col)) return false;
  if (highLight_ == flexHighlightNever || (highLight_ == flexHighlightWithFocus && !hasFocus())) return false;
  const int firstRow = std::min(row_, rowSel_);
  const int lastRow = std::max(row_, rowSel_);
  const int firstCol = std::min(col_, colSel_);
  const int lastCol = std::max(col_, colSel_);
  const bool inRows = row >= firstRow && row <= lastRow;
  const bool inCols = col >= firstCol && col <= lastCol;
  switch (selectionMode_) {
    case flexSelectionByRow: return inRows && row_ >= fixedRows_;
    case flexSelectionByColumn: return inCols && col_ >= fixedCols_;
    // A selection of one cell is not highlighted in this mode; the focus rectangle can mark the
    // current cell instead.
    default: return inRows && inCols && (firstRow != lastRow || firstCol != lastCol);
  }
}

// Paints in a fixed order, background, grid lines, text and focus rectangle, so that later parts
// lie on top of earlier ones.
void FlexGrid::PaintCell(QPainter& painter, const QRectF& rect, int row, int col, const Layout& layout) const {
  const Cell& cell = rows_[row].cells[col];
  const bool fixed = IsFixed(row, col);
  const bool selected = layout.marks && IsSelected(row, col);
  const QPalette& pal = palette();
  // The selection wins over the cell's own colour, and that over the grid's. A cell colour of 0
  // means not set.
  const OleColor back = selected ? backColorSel_ : (cell.back != 0 ? cell.back : (fixed ? backColorFixed_ : backColor_));
  const OleColor fore = selected ? foreColorSel_ : (cell.fore != 0 ? cell.fore : (fixed ? foreColorFixed_ : foreColor_));
  painter.fillRect(rect, ToQColor(back, pal));

  const int lines = fixed ? gridLinesFixed_ : gridLines_;
  if (lines != flexGridNone) {
    QPen pen(ToQColor(fixed ? gridColorFixed_ : gridColor_, pal));
    // A cosmetic pen keeps its width in device pixels whatever transform the painter has.
    pen.setCosmetic(true);
    // Lines run just inside the right and bottom edges, so neighbouring cells do not draw over
    // each other's lines.
    const QPointF topRight(rect.right() - 1, rect.top());
    const QPointF bottomRight(rect.right() - 1, rect.bottom() - 1);
    const QPointF bottomLeft(rect.left(), rect.bottom() - 1);
    if (lines == flexGridFlat) {
      painter.setPen(pen);
      painter.drawLine(topRight, bottomRight);
      painter.drawLine(bottomLeft, bottomRight);
    } else {
      // Raised or inset edges, as heading buttons.
      const QColor light = pal.color(QPalette::Light);
      const QColor dark = pal.color(QPalette::Dark);
      pen.setColor(lines == flexGridRaised ? light : dark);
      painter.setPen(pen);
      painter.drawLine(topRight, bottomRight);
      painter.drawLine(bottomLeft, bottomRight);
      pen.setColor(lines == flexGridRaised ? dark : light);
      painter.setPen(pen);
      painter.drawLine(rect.topLeft(), QPointF(rect.left(), rect.bottom() - 1));
      painter.drawLine(rect.topLeft(), topRight);
    }
  }

  if (!cell.text.isEmpty()) {
    QFont f = CellFont(cell);
    // Point sizes already follow the device's resolution, so only the additional scale is applied.
    if (layout.fontScale != 1.0) f.setPointSizeF(f.pointSizeF() * layout.fontScale);
    painter.setFont(f);
    painter.setPen(ToQColor(fore, pal));
    // The bottom is raised by one to keep the text off the grid line.
    QRectF textRect = rect.adjusted(layout.padding, 0, -layout.padding, -1);
    // A cell wider than what shows of it places its text (centred, at the
    // right) in the part that shows, not out of sight.
    if (layout.shownWidth > 0 && textRect.right() > layout.shownWidth - layout.padding)
      textRect.setRight(std::max(textRect.left(), layout.shownWidth - layout.padding));
    int flags = static_cast<int>(QtAlignment(ShownAlignment(row, col, cell.text)));
    flags |= wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine;
    painter.save();
    // Intersecting keeps a clip the caller has set, while long text is stopped at the cell's edge.
    // The save and restore around it undo the clip for the next cell.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(textRect, flags, cell.text);
    painter.restore();
  }

  if (layout.marks && focusRect_ != 0 && row == row_ && col == col_ && hasFocus()) {
    QPen pen(ToQColor(fore, pal), focusRect_ == 2 ? 2 : 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
  }
}

void FlexGrid::paintEvent(QPaintEvent*) {
  if (!redraw_) return;
  QPainter painter(viewport());
  // Fills the whole viewport first; what the cells do not cover keeps this colour.
  painter.fillRect(viewport()->rect(), ToQColor(backColorBkg_, palette()));
  PaintCells(painter, ScreenLayout());
}

// ---------------------------------------------------------------- mouse

void FlexGrid::HitTest(const QPoint& pos, int& row, int& col) const {
  // Row and column are found independently, and either stays -1 when the point is beyond the last
  // one. Inside a merged block the result is the cell under the point, not the block's first cell.
  const Layout layout = ScreenLayout();
  row = -1;
  col = -1;
  for (int c : layout.cols) {
    if (layout.width[c] > 0 && pos.x() >= layout.x[c] && pos.x() < layout.x[c] + layout.width[c]) col = c;
  }
  for (int r : layout.rows) {
    if (layout.height[r] > 0 && pos.y() >= layout.y[r] && pos.y() < layout.y[r] + layout.height[r]) row = r;
  }
}

int FlexGrid::ColumnBorderAt(const QPoint& pos) const {
  // Columns are resized only from the fixed rows, so a press among ordinary cells near a border
  // still selects.
  if (!(allowUserResizing_ & flexResizeColumns) || pos.y() >= FixedHeightPixels()) return -1;
  const Layout layout = ScreenLayout();
  int found = -1;
  for (int c : layout.cols) {
    // The last match wins: with right edges at 100 and 104, x = 102 is within 3 of both and takes
    // the second column. Hidden columns are passed over.
    if (layout.width[c] > 0 && std::abs(pos.x() - (layout.x[c] + layout.width[c])) <= kBorderGrip) found = c;
  }
  return found;
}

int FlexGrid::RowBorderAt(const QPoint& pos) const {
  if (!(allowUserResizing_ & flexResizeRows) || pos.x() >= FixedWidthPixels()) return -1;
  const Layout layout = ScreenLayout();
  int found = -1;
  for (int r : layout.rows) {
    if (layout.height[r] > 0 && std::abs(pos.y() - (layout.y[r] + layout.height[r])) <= kBorderGrip) found = r;
  }
  return found;
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  HitTest(pos, mouseRow_, mouseCol_);
  pressedOnGrid_ = true;
  if (event->button() == Qt::LeftButton) {
    resizingCol_ = ColumnBorderAt(pos);
    // A column border goes first, so at most one of the two is being resized.
    resizingRow_ = resizingCol_ < 0 ? RowBorderAt(pos) : -1;
    const int r = mouseRow_;
    const int c = mouseCol_;
    // A press that starts a resize, or falls outside the cells, leaves the current cell alone.
    if (resizingCol_ < 0 && resizingRow_ < 0 && r >= 0 && c >= 0) {
      const int lastRow = Rows() - 1;
      const int lastCol = cols_ - 1;
      const bool shift = event->modifiers() & Qt::ShiftModifier;
      if (r < fixedRows_ && c < fixedCols_) {
        if (allowBigSelection_ && fixedRows_ <= lastRow && fixedCols_ <= lastCol) {
          // The corner selects all scrolling cells, a column heading its column and a row heading
          // its row. These moves pass false, so the view does not jump to the far end of the
          // selection.
          MoveTo(fixedRows_, fixedCols_, lastRow, lastCol, false);
        }
      } else if (r < fixedRows_) {
        if (allowBigSelection_ && fixedRows_ <= lastRow) MoveTo(fixedRows_, c, lastRow, c, false);
      } else if (c < fixedCols_) {
        if (allowBigSelection_ && fixedCols_ <= lastCol) MoveTo(r, fixedCols_, r, lastCol, false);
      } else if (shift) {
        // Shift keeps the current cell and moves only the selection's far corner, as a drag does.
        MoveTo(row_, col_, r, c, true);
        selecting_ = true;
      } else {
        MoveTo(r, c, r, c, true);
        selecting_ = true;
      }
    }
  }
  const MouseArgs args = MouseEventArgs(*event);
  // Sent after the current cell has moved, so a handler already sees the cell that was pressed.
  emit MouseDown(args.Button, args.Shift, args.X, args.Y);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  HitTest(pos, mouseRow_, mouseCol_);
  if (resizingCol_ >= 0) {
    // The column's left edge in the viewport; the new width reaches from there to the pointer.
    // Dragging past that edge gives 0, which hides the column.
    const int left = platform::TwipsToPixelsX(ColPos(resizingCol_));
    setColWidth(resizingCol_, platform::PixelsToTwipsX(std::max(0, pos.x() - left)));
  } else if (resizingRow_ >= 0) {
    const int top = platform::TwipsToPixelsY(RowPos(resizingRow_));
    setRowHeight(resizingRow_, platform::PixelsToTwipsY(std::max(0, pos.y() - top)));
  } else if (selecting_ && (event->buttons() & Qt::LeftButton)) {
    // Over the headings or beyond the cells the selection stays as it last was. Elsewhere the far
    // corner follows the pointer and is scrolled into view.
    if (mouseRow_ >= fixedRows_ && mouseCol_ >= fixedCols_) MoveTo(row_, col_, mouseRow_, mouseCol_, true);
  } else if (mousePointer_ == 0) {
    // Reached only with the default pointer, so a pointer chosen by the program is not replaced by
    // the resize cursors.
    if (ColumnBorderAt(pos) >= 0) {
      viewport()->setCursor(Qt::SplitHCursor);
    } else if (RowBorderAt(pos) >= 0) {
      viewport()->setCursor(Qt::SplitVCursor);
    } else {
      viewport()->unsetCursor();
    }
  }
  const MouseArgs args = MouseEventArgs(*event);
  emit MouseMove(args.Button, args.Shift, args.X, args.Y);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
  HitTest(event->position().toPoint(), mouseRow_, mouseCol_);
  resizingCol_ = -1;
  resizingRow_ = -1;
  selecting_ = false;
  // Read before the flag is cleared below. The flag is set by a press and cleared by a double
  // click, so a double click sends Click once, then DblClick.
  const bool click = pressedOnGrid_ && event->button() == Qt::LeftButton;
  pressedOnGrid_ = false;
  const MouseArgs args = MouseEventArgs(*event);
  emit MouseUp(args.Button, args.Shift, args.X, args.Y);
  if (click) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  HitTest(event->position().toPoint(), mouseRow_, mouseCol_);
  pressedOnGrid_ = false;  // the release that follows is no second click
  if (event->button() == Qt::LeftButton) emit DblClick();
}

// ---------------------------------------------------------------- keyboard

void FlexGrid::keyPressEvent(QKeyEvent* event) {
  short keyCode = KeyCode(*event);
  const short shift = ShiftCode(event->modifiers());
  if (keyCode != 0) {
    emit KeyDown(keyCode, shift);
    // The handler can set the code to 0 to swallow the key; any other change has no effect,
    // because the code below reads the event again.
    if (keyCode == 0) {
      event->accept();
      return;
    }
  }
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // Moving the current cell (or, with Shift, the end of the selection) over
  // the rows and columns that are not hidden.
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  int row = extend ? rowSel_ : row_;
  int col = extend ? colSel_ : col_;
  // Finds the next row with a height in the given direction, or returns the start when there is
  // none, so an arrow key at the edge stays put.
  const auto nextRow = [&](int from, int step) {
    for (int r = from + step; r >= fixedRows_ && r < Rows(); r += step) {
      if (RowPixels(r) > 0) return r;
    }
    return from;
  };
  const auto nextCol = [&](int from, int step) {
    for (int c = from + step; c >= fixedCols_ && c < cols_; c += step) {
      if (ColPixels(c) > 0) return c;
    }
    return from;
  };
  const int page = std::max(1, (viewport()->height() - FixedHeightPixels()) / std::max(1, RowPixels(0)) - 1);
  bool moved = true;
  switch (event->key()) {
    case Qt::Key_Up: row = nextRow(row, -1); break;
    case Qt::Key_Down: row = nextRow(row, 1); break;
    case Qt::Key_Left: col = nextCol(col, -1); break;
    case Qt::Key_Right: col = nextCol(col, 1); break;
    case Qt::Key_PageUp:
      for (int i = 0; i < page; ++i) row = nextRow(row, -1);
      break;
    case Qt::Key_PageDown:
      for (int i = 0; i < page; ++i) row = nextRow(row, 1);
      break;
    case Qt::Key_Home:
      // Starts one before the first scrolling column so that this column is tried too. If all are
      // hidden, the result is fixedCols_ - 1, which the range test below refuses.
      col = nextCol(fixedCols_ - 1, 1);
      if (control) row = nextRow(fixedRows_ - 1, 1);
      break;
    case Qt::Key_End:
      // Starts one past the end for the same reason, and cols_ itself is refused below if nothing
      // is found.
      col = nextCol(cols_, -1);
      if (control) row = nextRow(Rows(), -1);
      break;
    default: moved = false; break;
  }
  if (moved) {
    if (row >= fixedRows_ && row < Rows() && col >= fixedCols_ && col < cols_) {
      if (extend) {
        MoveTo(row_, col_, row, col, true);
      } else {
        MoveTo(row, col, row, col, true);
      }
    }
    // A movement key is used up here even when the cell could not move, and sends no KeyPress.
    event->accept();
    return;
  }
  short keyAscii = KeyAscii(*event);
  if (keyAscii != 0) emit KeyPress(keyAscii);
  // Enter and Esc go on to the window (its default and cancel buttons).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->ignore();
  } else {
    event->accept();
  }
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event) {
  short keyCode = KeyCode(*event);
  if (keyCode != 0) emit KeyUp(keyCode, ShiftCode(event->modifiers()));
  event->accept();
}

void FlexGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focus rectangle, and the highlight in one of its settings, depend on the focus, so both
  // focus events repaint.
  Changed();
}

void FlexGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  Changed();
}

}  // namespace controls
