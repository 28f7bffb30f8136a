#pragma once
// A caption on a coloured background with an optional two-pixel border in
// one of four three-dimensional looks (`SpecialEffect` 1 raised, 2 sunken,
// 3 etched, 6 pressed; 0 none). The windows use it as a flat label, as a
// small yes/no button switched between raised and pressed, and as an etched
// title. A click on the caption raises Click; with a border, the two-pixel
// band outside the caption does not.

#include <QLabel>
#include <QWidget>
#include <array>

#include "common/controls/control_support.h"

class QCheckBox;

namespace Corvanelo {

class KVlabel : public QWidget {
  Q_OBJECT

 public:
  explicit KVlabel(QWidget* parent = nullptr);

  controls::OleColor BackColor() const { return backColor_; }
  void setBackColor(controls::OleColor colour);
  controls::OleColor ForeColor() const { return foreColor_; }
  void setForeColor(controls::OleColor colour);

  int SpecialEffect() const { return specialEffect_; }
  void setSpecialEffect(int effect);

  QString Caption() const { return lbl_->text(); }
  void setCaption(const QString& caption) { lbl_->setText(caption); }

  QFont Font() const { return lbl_->font(); }
  void setFont(const QFont& font) { lbl_->setFont(font); }

  // 0 transparent, 1 opaque.
  int BackStyle() const { return backStyle_; }
  void setBackStyle(int style);

  // 1 left, 2 centred, 3 right; other values keep the alignment.
  int TextAlign() const { return textAlign_; }
  void setTextAlign(int align);

  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int code);

  // The colours of the eight border lines (outer top and left, inner top
  // and left, inner bottom and right, outer bottom and right), as painted.
  enum LineGroup { OuterTopLeft, InnerTopLeft, InnerBottomRight, OuterBottomRight };
  QColor LineColor(LineGroup group) const { return lineColors_[group]; }

  // The caption label, where clicks land.
  QLabel* CaptionLabel() const { return lbl_; }

 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceLabel();

  QLabel* lbl_;
  controls::OleColor backColor_ = controls::SystemColor::ButtonFace;
  controls::OleColor foreColor_ = controls::SystemColor::ButtonText;
  int specialEffect_ = 0;
  int backStyle_ = 1;
  int textAlign_ = 1;
  int mousePointer_ = 0;
  std::array<QColor, 4> lineColors_;
  bool labelPressed_ = false;
};

// The two captions beside a yes/no check box: the current answer coloured
// (light green Si, light red No) and pressed, the other raised on the button
// face.
void Mostrar_Si_No(KVlabel* si, KVlabel* no, bool valor);

// A click on "Si" ticks the box, on "No" unticks it; then the box takes the
// focus.
void Conectar_Si_No(QCheckBox* casilla, KVlabel* si, KVlabel* no, QObject* contexto);

}  // namespace Corvanelo
