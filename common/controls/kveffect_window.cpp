/*
 * A picture window whose place and size are set in twips and read back as whole pixels. The
 * setters change bounds_ and pass it to the real window through ApplyGeometry, so the getters
 * never depend on what the window system reports. paintEvent lays picture_ over the background and
 * drawn_ over that; PaintPicture adds to drawn_, so earlier drawings remain below later ones.
 */
#include "common/controls/kveffect_window.h"

#include <QPainter>
#include <cmath>

#include "common/platform/units.h"

namespace Corvanelo {
namespace {

// Positions to the nearest pixel; sizes to the whole pixels they fill.
int PositionX(float twips) {
  return static_cast<int>(std::lround(twips / platform::TwipsPerPixelX()));
}
int PositionY(float twips) {
  return static_cast<int>(std::lround(twips / platform::TwipsPerPixelY()));
}
int SizeX(float twips) {
  // Cut, not rounded, so that repeated scaling can reach 0: at 15 twips to the pixel, one pixel
  // times 0.99 is 14.85 twips and gives 0, where rounding would stay at 1 for good.
  return std::max(0, static_cast<int>(twips / platform::TwipsPerPixelX()));
}
int SizeY(float twips) {
  return std::max(0, static_cast<int>(twips / platform::TwipsPerPixelY()));
}

}  // namespace

frmEfecto::frmEfecto() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("frmEfecto"));
  // Keeps this window out of Qt's count for quitting when the last window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  SetBounds(1650, 1545, 6585, 3915);
}

float frmEfecto::Left() const {
  return static_cast<float>(bounds_.x() * platform::TwipsPerPixelX());
}
float frmEfecto::Top() const {
  return static_cast<float>(bounds_.y() * platform::TwipsPerPixelY());
}
float frmEfecto::Width() const {
  return static_cast<float>(bounds_.width() * platform::TwipsPerPixelX());
}
float frmEfecto::Height() const {
  return static_cast<float>(bounds_.height() * platform::TwipsPerPixelY());
}

void frmEfecto::setWidth(float twips) {
  bounds_.setWidth(SizeX(twips));
  ApplyGeometry();
}

void frmEfecto::setHeight(float twips) {
  bounds_.setHeight(SizeY(twips));
  ApplyGeometry();
}

void frmEfecto::Move(float left, float top) {
  bounds_.moveTo(PositionX(left), PositionY(top));
  ApplyGeometry();
}

void frmEfecto::SetBounds(float left, float top, float width, float height) {
  bounds_ = QRect(PositionX(left), PositionY(top), SizeX(width), SizeY(height));
  ApplyGeometry();
}

void frmEfecto::ApplyGeometry() {
  // A window cannot be smaller than a pixel; the effects read the size they set.
  setGeometry(bounds_.x(), bounds_.y(), std::max(1, bounds_.width()), std::max(1, bounds_.height()));
}

void frmEfecto::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void frmEfecto::PaintPicture(const QPixmap& picture, float left, float top, float width, float height) {
  if (drawn_.isNull()) {
    // Made at the window's size on the first drawing and not resized later: a window that has
    // shrunk shows its top-left part.
    drawn_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    drawn_.fill(Qt::transparent);
  }
  QPainter painter(&drawn_);
  const double x = platform::TwipsPerPixelX(), y = platform::TwipsPerPixelY();
  painter.drawPixmap(QRectF(left / x, top / y, width / x, height / y), picture, QRectF(picture.rect()));
  update();
}

QPixmap frmEfecto::Capture() {
  // grab() runs paintEvent, so drawings not yet on the screen are included.
  return grab();
}

void frmEfecto::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.drawPixmap(0, 0, picture_);
  if (!drawn_.isNull()) painter.drawImage(0, 0, drawn_);
}

}  // namespace Corvanelo
