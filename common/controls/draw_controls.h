#pragma once
// Painting a window's light-weight controls (a label, a line, a shape) onto a
// drawing surface, so that a composed view can be copied or printed as one
// picture. Positions and sizes are twips of the surface. Each routine leaves
// the surface's settings as it found them, its font size and text position
// rounded to whole numbers.

#include <QString>
#include <optional>

#include "common/controls/control_support.h"
#include "common/controls/draw_surface.h"

class QLabel;

namespace controls {

// What the drawing reads of a label.
struct LabelControl {
  QString Caption;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  OleColor ForeColor = SystemColor::ButtonText;
  OleColor BackColor = SystemColor::ButtonFace;
  int BackStyle = 1;    // 1 opaque
  int BorderStyle = 0;  // 1 fixed single
  int Alignment = 0;    // 0 left, 1 right, 2 centre
  QString FontName;
  float FontSize = 8;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  DrawSurface* Container = nullptr;  // the surface it stands on

  // The label's look and place (in twips of the screen) as a QLabel shows it.
  static LabelControl FromQLabel(const QLabel& label, DrawSurface* container = nullptr);
};

// What the drawing reads of a line.
struct LineControl {
  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
  OleColor BorderColor = 0;
  int BorderWidth = 1;
  int DrawMode = DrawSurface::vbCopyPen;
  DrawSurface* Container = nullptr;
};

// What the drawing reads of a shape.
struct ShapeControl {
  int Shape = 0;  // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  OleColor BorderColor = 0;
  OleColor FillColor = 0;
  int FillStyle = DrawSurface::vbFSTransparent;
  int BackStyle = 0;  // 1 opaque
  OleColor BackColor = SystemColor::WindowBackground;
  int DrawMode = DrawSurface::vbCopyPen;
  DrawSurface* Container = nullptr;
};

}  // namespace controls

namespace Rutinas {

// Draws the label's box (when it has a border) and its caption with the
// top-left corner at (x, y), by default its own Left and Top. Without a
// surface, onto the label's container; with neither, error 91.
void Dibujar_Etiqueta(const controls::LabelControl& label, controls::DrawSurface* surface = nullptr,
                      std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);
// Draws the line, a wider line reaching a little further right and down.
void Dibujar_Linea(const controls::LineControl& line, controls::DrawSurface* surface = nullptr);
// Draws the shape; rounded shapes are drawn as four segments with cut corners,
// and not at all when both sides are 355 twips or more.
void Dibujar_Figura(const controls::ShapeControl& shape, controls::DrawSurface* surface = nullptr);

}  // namespace Rutinas
