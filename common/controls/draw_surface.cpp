/*
 * Draws lines, boxes, ellipses and text through a QPainter, taking positions in twips. Pen, fill,
 * font and text position live in the surface itself and reach the painter only during a drawing
 * call, between its save and restore, so the painter's own state is left alone. Each call converts
 * twips to device pixels, and moves the text position for whatever is drawn next.
 */
#include "common/controls/draw_surface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace controls {
namespace {

// Transparent and unknown styles both give no brush, so only the outline is drawn.
Qt::BrushStyle BrushFor(int fillStyle) {
  switch (fillStyle) {
    case DrawSurface::vbFSSolid: return Qt::SolidPattern;
    case DrawSurface::vbHorizontalLine: return Qt::HorPattern;
    case DrawSurface::vbVerticalLine: return Qt::VerPattern;
    case DrawSurface::vbUpwardDiagonal: return Qt::BDiagPattern;
    case DrawSurface::vbDownwardDiagonal: return Qt::FDiagPattern;
    case DrawSurface::vbCross: return Qt::CrossPattern;
    case DrawSurface::vbDiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

// Source is the pen or brush colour, destination the pixels already there. With vbXorPen, drawing
// the same thing twice brings the old pixels back. vbCopyPen takes the default; vbNop doesn't get
// here, as Line and Circle return first.
QPainter::CompositionMode CompositionFor(int drawMode) {
  switch (drawMode) {
    case DrawSurface::vbBlackness: return QPainter::RasterOp_ClearDestination;
    case DrawSurface::vbNotMergePen: return QPainter::RasterOp_NotSourceAndNotDestination;
    case DrawSurface::vbMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case DrawSurface::vbNotCopyPen: return QPainter::RasterOp_NotSource;
    case DrawSurface::vbMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case DrawSurface::vbInvert: return QPainter::RasterOp_NotDestination;
    case DrawSurface::vbXorPen: return QPainter::RasterOp_SourceXorDestination;
    case DrawSurface::vbNotMaskPen: return QPainter::RasterOp_NotSourceOrNotDestination;
    case DrawSurface::vbMaskPen: return QPainter::RasterOp_SourceAndDestination;
    case DrawSurface::vbNotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case DrawSurface::vbMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case DrawSurface::vbMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case DrawSurface::vbMergePen: return QPainter::RasterOp_SourceOrDestination;
    case DrawSurface::vbWhiteness: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// An inch has 1440 twips: 96 dpi gives 15 per pixel, 600 dpi gives 2.4. Without a device or a
// usable resolution 96 is assumed, which also avoids dividing by zero.
double TwipsPerPixel(const QPaintDevice* device, bool horizontal) {
  const int dpi = device == nullptr ? 96 : (horizontal ? device->logicalDpiX() : device->logicalDpiY());
  return 1440.0 / (dpi > 0 ? dpi : 96);
}

}  // namespace

// The resolution is read once, here, so the painter should already be active on its device.
DrawSurface::DrawSurface(QPainter& painter)
    : DrawSurface(painter, TwipsPerPixel(painter.device(), true), TwipsPerPixel(painter.device(), false)) {}

// The font is copied, so later changes to the painter's font aren't seen. Both scales must be
// non-zero, since ToDevice divides by them.
DrawSurface::DrawSurface(QPainter& painter, double twipsPerPixelX, double twipsPerPixelY)
    : painter_(painter), twipsPerPixelX_(twipsPerPixelX), twipsPerPixelY_(twipsPerPixelY), font_(painter.font()) {}

void DrawSurface::setFontSize(float size) {
  // Qt accepts only positive point sizes; anything else leaves the current size unchanged.
  if (size > 0) font_.setPointSizeF(size);
}

// Not rounded: at 15 twips per pixel, 1500 gives 100 and 1510 gives about 100.67.
QPointF DrawSurface::ToDevice(double x, double y) const { return {x / twipsPerPixelX_, y / twipsPerPixelY_}; }

double DrawSurface::ScaleWidth() const {
  // A painter that isn't active has no device, and the size is then 0.
  return painter_.device() ? painter_.device()->width() * twipsPerPixelX_ : 0.0;
}

double DrawSurface::ScaleHeight() const {
  return painter_.device() ? painter_.device()->height() * twipsPerPixelY_ : 0.0;
}

double DrawSurface::TextWidth(const QString& text) const {
  // Measured for the painter's device, so the pixel count matches the scale that turns it back
  // into twips.
  return QFontMetricsF(font_, painter_.device()).horizontalAdvance(text) * twipsPerPixelX_;
}

// The height of one line in the current font; the text itself, line breaks included, doesn't
// matter.
double DrawSurface::TextHeight(const QString&) const {
  return QFontMetricsF(font_, painter_.device()).height() * twipsPerPixelY_;
}

// Call it between the painter's save and restore, or the mode would stay on the painter. Engines
// without raster operations get ordinary painting.
void DrawSurface::ApplyDrawMode() const {
  const bool raster = painter_.paintEngine() != nullptr &&
                      painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  painter_.setCompositionMode(raster ? CompositionFor(drawMode_) : QPainter::CompositionMode_SourceOver);
}

void DrawSurface::Line(double x1, double y1, double x2, double y2, std::optional<OleColor> colour, LineKind kind) {
  // Moved before the vbNop test, so the position advances even when nothing is drawn.
  currentX_ = x2;
  currentY_ = y2;
  if (drawMode_ == vbNop) return;
  const QColor pen = ToQColor(colour.value_or(foreColor_));
  const QPointF a = ToDevice(x1, y1);
  const QPointF b = ToDevice(x2, y2);
  painter_.save();
  ApplyDrawMode();
  QPen p(pen, drawWidth_);
  // Cosmetic keeps the width in pixels under any painter transform, and the square cap covers the
  // end point, which a flat cap would leave out.
  p.setCosmetic(true);
  p.setCapStyle(Qt::SquareCap);
  if (kind == LineKind::FilledBox) {
    // The points may come in any order. The extra pixel includes the far edge: from pixel 0 to 99
    // the fill is 100 wide.
    const QRectF box = QRectF(a, b).normalized();
    painter_.fillRect(QRectF(box.topLeft(), box.size() + QSizeF(1, 1)), pen);
  } else if (kind == LineKind::Box) {
    painter_.setPen(p);
    painter_.setBrush(QBrush(ToQColor(fillColor_), BrushFor(fillStyle_)));
    painter_.drawRect(QRectF(a, b).normalized());
  } else {
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    // The range test also guards the array index; a style outside 1 to 4 stays solid.
    if (drawStyle_ > vbSolid && drawStyle_ <= vbDashDotDot) p.setStyle(kStyles[drawStyle_]);
    painter_.setPen(p);
    painter_.drawLine(a, b);
  }
  painter_.restore();
}

void DrawSurface::Circle(double x, double y, double radius, std::optional<OleColor> colour,
                         std::optional<double> aspect) {
  currentX_ = x;
  currentY_ = y;
  if (drawMode_ == vbNop) return;
  const double ratio = aspect.value_or(1.0);
  // The radius is always the longer half-axis: 300 with aspect 0.5 gives 300 by 150, with aspect 2
  // it gives 150 by 300.
  const double rx = ratio < 1 ? radius : radius / ratio;
  const double ry = ratio < 1 ? radius * ratio : radius;
  painter_.save();
  ApplyDrawMode();
  QPen p(ToQColor(colour.value_or(foreColor_)), drawWidth_);
  p.setCosmetic(true);
  painter_.setPen(p);
  painter_.setBrush(QBrush(ToQColor(fillColor_), BrushFor(fillStyle_)));
  // Each axis uses its own scale, so a circle stays round on a device whose two resolutions
  // differ.
  painter_.drawEllipse(ToDevice(x, y), rx / twipsPerPixelX_, ry / twipsPerPixelY_);
  painter_.restore();
}

// The draw mode isn't applied to text, so even vbNop doesn't suppress it.
void DrawSurface::Print(const QString& text, bool keepPosition) {
  const QPointF at = ToDevice(currentX_, currentY_);
  const QFontMetricsF metrics(font_, painter_.device());
  painter_.save();
  painter_.setFont(font_);
  if (!fontTransparent_) {
    painter_.fillRect(QRectF(at, QSizeF(metrics.horizontalAdvance(text), metrics.height())), ToQColor(backColor_));
  }
  painter_.setPen(ToQColor(foreColor_));
  // drawText places the baseline, so the ascent is added to make the text position the top of the
  // line.
  painter_.drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
  painter_.restore();
  if (keepPosition) {
    currentX_ += TextWidth(text);
  } else {
    // The next line starts at the surface's left edge, not below the start of this text.
    currentX_ = 0;
    currentY_ += TextHeight(text);
  }
}

}  // namespace controls
