/*
 * Ties the control to its window and guards the narrowing conversions, a real font size to int and
 * an int to 16 bits, raising the overflow error before the cast is made.
 */
#include "common/controls/common_dialog_control.h"

#include <climits>
#include <cmath>

#include "common/platform/vb_error.h"

namespace Corvanelo {

CommonDialogEx::CommonDialogEx(QWidget* parent)
    : QWidget(parent), object_(std::make_shared<CommonDialogExObject>()) {
  // Nothing of it shows while its window runs.
  hide();
  object_->setAmbientUserMode(true);
}

QWidget* CommonDialogEx::Parent() const {
  return parentWidget() ? parentWidget()->window() : nullptr;
}

void CommonDialogEx::setFontSize(float value) {
  // Rounding comes first, so the range test sees the value that is stored. The negated test also
  // rejects NaN, which fails both comparisons.
  const double whole = std::nearbyint(static_cast<double>(value));
  if (!(whole >= INT_MIN && whole <= INT_MAX)) vb::Raise(vb::err::Overflow);
  object_->setFontSize(static_cast<int>(whole));
}

qint16 CommonDialogEx::Narrow(int value) {
  if (value < SHRT_MIN || value > SHRT_MAX) vb::Raise(vb::err::Overflow);
  return static_cast<qint16>(value);
}

}  // namespace Corvanelo
