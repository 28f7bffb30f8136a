#pragma once
// The one kind of window the form effects animate: no border, no caption,
// not in the taskbar, showing a picture. Its geometry is in twips, kept as
// the window system would report it (whole pixels), and may shrink to
// nothing; pictures drawn on it stay until it closes.

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace Corvanelo {

class frmEfecto : public QWidget {
  Q_OBJECT

 public:
  frmEfecto();

  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  void setLeft(float twips) { Move(twips, Top()); }
  void setTop(float twips) { Move(Left(), twips); }
  void setWidth(float twips);
  void setHeight(float twips);
  void Move(float left, float top);
  void SetBounds(float left, float top, float width, float height);

  // The background picture, drawn unscaled at the top-left corner.
  const QPixmap& Picture() const { return picture_; }
  void setPicture(const QPixmap& picture);
  // Draws the whole of `picture` stretched into a rectangle given in twips.
  void PaintPicture(const QPixmap& picture, float left, float top, float width, float height);
  // The window as it looks now.
  QPixmap Capture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyGeometry();

  QRect bounds_;  // pixels; may be empty
  QPixmap picture_;
  QImage drawn_;
};

}  // namespace Corvanelo
