#pragma once
// The up-down control: two arrows beside a text box (its buddy) that move a
// whole number between Min and Max in steps of Increment and write it into
// the box. Pressing an arrow first takes the box's number as the value (a
// box that holds no number, or one outside the range, leaves the value as
// it was), then steps it, stopping at the ends (or wrapping round with
// Wrap), and writes the new value as decimal text into the box. Held down,
// an arrow repeats.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace Corvanelo {

class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);

  int Min() const { return min_; }
  void setMin(int value) { min_ = value; }
  int Max() const { return max_; }
  void setMax(int value) { max_ = value; }
  int Increment() const { return increment_; }
  void setIncrement(int value) { increment_ = value; }
  bool Wrap() const { return wrap_; }
  void setWrap(bool value) { wrap_ = value; }
  int Value() const { return value_; }
  // Kept within Min and Max; the buddy is not written.
  void setValue(int value);

  QLineEdit* BuddyControl() const { return buddy_; }
  void setBuddyControl(QLineEdit* buddy) { buddy_ = buddy; }

  // What a press of the up (or down) arrow does.
  void Subir();
  void Bajar();

  QToolButton* FlechaArriba() const { return up_; }
  QToolButton* FlechaAbajo() const { return down_; }

 signals:
  // The value changed through an arrow.
  void Change();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Paso(int sentido);

  QToolButton* up_;
  QToolButton* down_;
  QLineEdit* buddy_ = nullptr;
  int min_ = 0, max_ = 10, increment_ = 1, value_ = 0;
  bool wrap_ = false;
};

}  // namespace Corvanelo
