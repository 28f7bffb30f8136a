#pragma once
// A drawing surface as the windows draw on a picture, a window or the
// printer: a pen colour, fill settings, a draw mode, a text position and a
// font, with lines, boxes, circles and text placed in twips from the
// surface's top-left corner. It draws through a QPainter on any device; the
// painter must outlive the surface.

#include <QFont>
#include <QPointF>
#include <QString>
#include <optional>

#include "common/controls/control_support.h"

class QPainter;

namespace controls {

class DrawSurface {
 public:
  // Fill styles.
  enum FillStyleSetting { vbFSSolid = 0, vbFSTransparent = 1, vbHorizontalLine = 2, vbVerticalLine = 3,
                          vbUpwardDiagonal = 4, vbDownwardDiagonal = 5, vbCross = 6, vbDiagonalCross = 7 };
  // Draw modes: how the pen combines with what is already drawn (raster
  // devices only; elsewhere every mode but 11 draws as 13).
  enum DrawModeSetting { vbBlackness = 1, vbNotMergePen = 2, vbMaskNotPen = 3, vbNotCopyPen = 4,
                         vbMaskPenNot = 5, vbInvert = 6, vbXorPen = 7, vbNotMaskPen = 8, vbMaskPen = 9,
                         vbNotXorPen = 10, vbNop = 11, vbMergeNotPen = 12, vbCopyPen = 13, vbMergePenNot = 14,
                         vbMergePen = 15, vbWhiteness = 16 };
  // What `Line` draws between its two points.
  enum class LineKind { Segment, Box, FilledBox };

  // Twips are converted with the device's resolution.
  explicit DrawSurface(QPainter& painter);
  // Twips are converted with the given twips per pixel (1 draws in pixels).
  DrawSurface(QPainter& painter, double twipsPerPixelX, double twipsPerPixelY);

  OleColor ForeColor() const { return foreColor_; }
  void setForeColor(OleColor colour) { foreColor_ = colour; }
  OleColor BackColor() const { return backColor_; }
  void setBackColor(OleColor colour) { backColor_ = colour; }
  OleColor FillColor() const { return fillColor_; }
  void setFillColor(OleColor colour) { fillColor_ = colour; }
  int FillStyle() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style; }
  int DrawMode() const { return drawMode_; }
  void setDrawMode(int mode) { drawMode_ = mode; }
  // Pen width in pixels.
  int DrawWidth() const { return drawWidth_; }
  void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
  // Line styles of segments (boxes are always solid).
  enum DrawStyleSetting { vbSolid = 0, vbDash = 1, vbDot = 2, vbDashDot = 3, vbDashDotDot = 4 };
  int DrawStyle() const { return drawStyle_; }
  void setDrawStyle(int style) { drawStyle_ = style; }
  // Text drawn without erasing what lies under it (else over the BackColor).
  bool FontTransparent() const { return fontTransparent_; }
  void setFontTransparent(bool value) { fontTransparent_ = value; }

  double CurrentX() const { return currentX_; }
  void setCurrentX(double x) { currentX_ = x; }
  double CurrentY() const { return currentY_; }
  void setCurrentY(double y) { currentY_ = y; }

  QString FontName() const { return font_.family(); }
  void setFontName(const QString& name) { font_.setFamily(name); }
  float FontSize() const { return static_cast<float>(font_.pointSizeF()); }
  void setFontSize(float size);
  bool FontBold() const { return font_.bold(); }
  void setFontBold(bool value) { font_.setBold(value); }
  bool FontItalic() const { return font_.italic(); }
  void setFontItalic(bool value) { font_.setItalic(value); }
  bool FontUnderline() const { return font_.underline(); }
  void setFontUnderline(bool value) { font_.setUnderline(value); }

  // The size of the device in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;
  // A text's size in the current font, in twips.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text) const;

  // A segment, a box outlined in the colour and filled by the fill settings,
  // or a box filled entirely in the colour; the colour defaults to the pen
  // colour. Both points are included. The text position moves to (x2, y2).
  void Line(double x1, double y1, double x2, double y2, std::optional<OleColor> colour = std::nullopt,
            LineKind kind = LineKind::Segment);
  // A circle, or an ellipse when `aspect` (height to width) is given: the
  // radius is the horizontal one when the aspect is below 1, the vertical one
  // otherwise. Filled by the fill settings.
  void Circle(double x, double y, double radius, std::optional<OleColor> colour = std::nullopt,
              std::optional<double> aspect = std::nullopt);
  // Writes `text` with its top-left corner at the text position; then the
  // position moves to the start of the next line, or, with `keepPosition`,
  // just after the text.
  void Print(const QString& text, bool keepPosition = false);

 private:
  QPointF ToDevice(double x, double y) const;
  void ApplyDrawMode() const;
  QPainter& painter_;
  double twipsPerPixelX_;
  double twipsPerPixelY_;
  OleColor foreColor_ = 0;
  OleColor backColor_ = SystemColor::ButtonFace;
  OleColor fillColor_ = 0;
  int fillStyle_ = vbFSTransparent;
  int drawMode_ = vbCopyPen;
  int drawWidth_ = 1;
  int drawStyle_ = vbSolid;
  bool fontTransparent_ = true;
  double currentX_ = 0;
  double currentY_ = 0;
  QFont font_;
};

}  // namespace controls
