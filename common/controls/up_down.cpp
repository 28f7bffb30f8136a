/*
 * Steps a bounded integer with two arrow buttons and mirrors it in an optional line edit. Both
 * arrows end in Paso, which reads the buddy, computes the step, writes the text back and then
 * signals.
 */
#include "common/controls/up_down.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace Corvanelo {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
  auto flecha = [this](Qt::ArrowType tipo, const char* nombre) {
    auto* boton = new QToolButton(this);
    boton->setObjectName(QLatin1String(nombre));
    boton->setArrowType(tipo);
    boton->setAutoRepeat(true);
    boton->setFocusPolicy(Qt::NoFocus);
    return boton;
  };
  up_ = flecha(Qt::UpArrow, "Arriba");
  down_ = flecha(Qt::DownArrow, "Abajo");
  connect(up_, &QToolButton::clicked, this, &UpDown::Subir);
  connect(down_, &QToolButton::clicked, this, &UpDown::Bajar);
}

// std::clamp needs its bounds in order, so they are sorted in case Min exceeds Max.
void UpDown::setValue(int value) { value_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_)); }

void UpDown::Subir() { Paso(1); }
void UpDown::Bajar() { Paso(-1); }

void UpDown::Paso(int sentido) {
  if (buddy_) {
    bool ok = false;
    const int escrito = buddy_->text().trimmed().toInt(&ok);
    if (ok && escrito >= min_ && escrito <= max_) value_ = escrito;
  }
  // 64-bit arithmetic keeps a step near the int limits from overflowing before the range check.
  const qint64 siguiente = static_cast<qint64>(value_) + static_cast<qint64>(sentido) * increment_;
  int nuevo = value_;
  if (siguiente > max_) {
    // Wrapping lands on the opposite end: in 0 to 10, 9 plus 3 gives 0, or 10 without wrap.
    nuevo = wrap_ ? min_ : max_;
  } else if (siguiente < min_) {
    nuevo = wrap_ ? max_ : min_;
  } else {
    nuevo = static_cast<int>(siguiente);
  }
  const bool cambio = nuevo != value_;
  value_ = nuevo;
  if (buddy_) buddy_->setText(QString::number(value_));
  if (cambio) emit Change();
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int mitad = height() / 2;
  up_->setGeometry(0, 0, width(), mitad);
  down_->setGeometry(0, mitad, width(), height() - mitad);
}

}  // namespace Corvanelo
