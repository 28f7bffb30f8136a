// Drawing labels, lines and shapes onto a surface. The surfaces here draw one
// twip to a pixel, so that positions can be checked pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "common/controls/draw_controls.h"
#include "common/platform/vb_error.h"

namespace {

using controls::DrawSurface;

// An OleColor holds red in its lowest byte, the reverse of Qt's RGB order, so 0x0000FF must show
// up as Qt::red.
constexpr controls::OleColor kRed = 0x0000FF;
constexpr controls::OleColor kGreen = 0x00FF00;

// A white picture with a surface over it.
struct Canvas {
  Canvas() : image_(1200, 1200, QImage::Format_RGB32) {
    image_.fill(Qt::white);
    painter_ = std::make_unique<QPainter>(&image_);
    surface_ = std::make_unique<DrawSurface>(*painter_, 1.0, 1.0);
  }

  // The image as drawn so far.
  const QImage& Drawn() {
    // Reading the image ends the painter, so everything a test draws on a canvas must come before
    // its first pixel check. A second drawing needs a Canvas of its own. Later calls find the
    // painter already ended and just return the image.
    painter_->end();
    return image_;
  }
  // Anything not pure white counts, including blended edge pixels. Coordinates must lie inside the
  // image: outside it QImage gives an invalid colour, which also differs from white.
  bool Painted(int x, int y) { return Drawn().pixelColor(x, y) != QColor(Qt::white); }
  // Whether any pixel within `d` of (x, y) is painted.
  bool PaintedNear(int x, int y, int d = 1) {
    // Searches a square of 2d + 1 pixels a side, 3 by 3 by default, which allows for rounding in
    // curved outlines.
    for (int i = -d; i <= d; ++i) {
      for (int j = -d; j <= d; ++j) {
        if (Painted(x + i, y + j)) return true;
      }
    }
    return false;
  }
  int PaintedCount() {
    int n = 0;
    const QImage& img = Drawn();
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) != QColor(Qt::white);
    }
    return n;
  }

  // The order matters: members are destroyed from the last to the first, so the surface goes
  // before its painter and the painter before the image it draws on.
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<DrawSurface> surface_;
};

// Each test gets a new fixture object and with it a blank canvas.
class Picture : public ::testing::Test, public Canvas {};

TEST_F(Picture, AWiderLineReachesFurtherRightAndDown) {
  controls::LineControl line;
  line.X2 = 100 + 200;
  line.X1 = 200;
  line.Y1 = line.Y2 = 200;
  line.BorderWidth = 3;
  line.BorderColor = kRed;
  Rutinas::Dibujar_Linea(line, surface_.get());
  EXPECT_TRUE(Painted(200, 200));
  // The line ends at x = 300, y = 200. With a width of 3 it covers two more pixels right and down,
  // to (302, 202), instead of being centred on its path.
  EXPECT_TRUE(Painted(302, 202));
  EXPECT_FALSE(Painted(305, 205));
  EXPECT_TRUE(Drawn().pixelColor(250, 200) == QColor(Qt::red) || Drawn().pixelColor(250, 201) == QColor(Qt::red));
}

TEST_F(Picture, RoundedRectanglesAreFourSegmentsOrNothing) {
  controls::ShapeControl shape;
  shape.Shape = 4;
  shape.Left = 100;
  shape.Top = 100;
  shape.Width = 300;
  shape.Height = 1000;
  shape.BorderColor = kRed;
  Rutinas::Dibujar_Figura(shape, surface_.get());
  // The edges stop short of the corners, and the right one runs at Width - 15: 100 + 300 - 15 =
  // 385.
  EXPECT_TRUE(Painted(100 + 15, 100));         // top edge, corner cut
  EXPECT_FALSE(Painted(100, 100));             // the corner itself
  EXPECT_TRUE(Painted(100, 100 + 500));        // left edge
  EXPECT_TRUE(Painted(100 + 285, 100 + 500));  // right edge
  EXPECT_FALSE(Painted(250, 600));             // nothing filled

  Canvas blank;
  controls::ShapeControl big = shape;
  // Only the size and the fill style differ from the shape above, yet nothing may be drawn, not
  // even the solid fill.
  big.Width = 400;
  big.Height = 400;
  big.FillStyle = DrawSurface::vbFSSolid;
  Rutinas::Dibujar_Figura(big, blank.surface_.get());
  EXPECT_EQ(blank.PaintedCount(), 0);
}

TEST_F(Picture, CircleShapeIgnoresItsHeight) {
  controls::ShapeControl shape;
  shape.Shape = 3;
  shape.Left = 100;
  shape.Top = 600;
  shape.Width = 1000;
  // Height has no effect on the radius, which is Width / 2 = 500, but it still places the centre:
  // 600 + 500 / 2 - 15 = 835. The bottom of the circle would be at 1335, off the 1200-pixel image,
  // so it is not checked.
  shape.Height = 500;
  Rutinas::Dibujar_Figura(shape, surface_.get());
  // Radius 500 around (600, 835): beyond the shape's own bounds.
  EXPECT_TRUE(PaintedNear(600, 335));
  EXPECT_TRUE(PaintedNear(1100, 835));
  EXPECT_TRUE(PaintedNear(100, 835));
  EXPECT_FALSE(Painted(600, 835));  // transparent inside
}

TEST_F(Picture, OvalsFillTheirBoundsAcross) {
  controls::ShapeControl wide;
  wide.Shape = 2;
  wide.Left = 100;
  wide.Top = 100;
  wide.Width = 1000;
  wide.Height = 500;
  wide.FillStyle = DrawSurface::vbFSTransparent;
  // With a transparent fill style, an opaque back style still fills the oval, using BackColor
  // instead of FillColor.
  wide.BackStyle = 1;  // opaque: filled with the back colour
  wide.BackColor = kGreen;
  Rutinas::Dibujar_Figura(wide, surface_.get());
  // Radius 500 across and 250 down around (600, 335).
  EXPECT_TRUE(PaintedNear(100, 335));
  EXPECT_TRUE(PaintedNear(600, 85));
  // The top of the oval is at 335 - 250 = 85, so the rows from 67 to 73 must stay white.
  EXPECT_FALSE(PaintedNear(600, 70, 3));
  EXPECT_EQ(Drawn().pixelColor(600, 335), QColor(Qt::green));

  Canvas other;
  controls::ShapeControl tall = wide;
  // The larger radius is Width / 2 in both ovals, and the ratio of the sides gives the other. Here
  // it is 250 down and 250 * 500 / 1000 = 125 across, so this oval covers half its height; the
  // wide one has 500 across and 250 down.
  tall.Width = 500;
  tall.Height = 1000;
  Rutinas::Dibujar_Figura(tall, other.surface_.get());
  // Around (350, 585): 125 across and 250 down.
  EXPECT_TRUE(other.PaintedNear(350 - 125, 585));
  EXPECT_FALSE(other.PaintedNear(350 - 140, 585, 3));
  EXPECT_TRUE(other.PaintedNear(350, 585 - 250));
}

TEST_F(Picture, RectanglesAreDrawnInsideTheirBounds) {
  controls::ShapeControl shape;
  // Shape 1 is not cut down to equal sides: the far corner is checked near (400, 200), the full
  // 300 by 100.
  shape.Shape = 1;  // a square over its full bounds, like a rectangle
  shape.Left = 100;
  shape.Top = 100;
  shape.Width = 300;
  shape.Height = 100;
  shape.FillStyle = DrawSurface::vbFSSolid;
  shape.FillColor = kGreen;
  shape.BorderColor = kRed;
  Rutinas::Dibujar_Figura(shape, surface_.get());
  EXPECT_EQ(Drawn().pixelColor(100, 100), QColor(Qt::red));
  // The border ends a little inside the bounds, so (392, 192) is red while (395, 195) is already
  // white.
  EXPECT_EQ(Drawn().pixelColor(392, 192), QColor(Qt::red));
  EXPECT_FALSE(Painted(395, 195));
  EXPECT_EQ(Drawn().pixelColor(250, 150), QColor(Qt::green));
}

TEST_F(Picture, LabelsWithAndWithoutBorder) {
  controls::LabelControl label;
  label.Caption = QStringLiteral("Litros");
  label.Left = 100;
  label.Top = 100;
  label.Width = 400;
  label.Height = 200;
  label.ForeColor = kRed;
  label.BackColor = kGreen;
  label.FontName = QStringLiteral("Sans Serif");
  label.FontSize = 10;
  label.BackStyle = 1;
  label.BorderStyle = 0;
  Rutinas::Dibujar_Etiqueta(label, surface_.get());
  // BackStyle 1 alone paints no background; this spot near the lower right corner is clear of the
  // text.
  EXPECT_FALSE(Painted(480, 280));  // opaque but without border: text only
  EXPECT_GT(PaintedCount(), 0);

  Canvas boxed;
  label.BorderStyle = 1;
  label.BackStyle = 0;
  // The last two arguments replace the label's own position of (100, 100), while its size still
  // applies. The far corner of the box is 300 + 400 - 15 = 685 and 300 + 200 - 15 = 485.
  Rutinas::Dibujar_Etiqueta(label, boxed.surface_.get(), 300.0, 300.0);
  EXPECT_EQ(boxed.Drawn().pixelColor(300, 300), QColor(Qt::red));  // the box in the fore colour
  EXPECT_EQ(boxed.Drawn().pixelColor(685, 485), QColor(Qt::red));
  EXPECT_FALSE(boxed.Painted(680, 480));                          // no background fill
}

TEST_F(Picture, ACentredCaptionWiderThanItsLabelStartsLeftOfIt) {
  controls::LabelControl label;
  label.Caption = QStringLiteral("Producción total de la lactancia");
  label.Left = 600;
  label.Top = 100;
  label.Width = 50;
  label.Height = 40;
  // Centring puts the start at Left + (Width - text width) / 2, which lies left of the label once
  // the text is wider than 50. A caption 250 wide would start at 600 - 100 = 500, with no clipping
  // at the label's edge.
  label.Alignment = 2;
  label.FontSize = 12;
  label.ForeColor = 0;
  Rutinas::Dibujar_Etiqueta(label, surface_.get());
  bool leftOfLabel = false;
  // One painted pixel in the strip left of the label, within its height, is enough.
  for (int x = 0; x < 600 && !leftOfLabel; ++x) {
    for (int y = 100; y < 140 && !leftOfLabel; ++y) leftOfLabel = Painted(x, y);
  }
  EXPECT_TRUE(leftOfLabel);
}

TEST_F(Picture, SettingsComeBackRoundedToWholeNumbers) {
  // The three drawing routines change colours, fill, font and position for their own use. Each
  // must put the caller's settings back, so the values here differ from those of the controls
  // drawn below.
  surface_->setForeColor(0x445566);
  surface_->setFillColor(0x10);
  surface_->setFillStyle(DrawSurface::vbCross);
  surface_->setDrawMode(DrawSurface::vbXorPen);
  surface_->setFontName(QStringLiteral("Serif"));
  surface_->setFontSize(8.5f);
  surface_->setFontBold(true);
  // Two halves show the rounding rule: 10.5 goes down to 10 and 11.5 up to 12, each to the even
  // neighbour.
  surface_->setCurrentX(10.5);
  surface_->setCurrentY(11.5);
  controls::ShapeControl shape;
  shape.Shape = 0;
  shape.Width = shape.Height = 100;
  shape.BackStyle = 1;
  Rutinas::Dibujar_Figura(shape, surface_.get());
  controls::LabelControl label;
  label.Caption = QStringLiteral("x");
  label.FontName = QStringLiteral("Sans Serif");
  label.FontSize = 14;
  Rutinas::Dibujar_Etiqueta(label, surface_.get());
  controls::LineControl line;
  line.X2 = 50;
  Rutinas::Dibujar_Linea(line, surface_.get());
  EXPECT_EQ(surface_->ForeColor(), 0x445566u);
  EXPECT_EQ(surface_->FillColor(), 0x10u);
  EXPECT_EQ(surface_->FillStyle(), DrawSurface::vbCross);
  EXPECT_EQ(surface_->DrawMode(), DrawSurface::vbXorPen);
  EXPECT_EQ(surface_->FontName(), QStringLiteral("Serif"));
  EXPECT_FLOAT_EQ(surface_->FontSize(), 8.0f);  // 8.5 to the even neighbour
  EXPECT_TRUE(surface_->FontBold());
  EXPECT_DOUBLE_EQ(surface_->CurrentX(), 10.0);
  EXPECT_DOUBLE_EQ(surface_->CurrentY(), 12.0);
}

TEST_F(Picture, WithoutASurfaceTheControlsContainerIsUsed) {
  controls::LineControl line;
  line.X1 = 10;
  line.Y1 = 10;
  line.X2 = 50;
  line.Y2 = 10;
  line.BorderColor = kRed;
  try {
    Rutinas::Dibujar_Linea(line);
    // Reached only if the call raised nothing, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no error without surface or container";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::ObjectVariableNotSet);
  }
  // The container is a plain pointer to the surface, which the fixture owns and which outlives the
  // line.
  line.Container = surface_.get();
  Rutinas::Dibujar_Linea(line);
  EXPECT_TRUE(Painted(30, 10));
}

TEST_F(Picture, PrintMovesTheTextPosition) {
  surface_->setCurrentX(100);
  surface_->setCurrentY(50);
  // Measured before printing with the font Print will use, so the expected advance holds for
  // whatever font the machine supplies.
  const double width = surface_->TextWidth(QStringLiteral("abc"));
  // True keeps the position on the same line, moving X past the text. Without it, the next call
  // moves Y down by the text height and sets X to 0, not back to the starting 100.
  surface_->Print(QStringLiteral("abc"), true);
  EXPECT_DOUBLE_EQ(surface_->CurrentX(), 100 + width);
  EXPECT_DOUBLE_EQ(surface_->CurrentY(), 50);
  surface_->Print(QStringLiteral("d"));
  EXPECT_DOUBLE_EQ(surface_->CurrentX(), 0);
  EXPECT_DOUBLE_EQ(surface_->CurrentY(), 50 + surface_->TextHeight(QStringLiteral("d")));
}

}  // namespace
