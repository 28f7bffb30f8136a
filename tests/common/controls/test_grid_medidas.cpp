// The two grid measures of the list windows, and the program's own frame as
// a container whose controls are enabled at once.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>

#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/grid_medidas.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"

namespace {

TEST(GridMedidas, TotalWidthOfTheColumnsFixedAndHiddenOnesIncluded) {
  controls::FlexGrid grid;
  grid.setCols(4);
  grid.setFixedCols(1);
  grid.setColWidth(0, 300);
  grid.setColWidth(1, 1200);
  grid.setColWidth(2, 0);
  grid.setColWidth(3, 845);
  EXPECT_EQ(Funciones::Ancho_Total_Columnas(grid), 2345);
  grid.setCols(1);
  EXPECT_EQ(Funciones::Ancho_Total_Columnas(grid), 300);
}

TEST(GridMedidas, VerticalBarWhenTheRowsDoNotFit) {
  // Heights in whole pixels so that the grid's height is exact in twips
  // (60 twips are 4 pixels at 15 twips a pixel).
  const int rowTwips = platform::PixelsToTwipsY(16);
  controls::FlexGrid grid;
  grid.setRows(4);
  for (int r = 0; r < 4; ++r) grid.setRowHeight(r, rowTwips);
  const int total = 4 * rowTwips + 60;

  grid.resize(200, platform::TwipsToPixelsY(total));
  ASSERT_EQ(platform::PixelsToTwipsY(grid.height()), total);
  EXPECT_TRUE(Funciones::Necesita_Barra_Vertical(grid));  // equal: the bar shows
  grid.resize(200, grid.height() + 1);
  EXPECT_FALSE(Funciones::Necesita_Barra_Vertical(grid));
  // A row hidden (height 0) leaves room.
  grid.resize(200, grid.height() - 2);
  EXPECT_TRUE(Funciones::Necesita_Barra_Vertical(grid));
  grid.setRowHeight(3, 0);
  EXPECT_FALSE(Funciones::Necesita_Barra_Vertical(grid));
}

TEST(HabilitarContenedor, TheProgramsOwnFrame) {
  QWidget form;
  auto* frame = new Corvanelo::Frame(&form);
  frame->setObjectName(QStringLiteral("fraOpciones"));
  auto* edit = new QLineEdit(frame);
  auto* label = new QLabel(QStringLiteral("Opción"), frame);

  Rutinas::Habilitar_Contenedor(frame, false, false);
  EXPECT_TRUE(edit->testAttribute(Qt::WA_ForceDisabled));
  EXPECT_FALSE(label->testAttribute(Qt::WA_ForceDisabled));
  if (frame->metaObject()->indexOfProperty("Enabled") >= 0) {
    // Its own Enabled greys only the caption.
    EXPECT_FALSE(frame->Enabled());
    EXPECT_TRUE(frame->isEnabled());
  } else {
    EXPECT_FALSE(frame->isEnabled());
  }

  Rutinas::Habilitar_Contenedor(frame, true, true);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(label->isEnabled());
  EXPECT_TRUE(frame->Enabled());
  EXPECT_TRUE(frame->isEnabled());
}

}  // namespace
