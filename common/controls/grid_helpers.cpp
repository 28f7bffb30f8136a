/*
 * Walks a grid cell by cell through its current row and column, since the colour calls act on the
 * current cell, and works out its width. Copying and resetting colours hold a GridWalk, which
 * hides the grid meanwhile; the colouring routines walk without one. Text painted in the
 * background colour links the two sides: colouring marks it, copying leaves it out. The walks
 * leave the last cell visited current.
 */
#include "common/controls/grid_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QStyle>
#include <cmath>
#include <limits>

#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"

namespace Rutinas {
namespace {

constexpr int kShownSize = 30;  // twips: lower rows and narrower columns count as hidden

// Hides the grid (and shows the hourglass, when asked) while a routine walks
// its cells; gives both back however the routine ends.
class GridWalk {
 public:
  // wasShown_ is read before the body hides the grid, so a grid that was already hidden stays
  // hidden afterwards.
  GridWalk(controls::FlexGrid& grid, bool hourglass) : grid_(grid), wasShown_(grid.Visible()), hourglass_(hourglass) {
    if (hourglass_) QApplication::setOverrideCursor(Qt::WaitCursor);
    grid_.setVisible(false);
  }
  ~GridWalk() {
    grid_.setVisible(wasShown_);
    // Override cursors stack in Qt, so this must pair with the one set above and run under the
    // same condition.
    if (hourglass_) QApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor twice.
  GridWalk(const GridWalk&) = delete;
  GridWalk& operator=(const GridWalk&) = delete;

 private:
  controls::FlexGrid& grid_;
  bool wasShown_;
  bool hourglass_;
};

// The text a shown cell (the current one) contributes to the copy.
QString CopiedField(const controls::FlexGrid& grid, int r, int c) {
  // Reads the current cell, so the caller must have made (r, c) current first.
  if (grid.CellForeColor() == grid.BackColor()) return {};  // painted invisible
  const QString text = grid.TextMatrix(r, c);
  // A merged run gives its text once: A, A, B becomes A, empty, B. A zero-width neighbour cannot
  // show the text, so then the cell gives it itself.
  if (grid.MergeRow(r) && grid.MergeCells() != 0 && c > 0 && grid.TextMatrix(r, c - 1) == text &&
      grid.ColWidth(c - 1) > 0) {
    return {};
  }
  if (grid.MergeCol(c) && r > 0 && grid.TextMatrix(r - 1, c) == text && grid.RowHeight(r - 1) > 0) return {};
  return text;
}

}  // namespace

void Copiar_Grilla_Portapapeles(controls::FlexGrid& grilla, bool silencioso) {
  QString text;
  {
    // The inner block ends the walk, so the grid and the cursor are back before the message box
    // waits for the user.
    GridWalk walk(grilla, true);
    QApplication::clipboard()->clear();
    for (int r = 0; r < grilla.Rows(); ++r) {
      grilla.setRow(r);
      if (grilla.RowHeight(r) < kShownSize) continue;
      for (int c = 0; c < grilla.Cols(); ++c) {
        grilla.setCol(c);
        if (grilla.ColWidth(c) < kShownSize) continue;
        text += CopiedField(grilla, r, c);
        text += QLatin1Char('\t');
      }
      text += QStringLiteral("\r\n");
    }
  }
  QApplication::clipboard()->setText(text);
  if (!silencioso) {
    vb::MsgBox(QStringLiteral("Los datos mostrados en la grilla se colocaron en el portapapeles, y están "
                              "disponibles para pegarlos en otra aplicación."),
               vb::vbInformation);
  }
}

namespace {
// Paints column `c` of rows `desde` to `hasta` as Colorear_Celdas_Grilla does.
void Colorear_Columna(controls::FlexGrid& grilla, int c, int desde, int hasta, bool todasLasColumnas) {
  // Hidden here means a width of exactly 0, not the 30 twips used for copying.
  const bool hidden = grilla.ColWidth(c) == 0;
  if (!hidden && !todasLasColumnas) return;
  grilla.setCol(c);
  for (int r = desde; r <= hasta; ++r) {
    grilla.setRow(r);
    grilla.setCellForeColor(hidden ? grilla.BackColor() : grilla.ForeColor());
  }
}
}  // namespace

void Colorear_Celdas_Grilla(controls::FlexGrid& grilla, bool todasLasColumnas) {
  for (int c = 0; c < grilla.Cols(); ++c) Colorear_Columna(grilla, c, 0, grilla.Rows() - 1, todasLasColumnas);
}

void Colorear_Celdas_Fila(controls::FlexGrid& grilla, int fila, bool todasLasColumnas) {
  for (int c = 0; c < grilla.Cols(); ++c) Colorear_Columna(grilla, c, fila, fila, todasLasColumnas);
}

void Restablecer_Colores_Grilla(controls::FlexGrid& grilla) {
  GridWalk walk(grilla, false);
  for (int r = 0; r < grilla.Rows(); ++r) {
    grilla.setRow(r);
    const controls::OleColor colour = grilla.RowHeight(r) != 0 ? 0 : grilla.BackColor();
    for (int c = 0; c < grilla.Cols(); ++c) {
      grilla.setCol(c);
      grilla.setCellForeColor(colour);
    }
  }
}

int32_t Ancho_Ajustado_Grilla(int64_t anchoColumnas, double anchoBarra, double izquierda, int32_t anchoContenedor,
                              int32_t margen) {
  const double width = std::nearbyint(static_cast<double>(anchoColumnas) + 100 + anchoBarra);  // half to even
  const double left = std::nearbyint(izquierda);
  // With columns 3000, no bar, left 120 and margin 60, a container of 5000 gives 3100 and one of
  // 3000 gives 2820; at exactly 3280 both returns agree on 3100.
  if (margen + width + left < anchoContenedor) return static_cast<int32_t>(width);
  return static_cast<int32_t>(anchoContenedor - left - margen);
}

void Ajustar_Ancho_Grilla(controls::FlexGrid& grilla, int32_t margen) {
  int64_t columns = 0;
  for (int c = 0; c < grilla.Cols(); ++c) {
    columns += grilla.ColWidth(c);
    grilla.setFixedAlignment(c, controls::FlexGrid::flexAlignCenterTop);
  }
  double scrollBar = 0;
  if (grilla.RowsExceedHeight()) {
    const int extent = grilla.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grilla);
    scrollBar = platform::TwipsPerPixelX() * (extent - 1);
  }
  const QWidget* container = grilla.parentWidget();
  // Without a container the bound is the largest int32; the comparison runs in double, so adding
  // the margin cannot overflow.
  const int32_t containerWidth =
      container != nullptr ? platform::PixelsToTwipsX(container->width()) : std::numeric_limits<int32_t>::max();
  grilla.setWidth(Ancho_Ajustado_Grilla(columns, scrollBar, grilla.Left(), containerWidth, margen));
}

}  // namespace Rutinas
