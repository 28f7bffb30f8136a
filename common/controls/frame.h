#pragma once
// The program's own group box: a caption on a border around the controls
// that the window places inside it (as children of the frame).
//
// Unlike a QGroupBox, `setEnabled(false)` greys only the caption: the
// controls inside keep their own state and stay usable. `BorderStyle` 0
// draws neither border nor caption. Clicks and mouse events on the caption,
// the border and the empty interior reach the window as the frame's events.

#include <QWidget>

#include "common/controls/control_support.h"

namespace Corvanelo {

class Frame : public QWidget, public controls::FontProperties<Frame> {
  Q_OBJECT
  // Reached by name by code that works on any container (Habilitar_Contenedor);
  // QWidget's own "enabled" property too reaches the caption's state.
  Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
  Q_PROPERTY(bool enabled READ Enabled WRITE setEnabled)

 public:
  explicit Frame(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);

  // The caption's state only: the controls inside are never disabled by the
  // frame, whether it is reached as a Frame or as any QWidget. A
  // QWidget::setEnabled(false) (or setDisabled(true)) is taken back at once
  // and greys the caption; as the frame then is enabled for Qt, the caption
  // is enabled again through the frame itself or its properties.
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // 0 none, 1 fixed single.
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);

  // 0 flat, 1 three-dimensional.
  int Appearance() const { return appearance_; }
  void setAppearance(int value);

  controls::OleColor BackColor() const { return backColor_; }
  void setBackColor(controls::OleColor colour);
  controls::OleColor ForeColor() const { return foreColor_; }
  void setForeColor(controls::OleColor colour);

  // Shown over the caption strip and the border only.
  QString ToolTipText() const { return toolTipText_; }
  void setToolTipText(const QString& text) { toolTipText_ = text; }

  void Refresh() { repaint(); }

  // What lies inside the caption strip and the border band; the whole frame
  // when `BorderStyle` is 0.
  QRect InteriorRect() const;

 signals:
  void Click();
  void DblClick();
  void MouseDown(short Button, short Shift, float X, float Y);
  void MouseMove(short Button, short Shift, float X, float Y);
  void MouseUp(short Button, short Shift, float X, float Y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int CaptionHeight() const;

  QString caption_;
  bool enabled_ = true;
  int borderStyle_ = 1;
  int appearance_ = 1;
  controls::OleColor backColor_ = controls::SystemColor::ButtonFace;
  controls::OleColor foreColor_ = controls::SystemColor::ButtonText;
  QString toolTipText_;
  bool pressed_ = false;
  bool doubleClicked_ = false;
};

}  // namespace Corvanelo
