/*
 * Adds a designed control's looks and signals to Qt's push button. Setters store a property and
 * repaint; caption, style and back colour also go through UpdateInnerCaption, which decides
 * whether Qt sees an access key. Style 0 leaves painting to Qt; otherwise LayoutGraphical computes
 * the places afresh at each paint and PictureToShow picks the picture. Mouse and key signals go
 * out before Qt's own handling, focus signals after it. Enter, Esc, the access key and setValue
 * all end in click(), whose clicked signal raises Click.
 */
#include "common/controls/command_button.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "common/controls/focus_check.h"

namespace Corvanelo {
namespace {

// Margins of the graphical looks, in pixels: the caption keeps kMarginX from
// the sides and kMarginY from the top and bottom; a picture larger than the
// button less kPictureRoom is cut.
constexpr int kMarginX = 4;
constexpr int kMarginY = 3;
constexpr int kPictureRoom = 6;
// Together with kMarginY this makes 5 pixels, the top LayoutGraphical gives a whole picture that
// would start higher, if the button has the height for it.
constexpr int kPictureTopRoom = 2;

// `picture` with the pixels of `key` transparent; a key of 0 or a system
// colour stands for the colour of the top-left pixel.
QPixmap WithMaskColour(const QPixmap& picture, controls::OleColor key) {
  // In this format each pixel is one QRgb, which is what lets the loop read a scan line as an
  // array of them.
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  // A null image has no pixel (0, 0) to take the key from.
  if (image.isNull()) return picture;
  const QRgb transparent =
      (key == 0 || controls::IsSystemColor(key)) ? image.pixel(0, 0) : controls::ToQColor(key).rgb();
  // Only the low 24 bits are compared, so a pixel's alpha plays no part in the match; a matching
  // pixel becomes 0, fully transparent.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[x] = 0;
  }
  return QPixmap::fromImage(image);
}

}  // namespace

CommandButton::CommandButton(QWidget* parent) : CommandButton(Variant::Corvanelo, parent) {}

CommandButton::CommandButton(Variant variant, QWidget* parent) : QPushButton(parent), variant_(variant) {
  setAutoDefault(true);  // Enter clicks the button that has the focus
  setMouseTracking(true);
  connect(this, &QAbstractButton::clicked, this, &CommandButton::Click);
}

CommandButton::~CommandButton() = default;

void CommandButton::setCaption(const QString& caption) {
  caption_ = caption;
  UpdateInnerCaption();
}

// Style and back colour together decide ThemedLook, so a change of either must refresh the text Qt
// holds, not just repaint.
void CommandButton::setStyle(int style) {
  style_ = style;
  UpdateInnerCaption();
}

void CommandButton::setBackColor(controls::OleColor colour) {
  backColor_ = colour;
  UpdateInnerCaption();
}

bool CommandButton::ThemedLook() const { return style_ != 0 && backColor_ == controls::SystemColor::ButtonFace; }

void CommandButton::UpdateInnerCaption() {
  // The graphical look on the button face draws its caption without the
  // access key, so the key does nothing there.
  QString text = caption_;
  // Qt takes the access key from the & in the button's text. caption_ keeps the sign, so Caption()
  // returns it and a later change of look brings the key back.
  if (ThemedLook()) text.remove(QLatin1Char('&'));
  QPushButton::setText(text);
  update();
}

void CommandButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void CommandButton::setDownPicture(const QPixmap& picture) {
  downPicture_ = picture;
  update();
}

void CommandButton::setDisabledPicture(const QPixmap& picture) {
  disabledPicture_ = picture;
  update();
}

void CommandButton::setUseMaskColor(bool use) {
  useMaskColor_ = use;
  update();
}

void CommandButton::setMaskColor(controls::OleColor colour) {
  maskColor_ = colour;
  update();
}


void CommandButton::setMousePointer(int code) {
  mousePointer_ = code;
  controls::ApplyMousePointer(this, code);
}

void CommandButton::setValue(bool value) {
  // False does nothing, and click() itself ignores a disabled button.
  if (value) click();
}

qint32 CommandButton::MakeDWord(qint16 loWord, qint16 hiWord) {
  // Both words pass through quint16 so that a negative low word cannot spread its sign over the
  // high half: loWord -1 with hiWord 1 gives 0x0001FFFF, 131071.
  return static_cast<qint32>((static_cast<quint32>(static_cast<quint16>(hiWord)) << 16) | static_cast<quint16>(loWord));
}

// --- Default and Cancel ---------------------------------------------------

void CommandButton::setDefault(bool value) {
  default_ = value;
  QPushButton::setDefault(value);
  // The other button gets setDefault(false), which does not come back here, so the calls end after
  // one step.
  if (value) TakeWindowRole(&CommandButton::default_);
  // The shortcuts are made the first time the role is given and afterwards only switched on and
  // off. Return and the keypad's Enter are different keys to Qt, hence two of them.
  if (value && !enterShortcut_) {
    enterShortcut_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    keypadEnterShortcut_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut* s : {enterShortcut_, keypadEnterShortcut_}) {
      // Holding the key down clicks once.
      s->setAutoRepeat(false);
      connect(s, &QShortcut::activated, this, [this] { OnShortcut(&CommandButton::default_); });
    }
  }
  // A button that loses the role must switch its shortcuts off: with two enabled ones for the same
  // key, Qt reports the key as ambiguous and does not emit activated.
  if (enterShortcut_) {
    enterShortcut_->setEnabled(value);
    keypadEnterShortcut_->setEnabled(value);
  }
}

void CommandButton::setCancel(bool value) {
  cancel_ = value;
  if (value) TakeWindowRole(&CommandButton::cancel_);
  if (value && !escapeShortcut_) {
    escapeShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escapeShortcut_->setAutoRepeat(false);
    connect(escapeShortcut_, &QShortcut::activated, this, [this] { OnShortcut(&CommandButton::cancel_); });
  }
  if (escapeShortcut_) escapeShortcut_->setEnabled(value);
}

// Goes through the setters, not the bare flag, so that the other button's shortcuts are switched
// off too. It searches the window the button is in at the time of the call, so the button needs
// its parent before it is given a role.
void CommandButton::TakeWindowRole(bool CommandButton::*flag) {
  for (CommandButton* other : window()->findChildren<CommandButton*>()) {
    if (other == this || !(other->*flag)) continue;
    if (flag == &CommandButton::default_)
      other->setDefault(false);
    else
      other->setCancel(false);
  }
}

void CommandButton::OnShortcut(bool CommandButton::*flag) {
  // Tested before the focus is looked at, so a disabled or hidden default button does not hand
  // Enter on to the focused one either.
  if (!(this->*flag) || !isEnabled() || !isVisible()) return;
  // Enter clicks the push button that has the focus, the default one otherwise.
  if (flag == &CommandButton::default_) {
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused && focused != this && focused->window() == window()) {
      focused->click();
      return;
    }
  }
  click();
}

// --- Drawing ---------------------------------------------------------------

CommandButton::GraphicalLayout CommandButton::LayoutGraphical(QSize size) const {
  // The caption is placed first because the picture is centred in the room left above it. A
  // rectangle left empty tells paintEvent to skip that part.
  GraphicalLayout layout;
  const int sw = size.width();
  const int sh = size.height();
  if (sw <= 0 || sh <= 0) return layout;
  const bool hasPicture = !picture_.isNull();

  QString text = caption_;
  text.remove(QLatin1Char('&'));
  if (!text.trimmed().isEmpty()) {
    const QFontMetrics metrics(font());
    // An italic caption is measured with one space more, which leaves room past its last letter.
    const int textWidth = metrics.horizontalAdvance(font().italic() ? text + QLatin1Char(' ') : text);
    int width = textWidth;
    int height = metrics.height();
    if (sw - 2 * kMarginX < textWidth) {  // wrapped, centred line by line
      width = std::max(1, sw - 2 * kMarginX);
      // The height of 1 << 20 is in effect no limit, so the result is the full height of the
      // wrapped text.
      height = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap, text).height();
    }
    int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    int top;
    // On a button 60 high, a caption 16 high starts at 60 - 16 - 3 = 41 with a picture and at 30 -
    // 8 = 22 without one.
    if (sh - 2 * kMarginY >= height) {
      top = hasPicture ? sh - height - kMarginY : sh / 2 - height / 2;
      flags |= Qt::AlignTop;
    } else {  // too tall: the last line at the bottom with a picture, centred without
      height = std::max(1, sh - 2 * kMarginY);
      top = kMarginY;
      flags |= hasPicture ? Qt::AlignBottom : Qt::AlignVCenter;
    }
    layout.caption = QRect(sw / 2 - width / 2, top, width, height);
    layout.captionFlags = flags;
  }

  if (hasPicture) {
    // Turns the picture's own pixels into the widget's units: 64 by 64 at a ratio of 2 takes 32 by
    // 32.
    const QSize picture = picture_.size() / picture_.devicePixelRatio();
    const int room = layout.caption.isEmpty() ? sh : layout.caption.top();
    // With the caption at 41 and a picture 32 high this is 20.5 - 16 = 4.5, which the default
    // rounding to even makes 4.
    const int top0 = static_cast<int>(std::nearbyint(room / 2.0 - picture.height() / 2.0));
    int width = picture.width();
    int height = picture.height();
    int left;
    int top;
    // This variant takes the centred place as it is, even a negative one when the picture is
    // larger than its room.
    if (variant_ == Variant::Trasvasa) {
      left = sw / 2 - width / 2;
      top = top0;
    } else {
      width = std::max(0, std::min(width, sw - kPictureRoom));
      // A picture 32 high on a button 30 high is cut to 24 and centred on the whole button at 15 -
      // 12 = 3. It may then cover the caption's place, so the caption has to be drawn last.
      const bool shrunk = sh - kPictureRoom < height;
      if (shrunk) height = std::max(0, sh - kPictureRoom);
      left = sw / 2 - width / 2;
      if (shrunk) {
        top = sh / 2 - height / 2;
        layout.captionOnTop = !layout.caption.isEmpty();
      } else {
        top = top0;
        const int minTop = kPictureTopRoom + kMarginY;
        // The top of 4 from the example above becomes 5, since 32 + 5 is less than 60. Where the
        // picture would then reach the bottom edge, it stays centred.
        if (minTop > top && height + minTop < sh) top = minTop;
      }
    }
    layout.picture = QRect(left, top, width, height);
    layout.pictureShown = QSize(width, height);
  }
  return layout;
}

QPixmap CommandButton::PictureToShow() const {
  const bool themed = ThemedLook();
  QPixmap picture = picture_;
  bool grey = !isEnabled();
  // The themed look ignores the disabled and down pictures. A disabled picture of its own is shown
  // as it is, without greying.
  if (!themed && !isEnabled() && !disabledPicture_.isNull()) {
    picture = disabledPicture_;
    grey = false;
  } else if (!themed && isDown() && !downPicture_.isNull()) {
    picture = downPicture_;
  }
  // Masking comes before greying, which changes the colours the mask is compared with.
  if (useMaskColor_) picture = WithMaskColour(picture, maskColor_);
  if (grey) {
    QStyleOptionButton option;
    option.initFrom(this);
    picture = style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
  }
  return picture;
}

void CommandButton::paintEvent(QPaintEvent* event) {
  if (style_ == 0) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  const bool themed = ThemedLook();
  // Only this paint's option takes the colour; the widget's palette stays as it was.
  if (!themed) option.palette.setColor(QPalette::Button, controls::ToQColor(backColor_, palette()));
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const GraphicalLayout layout = LayoutGraphical(size());
  auto drawPicture = [&] {
    // The layout is measured from picture_, whichever picture is shown: a down or disabled picture
    // gets the same corner and the same limit of size, and appears only when picture_ is set too.
    if (layout.picture.isEmpty()) return;
    painter.drawPixmap(layout.picture.topLeft(), PictureToShow(), QRect(QPoint(0, 0), layout.pictureShown));
  };
  auto drawCaption = [&] {
    if (layout.caption.isEmpty()) return;
    painter.save();
    // Cuts off the lines of a caption too tall for its rectangle. The save and restore around it
    // keep the clip away from the picture and the focus frame.
    painter.setClipRect(layout.caption);
    QString text = caption_;
    int flags = layout.captionFlags;
    if (themed)
      text.remove(QLatin1Char('&'));
    else
      flags |= Qt::TextShowMnemonic;
    style()->drawItemText(&painter, layout.caption, flags, option.palette, isEnabled(), text, QPalette::ButtonText);
    painter.restore();
  };
  // The picture lies over the caption, unless it had to be cut to the button.
  if (layout.captionOnTop) {
    drawPicture();
    drawCaption();
  } else {
    drawCaption();
    drawPicture();
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

// --- Events ----------------------------------------------------------------

void CommandButton::mousePressEvent(QMouseEvent* event) {
  const controls::MouseArgs a = controls::MouseEventArgs(*event);
  // A slot may delete the button, for instance by closing its window. The pointer is then null and
  // Qt's handler is not called on a dead object; the other mouse and key handlers do the same.
  QPointer<CommandButton> alive(this);
  emit MouseDown(a.Button, a.Shift, a.X, a.Y);
  if (alive) QPushButton::mousePressEvent(event);
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event) {
  const controls::MouseArgs a = controls::MouseEventArgs(*event);
  QPointer<CommandButton> alive(this);
  emit MouseUp(a.Button, a.Shift, a.X, a.Y);
  // Qt raises clicked from its release handler, so running that last puts Click after MouseUp.
  if (alive) QPushButton::mouseReleaseEvent(event);
}

void CommandButton::mouseMoveEvent(QMouseEvent* event) {
  const controls::MouseArgs a = controls::MouseEventArgs(*event);
  QPointer<CommandButton> alive(this);
  emit MouseMove(a.Button, a.Shift, a.X, a.Y);
  if (alive) QPushButton::mouseMoveEvent(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  short code = controls::KeyCode(*event);
  short shift = controls::ShiftCode(event->modifiers());
  QPointer<CommandButton> alive(this);
  emit KeyDown(code, shift);
  short ascii = controls::KeyAscii(*event);
  // KeyPress follows KeyDown, and only for a key that has a character code. The button is checked
  // again after each signal, as either one's slots may delete it.
  if (alive && ascii != 0) emit KeyPress(ascii);
  if (alive) QPushButton::keyPressEvent(event);
}

void CommandButton::keyReleaseEvent(QKeyEvent* event) {
  short code = controls::KeyCode(*event);
  short shift = controls::ShiftCode(event->modifiers());
  QPointer<CommandButton> alive(this);
  emit KeyUp(code, shift);
  if (alive) QPushButton::keyReleaseEvent(event);
}

void CommandButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  // The signal comes last, so nothing touches the button after its slots have run.
  if (controls::FocusMoved(event)) emit GotFocus();
}

void CommandButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  if (controls::FocusMoved(event)) emit LostFocus();
}

bool CommandButton::event(QEvent* event) {
  // The access key clicks at once, as a click of the mouse does: the checks
  // of the field the focus left run first, and a refusal drops the click.
  if (event->type() == QEvent::Shortcut && isEnabled()) {
    // This event comes from the & in Qt's text; the Enter and Esc shortcuts receive theirs in
    // their own QShortcut objects. Focus moves first, so that the field being left has its checks
    // pending when they are run below.
    setFocus(Qt::ShortcutFocusReason);
    // A key shared with another widget only moves the focus.
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous()) return true;
    QPointer<CommandButton> alive(this);
    // The button is tested after the checks have run, because they may delete it.
    if (!controls::FocusCheck::RunPendingChecks(*window()) && alive) click();
    return true;
  }
  return QPushButton::event(event);
}

void CommandButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  // The enabled state decides the greying and the font decides the layout, and both are worked out
  // while painting, so a repaint is enough.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

}  // namespace Corvanelo

namespace Trasvasa {

// The variant is all that differs from the base button, and only LayoutGraphical reads it.
CommandButton::CommandButton(QWidget* parent) : Corvanelo::CommandButton(Variant::Trasvasa, parent) {}

}  // namespace Trasvasa
