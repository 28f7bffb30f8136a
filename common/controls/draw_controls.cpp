/*
 * Paints labels, lines and shapes, described by plain structs, onto a drawing surface. Each
 * drawing routine picks the surface, saves its settings, sets the control's colours and modes,
 * draws, and then restores what it saved. The order matters because the surface is stateful:
 * measuring and drawing use whatever font, pen and fill are set at that moment, and drawing moves
 * the text position. A label struct can also be filled from a live QLabel.
 */
#include "common/controls/draw_controls.h"

#include <QLabel>
#include <cmath>

#include "common/platform/units.h"
#include "common/platform/vb_error.h"

namespace controls {

// Takes a snapshot: later changes to the QLabel don't reach the result. The position is relative
// to the label's parent widget, and `container` is kept as a plain pointer that must stay valid
// until the label is drawn.
LabelControl LabelControl::FromQLabel(const QLabel& label, DrawSurface* container) {
  // Packs plain RGB, dropping alpha. The top bit stays clear, so the result is never taken for a
  // system colour.
  const auto ole = [](const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); };
  LabelControl control;
  control.Caption = label.text();
  control.Left = platform::PixelsToTwipsX(label.x());
  control.Top = platform::PixelsToTwipsY(label.y());
  control.Width = platform::PixelsToTwipsX(label.width());
  control.Height = platform::PixelsToTwipsY(label.height());
  control.ForeColor = ole(label.palette().color(label.foregroundRole()));
  control.BackColor = ole(label.palette().color(label.backgroundRole()));
  control.BackStyle = label.autoFillBackground() ? 1 : 0;
  // Any frame shape, whether panel, box or line, counts as a single border.
  control.BorderStyle = label.frameShape() == QFrame::NoFrame ? 0 : 1;
  // Right is tested before centre; everything else, justified text included, counts as left.
  control.Alignment = label.alignment() & Qt::AlignRight ? 1 : (label.alignment() & Qt::AlignHCenter ? 2 : 0);
  control.FontName = label.font().family();
  // A font sized in pixels reports -1 here, which DrawSurface::setFontSize ignores, leaving the
  // surface's own size in use.
  control.FontSize = static_cast<float>(label.font().pointSizeF());
  control.FontBold = label.font().bold();
  control.FontItalic = label.font().italic();
  control.FontUnderline = label.font().underline();
  control.Container = container;
  return control;
}

}  // namespace controls

namespace Rutinas {
namespace {

using controls::DrawSurface;

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
double Whole(double v) { return std::nearbyint(v); }  // half to even

// The surface passed by the caller wins over the control's container.
DrawSurface& SurfaceOf(DrawSurface* given, DrawSurface* container) {
  DrawSurface* surface = given != nullptr ? given : container;
  if (surface == nullptr) vb::Raise(vb::err::ObjectVariableNotSet);
  return *surface;
}

// The surface settings a routine changes, saved as whole numbers and written
// back when it ends.
class SavedSettings {
 public:
  // Reads everything at construction, so it must be created before the first setter call. A font
  // size of 8.25 is kept as 8, a position of 100.5 as 100.
  explicit SavedSettings(DrawSurface& surface)
      : surface_(surface),
        foreColor_(surface.ForeColor()),
        fillColor_(surface.FillColor()),
        fillStyle_(surface.FillStyle()),
        drawMode_(surface.DrawMode()),
        currentX_(Whole(surface.CurrentX())),
        currentY_(Whole(surface.CurrentY())),
        fontName_(surface.FontName()),
        fontSize_(static_cast<float>(Whole(surface.FontSize()))),
        fontBold_(surface.FontBold()),
        fontItalic_(surface.FontItalic()),
        fontUnderline_(surface.FontUnderline()) {}
  // Not copyable, as a second copy could write the old settings back at another time.
  SavedSettings(const SavedSettings&) = delete;
  SavedSettings& operator=(const SavedSettings&) = delete;

  // No destructor does this: a routine calls it explicitly, after its last drawing call, since
  // Line, Circle and Print all move the text position.
  void Restore() {
    surface_.setForeColor(foreColor_);
    surface_.setFillColor(fillColor_);
    surface_.setFillStyle(fillStyle_);
    surface_.setDrawMode(drawMode_);
    surface_.setCurrentX(currentX_);
    surface_.setCurrentY(currentY_);
    surface_.setFontName(fontName_);
    surface_.setFontSize(fontSize_);
    surface_.setFontBold(fontBold_);
    surface_.setFontItalic(fontItalic_);
    surface_.setFontUnderline(fontUnderline_);
  }

 private:
  DrawSurface& surface_;
  controls::OleColor foreColor_;
  controls::OleColor fillColor_;
  int fillStyle_;
  int drawMode_;
  double currentX_;
  double currentY_;
  QString fontName_;
  float fontSize_;
  bool fontBold_;
  bool fontItalic_;
  bool fontUnderline_;
};

}  // namespace

void Dibujar_Etiqueta(const controls::LabelControl& label, DrawSurface* surfaceArg, std::optional<double> xArg,
                      std::optional<double> yArg) {
  DrawSurface& surface = SurfaceOf(surfaceArg, label.Container);
  SavedSettings saved(surface);
  surface.setForeColor(label.ForeColor);
  // The font must be in place before the caption is aligned, because TextWidth measures in the
  // surface's current font.
  surface.setFontName(label.FontName);
  surface.setFontSize(label.FontSize);
  surface.setFontBold(label.FontBold);
  surface.setFontItalic(label.FontItalic);
  surface.setFontUnderline(label.FontUnderline);
  const double x = xArg.value_or(label.Left);
  const double y = yArg.value_or(label.Top);
  if (label.BorderStyle == 1) {
    // Line includes both end points, so the far edge lies 15 twips, one pixel at 96 dpi, inside
    // the width: for x = 0 and Width = 1500 it is 1485, pixel 99 of 0 to 99.
    const double right = x + label.Width - 15;
    const double bottom = y + label.Height - 15;
    // The background goes first so that the outline, drawn in the ForeColor set above, stays
    // visible on it.
    if (label.BackStyle == 1) surface.Line(x, y, right, bottom, label.BackColor, DrawSurface::LineKind::FilledBox);
    surface.Line(x, y, right, bottom, std::nullopt, DrawSurface::LineKind::Box);
  }
  // Set only now, because the boxes above leave the text position at their far corner.
  surface.setCurrentY(y);
  // With x = 0, Width = 1500 and a caption 600 twips wide, right alignment starts at 900 and
  // centre at 750 - 300 - 7 = 443. Any other value leaves the surface's current X in use.
  switch (label.Alignment) {
    case 0: surface.setCurrentX(x); break;
    case 1: surface.setCurrentX(x + label.Width - surface.TextWidth(label.Caption)); break;
    case 2: surface.setCurrentX(x + label.Width / 2 - surface.TextWidth(label.Caption) / 2 - 7); break;
    default: break;
  }
  surface.Print(label.Caption);
  saved.Restore();
}

void Dibujar_Linea(const controls::LineControl& line, DrawSurface* surfaceArg) {
  DrawSurface& surface = SurfaceOf(surfaceArg, line.Container);
  SavedSettings saved(surface);
  surface.setForeColor(line.BorderColor);
  surface.setDrawMode(line.DrawMode);
  // The border width changes the end point, not the pen: width 1 adds nothing, width 3 adds 2
  // twips to X2 and Y2.
  const float grow = static_cast<float>(line.BorderWidth - 1);
  surface.Line(static_cast<float>(line.X1), static_cast<float>(line.Y1), static_cast<float>(line.X2) + grow,
               static_cast<float>(line.Y2) + grow);
  saved.Restore();
}

void Dibujar_Figura(const controls::ShapeControl& shape, DrawSurface* surfaceArg) {
  DrawSurface& surface = SurfaceOf(surfaceArg, shape.Container);
  SavedSettings saved(surface);
  surface.setForeColor(shape.BorderColor);
  surface.setFillColor(shape.FillColor);
  surface.setFillStyle(shape.FillStyle);
  // An unfilled but opaque shape shows its background, which is drawn here as a solid fill in
  // BackColor.
  if (shape.FillStyle == DrawSurface::vbFSTransparent && shape.BackStyle == 1) {
    surface.setFillColor(shape.BackColor);
    surface.setFillStyle(DrawSurface::vbFSSolid);
  }
  surface.setDrawMode(shape.DrawMode);
  const float l = static_cast<float>(shape.Left);
  const float t = static_cast<float>(shape.Top);
  const float w = static_cast<float>(shape.Width);
  const float h = static_cast<float>(shape.Height);
  switch (shape.Shape) {
    case 0:
    case 1:
      surface.Line(l, t, l + w - 8, t + h - 8, std::nullopt, DrawSurface::LineKind::Box);
      break;
    case 2:
      // The aspect passed to Circle is height over width, so a zero width is reported before the
      // division.
      if (w == 0) vb::Raise(vb::err::DivisionByZero);
      surface.Circle(l + w / 2, t + h / 2 - 15, w / 2, shape.BorderColor, static_cast<float>(h / w));
      break;
    case 3:
      // The radius comes from the width alone; the height only places the centre.
      surface.Circle(l + w / 2, t + h / 2 - 15, w / 2, shape.BorderColor);
      break;
    case 4:
    case 5:
      // Both sides must reach the limit: 400 by 300 is still drawn. The break leaves only the
      // switch, so the settings are still restored.
      if (w >= 355 && h >= 355) break;
      // Each segment stops 15 twips short of the corners. Segments use no brush, so the fill
      // settings have no effect here.
      surface.Line(l + 15, t, l + w - 15, t);
      surface.Line(l + 15, t + h - 15, l + w - 15, t + h - 15);
      surface.Line(l, t + 15, l, t + h - 15);
      surface.Line(l + w - 15, t + 15, l + w - 15, t + h - 15);
      break;
    default: break;
  }
  saved.Restore();
}

}  // namespace Rutinas
