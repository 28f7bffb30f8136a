#pragma once
// The grid that every list and report window shows: rows and columns, the
// first ones fixed (headings), a current cell with a selection, per-cell
// text, colours, font and alignment, columns and rows sized in twips (0
// hides them), merged cells, sorting and scrolling by whole rows and columns.
//
// Members keep the names the windows use ("Rows", "TextMatrix",
// "CellBackColor" …). Rows and columns are numbered from 0, fixed ones
// included. The Cell* members act on the current cell (`Row`, `Col`).
// Colours are controls::OleColor values; a cell colour of 0 stands for the
// grid's default. Alignment codes: 0 to 2 left (top, centre, bottom), 3 to 5
// centred, 6 to 8 right, 9 general (numbers right, texts left).
//
// Events are signals, raised synchronously as the windows expect them:
// setting `Row` or `Col` (in code or by the user) raises LeaveCell,
// EnterCell, RowColChange and then SelChange; changing only `RowSel` or
// `ColSel` raises SelChange. Setting `Row` or `Col` also collapses the
// selection to the current cell. Code that moves the current cell does not
// scroll; the user's moves do.
//
// For printing and export: `CellData` reads any cell without moving the
// current cell, `MergeArea` tells which cells show as one, and `Render`
// paints rows of the grid onto any QPainter (a page, a picture).

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/controls/control_support.h"

class QPainter;

namespace controls {

class FlexGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum AlignmentSetting {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
  };
  enum MergeSetting { flexMergeNever = 0, flexMergeFree = 1, flexMergeRestrictRows = 2, flexMergeRestrictColumns = 3,
                      flexMergeRestrictAll = 4 };
  enum SortSetting {
    flexSortNone = 0,
    flexSortGenericAscending = 1,
    flexSortGenericDescending = 2,
    flexSortNumericAscending = 3,
    flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5,
    flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7,
    flexSortStringDescending = 8,
    flexSortCustom = 9,
  };
  enum GridLineSetting { flexGridNone = 0, flexGridFlat = 1, flexGridInset = 2, flexGridRaised = 3 };
  enum ResizeSetting { flexResizeNone = 0, flexResizeColumns = 1, flexResizeRows = 2, flexResizeBoth = 3 };
  enum HighLightSetting { flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2 };
  enum SelectionModeSetting { flexSelectionFree = 0, flexSelectionByRow = 1, flexSelectionByColumn = 2 };
  enum ScrollBarsSetting { flexScrollBarNone = 0, flexScrollBarHorizontal = 1, flexScrollBarVertical = 2,
                           flexScrollBarBoth = 3 };

  // Errors of the grid.
  static constexpr int kInvalidRow = 30009;            // "Invalid Row value"
  static constexpr int kInvalidCol = 30010;            // "Invalid Col value"
  static constexpr int kCannotRemoveLastRow = 30015;   // "Cannot remove last non-fixed row"

  // Twips between a cell's border and its text, on either side; the grid
  // line takes the cell's last pixel.
  static constexpr int kCellPaddingTwips = 30;

  // Everything a printout or an export reads of one cell.
  struct CellInfo {
    QString text;
    OleColor backColor = 0;   // 0: none of its own
    OleColor foreColor = 0;   // 0: none of its own
    int alignment = 0;        // `CellAlignment`: 0 when none was set
    int shownAlignment = 0;   // the alignment it is drawn with (own, fixed or column; never 9)
    QFont font;               // its font (its own or the grid's)
    bool fixed = false;       // in a fixed row or column
  };

  explicit FlexGrid(QWidget* parent = nullptr);
  ~FlexGrid() override;

  // --- Shape. A new grid has 2 rows and 2 columns, one of each fixed.
  int Rows() const { return static_cast<int>(rows_.size()); }
  void setRows(int rows);
  int Cols() const { return cols_; }
  void setCols(int cols);
  int FixedRows() const { return fixedRows_; }
  void setFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void setFixedCols(int cols);

  // --- Current cell, selection and scrolling.
  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  int RowSel() const { return rowSel_; }
  void setRowSel(int row);
  int ColSel() const { return colSel_; }
  void setColSel(int col);
  // The first scrollable row and column shown.
  int TopRow() const { return topRow_; }
  void setTopRow(int row);
  int LeftCol() const { return leftCol_; }
  void setLeftCol(int col);
  bool RowIsVisible(int row) const;
  bool ColIsVisible(int col) const;
  // The cell under the mouse at the last mouse event (-1 outside the cells).
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  // --- Texts.
  QString Text() const;
  void setText(const QString& text);
  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  // The cell at `index` = row × `Cols` + column.
  QString TextArray(int index) const;
  void setTextArray(int index, const QString& text);
  // Empties every cell's text and formatting; sizes, shape and column
  // settings stay.
  void Clear();
  // A new row at `index` (at the end when none), its cells from `item`
  // split at tab characters.
  void AddItem(const QString& item, std::optional<int> index = std::nullopt);
  // Appends a row for each list of `texts`, its cells from column `from` on
  // taking the list's texts: what growing `Rows` by one and writing each
  // text by `Row`, `Col` and `Text` leaves, row after row (the current cell
  // on the last text written), in one go, the change events raised once.
  // A text past the last column raises "Invalid Col value" before any row
  // is added.
  void AppendRows(const std::vector<QStringList>& texts, int from = 0);
  void RemoveItem(int index);

  // --- Sizes in twips; 0 hides a column or row, -1 gives back the default.
  int ColWidth(int col) const;
  void setColWidth(int col, int twips);
  int RowHeight(int row) const;
  void setRowHeight(int row, int twips);
  // The least height of a row that is not hidden.
  int RowHeightMin() const { return rowHeightMin_; }
  void setRowHeightMin(int twips);
  // Distance in twips from the grid's top-left corner (inside its border) to
  // a column's left edge or a row's top edge, as scrolled now.
  int ColPos(int col) const;
  int RowPos(int row) const;
  // The current cell's place and size in twips, as scrolled now.
  int CellLeft() const { return ColPos(col_); }
  int CellTop() const { return RowPos(row_); }
  int CellWidth() const { return ColWidth(col_); }
  int CellHeight() const { return RowHeight(row_); }

  // --- Per column and per row.
  int ColAlignment(int col) const;
  void setColAlignment(int col, int alignment);
  // Alignment of the column's fixed cells; the column's own until set.
  int FixedAlignment(int col) const;
  void setFixedAlignment(int col, int alignment);
  qint32 ColData(int col) const;
  void setColData(int col, qint32 value);
  qint32 RowData(int row) const;
  void setRowData(int row, qint32 value);

  // --- Merging: neighbouring cells with equal text show as one cell in a
  // row whose `MergeRow` is set (across) or a column whose `MergeCol` is set
  // (down), unless `MergeCells` is 0. Fixed and scrollable cells never merge
  // with each other; every mode other than 0 merges freely.
  int MergeCells() const { return mergeCells_; }
  void setMergeCells(int setting);
  bool MergeRow(int row) const;
  void setMergeRow(int row, bool merge);
  bool MergeCol(int col) const;
  void setMergeCol(int col, bool merge);

  // --- The current cell's look.
  OleColor CellBackColor() const;
  void setCellBackColor(OleColor colour);
  OleColor CellForeColor() const;
  void setCellForeColor(OleColor colour);
  QString CellFontName() const;
  void setCellFontName(const QString& name);
  float CellFontSize() const;
  void setCellFontSize(float size);
  bool CellFontBold() const;
  void setCellFontBold(bool value);
  bool CellFontItalic() const;
  void setCellFontItalic(bool value);
  bool CellFontUnderline() const;
  void setCellFontUnderline(bool value);
  bool CellFontStrikeThrough() const;
  void setCellFontStrikeThrough(bool value);
  int CellAlignment() const;
  void setCellAlignment(int alignment);

  // --- The grid's look.
  OleColor BackColor() const { return backColor_; }
  void setBackColor(OleColor colour);
  OleColor ForeColor() const { return foreColor_; }
  void setForeColor(OleColor colour);
  OleColor BackColorFixed() const { return backColorFixed_; }
  void setBackColorFixed(OleColor colour);
  OleColor ForeColorFixed() const { return foreColorFixed_; }
  void setForeColorFixed(OleColor colour);
  OleColor BackColorSel() const { return backColorSel_; }
  void setBackColorSel(OleColor colour);
  OleColor ForeColorSel() const { return foreColorSel_; }
  void setForeColorSel(OleColor colour);
  OleColor BackColorBkg() const { return backColorBkg_; }
  void setBackColorBkg(OleColor colour);
  OleColor GridColor() const { return gridColor_; }
  void setGridColor(OleColor colour);
  OleColor GridColorFixed() const { return gridColorFixed_; }
  void setGridColorFixed(OleColor colour);
  int GridLines() const { return gridLines_; }
  void setGridLines(int style);
  int GridLinesFixed() const { return gridLinesFixed_; }
  void setGridLinesFixed(int style);

  // The grid's font (that of cells without a font of their own).
  QString FontName() const { return font().family(); }
  void setFontName(const QString& name);
  float FontSize() const { return static_cast<float>(font().pointSizeF()); }
  void setFontSize(float size);
  bool FontBold() const { return font().bold(); }
  void setFontBold(bool value);
  bool FontItalic() const { return font().italic(); }
  void setFontItalic(bool value);
  bool FontUnderline() const { return font().underline(); }
  void setFontUnderline(bool value);
  bool FontStrikethru() const { return font().strikeOut(); }
  void setFontStrikethru(bool value);

  bool WordWrap() const { return wordWrap_; }
  void setWordWrap(bool value);
  int HighLight() const { return highLight_; }
  void setHighLight(int setting);
  int FocusRect() const { return focusRect_; }
  void setFocusRect(int setting);
  int SelectionMode() const { return selectionMode_; }
  void setSelectionMode(int setting);
  // A click on a fixed cell selects its whole column (or row).
  bool AllowBigSelection() const { return allowBigSelection_; }
  void setAllowBigSelection(bool value);
  int AllowUserResizing() const { return allowUserResizing_; }
  void setAllowUserResizing(int setting);
  int ScrollBars() const { return scrollBars_; }
  void setScrollBars(int setting);
  // 0 default, 99 the picture of `MouseIcon`, other codes as
  // controls::ApplyMousePointer.
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int code);
  QPixmap MouseIcon() const { return mouseIcon_; }
  void setMouseIcon(const QPixmap& picture);
  // Off: the grid is not repainted (switched off during long fills).
  bool Redraw() const { return redraw_; }
  void setRedraw(bool value);

  // --- Place and size of the grid in its container, in twips; `Visible` is
  // the grid's own flag (setVisible sets it).
  int Left() const;
  void setLeft(int twips);
  int Top() const;
  void setTop(int twips);
  int Width() const;
  void setWidth(int twips);
  int Height() const;
  void setHeight(int twips);
  bool Visible() const { return !isHidden(); }

  // --- Sorting: the rows from `Row` to `RowSel` (all scrollable rows when
  // they are the same row or a fixed one), keyed by the columns from `Col`
  // to `ColSel`. Generic sorts compare numbers as numbers and other texts
  // as texts, ignoring case; the custom sort asks `Compare`. Rows move with
  // their cells, formatting, `RowData`, height and merge flag; equal rows
  // keep their order.
  void setSort(int setting);
  // Puts the scrollable rows in the order `order` gives (order[i] is the
  // row that goes i-th of them; each scrollable row once); rows move as a
  // sort moves them.
  void ArrangeRows(const std::vector<int>& order);

  // --- Printing and export.
  CellInfo CellData(int row, int col) const;
  // The block of cells (x = first column, y = first row) that shows as one
  // merged cell with (row, col); a single cell when it merges with none.
  QRect MergeArea(int row, int col) const;
  // True when the rows do not fit in the grid's height (a vertical scroll
  // bar shows): its height is not more than 60 twips plus all row heights.
  bool RowsExceedHeight() const;
  // Paints rows `firstRow` to `lastRow`, below the fixed rows when
  // `withFixedRows`, all columns, with the top-left corner at `topLeft`
  // (device pixels of the painter's device). Sizes and fonts are scaled by
  // `scale`; twips are converted with the device's resolution. The current
  // cell and the selection are not marked. Returns the size painted.
  QSizeF Render(QPainter& painter, const QPointF& topLeft, int firstRow, int lastRow, double scale = 1.0,
                bool withFixedRows = true) const;

 signals:
  void Click();
  void DblClick();
  void EnterCell();
  void LeaveCell();
  void RowColChange();
  void SelChange();
  void Scroll();
  // A handler may set `keyCode` or `keyAscii` to 0 to drop the key.
  void KeyDown(short& keyCode, short shift);
  void KeyPress(short& keyAscii);
  void KeyUp(short& keyCode, short shift);
  // Positions in twips from the grid's top-left corner inside its border.
  void MouseDown(short button, short shift, float x, float y);
  void MouseMove(short button, short shift, float x, float y);
  void MouseUp(short button, short shift, float x, float y);
  // The custom sort's comparison: -1, 0 or 1 into `cmp` for rows `row1` and `row2`.
  void Compare(int row1, int row2, int& cmp);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Cell {
    QString text;
    OleColor back = 0;
    OleColor fore = 0;
    QString fontName;        // empty: the grid's
    float fontSize = 0;      // 0: the grid's
    qint8 bold = -1;         // -1: the grid's
    qint8 italic = -1;
    qint8 underline = -1;
    qint8 strikeOut = -1;
    qint8 alignment = -1;    // -1: none of its own
  };
  struct RowRecord {
    std::vector<Cell> cells;
    int height = -1;  // -1: the default
    qint32 data = 0;
    bool merge = false;
  };
  struct ColRecord {
    int width = -1;  // -1: the default
    int alignment = flexAlignGeneral;
    int fixedAlignment = -1;  // -1: the column's alignment
    qint32 data = 0;
    bool merge = false;
  };
  // Device-pixel geometry of the columns and rows being painted.
  struct Layout {
    std::vector<int> cols, rows;          // the columns and rows painted, in order
    std::vector<double> x, width;         // indexed by column; 0 for those not painted
    std::vector<double> y, height;        // indexed by row; 0 for those not painted
    double padding = 2;
    double fontScale = 1;
    bool marks = false;                   // show selection and focus
    double shownWidth = 0;                // the width that shows (a cell past it is cut); 0: all
  };

  void CheckRow(int row) const;
  void CheckCol(int col) const;
  void CheckIndexedRow(int row) const;
  void CheckIndexedCol(int col) const;
  Cell& CurrentCell();
  const Cell& CurrentCell() const;
  // Moves the current cell and the selection, raising the change events.
  void MoveTo(int row, int col, int rowSel, int colSel, bool byUser);
  void EnsureVisible(int row, int col);
  void Changed();          // contents changed: repaint
  void ShapeChanged();     // sizes or shape changed: scroll bars and repaint
  void UpdateScrollBars();
  int DefaultRowHeight() const;
  int DefaultColWidth() const;
  int ShownRowHeight(int row) const;  // twips, hidden rows 0
  int ColPixels(int col) const;
  int RowPixels(int row) const;
  int FixedWidthPixels() const;
  int FixedHeightPixels() const;
  int LastTopRow() const;
  int LastLeftCol() const;
  Layout ScreenLayout() const;
  Layout DeviceLayout(const QPaintDevice* device, int firstRow, int lastRow, double scale, bool withFixedRows) const;
  void PaintCells(QPainter& painter, const Layout& layout) const;
  void PaintCell(QPainter& painter, const QRectF& rect, int row, int col, const Layout& layout) const;
  QFont CellFont(const Cell& cell) const;
  int ShownAlignment(int row, int col, const QString& text) const;
  // The cells merged across with (row, col), merging being on.
  QRect AcrossArea(int row, int col) const;
  bool IsFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
  bool IsSelected(int row, int col) const;
  // The cell at a viewport point, or -1 for row or column.
  void HitTest(const QPoint& pos, int& row, int& col) const;
  int ColumnBorderAt(const QPoint& pos) const;
  int RowBorderAt(const QPoint& pos) const;
  void ApplyPointer();
  void SortRows(int setting);
  // Moves the rows of `order` (by their numbers before) to rows `first` on, in that order.
  void PlaceRows(int first, const std::vector<int>& order);

  std::vector<RowRecord> rows_;
  std::vector<ColRecord> colRecords_;
  int cols_ = 0;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = 1;
  int col_ = 1;
  int rowSel_ = 1;
  int colSel_ = 1;
  int topRow_ = 1;
  int leftCol_ = 1;
  int mouseRow_ = -1;
  int mouseCol_ = -1;
  int rowHeightMin_ = 0;
  int mergeCells_ = flexMergeNever;
  OleColor backColor_ = SystemColor::WindowBackground;
  OleColor foreColor_ = SystemColor::WindowText;
  OleColor backColorFixed_ = SystemColor::ButtonFace;
  OleColor foreColorFixed_ = SystemColor::ButtonText;
  OleColor backColorSel_ = 0x8000000D;  // highlight
  OleColor foreColorSel_ = 0x8000000E;  // highlighted text
  OleColor backColorBkg_ = SystemColor::ButtonShadow;
  OleColor gridColor_ = 0x00C0C0C0;
  OleColor gridColorFixed_ = 0;
  int gridLines_ = flexGridFlat;
  int gridLinesFixed_ = flexGridInset;
  bool wordWrap_ = false;
  int highLight_ = flexHighlightAlways;
  int focusRect_ = 1;
  int selectionMode_ = flexSelectionFree;
  bool allowBigSelection_ = true;
  int allowUserResizing_ = flexResizeNone;
  int scrollBars_ = flexScrollBarBoth;
  int mousePointer_ = 0;
  QPixmap mouseIcon_;
  bool redraw_ = true;
  // Dragging: a column or row border, or the selection.
  int resizingCol_ = -1;
  int resizingRow_ = -1;
  bool selecting_ = false;
  bool pressedOnGrid_ = false;
  bool syncingScrollBars_ = false;
};

}  // namespace controls
