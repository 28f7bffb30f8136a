// Copying a grid to the clipboard, colouring hidden cells and fitting a
// grid's width.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QStyle>

#include "common/controls/flex_grid.h"
#include "common/controls/grid_helpers.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "test_support.h"

namespace {

using controls::FlexGrid;

// Builds small FlexGrids in code, hands them to the Rutinas helpers and reads the result back from
// the clipboard, the cell colours or the widget's width. In the copied text a tab follows each
// copied cell, the last one included, and \r\n each copied row. Sizes are in twips, and a size, a
// merge or a colour can keep a text out of the copy. The copy and the colouring move the grid's
// current cell as they go. The constant is the message the copy shows when its second argument is
// false.
const QString kCopied = QStringLiteral(
    "Los datos mostrados en la grilla se colocaron en el portapapeles, y están disponibles para pegarlos en otra "
    "aplicación.");

// A grid of 3 columns and `rows` rows, all shown, without fixed column.
void Shape(FlexGrid& grid, int rows) {
  grid.setCols(3);
  grid.setRows(rows);
  grid.setFixedCols(0);
  // The counts are set first, so that each index sized here exists. 1000 and 240 are well above
  // the 30 twips a column or row needs to be copied.
  for (int c = 0; c < 3; ++c) grid.setColWidth(c, 1000);
  for (int r = 0; r < rows; ++r) grid.setRowHeight(r, 240);
}

// Passes true, the form used without a scripted message box. Besides returning the text, it
// replaces the clipboard's content and moves the grid's current cell.
QString Copy(FlexGrid& grid) {
  Rutinas::Copiar_Grilla_Portapapeles(grid, true);
  return QApplication::clipboard()->text();
}

TEST(CopiarGrilla, ShownCellsAsTabSeparatedLines) {
  FlexGrid grid;
  Shape(grid, 3);
  grid.setTextMatrix(0, 0, QStringLiteral("RP"));
  grid.setTextMatrix(0, 1, QStringLiteral("Nombre"));
  grid.setTextMatrix(1, 0, QStringLiteral("12"));
  grid.setTextMatrix(1, 1, QStringLiteral("Clavel"));
  grid.setTextMatrix(2, 2, QStringLiteral("x\ty"));  // a tab inside a text is not escaped
  {
    // The script answers the message box in place of a user and lasts only for this block.
    testing_support::ScriptedDialogs dialogs;
    dialogs.Expect(platform::DialogKind::MessageBox, kCopied, vb::vbOK);
    Rutinas::Copiar_Grilla_Portapapeles(grid, false);
    EXPECT_EQ(dialogs.Seen().at(0).flags & vb::vbInformation, vb::vbInformation);
  }
  // Three columns give three tabs a row, empty cells included. The last row has four, one of them
  // from its own text.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("RP\tNombre\t\t\r\n12\tClavel\t\t\r\n\t\tx\ty\t\r\n"));
  // The walk leaves the current cell on the last cell.
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 2);
}

TEST(CopiarGrilla, RowsAndColumnsUnderThirtyTwipsAreLeftOut) {
  FlexGrid grid;
  Shape(grid, 3);
  grid.setTextMatrix(1, 0, QStringLiteral("a"));
  grid.setTextMatrix(1, 1, QStringLiteral("b"));
  grid.setTextMatrix(1, 2, QStringLiteral("c"));
  // 29 and 30 are the two sides of the limit: column 1 goes, column 2 stays. Row 2 goes too, so
  // "b" and the whole last line are missing below.
  grid.setColWidth(1, 29);
  grid.setColWidth(2, 30);
  grid.setRowHeight(2, 29);
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\r\na\tc\t\r\n"));
  EXPECT_EQ(grid.Row(), 2);  // the last row, even when it is not copied

  // Row 2 is still 29 high from above, so two line ends remain for the three rows.
  for (int c = 0; c < 3; ++c) grid.setColWidth(c, 0);
  EXPECT_EQ(Copy(grid), QStringLiteral("\r\n\r\n"));  // shown rows without shown columns
}

TEST(CopiarGrilla, AllRowsHiddenGivesEmptyTextAndStillTells) {
  FlexGrid grid;
  Shape(grid, 2);
  grid.setTextMatrix(0, 0, QStringLiteral("a"));
  grid.setRowHeight(0, 10);
  grid.setRowHeight(1, 0);
  // Text put there beforehand shows that the copy itself empties the clipboard, rather than
  // leaving it as it was.
  QApplication::clipboard()->setText(QStringLiteral("anterior"));
  testing_support::ScriptedDialogs dialogs;
  dialogs.Expect(platform::DialogKind::MessageBox, kCopied, vb::vbOK);
  Rutinas::Copiar_Grilla_Portapapeles(grid, false);
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST(CopiarGrilla, MergedNeighboursGiveEmptyFields) {
  FlexGrid grid;
  Shape(grid, 3);
  grid.setTextMatrix(1, 0, QStringLiteral("A"));
  grid.setTextMatrix(1, 1, QStringLiteral("A"));
  grid.setTextMatrix(1, 2, QStringLiteral("B"));
  grid.setMergeRow(1, true);
  EXPECT_EQ(Copy(grid).split(QStringLiteral("\r\n")).at(1), QStringLiteral("A\tA\tB\t"));  // merging off
  // The row's merge flag counts only once the grid has a merge mode. Then the second "A" equals
  // its left neighbour and is left empty, but its tab stays, so "B" is still the third field.
  grid.setMergeCells(FlexGrid::flexMergeFree);
  EXPECT_EQ(Copy(grid).split(QStringLiteral("\r\n")).at(1), QStringLiteral("A\t\tB\t"));
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\t\r\nA\t\tB\t\r\n\t\t\t\r\n"));
}

TEST(CopiarGrilla, ColumnMergeHoldsWhateverTheMergeMode) {
  FlexGrid grid;
  Shape(grid, 4);
  grid.setTextMatrix(1, 1, QStringLiteral("X"));
  grid.setTextMatrix(2, 1, QStringLiteral("X"));
  grid.setTextMatrix(3, 1, QStringLiteral("X"));
  grid.setMergeCol(1, true);
  // The premise of the test: the mode is still 0, unlike with merged rows, where 0 switches
  // merging off.
  ASSERT_EQ(grid.MergeCells(), 0);
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\t\r\n\tX\t\t\r\n\t\t\t\r\n\t\t\t\r\n"));
  // A hidden row above still counts as a neighbour when its height is above 0.
  grid.setRowHeight(1, 10);
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n"));
  // At height 10, row 1 was not copied yet still blanked the equal "X" in row 2, so no "X" was
  // left. At height 0 it no longer counts as a neighbour: row 2 keeps its "X" and row 3 is blanked
  // by row 2.
  grid.setRowHeight(1, 0);
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\t\r\n\tX\t\t\r\n\t\t\t\r\n"));
}

TEST(CopiarGrilla, TextsPaintedInTheBackgroundColourAreLeftEmpty) {
  FlexGrid grid;
  Shape(grid, 2);
  grid.setBackColor(0xFFFFFF);
  grid.setTextMatrix(1, 0, QStringLiteral("oculto"));
  grid.setTextMatrix(1, 1, QStringLiteral("visible"));
  // setCellForeColor works on the current cell, so the row and column must be chosen first.
  grid.setRow(1);
  grid.setCol(0);
  grid.setCellForeColor(0xFFFFFF);
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\t\r\n\tvisible\t\t\r\n"));
}

TEST(CopiarGrilla, GridIsShownAgainAfterTheCopy) {
  QWidget window;
  // The grid needs a shown parent here: a widget without one counts as hidden until it is shown,
  // which would make isHidden() true before the copy starts.
  auto* grid = new FlexGrid(&window);
  Shape(*grid, 2);
  window.show();
  int hiddenDuringWalk = 0;
  // Counts the moves of the current cell made while the grid is hidden; one is enough to prove
  // that the walk runs unseen.
  QObject::connect(grid, &FlexGrid::RowColChange, [&] { hiddenDuringWalk += grid->isHidden() ? 1 : 0; });
  Copy(*grid);
  EXPECT_GT(hiddenDuringWalk, 0);
  EXPECT_FALSE(grid->isHidden());
}

TEST(ColorearCeldas, ZeroWidthColumnsTakeTheBackgroundColour) {
  FlexGrid grid;
  Shape(grid, 3);
  grid.setBackColor(0xEEEEEE);
  grid.setForeColor(0x111111);
  grid.setColWidth(1, 0);
  for (int r = 0; r < 3; ++r) grid.setTextMatrix(r, 1, QStringLiteral("n%1").arg(r));
  Rutinas::Colorear_Celdas_Grilla(grid, false);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(grid.CellData(r, 1).foreColor, 0xEEEEEEu);
    EXPECT_EQ(grid.CellData(r, 0).foreColor, 0u);  // not touched
  }
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  // Widened without a colour reset, its texts stay invisible and are not copied.
  grid.setColWidth(1, 1000);
  EXPECT_EQ(Copy(grid), QStringLiteral("\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n"));

  // With true, cells take the grid's ForeColor whatever their column's width: (2, 2), untouched by
  // the first call, changes as well.
  Rutinas::Colorear_Celdas_Grilla(grid, true);
  EXPECT_EQ(grid.CellData(0, 1).foreColor, 0x111111u);
  EXPECT_EQ(grid.CellData(2, 2).foreColor, 0x111111u);
}

TEST(RestablecerColores, HiddenRowsTakeTheBackgroundColour) {
  FlexGrid grid;
  Shape(grid, 3);
  grid.setBackColor(0xABCDEF);
  grid.setRow(0);
  grid.setCol(0);
  // Gives cell (0, 0) a colour to lose. The reset brings it back to 0, the value of a cell never
  // coloured, while the cells of the hidden row 2 get the BackColor.
  grid.setCellForeColor(0x123);
  grid.setRowHeight(2, 0);
  Rutinas::Restablecer_Colores_Grilla(grid);
  EXPECT_EQ(grid.CellData(0, 0).foreColor, 0u);
  EXPECT_EQ(grid.CellData(1, 2).foreColor, 0u);
  EXPECT_EQ(grid.CellData(2, 0).foreColor, 0xABCDEFu);
  EXPECT_EQ(grid.CellData(2, 2).foreColor, 0xABCDEFu);
}

TEST(AjustarAncho, BoundedByTheContainer) {
  // Left 120 in a container 5000 twips wide, margin 200, no scroll bar.
  EXPECT_EQ(Rutinas::Ancho_Ajustado_Grilla(3000, 0, 120, 5000, 200), 3100);
  // The columns' total gets 100 added, here 4800, but the container leaves only 5000 - 120 - 200 =
  // 4680. Below, 3000 + 100 + 232.5 gives 3332.5.
  EXPECT_EQ(Rutinas::Ancho_Ajustado_Grilla(4700, 0, 120, 5000, 200), 4680);
  EXPECT_EQ(Rutinas::Ancho_Ajustado_Grilla(3000, 232.5, 120, 5000, 200), 3332);  // half to even
}

TEST(AjustarAncho, FitsTheGridAndCentresItsHeadings) {
  QWidget container;
  // 6000 - 120 - 200 leaves 5680 twips, so the 3100 expected below is not cut by the container.
  container.resize(platform::TwipsToPixelsX(6000), 400);
  auto* grid = new FlexGrid(&container);
  grid->setGeometry(platform::TwipsToPixelsX(120), 0, 50, 400);
  grid->setCols(3);
  grid->setRows(2);
  for (int c = 0; c < 3; ++c) grid->setColWidth(c, 1000);
  Rutinas::Ajustar_Ancho_Grilla(*grid, 200);
  EXPECT_EQ(grid->width(), platform::TwipsToPixelsX(3100));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(grid->FixedAlignment(c), FlexGrid::flexAlignCenterTop);

  // Rows that do not fit: room for the vertical scroll bar.
  grid->setRows(200);
  ASSERT_TRUE(grid->RowsExceedHeight());
  Rutinas::Ajustar_Ancho_Grilla(*grid, 200);
  const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  // The bar adds its extent less one pixel. With a bar of 17 pixels at 15 twips a pixel that is 16
  // * 15 = 240, so 3340 in all.
  EXPECT_EQ(grid->width(), platform::TwipsToPixelsX(3100 + platform::TwipsPerPixelX() * (bar - 1)));
}

}  // namespace
