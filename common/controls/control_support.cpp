/*
 * Translates between Qt's colours, mouse buttons, keys and cursors and the numeric codes the
 * controls work with. Nearly all of it is stateless mapping: a value goes in, a switch or a few
 * bit tests pick the result, and input without an entry falls to a default. Mouse arguments are
 * assembled from the button and modifier masks plus a pixel-to-twip conversion. Only click
 * detection keeps state, a flag carried from a press to the following release by an event filter
 * on the widget.
 */
#include "common/controls/control_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCursor>
#include <QWidget>

#include "common/platform/units.h"

namespace controls {

namespace {

// The clicks of one widget: press and release of the left button over it.
class ClickWatcher : public QObject {
 public:
  // The widget becomes the QObject parent, so Qt deletes the watcher together with it and nobody
  // else has to hold the pointer.
  ClickWatcher(QWidget* widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {
    widget->installEventFilter(this);
  }

 protected:
  // Only observes: returning false lets the widget go on handling the event itself. The casts of
  // `watched` rely on the filter being installed on a QWidget only, as the constructor does.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      // Each press overwrites the flag. Left down, right down, left up therefore gives no click,
      // because the right press has set it to false.
      pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Qt keeps sending mouse events to the widget where the button went down, so a release can
      // arrive from outside it; the rect test rejects a press that was dragged away.
      const bool click = pressed_ && mouse->button() == Qt::LeftButton &&
                         static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
      // Cleared before the action runs, so an action that starts its own event loop doesn't find a
      // stale press.
      pressed_ = false;
      if (click) action_();
    }
    return false;
  }

 private:
  std::function<void()> action_;
  bool pressed_ = false;
};

// Code 0 is handled by ApplyMousePointer before it gets here; a code without a case, such as 4,
// gives the arrow.
QCursor CursorFor(int code) {
  switch (code) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

QColor ToQColor(OleColor colour, const QPalette& palette) {
  // Red sits in the low byte: 0xFF8000 becomes red 0, green 128, blue 255.
  if (!IsSystemColor(colour)) return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  switch (colour & 0xFF) {
    case 0: return palette.color(QPalette::Mid);
    case 2: case 13: return palette.color(QPalette::Highlight);
    case 3: return palette.color(QPalette::Mid);
    case 5: return palette.color(QPalette::Base);
    case 6: case 21: return palette.color(QPalette::Shadow);
    case 7: return palette.color(QPalette::WindowText);
    case 8: return palette.color(QPalette::Text);
    case 9: case 14: return palette.color(QPalette::HighlightedText);
    case 12: case 16: return palette.color(QPalette::Dark);
    case 15: return palette.color(QPalette::Button);
    // The disabled colour group supplies the greyed shade; the other entries use the palette's
    // current group.
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 19: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return palette.color(QPalette::Light);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    // SystemColor::InactiveBorder, 0x8000000B, has index 11 and ends here.
    default: return palette.color(QPalette::Window);  // desktop, menus, borders
  }
}

// Reads the application palette at the time of the call, so a palette set on a single widget has
// no effect.
QColor ToQColor(OleColor colour) { return ToQColor(colour, QApplication::palette()); }

short MouseButtonCode(Qt::MouseButton button) { return MouseButtonsCode(button); }

// The bits add up: left and right held together give 1 + 2 = 3. Other buttons, such as back and
// forward, contribute nothing.
short MouseButtonsCode(Qt::MouseButtons buttons) {
  short code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

short ShiftCode(Qt::KeyboardModifiers modifiers) {
  short code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

// Qt numbers digits and letters by their ASCII codes, so those pass through unchanged. The ranges
// are computed: keypad 7 gives 96 + 7 = 103, F5 gives 112 + 4 = 116.
short KeyCode(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<short>(keypad ? 96 + (key - Qt::Key_0) : key);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<short>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<short>(112 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab; both share one code, and ShiftCode tells them apart.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 42;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
  }
}

// The first three keys are answered from the key itself, whatever text the platform attaches to
// them.
short KeyAscii(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
  }
  const QString text = event.text();
  // Delete can carry the control character 127 as its text, which must not count as a typed
  // character.
  if (text.isEmpty() || event.key() == Qt::Key_Delete) return 0;
  const char16_t c = text.at(0).unicode();
  // Only the first UTF-16 unit counts. é (0xE9) gives 233, while € (0x20AC) doesn't fit in Latin-1
  // and gives 63, the question mark.
  return static_cast<short>(c <= 0xFF ? c : '?');
}

MouseArgs MouseEventArgs(const QMouseEvent& event) {
  const QPointF pos = event.position();
  MouseArgs args;
  // A press or release tells the button that changed; a move tells those held.
  args.Button = event.type() == QEvent::MouseMove ? MouseButtonsCode(event.buttons()) : MouseButtonCode(event.button());
  args.Shift = ShiftCode(event.modifiers());
  // At 15 twips per pixel, x = 10 gives 150; fractions of a pixel are kept.
  args.X = static_cast<float>(pos.x() * platform::TwipsPerPixelX());
  args.Y = static_cast<float>(pos.y() * platform::TwipsPerPixelY());
  return args;
}

void ApplyMousePointer(QWidget* widget, int code) {
  if (code == 0) {
    // Unsetting lets the widget take its parent's cursor again, whereas code 1 forces an arrow.
    widget->unsetCursor();
    return;
  }
  widget->setCursor(CursorFor(code));
}

// Each call adds another watcher, so a second call for the same widget adds an action and doesn't
// replace the first.
void OnClick(QWidget* widget, std::function<void()> action) { new ClickWatcher(widget, std::move(action)); }

}  // namespace controls
