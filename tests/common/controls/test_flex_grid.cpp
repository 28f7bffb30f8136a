// The grid control: shape, current cell and its events, texts, sizes,
// sorting, merging, scrolling, mouse and keyboard, and painting.

#include <gtest/gtest.h>

#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "common/controls/flex_grid.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"

namespace {

using controls::FlexGrid;

using testing_support::ErrorOf;

// Notes the grid's events in the order they come.
struct EventLog {
  // The lambdas keep the log's address and no context object, so a log has to stay where it was
  // built for as long as the grid raises events. Copying it would give a list that no connection
  // fills.
  explicit EventLog(FlexGrid& grid) {
    QObject::connect(&grid, &FlexGrid::LeaveCell, [this] { events << "LeaveCell"; });
    QObject::connect(&grid, &FlexGrid::EnterCell, [this] { events << "EnterCell"; });
    QObject::connect(&grid, &FlexGrid::RowColChange, [this] { events << "RowColChange"; });
    QObject::connect(&grid, &FlexGrid::SelChange, [this] { events << "SelChange"; });
    QObject::connect(&grid, &FlexGrid::Scroll, [this] { events << "Scroll"; });
    QObject::connect(&grid, &FlexGrid::Click, [this] { events << "Click"; });
    QObject::connect(&grid, &FlexGrid::DblClick, [this] { events << "DblClick"; });
    // The button number becomes part of the name, so a left press reads "MouseDown1" and a right
    // one "MouseDown2". One string comparison then checks both the order and the button.
    QObject::connect(&grid, &FlexGrid::MouseDown, [this](short b, short, float, float) {
      events << QStringLiteral("MouseDown%1").arg(b);
    });
    QObject::connect(&grid, &FlexGrid::MouseUp, [this](short b, short, float, float) {
      events << QStringLiteral("MouseUp%1").arg(b);
    });
  }
  // Hands over what came since the last call and empties the log, so each expectation covers only
  // the step just before it.
  QStringList Take() {
    QStringList out = events;
    events.clear();
    return out;
  }
  QStringList events;
};

// A grid of `rows` × `cols` whose cell (r, c) reads "r,c".
void Fill(FlexGrid& grid, int rows, int cols) {
  // The shape goes first, because a cell has to exist before its text can be set. The fixed row
  // and column get texts too: heading (0, 2) reads "0,2".
  grid.setRows(rows);
  grid.setCols(cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) grid.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
  }
}

// The middle of a cell in viewport pixels, halved in twips before the conversion. ColPos and
// RowPos follow the scrolling, so the point hits the cell only while the cell is in view.
QPoint CellCentre(const FlexGrid& grid, int row, int col) {
  return QPoint(platform::TwipsToPixelsX(grid.ColPos(col) + grid.ColWidth(col) / 2),
                platform::TwipsToPixelsY(grid.RowPos(row) + grid.RowHeight(row) / 2));
}

// The events go to the viewport, whose coordinates `at` uses. sendEvent delivers at once, so the
// grid has already reacted when this returns.
void Mouse(FlexGrid& grid, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // A release reports no button held, while a press or a move reports `button` as down. Without
  // that, a move could not be told from one with no drag under way.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(grid.viewport(), &event);
}

// Press and release at the same point, without moves between them and without a double-click
// event.
void ClickAt(FlexGrid& grid, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(grid, QEvent::MouseButtonPress, at, button, modifiers);
  Mouse(grid, QEvent::MouseButtonRelease, at, button, modifiers);
}

// Keys go to the grid itself, not to its viewport, and reach it whether or not it has the focus. A
// key that should type a character needs `text`, as in the call for Qt::Key_A.
void Key(FlexGrid& grid, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&grid, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&grid, &release);
}

// For tests whose result depends on what fits in the window or on where the mouse lands. The grid
// is shown at a fixed 400 × 200 pixels.
class ShownGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(400, 200);
    grid.show();
    // Lets the events of showing and resizing arrive before a test asks which rows are visible.
    QApplication::processEvents();
  }
  FlexGrid grid;
};

TEST(FlexGrid, NewGridHasTwoRowsAndColumnsOneOfEachFixed) {
  FlexGrid grid;
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.Cols(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  // The current cell starts on the first one outside the fixed row and column, which many tests
  // below take as their starting point.
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.ColAlignment(0), FlexGrid::flexAlignGeneral);
  EXPECT_EQ(grid.MergeCells(), FlexGrid::flexMergeNever);
}

TEST(FlexGrid, TextsThroughCurrentCellMatrixAndArray) {
  FlexGrid grid;
  Fill(grid, 3, 4);
  grid.setRow(2);
  grid.setCol(3);
  EXPECT_EQ(grid.Text(), QStringLiteral("2,3"));
  grid.setText(QStringLiteral("x"));
  EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("x"));
  // The array index counts cells row by row, fixed ones included: row * Cols + column. With four
  // columns, cell (2, 3) is 2 * 4 + 3 = 11, and index 5 below is row 1, column 1.
  EXPECT_EQ(grid.TextArray(2 * 4 + 3), QStringLiteral("x"));
  grid.setTextArray(5, QStringLiteral("y"));
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("y"));
  // A bad index into the texts and a bad current row or column raise different errors. Valid rows
  // here are 0 to 2, so 3 is the first one refused.
  EXPECT_EQ(ErrorOf([&] { grid.TextMatrix(3, 0); }), vb::err::InvalidPropertyArrayIndex);
  EXPECT_EQ(ErrorOf([&] { grid.setRow(3); }), FlexGrid::kInvalidRow);
  EXPECT_EQ(ErrorOf([&] { grid.setCol(-1); }), FlexGrid::kInvalidCol);
}

TEST(FlexGrid, ShapeChangesKeepTextsAndClampTheCurrentCell) {
  FlexGrid grid;
  Fill(grid, 5, 3);
  grid.setRow(4);
  grid.setCol(2);
  // Cell (4, 2) no longer exists in a grid of 3 × 2, so the current cell moves to the last row and
  // column left, (2, 1).
  grid.setRows(3);
  grid.setCols(2);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  // Growing again keeps the texts of the rows that survived the cut, while the new rows start
  // empty.
  grid.setRows(6);
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("2,1"));
  EXPECT_TRUE(grid.TextMatrix(5, 1).isEmpty());
  // The grid idiom of the reports: one row and one column, all fixed, then grown.
  grid.setCols(1);
  // The cut to a single row and column does not lower FixedRows or FixedCols, so no scrollable
  // cell is left. Cell (0, 0) can still be made current and written.
  grid.setRows(1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  grid.setRow(0);
  grid.setCol(0);
  grid.setText(QStringLiteral("RP"));
  grid.setCols(2);
  EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("RP"));
  // The grid has one row at this point, so two fixed rows cannot fit and the setting is refused.
  EXPECT_EQ(ErrorOf([&] { grid.setFixedRows(2); }), vb::err::InvalidPropertyValue);
}

TEST(FlexGrid, MovingTheCurrentCellRaisesItsEventsInOrder) {
  FlexGrid grid;
  Fill(grid, 5, 5);
  EventLog log(grid);
  // The move is from row 1 to row 3 in the same column; a change of row alone raises the whole
  // series.
  grid.setRow(3);
  EXPECT_EQ(log.Take(), (QStringList{"LeaveCell", "EnterCell", "RowColChange", "SelChange"}));
  // The cell is already current and nothing more is selected, so there is nothing to report.
  grid.setRow(3);
  EXPECT_TRUE(log.Take().isEmpty());
  // RowSel and ColSel move the far corner of the selection. The current cell stays, so LeaveCell,
  // EnterCell and RowColChange do not come.
  grid.setRowSel(4);
  EXPECT_EQ(log.Take(), QStringList{"SelChange"});
  grid.setColSel(3);
  EXPECT_EQ(log.Take(), QStringList{"SelChange"});
  grid.setRow(3);  // same cell: the selection collapses
  EXPECT_EQ(log.Take(), QStringList{"SelChange"});
  EXPECT_EQ(grid.RowSel(), 3);
  // Setting the row collapses the selection in both directions: ColSel goes from 3 back to the
  // current column, 1.
  EXPECT_EQ(grid.ColSel(), 1);
}

TEST(FlexGrid, HandlersSeeTheOldCellOnLeaveAndTheNewOneAfter) {
  FlexGrid grid;
  Fill(grid, 5, 2);
  std::vector<int> seen;
  // Each handler reads Row while its event is being raised. LeaveCell still finds row 1, so a
  // window can store the cell being left, and RowColChange already finds row 4.
  QObject::connect(&grid, &FlexGrid::LeaveCell, [&] { seen.push_back(grid.Row()); });
  QObject::connect(&grid, &FlexGrid::RowColChange, [&] { seen.push_back(grid.Row()); });
  grid.setRow(4);
  EXPECT_EQ(seen, (std::vector<int>{1, 4}));
}

TEST(FlexGrid, SizesInTwipsZeroHides) {
  FlexGrid grid;
  Fill(grid, 4, 3);
  grid.setColWidth(1, 1500);
  EXPECT_EQ(grid.ColWidth(1), 1500);
  grid.setColWidth(1, 0);
  EXPECT_EQ(grid.ColWidth(1), 0);
  const int defaultWidth = grid.ColWidth(2);
  grid.setColWidth(2, 77);
  // A width of -1 gives the column back its default width; it is not stored as a size.
  grid.setColWidth(2, -1);
  EXPECT_EQ(grid.ColWidth(2), defaultWidth);
  grid.setRowHeight(2, 0);
  // The minimum lifts row 1 to 308 twips but leaves row 2 at 0, since a hidden row must stay
  // hidden. A height above the minimum, such as the 500 below, is kept as given.
  grid.setRowHeightMin(308);
  EXPECT_EQ(grid.RowHeight(2), 0);
  EXPECT_EQ(grid.RowHeight(1), 308);
  grid.setRowHeight(1, 500);
  EXPECT_EQ(grid.RowHeight(1), 500);
  EXPECT_EQ(grid.ColPos(2), grid.ColWidth(0) + 0);  // the hidden column takes no room
}

TEST(FlexGrid, PerColumnAndRowValues) {
  FlexGrid grid;
  Fill(grid, 3, 3);
  EXPECT_EQ(grid.FixedAlignment(1), FlexGrid::flexAlignGeneral);  // the column's until set
  grid.setColAlignment(1, FlexGrid::flexAlignRightCenter);
  EXPECT_EQ(grid.FixedAlignment(1), FlexGrid::flexAlignRightCenter);
  // Once the headings have an alignment of their own, it no longer follows the column's, and the
  // column's is left as it was.
  grid.setFixedAlignment(1, FlexGrid::flexAlignCenterTop);
  EXPECT_EQ(grid.FixedAlignment(1), FlexGrid::flexAlignCenterTop);
  EXPECT_EQ(grid.ColAlignment(1), FlexGrid::flexAlignRightCenter);
  grid.setColData(2, 4321);
  grid.setRowData(0, 308);
  EXPECT_EQ(grid.ColData(2), 4321);
  EXPECT_EQ(grid.RowData(0), 308);
  // A value outside the alignments is refused with an error, not brought into range.
  EXPECT_EQ(ErrorOf([&] { grid.setColAlignment(1, 10); }), vb::err::InvalidPropertyValue);
}

TEST(FlexGrid, CellLookActsOnTheCurrentCellOnly) {
  FlexGrid grid;
  Fill(grid, 3, 3);
  grid.setRow(1);
  grid.setCol(2);
  // A cell without a look of its own reports colour 0 and the grid's font name.
  EXPECT_EQ(grid.CellBackColor(), 0u);
  EXPECT_EQ(grid.CellFontName(), grid.FontName());
  grid.setCellBackColor(0xFF);
  grid.setCellForeColor(0xFF00);
  grid.setCellFontBold(true);
  grid.setCellFontSize(14);
  grid.setCellFontName(QStringLiteral("Arial"));
  grid.setCellAlignment(FlexGrid::flexAlignCenterCenter);
  EXPECT_TRUE(grid.CellFontBold());
  EXPECT_FLOAT_EQ(grid.CellFontSize(), 14);
  // Moving one column over reads plain values again, which shows that the settings stayed with
  // cell (1, 2) and did not spread to its neighbour.
  grid.setCol(1);
  EXPECT_EQ(grid.CellBackColor(), 0u);
  EXPECT_FALSE(grid.CellFontBold());
  EXPECT_EQ(grid.CellAlignment(), 0);

  // CellData takes a position, so it reads (1, 2) while (1, 1) is the current cell.
  const FlexGrid::CellInfo info = grid.CellData(1, 2);
  EXPECT_EQ(info.backColor, 0xFFu);
  EXPECT_EQ(info.foreColor, 0xFF00u);
  EXPECT_EQ(info.font.family(), QStringLiteral("Arial"));
  EXPECT_TRUE(info.font.bold());
  EXPECT_EQ(info.alignment, FlexGrid::flexAlignCenterCenter);
  EXPECT_FALSE(info.fixed);
  EXPECT_TRUE(grid.CellData(0, 1).fixed);
  // The general alignment shows numbers right and texts left.
  grid.setTextMatrix(2, 1, QStringLiteral("-12"));
  grid.setTextMatrix(2, 2, QStringLiteral("vaca"));
  EXPECT_EQ(grid.CellData(2, 1).shownAlignment, FlexGrid::flexAlignRightCenter);
  EXPECT_EQ(grid.CellData(2, 2).shownAlignment, FlexGrid::flexAlignLeftCenter);

  // Clear empties the texts and drops the cells' looks, but the grid keeps its three rows.
  grid.Clear();
  EXPECT_EQ(grid.CellData(1, 2).backColor, 0u);
  EXPECT_TRUE(grid.TextMatrix(1, 2).isEmpty());
  EXPECT_EQ(grid.Rows(), 3);
}

TEST(FlexGrid, AddAndRemoveRows) {
  FlexGrid grid;
  grid.setCols(3);
  grid.setRows(1);
  // Tabs part the text into cells from column 0 on. Three columns take "a", "b" and "c".
  grid.AddItem(QStringLiteral("a\tb\tc\td"));
  // With an index the row goes in at that place and pushes the others down, so "x" is row 1 and
  // the row of "a" becomes row 2.
  grid.AddItem(QStringLiteral("x"), 1);
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("x"));
  EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("c"));
  grid.RemoveItem(1);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("a"));
  // After the first removal only row 1 remains below the fixed row, and the last scrollable row
  // cannot be removed.
  EXPECT_EQ(ErrorOf([&] { grid.RemoveItem(1); }), FlexGrid::kCannotRemoveLastRow);
  // Two rows remain, so index 5 lies past any place where a row could go in.
  EXPECT_EQ(ErrorOf([&] { grid.AddItem(QString(), 5); }), vb::err::InvalidPropertyArrayIndex);
}

// One sort to try: `in` fills the rows from 1 down, and `out` is what the same rows must read
// after the sort.
struct SortCase {
  int setting;
  std::vector<const char*> in;
  std::vector<const char*> out;
};

TEST(FlexGrid, SortSettings) {
  // Generic order puts numbers before texts, numbers by value and texts ignoring case, and
  // descending turns the whole order round. The string orders treat numbers as text, so "10" comes
  // before "9". The orders that heed case put "A" and "B" before "a".
  const SortCase cases[] = {
      {FlexGrid::flexSortGenericAscending, {"9", "b", "10", "A", "-3"}, {"-3", "9", "10", "A", "b"}},
      {FlexGrid::flexSortGenericDescending, {"9", "b", "10", "A"}, {"b", "A", "10", "9"}},
      {FlexGrid::flexSortNumericAscending, {"9", "10", "-1"}, {"-1", "9", "10"}},
      {FlexGrid::flexSortStringNoCaseAscending, {"b", "A", "10", "9"}, {"10", "9", "A", "b"}},
      {FlexGrid::flexSortStringAscending, {"b", "A", "B", "a"}, {"A", "B", "a", "b"}},
      {FlexGrid::flexSortStringDescending, {"b", "A", "B", "a"}, {"b", "a", "B", "A"}},
  };
  for (const SortCase& c : cases) {
    FlexGrid grid;
    // One row more than there are texts, for the fixed heading row that the sort must leave in
    // place.
    grid.setRows(static_cast<int>(c.in.size()) + 1);
    for (size_t i = 0; i < c.in.size(); ++i) grid.setTextMatrix(static_cast<int>(i) + 1, 1, c.in[i]);
    // Setting Row also collapses the selection, so Row equals RowSel and the sort takes every
    // scrollable row. Col then names the column that holds the keys.
    grid.setRow(0);
    grid.setCol(1);
    grid.setSort(c.setting);
    for (size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(grid.TextMatrix(static_cast<int>(i) + 1, 1), QString::fromUtf8(c.out[i])) << "setting " << c.setting;
    }
  }
}

// Long texts that begin alike sort as the whole texts compare ignoring
// case (Qt's own order, stable for equal ones), also where they part inside
// a character of two UTF-16 units (U+10400 and U+10428 differ only in case).
TEST(FlexGrid, LongTextsThatBeginAlikeSortIgnoringCaseAsWholeTexts) {
  // 17 characters repeated 600 times make a common beginning of 10200. A comparison that stopped
  // early would find these texts equal and leave them in the order they came.
  const QString comienzo = QStringLiteral("Nombre muy largo ").repeated(600);
  // "A" and "a", or "b" and "B", are equal without case, so their order shows whether the sort is
  // stable. The two wide characters also count as equal, which leaves the letter after them to
  // decide: the one ending in "a" must come before the one ending in "b", although its code is
  // higher.
  const QStringList colas = {QStringLiteral("b"),  QStringLiteral("A"), QStringLiteral("a"),
                             QStringLiteral("B"),  QString(),          QStringLiteral("\U00010400b"),
                             QStringLiteral("\U00010428a"), QStringLiteral("é"), QStringLiteral("E")};
  for (const int setting : {int(FlexGrid::flexSortGenericAscending), int(FlexGrid::flexSortStringNoCaseAscending)}) {
    QStringList textos;
    for (const QString& cola : colas) textos << comienzo + cola;
    QStringList esperados = textos;
    // The expected order comes from Qt's comparison, not from a list written by hand. Equal texts
    // keep their places, so "b", "A", "a", "B" gives "A", "a", "b", "B".
    std::stable_sort(esperados.begin(), esperados.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    FlexGrid grid;
    grid.setRows(static_cast<int>(textos.size()) + 1);
    for (int i = 0; i < textos.size(); ++i) grid.setTextMatrix(i + 1, 1, textos[i]);
    grid.setRow(0);
    grid.setCol(1);
    grid.setSort(setting);
    for (int i = 0; i < esperados.size(); ++i)
      EXPECT_EQ(grid.TextMatrix(i + 1, 1).mid(comienzo.size()), esperados[i].mid(comienzo.size()))
          << "setting " << setting << ", row " << i + 1;
  }
}

// Cells that share one text (rows filled from the same string) sort by
// its number like the others.
TEST(FlexGrid, CellsSharingATextSortByItsValue) {
  // Copies of a QString share their characters in memory, so filling rows from these variables
  // gives cells with the same underlying text.
  const QString diez = QStringLiteral("10"), nueve = QStringLiteral("9"), letra = QStringLiteral("b");
  const QString en[] = {diez, diez, nueve, nueve, letra, letra, diez};
  FlexGrid grid;
  grid.setRows(8);
  for (int r = 1; r <= 7; ++r) grid.setTextMatrix(r, 1, en[r - 1]);
  grid.setRow(0);
  grid.setCol(1);
  grid.setSort(FlexGrid::flexSortGenericAscending);
  QStringList salida;
  for (int r = 1; r <= 7; ++r) salida << grid.TextMatrix(r, 1);
  // By value 9 comes before 10; as text "10" would come first. The seven rows must all survive,
  // repeats included.
  EXPECT_EQ(salida, (QStringList{"9", "9", "10", "10", "10", "b", "b"}));
}

TEST(FlexGrid, SortedRowsCarryTheirCellsAndValues) {
  FlexGrid grid;
  grid.setCols(3);
  grid.setRows(4);
  const char* keys[] = {"c", "a", "b"};
  for (int r = 1; r <= 3; ++r) {
    grid.setTextMatrix(r, 1, keys[r - 1]);
    // Column 2 notes the row each key started on, so a row can be recognised after the sort.
    grid.setTextMatrix(r, 2, QString::number(r));
    grid.setRowData(r, r * 100);
  }
  grid.setRow(2);
  grid.setCol(2);
  grid.setCellBackColor(0x123456);  // on the row of "a"
  grid.setRowHeight(2, 0);
  // Colouring moved the current cell to column 2, and the sort uses the current column. Going back
  // to column 1 makes the letters the keys.
  grid.setRow(1);
  grid.setCol(1);
  grid.setSort(FlexGrid::flexSortGenericAscending);  // Row = RowSel: all scrollable rows
  // "a" was on row 2 and is now first. Its text "2", row data 200, colour and hidden height must
  // have come along; "c" was first and brings its 100 to row 3.
  EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("2"));
  EXPECT_EQ(grid.RowData(1), 200);
  EXPECT_EQ(grid.CellData(1, 2).backColor, 0x123456u);
  EXPECT_EQ(grid.RowHeight(1), 0);
  EXPECT_EQ(grid.RowData(3), 100);

  // Only the rows between Row and RowSel.
  grid.setRow(2);
  // The rows now read a, b, c. Sorting only rows 2 and 3 downwards gives a, c, b, while sorting
  // the whole grid would have put "a" last.
  grid.setRowSel(3);
  grid.setSort(FlexGrid::flexSortGenericDescending);
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("a"));
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("c"));
  EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("b"));
}

// Rows put in an order given move as a sort moves them; an order that is
// not each scrollable row once is refused and leaves the rows as they were.
TEST(FlexGrid, ArrangedRowsCarryTheirCellsAndValuesInTheOrderGiven) {
  FlexGrid grid;
  grid.setCols(2);
  grid.setRows(4);
  for (int r = 1; r <= 3; ++r) {
    grid.setTextMatrix(r, 1, QString::number(r));
    grid.setRowData(r, r * 100);
  }
  grid.setRow(3);
  grid.setCol(1);
  // The current cell is (3, 1), so this colour marks the old row 3 and shows where its look ends
  // up.
  grid.setCellBackColor(0x123456);
  // Reads the scrollable rows from top to bottom as the grid holds them at the moment of the call.
  const auto filas = [&] {
    QStringList textos;
    for (int r = 1; r < grid.Rows(); ++r) textos << grid.TextMatrix(r, 1);
    return textos;
  };
  // The four bad orders are one that is too short, one that repeats row 1, one that names the
  // fixed row 0, and one with a row 4 that does not exist.
  for (const std::vector<int>& mala : {std::vector<int>{3, 1}, {3, 1, 1}, {0, 1, 2}, {3, 1, 2, 4}})
    EXPECT_EQ(ErrorOf([&] { grid.ArrangeRows(mala); }), vb::err::InvalidPropertyValue);
  EXPECT_EQ(filas(), (QStringList{"1", "2", "3"}));
  // Each entry is the old row that goes to that place, so {3, 1, 2} puts old row 3 first. Its data
  // 300 and its colour are then found on row 1.
  grid.ArrangeRows({3, 1, 2});
  EXPECT_EQ(filas(), (QStringList{"3", "1", "2"}));
  EXPECT_EQ(grid.RowData(1), 300);
  EXPECT_EQ(grid.CellData(1, 1).backColor, 0x123456u);
  EXPECT_EQ(grid.TextMatrix(0, 1), QString());  // the fixed row stays
}

TEST(FlexGrid, CustomSortAsksTheWindow) {
  FlexGrid grid;
  grid.setRows(5);
  const char* values[] = {"10", "A10", "9", "2"};
  for (int r = 1; r <= 4; ++r) grid.setTextMatrix(r, 1, values[r - 1]);
  // Lengths first, then the text: an order of the window's own.
  QObject::connect(&grid, &FlexGrid::Compare, [&](int a, int b, int& cmp) {
    const QString x = grid.TextMatrix(a, 1);
    const QString y = grid.TextMatrix(b, 1);
    // "2" and "9" tie at one character and are settled by their text, then comes "10" with two and
    // "A10" with three.
    cmp = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : QString::compare(x, y);
  });
  grid.setRow(0);
  grid.setCol(1);
  grid.setSort(FlexGrid::flexSortCustom);
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("2"));
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("9"));
  EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("10"));
  EXPECT_EQ(grid.TextMatrix(4, 1), QStringLiteral("A10"));
}

TEST(FlexGrid, MergeAreas) {
  FlexGrid grid;
  grid.setCols(5);
  grid.setRows(4);
  // Row 1 reads A, A, A, B, B, with the first A in the fixed column.
  for (int c = 0; c < 5; ++c) grid.setTextMatrix(1, c, c < 3 ? QStringLiteral("A") : QStringLiteral("B"));
  grid.setMergeRow(1, true);
  EXPECT_EQ(grid.MergeArea(1, 1), QRect(1, 1, 1, 1));  // merging is off
  grid.setMergeCells(FlexGrid::flexMergeFree);
  // MergeArea takes row and column, but its rectangle is in Qt's order: column, row, width,
  // height. Cell (1, 2) therefore gives an area that starts at column 1 and is two columns wide.
  EXPECT_EQ(grid.MergeArea(1, 2), QRect(1, 1, 2, 1));  // the fixed column stays apart
  EXPECT_EQ(grid.MergeArea(1, 0), QRect(0, 1, 1, 1));
  EXPECT_EQ(grid.MergeArea(1, 4), QRect(3, 1, 2, 1));
  grid.setTextMatrix(2, 4, QStringLiteral("B"));
  grid.setTextMatrix(3, 4, QStringLiteral("B"));
  // Column 4 now reads "B" on rows 1 to 3, and both its column and row 1 may merge.
  grid.setMergeCol(4, true);
  EXPECT_EQ(grid.MergeArea(3, 4), QRect(4, 2, 1, 2));  // row 1's cell merges across instead
  // With row 1 no longer merging across, its "B" joins the two below it, and the area grows to
  // three rows starting at row 1.
  grid.setMergeRow(1, false);
  EXPECT_EQ(grid.MergeArea(3, 4), QRect(4, 1, 1, 3));
}

TEST_F(ShownGrid, ScrollingByRows) {
  Fill(grid, 100, 3);
  EventLog log(grid);
  EXPECT_TRUE(grid.RowIsVisible(2));
  EXPECT_FALSE(grid.RowIsVisible(60));
  grid.setTopRow(50);
  EXPECT_EQ(grid.TopRow(), 50);
  EXPECT_EQ(log.Take(), QStringList{"Scroll"});
  EXPECT_TRUE(grid.RowIsVisible(50));
  EXPECT_TRUE(grid.RowIsVisible(0));  // fixed rows always show
  EXPECT_FALSE(grid.RowIsVisible(2));
  // A row scrolled out above the window has a negative position.
  EXPECT_LT(grid.RowPos(2), 0);
  grid.setTopRow(99);  // no further than the last row at the bottom
  EXPECT_LT(grid.TopRow(), 99);
  EXPECT_TRUE(grid.RowIsVisible(99));
  // Row 0 is fixed and cannot be the first scrolled row, so the request ends at row 1.
  grid.setTopRow(0);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.CellTop(), grid.RowPos(grid.Row()));
}

// Rows cut while drawing is off keep the first scrolled row inside the grid;
// turning drawing on fits it to the window as if drawing had stayed on.
TEST_F(ShownGrid, ShapeChangesWithoutDrawingFitOnceDrawingReturns) {
  Fill(grid, 100, 3);
  grid.setTopRow(90);
  // The top row the grid settles on for 100 rows, used below as the limit after the rows have been
  // cut and restored.
  const int alFinal = grid.TopRow();
  grid.setRedraw(false);
  grid.setRows(20);
  // Even with drawing off, the top row must exist: with 20 rows the last one is 19.
  EXPECT_LE(grid.TopRow(), 19);
  grid.setRows(100);
  grid.setRedraw(true);
  EXPECT_LE(grid.TopRow(), alFinal);
  // The same cut is made with drawing on, to get the top row that the silent run below has to
  // reach.
  grid.setRows(20);
  const int conDibujo = grid.TopRow();
  grid.setRedraw(false);
  grid.setRows(100);
  grid.setRows(20);
  grid.setRedraw(true);
  EXPECT_EQ(grid.TopRow(), conDibujo);
}

TEST_F(ShownGrid, ClickingACellMakesItCurrentBeforeMouseDown) {
  Fill(grid, 10, 4);
  EventLog log(grid);
  // The events of the move come before MouseDown1, so a handler of MouseDown already finds the
  // clicked cell in Row and Col.
  ClickAt(grid, CellCentre(grid, 3, 2));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.MouseRow(), 3);
  EXPECT_EQ(grid.MouseCol(), 2);
  EXPECT_EQ(log.Take(), (QStringList{"LeaveCell", "EnterCell", "RowColChange", "SelChange", "MouseDown1",
                                     "MouseUp1", "Click"}));
  ClickAt(grid, CellCentre(grid, 5, 1), Qt::RightButton);  // the right button leaves the current cell
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(log.Take(), (QStringList{"MouseDown2", "MouseUp2"}));
  // With Shift the current cell stays at (3, 2) and only the far corner moves, to (5, 3).
  ClickAt(grid, CellCentre(grid, 5, 3), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.RowSel(), 5);
  EXPECT_EQ(grid.ColSel(), 3);
}

TEST_F(ShownGrid, MouseDownReportsTwipsFromTheGridsCorner) {
  Fill(grid, 10, 4);
  // A start at -1 makes the test fail if the event does not come, because neither expected value
  // is negative.
  float x = -1;
  float y = -1;
  QObject::connect(&grid, &FlexGrid::MouseDown, [&](short, short, float px, float py) {
    x = px;
    y = py;
  });
  // At 15 twips a pixel, the point (10, 4) has to arrive as 150 and 60.
  Mouse(grid, QEvent::MouseButtonPress, QPoint(10, 4), Qt::LeftButton);
  EXPECT_FLOAT_EQ(x, static_cast<float>(10 * platform::TwipsPerPixelX()));
  EXPECT_FLOAT_EQ(y, static_cast<float>(4 * platform::TwipsPerPixelY()));
}

TEST_F(ShownGrid, AHeadingClickSelectsTheColumn) {
  Fill(grid, 10, 4);
  ClickAt(grid, CellCentre(grid, 0, 2));
  // The heading itself does not become current. The first scrollable row of its column does, and
  // the selection runs from there to the last row, 9.
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.RowSel(), 9);
  EXPECT_EQ(grid.ColSel(), 2);
  grid.setAllowBigSelection(false);
  // Leaves row 1, where a heading click would put the current cell, so that a click without effect
  // can be told from one that selects.
  grid.setRow(4);
  ClickAt(grid, CellCentre(grid, 0, 3));
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.Col(), 2);
}

TEST_F(ShownGrid, DraggingAHeadingBorderResizesTheColumn) {
  Fill(grid, 5, 4);
  grid.setColWidth(1, 900);
  // The left edge of column 2 is the right border of column 1, which is the column the drag should
  // widen.
  const int border = platform::TwipsToPixelsX(grid.ColPos(2));
  const int y = platform::TwipsToPixelsY(grid.RowHeight(0) / 2);
  Mouse(grid, QEvent::MouseButtonPress, QPoint(border, y), Qt::LeftButton);
  Mouse(grid, QEvent::MouseMove, QPoint(border + 20, y), Qt::LeftButton);
  Mouse(grid, QEvent::MouseButtonRelease, QPoint(border + 20, y), Qt::LeftButton);
  EXPECT_EQ(grid.ColWidth(1), 900);  // resizing is off
  grid.setAllowUserResizing(FlexGrid::flexResizeColumns);
  Mouse(grid, QEvent::MouseButtonPress, QPoint(border, y), Qt::LeftButton);
  Mouse(grid, QEvent::MouseMove, QPoint(border + 20, y), Qt::LeftButton);
  Mouse(grid, QEvent::MouseButtonRelease, QPoint(border + 20, y), Qt::LeftButton);
  // The drag counts whole pixels, so the expected width is worked out in pixels too. At 15 twips a
  // pixel, 900 twips are 60 pixels, and 80 pixels are 1200 twips.
  EXPECT_EQ(grid.ColWidth(1), platform::PixelsToTwipsX(platform::TwipsToPixelsX(900) + 20));
}

TEST_F(ShownGrid, ArrowKeysSkipHiddenRowsAndHandlersMayDropKeys) {
  Fill(grid, 6, 3);
  grid.setRowHeight(2, 0);
  // From row 1, Down passes over hidden row 2 and lands on row 3; Up passes over it again on the
  // way back.
  Key(grid, Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 3);
  Key(grid, Qt::Key_Up);
  EXPECT_EQ(grid.Row(), 1);
  Key(grid, Qt::Key_End, {}, Qt::ControlModifier);
  EXPECT_EQ(grid.Row(), 5);
  EXPECT_EQ(grid.Col(), 2);

  short lastAscii = 0;
  QObject::connect(&grid, &FlexGrid::KeyPress, [&](short& ascii) { lastAscii = ascii; });
  // The code comes by reference, and setting it to 0 drops the key before the grid moves. The
  // current row therefore stays at 5 after the Up below.
  QObject::connect(&grid, &FlexGrid::KeyDown, [&](short& code, short) {
    if (code == 38) code = 0;  // the window takes Up for itself
  });
  Key(grid, Qt::Key_Up);
  EXPECT_EQ(grid.Row(), 5);
  Key(grid, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(lastAscii, 'a');
}

TEST_F(ShownGrid, UserMovesScrollTheCellIntoView) {
  Fill(grid, 100, 3);
  grid.setRow(1);
  grid.setFocus();
  // Forty steps from row 1 end on row 41, far below what 200 pixels can show at first, so the grid
  // has to scroll along.
  for (int i = 0; i < 40; ++i) Key(grid, Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 41);
  EXPECT_TRUE(grid.RowIsVisible(41));
  EXPECT_GT(grid.TopRow(), 1);
  grid.setRow(90);  // code does not scroll
  EXPECT_FALSE(grid.RowIsVisible(90));
}

// Painting: backgrounds, hidden columns and merged cells, through the same
// painting the screen uses.
TEST(FlexGridRender, PaintsCellsHiddenColumnsAndMergedRows) {
  FlexGrid grid;
  grid.setCols(4);
  grid.setRows(3);
  grid.setFixedCols(0);
  grid.setGridLines(FlexGrid::flexGridFlat);
  grid.setGridColor(0xFF0000);           // blue lines
  grid.setBackColor(0xFFFFFF);           // white cells
  // At 15 twips a pixel, 1440 twips are 96 pixels and 720 are 48. The sampled points below are
  // multiples of these two sizes.
  for (int c = 0; c < 4; ++c) grid.setColWidth(c, 1440);
  for (int r = 0; r < 3; ++r) grid.setRowHeight(r, 720);
  grid.setMergeCells(FlexGrid::flexMergeFree);
  grid.setMergeRow(1, true);
  grid.setTextMatrix(1, 0, QStringLiteral("A"));
  grid.setTextMatrix(1, 1, QStringLiteral("A"));
  grid.setTextMatrix(1, 2, QStringLiteral("B"));
  grid.setTextMatrix(2, 0, QStringLiteral("C"));
  grid.setTextMatrix(2, 1, QStringLiteral("C"));
  grid.setRow(2);
  grid.setCol(3);
  grid.setCellBackColor(0x0000FF);  // red
  // Hidden after the texts and the red cell are set, so columns 0, 1 and 3 remain and column 3 is
  // painted from pixel 192 on.
  grid.setColWidth(2, 0);

  QImage image(700, 300, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 dots per inch: 15 twips a pixel
  image.setDotsPerMeterY(3780);
  image.fill(Qt::black);
  QPainter painter(&image);
  // Rows 1 to 2 are asked for, and the fixed row is painted above them, which makes three rows of
  // 48 pixels.
  const QSizeF size = grid.Render(painter, QPointF(0, 0), 1, 2);
  painter.end();
  EXPECT_NEAR(size.width(), 3 * 96, 1);  // the hidden column takes no room
  EXPECT_NEAR(size.height(), 3 * 48, 1);
  // Column 0 covers pixels 0 to 95, so its line is on pixel 95. Row 1 starts at pixel 48 and row 2
  // at 96; the samples lie 10 pixels below those, away from the horizontal lines.
  const QColor blue(0, 0, 255);
  // Row 2 (not merged): a line between columns 0 and 1.
  EXPECT_EQ(image.pixelColor(95, 48 * 2 + 10), blue);
  // Row 1 (merged A, A): no line between them.
  EXPECT_NE(image.pixelColor(95, 48 + 10), blue);
  // The red cell of row 2, column 3, comes right after column 1.
  EXPECT_EQ(image.pixelColor(96 * 2 + 40, 48 * 2 + 20), QColor(255, 0, 0));
  // Nothing beyond the grid.
  EXPECT_EQ(image.pixelColor(96 * 3 + 5, 20), QColor(0, 0, 0));

  // Scaled, without the fixed row: twice the size, the red cell twice as far.
  image.fill(Qt::black);
  QPainter scaled(&image);
  // Only row 2 is painted, at twice the size and without headings: 3 * 192 = 576 pixels wide and
  // 96 high. The red cell now starts at pixel 384.
  const QSizeF doubled = grid.Render(scaled, QPointF(0, 0), 2, 2, 2.0, false);
  scaled.end();
  EXPECT_NEAR(doubled.width(), 6 * 96, 1);
  EXPECT_NEAR(doubled.height(), 96, 1);
  EXPECT_EQ(image.pixelColor(96 * 4 + 80, 40), QColor(255, 0, 0));
}

TEST(FlexGrid, RowsExceedHeight) {
  FlexGrid grid;
  grid.setRows(4);
  for (int r = 0; r < 4; ++r) grid.setRowHeight(r, 240);  // 960 + 60
  // 1020 twips are 68 pixels at 15 twips a pixel. A grid of exactly that height still counts as
  // exceeded, and one pixel more is enough.
  grid.resize(grid.width(), platform::TwipsToPixelsY(1020));
  EXPECT_TRUE(grid.RowsExceedHeight());
  grid.resize(grid.width(), platform::TwipsToPixelsY(1020) + 1);
  EXPECT_FALSE(grid.RowsExceedHeight());
}

}  // namespace

// A column wider than the grid shows its centred heading and its
// right-aligned cell in the part that shows, not out of sight past the
// grid's edge.
TEST(FlexGrid, ACellWiderThanTheGridShowsItsTextInThePartThatShows) {
  FlexGrid g;
  g.resize(300, 120);
  g.setCols(1);
  g.setFixedCols(0);
  // At 15 twips a pixel this is 10000 pixels in a grid of 300. Text placed by the whole cell would
  // be centred near pixel 5000 or end near 10000, both out of sight.
  g.setColWidth(0, 150000);
  g.setTextMatrix(0, 0, QStringLiteral("Nombre"));
  g.setFixedAlignment(0, FlexGrid::flexAlignCenterCenter);
  g.setTextMatrix(1, 0, QStringLiteral("123"));
  g.setColAlignment(0, FlexGrid::flexAlignRightCenter);
  g.show();
  // Paints the viewport into an image, so the test judges what would be seen instead of asking for
  // positions.
  const QImage imagen = g.viewport()->grab().toImage();
  // Pixels much darker than the cell's background in each row's band.
  const auto tinta = [&](int fila) {
    const int arriba = platform::TwipsToPixelsY(g.RowPos(fila));
    const int alto = platform::TwipsToPixelsY(g.RowHeight(fila));
    // The background is sampled one pixel below the row's top edge, halfway across the view, so
    // each row is judged against its own colour.
    const QRgb fondo = imagen.pixel(imagen.width() / 2, arriba + 1);
    int n = 0;
    for (int y = arriba + 1; y < arriba + alto - 1 && y < imagen.height(); ++y)
      for (int x = 0; x < imagen.width(); ++x)
        if (qGray(imagen.pixel(x, y)) + 80 < qGray(fondo)) ++n;
    return n;
  };
  // The limits are low on purpose: they ask only that some text shows, whatever the font draws.
  // The heading has six letters and the cell three digits, hence the smaller second limit.
  EXPECT_GT(tinta(0), 20);
  EXPECT_GT(tinta(1), 10);
}
