#include "common/controls/frame.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

namespace Corvanelo {
namespace {

// Width of the border band at the sides and the bottom, in pixels.
constexpr int kEdge = 2;

}  // namespace

Frame::Frame(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackColor(backColor_);
  setFocusPolicy(Qt::NoFocus);  // the focus passes on to the controls inside
  setMouseTracking(true);
}

void Frame::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void Frame::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

// QWidget::setEnabled is not virtual: reached through a QWidget* it marks
// the frame disabled on its own (and so every control inside). The mark
// becomes the caption's state and the frame is enabled again, which gives
// the controls inside back their own state. A frame disabled only because
// its window is stays so, as every control does.
void Frame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && testAttribute(Qt::WA_ForceDisabled)) {
    enabled_ = false;
    QWidget::setEnabled(true);
    update();
  }
}

void Frame::setBorderStyle(int style) {
  borderStyle_ = style;
  update();
}

void Frame::setAppearance(int value) {
  appearance_ = value;
  update();
}

void Frame::setBackColor(controls::OleColor colour) {
  backColor_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::Window, controls::ToQColor(colour, QPalette()));
  setPalette(p);
}

void Frame::setForeColor(controls::OleColor colour) {
  foreColor_ = colour;
  update();
}


int Frame::CaptionHeight() const { return fontMetrics().height(); }

QRect Frame::InteriorRect() const {
  if (borderStyle_ != 1) return rect();
  const int top = CaptionHeight();
  return QRect(kEdge, top, std::max(0, width() - 2 * kEdge), std::max(0, height() - top - kEdge));
}

void Frame::paintEvent(QPaintEvent*) {
  if (borderStyle_ != 1) return;  // only the background: neither border nor caption
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  option.initFrom(this);
  option.subControls = QStyle::SC_GroupBoxFrame;
  option.text = caption_;
  if (!caption_.isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
  option.textAlignment = Qt::AlignLeft;
  option.lineWidth = 1;
  option.features = appearance_ == 0 ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
  // Only the caption shows the frame's state.
  QPalette colours = option.palette;
  if (enabled_) {
    colours.setColor(QPalette::WindowText, controls::ToQColor(foreColor_, palette()));
  } else {
    colours.setCurrentColorGroup(QPalette::Disabled);
    option.state &= ~QStyle::State_Enabled;
  }
  option.palette = colours;
  option.textColor = colours.color(QPalette::WindowText);
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

void Frame::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  doubleClicked_ = false;
  const controls::MouseArgs a = controls::MouseEventArgs(*event);
  emit MouseDown(a.Button, a.Shift, a.X, a.Y);
}

void Frame::mouseDoubleClickEvent(QMouseEvent*) {
  // The second press of a double click raises DblClick in place of MouseDown.
  pressed_ = false;
  doubleClicked_ = true;
  emit DblClick();
}

void Frame::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && !doubleClicked_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  doubleClicked_ = false;
  const controls::MouseArgs a = controls::MouseEventArgs(*event);
  QPointer<Frame> alive(this);
  emit MouseUp(a.Button, a.Shift, a.X, a.Y);
  if (alive && click) emit Click();
}

void Frame::mouseMoveEvent(QMouseEvent* event) {
  const controls::MouseArgs a = controls::MouseEventArgs(*event);
  emit MouseMove(a.Button, a.Shift, a.X, a.Y);
}

bool Frame::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (!toolTipText_.isEmpty() && borderStyle_ == 1 && !InteriorRect().contains(help->pos()))
      QToolTip::showText(help->globalPos(), toolTipText_, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace Corvanelo
