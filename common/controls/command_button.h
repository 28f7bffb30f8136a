#pragma once
// The program's own push button. Three looks, drawn by the application's
// style:
//  - standard (`Style` 0): an ordinary push button with its caption;
//  - graphical (`Style` other than 0): the picture above the caption. With
//    the button-face `BackColor` the caption is drawn without its access key
//    (which then does nothing) and a disabled button greys its picture; with
//    any other `BackColor` the face takes that colour, the caption keeps its
//    access key, and `DownPicture` and `DisabledPicture` are shown when set.
// With `UseMaskColor` the pixels of `MaskColor` are transparent (a mask
// colour of 0 or a system colour means the colour of the top-left pixel).
//
// Events reach the window as signals in the order of the designed control:
// MouseDown, MouseUp, then Click for a mouse click; Click for the keyboard,
// the access key, `Default` (Enter), `Cancel` (Esc) and `setValue(true)`.

#include <QPixmap>
#include <QPushButton>
#include <QRect>

#include "common/controls/control_support.h"

class QShortcut;

namespace Corvanelo {

class CommandButton : public QPushButton, public controls::FontProperties<CommandButton> {
  Q_OBJECT

 public:
  // Where the picture and the caption of a graphical button lie, in pixels.
  struct GraphicalLayout {
    QRect caption;               // empty when no caption shows
    int captionFlags = 0;        // Qt alignment and wrapping of the caption text
    QRect picture;               // empty when there is no picture
    QSize pictureShown;          // the part of the picture shown (cut at right and bottom)
    bool captionOnTop = false;   // the caption is drawn over the picture
  };

  explicit CommandButton(QWidget* parent = nullptr);
  ~CommandButton() override;

  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);

  int Style() const { return style_; }
  void setStyle(int style);

  controls::OleColor BackColor() const { return backColor_; }
  void setBackColor(controls::OleColor colour);

  // Set with QWidget::setEnabled; a disabled graphical button greys its picture.
  bool Enabled() const { return isEnabled(); }

  QPixmap Picture() const { return picture_; }
  void setPicture(const QPixmap& picture);
  QPixmap DownPicture() const { return downPicture_; }
  void setDownPicture(const QPixmap& picture);
  QPixmap DisabledPicture() const { return disabledPicture_; }
  void setDisabledPicture(const QPixmap& picture);

  bool UseMaskColor() const { return useMaskColor_; }
  void setUseMaskColor(bool use);
  controls::OleColor MaskColor() const { return maskColor_; }
  void setMaskColor(controls::OleColor colour);

  // Enter clicks the default button of the window, Esc its cancel button;
  // a window has at most one of each.
  bool Default() const { return default_; }
  void setDefault(bool value);
  bool Cancel() const { return cancel_; }
  void setCancel(bool value);

  // Setting True clicks the button; reading gives False.
  bool Value() const { return false; }
  void setValue(bool value);

  QString ToolTipText() const { return toolTip(); }
  void setToolTipText(const QString& text) { setToolTip(text); }


  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int code);

  // 0 flat, 1 three-dimensional.
  int Appearance() const { return isFlat() ? 0 : 1; }
  void setAppearance(int value) { setFlat(value == 0); }

  bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
  void setRightToLeft(bool value) { setLayoutDirection(value ? Qt::RightToLeft : Qt::LeftToRight); }

  // Kept for the windows that set them; nothing else reads them.
  bool CausesValidation() const { return causesValidation_; }
  void setCausesValidation(bool value) { causesValidation_ = value; }
  int HelpContextID() const { return helpContextId_; }
  void setHelpContextID(int id) { helpContextId_ = id; }
  int WhatsThisHelpID() const { return whatsThisHelpId_; }
  void setWhatsThisHelpID(int id) { whatsThisHelpId_ = id; }

  void Refresh() { repaint(); }

  // HiWord × 65536 OR (LoWord AND 0xFFFF).
  static qint32 MakeDWord(qint16 loWord, qint16 hiWord);

  // True while the graphical look with the system's button face is shown.
  bool ThemedLook() const;
  // The layout of the graphical looks for a button of `size`.
  GraphicalLayout LayoutGraphical(QSize size) const;

 signals:
  void Click();
  void KeyUp(short& KeyCode, short& Shift);
  void KeyPress(short& KeyAscii);
  void KeyDown(short& KeyCode, short& Shift);
  void MouseUp(short Button, short Shift, float X, float Y);
  void MouseMove(short Button, short Shift, float X, float Y);
  void MouseDown(short Button, short Shift, float X, float Y);
  void GotFocus();
  void LostFocus();

 protected:
  // The Trasvasa button lays its picture out without cutting it.
  enum class Variant { Corvanelo, Trasvasa };
  CommandButton(Variant variant, QWidget* parent);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void UpdateInnerCaption();
  // The picture to show now, with its mask colour made transparent.
  QPixmap PictureToShow() const;
  // Makes this button the only one of its window with `Default` (or `Cancel`).
  void TakeWindowRole(bool CommandButton::*flag);
  void OnShortcut(bool CommandButton::*flag);

  Variant variant_;
  QString caption_;
  int style_ = 0;
  controls::OleColor backColor_ = controls::SystemColor::ButtonFace;
  QPixmap picture_;
  QPixmap downPicture_;
  QPixmap disabledPicture_;
  bool useMaskColor_ = false;
  controls::OleColor maskColor_ = 0xC0C0C0;
  bool default_ = false;
  bool cancel_ = false;
  int mousePointer_ = 0;
  bool causesValidation_ = true;
  int helpContextId_ = 0;
  int whatsThisHelpId_ = 0;
  QShortcut* enterShortcut_ = nullptr;
  QShortcut* keypadEnterShortcut_ = nullptr;
  QShortcut* escapeShortcut_ = nullptr;
};

}  // namespace Corvanelo

namespace Trasvasa {

// The button of the table export program: the same button whose picture is
// centred at the top of the room above the caption and never cut or moved.
class CommandButton : public Corvanelo::CommandButton {
  Q_OBJECT

 public:
  explicit CommandButton(QWidget* parent = nullptr);
};

}  // namespace Trasvasa
