/*
 * Draws a caption with a background and a border of two lines, and turns the mouse on its inner
 * QLabel into the Click signal. setSpecialEffect picks the four line colours that paintEvent uses,
 * and PlaceLabel moves the text clear of the lines. The two free functions make a pair of captions
 * out of this: Conectar_Si_No sends their clicks to a check box, and Mostrar_Si_No paints a state
 * on them, which the caller must do whenever the box changes.
 */
#include "common/controls/kvlabel.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>

namespace Corvanelo {
namespace {

const QColor kLightGrey(224, 224, 224);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

Qt::Alignment HorizontalAlignment(int textAlign) {
  switch (textAlign) {
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

KVlabel::KVlabel(QWidget* parent)
    : QWidget(parent), lbl_(new QLabel(this)), lineColors_{kLightGrey, kWhite, kWhite, kWhite} {
  lbl_->setObjectName(QStringLiteral("lbl"));
  lbl_->setWordWrap(true);
  lbl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbl_->installEventFilter(this);
  setForeColor(foreColor_);
  PlaceLabel();
}

void KVlabel::setBackColor(controls::OleColor colour) {
  backColor_ = colour;
  update();
}

void KVlabel::setForeColor(controls::OleColor colour) {
  foreColor_ = colour;
  QPalette p = lbl_->palette();
  p.setColor(QPalette::WindowText, controls::ToQColor(colour, palette()));
  lbl_->setPalette(p);
}

void KVlabel::setSpecialEffect(int effect) {
  specialEffect_ = effect;
  switch (effect) {
    case 1: lineColors_ = {kLightGrey, kWhite, kGrey, kBlack}; break;  // raised
    case 2: lineColors_ = {kGrey, kBlack, kLightGrey, kWhite}; break;  // sunken
    case 3: lineColors_ = {kGrey, kWhite, kGrey, kWhite}; break;       // etched
    case 6: lineColors_ = {kLightGrey, kBlack, kLightGrey, kBlack}; break;  // pressed
    default: break;  // the lines keep the colours they have
  }
  // Effect 0 has no inset and the others have one, so the label must be placed again.
  PlaceLabel();
  update();
}

void KVlabel::setBackStyle(int style) {
  backStyle_ = style;
  update();
}

void KVlabel::setTextAlign(int align) {
  // Other numbers are dropped and the alignment in force stays.
  if (align < 1 || align > 3) return;
  textAlign_ = align;
  lbl_->setAlignment(HorizontalAlignment(align) | Qt::AlignTop);
}

void KVlabel::setMousePointer(int code) {
  mousePointer_ = code;
  controls::ApplyMousePointer(this, code);
}

void KVlabel::PlaceLabel() {
  const int w = width();
  const int h = height();
  // Two pixels leave room for the outer and inner line at the top and left: a widget 100 wide gets
  // a label 98 wide, from 2 to 99.
  const int inset = specialEffect_ == 0 ? 0 : 2;
  QRect r = lbl_->geometry();
  r.moveTo(inset, inset);
  // At a width of 0 or 1 the label keeps its former width, which also avoids a negative one; the
  // height follows the same rule.
  if (w > 1) r.setWidth(w - inset);
  if (h > 1) r.setHeight(h - inset);
  lbl_->setGeometry(r);
}

void KVlabel::resizeEvent(QResizeEvent*) { PlaceLabel(); }

void KVlabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backStyle_ != 0) painter.fillRect(rect(), controls::ToQColor(backColor_, palette()));
  if (specialEffect_ == 0) return;
  const int w = width();
  const int h = height();
  // Each line runs from its first point up to, not including, its last one.
  auto horizontal = [&](int x1, int x2, int y, LineGroup g) {
    if (x2 > x1) painter.fillRect(x1, y, x2 - x1, 1, lineColors_[g]);
  };
  auto vertical = [&](int x, int y1, int y2, LineGroup g) {
    if (y2 > y1) painter.fillRect(x, y1, 1, y2 - y1, lineColors_[g]);
  };
  // The end points settle who owns the corners: on a widget 100 wide l1 fills 0 to 98 and l8 takes
  // column 99 from row 0, so the top-right and bottom-left corners get the bottom-right colours.
  horizontal(0, w - 1, 0, OuterTopLeft);            // l1
  vertical(0, 0, h - 1, OuterTopLeft);              // l2
  horizontal(1, w - 2, 1, InnerTopLeft);            // l6
  vertical(1, 1, h - 2, InnerTopLeft);              // l5
  horizontal(1, w - 1, h - 2, InnerBottomRight);    // l3
  vertical(w - 2, 1, h - 1, InnerBottomRight);      // l4
  horizontal(0, w - 1, h - 1, OuterBottomRight);    // l7
  vertical(w - 1, 0, h, OuterBottomRight);          // l8
}

bool KVlabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbl_) {
    if (event->type() == QEvent::MouseButtonPress) {
      // A press with another button clears the flag, so its release makes no click.
      labelPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      // As with a push button, the release must still be inside the label; dragging off it cancels
      // the click.
      const bool click = labelPressed_ && lbl_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
      labelPressed_ = false;
      if (click) emit Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Mostrar_Si_No(KVlabel* si, KVlabel* no, bool valor) {
  constexpr controls::OleColor kVerdeClaro = controls::Rgb(128, 255, 128);
  constexpr controls::OleColor kRojoClaro = controls::Rgb(255, 192, 192);
  // The caption that holds is coloured and pressed (6), the other has the button face and is
  // raised (1).
  si->setBackColor(valor ? kVerdeClaro : controls::SystemColor::ButtonFace);
  si->setSpecialEffect(valor ? 6 : 1);
  no->setBackColor(valor ? controls::SystemColor::ButtonFace : kRojoClaro);
  no->setSpecialEffect(valor ? 1 : 6);
}

// The lambdas hold casilla as a plain pointer, so contexto, whose end cuts the connections, must
// not outlive the box. Clicking the caption already in force only moves the focus, since
// setChecked emits toggled on a change alone.
void Conectar_Si_No(QCheckBox* casilla, KVlabel* si, KVlabel* no, QObject* contexto) {
  QObject::connect(si, &KVlabel::Click, contexto, [casilla] {
    casilla->setChecked(true);
    casilla->setFocus();
  });
  QObject::connect(no, &KVlabel::Click, contexto, [casilla] {
    casilla->setChecked(false);
    casilla->setFocus();
  });
}

}  // namespace Corvanelo
