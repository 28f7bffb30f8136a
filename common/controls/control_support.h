#pragma once
// What the program's own controls share: colours as the windows give them
// (0xBBGGRR, or a system colour with the top bit set), the arguments of their
// key and mouse events (key codes, Button and Shift masks, positions in
// twips) and the mouse-pointer codes.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QtGlobal>
#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace controls {

// A colour as the windows store it: red in the low byte, then green, then
// blue; with the top bit set, the low byte is a system colour's index.
using OleColor = quint32;

constexpr OleColor Rgb(int r, int g, int b) {
  return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// System colours the controls use.
namespace SystemColor {
constexpr OleColor WindowBackground = 0x80000005;
constexpr OleColor WindowText = 0x80000008;
constexpr OleColor InactiveBorder = 0x8000000B;
constexpr OleColor ButtonFace = 0x8000000F;
constexpr OleColor ButtonShadow = 0x80000010;
constexpr OleColor GrayText = 0x80000011;
constexpr OleColor ButtonText = 0x80000012;
}  // namespace SystemColor

constexpr bool IsSystemColor(OleColor c) { return (c & 0x80000000u) != 0; }

// The colour to paint: a system colour is taken from `palette`.
QColor ToQColor(OleColor colour, const QPalette& palette);
QColor ToQColor(OleColor colour);

// Button of a mouse event: 1 left, 2 right, 4 middle.
short MouseButtonCode(Qt::MouseButton button);
short MouseButtonsCode(Qt::MouseButtons buttons);
// Shift state: 1 Shift, 2 Ctrl, 4 Alt.
short ShiftCode(Qt::KeyboardModifiers modifiers);
// The key code of a key event (65 for A, 13 for Enter, 37 for Left …); 0 for
// a key without one.
short KeyCode(const QKeyEvent& event);
// The character a key event types, as its Latin-1 code (8 for Backspace,
// 13 for Enter); 0 when it types none.
short KeyAscii(const QKeyEvent& event);

// The arguments of a mouse event: Button, Shift and the position in twips
// from the top-left corner of the widget that received it.
struct MouseArgs {
  short Button = 0;
  short Shift = 0;
  float X = 0;
  float Y = 0;
};
MouseArgs MouseEventArgs(const QMouseEvent& event);

// Runs `action` at each click on `widget` (a label, a picture): the left
// button pressed and released over it. Lives as long as the widget.
void OnClick(QWidget* widget, std::function<void()> action);

// Gives `widget` the cursor of a mouse-pointer code: 0 the default, 1 arrow,
// 2 cross, 3 I-beam, 5 and 15 size all, 6 to 9 the sizing arrows, 10 up
// arrow, 11 hourglass, 12 no drop, 13 arrow and hourglass, 14 arrow and
// question mark.
void ApplyMousePointer(QWidget* widget, int code);

// The six font properties of a control, over the font of its widget:
// `class Button : public QPushButton, public controls::FontProperties<Button>`.
template <class Widget>
class FontProperties {
 public:
  QString FontName() const { return Self().font().family(); }
  void setFontName(const QString& name) { Change([&](QFont& f) { f.setFamily(name); }); }
  float FontSize() const { return static_cast<float>(Self().font().pointSizeF()); }
  void setFontSize(float size) {
    if (size > 0) Change([&](QFont& f) { f.setPointSizeF(size); });
  }
  bool FontBold() const { return Self().font().bold(); }
  void setFontBold(bool value) { Change([&](QFont& f) { f.setBold(value); }); }
  bool FontItalic() const { return Self().font().italic(); }
  void setFontItalic(bool value) { Change([&](QFont& f) { f.setItalic(value); }); }
  bool FontUnderline() const { return Self().font().underline(); }
  void setFontUnderline(bool value) { Change([&](QFont& f) { f.setUnderline(value); }); }
  bool FontStrikethru() const { return Self().font().strikeOut(); }
  void setFontStrikethru(bool value) { Change([&](QFont& f) { f.setStrikeOut(value); }); }

 private:
  const Widget& Self() const { return static_cast<const Widget&>(*this); }
  template <class F>
  void Change(F change) {
    QFont font = Self().font();
    change(font);
    static_cast<Widget&>(*this).setFont(font);  // the widget repaints on its font change
  }
};

}  // namespace controls
